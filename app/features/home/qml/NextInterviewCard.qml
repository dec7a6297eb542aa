// Not ComponentBehavior: Bound: Qt 6.4 refuses to create a bound Component through a Loader
// ("outside its creation context"), and the relay card is created only while the answers go to the
// phone.
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// The next interview: its mode (and on a desktop in advanced mode where the answers are read), the
// resume, job and settings it will use, and the start area. Chinese in both UI languages.
Rectangle {
    id: root

    // Gives the keyboard focus back to 开始面试 once it can take it: a check that its start
    // opened was closed.
    function focusStartWhenReady(): void {
        startButton.focusDue = true
        startButton.takeDueFocus()
    }

    required property HomeScreenState screenState
    property bool compact: false
    readonly property HomeInterviewController controller: root.screenState.controller
    readonly property bool relayLayout: root.controller.desktop && root.controller.mode === 0 && root.controller.answerSurface === 1
    readonly property bool showsRelay: root.relayLayout && root.screenState.relayCard !== null

    objectName: "next-interview-card"
    color: "white"
    border.color: "#ECE7E1"
    radius: 16
    implicitHeight: body.implicitHeight + body.anchors.topMargin + (root.compact ? 12 : 16)

    Column {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: root.compact ? 16 : 24
        anchors.rightMargin: root.compact ? 16 : 24
        anchors.topMargin: root.compact ? 16 : 24

        // Mode switch.
        Rectangle {
            width: parent.width
            height: 44
            radius: 10
            color: "#FBF9F6"
            border.color: "#ECE7E1"
            Row {
                anchors.fill: parent
                anchors.margins: 3
                // Its two choices, a group to screen readers (which count a choice among them).
                Accessible.role: Accessible.Grouping
                ModeSegment { mode: 0; iconName: root.controller.desktop ? "desktop" : "phone"; label: "高级模式" }
                ModeSegment { mode: 1; iconName: "mic"; label: "自动模式" }
            }
        }

        Item { width: 1; height: surfaceRow.visible ? 12 : 0 }
        Flow {
            id: surfaceRow
            visible: root.controller.desktop && root.controller.mode === 0
            width: parent.width
            spacing: 8
            // A group of its choices to screen readers, named by its label.
            Accessible.role: Accessible.Grouping
            Accessible.name: "答案在"
            Text {
                height: 34
                verticalAlignment: Text.AlignVCenter
                text: "答案在"
                font.pixelSize: 13
                color: "#46403A"
                rightPadding: 2
                // Read as the group's name.
                Accessible.ignored: true
            }
            SurfacePill { surface: 0; iconName: "desktop"; label: "这台电脑上看" }
            SurfacePill { surface: 1; iconName: "phone"; label: "手机上看（转发）" }
        }

        Item { width: 1; height: 10 }
        Text {
            objectName: "mode-description"
            width: parent.width
            text: root.screenState.modeDescription
            font.pixelSize: 13
            lineHeight: 1.6
            color: "#46403A"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // A phone in advanced mode takes its audio from the computer: where to get the desktop app.
        Item { width: 1; height: phoneDownload.visible ? 4 : 0 }
        T.AbstractButton {
            id: phoneDownload
            objectName: "desktop-app-not-installed-link"
            visible: !root.controller.desktop && root.controller.mode === 0
            height: visible ? 28 : 0
            width: downloadRow.implicitWidth
            Accessible.role: Accessible.Link
            Accessible.name: "电脑上还没装砺言？"
            onClicked: root.screenState.desktopAppNotInstalled()
            contentItem: Row {
                id: downloadRow
                spacing: 6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "download"
                    size: 16
                    color: "#B0512E"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "电脑上还没装砺言？"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: "#B0512E"
                }
            }
        }
        Item { width: 1; height: 12 }
        Rectangle { width: parent.width; height: 1; color: "#ECE7E1" }

        // Answers on the phone: the relay card in place of the materials and the start area.
        Column {
            visible: root.showsRelay
            width: parent.width
            Item { width: 1; height: 16 }
            Loader {
                width: parent.width
                active: root.showsRelay
                sourceComponent: relayCardComponent
            }
            Item { width: 1; height: 8 }
        }

        Column {
        id: materials
        visible: !root.showsRelay
        width: parent.width
        MaterialRow {
            objectName: "resume-row"
            label: "简历"
            value: root.screenState.resumeTitle
            detail: root.screenState.resumeDetail
            muted: root.screenState.resumeRowState !== 3 && root.screenState.resumeRowState !== 1
            actionLabel: ["", "重试", "导入", "更换"][root.screenState.resumeRowState]
            onAction: {
                if (root.screenState.resumeRowState === 1)
                    root.screenState.retryResumes()
                else if (root.screenState.resumeRowState === 2)
                    root.screenState.importResume()
                else
                    root.screenState.changeResume()
            }
        }
        Rectangle { width: parent.width; height: 1; color: "#ECE7E1" }
        MaterialRow {
            objectName: "job-row"
            label: "岗位"
            value: root.screenState.jobTitle !== "" ? root.screenState.jobTitle : "不带岗位"
            detail: root.screenState.jobTitle === "" ? "贴上岗位 JD，回答会更贴这个岗位"
                    : (root.screenState.likelyQuestions && root.screenState.likelyQuestions.jobAnalyzing ? "正在分析岗位要求" : "")
            muted: root.screenState.jobTitle === ""
            actionLabel: root.screenState.jobTitle === "" ? "添加" : "更换"
            onAction: root.screenState.changeJob()
        }
        Rectangle { width: parent.width; height: 1; color: "#ECE7E1" }
        MaterialRow {
            objectName: "card-settings-row"
            label: "设置"
            value: root.screenState.settingsSummary
            detail: root.screenState.settingsDetail
            actionLabel: "调整"
            onAction: root.screenState.adjustSettings()
        }
        Item { width: 1; height: 8 }

        // Start area.
        Column {
            id: lowPoints
            objectName: "low-points"
            visible: !root.controller.hasEnoughPoints
            width: parent.width
            Item { width: 1; height: 8 }
            Rectangle {
                width: parent.width
                height: noticeText.implicitHeight + 24
                radius: 8
                color: "#FEF1D6"
                AppIcon {
                    id: noticeIcon
                    x: 14
                    y: 12
                    name: "error"
                    size: 18
                    color: "#A0470A"
                }
                Text {
                    id: noticeText
                    objectName: "low-points-text"
                    anchors.left: noticeIcon.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    y: 12
                    text: root.compact ? root.screenState.lowPointsCompactText : root.screenState.lowPointsText
                    font.pixelSize: 14
                    lineHeight: 1.45
                    color: "#A0470A"
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Item { width: 1; height: 12 }
            AppButton {
                objectName: "buy-points"
                width: parent.width
                fullWidth: true
                label: "购买点数"
                icon.name: "bolt"
                onClicked: root.screenState.buyPointsFromCard()
            }
        }
        Column {
            visible: root.controller.hasEnoughPoints
            width: parent.width
            Item { width: 1; height: 8 }
            // A phone in advanced mode starts by scanning the computer's relay code.
            AppButton {
                objectName: "scan-computer"
                visible: !root.controller.desktop && root.controller.mode === 0
                width: parent.width
                fullWidth: true
                label: "扫码连接电脑"
                icon.name: "qr_scanner"
                hasAction: root.screenState.canStart
                loading: root.screenState.starting
                onClicked: root.screenState.scanComputer()
            }
            Item { width: 1; height: scanHint.visible ? 8 : 0 }
            Text {
                id: scanHint
                objectName: "scan-computer-hint"
                visible: !root.controller.desktop && root.controller.mode === 0
                width: parent.width
                text: "电脑上：首页选「手机上看（转发）」，点「开始转发」，屏幕上会出现二维码"
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                lineHeight: 1.5
                color: "#46403A"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AppButton {
                id: startButton
                // Set when a check that came during a start closed without an answer: the button
                // takes the keyboard focus back as soon as it can (it waits while its start runs,
                // and the focus went to its neighbour meanwhile).
                property bool focusDue: false
                function takeDueFocus(): void {
                    if (startButton.focusDue && startButton.visible && startButton.enabled) {
                        startButton.focusDue = false
                        startButton.forceActiveFocus(Qt.PopupFocusReason)
                    }
                }
                onEnabledChanged: startButton.takeDueFocus()
                objectName: "start-interview"
                visible: root.controller.desktop || root.controller.mode !== 0
                width: parent.width
                height: 52
                fullWidth: true
                label: "开始面试"
                icon.name: "play"
                hasAction: root.screenState.canStart
                loading: root.screenState.starting
                onClicked: root.screenState.startOnThisDevice()
            }
            Item { width: 1; height: root.screenState.startError !== "" || retry.visible ? 8 : 0 }
            Text {
                objectName: "start-error"
                visible: root.screenState.startError !== ""
                width: parent.width
                text: root.screenState.startError
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                lineHeight: 1.5
                color: "#B91C1C"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextLink {
                id: retry
                objectName: "settings-retry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.screenState.startError === "" && root.screenState.settingsLoadFailed
                text: "面试设置没读到，点这里重试"
                onClicked: root.screenState.retryLoad()
            }
            Item { width: 1; height: mock.visible ? 4 : 8 }
            TextLink {
                id: mock
                objectName: "mock-interview-link"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.screenState.resumeRowState === 3
                text: "先模拟一场" + (root.compact ? "" : " · AI 面试官按这个岗位先问你一遍")
                trailingMark: "›"
                onClicked: root.screenState.openMockInterview()
            }
        }
        }
    }

    Component {
        id: relayCardComponent
        HomeRelayCardSection {
            card: root.screenState.relayCard
        }
    }

    component ModeSegment: T.AbstractButton {
        id: segment
        property int mode
        property string iconName
        property string label
        readonly property bool selected: root.controller.mode === mode
        objectName: "mode-" + mode
        width: (parent.width) / 2
        height: parent.height
        checkable: false
        checked: selected
        // One of a single choice: a radio button, whose checked state screen readers speak.
        readonly property int accessibleRole: Accessible.RadioButton
        Accessible.name: label
        // Checkable, so the choices not taken read "not checked" too.
        Accessible.checkable: true
        Accessible.checked: selected
        onClicked: {
            if (!selected)
                root.controller.selectModeValue(mode)
        }
        background: Rectangle {
            radius: 8
            color: segment.selected ? "white" : "transparent"
            border.width: segment.selected ? 1 : 0
            border.color: "#E0D9D1"
        }
        contentItem: Row {
            spacing: 6
            anchors.centerIn: parent
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: segment.iconName
                size: 16
                color: segment.selected ? "#17120E" : "#46403A"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: segment.label
                font.pixelSize: 14
                font.weight: segment.selected ? Font.DemiBold : Font.Medium
                color: segment.selected ? "#17120E" : "#46403A"
            }
        }
    }

    component SurfacePill: T.AbstractButton {
        id: pill
        property int surface
        property string iconName
        property string label
        readonly property bool selected: root.controller.answerSurface === surface
        objectName: "surface-" + surface
        height: 34
        width: pillRow.implicitWidth + 24
        // One of a single choice: a radio button, whose checked state screen readers speak.
        readonly property int accessibleRole: Accessible.RadioButton
        Accessible.name: label
        // Checkable, so the choices not taken read "not checked" too.
        Accessible.checkable: true
        // Both checks (see ChoiceRow): the control's own and the accessible one.
        checkable: false
        checked: selected
        Accessible.checked: selected
        onClicked: {
            if (!selected)
                root.controller.selectAnswerSurfaceValue(surface)
        }
        background: Rectangle {
            radius: 17
            color: "white"
            border.width: pill.selected ? 1.5 : 1
            border.color: pill.selected ? "#17120E" : "#E0D9D1"
        }
        contentItem: Item {
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 6
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: pill.selected ? "check_circle" : pill.iconName
                    size: 16
                    color: "#17120E"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.label
                    font.pixelSize: 13
                    font.weight: pill.selected ? Font.DemiBold : Font.Medium
                    color: "#17120E"
                }
            }
        }
    }

    component MaterialRow: Item {
        id: row
        property string label
        property string value
        property string detail
        property string actionLabel
        property bool muted: false
        signal action()
        width: parent ? parent.width : 0
        implicitHeight: rowColumn.implicitHeight + (root.compact ? 28 : 32)
        height: implicitHeight

        Text {
            id: rowLabel
            width: root.compact ? 52 : 60
            y: (root.compact ? 14 : 16) + 1
            text: row.label
            font.pixelSize: 13
            color: "#46403A"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Column {
            id: rowColumn
            anchors.left: rowLabel.right
            anchors.right: rowAction.left
            anchors.rightMargin: 12
            y: root.compact ? 14 : 16
            spacing: 4
            Text {
                width: parent.width
                objectName: row.objectName + "-value"
                text: row.value
                font.pixelSize: 15
                font.weight: Font.Medium
                lineHeight: 1.4
                color: row.muted ? "#46403A" : "#17120E"
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: row.objectName + "-detail"
                visible: row.detail !== ""
                width: parent.width
                text: row.detail
                font.pixelSize: 12
                color: "#6B645D"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        TextLink {
            id: rowAction
            objectName: row.objectName + "-action"
            visible: row.actionLabel !== ""
            anchors.right: parent.right
            y: root.compact ? 14 : 16
            text: row.actionLabel
            // Every row's link would read alike ("更换" twice once a job is chosen): its name
            // says what it changes.
            Accessible.name: row.actionLabel + row.label
            // What it would change: the value on show beside it (the resume in use) and its note.
            Accessible.description: row.detail !== "" ? row.value + "，" + row.detail : row.value
            activeColor: "#B0512E"
            onClicked: row.action()
        }
    }
}
