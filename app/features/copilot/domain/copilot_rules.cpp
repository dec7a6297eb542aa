#include "copilot_rules.h"

#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vq {

int codePointCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

QStringList normalizeHotwordTexts(const QStringList &texts)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        const QString key = trimmed.toLower();
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        kept.append(trimmed);
    }
    return kept;
}

std::optional<InterviewAnswerInstructionValidationFailure> answerInstructionValidationFailure(
    const InterviewAnswerInstruction &instruction)
{
    using F = InterviewAnswerInstructionValidationFailure;
    if (instruction.name().isEmpty()) {
        return F::emptyName;
    }
    if (codePointCount(instruction.name()) > maxAnswerInstructionNameCodePoints) {
        return F::nameTooLong;
    }
    if (instruction.description().isEmpty()) {
        return F::emptyDescription;
    }
    if (codePointCount(instruction.description()) > maxAnswerInstructionDescriptionCodePoints) {
        return F::descriptionTooLong;
    }
    return std::nullopt;
}

bool isAudioLevelHeard(double rms, double peak)
{
    return rms > 0.002 || peak > 0.01;
}

double nativeAudioVisualLevel(double rms, double peak)
{
    const double a = std::clamp(rms, 0.0, 1.0);
    const double b = std::clamp(peak, 0.0, 1.0);
    const double v = std::clamp(std::max(a * 14, b * 4), 0.0, 1.0);
    return v >= 1.0 ? 1.0 : std::pow(v, 0.55);
}

DesktopAudioCaptureSources nativeAudioCaptureSources(InterviewCaptureMode mode)
{
    if (mode == InterviewCaptureMode::advanced) {
        return {DesktopAudioCaptureSource::system, DesktopAudioCaptureSource::microphone};
    }
    return {DesktopAudioCaptureSource::microphone};
}

InterviewCaptureMode captureModeFor(InterviewCopilotSessionMode mode)
{
    return mode == InterviewCopilotSessionMode::doubleStream ? InterviewCaptureMode::advanced : InterviewCaptureMode::automatic;
}

InterviewCopilotSessionMode sessionModeFor(InterviewCaptureMode mode)
{
    return mode == InterviewCaptureMode::advanced ? InterviewCopilotSessionMode::doubleStream
                                                  : InterviewCopilotSessionMode::singleStream;
}

double roundedSecondsForAnalytics(qint64 milliseconds)
{
    // std::round rounds halves away from zero.
    return std::round(static_cast<double>(milliseconds) / 100.0) / 10.0;
}

OrderedJsonObject buildCopilotDiagnosticsPayload(
    const InterviewSessionDiagnosticsSnapshot &s, const CopilotDiagnosticsContext &context)
{
    const auto age = [&context](const std::optional<QDateTime> &at) -> QJsonValue {
        return at ? QJsonValue(at->msecsTo(context.now)) : QJsonValue(-1);
    };
    QString captureMode;
    QString expectedSources;
    if (context.desktopCaptureMode) {
        captureMode = *context.desktopCaptureMode == InterviewCaptureMode::advanced ? QStringLiteral("advanced") : QStringLiteral("automatic");
        QStringList names;
        for (DesktopAudioCaptureSource source : nativeAudioCaptureSources(*context.desktopCaptureMode)) {
            names.append(desktopAudioCaptureSourceName(source));
        }
        expectedSources = names.join(QLatin1Char(','));
    }
    const QString recorderState = !s.recorderOpen ? QStringLiteral("closed")
        : s.recording                             ? QStringLiteral("recording")
                                                  : QStringLiteral("ready");
    const QList<std::pair<QString, QJsonValue>> members{
        {QStringLiteral("client_session_id"), s.clientSessionId ? QJsonValue(*s.clientSessionId) : QJsonValue()},
        {QStringLiteral("audio_chunk_count"), s.audioChunkCount},
        {QStringLiteral("audio_chunk_bytes_total"), s.audioChunkBytesTotal},
        {QStringLiteral("ws_send_count"), s.wsSendCount},
        {QStringLiteral("ws_send_bytes_total"), s.wsSendBytesTotal},
        {QStringLiteral("last_chunk_age_ms"), age(s.lastAudioChunkAt)},
        {QStringLiteral("last_ws_send_age_ms"), age(s.lastWsSendAt)},
        {QStringLiteral("is_recording"), context.isRecording},
        {QStringLiteral("timer_active"), s.sendTimerActive},
        {QStringLiteral("subscription_active"), s.recorderSubscriptionActive},
        {QStringLiteral("ws_state"), s.wsOpen ? QStringLiteral("open") : QStringLiteral("closed")},
        {QStringLiteral("desktop_capture_mode"), captureMode},
        {QStringLiteral("desktop_expected_sources"), expectedSources},
        {QStringLiteral("recorder_state"), recorderState},
        {QStringLiteral("microphone_permission"),
            context.microphonePermissionGranted ? QStringLiteral("granted") : QStringLiteral("not_granted")},
        {QStringLiteral("microphone_health_phase"), mobileMicrophoneCaptureHealthPhaseName(s.microphoneHealthPhase)},
        {QStringLiteral("microphone_rebuild_attempt_count"), s.microphoneRebuildAttemptCount},
        {QStringLiteral("last_microphone_packet_age_ms"), age(s.lastMicrophonePacketAt)},
        {QStringLiteral("microphone_dropped_audio_bytes_total"), s.microphoneDroppedAudioBytesTotal},
        {QStringLiteral("microphone_health_reason"),
            s.microphoneHealthReason ? mobileMicrophoneCaptureHealthReasonName(*s.microphoneHealthReason) : QString()},
        {QStringLiteral("microphone_health_error"), s.microphoneHealthError.value_or(QString())},
        {QStringLiteral("last_microphone_health_event_age_ms"), age(s.lastMicrophoneHealthEventAt)},
        {QStringLiteral("retiring_cleanup_count"), s.retiringCleanupCount},
    };
    OrderedJsonObject payload;
    for (const auto &[key, value] : members) {
        payload.add(key, value);
    }
    return payload;
}

} // namespace vq
