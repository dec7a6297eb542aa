#include "knowledge_base_question_index.h"

#include "interview/data/interview_repository.h"

#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace vq {

namespace {

// JavaScript's \s: its white space and line terminators.
bool isScriptSpace(char16_t c)
{
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// What trimming removes at the ends: the same, and NEL.
bool isTrimmedSpace(char16_t c)
{
    return isScriptSpace(c) || c == 0x0085;
}

QString trimEnds(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin).unicode())) {
        ++begin;
    }
    while (end > begin && isTrimmedSpace(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(begin, end - begin);
}

// Code points of text[from, to): a surrogate pair counts once, a lone surrogate once too.
qsizetype codePoints(const QString &text, qsizetype from, qsizetype to)
{
    qsizetype count = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < to && text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

// The key a question is looked up by.
QString lookupKey(const QString &question)
{
    return knowledgeBaseOneLine(knowledgeBaseQuestionText(question));
}

// Every saved question's key, or none when any read failed.
QCoro::Task<std::optional<QSet<QString>>> loadKeys(InterviewRepository &repository)
{
    // The capacity read runs beside page 1; a failed one means the account's state is unknown.
    QCoro::Task<Result<qint64>> capacity = repository.getNumberOfQaPairsLimit();
    // no object to guard: the repository is the application's, and only its answers are read after these
    const Result<GetQaPairsResponse> first = co_await repository.getQaPairs(1);
    if (first.isError()) {
        co_return std::nullopt;
    }
    QList<GetQaPairsResponse> pages{first.value()};
    const qint64 pageCount = first.value().totalPage;
    for (qint64 start = 2; start <= pageCount; start += KnowledgeBaseQuestionIndex::pageBatchSize) {
        const qint64 last = std::min(start + KnowledgeBaseQuestionIndex::pageBatchSize - 1, pageCount);
        std::vector<QCoro::Task<Result<GetQaPairsResponse>>> reads;
        for (qint64 page = start; page <= last; ++page) {
            reads.push_back(repository.getQaPairs(int(page)));
        }
        std::vector<Result<GetQaPairsResponse>> results;
        for (auto &read : reads) {
            results.push_back(co_await std::move(read)); // no object to guard: as above
        }
        for (const auto &result : results) {
            if (result.isError()) {
                co_return std::nullopt;
            }
            pages.append(result.value());
        }
    }
    // Into a named local first: g++ 12 mishandles a co_await inside a condition.
    const Result<qint64> limit = co_await std::move(capacity); // no object to guard: only the answer follows
    if (limit.isError()) {
        co_return std::nullopt;
    }
    QSet<QString> keys;
    for (const GetQaPairsResponse &page : std::as_const(pages)) {
        for (const QaPair &pair : page.pairs) {
            QString key = knowledgeBaseOneLine(pair.question);
            if (!key.isEmpty()) {
                keys.insert(std::move(key));
            }
        }
    }
    co_return keys;
}

} // namespace

QString truncateToRunes(const QString &text, int maxRunes)
{
    if (codePoints(text, 0, text.size()) <= maxRunes) {
        return text;
    }
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    qsizetype runes = 0;
    while (taken < text.size()) {
        qsizetype next = clusters.toNextBoundary();
        if (next < 0) {
            next = text.size();
        }
        runes += codePoints(text, taken, next);
        if (runes > maxRunes) {
            break;
        }
        taken = next;
    }
    return text.left(taken);
}

QString knowledgeBaseQuestionText(const QString &question)
{
    return truncateToRunes(trimEnds(question), KnowledgeBaseQuestionIndex::questionMaxRunes);
}

QString knowledgeBaseOneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        if (isScriptSpace(c.unicode())) {
            inSpace = true;
            continue;
        }
        if (inSpace) {
            line.append(QLatin1Char(' '));
            inSpace = false;
        }
        line.append(c);
    }
    if (inSpace) {
        line.append(QLatin1Char(' '));
    }
    return trimEnds(line);
}

struct KnowledgeBaseQuestionIndex::Shared {
    QSet<QString> keys;
    std::shared_ptr<OneShotCompletion> inFlight;
    bool disposed = false;
};

KnowledgeBaseQuestionIndex::KnowledgeBaseQuestionIndex(InterviewRepository &repository, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_shared(std::make_shared<Shared>())
{
}

KnowledgeBaseQuestionIndex::~KnowledgeBaseQuestionIndex()
{
    markGone(this);
    dispose();
}

bool KnowledgeBaseQuestionIndex::contains(const QString &question) const
{
    const QString key = lookupKey(question);
    return !key.isEmpty() && m_shared->keys.contains(key);
}

void KnowledgeBaseQuestionIndex::markSaved(const QString &question)
{
    QString key = lookupKey(question);
    if (key.isEmpty()) {
        return;
    }
    m_shared->keys.insert(std::move(key));
    notify();
}

bool KnowledgeBaseQuestionIndex::reloading() const
{
    return m_shared->inFlight != nullptr;
}

QSet<QString> KnowledgeBaseQuestionIndex::keys() const
{
    return m_shared->keys;
}

QCoro::Task<void> KnowledgeBaseQuestionIndex::refresh()
{
    std::shared_ptr<OneShotCompletion> done = m_shared->inFlight;
    if (!done) {
        done = std::make_shared<OneShotCompletion>();
        m_shared->inFlight = done;
        notify();
        startDetached(runReload(GuardedPointer(this), m_shared, done, m_repository), "knowledge base question index reload");
    }
    if (!done->isDone()) {
        // no object to guard: only the completion, which the task holds, is read after it
        co_await waitForSignalOrDestroyed(done.get(), &OneShotCompletion::finished);
    }
    if (done->failure()) {
        std::rethrow_exception(done->failure());
    }
}

QCoro::Task<void> KnowledgeBaseQuestionIndex::runReload(GuardedPointer<KnowledgeBaseQuestionIndex> self, std::shared_ptr<Shared> shared,
                                                        std::shared_ptr<OneShotCompletion> done, InterviewRepository &repository)
{
    std::exception_ptr failure;
    try {
        // no object to guard: the index is read only through `self`
        std::optional<QSet<QString>> keys = co_await loadKeys(repository);
        if (keys) {
            shared->keys = std::move(*keys);
        }
    } catch (...) { // no object to guard: it keeps the failure; the index is read only through `self`
        failure = std::current_exception();
    }
    if (shared->inFlight == done) {
        shared->inFlight.reset();
    }
    if (self && !shared->disposed) {
        self->notify();
    }
    done->settle(failure);
}

void KnowledgeBaseQuestionIndex::dispose()
{
    m_shared->disposed = true;
}

void KnowledgeBaseQuestionIndex::notify()
{
    if (m_shared->disposed) {
        return;
    }
    ++m_revision;
    Q_EMIT changed();
}

} // namespace vq
