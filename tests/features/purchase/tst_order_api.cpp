// The order service over the fake cloud: the wire readers with the cloud's odd values, the
// subscribe body, the order id in the status path and the store purchase context.

#include "purchase_test_rig.h"
#include "suite_main.h"

#include "api/api_errors.h"
#include "utils/exceptions.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>

using namespace vq;
using namespace vq::test;


namespace {

QJsonObject plan(const QString &type, const QJsonValue &points, const QJsonValue &price,
    const QJsonValue &original = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject json { { QStringLiteral("type"), type }, { QStringLiteral("points"), points }, { QStringLiteral("price_cents"), price } };
    if (!original.isUndefined()) {
        json.insert(QStringLiteral("original_price_cents"), original);
    }
    return json;
}

QJsonObject offer(const QJsonArray &plans, const QJsonValue &firstOrder = false)
{
    return { { QStringLiteral("first_order"), firstOrder }, { QStringLiteral("plans"), plans } };
}

// A JSON value as the cloud writes it: `text` is parsed, so "990.0" stays a fractional number.
QJsonValue raw(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

// Answers the next GET of `path` with `data` written exactly as given ("1000.0" stays so on the
// wire; QJsonDocument would write it "1000").
void answerRaw(FakeCloud &cloud, const QString &path, const QByteArray &data)
{
    cloud.script("GET", path, reply::status(200, "{\"code\":0,\"data\":" + data + "}"));
}

} // namespace

class TestOrderApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offerReading_data();
    void offerReading();
    void unknownPlanTypesAreDropped();
    void subscribeBody_data();
    void subscribeBody();
    void purchaseAnswerOfWrongShapeFails_data();
    void purchaseAnswerOfWrongShapeFails();
    void orderStatus_data();
    void orderStatus();
    void orderIdIsOnePathSegment_data();
    void orderIdIsOnePathSegment();
    void capacityOrderWithoutPointsKeepsBusinessCode();
    void applePurchaseContext_data();
    void applePurchaseContext();
    void testerPaysAnOrderByHand();
};

void TestOrderApi::offerReading_data()
{
    // The `data` member, or (a text) its exact JSON text.
    QTest::addColumn<QJsonValue>("data");
    // Empty: the offer reads; else the format error's text.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("originalPrice");

    QTest::newRow("original 990 kept") << QJsonValue(offer({ plan("3000_points", 3000, 690, 990) })) << QString() << "990";
    QTest::newRow("original 0 dropped") << QJsonValue(offer({ plan("3000_points", 3000, 690, 0) })) << QString() << "none";
    // "990.0" and "1000.0" cannot be told from "990" and "1000" here: Qt's JSON reader keeps a
    // whole number written with a fraction as an integer.
    QTest::newRow("original -5 dropped") << QJsonValue(offer({ plan("3000_points", 3000, 690, -5) })) << QString() << "none";
    QTest::newRow("original null dropped") << QJsonValue(offer({ plan("3000_points", 3000, 690, QJsonValue()) })) << QString() << "none";
    QTest::newRow("original text dropped") << QJsonValue(offer({ plan("3000_points", 3000, 690, "990") })) << QString() << "none";
    const QString planError = QStringLiteral("points offer plan needs type, points and price_cents");
    QTest::newRow("points missing") << QJsonValue(offer({ QJsonObject { { "type", "1000_points" }, { "price_cents", 1000 } } }))
                                    << planError << "";
    QTest::newRow("price as text") << QJsonValue(offer({ plan("1000_points", 1000, "1000") })) << planError << "";
    QTest::newRow("type as number") << QJsonValue(offer({ QJsonObject { { "type", 3000 }, { "points", 3000 }, { "price_cents", 1 } } }))
                                    << planError << "";
    const QString offerError = QStringLiteral("points offer needs first_order and plans");
    QTest::newRow("first_order text") << QJsonValue(offer({ plan("1000_points", 1000, 1000) }, "true")) << offerError << "";
    QTest::newRow("plans missing") << QJsonValue(QJsonObject { { "first_order", true } }) << offerError << "";
    QTest::newRow("plans an object") << QJsonValue(QJsonObject { { "first_order", true }, { "plans", QJsonObject {} } }) << offerError << "";
    QTest::newRow("data a list") << QJsonValue(QJsonArray {}) << offerError << "";
    QTest::newRow("plan not an object") << QJsonValue(offer({ QJsonValue("3000_points") })) << QStringLiteral("points offer plan must be an object")
                                        << "";
}

