#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace vq {

// The wire records of the order service, read from the envelope's `data`. Readers raise
// FormatException for a reply of the wrong shape; unknown keys are ignored.

struct PointsOfferPlanApiModel {
    QString type;
    qint64 points = 0;
    qint64 priceCents = 0;
    // Kept only when the cloud sent an integer of at least 1.
    std::optional<qint64> originalPriceCents;

    friend bool operator==(const PointsOfferPlanApiModel &, const PointsOfferPlanApiModel &) = default;
    static PointsOfferPlanApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
};

struct PointsOfferApiModel {
    bool firstOrder = false;
    QList<PointsOfferPlanApiModel> plans;

    friend bool operator==(const PointsOfferApiModel &, const PointsOfferApiModel &) = default;
    static PointsOfferApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
};

// The body of POST /api/order/subscribe; every key is always written.
struct PurchaseRequestApiModel {
    int processor = 2;
    int userAgent = 2;
    QString type;
    QString discount = QStringLiteral("none");
    qint64 quantity = 1;

    friend bool operator==(const PurchaseRequestApiModel &, const PurchaseRequestApiModel &) = default;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct PurchaseResponseApiModel {
    QString payUrl;
    QString orderId;

    friend bool operator==(const PurchaseResponseApiModel &, const PurchaseResponseApiModel &) = default;
    static PurchaseResponseApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct GetOrderStatusResponseApiModel {
    // The cloud's number, a fractional one truncated.
    qint64 status = 0;

    friend bool operator==(const GetOrderStatusResponseApiModel &, const GetOrderStatusResponseApiModel &) = default;
    static GetOrderStatusResponseApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
};

struct ApplePurchaseContextApiModel {
    QString appAccountToken;

    friend bool operator==(const ApplePurchaseContextApiModel &, const ApplePurchaseContextApiModel &) = default;
    static ApplePurchaseContextApiModel fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;
};

} // namespace vq
