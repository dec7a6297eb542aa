// The fake cloud's own rules: what it lets through decides what the client tests prove.

#include "fake_cloud.h"
#include "fake_cloud_analysis.h"
#include "fake_cloud_analytics.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_user.h"
#include "suite_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace vq::test;

namespace {

HeaderPairs commonHeaders()
{
    return { { "X-App-Biz", "interview" }, { "X-App-Bundle-Id", "com.tesvard.vasterquill" }, { "X-JD-Report-Schema", "2" },
        { "X-App-Version", "1.2.3" }, { "X-App-Build-Number", "45" }, { "X-App-Platform", "windows" }, { "X-App-OS-Name", "windows" },
        { "X-Analytics-Anonymous-Id", "anon_1b4e28ba-2fa1-41d2-883f-0016d3cca427" }, { "X-Analytics-Trigger-Source", "app" } };
}

struct Client {
    Client() { network.setProxy(QNetworkProxy::NoProxy); }

    // Sends a request and waits for its whole answer.
    QNetworkReply *send(const QString &url, const QByteArray &method, const HeaderPairs &headers, const QByteArray &body = {})
    {
        QNetworkRequest request { QUrl(url) };
        for (const auto &[name, value] : headers) {
            request.setRawHeader(name, value);
        }
        QNetworkReply *reply
            = body.isEmpty() ? network.sendCustomRequest(request, method) : network.sendCustomRequest(request, method, body);
        reply->setParent(&network);
        return reply;
    }

    QNetworkAccessManager network;
};

int statusOf(QNetworkReply *reply)
{
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(5000);
    }
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

Route probe(Auth auth = Auth::Bearer)
{
    Route route;
    route.path = QStringLiteral("/api/items/{id}");
    route.auth = auth;
    route.query = { QStringLiteral("page") };
    return route;
}

} // namespace

