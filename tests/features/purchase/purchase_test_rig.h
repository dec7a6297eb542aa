#pragma once

// The order service as the registry wires it, over a fresh fake cloud with a signed-in account:
// the API client, the order API and repository. Analytics events are recorded instead of sent.
// The rig ends what was started over it: a request still held when it goes is dropped, and it goes
// only once every reply of its client has been taken, so that no waiting coroutine resumes later
// (in the next test) into a rig that has gone.

#include "api_test_rig.h"
#include "account_test_rig.h"

#include "purchase/api/order_api.h"
#include "purchase/data/order_repository.h"
#include "purchase/view_models/purchase_view_model.h"
#include "qml/web/url_launcher.h"

#include "fake_cloud_orders.h"
#include "fake_cloud_user.h"
#include "patience.h"

#include <QNetworkReply>
#include <QTest>

namespace vq::test {

// Records every URL instead of opening it; `accepts` is the system's answer.
class RecordingBrowser final : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};

struct PurchaseRig {
    PurchaseRig()
        : orderApi(*api.client)
        , orders(orderApi)
    {
        userId = users().addAccount(QStringLiteral("+8613800138000"), QStringLiteral("pw"));
        const QString token = users().issueToken(userId);
        api.client->setAuthHeaderProvider([token] { return std::optional(QStringLiteral("Bearer ") + token); });
    }
    ~PurchaseRig()
    {
        const bool ended = QTest::qWaitFor(
            [this] {
                for (Exchange *exchange : api.cloud.unanswered()) {
                    exchange->drop();
                }
                return api.network.findChildren<QNetworkReply *>().isEmpty();
            },
            patient(5000));
        if (!ended) {
            QTest::qFail("the rig went with a request of its client still on its way", __FILE__, __LINE__);
        }
    }
    PurchaseRig(const PurchaseRig &) = delete;
    PurchaseRig &operator=(const PurchaseRig &) = delete;

    FakeCloud &cloud() { return api.cloud; }
    FakeOrderCloud &orderCloud() { return api.cloud.area<FakeOrderCloud>(); }
    FakeUserCloud &users() { return api.cloud.area<FakeUserCloud>(); }
    qint64 points() { return users().account(userId)->point; }

    // A view model of one opening from `source`.
    std::unique_ptr<PurchaseViewModel> viewModel(const QString &source = QStringLiteral("settings"))
    {
        return std::make_unique<PurchaseViewModel>(
            AnalyticsProperties { { QStringLiteral("screen"), QStringLiteral("paywall") }, { QStringLiteral("source"), source } },
            analytics, orders);
    }

    // The purchase_action events as "action[/payment method][/plan id][/result]".
    [[nodiscard]] QStringList purchaseActions() const { return purchaseActionsOf(analytics); }
    [[nodiscard]] static QStringList purchaseActionsOf(const RecordingAnalytics &analytics)
    {
        QStringList out;
        for (const auto &event : analytics.events) {
            if (event.name != QLatin1String("purchase_action")) {
                continue;
            }
            QString line = event.value(QStringLiteral("action")).toString();
            for (const char *key : { "payment_method", "plan_id", "result" }) {
                const QVariant value = event.value(QLatin1String(key));
                if (value.isValid()) {
                    line += QLatin1Char('/') + value.toString();
                }
            }
            out.append(line);
        }
        return out;
    }

    ApiRig api;
    RecordingAnalytics analytics;
    OrderApiImpl orderApi;
    OrderRepositoryImpl orders;
    QString userId;
};

} // namespace vq::test
