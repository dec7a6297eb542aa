pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Onboarding

// The contents of the current report beside it (two columns): headings as plain lines, parts as
// selectable rows with their topic number (or a sparkle), title and count. The highlighted row is
// the one being read; once highlighted it scrolls itself into the list's view (320 ms, standard
// ease; at once when motion is reduced).
ListView {
    id: root

    // pageState.resumeContents or jdContents.
    property var entries: []
    // The highlighted part ("ReportPart(...)").
    property string reading
    property real itemHeight: 44

    signal entryTapped(string part)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: root.entries
    spacing: 2

    onReadingChanged: Qt.callLater(root.keepInView)
    onCountChanged: Qt.callLater(root.keepInView)

    function keepInView() {
        let index = -1
        for (let i = 0; i < root.entries.length; ++i) {
            if (root.entries[i].part !== "" && root.entries[i].part === root.reading)
                index = i
        }
        const item = index >= 0 ? root.itemAtIndex(index) : null
        if (!item)
            return
        const top = item.y
        const bottom = item.y + item.height
        let target = root.contentY
        if (top < root.contentY)
            target = top
        else if (bottom > root.contentY + root.height)
            target = bottom - root.height
        else
            return
        const limit = Math.max(0, root.contentHeight - root.height) + root.originY
        target = Math.max(root.originY, Math.min(target, limit))
        keep.stop()
        if (AppTheme.reducedMotion) {
            root.contentY = target
        } else {
            keep.to = target
            keep.start()
        }
    }

    NumberAnimation {
        id: keep
        target: root
        property: "contentY"
        duration: 320
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
    }

    delegate: Item {
        id: entry
        required property var modelData
        required property int index
        readonly property bool heading: entry.modelData.part === ""
        width: root.width
        height: entry.heading ? 32 : root.itemHeight

        Text {
            visible: entry.heading
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            text: entry.modelData.title
            color: OnboardingKit.muted
            font.family: AppTheme.sansFamily
            font.pixelSize: 12 * AppTheme.fontScale
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        T.AbstractButton {
            id: item
            readonly property bool highlighted: entry.modelData.part === root.reading
            visible: !entry.heading
            objectName: entry.heading ? "" : entry.modelData.key
            anchors.fill: parent
            focusPolicy: Qt.TabFocus
            text: entry.modelData.title
            Accessible.role: Accessible.Button
            Accessible.name: entry.modelData.title + (entry.modelData.detail !== "" ? "，" + entry.modelData.detail : "")
            Accessible.checkable: true
            // Both checks (see ChoiceRow): the control's own and the accessible one.
            checkable: false
            checked: item.highlighted
            Accessible.checked: item.highlighted
            Accessible.selected: item.highlighted
            onClicked: root.entryTapped(entry.modelData.part)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 10
                color: item.highlighted ? "white" : "transparent"
                border.width: item.highlighted ? 1 : 0
                border.color: OnboardingKit.border
                FocusRing { control: item; controlRadius: 10; shown: item.visualFocus }
            }
            contentItem: Item {
                Item {
                    id: lead
                    x: 12
                    width: 20
                    height: parent.height
                    Text {
                        anchors.centerIn: parent
                        visible: entry.modelData.number > 0
                        text: entry.modelData.number
                        color: OnboardingKit.markerAccent
                        font.family: AppTheme.serifFamily
                        font.pixelSize: 15 * AppTheme.fontScale
                        font.weight: Font.Bold
                        Accessible.ignored: true
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: !(entry.modelData.number > 0)
                        name: "auto_awesome"
                        size: 14
                        color: OnboardingKit.markerAccent
                    }
                }
                Text {
                    id: title
                    anchors.left: lead.right
                    anchors.leftMargin: 8
                    anchors.right: detail.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.title
                    color: item.highlighted ? OnboardingKit.ink : OnboardingKit.body
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 14 * AppTheme.fontScale
                    font.weight: item.highlighted ? Font.Bold : Font.Normal
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                Text {
                    id: detail
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.detail
                    color: OnboardingKit.muted
                    font.family: AppTheme.sansFamily
                    font.pixelSize: 12 * AppTheme.fontScale
                    Accessible.ignored: true
                }
            }
        }
    }
}
