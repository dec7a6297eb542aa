#include "fake_cloud_orders.h"

#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_user.h"

#include <QJsonArray>
#include <QUrl>
#include <QUuid>
#include <QVariant>

namespace vq::test {

namespace {

bool isInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

// The subscribe body: exactly the five keys, each of its type and within its values.
QStringList checkSubscribeBody(const RecordedRequest &request)
{
    const QString where = request.describe() + QStringLiteral(": ");
    const QJsonValue json = request.json();
    if (!json.isObject()) {
        return { where + QStringLiteral("the body is not a JSON object") };
    }
    const QJsonObject body = json.toObject();
    QStringList problems;
    const QStringList expected { QStringLiteral("discount"), QStringLiteral("processor"), QStringLiteral("quantity"),
        QStringLiteral("type"), QStringLiteral("user_agent") };
    if (body.keys() != expected) {
        problems.append(where + QStringLiteral("body keys are %1, expected %2").arg(body.keys().join(u','), expected.join(u',')));
    }
    const QJsonValue processor = body.value(QStringLiteral("processor"));
    if (!isInteger(processor) || (processor.toInteger() != 1 && processor.toInteger() != 2)) {
        problems.append(where + QStringLiteral("\"processor\" must be 1 or 2"));
    }
    const QJsonValue userAgent = body.value(QStringLiteral("user_agent"));
    if (!isInteger(userAgent) || (userAgent.toInteger() != 1 && userAgent.toInteger() != 2)) {
        problems.append(where + QStringLiteral("\"user_agent\" must be 1 or 2"));
    }
    const QStringList types { QStringLiteral("1000_points"), QStringLiteral("3000_points"), QStringLiteral("10000_points"),
        QStringLiteral("50_qa_pair_limit") };
    if (!types.contains(body.value(QStringLiteral("type")).toString())) {
        problems.append(where + QStringLiteral("\"type\" is not a known pack"));
    }
    const QString discount = body.value(QStringLiteral("discount")).toString();
    if (discount != QLatin1String("none") && discount != QLatin1String("first_payment")) {
        problems.append(where + QStringLiteral("\"discount\" must be \"none\" or \"first_payment\""));
    }
    const QJsonValue quantity = body.value(QStringLiteral("quantity"));
    if (!isInteger(quantity) || quantity.toInteger() < 1) {
        problems.append(where + QStringLiteral("\"quantity\" must be a whole number of at least 1"));
    }
    return problems;
}

Route devcloudRoute(const QString &path)
{
    Route route;
    route.method = "POST";
    route.path = path;
    route.auth = Auth::None;
    route.apiHeaders = false;
    route.optionalHeaders = { "Accept", "Content-Type", "Content-Length", "User-Agent" };
    return route;
}

} // namespace

QJsonObject FakeOrderCloud::defaultOffer()
{
    auto plan = [](const char *type, int points, int price, std::optional<int> original = std::nullopt) {
        QJsonObject json { { QStringLiteral("type"), QLatin1String(type) }, { QStringLiteral("points"), points },
            { QStringLiteral("price_cents"), price } };
        if (original) {
            json.insert(QStringLiteral("original_price_cents"), *original);
        }
        return json;
    };
    return { { QStringLiteral("first_order"), false },
        { QStringLiteral("plans"),
            QJsonArray { plan("1000_points", 1000, 1000), plan("3000_points", 3000, 2990), plan("10000_points", 10000, 8800, 12800) } } };
}

qint64 FakeOrderCloud::pointsOf(const QString &type)
{
    if (type == QLatin1String("1000_points")) {
        return 1000;
    }
    if (type == QLatin1String("3000_points")) {
        return 3000;
    }
    if (type == QLatin1String("10000_points")) {
        return 10000;
    }
    return 0;
}

QString FakeOrderCloud::userOf(const RecordedRequest &request) const
{
    const QString token = QString::fromUtf8(request.header("authorization").mid(7));
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(token);
    return account ? account->userId : QString();
}

void FakeOrderCloud::credit(Order &order)
{
    if (order.credited || order.userId.isEmpty()) {
        return;
    }
    order.credited = true;
    m_cloud->area<FakeUserCloud>().addPoints(order.userId, pointsOf(order.type) * order.quantity);
}

void FakeOrderCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;

    cloud.route(Route::bearer("GET", QStringLiteral("/api/order/points_offer")),
        [this](Exchange &exchange) { exchange.respondOk(m_offerData.value_or(QJsonValue(defaultOffer()))); });

