#include "onboarding_progress.h"

#include "interview/api/interview_json.h"
#include "utils/exceptions.h"
#include "utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <utility>

namespace vq {

namespace {

constexpr std::array<std::pair<OnboardingStep, const char *>, 5> stepNames{{
    {OnboardingStep::importResume, "importResume"},
    {OnboardingStep::targetJob, "targetJob"},
    {OnboardingStep::analysis, "analysis"},
    {OnboardingStep::ready, "ready"},
    {OnboardingStep::finished, "finished"},
}};

constexpr std::array<std::pair<OnboardingJdSource, const char *>, 4> jdSourceNames{{
    {OnboardingJdSource::text, "text"},
    {OnboardingJdSource::screenshot, "screenshot"},
    {OnboardingJdSource::mixed, "mixed"},
    {OnboardingJdSource::preset, "preset"},
}};

template<typename E, std::size_t N>
QString nameOf(const std::array<std::pair<E, const char *>, N> &names, E value)
{
    for (const auto &[item, name] : names) {
        if (item == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

template<typename E, std::size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, const char *>, N> &names, const QString &text)
{
    for (const auto &[item, name] : names) {
        if (text == QLatin1String(name)) {
            return item;
        }
    }
    return std::nullopt;
}

template<typename T>
void apply(std::optional<T> &field, const OnboardingField<T> &change)
{
    if (change) {
        field = *change;
    }
}

QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool isMissingOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

FormatException invalid(const QString &key = {})
{
    return FormatException(key.isEmpty() ? QStringLiteral("invalid onboarding progress") : QStringLiteral("invalid onboarding progress ") + key);
}

bool integerValue(const QJsonObject &object, const QString &key, const QSet<QString> &fractions)
{
    return interview_json::isInteger(object.value(key)) && !fractions.contains(key);
}

std::optional<QString> optionalText(const QJsonObject &object, const char *key)
{
    const QString name = QString::fromLatin1(key);
    const QJsonValue value = object.value(name);
    if (isMissingOrNull(value)) {
        return std::nullopt;
    }
    if (!value.isString() || isBlank(value.toString())) {
        throw invalid(name);
    }
    return value.toString();
}

std::optional<qint64> optionalId(const QJsonObject &object, const char *key, const QSet<QString> &fractions)
{
    const QString name = QString::fromLatin1(key);
    const QJsonValue value = object.value(name);
    if (isMissingOrNull(value)) {
        return std::nullopt;
    }
    if (!integerValue(object, name, fractions) || value.toInteger() < 1) {
        throw invalid(name);
    }
    return value.toInteger();
}

QStringList textList(const QJsonObject &object, const char *key)
{
    const QString name = QString::fromLatin1(key);
    const QJsonValue value = object.value(name);
    if (isMissingOrNull(value)) {
        return {};
    }
    if (!value.isArray()) {
        throw invalid(name);
    }
    QStringList out;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString() || isBlank(element.toString())) {
            throw invalid(name);
        }
        out.append(element.toString());
    }
    return out;
}

} // namespace

QString onboardingStepName(OnboardingStep step)
{
    return nameOf(stepNames, step);
}

std::optional<OnboardingStep> onboardingStepFromName(const QString &name)
{
    return valueOf(stepNames, name);
}

QString onboardingJdSourceName(OnboardingJdSource source)
{
    return nameOf(jdSourceNames, source);
}

std::optional<OnboardingJdSource> onboardingJdSourceFromName(const QString &name)
{
    return valueOf(jdSourceNames, name);
}

OnboardingProgress OnboardingProgress::copyWith(const OnboardingProgressChanges &changes) const
{
    OnboardingProgress next = *this;
    if (changes.step) {
        next.step = *changes.step;
    }
    apply(next.resumeImportRequestId, changes.resumeImportRequestId);
    apply(next.resumeId, changes.resumeId);
    apply(next.resumeFileName, changes.resumeFileName);
    apply(next.resumeAnalysisRequestId, changes.resumeAnalysisRequestId);
    apply(next.resumeAnalysisAttemptId, changes.resumeAnalysisAttemptId);
    apply(next.jdRequestId, changes.jdRequestId);
    apply(next.jdPendingRequestId, changes.jdPendingRequestId);
    apply(next.jdAttemptId, changes.jdAttemptId);
    apply(next.jdSource, changes.jdSource);
    apply(next.jdPresetLabel, changes.jdPresetLabel);
    apply(next.jdText, changes.jdText);
    if (changes.jdImageKeys) {
        next.jdImageKeys = *changes.jdImageKeys;
    }
    apply(next.prepRequestId, changes.prepRequestId);
    apply(next.fitAttemptId, changes.fitAttemptId);
    apply(next.mockRequestId, changes.mockRequestId);
    apply(next.mockSessionId, changes.mockSessionId);
    if (changes.reportedEvents) {
        next.reportedEvents = *changes.reportedEvents;
    }
    return next;
}

QByteArray OnboardingProgress::toJson() const
{
    OrderedJsonObject json;
    json.add(QStringLiteral("version"), 1)
        .add(QStringLiteral("account_scope"), accountScope)
        .add(QStringLiteral("step"), onboardingStepName(step))
        .add(QStringLiteral("started_at_ms"), startedAtMs)
        .add(QStringLiteral("resume_import_request_id"), orNull(resumeImportRequestId))
        .add(QStringLiteral("resume_id"), orNull(resumeId))
        .add(QStringLiteral("resume_file_name"), orNull(resumeFileName))
        .add(QStringLiteral("resume_analysis_request_id"), orNull(resumeAnalysisRequestId))
        .add(QStringLiteral("resume_analysis_attempt_id"), orNull(resumeAnalysisAttemptId))
        .add(QStringLiteral("jd_request_id"), orNull(jdRequestId))
        .add(QStringLiteral("jd_pending_request_id"), orNull(jdPendingRequestId))
        .add(QStringLiteral("jd_attempt_id"), orNull(jdAttemptId))
        .add(QStringLiteral("jd_source"), jdSource ? QJsonValue(onboardingJdSourceName(*jdSource)) : QJsonValue(QJsonValue::Null))
        .add(QStringLiteral("jd_preset_label"), orNull(jdPresetLabel))
        .add(QStringLiteral("jd_text"), orNull(jdText))
        .add(QStringLiteral("jd_image_keys"), QJsonArray::fromStringList(jdImageKeys))
        .add(QStringLiteral("prep_request_id"), orNull(prepRequestId))
        .add(QStringLiteral("fit_attempt_id"), orNull(fitAttemptId))
        .add(QStringLiteral("mock_request_id"), orNull(mockRequestId))
        .add(QStringLiteral("mock_session_id"), orNull(mockSessionId))
        .add(QStringLiteral("reported_events"), QJsonArray::fromStringList(reportedEvents));
    return json.toJson();
}

OnboardingProgress OnboardingProgress::fromJson(const QJsonValue &json, const QSet<QString> &integerKeysWrittenAsFractions)
{
    const QSet<QString> &fractions = integerKeysWrittenAsFractions;
    const QJsonObject object = json.toObject();
    if (!json.isObject() || !integerValue(object, QStringLiteral("version"), fractions) || object.value(QStringLiteral("version")).toInteger() != 1) {
        throw FormatException(QStringLiteral("unsupported onboarding progress"));
    }
    const QJsonValue scope = object.value(QStringLiteral("account_scope"));
    const QJsonValue step = object.value(QStringLiteral("step"));
    const std::optional<OnboardingStep> parsedStep = step.isString() ? onboardingStepFromName(step.toString()) : std::nullopt;
    if (!scope.isString() || isBlank(scope.toString()) || !integerValue(object, QStringLiteral("started_at_ms"), fractions) || !parsedStep) {
        throw invalid();
    }

    OnboardingProgress progress;
    progress.accountScope = scope.toString();
    progress.step = *parsedStep;
    progress.startedAtMs = object.value(QStringLiteral("started_at_ms")).toInteger();

    const QJsonValue source = object.value(QStringLiteral("jd_source"));
    if (!isMissingOrNull(source)) {
        const std::optional<OnboardingJdSource> parsed = source.isString() ? onboardingJdSourceFromName(source.toString()) : std::nullopt;
        if (!parsed) {
            throw invalid(QStringLiteral("jd_source"));
        }
        progress.jdSource = parsed;
    }

    progress.resumeImportRequestId = optionalText(object, "resume_import_request_id");
    progress.resumeFileName = optionalText(object, "resume_file_name");
    progress.resumeAnalysisRequestId = optionalText(object, "resume_analysis_request_id");
    progress.jdRequestId = optionalText(object, "jd_request_id");
    progress.jdPendingRequestId = optionalText(object, "jd_pending_request_id");
    progress.jdPresetLabel = optionalText(object, "jd_preset_label");
    progress.jdText = optionalText(object, "jd_text");
    progress.prepRequestId = optionalText(object, "prep_request_id");
    progress.mockRequestId = optionalText(object, "mock_request_id");

    progress.resumeId = optionalId(object, "resume_id", fractions);
    progress.resumeAnalysisAttemptId = optionalId(object, "resume_analysis_attempt_id", fractions);
    progress.jdAttemptId = optionalId(object, "jd_attempt_id", fractions);
    progress.fitAttemptId = optionalId(object, "fit_attempt_id", fractions);
    progress.mockSessionId = optionalId(object, "mock_session_id", fractions);

    progress.jdImageKeys = textList(object, "jd_image_keys");
    progress.reportedEvents = textList(object, "reported_events");
    return progress;
}

} // namespace vq
