#include "knowledge_import_review.h"

#include "knowledge_import_view_model.h"

#include "qml/notifications/notification_manager.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <algorithm>

namespace vq {

namespace {

// Unicode code points (a surrogate pair counts once).
int reviewRuneCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

} // namespace

QString knowledgeImportReviewOutcomeText(KnowledgeImportReviewOutcome outcome)
{
    return QStringLiteral("KnowledgeImportReviewOutcome.")
         + (outcome == KnowledgeImportReviewOutcome::saved ? QStringLiteral("saved") : QStringLiteral("needCapacity"));
}

// --- Draft model ---------------------------------------------------------------------------------------

int KnowledgeImportReviewDraftModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_drafts.size());
}

QVariant KnowledgeImportReviewDraftModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const KnowledgeImportReviewDraft &draft = m_drafts.at(index.row());
    switch (role) {
    case QuestionRole:
        return draft.question;
    case AnswerRole:
        return draft.answer;
    case EvidenceRole:
        return draft.evidence;
    case SelectedRole:
        return draft.selected;
    case TitleRole:
        return draft.question.trimmed();
    default:
        return {};
    }
}

QHash<int, QByteArray> KnowledgeImportReviewDraftModel::roleNames() const
{
    return {{QuestionRole, "question"}, {AnswerRole, "answer"}, {EvidenceRole, "evidence"}, {SelectedRole, "selected"}, {TitleRole, "title"}};
}

void KnowledgeImportReviewDraftModel::reset(QList<KnowledgeImportReviewDraft> drafts)
{
    beginResetModel();
    m_drafts = std::move(drafts);
    endResetModel();
}

void KnowledgeImportReviewDraftModel::setDraft(int row, const KnowledgeImportReviewDraft &draft)
{
    if (row < 0 || row >= m_drafts.size() || m_drafts.at(row) == draft) {
        return;
    }
    const KnowledgeImportReviewDraft old = m_drafts.at(row);
    m_drafts[row] = draft;
    QList<int> roles;
    if (old.question != draft.question) {
        roles << QuestionRole << TitleRole;
    }
    if (old.answer != draft.answer) {
        roles << AnswerRole;
    }
    if (old.selected != draft.selected) {
        roles << SelectedRole;
    }
    if (old.evidence != draft.evidence) {
        roles << EvidenceRole;
    }
    Q_EMIT dataChanged(index(row), index(row), roles);
}

// --- Review --------------------------------------------------------------------------------------------

KnowledgeImportReview::KnowledgeImportReview(KnowledgeImportViewModel &importViewModel, KnowledgeImportBatch batch, qint64 remaining,
                                             QList<KnowledgeImportReviewDraft> kept, Services services, QObject *parent)
    : QObject(parent)
    , m_importViewModel(&importViewModel)
    , m_batch(std::move(batch))
    , m_remaining(std::max<qint64>(remaining, 0))
    , m_services(std::move(services))
{
    const qsizetype candidates = m_batch.candidates.size();
    if (kept.size() == candidates) {
        m_model.reset(std::move(kept));
    } else {
        const qint64 initial = std::clamp<qint64>(m_remaining, 0, candidates);
        QList<KnowledgeImportReviewDraft> drafts;
        for (qsizetype i = 0; i < candidates; ++i) {
            const KnowledgeImportCandidate &candidate = m_batch.candidates.at(i);
            const bool selected = i < initial;
            drafts.append({candidate.q, candidate.a, candidate.evidence, selected, candidate.q, candidate.a, selected});
        }
        m_model.reset(std::move(drafts));
    }
    m_expanded = candidates > 0 ? 0 : -1;
    connect(&importViewModel, &KnowledgeImportViewModel::changed, this, &KnowledgeImportReview::changed);
}

KnowledgeImportReview::~KnowledgeImportReview()
{
    markGone(this);
}

QString KnowledgeImportReview::sourceName() const
{
    if (m_batch.source && !m_batch.source->files.isEmpty()) {
        return m_batch.source->files.constFirst().fileName;
    }
    return {};
}

