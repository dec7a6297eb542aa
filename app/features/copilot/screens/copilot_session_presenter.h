#pragma once

#include "copilot/screens/answer_markdown.h"
#include "copilot/view_models/copilot_view_model.h"

#include "interview/domain/interview_copilot_message.h"
#include "interview/session/interview_session_coordinator.h"
#include "l10n/app_localizations.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

namespace vq {

enum class CopilotSpeaker { interviewer, you };
// writing: the answer is still empty; none: no answer is expected, nothing is shown.
enum class CopilotAnswerStatus { writing, written, failed, none };
QString toText(CopilotSpeaker speaker);
QString toText(CopilotAnswerStatus status);

// One transcript row of a session view.
struct CopilotTranscriptLine {
    QString id; // message id + "/sound" or "/microphone"
    QString text;
    std::optional<QString> secondaryText;
    std::optional<CopilotSpeaker> speaker;
    std::optional<QDateTime> firstSeenAt;

    // The row as QML reads it: id, text, secondaryText, speaker ("interviewer", "you" or ""),
    // firstSeen ("HH:mm" or "").
    [[nodiscard]] QVariantMap toVariant() const;
    friend bool operator==(const CopilotTranscriptLine &, const CopilotTranscriptLine &) = default;
};

// One numbered question of a session view with its streamed answer.
struct CopilotQuestionView {
    QString id;
    int number = 0; // 1-based
    QString question;
    std::optional<QString> secondaryText;
    QString answer; // Markdown, as received
    std::optional<QDateTime> firstSeenAt;
    std::optional<CopilotAnswerStatus> status; // set by the mock interview only

    [[nodiscard]] CopilotAnswerStatus answerStatus() const;
    [[nodiscard]] bool isWriting() const { return answerStatus() == CopilotAnswerStatus::writing; }
    // id, number, question, secondaryText, answer, firstSeen, answerStatus (int), isWriting.
    [[nodiscard]] QVariantMap toVariant() const;
    friend bool operator==(const CopilotQuestionView &, const CopilotQuestionView &) = default;
};

// Turns the merged session messages into transcript lines and numbered questions. Built afresh for
// every rebuild; it keeps no state.
class CopilotSessionPresenter
{
public:
    using FirstSeenLookup = std::function<std::optional<QDateTime>(const QString &id)>;

    CopilotSessionPresenter(std::optional<ShowTranslation> translationMode, bool twoStreams, FirstSeenLookup firstSeen);
    static CopilotSessionPresenter of(const CopilotViewModel &viewModel);

    [[nodiscard]] QList<CopilotTranscriptLine> transcript(const QList<InterviewCopilotMessage> &messages) const;
    [[nodiscard]] QList<CopilotQuestionView> questions(const QList<InterviewCopilotMessage> &messages) const;
    // (main text, secondary text) of a text and its translation under the translation mode.
    [[nodiscard]] std::pair<QString, std::optional<QString>> displayText(const QString &original, const QString &translation) const;

private:
    std::optional<ShowTranslation> m_translationMode;
    bool m_twoStreams;
    FirstSeenLookup m_firstSeen;
};

// The one-line text of a transcription status; none for `none`.
std::optional<QString> interviewTranscriptionStatusText(InterviewTranscriptionStatus status, const AppLocalizations &l10n);

// "mm:ss" below an hour, "h:mm:ss" from an hour on; negative counts as 0.
QString formatElapsedTime(std::chrono::milliseconds duration);
// "剩 2:05" / "2:05 left"; from an hour on "剩 1 小时 1 分" / "1 h 1 min left".
QString formatTimeLeft(std::chrono::milliseconds left, const AppLocalizations &l10n);
// The local wall-clock hours and minutes, "09:05".
QString formatClockTime(const QDateTime &time);

// The session clocks for QML.
class CopilotFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString elapsed(const QDateTime &start, const QDateTime &now)
    {
        return formatElapsedTime(std::chrono::milliseconds(start.msecsTo(now)));
    }
    Q_INVOKABLE static QString timeLeft(const QDateTime &end, const QDateTime &now, bool zh)
    {
        return formatTimeLeft(std::chrono::milliseconds(now.msecsTo(end)), AppLocalizations::resolve(zh ? QStringLiteral("zh") : QStringLiteral("en")));
    }
};

} // namespace vq
