#pragma once

#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vq {

class InterviewRepository;
class OneShotCompletion;

// `text` cut to at most `maxRunes` Unicode code points (a surrogate pair is one) without splitting
// a user-perceived character: a cluster that would cross the limit is left out whole.
[[nodiscard]] QString truncateToRunes(const QString &text, int maxRunes);

// A question as the knowledge base keeps it: trimmed, then cut to 200 code points.
[[nodiscard]] QString knowledgeBaseQuestionText(const QString &question);

// `text` on one line: every run of white space (as JavaScript's \s knows it, the ideographic space
// included) becomes one space, and the ends are trimmed.
[[nodiscard]] QString knowledgeBaseOneLine(const QString &text);

// Which questions already have an answer in the user's knowledge base: the one-line question of
// every saved entry, held in a set, so that Home can mark its likely questions without asking the
// server per question.
//
// Lookups are exact (letter case and full-width forms matter); a question is looked up by its
// first 200 code points, saved entries by their whole question. `refresh` reads every page (the
// first, then the rest four at a time) and swaps the set only when everything was read; any
// failure keeps the set as it was, silently. `changed` is emitted when a reload starts and ends and
// when a question is marked saved, never after dispose().
class KnowledgeBaseQuestionIndex : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the screen that shows saved marks")
    // Grows with every notification: QML bindings that ask contains() read it to be re-evaluated.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)

public:
    static constexpr int pageBatchSize = 4;
    static constexpr int questionMaxRunes = 200;

    // `repository` must outlive every reload this index starts.
    explicit KnowledgeBaseQuestionIndex(InterviewRepository &repository, QObject *parent = nullptr);
    ~KnowledgeBaseQuestionIndex() override;

    // False for a question whose key is empty.
    Q_INVOKABLE [[nodiscard]] bool contains(const QString &question) const;
    // After an answer was saved: the mark shows without a reload. An empty key is ignored.
    Q_INVOKABLE void markSaved(const QString &question);

    // One reload at a time: while one runs, a second call waits for the same one. Completes when it
    // ends; a read that threw ends it with that exception (the set is kept).
    QCoro::Task<void> refresh();
    // No notification from now on; a running reload still ends (and may replace the set).
    void dispose();

    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] bool reloading() const;
    [[nodiscard]] QSet<QString> keys() const;

Q_SIGNALS:
    void changed();

private:
    struct Shared;
    void notify();
    static QCoro::Task<void> runReload(GuardedPointer<KnowledgeBaseQuestionIndex> self, std::shared_ptr<Shared> shared,
                                       std::shared_ptr<OneShotCompletion> done, InterviewRepository &repository);

    InterviewRepository &m_repository;
    // What a reload outliving this object still writes to.
    std::shared_ptr<Shared> m_shared;
    int m_revision = 0;
};

} // namespace vq
