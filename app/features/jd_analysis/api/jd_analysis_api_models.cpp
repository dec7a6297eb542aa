#include "jd_analysis_api_models.h"

#include "utils/json_integer.h"

#include <QJsonArray>

#include <limits>

namespace vq {

namespace {

[[noreturn]] void fail(const QString &record, const QString &key, const QString &what)
{
    throw FormatException(QStringLiteral("%1: \"%2\" %3").arg(record, key, what));
}

bool isMissingOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Ids are 1 or more; counts, limits and prices 0 or more.
constexpr qint64 kAnyInteger = std::numeric_limits<qint64>::min();
constexpr qint64 kId = 1;
constexpr qint64 kCount = 0;

// A number truncated toward zero; one beyond 64 bits or below `minimum` is no value a reply can
// mean and fails as a number of another kind does.
qint64 integerOf(const QJsonValue &value, const QString &record, const QString &key, qint64 minimum)
{
    const std::optional<qint64> number =
        jsonIntegerInRange(value, JsonFraction::truncate, minimum, std::numeric_limits<qint64>::max());
    if (!number) {
        fail(record, key, QStringLiteral("must be a number"));
    }
    return *number;
}

qint64 requiredInt(const QJsonObject &json, const QString &record, const QString &key, qint64 minimum = kAnyInteger)
{
    return integerOf(json.value(key), record, key, minimum);
}

qint64 optionalInt(const QJsonObject &json, const QString &record, const QString &key, qint64 fallback,
                   qint64 minimum = kAnyInteger)
{
    const QJsonValue value = json.value(key);
    if (isMissingOrNull(value)) {
        return fallback;
    }
    return integerOf(value, record, key, minimum);
}

QString requiredText(const QJsonObject &json, const QString &record, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString()) {
        fail(record, key, QStringLiteral("must be a text"));
    }
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject &json, const QString &record, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (isMissingOrNull(value)) {
        return std::nullopt;
    }
    if (!value.isString()) {
        fail(record, key, QStringLiteral("must be a text"));
    }
    return value.toString();
}

QString textOr(const QJsonObject &json, const QString &record, const QString &key)
{
    return optionalText(json, record, key).value_or(QString());
}

bool optionalBool(const QJsonObject &json, const QString &record, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (isMissingOrNull(value)) {
        return false;
    }
    if (!value.isBool()) {
        fail(record, key, QStringLiteral("must be a boolean"));
    }
    return value.toBool();
}

QStringList textList(const QJsonObject &json, const QString &record, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (isMissingOrNull(value)) {
        return {};
    }
    if (!value.isArray()) {
        fail(record, key, QStringLiteral("must be a list"));
    }
    QStringList out;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isString()) {
            fail(record, key, QStringLiteral("must hold only texts"));
        }
        out.append(entry.toString());
    }
    return out;
}

template<typename F>
auto objectList(const QJsonObject &json, const QString &record, const QString &key, F reader)
{
    QList<std::invoke_result_t<F, const QJsonObject &>> out;
    const QJsonValue value = json.value(key);
    if (isMissingOrNull(value)) {
        return out;
    }
    if (!value.isArray()) {
        fail(record, key, QStringLiteral("must be a list"));
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject()) {
            fail(record, key, QStringLiteral("must hold only objects"));
        }
        out.append(reader(entry.toObject()));
    }
    return out;
}

QJsonObject requiredObject(const QJsonObject &json, const QString &record, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isObject()) {
        fail(record, key, QStringLiteral("must be an object"));
    }
    return value.toObject();
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

template<typename T, typename F>
QJsonArray arrayOf(const QList<T> &items, F writer)
{
    QJsonArray out;
    for (const T &item : items) {
        out.append(writer(item));
    }
    return out;
}

// Unicode White_Space and the byte-order mark, which pasted texts often carry.
bool isBlank(QChar c)
{
    return c.isSpace() || c.unicode() == 0xFEFF;
}

} // namespace

