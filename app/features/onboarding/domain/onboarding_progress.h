#pragma once

#include <QByteArray>
#include <QSet>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// The pages of the first-run flow, in order. Stored by name ("importResume", "targetJob", ...).
enum class OnboardingStep { importResume, targetJob, analysis, ready, finished };

// How the job description of the flow was given. Stored by name ("text", "screenshot", ...).
enum class OnboardingJdSource { text, screenshot, mixed, preset };

QString onboardingStepName(OnboardingStep step);
std::optional<OnboardingStep> onboardingStepFromName(const QString &name);
QString onboardingJdSourceName(OnboardingJdSource source);
std::optional<OnboardingJdSource> onboardingJdSourceFromName(const QString &name);

// A change of one nullable field in OnboardingProgress::copyWith: unset keeps the value, an empty
// inner value clears it (clearField<T>()), a value replaces it.
template<typename T>
using OnboardingField = std::optional<std::optional<T>>;
template<typename T>
OnboardingField<T> clearField()
{
    return OnboardingField<T>(std::in_place, std::nullopt);
}

struct OnboardingProgressChanges;

// What the first-run flow has started on the server for one account, kept across restarts: the
// page it shows, the request ids that make each creation idempotent, the ids of what was created,
// and the outcome events already reported. Every field but the first three and the two lists may be
// absent.
struct OnboardingProgress {
    QString accountScope;
    OnboardingStep step = OnboardingStep::importResume;
    qint64 startedAtMs = 0;
    std::optional<QString> resumeImportRequestId;
    std::optional<qint64> resumeId;
    std::optional<QString> resumeFileName;
    std::optional<QString> resumeAnalysisRequestId;
    std::optional<qint64> resumeAnalysisAttemptId;
    std::optional<QString> jdRequestId;
    std::optional<QString> jdPendingRequestId;
    std::optional<qint64> jdAttemptId;
    std::optional<OnboardingJdSource> jdSource;
    std::optional<QString> jdPresetLabel;
    std::optional<QString> jdText;
    QStringList jdImageKeys;
    std::optional<QString> prepRequestId;
    std::optional<qint64> fitAttemptId;
    std::optional<QString> mockRequestId;
    std::optional<qint64> mockSessionId;
    // Each "<event>:<attempt id>".
    QStringList reportedEvents;

    // A copy with the given changes; the account scope and the start time never change.
    [[nodiscard]] OnboardingProgress copyWith(const OnboardingProgressChanges &changes) const;

    // The stored object: "version" 1, then every key in a fixed order, absent values as null.
    [[nodiscard]] QByteArray toJson() const;
    // Strict: throws FormatException on any value of the wrong shape. `integerKeysWrittenAsFractions`
    // names the top-level keys whose number the text wrote with a fraction or exponent (1.0), which
    // the JSON parser cannot tell from integers.
    static OnboardingProgress fromJson(const QJsonValue &json, const QSet<QString> &integerKeysWrittenAsFractions = {});

    friend bool operator==(const OnboardingProgress &, const OnboardingProgress &) = default;
};

// The changes of OnboardingProgress::copyWith, one member per field. For the nullable fields an
// unset member keeps the value and clearField<T>() clears it; for `step`, `jdImageKeys` and
// `reportedEvents` an unset member keeps the value.
struct OnboardingProgressChanges {
    std::optional<OnboardingStep> step;
    OnboardingField<QString> resumeImportRequestId;
    OnboardingField<qint64> resumeId;
    OnboardingField<QString> resumeFileName;
    OnboardingField<QString> resumeAnalysisRequestId;
    OnboardingField<qint64> resumeAnalysisAttemptId;
    OnboardingField<QString> jdRequestId;
    OnboardingField<QString> jdPendingRequestId;
    OnboardingField<qint64> jdAttemptId;
    OnboardingField<OnboardingJdSource> jdSource;
    OnboardingField<QString> jdPresetLabel;
    OnboardingField<QString> jdText;
    std::optional<QStringList> jdImageKeys;
    OnboardingField<QString> prepRequestId;
    OnboardingField<qint64> fitAttemptId;
    OnboardingField<QString> mockRequestId;
    OnboardingField<qint64> mockSessionId;
    std::optional<QStringList> reportedEvents;
};

} // namespace vq
