#include "fake_cloud_user.h"

#include <QUuid>

namespace vq::test {

namespace {

// The body is a JSON object with exactly `keys`, each a text; `fixed` values must match.
QStringList checkTextBody(const RecordedRequest &request, const QStringList &keys, const QHash<QString, QString> &fixed = {})
{
    QStringList problems;
    const QString where = request.describe() + QStringLiteral(": ");
    const QJsonValue json = request.json();
    if (!json.isObject()) {
        return { where + QStringLiteral("the body is not a JSON object") };
    }
    const QJsonObject body = json.toObject();
    QStringList expected = keys;
    expected.sort();
    if (body.keys() != expected) {
        problems.append(where + QStringLiteral("body keys are %1, expected %2").arg(body.keys().join(u','), expected.join(u',')));
    }
    for (const QString &key : keys) {
        if (!body.value(key).isString()) {
            problems.append(where + QStringLiteral("\"%1\" is not a text").arg(key));
        }
    }
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) {
        if (body.value(it.key()).toString() != it.value()) {
            problems.append(where + QStringLiteral("\"%1\" is not \"%2\"").arg(it.key(), it.value()));
        }
    }
    return problems;
}

// `bodyKeys`: the body's keys in the order the cloud documents them, which the client must keep.
Route userRoute(const QByteArray &method, const QString &path, Auth auth, bool withBody = true, const QStringList &bodyKeys = {})
{
    Route route;
    route.method = method;
    route.path = path;
    route.auth = auth;
    if (withBody) {
        route.jsonContentType = Route::restJson();
    }
    if (!bodyKeys.isEmpty()) {
        route.keyOrder = { { QString(), bodyKeys } };
    }
    return route;
}

QString text(const RecordedRequest &request, const QString &key)
{
    return request.json().toObject().value(key).toString();
}

QString bearerToken(const RecordedRequest &request)
{
    return QString::fromUtf8(request.header("authorization").mid(7));
}

bool captchaPassed(const RecordedRequest &request)
{
    return text(request, QStringLiteral("ticket")) == QLatin1String(FakeUserCloud::validTicket)
        && text(request, QStringLiteral("rand_string")) == QLatin1String(FakeUserCloud::validRandstr);
}

// The phone as the service's answers show it: the mainland dial code "+86" left out, the digits
// alone, their first 3 and last 4 around "****" ("****" alone for fewer than 7 digits).
QString maskPhone(const QString &phone)
{
    const QString number = phone.startsWith(QLatin1String("+86")) ? phone.mid(3) : phone;
    QString digits;
    for (const QChar c : number) {
        if (c.isDigit() && c.unicode() < 0x80) {
            digits += c;
        }
    }
    if (digits.size() < 7) {
        return QStringLiteral("****");
    }
    return digits.left(3) + QStringLiteral("****") + digits.right(4);
}

// The stand-in of the captcha service's browser client.
QByteArray captchaScript()
{
    return QByteArray("// devcloud's captcha: no challenge, a button to pass and one to cancel, in the page's language.\n"
                      "window.TencentCaptcha = function (appId, callback, options) {\n"
                      "  var english = !!options && options.userLanguage === 'en';\n"
                      "  this.show = function () {\n"
                      "    var box = document.createElement('div');\n"
                      "    box.style.cssText = 'font: 16px sans-serif; padding: 24px; text-align: center';\n"
                      "    box.appendChild(document.createTextNode('devcloud captcha (' + appId + ')'));\n"
                      "    function button(id, text, answer) {\n"
                      "      var b = document.createElement('button');\n"
                      "      b.id = id; b.textContent = text; b.style.margin = '12px';\n"
                      "      b.onclick = function () { box.remove(); callback(answer); };\n"
                      "      box.appendChild(b);\n"
                      "    }\n"
                      "    button('devcloud-captcha-pass', english ? 'Pass' : '通过', { ret: 0, ticket: '")
        + FakeUserCloud::validTicket + "', randstr: '" + FakeUserCloud::validRandstr
        + "' });\n"
          "    button('devcloud-captcha-cancel', english ? 'Cancel' : '取消', { ret: 4 });\n"
          "    document.body.appendChild(box);\n"
          "  };\n"
          "};\n";
}

} // namespace

void FakeUserCloud::serveCaptchaClient(FakeCloud &cloud)
{
    Route route;
    route.path = QString::fromLatin1(captchaClientPath);
    route.auth = Auth::None;
    route.apiHeaders = false;
    route.anyHeaders = true;
    cloud.route(route, [](Exchange &exchange) { exchange.respond(200, captchaScript(), "text/javascript; charset=utf-8"); });
}

void FakeUserCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;
    const QStringList codeRequestKeys { QStringLiteral("ticket"), QStringLiteral("rand_string") };

    Route smsCode = userRoute("POST", QStringLiteral("/api/user/login_sms/request_code"), Auth::None, true,
        { QStringLiteral("phone"), QStringLiteral("ticket"), QStringLiteral("rand_string") });
    smsCode.check = [codeRequestKeys](const RecordedRequest &request) {
        return checkTextBody(request, QStringList { QStringLiteral("phone") } + codeRequestKeys);
    };
    cloud.route(smsCode, [this](Exchange &exchange) {
        if (!captchaPassed(exchange.request())) {
            exchange.respondBusinessError(captchaRejectedBusinessCode, QStringLiteral("人机验证失败"));
            return;
        }
        const QString phone = text(exchange.request(), QStringLiteral("phone"));
        m_codesSent.insert(phone);
        m_codeRecipients.append(phone);
        exchange.respondOk();
    });

    Route emailCode = userRoute("POST", QStringLiteral("/api/user/login_ses/request_code"), Auth::None, true,
        { QStringLiteral("email"), QStringLiteral("ticket"), QStringLiteral("rand_string") });
    emailCode.check = [codeRequestKeys](const RecordedRequest &request) {
        return checkTextBody(request, QStringList { QStringLiteral("email") } + codeRequestKeys);
    };
    cloud.route(emailCode, [this](Exchange &exchange) {
        if (!captchaPassed(exchange.request())) {
            exchange.respondBusinessError(captchaRejectedBusinessCode, QStringLiteral("人机验证失败"));
            return;
        }
        const QString email = text(exchange.request(), QStringLiteral("email"));
        m_codesSent.insert(email);
        m_codeRecipients.append(email);
        exchange.respondOk(QJsonObject { { QStringLiteral("sent"), true } });
    });

    Route smsLogin = userRoute("POST", QStringLiteral("/api/user/login_sms"), Auth::None, true,
        { QStringLiteral("phone"), QStringLiteral("code"), QStringLiteral("biz") });
    smsLogin.check = [](const RecordedRequest &request) {
        return checkTextBody(request, { QStringLiteral("phone"), QStringLiteral("code"), QStringLiteral("biz") },
            { { QStringLiteral("biz"), QStringLiteral("interview") } });
    };
    cloud.route(smsLogin, [this](Exchange &exchange) {
        const QString phone = text(exchange.request(), QStringLiteral("phone"));
        if (!takeCode(phone, text(exchange.request(), QStringLiteral("code")))) {
            exchange.respondBusinessError(wrongCodeBusinessCode, QStringLiteral("验证码错误或已过期"));
            return;
        }
        QString userId = accountByPhone(phone);
        if (userId.isEmpty()) {
            userId = createAccount(phone, {});
        }
        exchange.respondOk(loginAnswer(userId));
    });

    Route emailLogin
        = userRoute("POST", QStringLiteral("/api/user/login_ses"), Auth::None, true, { QStringLiteral("email"), QStringLiteral("code") });
    emailLogin.check = [](const RecordedRequest &request) {
        return checkTextBody(request, { QStringLiteral("email"), QStringLiteral("code") });
    };
    cloud.route(emailLogin, [this](Exchange &exchange) {
        const QString email = text(exchange.request(), QStringLiteral("email"));
        if (!takeCode(email, text(exchange.request(), QStringLiteral("code")))) {
            exchange.respondBusinessError(wrongCodeBusinessCode, QStringLiteral("验证码错误或已过期"));
            return;
        }
        QString userId = accountByEmail(email);
        if (userId.isEmpty()) {
            userId = createAccount({}, email);
        }
        exchange.respondOk(loginAnswer(userId));
    });

    Route passwordLogin = userRoute(
        "POST", QStringLiteral("/api/user/login_password"), Auth::None, true, { QStringLiteral("phone"), QStringLiteral("password") });
    passwordLogin.check = [](const RecordedRequest &request) {
        return checkTextBody(request, { QStringLiteral("phone"), QStringLiteral("password") });
    };
    cloud.route(passwordLogin, [this](Exchange &exchange) {
        const QString userId = accountByPhone(text(exchange.request(), QStringLiteral("phone")));
        const QString password = text(exchange.request(), QStringLiteral("password"));
        if (userId.isEmpty() || m_accounts.value(userId).password.isEmpty() || m_accounts.value(userId).password != password) {
            exchange.respondBusinessError(wrongPasswordBusinessCode, QStringLiteral("手机号或密码错误"));
            return;
        }
        exchange.respondOk(loginAnswer(userId));
    });

    Route phoneAuth = userRoute("POST", QStringLiteral("/api/user/login_phone_auth"), Auth::None, true,
        { QStringLiteral("access_token"), QStringLiteral("platform"), QStringLiteral("biz") });
    phoneAuth.check = [](const RecordedRequest &request) {
        return checkTextBody(request, { QStringLiteral("access_token"), QStringLiteral("platform"), QStringLiteral("biz") },
            { { QStringLiteral("biz"), QStringLiteral("interview") } });
    };
    cloud.route(phoneAuth,
        [](Exchange &exchange) { exchange.respondBusinessError(phoneAuthUnsupportedBusinessCode, QStringLiteral("不支持的登录方式")); });

    cloud.route(userRoute("GET", QStringLiteral("/api/user/profile"), Auth::Bearer, false), [this](Exchange &exchange) {
        if (m_profileData) {
            exchange.respondOk(*m_profileData);
            return;
        }
        const auto owner = accountOfToken(bearerToken(exchange.request()));
        exchange.respondOk(owner ? QJsonValue(profileOf(*owner)) : QJsonValue());
    });

    Route passwordCode = userRoute("POST", QStringLiteral("/api/user/password/request_code"), Auth::Bearer, true,
        { QStringLiteral("ticket"), QStringLiteral("rand_string") });
    passwordCode.check = [codeRequestKeys](const RecordedRequest &request) { return checkTextBody(request, codeRequestKeys); };
    cloud.route(passwordCode, [this](Exchange &exchange) {
        if (!captchaPassed(exchange.request())) {
            exchange.respondBusinessError(captchaRejectedBusinessCode, QStringLiteral("人机验证失败"));
            return;
        }
        const auto owner = accountOfToken(bearerToken(exchange.request()));
        const QString phone = owner ? owner->phone : QString();
        m_codesSent.insert(phone);
        m_codeRecipients.append(phone);
        exchange.respondOk(QJsonObject { { QStringLiteral("masked_phone"), maskPhone(phone) } });
    });

    Route setPassword = userRoute(
        "PUT", QStringLiteral("/api/user/password"), Auth::Bearer, true, { QStringLiteral("code"), QStringLiteral("new_password") });
    setPassword.check = [](const RecordedRequest &request) {
        return checkTextBody(request, { QStringLiteral("code"), QStringLiteral("new_password") });
    };
    cloud.route(setPassword, [this](Exchange &exchange) {
        const QString oldToken = bearerToken(exchange.request());
        const QString userId = m_tokenOwners.value(oldToken);
        if (!takeCode(m_accounts.value(userId).phone, text(exchange.request(), QStringLiteral("code")))) {
            exchange.respondBusinessError(wrongCodeBusinessCode, QStringLiteral("验证码错误或已过期"));
            return;
        }
        m_accounts[userId].password = text(exchange.request(), QStringLiteral("new_password"));
        // The old token is replaced by a new one.
        revokeToken(oldToken);
        exchange.respondOk(QJsonObject { { QStringLiteral("token"), issueToken(userId) } });
    });

    Route redeem = userRoute("POST", QStringLiteral("/api/user/promotion/redeem"), Auth::Bearer);
    redeem.check = [](const RecordedRequest &request) { return checkTextBody(request, { QStringLiteral("code") }); };
    cloud.route(redeem, [this](Exchange &exchange) {
        const QString code = text(exchange.request(), QStringLiteral("code"));
        if (!m_promotionCodes.contains(code)) {
            exchange.respondBusinessError(401001, QStringLiteral("兑换码错误或已过期"));
            return;
        }
        if (m_redeemed.contains(code)) {
            exchange.respondBusinessError(promotionCodeUsedBusinessCode, QStringLiteral("兑换码已使用"));
            return;
        }
        m_redeemed.insert(code);
        exchange.respondOk(m_promotionCodes.value(code));
    });

    Route feedback = userRoute("POST", QStringLiteral("/api/user/feedback"), Auth::Bearer);
    feedback.check = [](const RecordedRequest &request) { return checkTextBody(request, { QStringLiteral("content") }); };
    cloud.route(feedback, [this](Exchange &exchange) {
        m_feedback.append(text(exchange.request(), QStringLiteral("content")));
        exchange.respondOk();
    });

    cloud.route(userRoute("DELETE", QStringLiteral("/api/user/account"), Auth::Bearer, false), [this](Exchange &exchange) {
        const QString userId = m_tokenOwners.value(bearerToken(exchange.request()));
        for (const QString &token : m_tokenOwners.keys(userId)) {
            revokeToken(token);
        }
        m_accounts.remove(userId);
        exchange.respondOk();
    });
}

