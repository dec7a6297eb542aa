pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.WrittenTest

// The saved instructions for general questions: a tap makes one current; each row can be edited or
// deleted; "添加指令" opens the add dialog.
AdaptiveAppDialog {
    id: root
    objectName: "written-test-instruction-list"

    required property WrittenTestScreenState screenState
    property real screenHeight: 0
    readonly property WrittenTestCopilotViewModel vm: root.screenState.viewModel

    signal addRequested()
    signal editRequested(int index)
    signal deleteRequested(int index)

    title: L.t("指令列表", "Instruction List")
    icon: "list"
    maxWidth: 640
    scrollable: false
    actions: [
        AppButton {
            objectName: "written-test-instruction-add"
            label: L.t("添加指令", "Add Instruction")
            icon.name: "add"
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: {
                root.close()
                root.addRequested()
            }
        },
        AppButton {
            objectName: "written-test-instruction-close"
            label: L.t("关闭", "Close")
            compact: true
            onClicked: root.close()
        }
    ]

    Item {
        width: parent.width
        height: WrittenTestFormat.dialogListHeight(root.screenHeight)

        Column {
            objectName: "written-test-instruction-empty"
            anchors.centerIn: parent
            width: parent.width
            visible: root.vm.instructions.length === 0
            spacing: 10
            AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "info"; size: 32; color: AppTheme.mutedText }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L.t("暂无指令，请点击\"添加指令\"按钮创建", "No instruction available, please click the button to create")
                font: AppTheme.bodyMedium
                color: AppTheme.secondaryText
            }
        }

        ListView {
            id: list
            objectName: "written-test-instruction-rows"
            anchors.fill: parent
            clip: true
            spacing: 0
            model: root.vm.instructions
            delegate: T.ItemDelegate {
                id: row
                required property int index
                required property var modelData
                readonly property bool current: root.vm.hasCurrentInstruction && modelData.name === root.vm.currentInstructionName
                objectName: "written-test-instruction-row-" + index
                width: list.width
                implicitHeight: 72
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.name
                onClicked: {
                    root.screenState.chooseInstruction(row.index)
                    root.close()
                }
                background: Rectangle {
                    color: row.current ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.08)
                                       : (row.hovered ? AppTheme.pageBackground : "transparent")
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.border }
                    FocusRing { control: row; controlRadius: 0; shown: row.visualFocus }
                }
                contentItem: Item {
                    AppIcon {
                        id: rowIcon
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.current ? "check_circle" : "document"
                        size: 20
                        color: row.current ? AppTheme.accent : AppTheme.secondaryText
                    }
                    Column {
                        anchors.left: rowIcon.right
                        anchors.leftMargin: 12
                        anchors.right: buttons.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            width: parent.width
                            text: row.modelData.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: AppTheme.fixedFont(15, 600)
                            color: AppTheme.ink
                        }
                        Text {
                            width: parent.width
                            text: row.modelData.description
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                            font: AppTheme.bodySmall
                            color: AppTheme.secondaryText
                        }
                    }
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        AppIconButton {
                            objectName: "written-test-instruction-edit-" + row.index
                            iconName: "edit"
                            toolTip: L.t("编辑指令", "Edit Instruction")
                            Accessible.name: toolTip
                            onClicked: root.editRequested(row.index)
                        }
                        AppIconButton {
                            objectName: "written-test-instruction-delete-" + row.index
                            iconName: "delete"
                            toolTip: L.t("删除", "Delete")
                            Accessible.name: toolTip
                            onClicked: root.deleteRequested(row.index)
                        }
                    }
                }
            }
        }
    }
}
