#include "mock_interview_api_models.h"

#include "utils/exceptions.h"
#include "utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace vq::mock_interview_wire {

namespace {

[[noreturn]] void refuse(const QString &label, const char *text)
{
    throw FormatException(label + QLatin1String(text));
}

QJsonObject object(const QJsonValue &value, const QString &label)
{
    if (!value.isObject()) {
        refuse(label, " must be a map.");
    }
    return value.toObject();
}

QJsonArray list(const QJsonValue &value, const QString &label)
{
    if (!value.isArray()) {
        refuse(label, " must be a list.");
    }
    return value.toArray();
}


qint64 positive(const QJsonObject &json, const QString &key, const QString &label)
{
    const std::optional<qint64> number = jsonWholeNumber(json.value(key));
    if (!number || *number <= 0) {
        refuse(label, " must be a positive integer.");
    }
    return *number;
}

qint64 positive(const QJsonObject &json, const QString &key)
{
    return positive(json, key, key);
}

qint64 nonNegative(const QJsonObject &json, const QString &key, const QString &label)
{
    const std::optional<qint64> number = jsonWholeNumber(json.value(key));
    if (!number || *number < 0) {
        refuse(label, " must be a non-negative integer.");
    }
    return *number;
}

qint64 nonNegative(const QJsonObject &json, const QString &key)
{
    return nonNegative(json, key, key);
}

bool isRequiredText(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

// The string as received (not trimmed).
QString requiredText(const QJsonObject &json, const QString &key, const QString &label)
{
    const QJsonValue value = json.value(key);
    if (!isRequiredText(value)) {
        refuse(label, " must be a non-empty string.");
    }
    return value.toString();
}

QString requiredText(const QJsonObject &json, const QString &key)
{
    return requiredText(json, key, key);
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!isRequiredText(value)) {
        refuse(key, " must be null or a non-empty string.");
    }
    return value.toString();
}

bool boolean(const QJsonObject &json, const QString &key, const QString &label)
{
    const QJsonValue value = json.value(key);
    if (!value.isBool()) {
        refuse(label, " must be a boolean.");
    }
    return value.toBool();
}

bool boolean(const QJsonObject &json, const QString &key)
{
    return boolean(json, key, key);
}

MockInterviewPrepStatus prepStatus(const QJsonObject &json)
{
    const QString word = requiredText(json, QStringLiteral("status"));
    for (const MockInterviewPrepStatus status : {MockInterviewPrepStatus::queued, MockInterviewPrepStatus::running,
                                                 MockInterviewPrepStatus::succeeded, MockInterviewPrepStatus::failed,
                                                 MockInterviewPrepStatus::abandoned}) {
        if (word == mockInterviewPrepStatusWire(status)) {
            return status;
        }
    }
    throw FormatException(QStringLiteral("unknown prep status: ") + word + QLatin1Char('.'));
}

std::optional<qint64> lenientOptionalPositive(const QJsonValue &value)
{
    const std::optional<qint64> number = jsonWholeNumber(value);
    return number && *number > 0 ? number : std::nullopt;
}

MockInterviewPrepTier readTier(const QJsonValue &value)
{
    const QJsonObject json = object(value, QStringLiteral("tier"));
    MockInterviewPrepTier tier;
    tier.id = requiredText(json, QStringLiteral("id"), QStringLiteral("tier.id"));
    tier.label = requiredText(json, QStringLiteral("label"), QStringLiteral("tier.label"));
    tier.points = nonNegative(json, QStringLiteral("points"), QStringLiteral("tier.points"));
    (void)boolean(json, QStringLiteral("free_quota"), QStringLiteral("tier.free_quota"));
    return tier;
}

// Objectives that are objects with text ids and non-blank titles and opening questions, in order;
// anything else is skipped.
QList<MockInterviewPlanTopic> readTopics(const QJsonValue &plan)
{
    QList<MockInterviewPlanTopic> topics;
    if (!plan.isObject()) {
        return topics;
    }
    const QJsonValue objectives = plan.toObject().value(QStringLiteral("objectives"));
    if (!objectives.isArray()) {
        return topics;
    }
    for (const QJsonValue &element : objectives.toArray()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject objective = element.toObject();
        const QJsonValue id = objective.value(QStringLiteral("objective_id"));
        const QJsonValue title = objective.value(QStringLiteral("title"));
        const QJsonValue opening = objective.value(QStringLiteral("opening_question"));
        if (!id.isString() || !isRequiredText(title) || !isRequiredText(opening)) {
            continue;
        }
        topics.append(MockInterviewPlanTopic{title.toString().trimmed()});
    }
    return topics;
}

MockInterviewPlanContinuation readContinuation(const QJsonValue &value)
{
    const QJsonObject json = object(value, QStringLiteral("continuation"));
    MockInterviewPlanContinuation continuation;
    continuation.sessionId = positive(json, QStringLiteral("session_id"));
    continuation.sessionStatus = requiredText(json, QStringLiteral("session_status"));
    continuation.objectivesDone = nonNegative(json, QStringLiteral("objectives_done"));
    continuation.objectivesTotal = nonNegative(json, QStringLiteral("objectives_total"));
    continuation.continuable = boolean(json, QStringLiteral("continuable"));
    return continuation;
}

MockInterviewPlanSummary readPlan(const QJsonValue &value)
{
    const QJsonObject json = object(value, QStringLiteral("plan"));
    MockInterviewPlanSummary plan;
    plan.attemptId = positive(json, QStringLiteral("attempt_id"));
    plan.status = prepStatus(json);
    plan.ctime = nonNegative(json, QStringLiteral("ctime"));
    plan.resumeTitle = optionalText(json, QStringLiteral("resume_title"));
    plan.jdTitle = optionalText(json, QStringLiteral("jd_title"));
    const QJsonValue continuation = json.value(QStringLiteral("continuation"));
    if (!continuation.isUndefined() && !continuation.isNull()) {
        plan.continuation = readContinuation(continuation);
    }
    return plan;
}

bool isSessionAddress(const QString &text)
{
    if (text.startsWith(QLatin1Char('/'))) {
        return true;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("ws") || scheme == QLatin1String("wss")) && !url.host().isEmpty();
}

void readTarget(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw FormatException(QStringLiteral("target must be a map."));
    }
    const QJsonObject json = value.toObject();
    (void)requiredText(json, QStringLiteral("target_id"));
    // "text" and "status" are read leniently: any value is accepted.
}

