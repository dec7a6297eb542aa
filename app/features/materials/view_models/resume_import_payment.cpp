#include "resume_import_payment.h"

namespace vq {

ResumeImportPaymentTexts resumeImportPaymentTexts(qint64 balance, qint64 price, bool chinese)
{
    const QString n = QString::number(price);
    const QString b = QString::number(balance);
    const bool short_ = balance < price;
    ResumeImportPaymentTexts texts;
    texts.title = chinese ? QStringLiteral("导入简历") : QStringLiteral("Upload resume");
    texts.priceLine = chinese ? QStringLiteral("导入次数已用完，本次导入需 ") + n + QStringLiteral(" 砺点")
                              : QStringLiteral("No imports remaining. This import costs ") + n + QStringLiteral(" points.");
    texts.balanceLine = chinese ? QStringLiteral("当前余额：") + b + QStringLiteral(" 砺点") : QStringLiteral("Current balance: ") + b + QStringLiteral(" points");
    if (short_) {
        texts.shortageLine = chinese ? QStringLiteral("砺点不足") : QStringLiteral("Not enough points");
    }
    texts.cancelLabel = chinese ? QStringLiteral("取消") : QStringLiteral("Cancel");
    texts.primaryLabel = short_ ? (chinese ? QStringLiteral("去充值") : QStringLiteral("Add points"))
                                : (chinese ? QStringLiteral("确认导入") : QStringLiteral("Confirm import"));
    texts.primaryChoice = short_ ? ResumeImportPaymentChoice::topUp : ResumeImportPaymentChoice::confirm;
    return texts;
}

QString resumeImportPaymentChoiceText(ResumeImportPaymentChoice choice)
{
    return choice == ResumeImportPaymentChoice::topUp ? QStringLiteral("topUp") : QStringLiteral("confirm");
}

std::optional<ResumeImportPaymentChoice> resumeImportPaymentChoiceFromText(const QString &text)
{
    if (text == QLatin1String("confirm")) {
        return ResumeImportPaymentChoice::confirm;
    }
    if (text == QLatin1String("topUp")) {
        return ResumeImportPaymentChoice::topUp;
    }
    return std::nullopt;
}

QVariantMap ResumeImportFormat::paymentTexts(qint64 balance, qint64 price, bool chinese)
{
    const ResumeImportPaymentTexts texts = resumeImportPaymentTexts(balance, price, chinese);
    return {{QStringLiteral("title"), texts.title},
            {QStringLiteral("priceLine"), texts.priceLine},
            {QStringLiteral("balanceLine"), texts.balanceLine},
            {QStringLiteral("shortageLine"), texts.shortageLine},
            {QStringLiteral("cancelLabel"), texts.cancelLabel},
            {QStringLiteral("primaryLabel"), texts.primaryLabel},
            {QStringLiteral("primaryChoice"), resumeImportPaymentChoiceText(texts.primaryChoice)}};
}

} // namespace vq
