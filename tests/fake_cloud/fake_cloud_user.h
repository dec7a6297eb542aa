#pragma once

#include "fake_cloud.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vq::test {

// The account endpoints under /api/user: code requests behind a captcha, login by SMS code,
// e-mail code, password (and the one-tap phone login, which this fake refuses), the profile,
// password change, promotion codes, feedback and account deletion.
//
// Its rules: a code request needs the captcha pair (validTicket, validRandstr); the code is always
// `verificationCode`, valid once for the identifier it was requested for. Logins create the
// account on first SMS or e-mail sign-in and answer with a new token that the cloud accepts from
// then on. Wrong codes, passwords and captchas are refused with HTTP 200 and a business code.
class FakeUserCloud : public FakeCloudArea
{
public:
    static constexpr auto validTicket = "fake-captcha-ticket";
    static constexpr auto validRandstr = "fake-captcha-randstr";
    static constexpr auto verificationCode = "246810";

    // The fake's business codes. 401001 is the cloud's "wrong or expired code"; the rest are the
    // fake's own choice.
    static constexpr qint64 wrongCodeBusinessCode = 401001;
    static constexpr qint64 wrongPasswordBusinessCode = 401002;
    static constexpr qint64 captchaRejectedBusinessCode = 400002;
    static constexpr qint64 phoneAuthUnsupportedBusinessCode = 400003;
    static constexpr qint64 promotionCodeUsedBusinessCode = 406002;

    struct Account {
        QString userId;
        QString phone;
        QString email;
        QString password;
        QString type = QStringLiteral("free");
        qint64 point = 0;
        QString analyticsDistinctId;
        // Free resume imports left and the points price of a paid one (none: the profile leaves
        // the key out).
        std::optional<qint64> numImportCv = 3;
        std::optional<qint64> resumeImportPointPrice = 100;
    };

    // GET captchaClientPath: a stand-in for the captcha service's browser client (the page's
    // `TencentCaptcha`), showing a button that passes with the captcha pair above and one that
    // cancels. For devcloud and the captcha page's own test; not installed by default.
    static constexpr auto captchaClientPath = "/devcloud/captcha.js";
    static void serveCaptchaClient(FakeCloud &cloud);

    void install(FakeCloud &cloud) override;
    // The demo account (demoPhone, password "demo-password", 1200 points, one free resume import
    // left, then 30 points an import), a promotion code, and POST /devcloud/logins/expire, which
    // revokes every token handed out so far.
    void seedDemo(FakeCloud &cloud) override;
    static constexpr auto demoPhone = "+8613800138000";

    // An account that can sign in by password (and by code). Returns its user id.
    QString addAccount(const QString &phone, const QString &password, const QString &email = {});
    // Signs `userId` in without a request and returns the new token.
    QString issueToken(const QString &userId);
    // The cloud no longer accepts `token` (as after it expired).
    void revokeToken(const QString &token);
    // A code for `identifier` (phone or e-mail) as if one had been requested.
    void allowCode(const QString &identifier) { m_codesSent.insert(identifier); }
    // Adds `delta` (may be negative) to the points balance of `userId` (a purchase, a spend).
    void addPoints(const QString &userId, qint64 delta)
    {
        if (auto it = m_accounts.find(userId); it != m_accounts.end()) {
            it->point += delta;
        }
    }

    // The free resume imports left and the price of a paid one of `userId`.
    void setResumeImportTerms(const QString &userId, std::optional<qint64> freeImports, std::optional<qint64> pointPrice)
    {
        if (auto it = m_accounts.find(userId); it != m_accounts.end()) {
            it->numImportCv = freeImports;
            it->resumeImportPointPrice = pointPrice;
        }
    }

    [[nodiscard]] std::optional<Account> account(const QString &userId) const;
    [[nodiscard]] std::optional<Account> accountOfToken(const QString &token) const;
    [[nodiscard]] std::optional<Account> accountOfPhone(const QString &phone) const;
    // Every token handed out, oldest first.
    [[nodiscard]] const QStringList &issuedTokens() const { return m_issuedTokens; }
    // Identifiers a code was sent to, in order.
    [[nodiscard]] const QStringList &codeRecipients() const { return m_codeRecipients; }
    [[nodiscard]] const QStringList &feedback() const { return m_feedback; }

    // The profile's `data` as given, instead of the account's own (any JSON, to test readers).
    void setProfileData(const QJsonValue &data) { m_profileData = data; }
    // The login answer's `analytics_distinct_id` as given (undefined: the key is left out).
    void setLoginDistinctId(const QJsonValue &value) { m_loginDistinctId = value; }
    // A promotion code and the benefit it names; it can be redeemed once.
    void addPromotionCode(const QString &code, const QString &benefit) { m_promotionCodes.insert(code, benefit); }

private:
    QJsonObject loginAnswer(const QString &userId);
    QJsonObject profileOf(const Account &account) const;
    bool takeCode(const QString &identifier, const QString &code);
    QString accountByPhone(const QString &phone) const;
    QString accountByEmail(const QString &email) const;
    QString createAccount(const QString &phone, const QString &email);

    FakeCloud *m_cloud = nullptr;
    QHash<QString, Account> m_accounts;
    QHash<QString, QString> m_tokenOwners;
    QStringList m_issuedTokens;
    QSet<QString> m_codesSent;
    QStringList m_codeRecipients;
    QStringList m_feedback;
    QHash<QString, QString> m_promotionCodes;
    QSet<QString> m_redeemed;
    std::optional<QJsonValue> m_profileData;
    std::optional<QJsonValue> m_loginDistinctId;
    int m_nextUser = 1;
    int m_nextToken = 1;
};

} // namespace vq::test