void readSlot(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw FormatException(QStringLiteral("slot must be a map."));
    }
    const QJsonObject json = value.toObject();
    (void)requiredText(json, QStringLiteral("slot_id"));
    const QJsonValue targets = json.value(QStringLiteral("targets"));
    if (targets.isArray()) {
        for (const QJsonValue &target : targets.toArray()) {
            readTarget(target);
        }
    }
}

void readCoverageObjective(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw FormatException(QStringLiteral("coverage objective must be a map."));
    }
    const QJsonObject json = value.toObject();
    (void)requiredText(json, QStringLiteral("objective_id"));
    const QJsonValue slotList = json.value(QStringLiteral("slots"));
    if (slotList.isArray()) {
        for (const QJsonValue &slot : slotList.toArray()) {
            readSlot(slot);
        }
    }
}

} // namespace

MockInterviewPrepConfig readPrepConfig(const QJsonValue &data)
{
    const QJsonObject json = object(data, QStringLiteral("prep config"));
    MockInterviewPrepConfig config;
    for (const QJsonValue &tier : list(json.value(QStringLiteral("tiers")), QStringLiteral("tiers"))) {
        config.tiers.append(readTier(tier));
    }
    config.freeQuotaUsed = boolean(json, QStringLiteral("free_quota_used"));
    return config;
}

