#pragma once

#include "fake_cloud.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace vq::test {

// The order service under /api/order: the points offer, order creation (WeChat Pay, Alipay, or
// knowledge-base capacity paid from the points balance), order status and the store purchase
// context.
//
// Its rules: every order starts pending (status 1). A test moves it with setStatus() or scripts
// the answers of its status requests (scriptStatus(), any JSON value as `status`, or a whole
// `data`); devcloud lets it turn paid a few seconds after its creation (setAutoPayAfter) or on
// POST /devcloud/orders/<id>/pay. An order that turns paid credits its points to the account once.
// Knowledge-base capacity costs `capacityPointPrice` points a pack and adds 50 entries a pack to the
// knowledge base; it is refused with business code 407002 when the balance is lower.
class FakeOrderCloud : public FakeCloudArea
{
public:
    static constexpr qint64 notEnoughPointsBusinessCode = 407002;
    // The fake's own choice for an order id it does not know.
    static constexpr qint64 unknownOrderBusinessCode = 404001;
    static constexpr qint64 capacityPointPrice = 250;
    static constexpr qint64 capacityPackEntries = 50;

    struct Order {
        QString id;
        QString userId;
        int processor = 0;
        int userAgent = 0;
        QString type;
        QString discount;
        qint64 quantity = 0;
        QString payUrl;
        // 1 pending, 2 success, 3 refunded, 4 expired.
        int status = 1;
        bool credited = false;
        QElapsedTimer age;
    };

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // The offer's `data` as given (any JSON, to test readers); default: defaultOffer().
    void setOfferData(const QJsonValue &data) { m_offerData = data; }
    // 1000 points at ¥10, 3000 at ¥29.90, 10000 at ¥88 (was ¥128), first_order false.
    static QJsonObject defaultOffer();

    // The id the next order gets (default "order-<n>").
    void setNextOrderId(const QString &id) { m_nextOrderId = id; }
    // The pay URL the next order gets, as given (default https://pay.fake.test/<channel>/<id>).
    void setNextPayUrl(const QString &url) { m_nextPayUrl = url; }
    // The `data` of the next subscribe answer, as given (to test readers).
    void setNextPurchaseData(const QJsonValue &data) { m_nextPurchaseData = data; }

    // Moves an order to `status`; 2 credits its points once.
    void setStatus(const QString &orderId, int status);
    // The next status requests of `orderId` answer these `status` values in turn (any JSON),
    // without changing the order; afterwards the order's own status answers again.
    void scriptStatus(const QString &orderId, const QList<QJsonValue> &statuses);
    // Orders turn paid this long after their creation, when their status is asked (devcloud).
    void setAutoPayAfter(std::optional<std::chrono::milliseconds> delay) { m_autoPayAfter = delay; }

    [[nodiscard]] const QList<QString> &orderIds() const { return m_orderIds; }
    [[nodiscard]] std::optional<Order> order(const QString &orderId) const;
    [[nodiscard]] std::optional<Order> lastOrder() const;
    // The app account token of the store purchase context, answered to every account as given
    // (any JSON, to test readers); by default each account has a version-4 UUID of its own.
    void setAppAccountToken(const QJsonValue &token) { m_appAccountToken = token; }

private:
    QString userOf(const RecordedRequest &request) const;
    void credit(Order &order);
    static qint64 pointsOf(const QString &type);

    FakeCloud *m_cloud = nullptr;
    QHash<QString, Order> m_orders;
    QList<QString> m_orderIds;
    QHash<QString, QList<QJsonValue>> m_statusScripts;
    std::optional<QJsonValue> m_offerData;
    std::optional<QJsonValue> m_nextPurchaseData;
    QString m_nextOrderId;
    QString m_nextPayUrl;
    std::optional<std::chrono::milliseconds> m_autoPayAfter;
    std::optional<QJsonValue> m_appAccountToken;
    // Each account's own, made on its first ask.
    QHash<QString, QString> m_appAccountTokens;
    int m_nextOrder = 1;
};

} // namespace vq::test
