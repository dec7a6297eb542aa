#pragma once

// Answers that come after their page has gone, over the whole application (demo_walk.h): the
// requests the application waits for, as the fake cloud holds them and as the application's own
// network sees them, and a wait until everything else has been answered.
#include "demo_walk.h"

#include "accessibility.h"
#include "await_task.h"

#include "api/api_client.h"
#include "services/service_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace vq::test {

// A route of the fake cloud that belongs to no API: the test's own round trip (never counted as
// a request of the application's pages).
inline const QString kRoundTripPath = QStringLiteral("/test/round-trip");

// The analytics collector: the application's reports of what a person did, sent by a service of
// its own whatever page is shown.
inline const QString kAnalyticsPath = QStringLiteral("/api/share");

// Qt's network opens at most six connections to one host at once (each request here has one of
// its own): with six requests held, the application's further requests wait in its network until
// one is answered, unsent.
inline constexpr qsizetype kConnectionsPerHost = 6;

// "GET /path?query" of a request as the cloud recorded it.
inline QString requestTarget(const RecordedRequest &request)
{
    return QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path
           + (request.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + request.rawQuery);
}

// The application's requests of its pages and their services: all but the analytics reports
// and the test's own round trips.
inline bool isPageRequest(const RecordedRequest &request)
{
    return request.path != kAnalyticsPath && request.path != kRoundTripPath;
}

// The pages' requests the cloud has recorded from the `from`-th on, as "GET /path?query".
inline QStringList pageRequestsSince(const FakeCloud &cloud, qsizetype from)
{
    QStringList out;
    const QList<RecordedRequest> &all = cloud.requests();
    for (qsizetype i = from; i < all.size(); ++i) {
        if (isPageRequest(all[i])) {
            out.append(requestTarget(all[i]));
        }
    }
    return out;
}

// An import of three candidates, finished: its row of the recent imports reads "待审核" and opens
// the review.
inline QJsonObject finishedImport(qint64 id)
{
    QJsonArray pairs;
    for (int i = 1; i <= 3; ++i) {
        pairs.append(QJsonObject{{"q", QStringLiteral("问题 %1").arg(i)}, {"a", QStringLiteral("答案 %1").arg(i)}, {"evidence", QStringLiteral("Q: 问题 %1").arg(i)}});
    }
    return {{"batch_id", id},
            {"status", "succeeded"},
            {"pairs", pairs},
            {"extracted_count", 3},
            {"document_quality", "good"},
            {"source", QJsonObject{{"files", QJsonArray{QJsonObject{{"file_name", "面经.md"}}}}}},
            {"created_at", qint64(1765000000000)}};
}

inline QNetworkAccessManager &appNetwork(DemoWalk &walk)
{
    return walk.root->registry().get<QNetworkAccessManager>();
}

// Whether the application still waits for the answer to `reply`: not finished, and not an event
// stream whose answer has begun (a stream stays open for as long as it is read).
inline bool awaitsAnswer(const QNetworkReply *reply)
{
    if (reply->isFinished()) {
        return false;
    }
    const bool begun = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    return !(begun && reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(QLatin1String("text/event-stream")));
}

// "GET /path?query" of a request as the application sent it.
inline QString replyTarget(const QNetworkReply *reply)
{
    QByteArray method;
    switch (reply->operation()) {
    case QNetworkAccessManager::GetOperation:
        method = "GET";
        break;
    case QNetworkAccessManager::PostOperation:
        method = "POST";
        break;
    case QNetworkAccessManager::PutOperation:
        method = "PUT";
        break;
    case QNetworkAccessManager::DeleteOperation:
        method = "DELETE";
        break;
    case QNetworkAccessManager::HeadOperation:
        method = "HEAD";
        break;
    default:
        method = reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        break;
    }
    return QString::fromLatin1(method) + QLatin1Char(' ') + reply->url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
}

// The held requests that take one of the application's connections (all but WebSocket upgrades,
// which open connections of their own).
inline qsizetype heldConnections(const FakeCloud &cloud)
{
    const QList<Exchange *> held = cloud.held();
    return std::count_if(held.begin(), held.end(), [](const Exchange *exchange) { return !exchange->request().webSocket; });
}

