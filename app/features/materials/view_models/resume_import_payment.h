#pragma once

#include "materials/view_models/resume_import_entry.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

// What the paid-import question says for a price and a balance (plain integers, never grouped),
// and what its primary button answers: a balance equal to the price is enough.
struct ResumeImportPaymentTexts {
    QString title;
    QString priceLine;
    QString balanceLine;
    QString shortageLine; // empty when the balance is enough
    QString cancelLabel;
    QString primaryLabel;
    ResumeImportPaymentChoice primaryChoice = ResumeImportPaymentChoice::confirm;
};
[[nodiscard]] ResumeImportPaymentTexts resumeImportPaymentTexts(qint64 balance, qint64 price, bool chinese);

// "confirm" and "topUp", the dialog's answers; anything else is no answer.
[[nodiscard]] QString resumeImportPaymentChoiceText(ResumeImportPaymentChoice choice);
[[nodiscard]] std::optional<ResumeImportPaymentChoice> resumeImportPaymentChoiceFromText(const QString &text);

// The import screens' rules for QML.
class ResumeImportFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // {title, priceLine, balanceLine, shortageLine, cancelLabel, primaryLabel, primaryChoice}.
    Q_INVOKABLE static QVariantMap paymentTexts(qint64 balance, qint64 price, bool chinese);
};

} // namespace vq
