#include "resume_analysis_records.h"

namespace vq {

namespace {

template<typename E>
struct NamedValue {
    E value;
    const char *name;
};

constexpr NamedValue<ResumeAnalysisAttemptStatus> kAttemptStatusNames[] = {
    {ResumeAnalysisAttemptStatus::queued, "queued"},
    {ResumeAnalysisAttemptStatus::running, "running"},
    {ResumeAnalysisAttemptStatus::succeeded, "succeeded"},
    {ResumeAnalysisAttemptStatus::failed, "failed"},
    {ResumeAnalysisAttemptStatus::abandoned, "abandoned"},
};

constexpr NamedValue<ResumeAnalysisDisplayTier> kDisplayTierNames[] = {
    {ResumeAnalysisDisplayTier::standard, "standard"},
    {ResumeAnalysisDisplayTier::deep, "deep"},
    {ResumeAnalysisDisplayTier::precision, "precision"},
};

constexpr NamedValue<ResumeAnalysisResumeStatus> kResumeStatusNames[] = {
    {ResumeAnalysisResumeStatus::running, "running"},
    {ResumeAnalysisResumeStatus::updating, "updating"},
    {ResumeAnalysisResumeStatus::ready, "ready"},
    {ResumeAnalysisResumeStatus::readyUpdateFailed, "readyUpdateFailed"},
    {ResumeAnalysisResumeStatus::failed, "failed"},
    {ResumeAnalysisResumeStatus::none, "none"},
    {ResumeAnalysisResumeStatus::unavailable, "unavailable"},
};

template<typename E, std::size_t N>
QString nameIn(const NamedValue<E> (&table)[N], E value)
{
    for (const auto &entry : table) {
        if (entry.value == value) {
            return QString::fromLatin1(entry.name);
        }
    }
    return {};
}

template<typename E, std::size_t N>
QList<E> valuesIn(const NamedValue<E> (&table)[N])
{
    QList<E> out;
    for (const auto &entry : table) {
        out.append(entry.value);
    }
    return out;
}

} // namespace

bool isActive(ResumeAnalysisAttemptStatus status)
{
    return status == ResumeAnalysisAttemptStatus::queued || status == ResumeAnalysisAttemptStatus::running;
}

bool isTerminal(ResumeAnalysisAttemptStatus status)
{
    return !isActive(status);
}

QString nameOf(ResumeAnalysisAttemptStatus status)
{
    return nameIn(kAttemptStatusNames, status);
}

QString nameOf(ResumeAnalysisDisplayTier tier)
{
    return nameIn(kDisplayTierNames, tier);
}

QString nameOf(ResumeAnalysisResumeStatus status)
{
    return nameIn(kResumeStatusNames, status);
}

QString describe(ResumeAnalysisAttemptStatus status)
{
    return QStringLiteral("ResumeAnalysisAttemptStatus.") + nameOf(status);
}

QString describe(ResumeAnalysisDisplayTier tier)
{
    return QStringLiteral("ResumeAnalysisDisplayTier.") + nameOf(tier);
}

QString describe(ResumeAnalysisResumeStatus status)
{
    return QStringLiteral("ResumeAnalysisResumeStatus.") + nameOf(status);
}

QList<ResumeAnalysisAttemptStatus> allAttemptStatuses()
{
    return valuesIn(kAttemptStatusNames);
}

QList<ResumeAnalysisDisplayTier> allDisplayTiers()
{
    return valuesIn(kDisplayTierNames);
}

QList<ResumeAnalysisResumeStatus> allResumeStatuses()
{
    return valuesIn(kResumeStatusNames);
}

std::optional<ResumeAnalysisDisplayTier> displayTierNamed(const QString &name)
{
    for (const auto &entry : kDisplayTierNames) {
        if (name == QLatin1String(entry.name)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

std::chrono::microseconds ResumeAnalysisPollingPolicy::intervalAt(std::chrono::microseconds elapsed) const
{
    if (elapsed < fastPhase) {
        return fastInterval;
    }
    if (elapsed < mediumPhase) {
        return mediumInterval;
    }
    return slowInterval;
}

} // namespace vq
