#pragma once

#include "resume.h"
#include "utils/type_name.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vq {

// A resume summary: the app's handle on one stored resume.
struct Thread {
    QString id; // the resume id of every "/api/resumes/" path and the session's resume_id
    QString title;
    QDateTime updatedAt; // local time
    std::optional<QDateTime> contextDtime;
    std::optional<Resume> resume; // the full document when the reply carried it

    // Keys id, title, updated_at and context_dtime (ISO-8601 or null), resume (or null).
    [[nodiscard]] QJsonObject toJson() const;
    // Holds the resume's text form: never a log line (logs name the id).
    [[nodiscard]] QString toString() const;
    friend bool operator==(const Thread &, const Thread &) = default;
};

size_t qHash(const Thread &thread, size_t seed = 0) noexcept;

// One page of resume summaries.
struct ListThreads {
    int totalPages = 0;
    QList<Thread> threads;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ListThreads &, const ListThreads &) = default;
};

template<> struct TypeName<Thread> {
    static QString name() { return QStringLiteral("Thread"); }
};
template<> struct TypeName<ListThreads> {
    static QString name() { return QStringLiteral("ListThreads"); }
};

} // namespace vq