class TestFakeCloud : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the client gets wrong is caught, named, recorded and answered 400 (404 without route).
    void violations_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("dropHeader");
        QTest::addColumn<HeaderPairs>("extraHeaders");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("violation");

        QTest::newRow("as expected") << "/api/items/7?page=2" << QByteArray() << HeaderPairs {} << QByteArray() << 200 << "";
        QTest::newRow("no route") << "/api/nothing" << QByteArray() << HeaderPairs {} << QByteArray() << 404 << "no route";
        QTest::newRow("common header missing") << "/api/items/7" << QByteArray("X-JD-Report-Schema") << HeaderPairs {} << QByteArray()
                                               << 400 << "header x-jd-report-schema missing";
        QTest::newRow("wrong value") << "/api/items/7" << QByteArray("X-App-Biz") << HeaderPairs { { "X-App-Biz", "chat" } } << QByteArray()
                                     << 400 << "header x-app-biz is \"chat\"";
        QTest::newRow("unexpected header") << "/api/items/7" << QByteArray() << HeaderPairs { { "X-Debug", "1" } } << QByteArray() << 400
                                           << "unexpected header x-debug";
        QTest::newRow("unexpected query") << "/api/items/7?token=abc" << QByteArray() << HeaderPairs {} << QByteArray() << 400
                                          << "unexpected query parameter token";
        QTest::newRow("body where none") << "/api/items/7" << QByteArray() << HeaderPairs { { "Content-Type", "text/plain" } }
                                         << QByteArray("x") << 400 << "a body was sent where none is expected";
        QTest::newRow("bad anonymous id") << "/api/items/7" << QByteArray("X-Analytics-Anonymous-Id")
                                          << HeaderPairs { { "X-Analytics-Anonymous-Id", "anon_1" } } << QByteArray() << 400
                                          << "X-Analytics-Anonymous-Id is not";
    }
    void violations()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, dropHeader);
        QFETCH(HeaderPairs, extraHeaders);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, violation);

        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        cloud.addValidToken(QStringLiteral("t"));
        cloud.route(probe());
        HeaderPairs headers = commonHeaders();
        headers.removeIf([&dropHeader](const auto &h) { return h.first == dropHeader; });
        headers += extraHeaders;
        headers.append(HeaderPairs::value_type("authorization", "Bearer t"));
        Client client;
        QCOMPARE(statusOf(client.send(cloud.url(path), "GET", headers, body)), status);
        QCOMPARE(cloud.requests().size(), 1);
        if (violation.isEmpty()) {
            QCOMPARE(reported, QStringList());
            QCOMPARE(cloud.requests().first().pathParams.value(QStringLiteral("id")), QStringLiteral("7"));
        } else {
            QVERIFY(!reported.isEmpty());
            QVERIFY2(std::any_of(reported.cbegin(), reported.cend(), [&](const QString &r) { return r.contains(violation); }),
                qPrintable(reported.join(u'\n')));
            QCOMPARE(cloud.requests().first().violations, reported);
        }
    }

    // An unknown or missing token is answered 401, as the cloud does; a route without
    // authorization refuses the header.
    void authorization()
    {
        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        cloud.addValidToken(QStringLiteral("good"));
        cloud.route(probe());
        Route open = probe(Auth::None);
        open.path = QStringLiteral("/api/open");
        cloud.route(open);
        Client client;
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/items/1")), "GET", commonHeaders())), 401);
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/items/1")), "GET",
                     commonHeaders() + HeaderPairs { { "authorization", "Bearer bad" } })),
            401);
        QCOMPARE(statusOf(client.send(
                     cloud.url(QStringLiteral("/api/open")), "GET", commonHeaders() + HeaderPairs { { "authorization", "Bearer good" } })),
            400);
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains(QStringLiteral("unexpected header authorization")));
    }

    // Scripted answers come first, in order; then the route's own handler again.
    void scriptsQueueUp()
    {
        FakeCloud cloud;
        cloud.addValidToken(QStringLiteral("t"));
        cloud.route(probe(), reply::ok(7));
        cloud.script("GET", QStringLiteral("/api/items/{id}"), reply::status(500));
        cloud.script("GET", QStringLiteral("/api/items/{id}"), reply::businessError(407002));
        Client client;
        const HeaderPairs headers = commonHeaders() + HeaderPairs { { "authorization", "Bearer t" } };
        const QString url = cloud.url(QStringLiteral("/api/items/1"));
        QCOMPARE(statusOf(client.send(url, "GET", headers)), 500);
        QNetworkReply *business = client.send(url, "GET", headers);
        QCOMPARE(statusOf(business), 200);
        QCOMPARE(QJsonDocument::fromJson(business->readAll())[QStringLiteral("code")].toInt(), 407002);
        QNetworkReply *normal = client.send(url, "GET", headers);
        QCOMPARE(statusOf(normal), 200);
        QCOMPARE(QJsonDocument::fromJson(normal->readAll())[QStringLiteral("data")].toInt(), 7);
    }

    // A held request waits, answered by nothing, while others are answered at once; released, it
    // gets what its route answers then (a script queued meanwhile comes first), and the client its
    // answer. A request the cloud refuses (an unknown token) is never held.
    void holdsWhatItPicksUntilReleased()
    {
        FakeCloud cloud;
        cloud.addValidToken(QStringLiteral("t"));
        cloud.route(probe(), reply::ok(7));
        cloud.holdWhere([](const RecordedRequest &request) { return request.path != QLatin1String("/api/items/2"); });
        Client client;
        const HeaderPairs headers = commonHeaders() + HeaderPairs{{"authorization", "Bearer t"}};
        QNetworkReply *first = client.send(cloud.url(QStringLiteral("/api/items/1")), "GET", headers);
        QNetworkReply *third = client.send(cloud.url(QStringLiteral("/api/items/3?page=2")), "GET", headers);
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/items/2")), "GET", headers)), 200);
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/items/4")), "GET", commonHeaders())), 401);
        QTRY_COMPARE(cloud.held().size(), 2);
        QCOMPARE(cloud.held().at(0)->request().path, QStringLiteral("/api/items/1"));
        QCOMPARE(cloud.held().at(1)->request().path, QStringLiteral("/api/items/3"));
        QVERIFY(!first->isFinished());
        QVERIFY(!third->isFinished());

        // Holding no more: the next is answered at once, the held ones still wait.
        cloud.holdWhere({});
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/items/5")), "GET", headers)), 200);
        QCOMPARE(cloud.held().size(), 2);
        QVERIFY(!first->isFinished());

        cloud.script("GET", QStringLiteral("/api/items/{id}"), reply::status(500));
        QCOMPARE(cloud.releaseHeld(), 2);
        QCOMPARE(statusOf(first), 500);
        QCOMPARE(statusOf(third), 200);
        QCOMPARE(QJsonDocument::fromJson(third->readAll())[QStringLiteral("data")].toInt(), 7);
        QCOMPARE(cloud.held(), QList<Exchange *>());
        QCOMPARE(cloud.releaseHeld(), 0);
        QCOMPARE(cloud.violations(), QStringList());
    }

    // A held request whose client gave up is no longer held, and a release lets it go.
    void aHeldRequestLeftByItsClient()
    {
        FakeCloud cloud;
        cloud.addValidToken(QStringLiteral("t"));
        int answered = 0;
        cloud.route(probe(), [&answered](Exchange &exchange) {
            ++answered;
            exchange.respondOk();
        });
        cloud.holdWhere([](const RecordedRequest &) { return true; });
        Client client;
        QNetworkReply *reply = client.send(cloud.url(QStringLiteral("/api/items/1")), "GET",
                                           commonHeaders() + HeaderPairs{{"authorization", "Bearer t"}});
        QTRY_COMPARE(cloud.held().size(), 1);
        reply->abort();
        QTRY_COMPARE(cloud.held().size(), 0);
        QCOMPARE(cloud.releaseHeld(), 0);
        QCOMPARE(answered, 0);
    }

    // An event stream arrives chunk by chunk, as the test sends it.
    void streamsChunkByChunk()
    {
        FakeCloud cloud;
        cloud.addValidToken(QStringLiteral("t"));
        Route route = probe();
        route.optionalHeaders = { "Accept" };
        cloud.route(route, [](Exchange &exchange) { exchange.startStream(); });
        Client client;
        QNetworkReply *reply = client.send(cloud.url(QStringLiteral("/api/items/1")), "GET",
            commonHeaders() + HeaderPairs { { "authorization", "Bearer t" }, { "Accept", "text/event-stream" } });
        QTRY_COMPARE(cloud.requests().size(), 1);
        QTRY_VERIFY(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        Exchange *exchange = cloud.findChildren<Exchange *>().constFirst();
        QByteArray received;
        connect(reply, &QNetworkReply::readyRead, this, [&] { received += reply->readAll(); });
        exchange->sendEvent(QStringLiteral("one"));
        QTRY_COMPARE(received, QByteArray("data: one\n\n"));
        exchange->sendEvent(QStringLiteral("two"), QStringLiteral("job"), QStringLiteral("9"));
        QTRY_COMPARE(received, QByteArray("data: one\n\nevent: job\nid: 9\ndata: two\n\n"));
        QVERIFY(!reply->isFinished());
        exchange->endStream();
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
    }

    // A stream dropped in its middle is a failure for the client, not a normal end.
    void dropMidStream()
    {
        FakeCloud cloud;
        cloud.addValidToken(QStringLiteral("t"));
        cloud.route(probe(), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendChunk("data: partial\n");
        });
        Client client;
        QNetworkReply *reply = client.send(
            cloud.url(QStringLiteral("/api/items/1")), "GET", commonHeaders() + HeaderPairs { { "authorization", "Bearer t" } });
        QTRY_COMPARE(cloud.requests().size(), 1);
        QTRY_VERIFY(reply->bytesAvailable() > 0);
        cloud.findChildren<Exchange *>().constFirst()->drop();
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    // WebSocket upgrades are checked like requests and accepted or refused as scripted.
    void webSockets()
    {
        FakeCloud cloud;
        cloud.addValidToken(QStringLiteral("t"));
        Route route;
        route.path = QStringLiteral("/ws");
        route.webSocket = true;
        route.auth = Auth::QueryToken;
        cloud.route(route, [](Exchange &exchange) {
            exchange.acceptWebSocket([](QWebSocket *socket) { socket->sendTextMessage(QStringLiteral("hello")); });
        });
        cloud.script("GET", QStringLiteral("/ws"), [](Exchange &exchange) { exchange.refuseWebSocket(403); });

        QNetworkRequest request(QUrl(cloud.webSocketUrl(QStringLiteral("/ws?token=t"))));
        for (const auto &[name, value] : commonHeaders()) {
            request.setRawHeader(name, value);
        }
        QWebSocket refused;
        QSignalSpy refusedError(&refused, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
        refused.open(request);
        QVERIFY(refusedError.wait(5000));

        QWebSocket accepted;
        QSignalSpy messages(&accepted, &QWebSocket::textMessageReceived);
        accepted.open(request);
        QVERIFY(messages.wait(5000));
        QCOMPARE(messages.first().first().toString(), QStringLiteral("hello"));
        QCOMPARE(cloud.requests().size(), 2);
        QVERIFY(cloud.requests().last().webSocket);
        QCOMPARE(cloud.violations(), QStringList());
    }

    // The collector accepts a well-formed event and refuses a property that could carry personal
    // data.
    void analyticsCollector()
    {
        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        const QByteArray event = "{\"type\":\"event\",\"payload\":{\"website\":\"w\",\"hostname\":\"h\",\"url\":\"/app/home\","
                                 "\"name\":\"screen_viewed\",\"id\":\"anon_x\",\"data\":{\"schema_version\":\"app_v1\","
                                 "\"screen\":\"home\",\"previous_screen\":\"list\"}}}";
        Client client;
        const HeaderPairs json { { "Content-Type", "application/json" } };
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/share")), "POST", json, event)), 200);
        QCOMPARE(cloud.area<FakeAnalyticsCollector>().events().size(), 1);
        QCOMPARE(reported, QStringList());

        QJsonObject leaking = QJsonDocument::fromJson(event).object();
        QJsonObject payload = leaking[QStringLiteral("payload")].toObject();
        payload[QStringLiteral("data")] = QJsonObject { { QStringLiteral("phoneNumber"), QStringLiteral("138") } };
        leaking[QStringLiteral("payload")] = payload;
        // Written by QJsonDocument, whose keys are sorted: refused for the order too.
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/share")), "POST", json, QJsonDocument(leaking).toJson())), 400);
        QVERIFY(
            std::any_of(reported.cbegin(), reported.cend(), [](const QString &r) { return r.contains(QStringLiteral("phoneNumber")); }));
        QVERIFY(std::any_of(reported.cbegin(), reported.cend(),
            [](const QString &r) { return r.contains(QStringLiteral("the keys of payload are sent as data,hostname")); }));
        QCOMPARE(cloud.area<FakeAnalyticsCollector>().events().size(), 1);
    }

    // Analyses (of job descriptions and of resumes) belong to the account that asks for them: each
    // account lists and reads only its own (another's reads as one that does not exist), and a
    // request id names the same analysis only within one account. The demo's analyses are the demo
    // account's.
    void analysesBelongToTheirAccount_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("demos");
        QTest::addColumn<qint64>("notFound");
        // `request`: the analysis request's body, its request id in place of "%1".
        QTest::newRow("job descriptions") << QStringLiteral("/api/jd-analysis") << QByteArray("{\"jd_text\":\"岗位：后端\",\"request_id\":\"%1\"}") << 3
                                          << FakeJdAnalysisCloud::notFoundBusinessCode;
        // The free tier: the newcomer has no points.
        QTest::newRow("resumes") << QStringLiteral("/api/resume-analysis") << QByteArray("{\"resume_id\":7,\"request_id\":\"%1\",\"tier\":\"free\"}") << 5
                                 << FakeAnalysisCloud::notFoundBusinessCode;
    }
    void analysesBelongToTheirAccount()
    {
        QFETCH(QString, base);
        QFETCH(QByteArray, request);
        QFETCH(int, demos);
        QFETCH(qint64, notFound);
        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        cloud.seedDemo();
        FakeUserCloud &users = cloud.area<FakeUserCloud>();
        const QByteArray demo = users.issueToken(users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))->userId).toUtf8();
        const QByteArray newcomer = users.issueToken(users.addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"))).toUtf8();
        Client client;
        const auto headers = [](const QByteArray &token) { return commonHeaders() + HeaderPairs { { "authorization", "Bearer " + token } }; };
        const auto listed = [&](const QByteArray &token) {
            QNetworkReply *reply = client.send(cloud.url(base + QStringLiteral("/attempts?page=1")), "GET", headers(token));
            QList<qint64> ids;
            if (statusOf(reply) == 200) {
                for (const QJsonValue &item : QJsonDocument::fromJson(reply->readAll())[QStringLiteral("data")][QStringLiteral("attempts")].toArray()) {
                    ids.append(item[QStringLiteral("attempt_id")].toInteger());
                }
            }
            return ids;
        };
        // The status and the whole body of a read.
        const auto read = [&](const QByteArray &token, qint64 id) {
            QNetworkReply *reply = client.send(cloud.url(base + QStringLiteral("/attempts/%1").arg(id)), "GET", headers(token));
            const int status = statusOf(reply);
            return std::pair { status, QJsonDocument::fromJson(reply->readAll()).object() };
        };
        const auto created = [&](const QByteArray &token, const QByteArray &requestId) {
            QNetworkReply *reply = client.send(cloud.url(base + QStringLiteral("/analyze")), "POST",
                headers(token) + HeaderPairs { { "Content-Type", Route::restJson() } }, QByteArray(request).replace("%1", requestId));
            return statusOf(reply) == 200 ? QJsonDocument::fromJson(reply->readAll())[QStringLiteral("data")][QStringLiteral("attempt_id")].toInteger()
                                          : qint64(0);
        };

        const QList<qint64> demoAnalyses = listed(demo);
        QCOMPARE(demoAnalyses.size(), demos);
        QCOMPARE(listed(newcomer), QList<qint64>());

        const qint64 newcomers = created(newcomer, "req-1");
        QVERIFY(newcomers != 0);
        QCOMPARE(listed(newcomer), QList<qint64> { newcomers });
        QCOMPARE(listed(demo), demoAnalyses);
        // The same request id: the same analysis for its account, a new one for another.
        QCOMPARE(created(newcomer, "req-1"), newcomers);
        const qint64 demosOwn = created(demo, "req-1");
        QVERIFY(demosOwn != 0 && demosOwn != newcomers);
        QCOMPARE(listed(newcomer), QList<qint64> { newcomers });
        QCOMPARE(listed(demo).size(), demos + 1);

        // Another account's analysis is answered exactly as a missing one.
        const auto missing = read(demo, 999'999);
        QCOMPARE(missing.first, 404);
        QCOMPARE(missing.second[QStringLiteral("code")].toInteger(), notFound);
        QCOMPARE(read(demo, newcomers), missing);
        QCOMPARE(read(newcomer, demoAnalyses.first()), missing);
        QCOMPARE(read(newcomer, demosOwn), missing);
        const auto own = read(newcomer, newcomers);
        QCOMPARE(own.first, 200);
        QCOMPARE(own.second[QStringLiteral("data")][QStringLiteral("attempt_id")].toInteger(), newcomers);
        QCOMPARE(read(demo, demoAnalyses.first()).first, 200);
        QCOMPARE(reported, QStringList());
    }

    // Whatever the fake cloud keeps is the asking account's: an account signed up after the demo
    // reads none of the demo account's resumes, analyses, hotwords, knowledge or plans, and a
    // store purchase names another account token for it. `values` picks what a read names:
    // "key/*/key" walks into the data, "*" over every item of a list.
    void aNewAccountReadsNothingOfTheDemos_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("values");
        QTest::newRow("resumes") << QStringLiteral("/api/resumes?page=1") << QStringLiteral("resumes/*/title");
        QTest::newRow("resume analyses") << QStringLiteral("/api/resume-analysis/attempts?page=1") << QStringLiteral("attempts/*/title");
        QTest::newRow("job analyses") << QStringLiteral("/api/jd-analysis/attempts?page=1") << QStringLiteral("attempts/*/title");
        QTest::newRow("hotwords") << QStringLiteral("/api/interview/hotwords") << QStringLiteral("items/*/text");
        QTest::newRow("knowledge base") << QStringLiteral("/api/interview/qa_pairs?page=1") << QStringLiteral("pairs/*/q");
        QTest::newRow("mock interview plans") << QStringLiteral("/api/prep/protocol/attempts?page=1") << QStringLiteral("attempts/*/jd_title");
        QTest::newRow("store purchase context") << QStringLiteral("/api/order/apple/purchase-context") << QStringLiteral("app_account_token");
    }
    void aNewAccountReadsNothingOfTheDemos()
    {
        QFETCH(QString, path);
        QFETCH(QString, values);
        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        cloud.seedDemo();
        FakeUserCloud &users = cloud.area<FakeUserCloud>();
        const QByteArray demo = users.issueToken(users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))->userId).toUtf8();
        const QByteArray newcomer = users.issueToken(users.addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"))).toUtf8();
        Client client;
        const auto named = [&](const QByteArray &token) {
            QNetworkReply *reply = client.send(cloud.url(path), "GET", commonHeaders() + HeaderPairs { { "authorization", "Bearer " + token } });
            QList<QJsonValue> level { QJsonDocument::fromJson(statusOf(reply) == 200 ? reply->readAll() : QByteArray())[QStringLiteral("data")] };
            for (const QString &step : values.split(QLatin1Char('/'))) {
                QList<QJsonValue> next;
                for (const QJsonValue &value : std::as_const(level)) {
                    if (step == QLatin1String("*")) {
                        const QJsonArray items = value.toArray();
                        next.append(QList<QJsonValue>(items.begin(), items.end()));
                    } else {
                        next.append(value[step]);
                    }
                }
                level = next;
            }
            QStringList texts;
            for (const QJsonValue &value : std::as_const(level)) {
                texts.append(value.toVariant().toString());
            }
            return texts;
        };
        const QStringList demos = named(demo);
        QVERIFY2(!demos.isEmpty() && !demos.contains(QString()), qPrintable(demos.join(u'|')));
        const QStringList newcomers = named(newcomer);
        QStringList shared;
        for (const QString &text : newcomers) {
            if (demos.contains(text)) {
                shared.append(text);
            }
        }
        QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("the newcomer reads the demo's ") + shared.join(QStringLiteral(", "))));
        QCOMPARE(named(demo), demos);
        QCOMPARE(reported, QStringList());
    }

    // The knowledge base belongs to the account that asks: a new account starts empty with room
    // for 50 entries, whatever the demo account holds; what one account stores, deletes, changes,
    // buys or imports is its own, and another account's entry, import or save is not found. The
    // demo's entries are the demo account's.
    void theKnowledgeBaseBelongsToItsAccount()
    {
        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        cloud.seedDemo();
        FakeUserCloud &users = cloud.area<FakeUserCloud>();
        FakeKnowledgeBaseCloud &knowledge = cloud.area<FakeKnowledgeBaseCloud>();
        const QString demoId = users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))->userId;
        const QByteArray demo = users.issueToken(demoId).toUtf8();
        const QString newcomerId = users.addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"));
        const QByteArray newcomer = users.issueToken(newcomerId).toUtf8();
        Client client;
        const auto headers = [](const QByteArray &token) { return commonHeaders() + HeaderPairs { { "authorization", "Bearer " + token } }; };
        const auto jsonHeaders = [&headers](const QByteArray &token) { return headers(token) + HeaderPairs { { "Content-Type", Route::restJson() } }; };
        // The envelope of an answer ({"code": -1} for an HTTP error).
        const auto answerOf = [](QNetworkReply *reply) {
            return statusOf(reply) == 200 ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject { { "code", -1 } };
        };
        const auto dataOf = [&answerOf](QNetworkReply *reply) { return answerOf(reply).value(QStringLiteral("data")); };
        const auto codeOf = [&answerOf](QNetworkReply *reply) { return answerOf(reply).value(QStringLiteral("code")).toInteger(); };
        // "total of limit: questions" as the first page and the capacity read.
        const auto shelf = [&](const QByteArray &token) {
            const QJsonValue page = dataOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs?page=1")), "GET", headers(token)));
            const QJsonValue limit = dataOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs/limit")), "GET", headers(token)));
            QStringList questions;
            for (const QJsonValue &pair : page[QStringLiteral("pairs")].toArray()) {
                questions.append(pair[QStringLiteral("q")].toString());
            }
            return QStringLiteral("%1 of %2: %3").arg(page[QStringLiteral("total")].toInteger()).arg(limit.toInteger()).arg(questions.join(u'|'));
        };
        const QString demoShelf = QStringLiteral("3 of 50: 介绍一下你自己|你为什么想加入我们？|说说一次慢查询的排查过程。");
        QCOMPARE(shelf(demo), demoShelf);
        QCOMPARE(shelf(newcomer), QStringLiteral("0 of 50: "));

        // Stored, deleted and changed for the account that asks.
        QCOMPARE(codeOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs")), "POST", jsonHeaders(newcomer),
                     R"({"pairs":[{"q":"新问题","a":"新回答"}]})")),
            0);
        QCOMPARE(shelf(newcomer), QStringLiteral("1 of 50: 新问题"));
        const QString demosFirst = knowledge.pairs(demoId).constFirst().id;
        QCOMPARE(codeOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs")), "DELETE", jsonHeaders(newcomer),
                     "{\"ids\":[\"" + demosFirst.toUtf8() + "\"]}")),
            0);
        QCOMPARE(codeOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs")), "PUT", jsonHeaders(newcomer),
                     "{\"id\":\"" + demosFirst.toUtf8() + "\",\"q\":\"改\",\"a\":\"改\"}")),
            FakeKnowledgeBaseCloud::notFoundBusinessCode);
        QCOMPARE(shelf(demo), demoShelf);

        // Capacity bought from the balance is the buyer's.
        users.addPoints(newcomerId, 250);
        QCOMPARE(codeOf(client.send(cloud.url(QStringLiteral("/api/order/subscribe")), "POST", jsonHeaders(newcomer),
                     R"({"processor":1,"user_agent":1,"type":"50_qa_pair_limit","discount":"none","quantity":1})")),
            0);
        QCOMPARE(shelf(newcomer), QStringLiteral("1 of 100: 新问题"));
        QCOMPARE(shelf(demo), demoShelf);

        // An import and a save of one account are not found by another.
        knowledge.putBatch(7, QJsonObject { { "batch_id", 7 }, { "status", "succeeded" }, { "pairs", QJsonArray() } }, demoId);
        const auto batches = [&](const QByteArray &token) {
            QList<qint64> ids;
            const QJsonValue data
                = dataOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs/import_batches?limit=10")), "GET", headers(token)));
            for (const QJsonValue &item : data[QStringLiteral("items")].toArray()) {
                ids.append(item[QStringLiteral("batch_id")].toInteger());
            }
            return ids;
        };
        QCOMPARE(batches(demo), QList<qint64> { 7 });
        QCOMPARE(batches(newcomer), QList<qint64>());
        QCOMPARE(codeOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs/import_batches/7")), "GET", headers(newcomer))),
            FakeKnowledgeBaseCloud::notFoundBusinessCode);
        const QJsonValue attempt = dataOf(client.send(cloud.url(QStringLiteral("/api/interview/qa_pairs/import_save_attempts")), "POST",
            jsonHeaders(newcomer), R"({"request_id":"save-1","pairs":[{"q":"导入的问题","a":"导入的回答"}]})"));
        const QString attemptPath = QStringLiteral("/api/interview/qa_pairs/import_save_attempts/%1").arg(attempt[QStringLiteral("attempt_id")].toInteger());
        QCOMPARE(codeOf(client.send(cloud.url(attemptPath), "GET", headers(demo))), FakeKnowledgeBaseCloud::notFoundBusinessCode);
        QCOMPARE(dataOf(client.send(cloud.url(attemptPath), "GET", headers(newcomer)))[QStringLiteral("status")].toString(), QStringLiteral("succeeded"));
        QCOMPARE(shelf(newcomer), QStringLiteral("2 of 100: 新问题|导入的问题"));
        QCOMPARE(shelf(demo), demoShelf);
        QCOMPARE(reported, QStringList());
    }

    // A password code request answers with the account's phone as the service shows it (the
    // same masking as the profile's phone reads in the app): no "+86", digits only, the first 3
    // and the last 4 around "****".
    void passwordCodeMasksThePhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("masked");
        QTest::newRow("mainland number") << QStringLiteral("+8613800138000") << QStringLiteral("138****8000");
        QTest::newRow("mainland number with spaces") << QStringLiteral("+86 139 1234 5678") << QStringLiteral("139****5678");
        QTest::newRow("another dial code") << QStringLiteral("+1 415-555-0100") << QStringLiteral("141****0100");
        QTest::newRow("seven digits") << QStringLiteral("+861234567") << QStringLiteral("123****4567");
        QTest::newRow("six digits") << QStringLiteral("+86123456") << QStringLiteral("****");
    }
    void passwordCodeMasksThePhone()
    {
        QFETCH(QString, phone);
        QFETCH(QString, masked);
        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        FakeUserCloud &users = cloud.area<FakeUserCloud>();
        const QByteArray token = users.issueToken(users.addAccount(phone, QStringLiteral("pw-1"))).toUtf8();
        Client client;
        QNetworkReply *reply = client.send(cloud.url(QStringLiteral("/api/user/password/request_code")), "POST",
            commonHeaders() + HeaderPairs { { "authorization", "Bearer " + token }, { "Content-Type", Route::restJson() } },
            QByteArray("{\"ticket\":\"") + FakeUserCloud::validTicket + "\",\"rand_string\":\"" + FakeUserCloud::validRandstr + "\"}");
        QCOMPARE(statusOf(reply), 200);
        QCOMPARE(QJsonDocument::fromJson(reply->readAll())[QStringLiteral("data")][QStringLiteral("masked_phone")].toString(), masked);
        QCOMPARE(reported, QStringList());
    }

    // Each account has a free resume analysis of its own: the first account's use of it neither
    // refuses the next account's (410002) nor reads as used in that account's configuration.
    void freeResumeAnalysisIsPerAccount()
    {
        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        FakeUserCloud &users = cloud.area<FakeUserCloud>();
        const QByteArray first = users.issueToken(users.addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"))).toUtf8();
        const QByteArray second = users.issueToken(users.addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"))).toUtf8();
        Client client;
        const auto headers = [](const QByteArray &token) { return commonHeaders() + HeaderPairs { { "authorization", "Bearer " + token } }; };
        const auto freeUsed = [&](const QByteArray &token) {
            QNetworkReply *reply = client.send(cloud.url(QStringLiteral("/api/resume-analysis/config")), "GET", headers(token));
            return statusOf(reply) == 200 ? QJsonDocument::fromJson(reply->readAll())[QStringLiteral("data")][QStringLiteral("free_quota_used")].toBool()
                                          : true;
        };
        // The business code of a free analysis request (0: created).
        const auto analyse = [&](const QByteArray &token, const QByteArray &requestId) {
            QNetworkReply *reply = client.send(cloud.url(QStringLiteral("/api/resume-analysis/analyze")), "POST",
                headers(token) + HeaderPairs { { "Content-Type", Route::restJson() } },
                "{\"resume_id\":7,\"request_id\":\"" + requestId + "\",\"tier\":\"free\"}");
            return statusOf(reply) == 200 ? QJsonDocument::fromJson(reply->readAll())[QStringLiteral("code")].toInteger() : qint64(-1);
        };

        // A refused request creates no analysis.
        const auto created = [&cloud] { return cloud.area<FakeAnalysisCloud>().attempts().size(); };
        const qsizetype before = created();

        QCOMPARE(freeUsed(first), false);
        QCOMPARE(freeUsed(second), false);
        QCOMPARE(analyse(first, "first-1"), qint64(0));
        QCOMPARE(freeUsed(first), true);
        QCOMPARE(analyse(first, "first-2"), qint64(410002));
        QCOMPARE(created(), before + 1);
        QCOMPARE(freeUsed(second), false);
        QCOMPARE(analyse(second, "second-1"), qint64(0));
        QCOMPARE(freeUsed(second), true);
        QCOMPARE(analyse(second, "second-2"), qint64(410002));
        QCOMPARE(created(), before + 2);
        QCOMPARE(reported, QStringList());
    }

    // The raw text's key order, which QJsonDocument loses: nested objects, arrays, escapes.
    void jsonKeyOrders_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("top level") << QByteArray("{\"phone\":\"+86\",\"ticket\":\"t\",\"rand_string\":\"r\"}") << QString()
                                   << QStringList { "phone", "ticket", "rand_string" };
        QTest::newRow("nested, spaced") << QByteArray(" { \"b\" : { \"z\" : 1 , \"a\" : [ true , null ] } , \"a\" : 2.5e3 } ")
                                        << QStringLiteral("b") << QStringList { "z", "a" };
        QTest::newRow("array of objects") << QByteArray("{\"items\":[{\"text\":\"x\",\"id\":1},{\"id\":2}]}") << QStringLiteral("items[]")
                                          << QStringList { "text", "id" };
        QTest::newRow("escapes in keys and values")
            << QByteArray("{\"q\\\"}\":\"a,\\\\\",\"\\u4e2d\":\"}\"}") << QString() << QStringList { "q\"}", QStringLiteral("中") };
        QTest::newRow("empty object") << QByteArray("{\"a\":{}}") << QStringLiteral("a") << QStringList {};
        QTest::newRow("not JSON") << QByteArray("{\"a\":1,}") << QString() << QStringList {};
        QTest::newRow("trailing text") << QByteArray("{\"a\":1} x") << QString() << QStringList {};
    }
    void jsonKeyOrders()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QCOMPARE(vq::test::jsonKeyOrders(text).value(path), keys);
    }

    // A route's key order: the listed keys in order, before any other; absent listed keys allowed.
    void keyOrder_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("as listed") << QByteArray("{\"resume_id\":1,\"jd_analysis_attempt_id\":2,\"apply\":false}") << true;
        QTest::newRow("optional key left out") << QByteArray("{\"resume_id\":1,\"apply\":false}") << true;
        QTest::newRow("unlisted key after") << QByteArray("{\"resume_id\":1,\"apply\":false,\"extra\":0}") << true;
        QTest::newRow("sorted") << QByteArray("{\"apply\":false,\"jd_analysis_attempt_id\":2,\"resume_id\":1}") << false;
        QTest::newRow("unlisted key first") << QByteArray("{\"extra\":0,\"resume_id\":1,\"apply\":false}") << false;
    }
    void keyOrder()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);

        FakeCloud cloud;
        QStringList reported;
        cloud.setViolationHandler([&reported](const QString &text) { reported.append(text); });
        cloud.addValidToken(QStringLiteral("t"));
        Route route = probe();
        route.method = "POST";
        route.jsonContentType = Route::restJson();
        route.keyOrder
            = { { QString(), { QStringLiteral("resume_id"), QStringLiteral("jd_analysis_attempt_id"), QStringLiteral("apply") } } };
        cloud.route(route);
        HeaderPairs headers = commonHeaders();
        headers.append(HeaderPairs::value_type("authorization", "Bearer t"));
        headers.append(HeaderPairs::value_type("Content-Type", Route::restJson()));
        Client client;
        QCOMPARE(statusOf(client.send(cloud.url(QStringLiteral("/api/items/1")), "POST", headers, body)), accepted ? 200 : 400);
        QCOMPARE(reported.isEmpty(), accepted);
    }
};

VQ_TEST_GUILESS_MAIN(TestFakeCloud)
#include "tst_fake_cloud.moc"