void FakeUserCloud::seedDemo(FakeCloud &cloud)
{
    const QString userId
        = addAccount(QLatin1String(demoPhone), QStringLiteral("demo-password"), QStringLiteral("demo@example.com"));
    m_accounts[userId].point = 1200;
    // One free resume import left, then paid ones at 30 points.
    m_accounts[userId].numImportCv = 1;
    m_accounts[userId].resumeImportPointPrice = 30;
    addPromotionCode(QStringLiteral("DEMO500"), QStringLiteral("five_hundred_points"));

    // By hand: POST /devcloud/logins/expire, and every login handed out so far is refused from
    // then on (HTTP 401), as after it expired; signing in again gives a new one.
    Route expire;
    expire.method = "POST";
    expire.path = QStringLiteral("/devcloud/logins/expire");
    expire.auth = Auth::None;
    expire.apiHeaders = false;
    expire.optionalHeaders = { "Accept", "Content-Type", "Content-Length", "User-Agent" };
    cloud.route(expire, [this](Exchange &exchange) {
        const QStringList tokens = m_tokenOwners.keys();
        for (const QString &token : tokens) {
            revokeToken(token);
        }
        exchange.respondOk(QJsonObject { { QStringLiteral("expired"), qint64(tokens.size()) } });
    });
}