void TestOrderApi::offerReading()
{
    QFETCH(QJsonValue, data);
    QFETCH(QString, error);
    QFETCH(QString, originalPrice);
    PurchaseRig rig;
    if (data.isString()) {
        answerRaw(rig.cloud(), QStringLiteral("/api/order/points_offer"), data.toString().toUtf8());
    } else {
        rig.orderCloud().setOfferData(data);
    }

    const auto pricing = completed(rig.orders.getPointsPricing());
    if (!error.isEmpty()) {
        QVERIFY(pricing.isError());
        const auto format = pricing.errorAs<FormatException>();
        QVERIFY2(format, qPrintable(pricing.errorText()));
        QCOMPARE(format->message(), error);
        return;
    }
    QVERIFY2(pricing.isOk(), qPrintable(pricing.errorText()));
    QCOMPARE(pricing.value().packs.size(), 1);
    const auto original = pricing.value().packs.first().originalPriceCents;
    QCOMPARE(original ? QString::number(*original) : QStringLiteral("none"), originalPrice);
}

void TestOrderApi::unknownPlanTypesAreDropped()
{
    PurchaseRig rig;
    rig.orderCloud().setOfferData(offer({ plan("1000_points", 1000, 1000), plan("3000_Points", 3000, 2990), plan("5000_points", 5000, 4000),
                                            plan("10000_points", 10000, 8800, 12800) },
        true));

    const auto pricing = completed(rig.orders.getPointsPricing());
    QVERIFY2(pricing.isOk(), qPrintable(pricing.errorText()));
    QVERIFY(pricing.value().firstOrder);
    const QList<PointsPackPrice> expected { { PurchaseRequestType::oneThousandPoints, 1000, 1000, std::nullopt },
        { PurchaseRequestType::tenThousandPoints, 10000, 8800, 12800 } };
    QVERIFY(pricing.value().packs == expected);

    rig.orderCloud().setOfferData(offer({ plan("gold", 1, 1) }));
    const auto unknownOnly = completed(rig.orders.getPointsPricing());
    QVERIFY(unknownOnly.isOk());
    QVERIFY(unknownOnly.value().packs.isEmpty());
}

void TestOrderApi::subscribeBody_data()
{
    QTest::addColumn<int>("processor");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("discount");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("wechat 3000 first order")
        << int(PurchaseRequestProcessor::wechat) << int(PurchaseRequestType::threeThousandPoints) << int(PurchaseRequestDiscount::firstPayment)
        << QByteArray(R"({"processor": 2, "user_agent": 2, "type": "3000_points", "discount": "first_payment", "quantity": 1})");
    QTest::newRow("alipay 1000")
        << int(PurchaseRequestProcessor::alipay) << int(PurchaseRequestType::oneThousandPoints) << int(PurchaseRequestDiscount::none)
        << QByteArray(R"({"processor": 1, "user_agent": 2, "type": "1000_points", "discount": "none", "quantity": 1})");
}

void TestOrderApi::subscribeBody()
{
    QFETCH(int, processor);
    QFETCH(int, type);
    QFETCH(int, discount);
    QFETCH(QByteArray, expected);
    PurchaseRig rig;

    PurchaseRequest request;
    request.processor = PurchaseRequestProcessor(processor);
    request.userAgent = PurchaseRequestUserAgent::desktop;
    request.type = PurchaseRequestType(type);
    request.discount = PurchaseRequestDiscount(discount);
    const auto response = completed(rig.orders.purchase(request));
    QVERIFY2(response.isOk(), qPrintable(response.errorText()));

    const auto sent = rig.cloud().requestsTo("POST", QStringLiteral("/api/order/subscribe"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().json(), QJsonValue(QJsonDocument::fromJson(expected).object()));
    // The keys go out in the documented order, not sorted.
    QCOMPARE(sent.first().body, QByteArray(expected).replace(": ", ":").replace(", ", ","));
    const auto order = rig.orderCloud().lastOrder();
    QCOMPARE(response.value().orderId, order->id);
    QCOMPARE(response.value().payUrl, order->payUrl);
}

void TestOrderApi::purchaseAnswerOfWrongShapeFails_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::newRow("pay_url missing") << QJsonValue(QJsonObject { { "order", "o-1" } });
    QTest::newRow("order a number") << QJsonValue(QJsonObject { { "pay_url", "https://pay.fake.test/x" }, { "order", 17 } });
    QTest::newRow("pay_url null") << QJsonValue(QJsonObject { { "pay_url", QJsonValue() }, { "order", "o-1" } });
    QTest::newRow("pay_url empty") << QJsonValue(QJsonObject { { "pay_url", " " }, { "order", "o-1" } });
    QTest::newRow("order empty") << QJsonValue(QJsonObject { { "pay_url", "https://pay.fake.test/x" }, { "order", "" } });
    QTest::newRow("data a text") << QJsonValue("https://pay.fake.test/x");
}