JdAnalysisArgumentException::JdAnalysisArgumentException(QString message, QString name, QString invalidValue)
    : FormatException(std::move(message))
    , m_name(std::move(name))
    , m_invalidValue(std::move(invalidValue))
{
}

QString JdAnalysisArgumentException::toString() const
{
    return QStringLiteral("Invalid argument (%1): %2: \"%3\"").arg(m_name, message(), m_invalidValue);
}

JdAnalysisAttemptStatus JdAnalysisAttemptStatusApiConverter::fromJson(const QString &text)
{
    static const std::pair<const char *, JdAnalysisAttemptStatus> table[] = {
        {"queued", JdAnalysisAttemptStatus::queued},       {"running", JdAnalysisAttemptStatus::running},
        {"succeeded", JdAnalysisAttemptStatus::succeeded}, {"failed", JdAnalysisAttemptStatus::failed},
        {"abandoned", JdAnalysisAttemptStatus::abandoned},
    };
    for (const auto &[wire, status] : table) {
        if (text == QLatin1String(wire)) {
            return status;
        }
    }
    throw JdAnalysisArgumentException(QStringLiteral("Unsupported JD analysis attempt status"), QStringLiteral("value"), text);
}

QString JdAnalysisAttemptStatusApiConverter::toJson(JdAnalysisAttemptStatus status)
{
    switch (status) {
    case JdAnalysisAttemptStatus::queued:
        return QStringLiteral("queued");
    case JdAnalysisAttemptStatus::running:
        return QStringLiteral("running");
    case JdAnalysisAttemptStatus::succeeded:
        return QStringLiteral("succeeded");
    case JdAnalysisAttemptStatus::failed:
        return QStringLiteral("failed");
    case JdAnalysisAttemptStatus::abandoned:
        return QStringLiteral("abandoned");
    }
    return {};
}

namespace {
JdAnalysisAttemptStatus statusOf(const QJsonObject &json, const QString &record)
{
    return JdAnalysisAttemptStatusApiConverter::fromJson(requiredText(json, record, QStringLiteral("status")));
}
} // namespace

JdAnalysisTierApiModel JdAnalysisTierApiModel::fromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisTierApiModel");
    return {requiredText(json, r, QStringLiteral("id")), requiredText(json, r, QStringLiteral("label")),
            requiredInt(json, r, QStringLiteral("points"), kCount), optionalBool(json, r, QStringLiteral("free_quota"))};
}

QJsonObject JdAnalysisTierApiModel::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("label"), label}, {QStringLiteral("points"), points},
            {QStringLiteral("free_quota"), freeQuota}};
}

JdAnalysisConfigApiModel JdAnalysisConfigApiModel::fromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisConfigApiModel");
    return {objectList(json, r, QStringLiteral("tiers"), &JdAnalysisTierApiModel::fromJson),
            optionalInt(json, r, QStringLiteral("max_images"), 0, kCount),
            optionalInt(json, r, QStringLiteral("max_image_bytes"), 0, kCount),
            optionalBool(json, r, QStringLiteral("free_quota_used"))};
}

QJsonObject JdAnalysisConfigApiModel::toJson() const
{
    return {{QStringLiteral("tiers"), arrayOf(tiers, [](const JdAnalysisTierApiModel &t) { return t.toJson(); })},
            {QStringLiteral("max_images"), maxImages},
            {QStringLiteral("max_image_bytes"), maxImageBytes},
            {QStringLiteral("free_quota_used"), freeQuotaUsed}};
}

JdAnalysisAttemptListItemApiModel JdAnalysisAttemptListItemApiModel::fromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisAttemptListItemApiModel");
    return {requiredInt(json, r, QStringLiteral("attempt_id"), kId),
            statusOf(json, r),
            textOr(json, r, QStringLiteral("title")),
            optionalInt(json, r, QStringLiteral("created_at"), 0),
            optionalInt(json, r, QStringLiteral("updated_at"), 0),
            optionalText(json, r, QStringLiteral("error_code"))};
}

