#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vq {

class HomeInterviewController;

// "翻译成" and the translation target's name, spaced from a name that begins in Latin script or
// with a digit, as Chinese text is spaced from Latin text everywhere ("翻译成 English (US)",
// "翻译成英语").
[[nodiscard]] QString translateToText(const QString &target);

// The name of an interview language (spoken or translated into) on Home's card and settings,
// whose texts are Chinese in both languages: the catalog's `label` while the UI speaks Chinese
// (the catalog is then fetched in Chinese); in another UI language, whose catalog names the
// languages in that language, the language's Chinese name, or its `code` where none is known.
[[nodiscard]] QString chineseLanguageName(const QString &code, const QString &label, bool uiChinese);

// "本场设置": the next interview's settings as the copilot view model holds them, row by row, and
// what a tap on each row does. Every change goes to the copilot at once (it keeps it for the next
// start), so the sheet has nothing to confirm.
//
// The rows' pickers and the silence dialog are shown by the sheet: a tap asks for them through
// pickerRequested(name) ("language", "hotwords", "edge", "tier", "prompts", "translation") and
// silenceDialogRequested(). Row texts are Chinese in both languages, the names of languages and
// regions included, except the two hotword load states.
class SessionSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by Home's screen state")
    Q_PROPERTY(bool soundCheckShown READ soundCheckShown NOTIFY changed)
    // On a phone the sound check is a page of its own, under which the sheet would stay on top.
    Q_PROPERTY(bool soundCheckIsPage READ soundCheckIsPage CONSTANT)
    Q_PROPERTY(QString languageValue READ languageValue NOTIFY changed)
    Q_PROPERTY(QString hotwordSubtitle READ hotwordSubtitle NOTIFY changed)
    Q_PROPERTY(QString hotwordValue READ hotwordValue NOTIFY changed)
    Q_PROPERTY(bool hotwordTappable READ hotwordTappable NOTIFY changed)
    Q_PROPERTY(double silenceTimeout READ silenceTimeout NOTIFY changed)
    Q_PROPERTY(QString silenceValue READ silenceValue NOTIFY changed)
    Q_PROPERTY(QString soundCheckSubtitle READ soundCheckSubtitle NOTIFY changed)
    Q_PROPERTY(QString regionSubtitle READ regionSubtitle NOTIFY changed)
    Q_PROPERTY(QString regionValue READ regionValue NOTIFY changed)
    Q_PROPERTY(QString modelSubtitle READ modelSubtitle NOTIFY changed)
    Q_PROPERTY(QString modelValue READ modelValue NOTIFY changed)
    Q_PROPERTY(bool modelTappable READ modelTappable NOTIFY changed)
    Q_PROPERTY(QString promptValue READ promptValue NOTIFY changed)
    Q_PROPERTY(bool knowledgeBase READ knowledgeBase NOTIFY changed)
    Q_PROPERTY(QString translationValue READ translationValue NOTIFY changed)

public:
    // `chinese`: whether the UI speaks Chinese (the hotword load states follow it, and the
    // language names come from the catalog only then; none: Chinese). `soundCheck`: the "检查声音"
    // row's action.
    SessionSettings(HomeInterviewController &controller, std::function<bool()> chinese, std::function<void()> soundCheck,
                    QObject *parent = nullptr);

    // Opens the sheet: tracks "settings_opened" and asks the screen to show it.
    void showSessionSettings();

    // The "检查声音" row: on the desktop always, on a phone only in the automatic mode (in the
    // advanced mode a phone takes its audio from a computer).
    [[nodiscard]] bool soundCheckShown() const;
    [[nodiscard]] bool soundCheckIsPage() const;
    [[nodiscard]] QString languageValue() const;
    [[nodiscard]] QString hotwordSubtitle() const;
    [[nodiscard]] QString hotwordValue() const;
    [[nodiscard]] bool hotwordTappable() const;
    [[nodiscard]] double silenceTimeout() const;
    [[nodiscard]] QString silenceValue() const;
    [[nodiscard]] QString soundCheckSubtitle() const;
    [[nodiscard]] QString regionSubtitle() const;
    [[nodiscard]] QString regionValue() const;
    [[nodiscard]] QString modelSubtitle() const;
    [[nodiscard]] QString modelValue() const;
    [[nodiscard]] bool modelTappable() const;
    [[nodiscard]] QString promptValue() const;
    [[nodiscard]] bool knowledgeBase() const;
    [[nodiscard]] QString translationValue() const;

    // The rows' taps.
    Q_INVOKABLE void tapLanguage();
    Q_INVOKABLE void tapHotwords();
    Q_INVOKABLE void tapSilence();
    // The silence dialog's "保存": the value in milliseconds, rounded to a whole number.
    Q_INVOKABLE void saveSilence(double milliseconds);
    Q_INVOKABLE void tapSoundCheck();
    Q_INVOKABLE void tapRegion();
    Q_INVOKABLE void tapModel();
    Q_INVOKABLE void tapPrompt();
    // The knowledge-base switch (tracked) and a tap on the rest of its row (not tracked).
    Q_INVOKABLE void toggleKnowledgeBase(bool enabled);
    Q_INVOKABLE void tapKnowledgeBaseRow();
    Q_INVOKABLE void tapTranslation();

    // Home is going: the rows stop following the copilot and the controller, and taps do nothing.
    void dispose();

Q_SIGNALS:
    void changed();
    // The screen shows the sheet: a dialog on an expanded window, a full-screen page otherwise.
    void shown();
    void pickerRequested(const QString &name);
    void silenceDialogRequested();

private:
    [[nodiscard]] bool zh() const { return !m_chinese || m_chinese(); }
    [[nodiscard]] bool translating() const;
    // A row's tap that opens a picker: tracks `event` and asks for `picker`; nothing once disposed.
    void requestPicker(const QString &event, const QString &picker);

    HomeInterviewController &m_controller;
    std::function<bool()> m_chinese;
    std::function<void()> m_soundCheck;
    bool m_disposed = false;
};

} // namespace vq
