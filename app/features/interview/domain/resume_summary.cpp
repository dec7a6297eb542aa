#include "resume_summary.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace vq {

namespace {
QString dateText(const QDateTime &time)
{
    return time.toString(Qt::ISODateWithMs);
}
} // namespace

QJsonObject Thread::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("updated_at"), dateText(updatedAt)},
        {QStringLiteral("context_dtime"), contextDtime ? QJsonValue(dateText(*contextDtime)) : QJsonValue()},
        {QStringLiteral("resume"), resume ? QJsonValue(resume->toJson()) : QJsonValue()},
    };
}

QString Thread::toString() const
{
    return QStringLiteral("Thread(id: ") + id + QStringLiteral(", title: ") + title + QStringLiteral(", updatedAt: ")
        + dateText(updatedAt) + QStringLiteral(", contextDtime: ")
        + (contextDtime ? dateText(*contextDtime) : QStringLiteral("null")) + QStringLiteral(", resume: ")
        + (resume ? resume->toString() : QStringLiteral("null")) + QLatin1Char(')');
}

size_t qHash(const Thread &thread, size_t seed) noexcept
{
    return qHashMulti(seed, thread.id, thread.title, thread.updatedAt.toMSecsSinceEpoch(),
                      thread.contextDtime ? thread.contextDtime->toMSecsSinceEpoch() : -1,
                      thread.resume ? qHash(*thread.resume) : 0);
}

QJsonObject ListThreads::toJson() const
{
    QJsonArray array;
    for (const Thread &thread : threads) {
        array.append(thread.toJson());
    }
    return QJsonObject{{QStringLiteral("total_pages"), totalPages}, {QStringLiteral("threads"), array}};
}

QString ListThreads::toString() const
{
    QStringList parts;
    for (const Thread &thread : threads) {
        parts.append(thread.toString());
    }
    return QStringLiteral("ListThreads(totalPages: ") + QString::number(totalPages) + QStringLiteral(", threads: [")
        + parts.join(QStringLiteral(", ")) + QStringLiteral("])");
}

} // namespace vq
