pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot
import Velmotin.Home

// The sections of "本场设置" under one line saying the changes apply at once: "识别" (the language catalog's status line, language, professional
// terms, silence, sound check), "处理" (region) and "回答" (answer model, prompt, knowledge base,
// translation). In two columns "识别" stands above "处理" on the left and "回答" on the right.
Item {
    id: root

    required property SessionSettings settings
    required property CopilotViewModel copilot
    property bool twoColumns: false
    readonly property real columnGap: 32
    readonly property real columnWidth: root.twoColumns ? (root.width - root.columnGap) / 2 : root.width

    // "检查声音" was tapped; the sheet runs it (see SessionSettingsSheet).
    signal soundCheckTapped()

    implicitHeight: columns.y + columns.height

    // A section's rows: a list to screen readers, named by the section's title (they count a
    // row's place among the section's rows).
    component RowList: Column {
        required property string title
        width: parent ? parent.width : 0
        Accessible.role: Accessible.List
        Accessible.name: title
    }

    component SectionTitle: Text {
        width: parent ? parent.width : 0
        topPadding: 12
        bottomPadding: 4
        font: AppTheme.fixedFont(13, 600)
        color: AppTheme.mutedText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        id: subtitle
        objectName: "session-settings-subtitle"
        width: root.width
        text: "改动马上生效，下次开始也用这些设置。"
        wrapMode: Text.Wrap
        font: AppTheme.fixedFont(14)
        color: AppTheme.secondaryText
    }

    // The sections, below the line.
    Item {
        id: columns
        y: subtitle.height + 8
        width: root.width
        height: root.twoColumns ? Math.max(left.implicitHeight, right.implicitHeight) : left.implicitHeight + right.implicitHeight

        Column {
            id: left
            objectName: "session-settings-left"
            width: root.columnWidth

            SectionTitle { objectName: "session-settings-section-recognition"; text: "识别" }
            LanguageCatalogStatus {
                objectName: "settings-language-status"
                width: parent.width
                viewModel: root.copilot
            }
            RowList {
                title: "识别"
                SessionSettingRow {
                    objectName: "settings-language"
                    width: parent.width
                    icon.name: "language"
                    title: "语言"
                    subtitle: "面试官和你说话用的语言"
                    value: root.settings.languageValue
                    onTapped: root.settings.tapLanguage()
                }
                SessionSettingRow {
                    objectName: "settings-hotwords"
                    width: parent.width
                    icon.name: "book"
                    title: "专业词识别"
                    subtitle: root.settings.hotwordSubtitle
                    value: root.settings.hotwordValue
                    emphasised: root.settings.hotwordValue !== ""
                    tappable: root.settings.hotwordTappable
                    onTapped: root.settings.tapHotwords()
                }
                SessionSettingRow {
                    objectName: "settings-silence"
                    width: parent.width
                    icon.name: "mic"
                    title: "断句设置"
                    subtitle: "静音多久算一句话说完"
                    value: root.settings.silenceValue
                    onTapped: root.settings.tapSilence()
                }
                SessionSettingRow {
                    objectName: "settings-sound-check"
                    visible: root.settings.soundCheckShown
                    width: parent.width
                    icon.name: "play"
                    title: "检查声音"
                    subtitle: root.settings.soundCheckSubtitle
                    onTapped: root.soundCheckTapped()
                }
            }

            SectionTitle { objectName: "session-settings-section-processing"; text: "处理" }
            RowList {
                title: "处理"
                SessionSettingRow {
                    objectName: "settings-region"
                    width: parent.width
                    icon.name: "desktop"
                    title: "处理区域"
                    subtitle: root.settings.regionSubtitle
                    value: root.settings.regionValue
                    onTapped: root.settings.tapRegion()
                }
            }
        }

        Column {
            id: right
            objectName: "session-settings-right"
            x: root.twoColumns ? root.columnWidth + root.columnGap : 0
            y: root.twoColumns ? 0 : left.implicitHeight
            width: root.columnWidth

            SectionTitle { objectName: "session-settings-section-answers"; text: "回答" }
            RowList {
                title: "回答"
                SessionSettingRow {
                    objectName: "settings-model"
                    width: parent.width
                    icon.name: "bolt"
                    title: "回答模型"
                    subtitle: root.settings.modelSubtitle
                    value: root.settings.modelValue
                    tappable: root.settings.modelTappable
                    onTapped: root.settings.tapModel()
                }
                SessionSettingRow {
                    objectName: "settings-prompt"
                    width: parent.width
                    icon.name: "edit"
                    title: "回答提示词"
                    subtitle: "回答要遵循的重点和语气"
                    value: root.settings.promptValue
                    onTapped: root.settings.tapPrompt()
                }
                SessionSettingRow {
                    objectName: "settings-knowledge-base"
                    width: parent.width
                    icon.name: "folder"
                    title: "知识库"
                    subtitle: "用你的个人资料辅助回答"
                    hasSwitch: true
                    switchOn: root.settings.knowledgeBase
                    onTapped: root.settings.tapKnowledgeBaseRow()
                    onSwitchToggled: on => root.settings.toggleKnowledgeBase(on)
                }
                SessionSettingRow {
                    objectName: "settings-translation"
                    width: parent.width
                    icon.name: "sync"
                    title: "翻译"
                    subtitle: "每分钟多 20 点，每场默认关闭"
                    value: root.settings.translationValue
                    onTapped: root.settings.tapTranslation()
                }
            }
        }
    }
}