// What the application waits for, "GET /path?query" each: the requests the cloud holds, then
// those its network has not yet had answered (on their way, or waiting for a connection).
struct AwaitedRequests {
    QStringList held;
    QStringList unanswered;
    [[nodiscard]] QStringList all() const { return held + unanswered; }
};
inline AwaitedRequests awaitedRequests(DemoWalk &walk)
{
    AwaitedRequests awaited;
    for (const Exchange *exchange : walk.cloud.held()) {
        awaited.held.append(requestTarget(exchange->request()));
    }
    QStringList unmatched = awaited.held;
    const QList<QNetworkReply *> replies = appNetwork(walk).findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies) {
        // The network also reads what the pages show from elsewhere (their images).
        const bool ofTheCloud = reply->url().port() == walk.cloud.port();
        if (ofTheCloud && awaitsAnswer(reply) && !unmatched.removeOne(replyTarget(reply))) {
            awaited.unanswered.append(replyTarget(reply));
        }
    }
    return awaited;
}

// Nothing the application sent is on its way but what the cloud holds: every other request has
// been answered, or waits in the application's network for one of the held requests' connections.
inline bool onlyHeldAreUnanswered(DemoWalk &walk)
{
    return awaitedRequests(walk).unanswered.isEmpty() || heldConnections(walk.cloud) >= kConnectionsPerHost;
}

// One request of the test's own through the application's API client, to the cloud and back: it
// is built as every request of a page is (its headers read first, a few turns of the event loop),
// so that a request some answer before it set off has gone out by its end. The route is installed
// on first use.
inline void routeTheRoundTrip(FakeCloud &cloud)
{
    Route route;
    route.path = kRoundTripPath;
    route.auth = Auth::None;
    route.apiHeaders = false;
    // The API's headers, and the login's when signed in.
    route.anyHeaders = true;
    cloud.route(route, reply::ok());
}
inline bool roundTrip(DemoWalk &walk)
{
    routeTheRoundTrip(walk.cloud);
    const Completion<Result<void>> done = complete(walk.root->registry().get<BaseApiClient>().sendRequest(HttpMethod::Get, kRoundTripPath), kPatience);
    return done.value && done.value->isOk();
}

// One request of the test's own to the cloud and back on a network of its own, once the
// application's has gone: the cloud has read whatever was written to it before.
inline bool cloudRoundTrip(FakeCloud &cloud)
{
    routeTheRoundTrip(cloud);
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(cloud.port()).arg(kRoundTripPath))));
    const bool answered = QTest::qWaitFor([reply] { return reply->isFinished(); }, kPatience);
    const bool ok = answered && reply->error() == QNetworkReply::NoError;
    delete reply;
    return ok;
}

// A control of the shown page once it takes presses, pressed as a screen reader presses it (the
// control may lie below the fold).
inline bool pressWhenActive(DemoWalk &walk, const char *name)
{
    QQuickItem *control = nullptr;
    if (!QTest::qWaitFor([&] { return (control = walk.item(name)) && control->isEnabled() && walk.settled(); }, kPatience)) {
        qInfo("no control %s to press", name);
        return false;
    }
    const ScreenReaderOn screenReader;
    return actOn(control, kPress);
}

// Waits until the application has had every answer but those the cloud holds, and what those
// answers set off has gone out and been answered too (two round trips behind them, while a
// connection is free for them: with every connection held, nothing further can go out); false
// when something never came.
inline bool settledButHeld(DemoWalk &walk)
{
    const auto quiet = [&walk] { return QTest::qWaitFor([&walk] { return onlyHeldAreUnanswered(walk); }, kPatience); };
    const auto through = [&walk] { return heldConnections(walk.cloud) >= kConnectionsPerHost || roundTrip(walk); };
    const bool settled = quiet() && through() && quiet() && through() && quiet();
    if (!settled) {
        qInfo("still on their way: %s", qPrintable(awaitedRequests(walk).unanswered.join(QStringLiteral(", "))));
    }
    return settled;
}

} // namespace vq::test
