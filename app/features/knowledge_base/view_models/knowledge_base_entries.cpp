#include "knowledge_base_entries.h"

#include "knowledge_base_view_model.h"
#include "knowledge_base_qml.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/notifications/notification_manager.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QRegularExpression>
#include <QTimer>

namespace vq {

QString knowledgeBaseAnswerPreview(const QString &answer)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*\\n\\s*"));
    QString preview = answer;
    preview.replace(lineBreaks, QStringLiteral(" "));
    return preview.trimmed();
}

double knowledgeBasePageInset(double windowWidth)
{
    if (windowWidth < 700) {
        return 20;
    }
    return windowWidth - 240 >= 900 ? 56 : 36;
}

// --- Entry editor --------------------------------------------------------------------------------------

namespace {

// Sends an entry through `command` and toasts how it went, from copies alone: the outcome is the
// user's whatever becomes of the editor meanwhile, as long as the command's view model (and so its
// page) is still there. When the entry's view was closed before the save ended, its opener has read
// the knowledge base already, before the entry was there: it is read again here, so that the saved
// entry counts wherever the knowledge base is shown. True once saved.
QCoro::Task<bool> saveEntryAndTell(QPointer<KnowledgeBaseViewModel> viewModel, QPointer<Command1<void, QaPair>> command, QaPair pair,
                                   NotificationManager *notifications, std::function<bool()> chinese, std::shared_ptr<const bool> viewClosed)
{
    const auto pickText = [&chinese](const char *zh, const char *en) {
        return !chinese || chinese() ? QString::fromUtf8(zh) : QString::fromUtf8(en);
    };
    if (!command) {
        co_return false;
    }
    // no object to guard: only these copies are read after it, the command and its view model through their QPointers
    co_await command->execute(pair);
    // A command gone with its view model went with its page, and what toasts for the page (its
    // language, the application's notifications, when the program ended meanwhile) may have gone
    // too: nothing is told, and the save is not known to have happened.
    if (!command) {
        co_return false;
    }
    const bool saved = command->result() && command->result()->isOk();
    if (saved && *viewClosed && viewModel) {
        startDetached(viewModel->refreshCapacitySnapshot(), "knowledge base after a save whose view closed");
    }
    if (notifications) {
        if (saved) {
            notifications->showInfoToast(pickText("更新成功", "Updated successfully"));
        } else {
            notifications->showErrorToast(pickText("出错了，请稍后再试。", "An error occurred, please try again later."));
        }
    }
    co_return saved;
}

} // namespace

