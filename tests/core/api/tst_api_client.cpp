#include "api_test_rig.h"
#include "suite_main.h"

#include "log_capture.h"
#include "refusing_port.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

Route probe(const QByteArray &method = "GET", Auth auth = Auth::Bearer)
{
    Route route;
    route.method = method;
    route.path = QStringLiteral("/api/probe");
    route.auth = auth;
    return route;
}

// Not a std::exception, as a strict reader's type error is not.
struct ShapeError {
    QString message;
};

} // namespace

class TestApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The outcome rules of every REST call, by what the cloud answers.
    void outcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // ok, none, api, format
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<qint64>("expectedCode");

        QTest::newRow("200 code 0 with data") << 200 << QByteArray(R"({"code":0,"data":{"x":7}})") << "ok" << 0 << 0LL;
        QTest::newRow("200 code 0 without data") << 200 << QByteArray(R"({"code":0})") << "none" << 0 << 0LL;
        QTest::newRow("200 code 0 data null") << 200 << QByteArray(R"({"code":0,"data":null})") << "none" << 0 << 0LL;
        QTest::newRow("200 code 0.0 counts as 0") << 200 << QByteArray(R"({"code":0.0,"data":{"x":7}})") << "ok" << 0 << 0LL;
        QTest::newRow("200 business code") << 200 << QByteArray(R"({"code":407002,"msg":"余额不足"})") << "api" << 200 << 407002LL;
        QTest::newRow("201 with code 0") << 201 << QByteArray(R"({"code":0,"data":{"x":7}})") << "api" << 201 << 0LL;
        QTest::newRow("204") << 204 << QByteArray() << "api" << 204 << 0LL;
        QTest::newRow("302 is not followed") << 302 << QByteArray(R"({"code":0})") << "api" << 302 << 0LL;
        QTest::newRow("403 with business code in body") << 403 << QByteArray(R"({"code":5})") << "api" << 403 << 0LL;
        QTest::newRow("500") << 500 << QByteArray(R"({"code":500,"msg":"boom"})") << "api" << 500 << 0LL;
        QTest::newRow("502 html") << 502 << QByteArray("<html>bad gateway</html>") << "api" << 502 << 0LL;
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>ok</html>") << "format" << 0 << 0LL;
        QTest::newRow("200 JSON array") << 200 << QByteArray(R"([{"code":0}])") << "format" << 0 << 0LL;
        QTest::newRow("200 JSON text") << 200 << QByteArray(R"("ok")") << "format" << 0 << 0LL;
        QTest::newRow("200 code missing") << 200 << QByteArray(R"({"data":{}})") << "format" << 0 << 0LL;
        QTest::newRow("200 code fractional") << 200 << QByteArray(R"({"code":7.5})") << "format" << 0 << 0LL;
        QTest::newRow("200 code as text") << 200 << QByteArray(R"({"code":"0","data":1})") << "format" << 0 << 0LL;
        QTest::newRow("200 malformed UTF-8") << 200 << QByteArray("{\"code\":0,\"data\":\"\xff\"}") << "format" << 0 << 0LL;
        QTest::newRow("200 empty body") << 200 << QByteArray() << "format" << 0 << 0LL;
    }
    void outcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(int, expectedStatus);
        QFETCH(qint64, expectedCode);

        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe(), reply::status(status, body));
        int parserCalls = 0;
        auto parser = [&parserCalls](const QJsonValue &data) -> std::optional<int> {
            ++parserCalls;
            return data.toObject().value(QStringLiteral("x")).toInt();
        };
        const auto result = awaitTask(rig.client->sendRequest(parser, HttpMethod::Get, QStringLiteral("/api/probe")));
        QVERIFY(result);

        if (expected == QLatin1String("ok")) {
            QVERIFY2(result->isOk(), qPrintable(result->toString()));
            QCOMPARE(result->value(), std::optional(7));
            QCOMPARE(parserCalls, 1);
        } else if (expected == QLatin1String("none")) {
            QVERIFY2(result->isOk(), qPrintable(result->toString()));
            QCOMPARE(result->value(), std::nullopt);
            QCOMPARE(parserCalls, 0);
        } else if (expected == QLatin1String("api")) {
            const auto error = errorOf<ApiError>(*result);
            QVERIFY2(error, qPrintable(result->toString()));
            QCOMPARE(error->httpStatusCode(), expectedStatus);
            QCOMPARE(error->businessCode(), expectedCode);
            QCOMPARE(error->response(), QString::fromUtf8(body));
            QCOMPARE(parserCalls, 0);
        } else {
            QVERIFY2(errorOf<FormatException>(*result), qPrintable(result->toString()));
            QCOMPARE(parserCalls, 0);
        }
    }

    // Whatever a parser throws for a reply of the wrong shape is the call's Error; nothing escapes.
    void parserFailuresAreErrors()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe(), reply::ok(QJsonArray { 1, 2 }));

        const auto formatError = awaitTask(rig.client->sendRequest(
            [](const QJsonValue &data) -> QString {
                if (!data.isObject()) {
                    throw FormatException(QStringLiteral("data must be an object"));
                }
                return {};
            },
            HttpMethod::Get, QStringLiteral("/api/probe")));
        QVERIFY(formatError);
        QCOMPARE(errorOf<FormatException>(*formatError)->message(), QStringLiteral("data must be an object"));

        const auto typeError = awaitTask(
            rig.client->sendRequest([](const QJsonValue &) -> QString { throw ShapeError { QStringLiteral("items must be a list") }; },
                HttpMethod::Get, QStringLiteral("/api/probe")));
        QVERIFY(typeError);
        QVERIFY(typeError->isError());
        QVERIFY2(errorOf<ShapeError>(*typeError), qPrintable(typeError->toString()));
        QCOMPARE(errorOf<ShapeError>(*typeError)->message, QStringLiteral("items must be a list"));
    }

    // A parser that cannot take "no value" gets a format error instead of an empty value.
    void missingDataForAValueParser()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe(), reply::ok());
        const auto result = awaitTask(
            rig.client->sendRequest([](const QJsonValue &v) { return v.toInt(); }, HttpMethod::Get, QStringLiteral("/api/probe")));
        QVERIFY(result);
        QCOMPARE(errorOf<FormatException>(*result)->message(), QStringLiteral("Response has no data"));
    }

    // A 401 on an authenticated call runs both hooks once, in order; the login endpoints run none.
    void unauthorized_data()
    {
        QTest::addColumn<bool>("requireAuth");
        QTest::addColumn<QStringList>("hooks");
        QTest::newRow("authenticated call") << true << QStringList { QStringLiteral("logout"), QStringLiteral("login") };
        QTest::newRow("unauthenticated call") << false << QStringList {};
    }
    void unauthorized()
    {
        QFETCH(bool, requireAuth);
        QFETCH(QStringList, hooks);

        ApiRig rig;
        rig.cloud.route(probe("POST", requireAuth ? Auth::Bearer : Auth::None), reply::status(401, R"({"code":401,"msg":"expired"})"));
        rig.signIn(QStringLiteral("stale"));
        QStringList ran;
        rig.client->setOnUnauthorized([&ran] { ran.append(QStringLiteral("logout")); });
        rig.client->setOnLoginRequired([&ran] { ran.append(QStringLiteral("login")); });

        RequestOptions options;
        options.requireAuth = requireAuth;
        const auto result = awaitTask(rig.client->sendRequest(HttpMethod::Post, QStringLiteral("/api/probe"), options));
        QVERIFY(result);
        const auto error = errorOf<ApiError>(*result);
        QVERIFY(error);
        QCOMPARE(error->httpStatusCode(), 401);
        QCOMPARE(error->businessCode(), 0);
        QCOMPARE(error->response(), QStringLiteral(R"({"code":401,"msg":"expired"})"));
        QCOMPARE(ran, hooks);
        QCOMPARE(rig.cloud.requests().size(), 1);
        QCOMPARE(rig.cloud.requests().first().hasHeader("authorization"), requireAuth);
    }

    // A token the cloud no longer accepts is answered 401 like any other; the hooks run once.
    void expiredTokenRunsHooksOnce()
    {
        ApiRig rig;
        rig.cloud.route(probe());
        rig.client->setAuthHeaderProvider([] { return std::optional(QStringLiteral("Bearer revoked")); });
        int unauthorized = 0;
        int loginRequired = 0;
        rig.client->setOnUnauthorized([&] { ++unauthorized; });
        rig.client->setOnLoginRequired([&] { ++loginRequired; });
        const auto result = awaitTask(rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe")));
        QCOMPARE(errorOf<ApiError>(*result)->httpStatusCode(), 401);
        QCOMPARE(unauthorized, 1);
        QCOMPARE(loginRequired, 1);
    }

    // A 401 that answers a call made with another login than the one in place by the answer (signed
    // out and in again, or signed in, while the call was on its way) says nothing of the login in
    // place: no hook runs, and that login stays. A 401 to the login in place runs both, as does one
    // that comes once signed out. (An empty text: no authorization.)
    void unauthorizedForAReplacedLogin_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("inPlaceAtTheAnswer");
        QTest::addColumn<QStringList>("hooks");
        const QStringList both { QStringLiteral("logout"), QStringLiteral("login") };
        QTest::newRow("replaced") << "Bearer first" << "Bearer next" << QStringList {};
        QTest::newRow("signed in meanwhile") << "" << "Bearer next" << QStringList {};
        QTest::newRow("the same") << "Bearer first" << "Bearer first" << both;
        QTest::newRow("signed out meanwhile") << "Bearer first" << "" << both;
    }
    void unauthorizedForAReplacedLogin()
    {
        QFETCH(QString, sent);
        QFETCH(QString, inPlaceAtTheAnswer);
        QFETCH(QStringList, hooks);
        ApiRig rig;
        rig.cloud.addValidToken(QStringLiteral("first"));
        QString authorization = sent;
        rig.client->setAuthHeaderProvider(
            [&authorization] { return authorization.isEmpty() ? std::nullopt : std::optional(authorization); });
        const Handler expired = reply::status(401, R"({"code":401,"msg":"expired"})");
        rig.cloud.route(probe("GET", sent.isEmpty() ? Auth::None : Auth::Bearer), [&](Exchange &exchange) {
            authorization = inPlaceAtTheAnswer;
            expired(exchange);
        });
        QStringList ran;
        rig.client->setOnUnauthorized([&ran] { ran.append(QStringLiteral("logout")); });
        rig.client->setOnLoginRequired([&ran] { ran.append(QStringLiteral("login")); });
        const auto result = awaitTask(rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe")));
        QVERIFY(result);
        QCOMPARE(errorOf<ApiError>(*result)->httpStatusCode(), 401);
        QCOMPARE(ran, hooks);
        QCOMPARE(rig.cloud.requests().first().header("authorization"), sent.toUtf8());
    }

    void transportFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("connection dropped before an answer") << "drop";
        QTest::newRow("connection refused") << "refused";
    }
    void transportFailures()
    {
        QFETCH(QString, failure);
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe(), reply::drop());
        std::unique_ptr<ApiClientImpl> client;
        const RefusingPort refusing;
        if (failure == QLatin1String("refused")) {
            QVERIFY(refusing.isValid());
            client = std::make_unique<ApiClientImpl>(ApiOrigin::parse(refusing.origin()), rig.network, rig.clock, rig.appInfo, rig.deviceInfo);
        }
        ApiClientImpl &target = client ? *client : *rig.client;
        const auto result = awaitTask(target.sendRequest(HttpMethod::Get, QStringLiteral("/api/probe")));
        QVERIFY(result);
        const auto error = errorOf<NetworkException>(*result);
        QVERIFY2(error, qPrintable(result->toString()));
        QVERIFY(error->error() != QNetworkReply::NoError);
    }

    // A call whose connection closes before any answer is not sent again: a repeated order or
    // redemption would be a second one.
    void droppedCallIsNotRepeated_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::newRow("POST with body") << QByteArray("POST") << true;
        QTest::newRow("POST without body") << QByteArray("POST") << false;
        QTest::newRow("PATCH with body") << QByteArray("PATCH") << true;
        QTest::newRow("PUT with body") << QByteArray("PUT") << true;
    }
    void droppedCallIsNotRepeated()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        ApiRig rig;
        rig.signIn();
        Route route = probe(method);
        if (withBody) {
            route.jsonContentType = Route::restJson();
        }
        rig.cloud.route(route, reply::drop());
        RequestOptions options;
        if (withBody) {
            options.jsonBody = QJsonObject { { QStringLiteral("type"), QStringLiteral("1000_points") } };
        }
        const HttpMethod verb = method == "POST" ? HttpMethod::Post : method == "PUT" ? HttpMethod::Put : HttpMethod::Patch;
        const auto result = awaitTask(rig.client->sendRequest(verb, QStringLiteral("/api/probe"), options));
        QVERIFY(result);
        QVERIFY2(errorOf<NetworkException>(*result), qPrintable(result->toString()));
        QCOMPARE(rig.cloud.requests().size(), 1);
    }

    void userWritesAreCountedUntilTheirAnswer_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("saved") << true << true;
        QTest::newRow("refused by the cloud") << true << false;
        QTest::newRow("the connection dropped") << false << false;
    }

    // A call marked as the user's write counts among the writes in flight from the call on (the
    // request has not left yet) until its answer, and ends saying whether it was saved; a call
    // not marked never counts.
    void userWritesAreCountedUntilTheirAnswer()
    {
        QFETCH(bool, answered);
        QFETCH(bool, succeeded);
        ApiRig rig;
        rig.signIn();
        UserWrites writes;
        rig.client->setUserWrites(&writes);
        QList<bool> ended;
        connect(&writes, &UserWrites::ended, this, [&ended](bool ok) { ended.append(ok); });
        rig.cloud.route(probe("PATCH"), answered ? (succeeded ? reply::ok() : reply::businessError(500001, QStringLiteral("保存失败"))) : reply::drop());
        rig.cloud.holdWhere([](const RecordedRequest &) { return true; });

        auto write = rig.client->sendRequest(HttpMethod::Patch, QStringLiteral("/api/probe"), asUserWrite());
        QCOMPARE(writes.inFlight(), 1);
        QTRY_COMPARE(rig.cloud.held().size(), 1);
        auto read = rig.client->sendRequest(HttpMethod::Patch, QStringLiteral("/api/probe"));
        QTRY_COMPARE(rig.cloud.held().size(), 2);
        QCOMPARE(writes.inFlight(), 1);
        QVERIFY(ended.isEmpty());

        rig.cloud.holdWhere({});
        rig.cloud.releaseHeld();
        const auto result = awaitTask(std::move(write));
        QVERIFY(result);
        QCOMPARE(result->isOk(), succeeded);
        QCOMPARE(writes.inFlight(), 0);
        QCOMPARE(ended, QList<bool> { succeeded });
        QVERIFY(awaitTask(std::move(read)));
        QCOMPARE(ended.size(), 1);
    }

    // A token cancelled before the call: nothing is sent.
    void cancelledBeforeTheCall()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe());
        ApiRequestCancellation cancellation;
        cancellation.cancel();
        cancellation.cancel();
        RequestOptions options;
        options.cancellation = &cancellation;
        const auto result = awaitTask(rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe"), options));
        QVERIFY(result);
        QCOMPARE(errorOf<ApiRequestCancelledException>(*result)->toString(), QStringLiteral("API request cancelled"));
        QVERIFY(rig.cloud.requests().isEmpty());
    }

    // Cancelled while the headers are still being gathered: the request never leaves.
    void cancelledBeforeTheRequestLeaves()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe());
        rig.deviceInfo.slow = true;
        ApiRequestCancellation cancellation;
        RequestOptions options;
        options.cancellation = &cancellation;
        auto task = rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe"), options);
        QVERIFY(!task.isReady());
        cancellation.cancel();
        rig.clock.advance(500ms);
        const auto result = awaitTask(std::move(task));
        QVERIFY(result);
        QVERIFY(errorOf<ApiRequestCancelledException>(*result));
        QVERIFY(rig.cloud.requests().isEmpty());
    }

    // A call bound to a login goes out only under that login: the login is read as the request
    // leaves, after the headers were gathered. One that changed meanwhile (signed out, or another
    // login in place) ends the call unsent; the same login again (signed out and back in) sends it.
    // (An empty text: no authorization.)
    void aCallBoundToALoginGoesOutOnlyUnderIt_data()
    {
        QTest::addColumn<QString>("inPlaceAsItLeaves");
        QTest::addColumn<bool>("sent");
        QTest::newRow("the same login") << "Bearer first" << true;
        QTest::newRow("signed out meanwhile") << "" << false;
        QTest::newRow("another login meanwhile") << "Bearer next" << false;
    }
    void aCallBoundToALoginGoesOutOnlyUnderIt()
    {
        QFETCH(QString, inPlaceAsItLeaves);
        QFETCH(bool, sent);
        ApiRig rig;
        rig.cloud.addValidToken(QStringLiteral("first"));
        rig.cloud.addValidToken(QStringLiteral("next"));
        QString authorization = QStringLiteral("Bearer first");
        rig.client->setAuthHeaderProvider(
            [&authorization] { return authorization.isEmpty() ? std::nullopt : std::optional(authorization); });
        rig.cloud.route(probe("POST", inPlaceAsItLeaves.isEmpty() ? Auth::None : Auth::Bearer), reply::ok(QJsonObject()));
        int hooks = 0;
        rig.client->setOnUnauthorized([&hooks] { ++hooks; });
        RequestOptions options;
        options.login = rig.client->currentLogin();
        rig.deviceInfo.slow = true;
        auto task = rig.client->sendRequest(HttpMethod::Post, QStringLiteral("/api/probe"), options);
        QVERIFY(!task.isReady());
        authorization = inPlaceAsItLeaves;
        rig.deviceInfo.release();
        const auto result = awaitTask(std::move(task));
        QVERIFY(result);
        if (sent) {
            QVERIFY2(result->isOk(), qPrintable(result->errorText()));
            QCOMPARE(rig.cloud.requests().size(), 1);
            QCOMPARE(rig.cloud.requests().first().header("authorization"), QByteArray("Bearer first"));
        } else {
            const auto error = errorOf<ApiLoginChangedException>(*result);
            QVERIFY2(error, qPrintable(result->errorText()));
            QCOMPARE(error->toString(), QStringLiteral("API request not sent: the login changed"));
            QVERIFY(rig.cloud.requests().isEmpty());
        }
        QCOMPARE(hooks, 0);
        // Unbound, the same call goes out under whatever login is in place.
        const auto unbound = awaitTask(rig.client->sendRequest(HttpMethod::Post, QStringLiteral("/api/probe")));
        QVERIFY(unbound);
        QVERIFY2(unbound->isOk(), qPrintable(unbound->errorText()));
        QCOMPARE(rig.cloud.requests().last().header("authorization"), inPlaceAsItLeaves.toUtf8());
    }

    // Cancelled while the request runs: the connection is aborted and the call ends with that
    // connection's Error; a second cancel is harmless.
    void cancelledWhileRunning()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe(), reply::hang());
        ApiRequestCancellation cancellation;
        RequestOptions options;
        options.cancellation = &cancellation;
        auto task = rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe"), options);
        QTRY_COMPARE(rig.cloud.unanswered().size(), 1);
        cancellation.cancel();
        cancellation.cancel();
        const auto result = awaitTask(std::move(task));
        QVERIFY(result);
        const auto error = errorOf<NetworkException>(*result);
        QVERIFY2(error, qPrintable(result->toString()));
        QCOMPARE(error->error(), QNetworkReply::OperationCanceledError);
        QTRY_VERIFY(rig.cloud.unanswered().isEmpty());
    }

    // Every request carries exactly the common headers, with this build's values.
    void commonHeaders_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("requireAuth");
        QTest::addColumn<bool>("appInfoFails");
        QTest::addColumn<bool>("analyticsHeaders");
        QTest::addColumn<bool>("screenKnown");

        QTest::newRow("signed in, on a screen with a section") << true << true << false << true << true;
        QTest::newRow("signed out, no screen yet") << false << true << false << true << false;
        QTest::newRow("signed in, unauthenticated endpoint") << true << false << false << true << false;
        QTest::newRow("app information unreadable") << true << true << true << true << false;
        QTest::newRow("no analytics headers provider") << true << true << false << false << false;
    }
    void commonHeaders()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, requireAuth);
        QFETCH(bool, appInfoFails);
        QFETCH(bool, analyticsHeaders);
        QFETCH(bool, screenKnown);

        ApiRig rig(analyticsHeaders);
        rig.cloud.route(probe("GET", requireAuth ? Auth::Bearer : Auth::None));
        ClientExpectations expectations;
        expectations.appInfoHeaders = !appInfoFails;
        expectations.analyticsHeaders = analyticsHeaders;
        rig.cloud.setExpectations(expectations);
        rig.appInfo.fail = appInfoFails;
        if (signedIn) {
            rig.signIn(QStringLiteral("tok-9"));
        }
        if (screenKnown) {
            rig.context.updateRoute(QStringLiteral("/resumes"));
            rig.context.setInteractionContext(QStringLiteral("home_balance"));
        }

        RequestOptions options;
        options.requireAuth = requireAuth;
        const auto result = awaitTask(rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe"), options));
        QVERIFY(result);
        QCOMPARE(rig.cloud.requests().size(), 1);
        const RecordedRequest &sent = rig.cloud.requests().first();

        QMap<QByteArray, QByteArray> expected {
            { "x-app-biz", "interview" },
            { "x-app-bundle-id", "com.tesvard.vasterquill" },
            { "x-jd-report-schema", "2" },
        };
        if (!appInfoFails) {
            expected.insert("x-app-version", "1.2.3");
            expected.insert("x-app-build-number", "45");
            expected.insert("x-app-platform", "windows");
            expected.insert("x-app-os-name", "windows");
        }
        if (analyticsHeaders) {
            expected.insert("x-analytics-anonymous-id", rig.identity.getOrCreateAnonymousId().toUtf8());
            expected.insert("x-analytics-trigger-source", "app");
            if (screenKnown) {
                expected.insert("x-analytics-screen", "resume_list");
                expected.insert("x-analytics-screen-section", "home_balance");
            }
        }
        if (signedIn && requireAuth) {
            expected.insert("authorization", "Bearer tok-9");
        }
        static const QSet<QByteArray> transport { "host", "connection", "content-length", "accept-encoding", "accept-language",
            "user-agent" };
        QMap<QByteArray, QByteArray> actual;
        for (const auto &[name, value] : sent.headers) {
            if (!transport.contains(name.toLower())) {
                actual.insert(name.toLower(), value);
            }
        }
        QCOMPARE(actual, expected);
        // One connection per call: the client asks the server to close it.
        QCOMPARE(sent.header("connection").toLower(), QByteArray("close"));
        QCOMPARE(result->isOk(), signedIn || !requireAuth);
    }

    // Two calls never share a connection.
    void oneConnectionPerCall()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(probe());
        QVERIFY(awaitTask(rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe")))->isOk());
        QVERIFY(awaitTask(rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe")))->isOk());
        QCOMPARE(rig.cloud.requests().size(), 2);
        QVERIFY(rig.cloud.requests()[0].peerPort != rig.cloud.requests()[1].peerPort);
    }

    // A JSON body goes out as UTF-8 JSON with its content type; the query is encoded so that the
    // server reads back exactly the given texts.
    void bodyAndQuery()
    {
        ApiRig rig;
        rig.signIn();
        Route route = probe("PATCH");
        route.jsonContentType = Route::restJson();
        route.query = { QStringLiteral("q"), QStringLiteral("page"), QStringLiteral("name") };
        rig.cloud.route(route);

        RequestOptions options;
        const QJsonObject body { { QStringLiteral("title"), QStringLiteral("简历 A&B") }, { QStringLiteral("n"), 3 } };
        options.jsonBody = body;
        options.queryParams = QueryParams { { QStringLiteral("q"), QStringLiteral("a+b c&d=e") },
            { QStringLiteral("page"), QStringLiteral("2") }, { QStringLiteral("name"), QStringLiteral("简历") } };
        const auto result = awaitTask(rig.client->sendRequest(HttpMethod::Patch, QStringLiteral("/api/probe"), options));
        QVERIFY2(result && result->isOk(), qPrintable(result->toString()));
        const RecordedRequest &sent = rig.cloud.requests().first();
        QCOMPARE(sent.json(), QJsonValue(body));
        QCOMPARE(sent.queryValue(QStringLiteral("q")), QStringLiteral("a+b c&d=e"));
        QCOMPARE(sent.queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(sent.queryValue(QStringLiteral("name")), QStringLiteral("简历"));
        QVERIFY(sent.rawQuery.contains(QStringLiteral("%2B")));

        // A text body (any JSON value) is encoded as JSON too.
        Route text = probe("PUT");
        text.jsonContentType = Route::restJson();
        rig.cloud.route(text);
        RequestOptions textOptions;
        textOptions.jsonBody = QJsonValue(QStringLiteral("plain"));
        QVERIFY(awaitTask(rig.client->sendRequest(HttpMethod::Put, QStringLiteral("/api/probe"), textOptions))->isOk());
        QCOMPARE(rig.cloud.requests().last().body, QByteArray("\"plain\""));

        // An ordered object goes out in its own key order, not sorted.
        RequestOptions orderedOptions;
        orderedOptions.jsonBody = OrderedJsonObject().add(QStringLiteral("phone"), QStringLiteral("+86")).add(QStringLiteral("biz"), 1);
        QVERIFY(awaitTask(rig.client->sendRequest(HttpMethod::Put, QStringLiteral("/api/probe"), orderedOptions))->isOk());
        QCOMPARE(rig.cloud.requests().last().body, QByteArray("{\"phone\":\"+86\",\"biz\":1}"));
    }

    // The client writes no log lines: neither the token nor anything else of a request.
    void logsNothing()
    {
        LogCapture logs;
        ApiRig rig;
        rig.signIn(QStringLiteral("secret-token-123"));
        rig.cloud.route(probe(), reply::status(500, R"({"code":1})"));
        awaitTask(rig.client->sendRequest(HttpMethod::Get, QStringLiteral("/api/probe")));
        QVERIFY(!logs.mentions(QStringLiteral("secret-token-123")));
        QVERIFY(logs.lines().isEmpty());
    }

    void errorTexts()
    {
        const ApiError error(200, 407002, QStringLiteral(R"({"code":407002,"message":"","msg":"余额不足"})"));
        QCOMPARE(error.toString(),
            QStringLiteral(
                "API Error httpStatusCode: 200, businessCode: 407002\nResponse: {\"code\":407002,\"message\":\"\",\"msg\":\"余额不足\"}"));
        QCOMPARE(error.serverMessage(), std::optional(QStringLiteral("余额不足")));
        QCOMPARE(
            ApiError(500, 0, QStringLiteral(R"({"msg":"","message":"","error":"x"})")).serverMessage(), std::optional(QStringLiteral("x")));
        QCOMPARE(ApiError(500, 0, QStringLiteral("<html>")).serverMessage(), std::nullopt);
    }

    void businessCodeOfBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<qint64>("code");
        QTest::newRow("integer") << R"({"code":407002})" << 407002LL;
        QTest::newRow("integral double") << R"({"code":3.0})" << 3LL;
        QTest::newRow("fraction") << R"({"code":7.5})" << 0LL;
        // Beyond 2^53 a double tells integers apart no more: no code the server sends.
        QTest::newRow("2^53") << R"({"code":9007199254740992})" << 9007199254740992LL;
        QTest::newRow("-2^53") << R"({"code":-9007199254740992})" << -9007199254740992LL;
        QTest::newRow("2^53+1") << R"({"code":9007199254740993})" << 0LL;
        QTest::newRow("1e300") << R"({"code":1e300})" << 0LL;
        QTest::newRow("text") << R"({"code":"5"})" << 0LL;
        QTest::newRow("missing") << R"({"msg":"x"})" << 0LL;
        QTest::newRow("array") << R"([1])" << 0LL;
        QTest::newRow("not JSON") << "oops" << 0LL;
    }
    void businessCodeOfBody()
    {
        QFETCH(QString, body);
        QFETCH(qint64, code);
        QCOMPARE(businessCodeFromResponse(body), code);
    }

    void origins_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("origin"); // empty: refused
        QTest::addColumn<QString>("socketScheme");
        QTest::newRow("https") << "https://api.example.com"
                               << "https://api.example.com:443"
                               << "wss";
        QTest::newRow("https with port") << "https://API.example.com:8443/"
                                         << "https://api.example.com:8443"
                                         << "wss";
        QTest::newRow("loopback http") << "http://127.0.0.1:8787"
                                       << "http://127.0.0.1:8787"
                                       << "ws";
        QTest::newRow("http elsewhere") << "http://api.example.com"
                                        << ""
                                        << "";
        QTest::newRow("http localhost") << "http://localhost:8787"
                                        << ""
                                        << "";
        QTest::newRow("with a path") << "https://api.example.com/v1"
                                     << ""
                                     << "";
        QTest::newRow("with user info") << "https://u:p@api.example.com"
                                        << ""
                                        << "";
        QTest::newRow("other scheme") << "ftp://api.example.com"
                                      << ""
                                      << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void origins()
    {
        QFETCH(QString, text);
        QFETCH(QString, origin);
        QFETCH(QString, socketScheme);
        if (origin.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(FormatException, ApiOrigin::parse(text));
            return;
        }
        const ApiOrigin parsed = ApiOrigin::parse(text);
        QCOMPARE(parsed.toString(), origin);
        QCOMPARE(parsed.webSocketScheme(), socketScheme);
    }

    // The compiled-in origin is one the client accepts.
    void buildOriginIsValid() { QVERIFY(!ApiOrigin::fromBuildConfig().host().isEmpty()); }
};

VQ_TEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
