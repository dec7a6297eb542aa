pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.MockInterview

// The page "/mock-interview/create" of narrow windows: the form without its heading on a white
// card at most 640 wide. It closes itself, with the plan's id, once the plan it watched is ready.
Rectangle {
    id: root

    required property MockInterviewCreateFormState formState
    property Navigator router

    objectName: "mock-create-screen"
    color: AppTheme.pageBackground

    GlobalAppBar {
        id: appBar
        width: parent.width
        title: "生成面试计划"
        showBack: true
        router: root.router
    }

    Flickable {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: card.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        Rectangle {
            id: card
            width: Math.min(640, body.width - 40)
            x: (body.width - width) / 2
            y: 20
            height: form.implicitHeight + 48
            radius: 16
            color: AppTheme.white
            border.width: 1
            border.color: AppTheme.border

            MockCreateForm {
                id: form
                x: 24
                y: 24
                width: parent.width - 48
                formState: root.formState
            }
        }
    }
}
