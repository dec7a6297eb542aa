#pragma once

#include "interview/domain/knowledge_base.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

class KnowledgeImportViewModel;
class NotificationManager;

enum class KnowledgeImportReviewOutcome { saved, needCapacity };

// "KnowledgeImportReviewOutcome." followed by the value's name.
[[nodiscard]] QString knowledgeImportReviewOutcomeText(KnowledgeImportReviewOutcome outcome);

// One candidate between two openings of the review: the editors' texts as typed, its selection,
// and what it was when extracted and first shown.
struct KnowledgeImportReviewDraft {
    QString question;
    QString answer;
    QString evidence;
    bool selected = false;
    QString extractedQuestion;
    QString extractedAnswer;
    bool initialSelected = false;

    // The selection or a text differs from how the review first gave it.
    [[nodiscard]] bool hasChanges() const
    {
        return selected != initialSelected || question != extractedQuestion || answer != extractedAnswer;
    }
    friend bool operator==(const KnowledgeImportReviewDraft &, const KnowledgeImportReviewDraft &) = default;
};

struct KnowledgeImportReviewResult {
    KnowledgeImportReviewOutcome outcome = KnowledgeImportReviewOutcome::saved;
    QList<KnowledgeImportReviewDraft> drafts;
};

// The drafts of one review, one row per candidate in candidate order. Roles: QuestionRole
// "question", AnswerRole "answer" (the editors' texts), EvidenceRole "evidence", SelectedRole
// "selected", TitleRole "title" (the trimmed question, empty when blank: the row then names itself
// by its number).
class KnowledgeImportReviewDraftModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the import review")

public:
    enum Role {
        QuestionRole = Qt::UserRole + 1,
        AnswerRole,
        EvidenceRole,
        SelectedRole,
        TitleRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(QList<KnowledgeImportReviewDraft> drafts);
    [[nodiscard]] const QList<KnowledgeImportReviewDraft> &drafts() const { return m_drafts; }
    // Changes one row (no-op when equal) and tells the views of the roles that changed.
    void setDraft(int row, const KnowledgeImportReviewDraft &draft);

private:
    QList<KnowledgeImportReviewDraft> m_drafts;
};

