#include "copilot_settings_rules.h"

#include <QRegularExpression>
#include <QSet>

namespace vq::copilot_settings {

namespace {

QStringList cleaned(const QStringList &pieces)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &piece : pieces) {
        const QString term = piece.trimmed();
        if (term.isEmpty()) {
            continue;
        }
        const QString key = term.toLower();
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        out.append(term);
    }
    return out;
}

} // namespace

QStringList hotwordTerms(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\n,，;；]+"));
    return cleaned(text.split(separators));
}

QStringList mergeHotwordDraftAndGenerated(const QStringList &draft, const QStringList &generated)
{
    return cleaned(draft + generated);
}

bool sameHotwordTerms(const QString &a, const QString &b)
{
    return hotwordTerms(a) == hotwordTerms(b);
}

HotwordValidation validateHotwords(const QStringList &terms)
{
    if (terms.size() > maxHotwords) {
        return HotwordValidation::tooMany;
    }
    for (const QString &term : terms) {
        if (term.toUcs4().size() > maxHotwordLength) {
            return HotwordValidation::termTooLong;
        }
    }
    return HotwordValidation::valid;
}

RegionName regionName(const std::optional<QString> &region)
{
    const QString r = region.value_or(QString()).trimmed().toLower();
    if (r.isEmpty() || r == QLatin1String("main") || r.startsWith(QLatin1String("beijing"))
        || r.startsWith(QLatin1String("cn-beijing"))) {
        return RegionName::beijing;
    }
    if (r.startsWith(QLatin1String("eu-frankfurt")) || r == QLatin1String("frankfurt")) {
        return RegionName::frankfurt;
    }
    if (r.startsWith(QLatin1String("us-west"))) {
        return RegionName::usWest;
    }
    return RegionName::other;
}

NodeReadiness nodeReadiness(const InterviewEdgeNode &node)
{
    if (node.healthy && node.ready) {
        return NodeReadiness::none;
    }
    if (!node.readinessChecked) {
        return NodeReadiness::checking;
    }
    if (!node.alive || !node.healthy) {
        return NodeReadiness::checkFailed;
    }
    return NodeReadiness::notReady;
}

LatencyTone latencyTone(const InterviewEdgeLatency &latency)
{
    if (latency.phase != InterviewEdgeLatencyPhase::measured) {
        return LatencyTone::neutral;
    }
    if (!latency.latencyMs) {
        return LatencyTone::poor;
    }
    if (*latency.latencyMs < 80) {
        return LatencyTone::good;
    }
    return *latency.latencyMs < 200 ? LatencyTone::fair : LatencyTone::poor;
}

} // namespace vq::copilot_settings
