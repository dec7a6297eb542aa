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
    readonly property bool showsImage: image.status === Image.Ready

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

    // Loads the picture; the canvas draws it cut to a circle.
    Image {
        id: image
        objectName: "resume-avatar-image"
        visible: false
        source: root.source
        sourceSize: Qt.size(Math.ceil(root.size * 2), Math.ceil(root.size * 2))
        asynchronous: true
        cache: true
        onStatusChanged: portrait.requestPaint()
    }
    Canvas {
        id: portrait
        anchors.fill: parent
        visible: root.showsImage
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (!root.showsImage || image.implicitWidth <= 0 || image.implicitHeight <= 0)
                return
            // The middle square of the picture, like a crop.
            const side = Math.min(image.implicitWidth, image.implicitHeight)
            const sx = (image.implicitWidth - side) / 2
            const sy = (image.implicitHeight - side) / 2
            ctx.save()
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI)
            ctx.closePath()
            ctx.clip()
            ctx.drawImage(image, sx, sy, side, side, 0, 0, width, height)
            ctx.restore()
        }
    }
}
