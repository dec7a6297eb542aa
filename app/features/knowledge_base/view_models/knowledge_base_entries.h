#pragma once

#include "interview/domain/knowledge_base.h"
#include "knowledge_base/view_models/knowledge_base_view_model.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class Clock;
class Navigator;
class NotificationManager;

// The answer preview of a list row: every line break with the white space around it becomes one
// space, then the ends are trimmed.
[[nodiscard]] QString knowledgeBaseAnswerPreview(const QString &answer);

// The inset of the knowledge-base pages: 20 on compact layouts, else 56 when the width minus the
// sidebar (240) is at least 900, and 36 otherwise.
[[nodiscard]] double knowledgeBasePageInset(double windowWidth);

// What the knowledge-base views reach beyond their view model. `chinese` chooses the toasts'
// language (Chinese unless English is chosen).
struct KnowledgeBaseViewServices {
    Navigator &navigator;
    Clock &clock;
    NotificationManager *notifications = nullptr;
    std::function<bool()> chinese;
};

// The state of one entry, in the full-screen entry view (display and edit mode) or in the entry
// dialog of wide layouts. Without an entry it adds one (its id is the time in milliseconds, which
// the server never sees). Saving checks that both texts are filled (after trimming), sends them as
// typed from the screen and trimmed from the dialog, and on success toasts "更新成功" and asks to
// close (closeRequested: none from the screen, true from the dialog). A save's outcome is toasted
// even when the view has been closed meanwhile, and a save that ends after its view closed reads
// the knowledge base again (its opener read it as the view closed, before the save ended).
class KnowledgeBaseEntryEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the knowledge-base views")
    Q_PROPERTY(bool creating READ creating CONSTANT)
    Q_PROPERTY(bool editing READ editing NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY textChanged)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer NOTIFY textChanged)
    Q_PROPERTY(QString shownQuestion READ shownQuestion NOTIFY stateChanged)
    Q_PROPERTY(QString shownAnswer READ shownAnswer NOTIFY stateChanged)
    Q_PROPERTY(bool modified READ modified NOTIFY textChanged)

public:
    enum class Form { screen, dialog };

    KnowledgeBaseEntryEditor(KnowledgeBaseViewModel &viewModel, KnowledgeBaseViewServices services, Form form, std::optional<QaPair> pair,
                             std::optional<QString> initialQuestion, QObject *parent = nullptr);
    ~KnowledgeBaseEntryEditor() override;

    [[nodiscard]] bool creating() const { return m_creating; }
    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString question() const { return m_question; }
    [[nodiscard]] QString answer() const { return m_answer; }
    void setQuestion(const QString &text);
    void setAnswer(const QString &text);
    [[nodiscard]] QString shownQuestion() const { return m_current.question; }
    [[nodiscard]] QString shownAnswer() const { return m_current.answer; }
    // A field differs from the entry as it was (exactly, without trimming).
    [[nodiscard]] bool modified() const { return m_question != m_current.question || m_answer != m_current.answer; }
    [[nodiscard]] const QaPair &current() const { return m_current; }

    // The screen's pencil.
    Q_INVOKABLE void edit();
    Q_INVOKABLE void save();
    // The screen's back control: in edit mode with changes it asks "保存修改" first.
    Q_INVOKABLE void requestBack();
    // The system's back (Escape, the phone's back key): closes the screen in display mode only.
    Q_INVOKABLE void systemBack();
    // The answer to "保存修改": "保存" saves (the screen stays if that fails), "不保存" closes.
    Q_INVOKABLE void answerUnsavedChanges(bool save);
    // The dialog's "取消": closes with false (not while saving).
    Q_INVOKABLE void cancel();
    // The dialog's close control: closes with no result, also while saving.
    Q_INVOKABLE void close();
    // Its view has closed (popped); a save still running reads the knowledge base again once it ends.
    void markClosed();

Q_SIGNALS:
    void stateChanged();
    void textChanged();
    void unsavedChangesPrompted();
    // `result`: invalid from the screen, a bool from the dialog.
    void closeRequested(const QVariant &result);

