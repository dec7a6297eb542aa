// Not ComponentBehavior: Bound: the bars are created by a Loader (Qt 6.4 refuses a bound Component there).
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Onboarding

// The analysis step's bottom bar: preparing (headline, minutes left and the ring), a failure with
// its retry, or ready (the whole bar opens the next step). A box of fixed height that follows the
// text scale; a change of bar cross-fades over 200 ms. With insets (one column) it keeps 24 at the
// sides, 16 above and the window's bottom inset + 12 below.
Item {
    id: root

    required property OnboardingAnalysisPageState pageState
    property bool withInsets: false
    property real bottomInset: 0

    readonly property var bar: root.pageState.bar
    readonly property real barHeight: root.pageState.barHeight(AppTheme.fontScale)

    objectName: "onboarding-analysis-bar-area"
    implicitHeight: root.barHeight + (root.withInsets ? 16 + root.bottomInset + 12 : 0)

    // A change of bar (not the first one shown) fades the new one in.
    readonly property string shownKey: root.bar.key ?? ""
    property string lastKey
    onShownKeyChanged: {
        if (root.lastKey !== "" && root.shownKey !== root.lastKey)
            fade.restart()
        root.lastKey = root.shownKey
    }

    Item {
        id: box
        x: root.withInsets ? 24 : 0
        y: root.withInsets ? 16 : 0
        width: root.width - (root.withInsets ? 48 : 0)
        height: root.barHeight

        Loader {
            id: current
            anchors.fill: parent
            sourceComponent: root.bar.key === "ready" ? readyBar : frameBar
            opacity: 1
        }
        NumberAnimation {
            id: fade
            target: current
            property: "opacity"
            from: AppTheme.reducedMotion ? 1 : 0
            to: 1
            duration: AppTheme.reducedMotion ? 0 : 200
        }
    }

    // The preparation turning ready is told to a screen reader as it happens (the bar promised
    // "好了会在这里叫你"): a notification over the bar, drawing nothing, shown with the ready bar
    // while the step is in use (not as it goes).
    Item {
        objectName: "onboarding-ready-notice"
        anchors.fill: box
        visible: root.enabled && root.bar.key === "ready" && root.bar.headline !== ""
        Accessible.role: Accessible.Notification
        Accessible.name: root.bar.headline
    }

    component BarIcon: Rectangle {
        implicitWidth: 36
        implicitHeight: 36
        radius: 18
        color: OnboardingKit.ink
        AppIcon {
            anchors.centerIn: parent
            name: "graphic_eq"
            size: 18
            color: "white"
        }
    }

    component BarButton: T.AbstractButton {
        id: button
        property string label
        property bool hasAction: true
        implicitHeight: 40
        implicitWidth: buttonText.implicitWidth + 32
        enabled: button.hasAction
        focusPolicy: button.hasAction ? Qt.TabFocus : Qt.NoFocus
        text: button.label
        Accessible.role: button.hasAction ? Accessible.Button : Accessible.StaticText
        Accessible.name: button.label
        Accessible.ignored: !button.hasAction
        background: Rectangle {
            radius: 12
            color: button.down ? Qt.darker(OnboardingKit.action, 1.08) : OnboardingKit.action
            FocusRing { control: button; controlRadius: 12; shown: button.visualFocus }
        }
        contentItem: Text {
            id: buttonText
            text: button.label
            color: "white"
            font.family: AppTheme.sansFamily
            font.pixelSize: 14 * AppTheme.fontScale
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }

    // The preparing and failed bars share the white frame.
    Component {
        id: frameBar
        Rectangle {
            id: frame
            objectName: "onboarding-bar-" + root.bar.key
            radius: 16
            color: "white"
            border.width: 1
            border.color: OnboardingKit.border
            Accessible.role: Accessible.StatusBar
            Accessible.name: root.bar.headline
            Accessible.description: root.bar.line

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                BarIcon {
                    id: icon
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    id: texts
                    width: parent.width - icon.width - trailing.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        objectName: "onboarding-bar-headline"
                        width: parent.width
                        text: root.bar.headline
                        color: OnboardingKit.ink
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 15 * AppTheme.fontScale
                        font.weight: Font.Bold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "onboarding-bar-line"
                        visible: root.bar.line !== ""
                        width: parent.width
                        text: root.bar.line
                        color: OnboardingKit.muted
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 12 * AppTheme.fontScale
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                }
                Item {
                    id: trailing
                    width: root.bar.key === "preparing" ? ring.width : retry.implicitWidth
                    height: 40
                    anchors.verticalCenter: parent.verticalCenter
                    OnboardingProgressRing {
                        id: ring
                        objectName: "onboarding-bar-ring"
                        visible: root.bar.key === "preparing"
                        anchors.verticalCenter: parent.verticalCenter
                        progress: root.bar.key === "preparing" ? root.bar.progress : 0
                    }
                    BarButton {
                        id: retry
                        objectName: "onboarding-bar-action"
                        visible: root.bar.key !== "preparing"
                        anchors.verticalCenter: parent.verticalCenter
                        label: root.bar.actionLabel
                        onClicked: root.pageState.act()
                    }
                }
            }
        }
    }

    // The ready bar: ink, the whole bar is the button, read out when it appears.
    Component {
        id: readyBar
        T.AbstractButton {
            id: ready
            objectName: "onboarding-bar-ready"
            focusPolicy: Qt.TabFocus
            text: root.bar.headline
            Accessible.role: Accessible.Button
            Accessible.name: root.bar.headline
            Accessible.description: root.bar.actionLabel
            onClicked: root.pageState.act()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 16
                color: ready.down ? Qt.lighter(OnboardingKit.ink, 1.6) : OnboardingKit.ink
                FocusRing { control: ready; controlRadius: 16; shown: ready.visualFocus }
            }
            contentItem: Item {
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 36
                        height: 36
                        radius: 18
                        color: Qt.rgba(1, 1, 1, 0.12)
                        anchors.verticalCenter: parent.verticalCenter
                        AppIcon { anchors.centerIn: parent; name: "graphic_eq"; size: 18; color: "white" }
                    }
                    Text {
                        width: parent.width - 36 - start.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.bar.headline
                        color: "white"
                        font.family: AppTheme.sansFamily
                        font.pixelSize: 15 * AppTheme.fontScale
                        font.weight: Font.Bold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    BarButton {
                        id: start
                        anchors.verticalCenter: parent.verticalCenter
                        label: root.bar.actionLabel
                        hasAction: false
                    }
                }
            }
        }
    }
}