KnowledgeBaseEntryEditor::KnowledgeBaseEntryEditor(KnowledgeBaseViewModel &viewModel, KnowledgeBaseViewServices services, Form form,
                                                   std::optional<QaPair> pair, std::optional<QString> initialQuestion, QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(std::move(services))
    , m_form(form)
    , m_creating(!pair.has_value())
    , m_current(pair.value_or(QaPair{QString::number(m_services.clock.nowMs()), initialQuestion.value_or(QString()), QString()}))
    , m_question(m_current.question)
    , m_answer(m_current.answer)
    , m_editing(m_creating)
{
}

KnowledgeBaseEntryEditor::~KnowledgeBaseEntryEditor()
{
    markGone(this);
    // Gone with its view: a save still running is the last to know of its entry.
    *m_viewClosed = true;
}

void KnowledgeBaseEntryEditor::markClosed()
{
    m_closed = true;
    *m_viewClosed = true;
}

QString KnowledgeBaseEntryEditor::text(const char *zh, const char *en) const
{
    return !m_services.chinese || m_services.chinese() ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

void KnowledgeBaseEntryEditor::setQuestion(const QString &text)
{
    if (text != m_question) {
        m_question = text;
        Q_EMIT textChanged();
    }
}

void KnowledgeBaseEntryEditor::setAnswer(const QString &text)
{
    if (text != m_answer) {
        m_answer = text;
        Q_EMIT textChanged();
    }
}

void KnowledgeBaseEntryEditor::edit()
{
    if (!m_editing) {
        m_editing = true;
        Q_EMIT stateChanged();
    }
}

void KnowledgeBaseEntryEditor::save()
{
    if (m_saving) {
        return;
    }
    if (m_question.trimmed().isEmpty() || m_answer.trimmed().isEmpty()) {
        if (m_services.notifications) {
            m_services.notifications->showErrorToast(text("请填写匹配关键词和参考答案", "Enter matching keywords and a reference answer"));
        }
        return;
    }
    startDetached(saveFlow(), "knowledge base entry save");
}

QCoro::Task<void> KnowledgeBaseEntryEditor::saveFlow()
{
    m_saving = true;
    Q_EMIT stateChanged();
    const bool trim = m_form == Form::dialog;
    const QaPair pair{m_current.id, trim ? m_question.trimmed() : m_question, trim ? m_answer.trimmed() : m_answer};
    Command1<void, QaPair> *command = !m_viewModel ? nullptr : m_creating ? &m_viewModel->storeQaPair() : &m_viewModel->updateQaPair();
    // The toast comes whatever becomes of this editor; the rest only while it is there.
    QCoro::Task<bool> saving = saveEntryAndTell(m_viewModel, command, pair, m_services.notifications, m_services.chinese, m_viewClosed);
    const bool saved = co_await guarded(this, std::move(saving));
    if (m_form == Form::screen || !m_closed) {
        m_saving = false;
        Q_EMIT stateChanged();
    }
    if (!saved) {
        co_return;
    }
    if (m_form == Form::screen && !m_creating) {
        m_editing = false;
        m_current = pair;
        Q_EMIT stateChanged();
    }
    Q_EMIT closeRequested(m_form == Form::dialog ? QVariant(true) : QVariant());
}

void KnowledgeBaseEntryEditor::requestBack()
{
    if (m_editing && modified()) {
        Q_EMIT unsavedChangesPrompted();
        return;
    }
    Q_EMIT closeRequested(QVariant());
}

void KnowledgeBaseEntryEditor::systemBack()
{
    // In edit mode only the app bar's back control decides (it may ask about unsaved changes).
    if (m_editing) {
        return;
    }
    Q_EMIT closeRequested(QVariant());
}

void KnowledgeBaseEntryEditor::answerUnsavedChanges(bool save)
{
    if (save) {
        this->save();
    } else {
        Q_EMIT closeRequested(QVariant());
    }
}

void KnowledgeBaseEntryEditor::cancel()
{
    if (!m_saving) {
        Q_EMIT closeRequested(false);
    }
}

void KnowledgeBaseEntryEditor::close()
{
    Q_EMIT closeRequested(QVariant());
}

// --- List model ----------------------------------------------------------------------------------------

int KnowledgeBaseEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pairs.size());
}

QVariant KnowledgeBaseEntryListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const QaPair &pair = m_pairs.at(index.row());
    switch (role) {
    case IdRole:
        return pair.id;
    case QuestionRole:
        return pair.question;
    case AnswerRole:
        return pair.answer;
    case PreviewRole:
        return knowledgeBaseAnswerPreview(pair.answer);
    default:
        return {};
    }
}

QHash<int, QByteArray> KnowledgeBaseEntryListModel::roleNames() const
{
    return {{IdRole, "entryId"}, {QuestionRole, "question"}, {AnswerRole, "answer"}, {PreviewRole, "preview"}};
}

void KnowledgeBaseEntryListModel::setPairs(const QList<QaPair> &pairs)
{
    if (pairs == m_pairs) {
        return;
    }
    const qsizetype old = m_pairs.size();
    if (pairs.size() > old && std::equal(m_pairs.cbegin(), m_pairs.cend(), pairs.cbegin())) {
        beginInsertRows({}, int(old), int(pairs.size() - 1));
        m_pairs = pairs;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_pairs = pairs;
    endResetModel();
}

// --- Entry list ----------------------------------------------------------------------------------------

KnowledgeBaseEntryList::KnowledgeBaseEntryList(KnowledgeBaseViewModel &viewModel, KnowledgeBaseViewServices services, QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(std::move(services))
{
    m_model.setPairs(viewModel.pairs());
    connect(m_viewModel, &KnowledgeBaseViewModel::changed, this, [this] {
        m_model.setPairs(m_viewModel->pairs());
        Q_EMIT changed();
    });
}

KnowledgeBaseEntryList::~KnowledgeBaseEntryList()
{
    markGone(this);
}

bool KnowledgeBaseEntryList::hasMore() const
{
    return m_viewModel->currentPage() < m_viewModel->totalPages();
}

void KnowledgeBaseEntryList::requestNextPage()
{
    if (m_nextPageScheduled) {
        return;
    }
    m_nextPageScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_nextPageScheduled = false;
        m_viewModel->loadMoreQaPairs();
    });
}

void KnowledgeBaseEntryList::retryNextPage()
{
    m_viewModel->retryLoadMoreQaPairs();
}

