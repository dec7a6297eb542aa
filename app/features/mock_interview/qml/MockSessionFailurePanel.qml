pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core

// Why the session could not go on, the settings when the microphone was refused, and done.
MockSessionPanel {
    id: root

    property string failureTitle
    property string failureMessage
    property bool offersSettings: false
    property string doneLabel

    signal doneRequested()
    signal settingsRequested()

    objectName: "mock-session-failure-panel"
    iconName: "error"
    iconColor: AppTheme.error
    title: root.failureTitle
    message: root.failureMessage

    AppButton {
        objectName: "mock-session-failure-settings"
        visible: root.offersSettings
        width: parent.width
        label: "去设置开启麦克风"
        icon.name: "settings"
        variant: AppButton.Variant.Secondary
        onClicked: root.settingsRequested()
    }
    AppButton {
        objectName: "mock-session-failure-done"
        width: parent.width
        label: root.doneLabel
        onClicked: root.doneRequested()
    }
}