// The review of one succeeded import batch, shared by its dialog and its page: the candidates as
// editable drafts, the selection within the remaining capacity R, toggle-all, validation, the save
// through the import view model, and the unsaved-changes question.
//
// It ends through `onComplete` (saved, or more capacity needed, with every draft) or through
// closeRequested() (the user left without a result). While a save runs nothing else acts.
class KnowledgeImportReview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the import review loop")
    Q_PROPERTY(vq::KnowledgeImportReviewDraftModel *drafts READ draftModel CONSTANT)
    Q_PROPERTY(vq::KnowledgeImportViewModel *importViewModel READ importViewModel CONSTANT)
    Q_PROPERTY(QString sourceName READ sourceName CONSTANT)
    Q_PROPERTY(qint64 extractedCount READ extractedCount CONSTANT)
    Q_PROPERTY(bool qualityClear READ qualityClear CONSTANT)
    Q_PROPERTY(int warningCount READ warningCount CONSTANT)
    Q_PROPERTY(QString warningLine READ warningLine CONSTANT)
    Q_PROPERTY(qint64 remaining READ remaining CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(int selectionLimit READ selectionLimit CONSTANT)
    Q_PROPERTY(bool overCapacity READ overCapacity NOTIFY changed)
    Q_PROPERTY(ToggleAll toggleAll READ toggleAllMode NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(int expandedIndex READ expandedIndex NOTIFY changed)

public:
    // What the toggle-all button offers: "清除选择", "全选", or "按剩余容量选择（最多 N 项）".
    enum ToggleAll { ClearSelection, SelectAll, SelectUpToCapacity };
    Q_ENUM(ToggleAll)
    // The editor a validation failure puts the focus in.
    enum Field { QuestionField, AnswerField };
    Q_ENUM(Field)

    static constexpr int questionMaxRunes = 200;
    static constexpr int answerMaxRunes = 1000;

    struct Services {
        NotificationManager *notifications = nullptr;
        std::function<bool()> chinese;
    };

    // Drafts handed back from an earlier opening are taken over when there is one per candidate;
    // otherwise the first min(R, candidates) candidates start selected.
    KnowledgeImportReview(KnowledgeImportViewModel &importViewModel, KnowledgeImportBatch batch, qint64 remaining,
                          QList<KnowledgeImportReviewDraft> kept, Services services, QObject *parent = nullptr);
    ~KnowledgeImportReview() override;

    // Receives the result when the review ends with one.
    void setOnComplete(std::function<void(KnowledgeImportReviewResult)> onComplete) { m_onComplete = std::move(onComplete); }

    [[nodiscard]] KnowledgeImportReviewDraftModel *draftModel() { return &m_model; }
    [[nodiscard]] KnowledgeImportViewModel *importViewModel() const { return m_importViewModel; }
    [[nodiscard]] QString sourceName() const;
    [[nodiscard]] qint64 extractedCount() const;
    // The document quality reads "清晰" for "good", "high" or "clear" (any case).
    [[nodiscard]] bool qualityClear() const;
    [[nodiscard]] int warningCount() const { return int(m_batch.warnings.size()); }
    // The first two warnings joined by " · ".
    [[nodiscard]] QString warningLine() const;
    [[nodiscard]] qint64 remaining() const { return m_remaining; }
    [[nodiscard]] int selectedCount() const;
    [[nodiscard]] int selectionLimit() const;
    [[nodiscard]] bool overCapacity() const { return m_remaining < selectedCount(); }
    [[nodiscard]] ToggleAll toggleAllMode() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool canSave() const { return !m_saving && selectedCount() > 0 && !overCapacity(); }
    [[nodiscard]] int expandedIndex() const { return m_expanded; }
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] QList<KnowledgeImportReviewDraft> drafts() const { return m_model.drafts(); }

    Q_INVOKABLE void setQuestion(int row, const QString &text);
    Q_INVOKABLE void setAnswer(int row, const QString &text);
    // Clearing always works; ticking only below the selection limit (else the capacity toast).
    Q_INVOKABLE void setSelected(int row, bool selected);
    Q_INVOKABLE void toggleAll();
    // A row's header: opens it, or closes it when it is the open one.
    Q_INVOKABLE void toggleExpanded(int row);
    Q_INVOKABLE void save();
    // "购买": ends with needCapacity.
    Q_INVOKABLE void purchase();
    // "取消", the back or close control: asks first when something changed.
    Q_INVOKABLE void requestClose();
    // The answer to "保存修改": true ("不保存") leaves without a result.
    Q_INVOKABLE void answerDiscard(bool discard);
    void markClosed() { m_closed = true; }

Q_SIGNALS:
    void changed();
    // Put the keyboard focus in that row's editor.
    void focusRequested(int row, vq::KnowledgeImportReview::Field field);
    void discardConfirmationRequested();
    // Leave without a result.
    void closeRequested();

private:
    QCoro::Task<void> saveFlow(QList<KnowledgeImportCandidate> candidates);
    void complete(KnowledgeImportReviewOutcome outcome);
    void toast(bool error, const char *zh, const char *en);
    void setDraft(int row, const KnowledgeImportReviewDraft &draft);

    QPointer<KnowledgeImportViewModel> m_importViewModel;
    KnowledgeImportBatch m_batch;
    qint64 m_remaining;
    Services m_services;
    KnowledgeImportReviewDraftModel m_model;
    std::function<void(KnowledgeImportReviewResult)> m_onComplete;
    int m_expanded = -1;
    bool m_saving = false;
    bool m_confirmingClose = false;
    bool m_closed = false;
};

} // namespace vq
