pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// The app bar of pushed pages and of compact screens: a centred title, an optional back arrow and
// actions on the right.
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

    AppIcon {
        id: backIcon
        objectName: "app-bar-back"
        visible: root.showBack
        name: "arrow_back"
        size: 18
        color: AppTheme.ink
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter

        MouseArea {
            anchors.fill: parent
            anchors.margins: -12
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (root.hasBackAction)
                    root.backRequested()
                else if (root.router)
                    root.router.pop()
            }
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
