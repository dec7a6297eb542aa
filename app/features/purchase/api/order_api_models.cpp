#include "order_api_models.h"

#include "utils/exceptions.h"
#include "utils/json_integer.h"

#include <QJsonArray>
#include <QVariant>

namespace vq {

namespace {

const QString offerError = QStringLiteral("points offer needs first_order and plans");
const QString planError = QStringLiteral("points offer plan needs type, points and price_cents");

// A JSON number written without a fraction or exponent ("990", not "990.0").
bool isIntegerNumber(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

QJsonObject objectOf(const QJsonValue &json, const char *record)
{
    if (!json.isObject()) {
        throw FormatException(QLatin1String(record) + QStringLiteral(" must be an object"));
    }
    return json.toObject();
}

QString requiredText(const QJsonObject &json, const QString &key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (!value.isString()) {
        throw FormatException(QLatin1String(record) + QStringLiteral(" needs ") + key + QStringLiteral(" as a string"));
    }
    return value.toString();
}

} // namespace

PointsOfferPlanApiModel PointsOfferPlanApiModel::fromJson(const QJsonValue &json)
{
    if (!json.isObject()) {
        throw FormatException(QStringLiteral("points offer plan must be an object"));
    }
    const QJsonObject object = json.toObject();
    const QJsonValue type = object.value(QStringLiteral("type"));
    const QJsonValue points = object.value(QStringLiteral("points"));
    const QJsonValue price = object.value(QStringLiteral("price_cents"));
    if (!type.isString() || !isIntegerNumber(points) || !isIntegerNumber(price)) {
        throw FormatException(planError);
    }
    PointsOfferPlanApiModel plan;
    plan.type = type.toString();
    plan.points = points.toInteger();
    plan.priceCents = price.toInteger();
    const QJsonValue original = object.value(QStringLiteral("original_price_cents"));
    if (isIntegerNumber(original) && original.toInteger() >= 1) {
        plan.originalPriceCents = original.toInteger();
    }
    return plan;
}

QJsonObject PointsOfferPlanApiModel::toJson() const
{
    QJsonObject json { { QStringLiteral("type"), type }, { QStringLiteral("points"), points },
        { QStringLiteral("price_cents"), priceCents } };
    if (originalPriceCents) {
        json.insert(QStringLiteral("original_price_cents"), *originalPriceCents);
    }
    return json;
}

PointsOfferApiModel PointsOfferApiModel::fromJson(const QJsonValue &json)
{
    if (!json.isObject()) {
        throw FormatException(offerError);
    }
    const QJsonObject object = json.toObject();
    const QJsonValue firstOrder = object.value(QStringLiteral("first_order"));
    const QJsonValue plans = object.value(QStringLiteral("plans"));
    if (!firstOrder.isBool() || !plans.isArray()) {
        throw FormatException(offerError);
    }
    PointsOfferApiModel offer;
    offer.firstOrder = firstOrder.toBool();
    for (const QJsonValue &plan : plans.toArray()) {
        offer.plans.append(PointsOfferPlanApiModel::fromJson(plan));
    }
    return offer;
}

QJsonObject PointsOfferApiModel::toJson() const
{
    QJsonArray array;
    for (const PointsOfferPlanApiModel &plan : plans) {
        array.append(plan.toJson());
    }
    return { { QStringLiteral("first_order"), firstOrder }, { QStringLiteral("plans"), array } };
}

QJsonObject PurchaseRequestApiModel::toJson() const
{
    return {
        { QStringLiteral("processor"), processor },
        { QStringLiteral("user_agent"), userAgent },
        { QStringLiteral("type"), type },
        { QStringLiteral("discount"), discount },
        { QStringLiteral("quantity"), quantity },
    };
}

QString PurchaseRequestApiModel::toString() const
{
    return QStringLiteral("PurchaseRequestApiModel(processor: %1, userAgent: %2, type: %3, discount: %4, quantity: %5)")
        .arg(processor)
        .arg(userAgent)
        .arg(type, discount)
        .arg(quantity);
}

PurchaseResponseApiModel PurchaseResponseApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOf(json, "purchase response");
    PurchaseResponseApiModel response { requiredText(object, QStringLiteral("pay_url"), "purchase response"),
        requiredText(object, QStringLiteral("order"), "purchase response") };
    // An order without a page or an id cannot be paid or followed: a failed creation, not an order.
    if (response.payUrl.trimmed().isEmpty() || response.orderId.isEmpty()) {
        throw FormatException(QStringLiteral("purchase response needs a non-empty pay_url and order"));
    }
    return response;
}

QJsonObject PurchaseResponseApiModel::toJson() const
{
    return { { QStringLiteral("pay_url"), payUrl }, { QStringLiteral("order"), orderId } };
}

QString PurchaseResponseApiModel::toString() const
{
    return QStringLiteral("PurchaseResponseApiModel(payUrl: %1, orderId: %2)").arg(payUrl, orderId);
}

GetOrderStatusResponseApiModel GetOrderStatusResponseApiModel::fromJson(const QJsonValue &json)
{
    const QJsonObject object = objectOf(json, "order status");
    const QJsonValue status = object.value(QStringLiteral("status"));
    if (!status.isDouble()) {
        throw FormatException(QStringLiteral("order status needs status as a number"));
    }
    // Any value beyond the range of known states reads as invalid (0).
    return { jsonInteger<qint64>(status, JsonFraction::truncate).value_or(0) };
}

QJsonObject GetOrderStatusResponseApiModel::toJson() const
{
    return { { QStringLiteral("status"), status } };
}

QString GetOrderStatusResponseApiModel::toString() const
{
    return QStringLiteral("GetOrderStatusResponseApiModel(status: %1)").arg(status);
}

ApplePurchaseContextApiModel ApplePurchaseContextApiModel::fromJson(const QJsonValue &json)
{
    const QJsonValue token = json.toObject().value(QStringLiteral("app_account_token"));
    if (!token.isString()) {
        throw FormatException(QStringLiteral("app_account_token must be a string"));
    }
    return { token.toString() };
}

QJsonObject ApplePurchaseContextApiModel::toJson() const
{
    return { { QStringLiteral("app_account_token"), appAccountToken } };
}

} // namespace vq
