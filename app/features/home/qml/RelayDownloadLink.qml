pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Home

// "还没装手机 App？扫码下载": opens the popover with the phone app's download codes, anchored to
// this link. What the popover returns is of no interest here.
T.AbstractButton {
    id: root

    // Passed on to the popover's login line.
    property string accountLabel

    objectName: "relay-app-download-link"
    text: "还没装手机 App？扫码下载"
    Accessible.name: root.text
    focusPolicy: Qt.TabFocus
    padding: 4
    leftPadding: 4
    rightPadding: 6
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: row.implicitHeight + topPadding + bottomPadding

    onClicked: root.showRelayAppDownloadPopover(root, root.accountLabel)

    // Opens the download popover over the window, anchored to `anchorItem` (centred when that is
    // not laid out yet). Returns the popup; it emits closed() once the user has dismissed it and
    // then goes away by itself.
    function showRelayAppDownloadPopover(anchorItem: Item, accountLabel: string): RelayAppDownloadPopup {
        const popup = popupComponent.createObject(anchorItem, { anchorItem: anchorItem, accountLabel: accountLabel })
        popup.open()
        return popup
    }

    Component {
        id: popupComponent
        RelayAppDownloadPopup {}
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 4
        color: root.down ? "#F6E3DA" : (root.hovered ? "#FBEFE9" : "transparent")
        FocusRing {
            control: parent
            controlRadius: 4
            shown: root.visualFocus
        }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            spacing: 6
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                source: "image://asset/Velmotin/Home/qml/icons/download.svg"
                sourceSize: Qt.size(Math.ceil(16 * Screen.devicePixelRatio), Math.ceil(16 * Screen.devicePixelRatio))
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font.pixelSize: 13
                font.weight: Font.Medium
                color: "#D97757"
                Accessible.ignored: true
            }
        }
    }
}
