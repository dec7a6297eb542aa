#include "jd_report_format.h"

#include "utils/helpers/display_format.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace vq {

namespace {

const QRegularExpression &outerQuoteMarks()
{
    static const QRegularExpression pattern(QStringLiteral("^[\\s“”\"「」『』‘’']+|[\\s“”\"「」『』‘’']+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

QVariantList textList(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts) {
        list.append(text);
    }
    return list;
}

QVariantMap textBlock(const QString &title, const QString &summary, const QStringList &bullets, const QString &goodSignal = {},
                      const QString &riskSignal = {})
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("bullets"), textList(bullets)},
            {QStringLiteral("goodSignal"), goodSignal},
            {QStringLiteral("riskSignal"), riskSignal}};
}

QVariantMap listSection(const QString &zh, const QString &en, const QVariantList &blocks)
{
    return {{QStringLiteral("titleZh"), zh}, {QStringLiteral("titleEn"), en}, {QStringLiteral("blocks"), blocks}};
}

} // namespace

QString jdBareQuote(const QString &text)
{
    QString bare = text;
    return bare.remove(outerQuoteMarks());
}

QString jdChecklistNumber(int position)
{
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

JdCostLine jdCostLine(qint64 points, std::optional<qint64> balance)
{
    const bool free = points < 1;
    const bool isShort = !free && balance && *balance < points;
    QString text = free ? QStringLiteral("免费档") : QStringLiteral("本次消耗 ") + formatPoints(points) + QStringLiteral(" 砺点");
    if (balance) {
        text += QStringLiteral(" · ");
        text += free ? QStringLiteral("余额 ") + formatPoints(*balance) + QStringLiteral(" 砺点") : QStringLiteral("余额 ") + formatPoints(*balance);
        if (isShort) {
            text += QStringLiteral("，余额不足");
        }
    }
    return {text, isShort};
}

QList<JdFirstQuestion> jdFirstQuestions(const JdAnalysisReportV2 &report)
{
    QList<JdFirstQuestion> first;
    for (int i = 0; i < report.topics.size() && i < 3; ++i) {
        if (!report.topics.at(i).questions.isEmpty()) {
            first.append({i, report.topics.at(i).questions.constFirst()});
        }
    }
    return first;
}

JdRequirementGroups jdRequirementGroups(const QList<JdAnalysisRequirement> &requirements)
{
    JdRequirementGroups groups;
    for (const JdAnalysisRequirement &requirement : requirements) {
        (requirement.level == QStringLiteral("加分") ? groups.bonus : groups.required).append(requirement.text);
    }
    return groups;
}

QString jdEvidenceLabel(int count, bool chinese)
{
    if (chinese) {
        return QStringLiteral("JD 原文（%1 处）").arg(count);
    }
    return count == 1 ? QStringLiteral("1 line from the JD") : QStringLiteral("%1 lines from the JD").arg(count);
}

QString jdFirstQuestionsTitle(int count, bool chinese)
{
    if (chinese) {
        return QStringLiteral("最可能先被问的 %1 个问题").arg(count);
    }
    return count == 1 ? QStringLiteral("The question most likely to come first")
                      : QStringLiteral("The %1 questions most likely to come first").arg(count);
}

QString materialsDateLabel(const QDateTime &time, const QDateTime &now)
{
    const QDate date = time.toLocalTime().date();
    QString label = QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
    if (date.year() != now.toLocalTime().date().year()) {
        label.prepend(QStringLiteral("%1年").arg(date.year()));
    }
    return label;
}

QString materialsJdStatusLabel(JdAnalysisAttemptStatus status)
{
    switch (status) {
    case JdAnalysisAttemptStatus::queued:
        return QStringLiteral("等待分析");
    case JdAnalysisAttemptStatus::running:
        return QStringLiteral("正在分析");
    case JdAnalysisAttemptStatus::succeeded:
        return QStringLiteral("分析好了");
    case JdAnalysisAttemptStatus::failed:
        return QStringLiteral("分析没成功");
    case JdAnalysisAttemptStatus::abandoned:
        break;
    }
    return QStringLiteral("已取消");
}

QString materialsJdAttemptSubtitle(qint64 createdAtMs, JdAnalysisAttemptStatus status, const QDateTime &now)
{
    const QString label = materialsJdStatusLabel(status);
    if (createdAtMs < 1) {
        return label;
    }
    return materialsDateLabel(QDateTime::fromMSecsSinceEpoch(createdAtMs), now) + QStringLiteral("添加 · ") + label;
}

QVariantMap jdReportV2ToVariant(const JdAnalysisReportV2 &report, const std::optional<QString> &submittedText)
{
    QVariantList firstQuestions;
    for (const JdFirstQuestion &first : jdFirstQuestions(report)) {
        firstQuestions.append(QVariantMap{{QStringLiteral("topicIndex"), first.topicIndex},
                                          {QStringLiteral("text"), first.question.text},
                                          {QStringLiteral("type"), first.question.type}});
    }
    QVariantList topics;
    for (const JdAnalysisTopic &topic : report.topics) {
        QVariantList questions;
        for (const JdAnalysisTopicQuestion &question : topic.questions) {
            questions.append(QVariantMap{{QStringLiteral("text"), question.text}, {QStringLiteral("type"), question.type}});
        }
        QStringList evidence;
        for (const QString &quote : topic.evidence) {
            evidence.append(jdBareQuote(quote));
        }
        topics.append(QVariantMap{{QStringLiteral("title"), topic.title},
                                  {QStringLiteral("why"), topic.why},
                                  {QStringLiteral("questions"), questions},
                                  {QStringLiteral("preparePoints"), textList(topic.preparePoints)},
                                  {QStringLiteral("evidence"), textList(evidence)}});
    }
    QVariantList checklist;
    for (int i = 0; i < report.knowledgeChecklist.size(); ++i) {
        checklist.append(QVariantMap{{QStringLiteral("number"), jdChecklistNumber(i + 1)}, {QStringLiteral("text"), report.knowledgeChecklist.at(i)}});
    }
    const QString submitted = submittedText.value_or(QString()).trimmed();
    const JdRequirementGroups groups = jdRequirementGroups(report.requirements);
    return {{QStringLiteral("displayTitle"), report.displayTitle()},
            {QStringLiteral("conclusion"), report.conclusion},
            {QStringLiteral("roleName"), report.roleName},
            {QStringLiteral("requiredItems"), textList(groups.required)},
            {QStringLiteral("bonusItems"), textList(groups.bonus)},
            {QStringLiteral("firstQuestions"), firstQuestions},
            {QStringLiteral("topics"), topics},
            {QStringLiteral("knowledgeChecklist"), checklist},
            {QStringLiteral("askEmployer"), textList(report.askEmployer)},
            {QStringLiteral("jdText"), submitted.isEmpty() ? report.jdTranscript : submitted},
            {QStringLiteral("fromScreenshots"), submitted.isEmpty()}};
}

QVariantMap jdReportToVariant(const JdAnalysisReport &report)
{
    QVariantList validation;
    for (const JdAnalysisValidationPoint &point : report.validationPoints) {
        validation.append(textBlock(point.title, point.summary, point.evidence));
    }
    QVariantList capabilities;
    for (const JdAnalysisCapabilitySection &section : report.capabilityMap) {
        QStringList bullets = section.evidence;
        for (const JdAnalysisCapabilityItem &item : section.items) {
            bullets.append(item.name + QStringLiteral(": ") + item.signal);
        }
        capabilities.append(textBlock(section.title, section.summary, bullets));
    }
    QVariantList families;
    for (const JdAnalysisQuestionFamily &family : report.questionFamilies) {
        families.append(textBlock(family.title, family.summary, family.possibleQuestions, family.goodSignal, family.riskSignal));
    }
    QVariantList cases;
    for (const JdAnalysisPreparationCase &preparation : report.preparationCases) {
        cases.append(textBlock(preparation.title, preparation.why, preparation.proofPoints));
    }
    QVariantList limits;
    for (const JdAnalysisLimit &limit : report.limits) {
        limits.append(textBlock(limit.title, limit.description, {}));
    }
    // Both actions always, an empty one as an empty row.
    const QVariantList next{textBlock(report.nextStep.title, report.nextStep.description,
                                      {report.nextStep.primaryAction, report.nextStep.secondaryAction})};
    return {{QStringLiteral("heroTitle"), report.hero.title},
            {QStringLiteral("heroSubtitle"), report.hero.subtitle},
            {QStringLiteral("sections"),
             QVariantList{listSection(QStringLiteral("验证要点"), QStringLiteral("Validation points"), validation),
                          listSection(QStringLiteral("能力地图"), QStringLiteral("Capability map"), capabilities),
                          listSection(QStringLiteral("问题方向"), QStringLiteral("Question directions"), families),
                          listSection(QStringLiteral("准备案例"), QStringLiteral("Preparation cases"), cases),
                          listSection(QStringLiteral("边界提醒"), QStringLiteral("Limits"), limits),
                          listSection(QStringLiteral("下一步"), QStringLiteral("Next step"), next)}}};
}

bool jdReportV2HasContent(const JdAnalysisReportV2 &report)
{
    // The transcript alone is the job description read back, not an analysis of it.
    return !report.roleName.isEmpty() || !report.conclusion.isEmpty() || !report.requirements.isEmpty() || !report.topics.isEmpty()
        || !report.knowledgeChecklist.isEmpty() || !report.askEmployer.isEmpty();
}

QVariantMap jdAttemptDetailToVariant(const JdAnalysisAttemptDetail &detail)
{
    // A schema-2 report with nothing to show is drawn as no report: the "unavailable" notice.
    const bool usableV2 = detail.reportV2 && jdReportV2HasContent(*detail.reportV2);
    QVariantMap map{{QStringLiteral("attemptId"), detail.attemptId},
                    {QStringLiteral("status"), int(detail.status)},
                    {QStringLiteral("failureText"), detail.errorMessage && !detail.errorMessage->isEmpty() ? *detail.errorMessage
                                                                                                            : detail.errorCode.value_or(QString())},
                    {QStringLiteral("hasReportV2"), usableV2},
                    {QStringLiteral("hasReport"), detail.report.has_value()}};
    if (usableV2) {
        map.insert(QStringLiteral("reportV2"), jdReportV2ToVariant(*detail.reportV2, detail.rawJdText));
    }
    if (detail.report) {
        map.insert(QStringLiteral("report"), jdReportToVariant(*detail.report));
    }
    return map;
}

QString JdAnalysisFormat::attemptSubtitle(qint64 createdAtMs, int status)
{
    return materialsJdAttemptSubtitle(createdAtMs, static_cast<JdAnalysisAttemptStatus>(status), QDateTime::currentDateTime());
}

QString JdAnalysisFormat::tierLabel(const QString &label, const QString &id)
{
    return analysisTierLabel(label, id);
}

QString JdAnalysisFormat::points(qint64 value)
{
    return formatPoints(value);
}

} // namespace vq