void KnowledgeBaseEntryList::retryLoad()
{
    startDetached(m_viewModel->load().execute(), "knowledge base load retry");
}

void KnowledgeBaseEntryList::openEntry(int row)
{
    if (row < 0 || row >= m_model.rowCount()) {
        return;
    }
    startDetached(openEntryFlow(m_model.pairs().at(row)), "knowledge base entry");
}

QCoro::Task<void> KnowledgeBaseEntryList::openEntryFlow(QaPair pair)
{
    QCoro::Task<void> showing = openKnowledgeBaseItemScreen(m_services, *m_viewModel, std::move(pair));
    co_await guarded(this, guarded(m_viewModel, std::move(showing)));
    m_viewModel->resetQaPairs();
}

void KnowledgeBaseEntryList::deleteEntry(const QString &id)
{
    if (m_deleting) {
        return;
    }
    startDetached(deleteFlow(id), "knowledge base delete");
}

QCoro::Task<void> KnowledgeBaseEntryList::deleteFlow(QString id)
{
    m_deleting = true;
    Q_EMIT changed();
    co_await guarded(this, guarded(m_viewModel, m_viewModel->deleteQaPair().execute(id)));
    m_deleting = false;
    Q_EMIT changed();
    const std::optional<Result<void>> &deleted = m_viewModel->deleteQaPair().result();
    if (deleted && deleted->isOk()) {
        Q_EMIT deleteFinished(true);
        m_viewModel->resetQaPairs();
        co_return;
    }
    if (m_services.notifications) {
        const bool zh = !m_services.chinese || m_services.chinese();
        m_services.notifications->showErrorToast(zh ? QStringLiteral("出错了，请稍后再试。") : QStringLiteral("An error occurred, please try again later."));
    }
    Q_EMIT deleteFinished(false);
}

// --- Opening the entry views ---------------------------------------------------------------------------

namespace {

// Pops `page` with the editor's result while it is still on its stack.
void closeThrough(KnowledgeBaseEntryEditor *editor, RoutePage *page, Navigator &navigator)
{
    QPointer<Navigator> nav(&navigator);
    QPointer<RoutePage> guard(page);
    QObject::connect(editor, &KnowledgeBaseEntryEditor::closeRequested, page, [nav, guard](const QVariant &result) {
        if (nav && guard && !guard->isFinished()) {
            nav->pop(result);
        }
    });
    QObject::connect(page, &RoutePage::finished, editor, &KnowledgeBaseEntryEditor::markClosed);
}

} // namespace

QCoro::Task<std::optional<bool>> showKnowledgeBaseItemDialog(KnowledgeBaseViewServices services, KnowledgeBaseViewModel &viewModel,
                                                             std::optional<QString> initialQuestion, std::optional<QaPair> pair)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(knowledge_base_qml::KnowledgeBaseItemDialog)), QStringLiteral("knowledge_base_item_dialog"));
    page->setTransition(RoutePage::Transition::NoTransition);
    auto *editor = new KnowledgeBaseEntryEditor(viewModel, services, KnowledgeBaseEntryEditor::Form::dialog, std::move(pair),
                                                std::move(initialQuestion));
    page->setInitialProperty(QStringLiteral("editor"), editor);
    closeThrough(editor, page.get(), services.navigator);
    // Bound to the view model the editor saves through: its opener's.
    const QVariant result = co_await guarded(&viewModel, RoutePage::resultOf(services.navigator.pushPage(std::move(page))));
    if (result.metaType() == QMetaType::fromType<bool>()) {
        co_return result.toBool();
    }
    co_return std::nullopt;
}

QCoro::Task<void> openKnowledgeBaseItemScreen(KnowledgeBaseViewServices services, KnowledgeBaseViewModel &viewModel, std::optional<QaPair> pair,
                                              std::optional<QString> initialQuestion)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(knowledge_base_qml::KnowledgeBaseItemScreen)), QStringLiteral("knowledge_base_item"));
    auto *editor = new KnowledgeBaseEntryEditor(viewModel, services, KnowledgeBaseEntryEditor::Form::screen, std::move(pair),
                                                std::move(initialQuestion));
    page->setInitialProperty(QStringLiteral("editor"), editor);
    closeThrough(editor, page.get(), services.navigator);
    co_await guarded(&viewModel, services.navigator.pushTrackedScreen(std::move(page), QStringLiteral("knowledge_base_item")));
}

} // namespace vq
