pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velmotin.Core
import Velmotin.ResumeDetail

// The expanded panel's header: the resume's title and update date (a switcher to the other
// resumes when there are several), the analysis history menu, "带这份简历去面试" and close.
Item {
    id: root

    required property ResumeDetailState detail
    required property ExpandedResumeDetailHost host

    objectName: "resume-panel-header"
    implicitHeight: 76

    Column {
        id: plainTitle
        visible: !root.host.canSwitch
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.right: actions.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "resume-panel-title"
            width: parent.width
            text: root.detail.title
            font: AppTheme.fixedFont(20, 700)
            color: AppTheme.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "resume-panel-updated"
            width: parent.width
            text: root.detail.updatedText
            font: AppTheme.fixedFont(12, 400)
            color: AppTheme.mutedText
            elide: Text.ElideRight
        }
    }

    // With several resumes the title block opens the list of them.
    AbstractButton {
        id: switcher
        objectName: "resume-switcher"
        visible: root.host.canSwitch
        enabled: !root.host.switching
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        // The room the title may take: up to the actions, less the arrow and the paddings.
        readonly property real maxTextWidth: Math.max(0, actions.x - 16 - 16 - 16 - 26)
        width: Math.min(implicitWidth, actions.x - 16 - 16)
        implicitWidth: switcherRow.implicitWidth + 16
        implicitHeight: switcherRow.implicitHeight + 12
        focusPolicy: Qt.TabFocus
        Accessible.name: root.detail.title + L.t("，切换简历", ", Switch resume")
        // The update date it shows under the title.
        Accessible.description: root.detail.updatedText
        AppToolTip {
            visible: switcher.hovered
            text: L.t("切换简历", "Switch resume")
            delay: 500
        }
        onClicked: resumeMenu.open()
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        background: Rectangle {
            radius: 10
            color: switcher.down || switcher.hovered ? Qt.rgba(AppTheme.ink.r, AppTheme.ink.g, AppTheme.ink.b, 0.04) : "transparent"
            FocusRing {
                control: switcher
                shown: switcher.visualFocus
            }
        }
        contentItem: Item {
            Row {
                id: switcherRow
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Column {
                    spacing: 2
                    Text {
                        objectName: "resume-panel-title"
                        width: Math.min(implicitWidth, switcher.maxTextWidth)
                        text: root.detail.title
                        font: AppTheme.fixedFont(20, 700)
                        color: AppTheme.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    Text {
                        width: Math.min(implicitWidth, switcher.maxTextWidth)
                        text: root.detail.updatedText
                        font: AppTheme.fixedFont(12, 400)
                        color: AppTheme.mutedText
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
                Item {
                    width: 20
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    AppIcon {
                        anchors.centerIn: parent
                        visible: !root.host.switching
                        name: "expand_more"
                        size: 20
                        color: AppTheme.secondaryText
                    }
                    Spinner {
                        objectName: "resume-switcher-progress"
                        anchors.centerIn: parent
                        visible: root.host.switching
                        size: 14
                        color: AppTheme.secondaryText
                    }
                }
            }
        }

        AppMenu {
            id: resumeMenu
            objectName: "resume-switcher-menu"
            y: switcher.height
            width: 320
            Instantiator {
                model: root.host.resumes
                delegate: AppMenuItem {
                    id: resumeEntry
                    required property var modelData
                    objectName: "resume-switcher-entry-" + resumeEntry.modelData.id
                    implicitHeight: 48
                    text: resumeEntry.modelData.title
                    Accessible.name: resumeEntry.modelData.title
                    // The resume shown is the checked entry to screen readers (the tick draws it).
                    Accessible.checkable: true
                    // Both checks (see ChoiceRow): the control's own and the accessible one.
                    checkable: false
                    checked: resumeEntry.modelData.current
                    Accessible.checked: resumeEntry.modelData.current
                    onTriggered: root.host.switchResume(resumeEntry.modelData.id)
                    contentItem: Item {
                        Text {
                            anchors.left: parent.left
                            anchors.right: tick.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: resumeEntry.modelData.title
                            font: AppTheme.fixedFont(14, resumeEntry.modelData.current ? 600 : 400)
                            color: AppTheme.ink
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        AppIcon {
                            id: tick
                            objectName: "resume-switcher-current"
                            visible: resumeEntry.modelData.current
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check"
                            size: 18
                            color: AppTheme.accent
                        }
                    }
                }
                onObjectAdded: (index, object) => resumeMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => resumeMenu.removeItem(object)
            }
        }
    }

    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        HeaderIcon {
            id: historyButton
            objectName: "resume-detail-history-menu"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "history"
            enabled: root.detail.attemptCount > 0
            accessibleName: root.detail.historyAccessibleName
            toolTip: L.t("分析历史", "Analysis history")
            onClicked: historyMenu.open()

            AppMenu {
                id: historyMenu
                objectName: "resume-detail-history-entries"
                y: historyButton.height + 4
                x: historyButton.width - width
                width: 300
                onOpened: root.detail.historyMenuOpened()
                Instantiator {
                    model: root.detail.attemptRows
                    delegate: AppMenuItem {
                        id: attemptEntry
                        required property var modelData
                        objectName: "resume-history-entry-" + attemptEntry.modelData.attemptId
                        implicitHeight: 48
                        text: attemptEntry.modelData.title
                        Accessible.name: attemptEntry.modelData.title + L.t("，", ", ") + attemptEntry.modelData.statusText
                        highlighted: attemptEntry.modelData.selected
                        Accessible.checkable: true
                        checkable: false
                        checked: attemptEntry.modelData.selected
                        Accessible.checked: attemptEntry.modelData.selected
                        onTriggered: root.detail.chooseAttempt(attemptEntry.modelData.attemptId)
                        contentItem: Item {
                            AppIcon {
                                id: statusGlyph
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                name: attemptEntry.modelData.icon
                                color: attemptEntry.modelData.color
                                size: 18
                            }
                            Column {
                                anchors.left: statusGlyph.right
                                anchors.leftMargin: 10
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    width: parent.width
                                    text: attemptEntry.modelData.title
                                    font: AppTheme.fixedFont(14, attemptEntry.modelData.selected ? 600 : 500)
                                    color: AppTheme.ink
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Text {
                                    width: parent.width
                                    text: attemptEntry.modelData.statusText
                                    font: AppTheme.fixedFont(11, 400)
                                    color: AppTheme.mutedText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                    onObjectAdded: (index, object) => historyMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => historyMenu.removeItem(object)
                }
            }
        }
        AppButton {
            objectName: "resume-detail-start-interview"
            anchors.verticalCenter: parent.verticalCenter
            compact: true
            label: L.t("带这份简历去面试", "Interview with this resume")
            icon.name: "play"
            iconLoading: root.detail.starting
            hasAction: !root.detail.starting
            onClicked: root.detail.startInterview(root)
        }
        AppIconButton {
            objectName: "resume-detail-close"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            iconColor: AppTheme.ink
            toolTip: L.t("关闭", "Close")
            Accessible.name: L.t("关闭", "Close")
            onClicked: root.host.close()
        }
    }
}
