#include "knowledge_base_screens.h"

#include "purchase/view_models/paywall_presenter.h"

#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/helpers/display_format.h"

namespace vq {

// --- Main screen ---------------------------------------------------------------------------------------

KnowledgeBaseMainScreenState::KnowledgeBaseMainScreenState(std::unique_ptr<KnowledgeBaseViewModel> viewModel,
                                                           std::unique_ptr<KnowledgeImportViewModel> importViewModel,
                                                           KnowledgeBaseScreenServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_viewModel(std::move(viewModel))
    , m_importViewModel(std::move(importViewModel))
    , m_list(std::make_unique<KnowledgeBaseEntryList>(*m_viewModel, m_services.viewServices()))
{
}

KnowledgeBaseMainScreenState::~KnowledgeBaseMainScreenState()
{
    markGone(this);
    // Stops the batch poll and any running upload; the knowledge base view model holds no timer.
    m_importViewModel->dispose();
    m_viewModel->dispose();
}

void KnowledgeBaseMainScreenState::importAction()
{
    switch (m_importViewModel->uploadStage()) {
    case KnowledgeImportUploadStage::idle:
        startDetached(pickAndStartKnowledgeImport(m_services.flowServices(), m_importViewModel.get()), "knowledge import");
        break;
    case KnowledgeImportUploadStage::preparing:
    case KnowledgeImportUploadStage::uploading:
        m_importViewModel->cancelUpload();
        break;
    case KnowledgeImportUploadStage::submitting:
        break;
    }
}

void KnowledgeBaseMainScreenState::addNewQaPair()
{
    const KnowledgeBaseCapacityState state = m_viewModel->capacityState();
    if (state != KnowledgeBaseCapacityState::available && state != KnowledgeBaseCapacityState::nearLimit) {
        return;
    }
    startDetached(addFlow(), "knowledge base add");
}

QCoro::Task<void> KnowledgeBaseMainScreenState::addFlow()
{
    co_await guarded(this, openKnowledgeBaseItemScreen(m_services.viewServices(), *m_viewModel, std::nullopt));
    m_viewModel->resetQaPairs();
}

void KnowledgeBaseMainScreenState::openImportBatch(qint64 batchId, bool expanded)
{
    startDetached(openKnowledgeImportBatchReview(m_services.flowServices(), batchId, m_importViewModel.get(), m_viewModel.get(), expanded),
                  "knowledge import review");
}

void KnowledgeBaseMainScreenState::openPurchase()
{
    startDetached(purchaseFlow(), "knowledge base purchase");
}

QCoro::Task<void> KnowledgeBaseMainScreenState::purchaseFlow()
{
    QCoro::Task<QVariant> purchasing
        = m_services.navigator.pushFor(QStringLiteral("/knowledge-base/purchase"), QVariant::fromValue<QObject *>(m_viewModel.get()));
    co_await guarded(this, std::move(purchasing));
    co_await guarded(this, refreshFlow());
}

void KnowledgeBaseMainScreenState::refresh()
{
    startDetached(refreshFlow(), "knowledge base refresh");
}

QCoro::Task<void> KnowledgeBaseMainScreenState::refreshFlow()
{
    m_refreshing = true;
    Q_EMIT refreshingChanged();
    // Both at once; the batches' failure shows in the recent-imports section itself.
    QCoro::Task<Result<void>> batches = m_importViewModel->refreshBatches();
    const Result<void> snapshot = co_await guarded(this, m_viewModel->refreshCapacitySnapshot());
    co_await guarded(this, std::move(batches));
    m_refreshing = false;
    Q_EMIT refreshingChanged();
    if (snapshot.isError() && m_services.notifications) {
        const bool zh = !m_services.chinese || m_services.chinese();
        m_services.notifications->showErrorToast(zh ? QStringLiteral("加载失败") : QStringLiteral("Failed to load"));
    }
}

void KnowledgeBaseMainScreenState::retryLoad()
{
    startDetached(m_viewModel->load().execute(), "knowledge base load retry");
}

void KnowledgeBaseMainScreenState::back()
{
    if (m_services.navigator.canPop()) {
        m_services.navigator.pop();
    } else {
        m_services.navigator.go(QStringLiteral("/resumes"));
    }
}

// --- Capacity purchase ---------------------------------------------------------------------------------

KnowledgeBasePurchaseState::KnowledgeBasePurchaseState(KnowledgeBaseViewModel &viewModel, KnowledgeBaseScreenServices services, QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_services(std::move(services))
{
    connect(&viewModel, &KnowledgeBaseViewModel::changed, this, &KnowledgeBasePurchaseState::changed);
    connect(&viewModel.purchaseKnowledgeBaseCapacity(), &Command::changed, this, &KnowledgeBasePurchaseState::changed);
}

KnowledgeBasePurchaseState::~KnowledgeBasePurchaseState()
{
    markGone(this);
}

bool KnowledgeBasePurchaseState::purchasing() const
{
    return m_viewModel && m_viewModel->purchaseKnowledgeBaseCapacity().running();
}

QString KnowledgeBasePurchaseState::costText() const
{
    const qint64 quantity = m_viewModel ? m_viewModel->purchaseQuantity() : 1;
    return formatPoints(quantity * KnowledgeBaseViewModel::pointsPerPack) + QStringLiteral(" 砺点");
}

QString KnowledgeBasePurchaseState::capacityAfterText() const
{
    if (!m_viewModel) {
        return {};
    }
    const qint64 added = qint64(m_viewModel->purchaseQuantity()) * KnowledgeBaseViewModel::pairsPerPack;
    if (!m_viewModel->hasCapacitySnapshot()) {
        return QStringLiteral("+") + QString::number(added) + QStringLiteral(" 条");
    }
    return QString::number(m_viewModel->limit() + added) + QStringLiteral(" 条");
}

QString KnowledgeBasePurchaseState::balanceText() const
{
    return m_viewModel ? formatPoints(m_viewModel->points()) + QStringLiteral(" 砺点") : QString();
}

QString KnowledgeBasePurchaseState::packText() const
{
    return QStringLiteral("每包 ") + QString::number(KnowledgeBaseViewModel::pairsPerPack) + QStringLiteral(" 条 · ")
         + formatPoints(KnowledgeBaseViewModel::pointsPerPack) + QStringLiteral(" 砺点");
}

void KnowledgeBasePurchaseState::purchase()
{
    if (!m_viewModel || purchasing() || m_askingForPoints) {
        return;
    }
    startDetached(purchaseFlow(), "knowledge base capacity purchase");
}

QCoro::Task<void> KnowledgeBasePurchaseState::purchaseFlow()
{
    // The view model is the opener's: the wait is bound to it too.
    KnowledgeBaseViewModel *viewModel = m_viewModel.data();
    if (!viewModel) {
        co_return;
    }
    co_await guarded(this, guarded(viewModel, viewModel->purchaseKnowledgeBaseCapacity().execute(viewModel->purchaseQuantity())));
    if (m_closed) {
        co_return;
    }
    const std::optional<Result<void>> &result = viewModel->purchaseKnowledgeBaseCapacity().result();
    if (result && result->isOk()) {
        m_closed = true;
        m_services.navigator.pop();
        toast(false, "购买成功！感谢您的支持", "Purchase successful! Thank you for your support");
        co_return;
    }
    if (result) {
        if (const auto shortOfPoints = result->errorAs<KnowledgeBaseInsufficientPointsException>()) {
            m_askingForPoints = true;
            Q_EMIT insufficientPoints(shortOfPoints->required(), shortOfPoints->available());
            co_return;
        }
    }
    toast(true, "出错了，请稍后再试。", "An error occurred, please try again later.");
}

void KnowledgeBasePurchaseState::answerInsufficientPoints(bool buyPoints)
{
    m_askingForPoints = false;
    if (!buyPoints || m_closed || !m_services.paywall) {
        return;
    }
    startDetached(paywallFlow(), "knowledge base paywall");
}

QCoro::Task<void> KnowledgeBasePurchaseState::paywallFlow()
{
    // Whatever the paywall answers, the balance is read again.
    co_await guarded(this, m_services.paywall->showPaywall(m_services.navigator, QStringLiteral("knowledge_base_capacity")));
    if (!m_viewModel || m_closed) {
        co_return;
    }
    co_await guarded(this, guarded(m_viewModel.data(), m_viewModel->refreshCapacitySnapshot()));
}

void KnowledgeBasePurchaseState::back()
{
    if (m_closed) {
        return;
    }
    m_services.navigator.pop();
}

void KnowledgeBasePurchaseState::toast(bool error, const char *zh, const char *en)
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