void TestOrderApi::purchaseAnswerOfWrongShapeFails()
{
    QFETCH(QJsonValue, data);
    PurchaseRig rig;
    rig.orderCloud().setNextPurchaseData(data);

    const auto response = completed(rig.orders.purchase(PurchaseRequest {}));
    QVERIFY(response.isError());
    QVERIFY2(response.errorAs<FormatException>(), qPrintable(response.errorText()));
}

void TestOrderApi::orderStatus_data()
{
    QTest::addColumn<QJsonValue>("status");
    // The status read, or "error".
    QTest::addColumn<QString>("expected");

    QTest::newRow("1") << QJsonValue(1) << "pending";
    QTest::newRow("2") << QJsonValue(2) << "success";
    QTest::newRow("3") << QJsonValue(3) << "refunded";
    QTest::newRow("4") << QJsonValue(4) << "expired";
    QTest::newRow("4.0") << QJsonValue("raw:4.0") << "expired";
    QTest::newRow("2.0") << QJsonValue("raw:2.0") << "success";
    QTest::newRow("2.7 truncated") << raw("2.7") << "success";
    QTest::newRow("7") << QJsonValue(7) << "invalid";
    QTest::newRow("0") << QJsonValue(0) << "invalid";
    QTest::newRow("-2") << QJsonValue(-2) << "invalid";
    QTest::newRow("1e300") << raw("1e300") << "invalid";
    QTest::newRow("text 2") << QJsonValue("2") << "error";
    QTest::newRow("null") << QJsonValue() << "error";
    QTest::newRow("true") << QJsonValue(true) << "error";
}

void TestOrderApi::orderStatus()
{
    QFETCH(QJsonValue, status);
    QFETCH(QString, expected);
    PurchaseRig rig;
    const auto order = completed(rig.orders.purchase(PurchaseRequest {}));
    QVERIFY(order.isOk());
    if (status.toString().startsWith(QLatin1String("raw:"))) {
        answerRaw(rig.cloud(), QStringLiteral("/api/order/status/{id}"), "{\"status\":" + status.toString().mid(4).toUtf8() + "}");
    } else {
        rig.orderCloud().scriptStatus(order.value().orderId, { status });
    }

    const auto answer = completed(rig.orders.getOrderStatus(order.value().orderId));
    if (expected == QLatin1String("error")) {
        QVERIFY(answer.isError());
        QVERIFY2(answer.errorAs<FormatException>(), qPrintable(answer.errorText()));
    } else {
        QVERIFY2(answer.isOk(), qPrintable(answer.errorText()));
        QCOMPARE(orderStatusName(answer.value().status), expected);
    }
}

void TestOrderApi::orderIdIsOnePathSegment_data()
{
    QTest::addColumn<QString>("orderId");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain") << "order-7" << "/api/order/status/order-7";
    QTest::newRow("slash and query") << "a/b?c#d" << "/api/order/status/a%2Fb%3Fc%23d";
    QTest::newRow("blank and percent") << "o 1%2F" << "/api/order/status/o%201%252F";
    QTest::newRow("dots inside") << "../x" << "/api/order/status/..%2Fx";
    QTest::newRow("non-ascii") << QStringLiteral("订单1") << "/api/order/status/%E8%AE%A2%E5%8D%951";
}