QString FakeUserCloud::addAccount(const QString &phone, const QString &password, const QString &email)
{
    QString userId = createAccount(phone, email);
    m_accounts[userId].password = password;
    return userId;
}

QString FakeUserCloud::createAccount(const QString &phone, const QString &email)
{
    Account account;
    account.userId = QStringLiteral("user-%1").arg(m_nextUser++);
    account.phone = phone;
    account.email = email;
    account.analyticsDistinctId = QStringLiteral("distinct-") + account.userId;
    m_accounts.insert(account.userId, account);
    return account.userId;
}

QString FakeUserCloud::issueToken(const QString &userId)
{
    QString token = QStringLiteral("fake-token-%1-%2").arg(m_nextToken++).arg(QUuid::createUuid().toString(QUuid::Id128));
    m_tokenOwners.insert(token, userId);
    m_issuedTokens.append(token);
    if (m_cloud) {
        m_cloud->addValidToken(token);
    }
    return token;
}

void FakeUserCloud::revokeToken(const QString &token)
{
    m_tokenOwners.remove(token);
    if (m_cloud) {
        m_cloud->removeValidToken(token);
    }
}

std::optional<FakeUserCloud::Account> FakeUserCloud::account(const QString &userId) const
{
    const auto it = m_accounts.constFind(userId);
    return it == m_accounts.cend() ? std::nullopt : std::optional(*it);
}

std::optional<FakeUserCloud::Account> FakeUserCloud::accountOfToken(const QString &token) const
{
    return account(m_tokenOwners.value(token));
}

std::optional<FakeUserCloud::Account> FakeUserCloud::accountOfPhone(const QString &phone) const
{
    for (const Account &candidate : m_accounts) {
        if (candidate.phone == phone) {
            return candidate;
        }
    }
    return std::nullopt;
}

QJsonObject FakeUserCloud::loginAnswer(const QString &userId)
{
    QJsonObject answer { { QStringLiteral("token"), issueToken(userId) } };
    const QJsonValue distinctId = m_loginDistinctId.value_or(QJsonValue(m_accounts.value(userId).analyticsDistinctId));
    if (!distinctId.isUndefined()) {
        answer.insert(QStringLiteral("analytics_distinct_id"), distinctId);
    }
    return answer;
}

QJsonObject FakeUserCloud::profileOf(const Account &account) const
{
    QJsonObject profile {
        { QStringLiteral("user_id"), account.userId },
        { QStringLiteral("phone"), account.phone },
        { QStringLiteral("email"), account.email },
        { QStringLiteral("type"), account.type },
        { QStringLiteral("pro_until"), 0 },
        { QStringLiteral("has_successful_payment"), false },
        { QStringLiteral("extra_num_qa_pair_limit"), 0 },
        { QStringLiteral("point"), account.point },
        { QStringLiteral("analytics_distinct_id"), account.analyticsDistinctId },
        { QStringLiteral("has_password"), !account.password.isEmpty() },
    };
    if (account.numImportCv) {
        profile.insert(QStringLiteral("num_import_cv"), *account.numImportCv);
    }
    if (account.resumeImportPointPrice) {
        profile.insert(QStringLiteral("resume_import_point_price"), *account.resumeImportPointPrice);
    }
    return profile;
}

bool FakeUserCloud::takeCode(const QString &identifier, const QString &code)
{
    if (identifier.isEmpty() || code != QLatin1String(verificationCode) || !m_codesSent.contains(identifier)) {
        return false;
    }
    m_codesSent.remove(identifier);
    return true;
}

QString FakeUserCloud::accountByPhone(const QString &phone) const
{
    for (const Account &account : m_accounts) {
        if (!phone.isEmpty() && account.phone == phone) {
            return account.userId;
        }
    }
    return {};
}

QString FakeUserCloud::accountByEmail(const QString &email) const
{
    for (const Account &account : m_accounts) {
        if (!email.isEmpty() && account.email == email) {
            return account.userId;
        }
    }
    return {};
}

} // namespace vq::test
