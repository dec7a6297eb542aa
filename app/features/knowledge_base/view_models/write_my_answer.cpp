#include "write_my_answer.h"

#include "knowledge_base_view_model.h"
#include "knowledge_base_qml.h"

#include "interview/knowledge_base/knowledge_base_question_index.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "qml/notifications/notification_manager.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"


namespace vq {

namespace {

// A surrogate pair is one code point; a lone surrogate counts as one too.
int codePoints(const QString &text)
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

WriteMyAnswerState::WriteMyAnswerState(KnowledgeBaseViewModel &viewModel, Services services, const QString &question, const QString &topic,
                                       QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(services)
    , m_question(knowledgeBaseQuestionText(question))
    , m_topic(topic.trimmed())
{
    connect(m_viewModel, &KnowledgeBaseViewModel::changed, this, &WriteMyAnswerState::stateChanged);
    connect(this, &WriteMyAnswerState::answerChanged, this, &WriteMyAnswerState::stateChanged);
}

WriteMyAnswerState::~WriteMyAnswerState()
{
    markGone(this);
}

void WriteMyAnswerState::setAnswer(const QString &text)
{
    const QString kept = truncateToRunes(text, answerMaxRunes);
    if (kept == m_answer) {
        // The field may still hold the refused rest: tell it to show the kept text again.
        if (kept != text) {
            Q_EMIT answerChanged();
        }
        return;
    }
    m_answer = kept;
    m_answerLength = codePoints(kept);
    Q_EMIT answerChanged();
}

bool WriteMyAnswerState::hasSnapshot() const
{
    return m_viewModel->hasCapacitySnapshot();
}

bool WriteMyAnswerState::full() const
{
    return hasSnapshot() && (m_viewModel->limit() < 1 || m_viewModel->total() >= m_viewModel->limit());
}

bool WriteMyAnswerState::canSave() const
{
    return hasAnswer() && !m_saving && !full();
}

QString WriteMyAnswerState::usageText() const
{
    if (!hasSnapshot() || full()) {
        return {};
    }
    return QStringLiteral("知识库已用 %1 / %2 条").arg(m_viewModel->total()).arg(m_viewModel->limit());
}

bool WriteMyAnswerState::canPop() const
{
    return m_closingAllowed || (!hasAnswer() && !m_saving);
}

void WriteMyAnswerState::close(bool saved)
{
    m_closingAllowed = true;
    Q_EMIT closeRequested(saved);
}

void WriteMyAnswerState::save()
{
    if (m_saving || !hasAnswer() || full()) {
        return;
    }
    startDetached(saveFlow(), "write my answer save");
}

QCoro::Task<void> WriteMyAnswerState::saveFlow()
{
    m_saving = true;
    Q_EMIT savingChanged();
    Q_EMIT stateChanged();

    const QaPair pair{QString::number(m_services.clock.nowMs()), m_question, truncateToRunes(m_answer.trimmed(), answerMaxRunes)};
    co_await guarded(this, m_viewModel->storeQaPair().execute(pair));
    if (m_closed) {
        co_return;
    }
    const std::optional<Result<void>> &stored = m_viewModel->storeQaPair().result();
    if (stored && stored->isOk()) {
        if (m_services.notifications) {
            m_services.notifications->showInfoToast(QStringLiteral("已存进知识库"));
        }
        close(true);
        co_return;
    }
    m_saving = false;
    Q_EMIT savingChanged();
    Q_EMIT stateChanged();
    if (m_services.notifications) {
        m_services.notifications->showErrorToast(QStringLiteral("保存失败，请稍后重试"));
    }
    // A knowledge base that has become full shows its notice.
    startDetached(m_viewModel->refreshCapacitySnapshot(), "write my answer capacity after failure");
}

void WriteMyAnswerState::requestClose()
{
    if (m_saving || m_closed) {
        return;
    }
    if (hasAnswer()) {
        Q_EMIT discardConfirmationRequested();
        return;
    }
    close(false);
}

void WriteMyAnswerState::answerDiscard(bool discard)
{
    if (!discard || m_closed || m_saving) {
        return;
    }
    close(false);
}

void WriteMyAnswerState::expandCapacity()
{
    startDetached(expandFlow(), "write my answer capacity purchase");
}

QCoro::Task<void> WriteMyAnswerState::expandFlow()
{
    QCoro::Task<QVariant> purchasing
        = m_services.navigator.pushFor(QStringLiteral("/knowledge-base/purchase"), QVariant::fromValue<QObject *>(m_viewModel));
    co_await guarded(this, std::move(purchasing));
    if (m_closed) {
        co_return;
    }
    co_await guarded(this, m_viewModel->refreshCapacitySnapshot());
}

WriteMyAnswerPresenter::WriteMyAnswerPresenter(Services services)
    : m_services(services)
{
}

WriteMyAnswerPresenter::~WriteMyAnswerPresenter()
{
    *m_alive = false;
}

QCoro::Task<bool> WriteMyAnswerPresenter::showWriteMyAnswer(Navigator &navigator, QString question, QPointer<KnowledgeBaseQuestionIndex> index,
                                                            QString topic, bool expanded)
{
    auto page = std::make_unique<RoutePage>(
        QUrl(QLatin1String(expanded ? knowledge_base_qml::WriteMyAnswerDialog : knowledge_base_qml::WriteMyAnswerPage)),
        QStringLiteral("write_my_answer"));
    auto *viewModel = new KnowledgeBaseViewModel(m_services.analytics, m_services.interview, m_services.orders, m_services.users);
    auto *state = new WriteMyAnswerState(*viewModel, {navigator, m_services.clock, m_services.notifications}, question, topic);
    viewModel->setParent(state);
    page->setInitialProperty(QStringLiteral("state"), state);
    RoutePage *pushed = page.get();

    QPointer<Navigator> nav(&navigator);
    QPointer<RoutePage> guard(pushed);
    QObject::connect(state, &WriteMyAnswerState::closeRequested, pushed, [nav, guard](bool saved) {
        if (nav && guard && !guard->isFinished()) {
            nav->pop(saved);
        }
    });
    QObject::connect(pushed, &RoutePage::finished, state, &WriteMyAnswerState::markClosed);
    QPointer<KnowledgeBaseViewModel> owned(viewModel);

    QVariant result;
    const std::shared_ptr<bool> alive = m_alive;
    if (expanded) {
        page->setTransition(RoutePage::Transition::NoTransition);
        // no object to guard: a service's flow; after the view closes it reads only its locals
        result = co_await RoutePage::resultOf(navigator.pushPage(std::move(page), true));
    } else {
        // no object to guard: as above
        result = co_await navigator.pushTrackedScreen(std::move(page), QStringLiteral("write_my_answer"), true, true);
    }
    if (owned) {
        owned->dispose();
    }
    if (!*alive) {
        co_return false;
    }
    const bool saved = result.metaType() == QMetaType::fromType<bool>() && result.toBool();
    if (saved && index) {
        index->markSaved(question);
    }
    co_return saved;
}

} // namespace vq