void TestOrderApi::orderIdIsOnePathSegment()
{
    QFETCH(QString, orderId);
    QFETCH(QString, path);
    PurchaseRig rig;
    rig.orderCloud().setNextOrderId(orderId);
    const auto order = completed(rig.orders.purchase(PurchaseRequest {}));
    QVERIFY(order.isOk());
    QCOMPARE(order.value().orderId, orderId);
    rig.orderCloud().setStatus(orderId, 2);

    const auto answer = completed(rig.orders.getOrderStatus(orderId));
    QVERIFY2(answer.isOk(), qPrintable(answer.errorText()));
    QCOMPARE(answer.value().status, OrderStatus::success);
    const auto sent = rig.cloud().requestsTo("GET", QStringLiteral("/api/order/status/{id}"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().path, path);
    QCOMPARE(sent.first().pathParams.value(QStringLiteral("id")), orderId);

    // An id that would name another resource is refused before anything is sent.
    for (const QString &bad : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        QVERIFY(completed(rig.orders.getOrderStatus(bad)).isError());
    }
    QCOMPARE(rig.cloud().requestsTo("GET", QStringLiteral("/api/order/status/{id}")).size(), 1);
}

void TestOrderApi::capacityOrderWithoutPointsKeepsBusinessCode()
{
    PurchaseRig rig;
    PurchaseRequest request;
    request.type = PurchaseRequestType::fiftyPairLimit;
    const auto refused = completed(rig.orders.purchase(request));
    const auto error = refused.errorAs<ApiError>();
    QVERIFY2(error, qPrintable(refused.errorText()));
    QCOMPARE(error->businessCode(), FakeOrderCloud::notEnoughPointsBusinessCode);

    rig.users().addPoints(rig.userId, 600);
    QVERIFY(completed(rig.orders.purchase(request)).isOk());
    QCOMPARE(rig.points(), 350);
}

void TestOrderApi::applePurchaseContext_data()
{
    QTest::addColumn<QJsonValue>("token");
    // The token read, or the error's text.
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper case with blanks") << QJsonValue("  3F2B8C1E-6A4D-4E7B-9C21-5D8E0F1A2B3C \n")
                                            << "3f2b8c1e-6a4d-4e7b-9c21-5d8e0f1a2b3c";
    QTest::newRow("variant b") << QJsonValue("3f2b8c1e-6a4d-4e7b-bc21-5d8e0f1a2b3c") << "3f2b8c1e-6a4d-4e7b-bc21-5d8e0f1a2b3c";
    QTest::newRow("version 1") << QJsonValue("3f2b8c1e-6a4d-1e7b-9c21-5d8e0f1a2b3c") << "Invalid Apple purchase context";
    QTest::newRow("variant c") << QJsonValue("3f2b8c1e-6a4d-4e7b-cc21-5d8e0f1a2b3c") << "Invalid Apple purchase context";
    QTest::newRow("braces") << QJsonValue("{3f2b8c1e-6a4d-4e7b-9c21-5d8e0f1a2b3c}") << "Invalid Apple purchase context";
    QTest::newRow("number") << QJsonValue(42) << "app_account_token must be a string";
}

void TestOrderApi::applePurchaseContext()
{
    QFETCH(QJsonValue, token);
    QFETCH(QString, expected);
    PurchaseRig rig;
    rig.orderCloud().setAppAccountToken(token);

    const auto context = completed(rig.orders.getApplePurchaseContext());
    if (context.isOk()) {
        QCOMPARE(context.value().appAccountToken, expected);
    } else {
        const auto error = context.errorAs<Exception>();
        QVERIFY2(error, qPrintable(context.errorText()));
        QCOMPARE(error->message(), expected);
    }
}

// devcloud: the tester's request turns an order paid, and its points reach the account once.
void TestOrderApi::testerPaysAnOrderByHand()
{
    PurchaseRig rig;
    rig.cloud().seedDemo();
    const qint64 before = rig.points();
    const auto order = completed(rig.orders.purchase(PurchaseRequest {}));
    QVERIFY(order.isOk());
    QCOMPARE(completed(rig.orders.getOrderStatus(order.value().orderId)).value().status, OrderStatus::pending);

    for (int i = 0; i < 2; ++i) {
        QNetworkRequest request(QUrl(rig.cloud().url(QStringLiteral("/devcloud/orders/%1/pay").arg(order.value().orderId))));
        QNetworkReply *reply = rig.api.network.post(request, QByteArray());
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("code").toInt(), 0);
        reply->deleteLater();
    }
    QCOMPARE(completed(rig.orders.getOrderStatus(order.value().orderId)).value().status, OrderStatus::success);
    QCOMPARE(rig.points(), before + 3000);
}

VQ_TEST_GUILESS_MAIN(TestOrderApi)
#include "tst_order_api.moc"