QJsonObject JdAnalysisAttemptListItemApiModel::toJson() const
{
    return {{QStringLiteral("attempt_id"), attemptId},      {QStringLiteral("status"), JdAnalysisAttemptStatusApiConverter::toJson(status)},
            {QStringLiteral("title"), title},               {QStringLiteral("created_at"), createdAt},
            {QStringLiteral("updated_at"), updatedAt},      {QStringLiteral("error_code"), orNull(errorCode)}};
}

JdAnalysisAttemptListResponseApiModel JdAnalysisAttemptListResponseApiModel::fromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisAttemptListResponseApiModel");
    return {objectList(json, r, QStringLiteral("attempts"), &JdAnalysisAttemptListItemApiModel::fromJson),
            optionalInt(json, r, QStringLiteral("total_pages"), 1, kCount)};
}

QJsonObject JdAnalysisAttemptListResponseApiModel::toJson() const
{
    return {{QStringLiteral("attempts"), arrayOf(attempts, [](const JdAnalysisAttemptListItemApiModel &a) { return a.toJson(); })},
            {QStringLiteral("total_pages"), totalPages}};
}

JdAnalysisAttemptDetailApiModel JdAnalysisAttemptDetailApiModel::fromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisAttemptDetailApiModel");
    JdAnalysisAttemptDetailApiModel detail;
    detail.attemptId = requiredInt(json, r, QStringLiteral("attempt_id"), kId);
    detail.status = statusOf(json, r);
    detail.tierId = optionalText(json, r, QStringLiteral("tier_id"));
    detail.report = jd_report::reportFromJson(json.value(QStringLiteral("report")));
    detail.reportV2 = jd_report::reportV2FromJson(jd_report::readReport(json));
    detail.rawJdText = optionalText(json, r, QStringLiteral("raw_jd_text"));
    detail.errorCode = optionalText(json, r, QStringLiteral("error_code"));
    detail.errorMessage = optionalText(json, r, QStringLiteral("error_message"));
    return detail;
}

QJsonObject JdAnalysisAttemptDetailApiModel::toJson() const
{
    return {{QStringLiteral("attempt_id"), attemptId},
            {QStringLiteral("status"), JdAnalysisAttemptStatusApiConverter::toJson(status)},
            {QStringLiteral("tier_id"), orNull(tierId)},
            {QStringLiteral("report"), report ? QJsonValue(jd_report::reportToJson(*report)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("raw_jd_text"), orNull(rawJdText)},
            {QStringLiteral("error_code"), orNull(errorCode)},
            {QStringLiteral("error_message"), orNull(errorMessage)}};
}

JdAnalysisImageUploadTargetApiModel JdAnalysisImageUploadTargetApiModel::fromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisImageUploadTargetApiModel");
    JdAnalysisImageUploadTargetApiModel target;
    target.key = requiredText(json, r, QStringLiteral("key"));
    target.url = requiredText(json, r, QStringLiteral("url"));
    target.method = optionalText(json, r, QStringLiteral("method")).value_or(QStringLiteral("PUT"));
    const QJsonValue headers = json.value(QStringLiteral("headers"));
    if (!isMissingOrNull(headers)) {
        if (!headers.isObject()) {
            fail(r, QStringLiteral("headers"), QStringLiteral("must be an object"));
        }
        const QJsonObject object = headers.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString()) {
                fail(r, QStringLiteral("headers"), QStringLiteral("must hold only texts"));
            }
            target.headers.insert(it.key(), it.value().toString());
        }
    }
    target.expiresAt = requiredInt(json, r, QStringLiteral("expires_at"));
    return target;
}

QJsonObject JdAnalysisImageUploadTargetApiModel::toJson() const
{
    QJsonObject headerObject;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        headerObject.insert(it.key(), it.value());
    }
    return {{QStringLiteral("key"), key},
            {QStringLiteral("url"), url},
            {QStringLiteral("method"), method},
            {QStringLiteral("headers"), headerObject},
            {QStringLiteral("expires_at"), expiresAt}};
}