private:
    QCoro::Task<void> saveFlow();
    [[nodiscard]] QString text(const char *zh, const char *en) const;

    // The opener's: the editor's page may outlive it for a moment.
    QPointer<KnowledgeBaseViewModel> m_viewModel;
    KnowledgeBaseViewServices m_services;
    Form m_form;
    bool m_creating;
    QaPair m_current;
    QString m_question;
    QString m_answer;
    bool m_editing;
    bool m_saving = false;
    bool m_closed = false;
    // Shared with the saves it started: whether its view closed (or it went) before they ended.
    std::shared_ptr<bool> m_viewClosed = std::make_shared<bool>(false);
};

// The rows of the entries loaded so far. Roles: IdRole "entryId", QuestionRole "question",
// AnswerRole "answer", PreviewRole "preview" (knowledgeBaseAnswerPreview of the answer).
class KnowledgeBaseEntryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the entry list")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        QuestionRole,
        AnswerRole,
        PreviewRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Takes `pairs`: rows appended to the present ones are inserted, any other change resets.
    void setPairs(const QList<QaPair> &pairs);
    [[nodiscard]] const QList<QaPair> &pairs() const { return m_pairs; }

private:
    QList<QaPair> m_pairs;
};

// The paged entry list of the knowledge-base main screen: its rows, the footer's next-page
// request (at most one per frame), the row's entry view, and deletion.
class KnowledgeBaseEntryList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the screen that shows the entries")
    Q_PROPERTY(vq::KnowledgeBaseViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(vq::KnowledgeBaseEntryListModel *model READ model CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)

public:
    KnowledgeBaseEntryList(KnowledgeBaseViewModel &viewModel, KnowledgeBaseViewServices services, QObject *parent = nullptr);
    ~KnowledgeBaseEntryList() override;

    [[nodiscard]] KnowledgeBaseViewModel *viewModel() const { return m_viewModel; }
    [[nodiscard]] KnowledgeBaseEntryListModel *model() { return &m_model; }
    // More pages than the loaded ones: the list shows its footer.
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] bool deleting() const { return m_deleting; }

    // The footer came into view: the next page after the current frame, once however often asked.
    Q_INVOKABLE void requestNextPage();
    // The footer's "重试".
    Q_INVOKABLE void retryNextPage();
    // The error indicator's "重试": the snapshot again.
    Q_INVOKABLE void retryLoad();
    // A row: the entry view of that entry; the list is read again when it closes.
    Q_INVOKABLE void openEntry(int row);
    // The confirmation's "删除": deleteFinished(true) after the deletion (the list is read again),
    // else an error toast and deleteFinished(false).
    Q_INVOKABLE void deleteEntry(const QString &id);

Q_SIGNALS:
    void changed();
    void deleteFinished(bool deleted);

private:
    QCoro::Task<void> openEntryFlow(QaPair pair);
    QCoro::Task<void> deleteFlow(QString id);

    KnowledgeBaseViewModel *m_viewModel;
    KnowledgeBaseViewServices m_services;
    KnowledgeBaseEntryListModel m_model;
    bool m_nextPageScheduled = false;
    bool m_deleting = false;
};

// The entry views as the knowledge-base screens open them.
// showKnowledgeBaseItemDialog: the 620 × 680 entry dialog; true after a save, false after "取消",
// none when its close control closed it.
QCoro::Task<std::optional<bool>> showKnowledgeBaseItemDialog(KnowledgeBaseViewServices services, KnowledgeBaseViewModel &viewModel,
                                                             std::optional<QString> initialQuestion, std::optional<QaPair> pair);
// The full-screen entry view ("knowledge_base_item"); completes when it has closed.
QCoro::Task<void> openKnowledgeBaseItemScreen(KnowledgeBaseViewServices services, KnowledgeBaseViewModel &viewModel, std::optional<QaPair> pair,
                                              std::optional<QString> initialQuestion = std::nullopt);

} // namespace vq
