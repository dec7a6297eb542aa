import QtQuick
import QtQuick.Dialogs

// The file-open dialog behind QuickFileOpenDialog: the C++ side sets its filters, mode, title and
// `answer`, opens it and waits for the answer (the chosen files, or none when cancelled).
FileDialog {
    id: root

    required property QtObject answer

    fileMode: FileDialog.OpenFile
    onAccepted: root.answer.finish(root.fileMode === FileDialog.OpenFiles ? root.selectedFiles : [root.selectedFile])
    onRejected: root.answer.finish([])
}
