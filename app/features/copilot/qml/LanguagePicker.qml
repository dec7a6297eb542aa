pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Copilot

// The speech-language picker, or with `translationMode` the translation picker ("未启用" first).
// It follows the view model while open. A tap applies the choice through the view model (which
// may refuse it silently) and closes; cancelling the translation picker hands the view model an
// unchanged selection, cancelling the language picker nothing.
//
// Home: `LanguagePicker { viewModel: vm; translationMode: false }` then open().
AdaptiveAppDialog {
    id: root
    objectName: translationMode ? "translation-picker" : "language-picker"

    property CopilotViewModel viewModel
    property bool translationMode: false

    property bool chose: false

    title: root.translationMode ? L.t("翻译", "Translation") : L.t("语言", "Language")
    icon: "language"
    maxWidth: 480
    maxHeight: 760

    CopilotSettingsBridge { id: bridge; viewModel: root.viewModel }

    onAboutToShow: root.chose = false
    onClosed: if (root.translationMode && !root.chose) bridge.keepTranslation()

    function chooseLanguage(code: string) {
        root.chose = true
        root.close()
        bridge.chooseLanguage(code)
    }
    function chooseTranslation(code: string) {
        root.chose = true
        root.close()
        bridge.chooseTranslation(code)
    }

    actions: [
        AppButton {
            objectName: "language-picker-cancel"
            label: L.t("取消", "Cancel")
            variant: AppButton.Variant.Secondary
            compact: true
            onClicked: root.close()
        }
    ]

    Column {
        width: parent.width
        spacing: 4

        LanguageCatalogStatus {
            width: parent.width
            viewModel: root.viewModel
        }
        // The choices: a list to screen readers (they count a row's place among the choices).
        Column {
            objectName: "language-picker-list"
            width: parent.width
            spacing: 4
            Accessible.role: Accessible.List
            Accessible.name: root.title

            ChoiceRow {
                objectName: "translation-off"
                visible: root.translationMode
                width: parent.width
                title: L.t("未启用", "Disabled")
                current: bridge.translationOff
                onChosen: root.chooseTranslation("")
            }
            Repeater {
                model: root.translationMode ? bridge.translationOptions : bridge.languageOptions
                delegate: ChoiceRow {
                    id: option
                    required property var modelData
                    objectName: "language-" + option.modelData.code
                    width: parent.width
                    title: option.modelData.label
                    subtitle: root.translationMode && option.modelData.recommended ? L.t("推荐", "Recommended") : ""
                    current: option.modelData.current
                    onChosen: root.translationMode ? root.chooseTranslation(option.modelData.code)
                                                   : root.chooseLanguage(option.modelData.code)
                }
            }
        }
    }
}