    Route subscribe = Route::bearer("POST", QStringLiteral("/api/order/subscribe"), true);
    subscribe.check = checkSubscribeBody;
    subscribe.keyOrder = { { QString(), { QStringLiteral("processor"), QStringLiteral("user_agent"), QStringLiteral("type"),
                                          QStringLiteral("discount"), QStringLiteral("quantity") } } };
    cloud.route(subscribe, [this](Exchange &exchange) {
        const QJsonObject body = exchange.request().json().toObject();
        Order order;
        order.userId = userOf(exchange.request());
        order.processor = int(body.value(QStringLiteral("processor")).toInteger());
        order.userAgent = int(body.value(QStringLiteral("user_agent")).toInteger());
        order.type = body.value(QStringLiteral("type")).toString();
        order.discount = body.value(QStringLiteral("discount")).toString();
        order.quantity = body.value(QStringLiteral("quantity")).toInteger();
        if (order.type == QLatin1String("50_qa_pair_limit")) {
            // Paid from the balance at once.
            auto &users = m_cloud->area<FakeUserCloud>();
            const auto account = users.account(order.userId);
            const qint64 price = capacityPointPrice * order.quantity;
            if (!account || account->point < price) {
                exchange.respondBusinessError(notEnoughPointsBusinessCode, QStringLiteral("点数不足"));
                return;
            }
            users.addPoints(order.userId, -price);
            m_cloud->area<FakeKnowledgeBaseCloud>().addCapacity(capacityPackEntries * order.quantity, order.userId);
            order.status = 2;
            order.credited = true;
        }
        order.id = m_nextOrderId.isEmpty() ? QStringLiteral("order-%1").arg(m_nextOrder) : m_nextOrderId;
        ++m_nextOrder;
        m_nextOrderId.clear();
        const QString channel = order.processor == 1 ? QStringLiteral("alipay") : QStringLiteral("wechat");
        order.payUrl = m_nextPayUrl.isEmpty()
            ? QStringLiteral("https://pay.fake.test/%1/%2").arg(channel, QString::fromLatin1(QUrl::toPercentEncoding(order.id)))
            : m_nextPayUrl;
        m_nextPayUrl.clear();
        order.age.start();
        m_orders.insert(order.id, order);
        m_orderIds.append(order.id);
        if (m_nextPurchaseData) {
            const QJsonValue data = *m_nextPurchaseData;
            m_nextPurchaseData.reset();
            exchange.respondOk(data);
            return;
        }
        exchange.respondOk(QJsonObject { { QStringLiteral("pay_url"), order.payUrl }, { QStringLiteral("order"), order.id } });
    });

    cloud.route(Route::bearer("GET", QStringLiteral("/api/order/status/{id}")), [this](Exchange &exchange) {
        const QString id = exchange.request().pathParams.value(QStringLiteral("id"));
        auto it = m_orders.find(id);
        if (it == m_orders.end() || it->userId != userOf(exchange.request())) {
            exchange.respondBusinessError(unknownOrderBusinessCode, QStringLiteral("订单不存在"));
            return;
        }
        auto script = m_statusScripts.find(id);
        if (script != m_statusScripts.end() && !script->isEmpty()) {
            exchange.respondOk(QJsonObject { { QStringLiteral("status"), script->takeFirst() } });
            return;
        }
        if (m_autoPayAfter && it->status == 1 && it->age.elapsed() >= m_autoPayAfter->count()) {
            it->status = 2;
            credit(*it);
        }
        exchange.respondOk(QJsonObject { { QStringLiteral("status"), it->status } });
    });

    cloud.route(Route::bearer("GET", QStringLiteral("/api/order/apple/purchase-context")),
        [this](Exchange &exchange) {
            const QString user = userOf(exchange.request());
            if (!m_appAccountToken && !m_appAccountTokens.contains(user)) {
                m_appAccountTokens.insert(user, QUuid::createUuid().toString(QUuid::WithoutBraces));
            }
            exchange.respondOk(QJsonObject { { QStringLiteral("app_account_token"), m_appAccountToken.value_or(m_appAccountTokens.value(user)) } });
        });
}

void FakeOrderCloud::seedDemo(FakeCloud &cloud)
{
    // By hand: an order turns paid 5 s after its creation, or at once on
    // POST /devcloud/orders/<id>/pay (also /expire and /refund).
    setAutoPayAfter(std::chrono::seconds(5));
    const QList<std::pair<QString, int>> actions { { QStringLiteral("pay"), 2 }, { QStringLiteral("refund"), 3 },
        { QStringLiteral("expire"), 4 } };
    for (const auto &[action, status] : actions) {
        cloud.route(devcloudRoute(QStringLiteral("/devcloud/orders/{id}/") + action), [this, status = status](Exchange &exchange) {
            const QString id = exchange.request().pathParams.value(QStringLiteral("id"));
            if (!m_orders.contains(id)) {
                exchange.respondBusinessError(unknownOrderBusinessCode, QStringLiteral("订单不存在"));
                return;
            }
            setStatus(id, status);
            exchange.respondOk(QJsonObject { { QStringLiteral("order"), id }, { QStringLiteral("status"), status } });
        });
    }
}

void FakeOrderCloud::setStatus(const QString &orderId, int status)
{
    auto it = m_orders.find(orderId);
    if (it == m_orders.end()) {
        return;
    }
    it->status = status;
    if (status == 2) {
        credit(*it);
    }
}

void FakeOrderCloud::scriptStatus(const QString &orderId, const QList<QJsonValue> &statuses)
{
    m_statusScripts[orderId].append(statuses);
}

std::optional<FakeOrderCloud::Order> FakeOrderCloud::order(const QString &orderId) const
{
    const auto it = m_orders.constFind(orderId);
    return it == m_orders.cend() ? std::nullopt : std::optional(*it);
}

std::optional<FakeOrderCloud::Order> FakeOrderCloud::lastOrder() const
{
    return m_orderIds.isEmpty() ? std::nullopt : order(m_orderIds.constLast());
}

} // namespace vq::test