JdAnalysisCreateResponseApiModel JdAnalysisCreateResponseApiModel::fromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisCreateResponseApiModel");
    return {requiredInt(json, r, QStringLiteral("attempt_id"), kId), statusOf(json, r)};
}

QJsonObject JdAnalysisCreateResponseApiModel::toJson() const
{
    return {{QStringLiteral("attempt_id"), attemptId}, {QStringLiteral("status"), JdAnalysisAttemptStatusApiConverter::toJson(status)}};
}

namespace jd_report {

QString plain(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('`'));
    qsizetype begin = 0;
    qsizetype end = out.size();
    while (begin < end && isBlank(out.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlank(out.at(end - 1))) {
        --end;
    }
    return out.mid(begin, end - begin);
}

namespace {

QString cleanText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? plain(value.toString()) : QString();
}

QStringList cleanTextList(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isString()) {
            const QString text = plain(entry.toString());
            if (!text.isEmpty()) {
                out.append(text);
            }
        }
    }
    return out;
}

template<typename F>
auto lenientList(const QJsonValue &value, F reader)
{
    QList<std::invoke_result_t<F, const QJsonObject &>> out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject()) {
            out.append(reader(entry.toObject()));
        }
    }
    return out;
}

template<typename T, typename P>
QList<T> keepIf(QList<T> items, P keep)
{
    QList<T> out;
    for (T &item : items) {
        if (keep(item)) {
            out.append(std::move(item));
        }
    }
    return out;
}

JdAnalysisTopic topicFromJson(const QJsonObject &json)
{
    JdAnalysisTopic topic;
    topic.title = cleanText(json, QStringLiteral("title"));
    topic.why = cleanText(json, QStringLiteral("why"));
    topic.questions = keepIf(lenientList(json.value(QStringLiteral("questions")),
                                         [](const QJsonObject &q) {
                                             return JdAnalysisTopicQuestion{cleanText(q, QStringLiteral("text")),
                                                                            cleanText(q, QStringLiteral("type"))};
                                         }),
                             [](const JdAnalysisTopicQuestion &q) { return !q.text.isEmpty(); });
    topic.preparePoints = cleanTextList(json.value(QStringLiteral("prepare_points")));
    const QList<QString> quotes = lenientList(json.value(QStringLiteral("evidence")),
                                              [](const QJsonObject &e) { return cleanText(e, QStringLiteral("quote")); });
    for (const QString &quote : quotes) {
        if (!quote.isEmpty()) {
            topic.evidence.append(quote);
        }
    }
    return topic;
}

// Schema 1, strict.
const QString kReport = QStringLiteral("JdAnalysisReportApiModel");

JdAnalysisCapabilityItem capabilityItemFromJson(const QJsonObject &json)
{
    const QString r = QStringLiteral("JdAnalysisCapabilityItemApiModel");
    return {textOr(json, r, QStringLiteral("name")), textOr(json, r, QStringLiteral("signal")), textOr(json, r, QStringLiteral("why")),
            textList(json, r, QStringLiteral("evidence"))};
}

} // namespace

QJsonValue readReport(const QJsonObject &detail)
{
    return detail.value(QStringLiteral("report"));
}

bool isReportV2(const QJsonObject &report)
{
    const QJsonValue mark = report.value(QStringLiteral("schema_version"));
    return mark.isDouble() && mark.toDouble() == 2.0;
}

