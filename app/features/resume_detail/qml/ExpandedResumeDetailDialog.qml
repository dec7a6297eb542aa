pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Resumes
import Velmotin.ResumeDetail

// The expanded resume detail: a modal dialog whose sheet stands at the right edge (62 % of the
// window's width, 720 to 900) over a barrier of the dark ink at 16 % that a tap does not dismiss.
// It comes in over 200 ms, fading in while sliding from 4 % of the width on the right, and leaves
// the same way. Escape, the system back, the close button and the narrow bar's back close it only
// once the shown resume's latest edit has been saved. While a switch or a close runs, the sheet
// takes no input under a light veil with a spinner.
Item {
    id: root

    required property ExpandedResumeDetailHost host

    // Read by the router's view: the page beneath stays drawn, and this page comes and goes at once.
    readonly property bool overlaysPage: true
    readonly property bool expanded: AppLayout.usesExpandedContent(root.width)
    readonly property int motion: AppTheme.reducedMotion ? 0 : 200
    // 0 when shown, 1 when hidden (the entering and leaving animations run it).
    property real hiddenAmount: 1

    objectName: "expanded-resume-detail-dialog"
    focus: true

    Component.onCompleted: {
        root.forceActiveFocus()
        enter.start()
    }

    NumberAnimation {
        id: enter
        target: root
        property: "hiddenAmount"
        to: 0
        duration: root.motion
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1.0, 1.0]
    }
    SequentialAnimation {
        id: leave
        NumberAnimation {
            target: root
            property: "hiddenAmount"
            to: 1
            duration: root.motion
            easing.type: Easing.InOutQuad
        }
        ScriptAction {
            script: root.host.finishClose()
        }
    }
    Connections {
        target: root.host
        function onCloseApproved() {
            enter.stop()
            leave.start()
        }
    }

    Shortcut {
        sequences: ["Escape", "Back"]
        onActivated: root.host.close()
    }

    Rectangle {
        objectName: "expanded-resume-detail-barrier"
        anchors.fill: parent
        color: Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.16)
        opacity: 1 - root.hiddenAmount
        // A tap outside the sheet does nothing.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    // A control, so that a screen reader reads it as the application's dialogs: described by what
    // it shows (the resume), which Orca reads as the focus comes into it.
    T.Control {
        id: sheet
        objectName: "expanded-resume-detail-sheet"
        width: root.expanded ? Math.max(720, Math.min(900, root.width * 0.62)) : root.width
        height: parent.height
        x: root.width - width + root.width * 0.04 * root.hiddenAmount
        opacity: 1 - root.hiddenAmount
        padding: 0
        background: Rectangle { color: AppTheme.pageBackground }
        // A dialog to a screen reader, named by the resume it shows (Qt 6.4 overwrites a control's
        // Accessible.role: the control declares the one it reads as).
        readonly property int accessibleRole: Accessible.Dialog
        Accessible.name: root.host.panel ? root.host.panel.title : ""

        Rectangle {
            visible: root.expanded
            width: 1
            height: parent.height
            color: AppTheme.border
        }

        Repeater {
            // A new panel (another resume) gets fresh items.
            model: root.host.panel ? [root.host.panel] : []
            delegate: ResumeDetailPanel {
                required property ResumeDetailState modelData
                x: root.expanded ? 1 : 0
                width: sheet.width - x
                height: sheet.height
                detail: modelData
                host: root.host
                expandedLayout: root.expanded
                enabled: !root.host.switching && !root.host.closing
            }
        }

        Rectangle {
            objectName: "expanded-resume-detail-veil"
            visible: root.host.switching || root.host.closing
            anchors.fill: parent
            color: Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.06)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onWheel: wheel => wheel.accepted = true
            }
            Spinner {
                anchors.centerIn: parent
                size: 28
                color: AppTheme.accent
            }
        }
    }

    ResumeSaveGateDialog {
        gate: root.host.saveGate
    }
}
