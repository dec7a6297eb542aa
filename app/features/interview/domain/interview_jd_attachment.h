#pragma once

#include "utils/type_name.h"

#include <QHashFunctions>
#include <QString>

namespace vq {

// The analysed job description chosen for an interview.
struct InterviewJdAttachment {
    qint64 attemptId = 0; // id of the job-description analysis attempt
    QString title;

    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("InterviewJdAttachment(attemptId: ") + QString::number(attemptId)
            + QStringLiteral(", title: ") + title + QLatin1Char(')');
    }
    friend bool operator==(const InterviewJdAttachment &, const InterviewJdAttachment &) = default;
};

inline size_t qHash(const InterviewJdAttachment &attachment, size_t seed = 0) noexcept
{
    return qHashMulti(seed, attachment.attemptId, attachment.title);
}

template<> struct TypeName<InterviewJdAttachment> {
    static QString name() { return QStringLiteral("InterviewJdAttachment"); }
};

} // namespace vq