JdAnalysisReportV2ApiModel reportV2FromObject(const QJsonObject &json)
{
    JdAnalysisReportV2ApiModel report;
    report.jdTranscript = cleanText(json, QStringLiteral("jd_transcript"));
    report.conclusion = cleanText(json, QStringLiteral("conclusion"));
    report.roleName = cleanText(json, QStringLiteral("role_name"));
    report.requirements = keepIf(lenientList(json.value(QStringLiteral("requirements")),
                                             [](const QJsonObject &q) {
                                                 return JdAnalysisRequirement{cleanText(q, QStringLiteral("level")),
                                                                              cleanText(q, QStringLiteral("text"))};
                                             }),
                                 [](const JdAnalysisRequirement &q) { return !q.text.isEmpty(); });
    report.topics = keepIf(lenientList(json.value(QStringLiteral("topics")), &topicFromJson),
                           [](const JdAnalysisTopic &t) { return !t.title.isEmpty(); });
    report.knowledgeChecklist = cleanTextList(json.value(QStringLiteral("knowledge_checklist")));
    report.askEmployer = cleanTextList(json.value(QStringLiteral("ask_employer")));
    return report;
}

std::shared_ptr<const JdAnalysisReportV2ApiModel> reportV2FromJson(const QJsonValue &value)
{
    if (!value.isObject() || !isReportV2(value.toObject())) {
        return nullptr;
    }
    try {
        return std::make_shared<const JdAnalysisReportV2ApiModel>(reportV2FromObject(value.toObject()));
    } catch (...) {
        return nullptr;
    }
}

JdAnalysisReportApiModel reportFromJsonStrict(const QJsonObject &json)
{
    const QString &r = kReport;
    JdAnalysisReportApiModel report;
    const QJsonObject hero = requiredObject(json, r, QStringLiteral("hero"));
    report.hero = {textOr(hero, QStringLiteral("JdAnalysisHeroApiModel"), QStringLiteral("title")),
                   textOr(hero, QStringLiteral("JdAnalysisHeroApiModel"), QStringLiteral("subtitle"))};
    report.validationPoints = objectList(json, r, QStringLiteral("validation_points"), [](const QJsonObject &o) {
        const QString n = QStringLiteral("JdAnalysisValidationPointApiModel");
        return JdAnalysisValidationPoint{textOr(o, n, QStringLiteral("title")), textOr(o, n, QStringLiteral("summary")),
                                         textList(o, n, QStringLiteral("evidence"))};
    });
    report.capabilityMap = objectList(json, r, QStringLiteral("capability_map"), [](const QJsonObject &o) {
        const QString n = QStringLiteral("JdAnalysisCapabilitySectionApiModel");
        return JdAnalysisCapabilitySection{textOr(o, n, QStringLiteral("title")), textOr(o, n, QStringLiteral("summary")),
                                           objectList(o, n, QStringLiteral("items"), &capabilityItemFromJson),
                                           textList(o, n, QStringLiteral("evidence"))};
    });
    report.questionFamilies = objectList(json, r, QStringLiteral("question_families"), [](const QJsonObject &o) {
        const QString n = QStringLiteral("JdAnalysisQuestionFamilyApiModel");
        return JdAnalysisQuestionFamily{textOr(o, n, QStringLiteral("priority")),
                                        textOr(o, n, QStringLiteral("title")),
                                        textOr(o, n, QStringLiteral("summary")),
                                        textList(o, n, QStringLiteral("possible_questions")),
                                        textList(o, n, QStringLiteral("evidence")),
                                        textOr(o, n, QStringLiteral("good_signal")),
                                        textOr(o, n, QStringLiteral("risk_signal"))};
    });
    report.preparationCases = objectList(json, r, QStringLiteral("preparation_cases"), [](const QJsonObject &o) {
        const QString n = QStringLiteral("JdAnalysisPreparationCaseApiModel");
        return JdAnalysisPreparationCase{textOr(o, n, QStringLiteral("title")), textOr(o, n, QStringLiteral("why")),
                                         textList(o, n, QStringLiteral("proof_points")), textList(o, n, QStringLiteral("evidence"))};
    });
    report.limits = objectList(json, r, QStringLiteral("limits"), [](const QJsonObject &o) {
        const QString n = QStringLiteral("JdAnalysisLimitApiModel");
        return JdAnalysisLimit{textOr(o, n, QStringLiteral("title")), textOr(o, n, QStringLiteral("description"))};
    });
    const QJsonObject next = requiredObject(json, r, QStringLiteral("next_step"));
    const QString n = QStringLiteral("JdAnalysisNextStepApiModel");
    report.nextStep = {textOr(next, n, QStringLiteral("title")), textOr(next, n, QStringLiteral("description")),
                       textOr(next, n, QStringLiteral("primary_action")), textOr(next, n, QStringLiteral("secondary_action"))};
    return report;
}

