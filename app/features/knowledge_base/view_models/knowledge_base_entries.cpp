#include "knowledge_base_entries.h"

#include "knowledge_base_view_model.h"
#include "knowledge_base_qml.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/notifications/notification_manager.h"
#include "utils/clock.h"
#include "utils/detached_task.h"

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

KnowledgeBaseEntryEditor::~KnowledgeBaseEntryEditor() = default;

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
    // The outcome is the user's whatever becomes of this view meanwhile (its page may be torn down
    // under it): the toast needs only these copies, not the editor.
    NotificationManager *const notifications = m_services.notifications;
    const std::function<bool()> chinese = m_services.chinese;
    const auto pickText = [&chinese](const char *zh, const char *en) {
        return !chinese || chinese() ? QString::fromUtf8(zh) : QString::fromUtf8(en);
    };
    Command1<void, QaPair> &run = m_creating ? m_viewModel->storeQaPair() : m_viewModel->updateQaPair();
    const QPointer<Command1<void, QaPair>> command(&run);
    const QPointer<KnowledgeBaseEntryEditor> self(this);
    co_await run.execute(pair);
    // A command gone with its view model has no result: the save is not known to have happened.
    const bool saved = command && command->result() && command->result()->isOk();
    if (self && (m_form == Form::screen || !m_closed)) {
        m_saving = false;
        Q_EMIT stateChanged();
    }
    if (!saved) {
        if (notifications) {
            notifications->showErrorToast(pickText("出错了，请稍后再试。", "An error occurred, please try again later."));
        }
        co_return;
    }
    if (self && m_form == Form::screen && !m_creating) {
        m_editing = false;
        m_current = pair;
        Q_EMIT stateChanged();
    }
    if (notifications) {
        notifications->showInfoToast(pickText("更新成功", "Updated successfully"));
    }
    if (self) {
        Q_EMIT closeRequested(m_form == Form::dialog ? QVariant(true) : QVariant());
    }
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

KnowledgeBaseEntryList::~KnowledgeBaseEntryList() = default;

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
    QPointer<KnowledgeBaseViewModel> viewModel(m_viewModel);
    co_await openKnowledgeBaseItemScreen(m_services, *m_viewModel, std::move(pair));
    if (viewModel) {
        viewModel->resetQaPairs();
    }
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
    QPointer<KnowledgeBaseEntryList> self(this);
    Command1<void, QString> &command = m_viewModel->deleteQaPair();
    co_await command.execute(id);
    if (!self) {
        co_return;
    }
    m_deleting = false;
    Q_EMIT changed();
    if (command.result() && command.result()->isOk()) {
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
    const QVariant result = co_await RoutePage::resultOf(services.navigator.pushPage(std::move(page)));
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
    co_await services.navigator.pushTrackedScreen(std::move(page), QStringLiteral("knowledge_base_item"));
}

} // namespace vq
