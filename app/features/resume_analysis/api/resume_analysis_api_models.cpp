#include "resume_analysis_api_models.h"

#include "utils/json_integer.h"

#include <QJsonArray>

#include <limits>

namespace vq {

namespace resume_analysis_json {

namespace {

bool isAnalysisWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A)
        || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

[[noreturn]] void notANumber(const QString &key)
{
    throw FormatException(QStringLiteral("Expected ") + key + QStringLiteral(" to be a number"));
}

qint64 integerPartOf(const QJsonValue &value, const QString &key, qint64 minimum)
{
    const std::optional<qint64> number =
        jsonIntegerInRange(value, JsonFraction::truncate, minimum, std::numeric_limits<qint64>::max());
    if (!number) {
        notANumber(key);
    }
    return *number;
}

} // namespace

qint64 requiredInt(const QJsonObject &json, const QString &key, qint64 minimum)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble()) {
        notANumber(key);
    }
    return integerPartOf(value, key, minimum);
}

QString requiredString(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("status"));
    if (!value.isString() || value.toString().isEmpty()) {
        throw FormatException(QStringLiteral("Expected status to be a non-empty string"));
    }
    return value.toString();
}

ResumeAnalysisAttemptStatus attemptStatusFromWire(const QString &text)
{
    for (ResumeAnalysisAttemptStatus status : allAttemptStatuses()) {
        if (nameOf(status) == text) {
            return status;
        }
    }
    throw FormatException(QStringLiteral("Unsupported resume analysis attempt status: ") + text);
}

QString readString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

std::optional<QString> optionalString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

qint64 readInt(const QJsonObject &json, const QString &key, qint64 fallback, qint64 minimum)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    if (!value.isDouble()) {
        notANumber(key);
    }
    return integerPartOf(value, key, minimum);
}

std::optional<qint64> optionalInt(const QJsonObject &json)
{
    const QString key = QStringLiteral("resume_id");
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isDouble()) {
        notANumber(key);
    }
    return integerPartOf(value, key, 1);
}

bool readBool(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isBool() && value.toBool();
}

QString trimWhiteSpace(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isAnalysisWhiteSpace(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isAnalysisWhiteSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString trimmed(const QJsonObject &json, const QString &key)
{
    return trimWhiteSpace(readString(json, key));
}

QStringList stringList(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString()) {
            out.append(item.toString());
        }
    }
    return out;
}

QStringList trimmedList(const QJsonValue &value)
{
    QStringList out;
    for (const QString &item : stringList(value)) {
        const QString clean = trimWhiteSpace(item);
        if (!clean.isEmpty()) {
            out.append(clean);
        }
    }
    return out;
}

QJsonObject requiredMap(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isObject()) {
        throw FormatException(QStringLiteral("Expected ") + key + QStringLiteral(" to be an object"));
    }
    return value.toObject();
}

} // namespace resume_analysis_json

namespace rj = resume_analysis_json;

ResumeAnalysisTierApiModel ResumeAnalysisTierApiModel::fromJson(const QJsonObject &json)
{
    ResumeAnalysisTierApiModel model;
    model.id = rj::readString(json, QStringLiteral("id"));
    model.label = rj::readString(json, QStringLiteral("label"));
    model.points = rj::readInt(json, QStringLiteral("points"), 0, 0);
    model.freeQuota = rj::readBool(json, QStringLiteral("free_quota"));
    return model;
}

ResumeAnalysisConfigApiModel ResumeAnalysisConfigApiModel::fromJson(const QJsonObject &json)
{
    ResumeAnalysisConfigApiModel model;
    model.tiers = rj::modelList(json.value(QStringLiteral("tiers")), &ResumeAnalysisTierApiModel::fromJson);
    model.freeQuotaUsed = rj::readBool(json, QStringLiteral("free_quota_used"));
    return model;
}

ResumeAnalysisCreateResponseApiModel ResumeAnalysisCreateResponseApiModel::fromJson(const QJsonObject &json)
{
    ResumeAnalysisCreateResponseApiModel model;
    model.attemptId = rj::requiredInt(json, QStringLiteral("attempt_id"), 1);
    model.status = rj::attemptStatusFromWire(rj::requiredString(json));
    return model;
}

