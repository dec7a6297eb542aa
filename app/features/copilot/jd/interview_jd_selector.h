#pragma once

#include "jd_analysis/data/jd_analysis_repository.h"

#include "interview/domain/interview_jd_attachment.h"
#include "utils/guarded.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

class ServiceRegistry;

// The job-description picker's state: loads every page of the account's analyses (one request
// after another; a failed page fails the whole load), offers the finished ones, and keeps the
// attached one as its own first row when it is not among them. A retry starts a new load; the
// result of a replaced load is dropped.
class InterviewJdSelector : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created with makeInterviewJdSelector")

    Q_PROPERTY(int phase READ phase NOTIFY changed)
    // {attemptId, title, selected, missing}; the missing current attachment first.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    enum Phase { Loading, Failed, Loaded };
    Q_ENUM(Phase)

    InterviewJdSelector(JdAnalysisRepository &repository, std::optional<InterviewJdAttachment> current, QObject *parent = nullptr);

    [[nodiscard]] int phase() const { return m_phase; }
    [[nodiscard]] QVariantList rows() const;

    // Starts a complete load from page 1; the dialog calls it when it opens and on "重试".
    Q_INVOKABLE void load();
    // The row's attachment (the current one unchanged for its own row).
    [[nodiscard]] std::optional<InterviewJdAttachment> attachmentAt(int row) const;
    Q_INVOKABLE void choose(int row);

Q_SIGNALS:
    void changed();
    void selected(qint64 attemptId, const QString &title);

private:
    QCoro::Task<void> run(int generation);
    void rebuild(const QList<JdAnalysisAttemptSummary> &attempts);

    JdAnalysisRepository &m_repository;
    std::optional<InterviewJdAttachment> m_current;
    int m_generation = 0;
    int m_phase = Loading;
    QList<InterviewJdAttachment> m_rows;
    bool m_currentMissing = false;
    GoneMark m_gone{this};
};

// For Home: a selector over the registered repository, owned by `parent`.
InterviewJdSelector *makeInterviewJdSelector(ServiceRegistry &registry, std::optional<InterviewJdAttachment> current, QObject *parent);

} // namespace vq
