#include "copilot_session_presenter.h"

#include <QRegularExpression>
#include <QSet>

namespace vq {

QString toText(CopilotSpeaker speaker)
{
    return QStringLiteral("CopilotSpeaker.") + (speaker == CopilotSpeaker::interviewer ? QStringLiteral("interviewer") : QStringLiteral("you"));
}

QString toText(CopilotAnswerStatus status)
{
    static const char *const names[] = {"writing", "written", "failed", "none"};
    return QStringLiteral("CopilotAnswerStatus.") + QLatin1String(names[int(status)]);
}

QVariantMap CopilotTranscriptLine::toVariant() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("text"), text},
        {QStringLiteral("secondaryText"), secondaryText.value_or(QString())},
        {QStringLiteral("speaker"), !speaker ? QString()
                                             : (*speaker == CopilotSpeaker::interviewer ? QStringLiteral("interviewer") : QStringLiteral("you"))},
        {QStringLiteral("firstSeen"), firstSeenAt ? formatClockTime(*firstSeenAt) : QString()},
    };
}

CopilotAnswerStatus CopilotQuestionView::answerStatus() const
{
    if (status) {
        return *status;
    }
    return QStringView(answer).trimmed().isEmpty() ? CopilotAnswerStatus::writing : CopilotAnswerStatus::written;
}

QVariantMap CopilotQuestionView::toVariant() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("number"), number},
        {QStringLiteral("question"), question},
        {QStringLiteral("secondaryText"), secondaryText.value_or(QString())},
        {QStringLiteral("answer"), answer},
        {QStringLiteral("firstSeen"), firstSeenAt ? formatClockTime(*firstSeenAt) : QString()},
        {QStringLiteral("answerStatus"), int(answerStatus())},
        {QStringLiteral("isWriting"), isWriting()},
    };
}

CopilotSessionPresenter::CopilotSessionPresenter(std::optional<ShowTranslation> translationMode, bool twoStreams, FirstSeenLookup firstSeen)
    : m_translationMode(translationMode)
    , m_twoStreams(twoStreams)
    , m_firstSeen(std::move(firstSeen))
{
}

CopilotSessionPresenter CopilotSessionPresenter::of(const CopilotViewModel &viewModel)
{
    const auto &settings = viewModel.interviewSettings();
    std::optional<ShowTranslation> mode;
    if (settings.translateToCode) {
        mode = viewModel.showTranslation();
    }
    const CopilotViewModel *vm = &viewModel;
    return CopilotSessionPresenter(mode, settings.mode == InterviewCopilotSessionMode::doubleStream,
                                   [vm](const QString &id) { return vm->messageFirstSeenAt(id); });
}

std::pair<QString, std::optional<QString>> CopilotSessionPresenter::displayText(const QString &original, const QString &translation) const
{
    if (translation.isEmpty() || !m_translationMode || *m_translationMode == ShowTranslation::onlyOriginal) {
        return {original, std::nullopt};
    }
    if (*m_translationMode == ShowTranslation::onlyTranslation) {
        return {translation, std::nullopt};
    }
    return {translation, original};
}

QList<CopilotTranscriptLine> CopilotSessionPresenter::transcript(const QList<InterviewCopilotMessage> &messages) const
{
    QList<CopilotTranscriptLine> lines;
    QSet<QString> handled;
    for (const InterviewCopilotMessage &message : messages) {
        if (handled.contains(message.id)) {
            continue;
        }
        handled.insert(message.id);
        const std::optional<QDateTime> seen = m_firstSeen ? m_firstSeen(message.id) : std::nullopt;
        if (!message.sound.isEmpty()) {
            auto [text, secondary] = displayText(message.sound, message.soundTranslation);
            lines.append({message.id + QStringLiteral("/sound"), text, secondary,
                          m_twoStreams ? std::optional(CopilotSpeaker::interviewer) : std::nullopt, seen});
        }
        if (m_twoStreams && !message.microphone.isEmpty()) {
            lines.append({message.id + QStringLiteral("/microphone"), message.microphone, std::nullopt, CopilotSpeaker::you, seen});
        }
    }
    return lines;
}

QList<CopilotQuestionView> CopilotSessionPresenter::questions(const QList<InterviewCopilotMessage> &messages) const
{
    QList<CopilotQuestionView> views;
    views.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const InterviewCopilotMessage &message = messages.at(i);
        auto [text, secondary] = displayText(message.question, message.questionTranslation);
        views.append({message.id, int(i) + 1, text, secondary, message.answer,
                      m_firstSeen ? m_firstSeen(message.id) : std::nullopt, std::nullopt});
    }
    return views;
}

std::optional<QString> interviewTranscriptionStatusText(InterviewTranscriptionStatus status, const AppLocalizations &l10n)
{
    using S = InterviewTranscriptionStatus;
    auto pick = [&l10n](const char *zh, const char *en) { return l10n.pick(QString::fromUtf8(zh), QString::fromUtf8(en)); };
    switch (status) {
    case S::none:
        return std::nullopt;
    case S::paused:
        return pick("已暂停实时转写，面试仍在计费", "Live transcription is paused. Interview billing continues.");
    case S::interrupted:
        return pick("采集暂时中断，正在检查音频状态…", "Audio capture was interrupted. Checking the audio source…");
    case S::recovering:
        return pick("正在恢复实时转写…", "Restoring live transcription…");
    case S::restored:
        return pick("实时转写已恢复", "Live transcription restored.");
    case S::disconnected:
        return pick("连接已断开，请重新开始面试", "Connection lost. Please start a new interview.");
    case S::pauseExpired:
        return pick("暂停时间过长，面试已结束，请重新开始", "The pause limit was reached. Please start a new interview.");
    case S::audioUnavailable:
        return pick("音频中断且无法恢复，请检查音频来源后重试", "Audio could not be restored. Check the audio source and try again.");
    case S::providerTimeout:
        return pick("语音识别超时，请重新开始面试", "Speech recognition timed out. Please start a new interview.");
    case S::providerFailed:
        return pick("语音识别服务异常，请稍后重试", "Speech recognition is unavailable. Please try again later.");
    case S::recoveryFailed:
        return pick("恢复转写失败，请重新开始面试", "Transcription could not be restored. Please start a new interview.");
    case S::authorizationExpired:
        return pick("本次面试连接已到期，请重新开始", "This interview connection has expired. Please start a new interview.");
    }
    return std::nullopt;
}

namespace {
QString two(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString formatElapsedTime(std::chrono::milliseconds duration)
{
    const qint64 s = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 sec = s % 60;
    if (h == 0) {
        return two(m) + QLatin1Char(':') + two(sec);
    }
    return QString::number(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(sec);
}

QString formatTimeLeft(std::chrono::milliseconds left, const AppLocalizations &l10n)
{
    const qint64 s = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(left).count());
    const qint64 minutes = s / 60;
    if (minutes < 60) {
        const QString clock = QString::number(minutes) + QLatin1Char(':') + two(s % 60);
        return l10n.pick(QStringLiteral("剩 ") + clock, clock + QStringLiteral(" left"));
    }
    const QString h = QString::number(s / 3600);
    const QString m = QString::number(minutes % 60);
    return l10n.pick(QStringLiteral("剩 ") + h + QStringLiteral(" 小时 ") + m + QStringLiteral(" 分"),
                     h + QStringLiteral(" h ") + m + QStringLiteral(" min left"));
}

QString formatClockTime(const QDateTime &time)
{
    const QTime local = time.toLocalTime().time();
    return two(local.hour()) + QLatin1Char(':') + two(local.minute());
}

} // namespace vq