ResumeAnalysisAttemptListItemApiModel ResumeAnalysisAttemptListItemApiModel::fromJson(const QJsonObject &json)
{
    ResumeAnalysisAttemptListItemApiModel model;
    model.attemptId = rj::requiredInt(json, QStringLiteral("attempt_id"), 1);
    model.status = rj::attemptStatusFromWire(rj::requiredString(json));
    model.title = rj::readString(json, QStringLiteral("title"));
    model.resumeId = rj::requiredInt(json, QStringLiteral("resume_id"), 1);
    model.createdAt = rj::readInt(json, QStringLiteral("created_at"));
    model.updatedAt = rj::readInt(json, QStringLiteral("updated_at"));
    model.errorCode = rj::optionalString(json, QStringLiteral("error_code"));
    return model;
}

ResumeAnalysisAttemptListResponseApiModel ResumeAnalysisAttemptListResponseApiModel::fromJson(const QJsonObject &json)
{
    ResumeAnalysisAttemptListResponseApiModel model;
    model.attempts = rj::modelList(json.value(QStringLiteral("attempts")), &ResumeAnalysisAttemptListItemApiModel::fromJson);
    model.totalPages = rj::readInt(json, QStringLiteral("total_pages"), 1, 0);
    return model;
}

namespace resume_analysis_report {

namespace {

ResumeAnalysisTopicQuestion topicQuestionOf(const QJsonObject &json)
{
    return {rj::trimmed(json, QStringLiteral("text")), rj::trimmed(json, QStringLiteral("type"))};
}

ResumeAnalysisEvidenceQuote evidenceQuoteOf(const QJsonObject &json)
{
    return {rj::trimmed(json, QStringLiteral("source")), rj::trimmed(json, QStringLiteral("quote"))};
}

ResumeAnalysisTopic topicOf(const QJsonObject &json)
{
    ResumeAnalysisTopic topic;
    topic.title = rj::trimmed(json, QStringLiteral("title"));
    topic.why = rj::trimmed(json, QStringLiteral("why"));
    topic.questions = rj::modelList(json.value(QStringLiteral("questions")), &topicQuestionOf);
    topic.questions.removeIf([](const ResumeAnalysisTopicQuestion &q) { return q.text.isEmpty(); });
    topic.answerPoints = rj::trimmedList(json.value(QStringLiteral("answer_points")));
    topic.avoid = rj::trimmed(json, QStringLiteral("avoid"));
    topic.evidence = rj::modelList(json.value(QStringLiteral("evidence")), &evidenceQuoteOf);
    topic.evidence.removeIf([](const ResumeAnalysisEvidenceQuote &e) { return e.quote.isEmpty(); });
    return topic;
}

QString asSent(const QJsonObject &json, const char *key)
{
    return rj::readString(json, QString::fromLatin1(key));
}

QStringList textsAsSent(const QJsonObject &json, const char *key)
{
    return rj::stringList(json.value(QString::fromLatin1(key)));
}

ResumeAnalysisRealityCheckItem realityCheckOf(const QJsonObject &j)
{
    return {asSent(j, "resume_quote"), asSent(j, "source_section"), asSent(j, "what_it_claims"), asSent(j, "what_evidence_covers"),
            asSent(j, "the_gap"),      asSent(j, "likely_reaction"), asSent(j, "prep_answer")};
}

ResumeAnalysisProbeMapItem probeMapOf(const QJsonObject &j)
{
    return {asSent(j, "title"),     asSent(j, "severity"),         textsAsSent(j, "uncertainty_tags"), asSent(j, "why_probed"),
            textsAsSent(j, "likely_questions"), asSent(j, "what_holds"), asSent(j, "prep"), textsAsSent(j, "evidence")};
}

ResumeAnalysisStrongCard strongCardOf(const QJsonObject &j)
{
    return {asSent(j, "title"),          textsAsSent(j, "evidence"), asSent(j, "why_defensible"),
            asSent(j, "still_unproven"), asSent(j, "comes_with"),    asSent(j, "how_to_play")};
}

ResumeAnalysisConsistencyFlag consistencyFlagOf(const QJsonObject &j)
{
    return {asSent(j, "gap_type"), asSent(j, "title"), asSent(j, "detail"), asSent(j, "benign_reading"), asSent(j, "align_action")};
}

ResumeAnalysisLimit limitOf(const QJsonObject &j)
{
    return {asSent(j, "title"), asSent(j, "description")};
}

} // namespace

bool isReportV5(const QJsonValue &value)
{
    if (!value.isObject()) {
        return false;
    }
    const QJsonValue version = value.toObject().value(QStringLiteral("schema_version"));
    return version.isDouble() && version.toDouble() == 5.0;
}

ResumeAnalysisReportV5ApiModel reportV5Of(const QJsonObject &json)
{
    ResumeAnalysisReportV5ApiModel report;
    report.impression = rj::trimmed(json, QStringLiteral("impression"));
    report.topics = rj::modelList(json.value(QStringLiteral("topics")), &topicOf);
    report.topics.removeIf([](const ResumeAnalysisTopic &t) { return t.title.isEmpty(); });
    report.knowledgeChecklist = rj::trimmedList(json.value(QStringLiteral("knowledge_checklist")));
    return report;
}

ResumeAnalysisReportApiModel reportOf(const QJsonObject &json)
{
    ResumeAnalysisReportApiModel report;
    const QJsonObject hero = rj::requiredMap(json, QStringLiteral("hero"));
    report.hero = {asSent(hero, "title"), asSent(hero, "subtitle"), asSent(hero, "strongest_card"), asSent(hero, "bottom_line")};
    report.realityCheck = rj::modelList(json.value(QStringLiteral("reality_check")), &realityCheckOf);
    report.probeMap = rj::modelList(json.value(QStringLiteral("probe_map")), &probeMapOf);
    report.strongCards = rj::modelList(json.value(QStringLiteral("strong_cards")), &strongCardOf);
    report.consistencyFlags = rj::modelList(json.value(QStringLiteral("consistency_flags")), &consistencyFlagOf);
    report.limits = rj::modelList(json.value(QStringLiteral("limits")), &limitOf);
    const QJsonObject next = rj::requiredMap(json, QStringLiteral("next_step"));
    report.nextStep = {asSent(next, "title"), asSent(next, "description"), asSent(next, "primary_action"), asSent(next, "secondary_action")};
    return report;
}

std::shared_ptr<const ResumeAnalysisReportV5ApiModel> reportV5FromJson(const QJsonValue &value)
{
    if (!value.isObject()) {
        return nullptr;
    }
    try {
        return std::make_shared<const ResumeAnalysisReportV5ApiModel>(reportV5Of(value.toObject()));
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<const ResumeAnalysisReportApiModel> reportFromJson(const QJsonValue &value)
{
    if (!value.isObject()) {
        return nullptr;
    }
    try {
        return std::make_shared<const ResumeAnalysisReportApiModel>(reportOf(value.toObject()));
    } catch (...) {
        return nullptr;
    }
}

} // namespace resume_analysis_report

ResumeAnalysisAttemptDetailApiModel ResumeAnalysisAttemptDetailApiModel::fromJson(const QJsonObject &json)
{
    const QJsonValue reportValue = json.value(QStringLiteral("report"));
    const bool current = resume_analysis_report::isReportV5(reportValue);
    ResumeAnalysisAttemptDetailApiModel model;
    model.attemptId = rj::requiredInt(json, QStringLiteral("attempt_id"), 1);
    model.status = rj::attemptStatusFromWire(rj::requiredString(json));
    model.tierId = rj::optionalString(json, QStringLiteral("tier_id"));
    model.resumeId = rj::optionalInt(json);
    model.isStale = rj::readBool(json, QStringLiteral("is_stale"));
    if (current) {
        model.reportV5 = resume_analysis_report::reportV5FromJson(reportValue);
    } else {
        model.report = resume_analysis_report::reportFromJson(reportValue);
    }
    model.errorCode = rj::optionalString(json, QStringLiteral("error_code"));
    model.errorMessage = rj::optionalString(json, QStringLiteral("error_message"));
    return model;
}

} // namespace vq
