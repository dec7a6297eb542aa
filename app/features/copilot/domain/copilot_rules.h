#pragma once

#include "interview/session/interview_session_coordinator.h"
#include "platform/desktop_audio_capture_client.h"
#include "utils/ordered_json.h"
#include "interview/domain/interview_answer_instruction.h"
#include "interview/domain/interview_copilot_session_settings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

inline constexpr int maxInterviewHotwords = 200;
inline constexpr int maxInterviewHotwordCodePoints = 64;
inline constexpr int maxAnswerInstructionNameCodePoints = 32;
inline constexpr int maxAnswerInstructionDescriptionCodePoints = 500;

// Unicode code points: a surrogate pair counts once.
int codePointCount(const QString &text);

// Trimmed, empty ones dropped, and of texts equal but for letter case the first one kept as written.
QStringList normalizeHotwordTexts(const QStringList &texts);

// The first rule the (already trimmed) prompt breaks, in the order name empty, name too long,
// description empty, description too long; none when it is valid. Duplicates are the caller's test.
std::optional<InterviewAnswerInstructionValidationFailure> answerInstructionValidationFailure(
    const InterviewAnswerInstruction &instruction);

// A level event counts as sound when rms > 0.002 or peak > 0.01.
bool isAudioLevelHeard(double rms, double peak);
// The meter's position 0..1 for one level event: max(rms × 14, peak × 4), clamped, to the power 0.55.
double nativeAudioVisualLevel(double rms, double peak);

// The sources a capture mode needs: advanced = system then microphone, automatic = microphone.
DesktopAudioCaptureSources nativeAudioCaptureSources(InterviewCaptureMode mode);
InterviewCaptureMode captureModeFor(InterviewCopilotSessionMode mode);
InterviewCopilotSessionMode sessionModeFor(InterviewCaptureMode mode);

// Seconds with one decimal: whole milliseconds / 100, rounded half away from zero, / 10.
double roundedSecondsForAnalytics(qint64 milliseconds);

// What the view model adds to the coordinator's counters in a diagnostics message.
struct CopilotDiagnosticsContext {
    QDateTime now;
    bool isRecording = false;
    // None without desktop capture.
    std::optional<InterviewCaptureMode> desktopCaptureMode;
    bool microphonePermissionGranted = false;
};

// The 23 keys of the diagnostics payload in their order. Ages are whole milliseconds from each
// time to `now`, -1 when there is no time.
OrderedJsonObject buildCopilotDiagnosticsPayload(
    const InterviewSessionDiagnosticsSnapshot &snapshot, const CopilotDiagnosticsContext &context);

} // namespace vq