qint64 KnowledgeImportReview::extractedCount() const
{
    return m_batch.extractedCount.value_or(m_batch.candidates.size());
}

bool KnowledgeImportReview::qualityClear() const
{
    const QString quality = m_batch.documentQuality.value_or(QString()).toLower();
    return quality == QLatin1String("good") || quality == QLatin1String("high") || quality == QLatin1String("clear");
}

QString KnowledgeImportReview::warningLine() const
{
    return m_batch.warnings.mid(0, 2).join(QStringLiteral(" · "));
}

int KnowledgeImportReview::selectedCount() const
{
    return int(std::count_if(m_model.drafts().cbegin(), m_model.drafts().cend(), [](const auto &d) { return d.selected; }));
}

int KnowledgeImportReview::selectionLimit() const
{
    if (m_remaining < 1) {
        return 0;
    }
    return int(std::min<qint64>(m_remaining, m_model.rowCount()));
}

KnowledgeImportReview::ToggleAll KnowledgeImportReview::toggleAllMode() const
{
    const int limit = selectionLimit();
    if (limit > 0 && selectedCount() == limit) {
        return ClearSelection;
    }
    return limit >= m_model.rowCount() ? SelectAll : SelectUpToCapacity;
}

bool KnowledgeImportReview::hasChanges() const
{
    return std::any_of(m_model.drafts().cbegin(), m_model.drafts().cend(), [](const auto &d) { return d.hasChanges(); });
}

void KnowledgeImportReview::setDraft(int row, const KnowledgeImportReviewDraft &draft)
{
    m_model.setDraft(row, draft);
    Q_EMIT changed();
}

void KnowledgeImportReview::setQuestion(int row, const QString &text)
{
    if (m_saving || row < 0 || row >= m_model.rowCount()) {
        return;
    }
    KnowledgeImportReviewDraft draft = m_model.drafts().at(row);
    draft.question = text;
    setDraft(row, draft);
}

void KnowledgeImportReview::setAnswer(int row, const QString &text)
{
    if (m_saving || row < 0 || row >= m_model.rowCount()) {
        return;
    }
    KnowledgeImportReviewDraft draft = m_model.drafts().at(row);
    draft.answer = text;
    setDraft(row, draft);
}

void KnowledgeImportReview::setSelected(int row, bool selected)
{
    if (m_saving || row < 0 || row >= m_model.rowCount()) {
        return;
    }
    KnowledgeImportReviewDraft draft = m_model.drafts().at(row);
    if (draft.selected == selected) {
        return;
    }
    if (selected && selectedCount() >= selectionLimit()) {
        toast(true, "剩余容量不足，请减少选择或先扩容", "Not enough remaining capacity. Select fewer items or expand capacity.");
        return;
    }
    draft.selected = selected;
    setDraft(row, draft);
}

void KnowledgeImportReview::toggleAll()
{
    const int limit = selectionLimit();
    if (m_saving || limit < 1) {
        return;
    }
    QList<KnowledgeImportReviewDraft> drafts = m_model.drafts();
    if (selectedCount() == limit) {
        for (auto &draft : drafts) {
            draft.selected = false;
        }
    } else {
        // Earlier choices first, in list order, then the rest in list order, up to the limit.
        int budget = limit;
        for (auto &draft : drafts) {
            if (draft.selected) {
                draft.selected = budget > 0;
                budget -= draft.selected ? 1 : 0;
            }
        }
        for (auto &draft : drafts) {
            if (!draft.selected && budget > 0) {
                draft.selected = true;
                --budget;
            }
        }
    }
    for (int row = 0; row < drafts.size(); ++row) {
        m_model.setDraft(row, drafts.at(row));
    }
    Q_EMIT changed();
}

void KnowledgeImportReview::toggleExpanded(int row)
{
    if (m_saving || row < 0 || row >= m_model.rowCount()) {
        return;
    }
    m_expanded = m_expanded == row ? -1 : row;
    Q_EMIT changed();
}

