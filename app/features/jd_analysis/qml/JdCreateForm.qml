pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmotin.Core
import Velmotin.JdAnalysis

// The form that orders a new analysis: the draft box with the upload control and the screenshot
// chips, the tiers, the error line, the start button and the price and balance line. Everything
// comes from the view model and goes to it, except the upload control (the screen's pick).
Column {
    id: root

    required property JdAnalysisScreenState screenState
    readonly property JdAnalysisViewModel viewModel: root.screenState.viewModel
    property bool compact: true
    // Least lines of the draft box; 0: 9 in the compact form, 6 in the wide one.
    property int draftMinLines: 0
    readonly property int minLines: root.draftMinLines > 0 ? root.draftMinLines : (root.compact ? 9 : 6)
    readonly property var cost: root.screenState.costLine

    spacing: 0

    // The draft box: a white box whose border darkens while the field has focus; a tap anywhere in
    // it focuses the field.
    Rectangle {
        id: draftBox
        objectName: "jd-analysis-draft-box"
        width: root.width
        height: draftColumn.implicitHeight + 28
        radius: 14
        color: AppTheme.white
        border.width: 1
        border.color: draft.activeFocus ? AppTheme.ink : AppTheme.border

        TapHandler {
            onTapped: draft.forceActiveFocus()
        }
        FontMetrics { id: metrics; font: AppTheme.bodyMedium }

        Column {
            id: draftColumn
            x: 14
            y: 14
            width: draftBox.width - 28
            spacing: 12

            Flickable {
                id: draftScroll
                width: parent.width
                height: Math.min(Math.max(draft.implicitHeight, root.minLines * metrics.lineSpacing + 8), 16 * metrics.lineSpacing + 8)
                contentWidth: width
                contentHeight: draft.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                // The templates draw no placeholder of their own.
                Text {
                    objectName: "jd-analysis-draft-hint"
                    visible: draft.text === "" && draft.preeditText === ""
                    x: draft.leftPadding
                    y: draft.topPadding
                    width: draftScroll.width - draft.leftPadding - draft.rightPadding
                    text: draft.placeholderText
                    font: draft.font
                    color: AppTheme.mutedText
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
                T.TextArea {
                    id: draft
                    objectName: "jd-analysis-draft"
                    width: draftScroll.width
                    padding: 4
                    wrapMode: TextEdit.Wrap
                    font: AppTheme.bodyMedium
                    color: AppTheme.ink
                    selectByMouse: true
                    placeholderText: L.t("粘贴完整的岗位 JD（职责和要求都贴上），或上传岗位截图",
                                         "Paste the full job description (responsibilities and requirements), or upload a screenshot")
                    placeholderTextColor: AppTheme.mutedText
                    Accessible.name: L.t("岗位 JD", "Job description")
                    onTextChanged: if (root.viewModel.draftText !== text) root.viewModel.draftText = text
                    // Starts from the draft, and follows it when it changes elsewhere (a successful
                    // create empties it) while the box is not being typed in.
                    Component.onCompleted: text = root.viewModel.draftText
                    Connections {
                        target: root.viewModel
                        function onChanged() {
                            if (draft.text !== root.viewModel.draftText && (!draft.activeFocus || root.viewModel.draftText === ""))
                                draft.text = root.viewModel.draftText
                        }
                    }
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < draftScroll.contentY)
                            draftScroll.contentY = cursorRectangle.y
                        else if (cursorRectangle.y + cursorRectangle.height > draftScroll.contentY + draftScroll.height)
                            draftScroll.contentY = cursorRectangle.y + cursorRectangle.height - draftScroll.height
                    }
                }
            }

            Flow {
                width: parent.width
                spacing: 8

                // The upload control: disabled (45 %) while a screenshot uploads.
                T.AbstractButton {
                    id: pill
                    objectName: "jd-analysis-upload-image"
                    readonly property bool active: !root.viewModel.hasUploadingImages
                    enabled: pill.active
                    opacity: pill.active ? 1 : 0.45
                    focusPolicy: Qt.TabFocus
                    text: L.t("上传截图", "Upload screenshot")
                    Accessible.name: pill.text
                    implicitHeight: 34
                    implicitWidth: pillRow.implicitWidth + 24
                    onClicked: root.screenState.pickImage()
                    background: Rectangle {
                        radius: height / 2
                        color: pill.down ? AppTheme.pageBackground : AppTheme.white
                        border.width: 1
                        border.color: AppTheme.border
                        FocusRing { control: pill; controlRadius: pill.height / 2; shown: pill.visualFocus }
                    }
                    contentItem: Item {}
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon { name: "upload_file"; size: 16; color: AppTheme.ink; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: pill.text; font: AppTheme.fixedFont(13, 500); color: AppTheme.ink; anchors.verticalCenter: parent.verticalCenter }
                    }
                }

                Repeater {
                    model: root.viewModel.images
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        readonly property bool failed: chip.modelData.error !== ""
                        objectName: "jd-analysis-image-" + chip.modelData.localId
                        height: 34
                        width: Math.min(220, chipRow.implicitWidth + 20)
                        radius: 17
                        color: AppTheme.white
                        border.width: 1
                        border.color: chip.failed ? "#A0470A" : AppTheme.border
                        Row {
                            id: chipRow
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Spinner {
                                visible: chip.modelData.uploading
                                size: 14
                                color: AppTheme.accent
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            AppIcon {
                                objectName: "jd-analysis-image-icon"
                                visible: !chip.modelData.uploading
                                name: chip.failed ? "error" : "image"
                                size: 15
                                color: chip.failed ? "#A0470A" : AppTheme.secondaryText
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                objectName: "jd-analysis-image-name"
                                width: Math.min(implicitWidth, 220 - 20 - 15 - 24 - 12)
                                text: chip.modelData.name
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: AppTheme.fixedFont(13)
                                color: chip.failed ? "#A0470A" : AppTheme.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            AppIconButton {
                                objectName: "jd-analysis-image-remove"
                                iconName: "close"
                                iconSize: 14
                                touchMargin: 6
                                Accessible.name: L.t("移除 ", "Remove ") + chip.modelData.name
                                anchors.verticalCenter: parent.verticalCenter
                                onClicked: root.viewModel.removeImage(chip.modelData.localId)
                            }
                        }
                        Accessible.role: Accessible.StaticText
                        Accessible.name: chip.modelData.name + (chip.failed ? " " + chip.modelData.error : "")
                    }
                }
            }
        }
    }

    Item {
        visible: root.viewModel.selectableTiers.length > 0
        width: root.width
        height: root.compact ? 24 : 20
    }
    Text {
        objectName: "jd-analysis-tier-label"
        visible: root.viewModel.selectableTiers.length > 0
        text: L.t("分析档位", "Analysis tier")
        font: AppTheme.fixedFont(14, 600)
        color: AppTheme.ink
        bottomPadding: 10
    }
    JdTierTiles {
        visible: root.viewModel.selectableTiers.length > 0
        width: root.width
        viewModel: root.viewModel
    }
    Text {
        objectName: "jd-analysis-error"
        visible: root.viewModel.errorMessage !== ""
        width: root.width
        topPadding: 12
        text: root.viewModel.errorMessage
        color: AppTheme.error
        font: AppTheme.fixedFont(13)
        wrapMode: Text.Wrap
    }
    Item {
        width: root.width
        height: root.compact ? 24 : 20
    }

    component StartButton: AppButton {
        objectName: "jd-analysis-submit"
        label: root.viewModel.isCreating ? L.t("正在创建", "Creating") : L.t("开始分析", "Start analysis")
        icon.name: "auto_awesome"
        loading: root.viewModel.isCreating
        onClicked: root.viewModel.create()
    }
    component CostLine: Text {
        objectName: "jd-analysis-cost"
        visible: root.cost !== undefined
        text: root.cost !== undefined ? root.cost.text : ""
        color: root.cost !== undefined && root.cost.short ? "#A0470A" : AppTheme.secondaryText
        font: AppTheme.fixedFont(13)
        wrapMode: Text.Wrap
    }

    // Compact: the button at full width, the line centred below it.
    Column {
        visible: root.compact
        width: root.width
        spacing: 10
        StartButton {
            width: parent.width
            fullWidth: true
        }
        CostLine {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
        }
    }
    // Wide: the line start-aligned in the free width, the button on its right.
    Item {
        visible: !root.compact
        width: root.width
        height: Math.max(wideButton.implicitHeight, wideCost.implicitHeight)
        CostLine {
            id: wideCost
            anchors.left: parent.left
            anchors.right: wideButton.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
        }
        StartButton {
            id: wideButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