std::optional<JdAnalysisReportApiModel> reportFromJson(const QJsonValue &value)
{
    if (!value.isObject() || isReportV2(value.toObject())) {
        return std::nullopt;
    }
    try {
        return reportFromJsonStrict(value.toObject());
    } catch (...) {
        return std::nullopt;
    }
}

QJsonObject reportToJson(const JdAnalysisReportApiModel &report)
{
    const auto texts = [](const QStringList &list) { return QJsonArray::fromStringList(list); };
    return {
        {QStringLiteral("hero"), QJsonObject{{QStringLiteral("title"), report.hero.title}, {QStringLiteral("subtitle"), report.hero.subtitle}}},
        {QStringLiteral("validation_points"), arrayOf(report.validationPoints,
                                                      [&](const JdAnalysisValidationPoint &p) {
                                                          return QJsonObject{{QStringLiteral("title"), p.title},
                                                                             {QStringLiteral("summary"), p.summary},
                                                                             {QStringLiteral("evidence"), texts(p.evidence)}};
                                                      })},
        {QStringLiteral("capability_map"),
         arrayOf(report.capabilityMap,
                 [&](const JdAnalysisCapabilitySection &s) {
                     return QJsonObject{{QStringLiteral("title"), s.title},
                                        {QStringLiteral("summary"), s.summary},
                                        {QStringLiteral("items"), arrayOf(s.items,
                                                                          [&](const JdAnalysisCapabilityItem &i) {
                                                                              return QJsonObject{{QStringLiteral("name"), i.name},
                                                                                                 {QStringLiteral("signal"), i.signal},
                                                                                                 {QStringLiteral("why"), i.why},
                                                                                                 {QStringLiteral("evidence"), texts(i.evidence)}};
                                                                          })},
                                        {QStringLiteral("evidence"), texts(s.evidence)}};
                 })},
        {QStringLiteral("question_families"), arrayOf(report.questionFamilies,
                                                      [&](const JdAnalysisQuestionFamily &f) {
                                                          return QJsonObject{{QStringLiteral("priority"), f.priority},
                                                                             {QStringLiteral("title"), f.title},
                                                                             {QStringLiteral("summary"), f.summary},
                                                                             {QStringLiteral("possible_questions"), texts(f.possibleQuestions)},
                                                                             {QStringLiteral("evidence"), texts(f.evidence)},
                                                                             {QStringLiteral("good_signal"), f.goodSignal},
                                                                             {QStringLiteral("risk_signal"), f.riskSignal}};
                                                      })},
        {QStringLiteral("preparation_cases"), arrayOf(report.preparationCases,
                                                      [&](const JdAnalysisPreparationCase &c) {
                                                          return QJsonObject{{QStringLiteral("title"), c.title},
                                                                             {QStringLiteral("why"), c.why},
                                                                             {QStringLiteral("proof_points"), texts(c.proofPoints)},
                                                                             {QStringLiteral("evidence"), texts(c.evidence)}};
                                                      })},
        {QStringLiteral("limits"), arrayOf(report.limits,
                                           [](const JdAnalysisLimit &l) {
                                               return QJsonObject{{QStringLiteral("title"), l.title}, {QStringLiteral("description"), l.description}};
                                           })},
        {QStringLiteral("next_step"), QJsonObject{{QStringLiteral("title"), report.nextStep.title},
                                                  {QStringLiteral("description"), report.nextStep.description},
                                                  {QStringLiteral("primary_action"), report.nextStep.primaryAction},
                                                  {QStringLiteral("secondary_action"), report.nextStep.secondaryAction}}},
    };
}

} // namespace jd_report

} // namespace vq