MockInterviewPrepEnsureResult readEnsureResult(const QJsonValue &data)
{
    const QJsonObject json = object(data, QStringLiteral("ensure result"));
    MockInterviewPrepEnsureResult result;
    result.attemptId = positive(json, QStringLiteral("attempt_id"));
    result.status = prepStatus(json);
    if (json.contains(QStringLiteral("cache_hit"))) {
        (void)boolean(json, QStringLiteral("cache_hit"));
    }
    return result;
}

MockInterviewFitStatus readFitStatus(const QJsonValue &data)
{
    const QJsonObject json = object(data, QStringLiteral("fit status"));
    (void)positive(json, QStringLiteral("attempt_id"));
    MockInterviewFitStatus result;
    result.status = prepStatus(json);
    (void)optionalText(json, QStringLiteral("tier_id"));
    (void)optionalText(json, QStringLiteral("error_code"));
    (void)optionalText(json, QStringLiteral("error_message"));
    return result;
}

MockInterviewProtocolStatus readProtocolStatus(const QJsonValue &data)
{
    const QJsonObject json = object(data, QStringLiteral("protocol status"));
    MockInterviewProtocolStatus result;
    result.attemptId = positive(json, QStringLiteral("attempt_id"));
    (void)positive(json, QStringLiteral("source_fit_attempt_id"));
    result.status = prepStatus(json);
    (void)optionalText(json, QStringLiteral("tier_id"));
    (void)optionalText(json, QStringLiteral("error_code"));
    (void)optionalText(json, QStringLiteral("error_message"));
    result.topics = readTopics(json.value(QStringLiteral("plan")));
    return result;
}

MockInterviewPlanPage readPlanPage(const QJsonValue &data)
{
    const QJsonObject json = object(data, QStringLiteral("plan page"));
    MockInterviewPlanPage page;
    for (const QJsonValue &plan : list(json.value(QStringLiteral("attempts")), QStringLiteral("attempts"))) {
        page.attempts.append(readPlan(plan));
    }
    page.totalPages = nonNegative(json, QStringLiteral("total_pages"));
    return page;
}

MockInterviewPrepareResult readPrepareResult(const QJsonValue &data, const QString &label)
{
    const QJsonObject json = object(data, label);
    MockInterviewPrepareResult result;
    result.wsUrl = requiredText(json, QStringLiteral("ws_url"));
    if (!isSessionAddress(result.wsUrl)) {
        throw FormatException(QStringLiteral("ws_url must be relative or a websocket URL."));
    }
    result.sessionId = positive(json, QStringLiteral("session_id"));
    result.reused = boolean(json, QStringLiteral("reused"));
    result.onboardingTrial = json.value(QStringLiteral("onboarding_trial")) == QJsonValue(true);
    return result;
}

MockInterviewSessionDetail readSessionDetail(const QJsonValue &data)
{
    const QJsonObject json = object(data, QStringLiteral("session detail"));
    MockInterviewSessionDetail detail;
    (void)positive(json, QStringLiteral("session_id"));
    detail.status = requiredText(json, QStringLiteral("status"));
    detail.endReason = optionalText(json, QStringLiteral("end_reason"));
    detail.startedAtMs = lenientOptionalPositive(json.value(QStringLiteral("started_at_ms")));
    detail.finishedAtMs = lenientOptionalPositive(json.value(QStringLiteral("finished_at_ms")));
    detail.chargedPoints = nonNegative(json, QStringLiteral("charged_points"));
    const QJsonValue coverage = json.value(QStringLiteral("coverage"));
    if (coverage.isArray()) {
        for (const QJsonValue &objective : coverage.toArray()) {
            readCoverageObjective(objective);
        }
    }
    const QJsonValue artifacts = json.value(QStringLiteral("artifacts"));
    if (artifacts.isObject()) {
        const QJsonObject entries = artifacts.toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (!it.value().isObject()) {
                continue;
            }
            (void)requiredText(it.value().toObject(), QStringLiteral("status"), QStringLiteral("artifact.status"));
        }
    }
    return detail;
}

} // namespace vq::mock_interview_wire
