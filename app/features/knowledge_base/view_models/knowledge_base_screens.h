#pragma once

#include "knowledge_base/view_models/knowledge_base_entries.h"
#include "knowledge_base/view_models/knowledge_base_view_model.h"
#include "knowledge_base/view_models/knowledge_import_flow.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

class Clock;
class FileOpenDialog;
class Navigator;
class NotificationManager;
class PaywallPresenter;

// What the knowledge-base pages reach beyond their view models. `chinese` chooses the language of
// the texts that follow it (toasts, the import label).
struct KnowledgeBaseScreenServices {
    Navigator &navigator;
    Clock &clock;
    NotificationManager *notifications = nullptr;
    FileOpenDialog *files = nullptr;
    PaywallPresenter *paywall = nullptr;
    std::function<bool()> chinese;

    [[nodiscard]] KnowledgeBaseViewServices viewServices() const { return {navigator, clock, notifications, chinese}; }
    [[nodiscard]] KnowledgeImportFlowServices flowServices() const { return {navigator, notifications, files, chinese}; }
};

// The main screen `/knowledge-base`: owns its two view models (the import view model is disposed
// with it), the entry list, and the page's ways out: import (or cancel the running upload), manual
// add, the review of a finished batch, the capacity purchase (the page refreshes afterwards),
// pull-to-refresh and back ("/resumes" when nothing can be popped).
class KnowledgeBaseMainScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /knowledge-base route")
    Q_PROPERTY(vq::KnowledgeBaseViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(vq::KnowledgeImportViewModel *importViewModel READ importViewModel CONSTANT)
    Q_PROPERTY(vq::KnowledgeBaseEntryList *list READ list CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    KnowledgeBaseMainScreenState(std::unique_ptr<KnowledgeBaseViewModel> viewModel, std::unique_ptr<KnowledgeImportViewModel> importViewModel,
                                 KnowledgeBaseScreenServices services, QObject *parent = nullptr);
    ~KnowledgeBaseMainScreenState() override;

    [[nodiscard]] KnowledgeBaseViewModel *viewModel() const { return m_viewModel.get(); }
    [[nodiscard]] KnowledgeImportViewModel *importViewModel() const { return m_importViewModel.get(); }
    [[nodiscard]] KnowledgeBaseEntryList *list() const { return m_list.get(); }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    // The import button: the picker while idle, cancelling while preparing or uploading, nothing
    // while submitting.
    Q_INVOKABLE void importAction();
    Q_INVOKABLE void addNewQaPair();
    Q_INVOKABLE void openImportBatch(qint64 batchId, bool expanded);
    Q_INVOKABLE void openPurchase();
    // Pull-to-refresh: the snapshot and the batches together; "加载失败" when the snapshot fails.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void back();

    QCoro::Task<void> refreshFlow();
    QCoro::Task<void> purchaseFlow();

Q_SIGNALS:
    void refreshingChanged();

private:
    QCoro::Task<void> addFlow();

    KnowledgeBaseScreenServices m_services;
    std::unique_ptr<KnowledgeBaseViewModel> m_viewModel;
    std::unique_ptr<KnowledgeImportViewModel> m_importViewModel;
    std::unique_ptr<KnowledgeBaseEntryList> m_list;
    bool m_refreshing = false;
};

// The capacity purchase `/knowledge-base/purchase`, on its opener's view model: the quantity
// stepper, the cost and the capacity after, the order (one at a time), and when the points do not
// suffice the "点数不足" question that leads to the paywall; the balance is read again afterwards,
// whatever the paywall answers.
class KnowledgeBasePurchaseState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /knowledge-base/purchase route")
    Q_PROPERTY(vq::KnowledgeBaseViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(bool purchasing READ purchasing NOTIFY changed)
    Q_PROPERTY(QString costText READ costText NOTIFY changed)
    Q_PROPERTY(QString capacityAfterText READ capacityAfterText NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString packText READ packText CONSTANT)

public:
    // `viewModel` belongs to the page that opened the purchase.
    KnowledgeBasePurchaseState(KnowledgeBaseViewModel &viewModel, KnowledgeBaseScreenServices services, QObject *parent = nullptr);
    ~KnowledgeBasePurchaseState() override;

    [[nodiscard]] KnowledgeBaseViewModel *viewModel() const { return m_viewModel; }
    [[nodiscard]] bool purchasing() const;
    // "<quantity × 250> 砺点", thousands separated.
    [[nodiscard]] QString costText() const;
    // "<limit + quantity × 50> 条", or "+<quantity × 50> 条" before the capacity is known.
    [[nodiscard]] QString capacityAfterText() const;
    [[nodiscard]] QString balanceText() const;
    // "每包 50 条 · 250 砺点".
    [[nodiscard]] QString packText() const;

    Q_INVOKABLE void purchase();
    // The answer to "点数不足": true ("购买点数") opens the paywall.
    Q_INVOKABLE void answerInsufficientPoints(bool buyPoints);
    Q_INVOKABLE void back();
    void markClosed() { m_closed = true; }

Q_SIGNALS:
    void changed();
    // Asks "点数不足" with "扩容需要 <required> 点，现在有 <available> 点。".
    void insufficientPoints(qint64 required, qint64 available);

private:
    QCoro::Task<void> purchaseFlow();
    QCoro::Task<void> paywallFlow();
    void toast(bool error, const char *zh, const char *en);

    QPointer<KnowledgeBaseViewModel> m_viewModel;
    KnowledgeBaseScreenServices m_services;
    bool m_closed = false;
    bool m_askingForPoints = false;
};

} // namespace vq
