pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Resumes

// A resume's portrait in a circle: the image at `avatar` (only from https, or http on this
// machine), or, when it cannot be loaded or the address is not allowed, a circle with the name's
// first character upper-cased ("?" for an empty name). Callers show it only when `avatar` is not
// empty.
Item {
    id: root

    property string avatar
    property string name
    property real size: 80

    readonly property url source: ResumeAvatarSupport.sourceOf(root.avatar)
    readonly property bool showsImage: image.status === ResumePortraitItem.Ready

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: L.t("头像", "Portrait")

    Rectangle {
        objectName: "resume-avatar-fallback"
        anchors.fill: parent
        radius: width / 2
        visible: !root.showsImage
        color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.12)

        Text {
            objectName: "resume-avatar-initial"
            anchors.centerIn: parent
            text: ResumeAvatarSupport.initialOf(root.name)
            font: AppTheme.fixedFont(Math.round(root.size * 0.4), 700)
            color: AppTheme.accent
        }
    }

    ResumePortraitItem {
        id: image
        objectName: "resume-avatar-image"
        anchors.fill: parent
        visible: root.showsImage
        source: root.source
    }
}