void KnowledgeImportReview::save()
{
    if (m_saving || m_closed || selectedCount() == 0 || overCapacity()) {
        return;
    }
    QList<KnowledgeImportCandidate> candidates;
    const QList<KnowledgeImportReviewDraft> &drafts = m_model.drafts();
    for (int row = 0; row < drafts.size(); ++row) {
        const KnowledgeImportReviewDraft &draft = drafts.at(row);
        if (!draft.selected) {
            continue;
        }
        const QString question = draft.question.trimmed();
        const QString answer = draft.answer.trimmed();
        if (question.isEmpty() || answer.isEmpty()) {
            m_expanded = row;
            Q_EMIT changed();
            Q_EMIT focusRequested(row, question.isEmpty() ? QuestionField : AnswerField);
            toast(true, "请填写匹配关键词和参考答案", "Enter matching keywords and a reference answer");
            return;
        }
        const bool questionTooLong = reviewRuneCount(question) > questionMaxRunes;
        if (questionTooLong || reviewRuneCount(answer) > answerMaxRunes) {
            m_expanded = row;
            Q_EMIT changed();
            Q_EMIT focusRequested(row, questionTooLong ? QuestionField : AnswerField);
            toast(true, "出错了，请稍后再试。", "An error occurred, please try again later.");
            return;
        }
        candidates.append({question, answer, draft.evidence});
    }
    startDetached(saveFlow(std::move(candidates)), "knowledge import review save");
}

QCoro::Task<void> KnowledgeImportReview::saveFlow(QList<KnowledgeImportCandidate> candidates)
{
    KnowledgeImportViewModel *importViewModel = m_importViewModel.data();
    if (!importViewModel) {
        // Nothing left to save through: say so rather than stay "saving" for good.
        toast(true, "候选知识保存失败，请重试", "Failed to save knowledge candidates. Try again.");
        co_return;
    }
    m_saving = true;
    Q_EMIT changed();
    // The import view model is the opener's: the wait is bound to it too.
    QCoro::Task<Result<qint64>> saving
        = importViewModel->saveCandidates(std::move(candidates), QStringLiteral("batch:") + QString::number(m_batch.id));
    const Result<qint64> result = co_await guarded(this, guarded(importViewModel, std::move(saving)));
    if (m_closed) {
        co_return;
    }
    m_saving = false;
    Q_EMIT changed();
    if (result.isOk()) {
        toast(false, "候选知识已保存", "Knowledge candidates saved");
        complete(KnowledgeImportReviewOutcome::saved);
        co_return;
    }
    if (const auto failure = result.errorAs<KnowledgeImportSaveException>(); failure && failure->isCapacityExceeded()) {
        complete(KnowledgeImportReviewOutcome::needCapacity);
        co_return;
    }
    toast(true, "候选知识保存失败，请重试", "Failed to save knowledge candidates. Try again.");
}

void KnowledgeImportReview::purchase()
{
    if (m_saving) {
        return;
    }
    complete(KnowledgeImportReviewOutcome::needCapacity);
}

void KnowledgeImportReview::complete(KnowledgeImportReviewOutcome outcome)
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (m_onComplete) {
        m_onComplete({outcome, m_model.drafts()});
    }
}

void KnowledgeImportReview::requestClose()
{
    if (m_saving || m_confirmingClose || m_closed) {
        return;
    }
    if (hasChanges()) {
        m_confirmingClose = true;
        Q_EMIT discardConfirmationRequested();
        return;
    }
    m_closed = true;
    Q_EMIT closeRequested();
}

void KnowledgeImportReview::answerDiscard(bool discard)
{
    if (!m_confirmingClose) {
        return;
    }
    m_confirmingClose = false;
    if (!discard || m_closed) {
        return;
    }
    m_closed = true;
    Q_EMIT closeRequested();
}

void KnowledgeImportReview::toast(bool error, const char *zh, const char *en)
{
    if (!m_services.notifications) {
        return;
    }
    const QString text = !m_services.chinese || m_services.chinese() ? QString::fromUtf8(zh) : QString::fromUtf8(en);
    if (error) {
        m_services.notifications->showErrorToast(text);
    } else {
        m_services.notifications->showInfoToast(text);
    }
}

} // namespace vq
