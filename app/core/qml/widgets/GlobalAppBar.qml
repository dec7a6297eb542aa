pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The app bar of pushed pages and of compact screens: a centred title, an optional back arrow and
// actions on the right. The back arrow is an icon button named "Back" for screen readers; the
// title reads as a heading.
Rectangle {
    id: root

    property string title
    property bool showBack: false
    // Whether the caller handles back itself (backRequested); otherwise the router's top page is
    // closed.
    property bool hasBackAction: false
    // Needed only when back closes the router's top page.
    property Navigator router
    property bool showBottomDivider: false
    property font titleFont: AppTheme.titleSmall
    default property alias actions: actionRow.data

    signal backRequested()

    color: AppTheme.white
    implicitHeight: 56

    AppIconButton {
        id: backIcon
        objectName: "app-bar-back"
        visible: root.showBack
        iconName: "arrow_back"
        iconSize: 18
        iconColor: AppTheme.ink
        touchMargin: 12
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: L.t("返回", "Back")
        onClicked: {
            if (root.hasBackAction)
                root.backRequested()
            else if (root.router)
                root.router.pop()
        }
    }

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(56, actionRow.width + 16))
        text: root.title
        visible: root.title !== ""
        font: root.titleFont
        color: AppTheme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }

    Rectangle {
        visible: root.showBottomDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.border
    }
}
