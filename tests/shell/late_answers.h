#pragma once

// Answers that come after their page has gone, over the whole application (demo_walk.h): the
// requests the application has sent and not yet had answered, as its own network sees them, and
// a round trip through that network that ends only after everything the answers before it set
// off has run.
#include "demo_walk.h"

#include "await_task.h"

#include "api/api_client.h"
#include "services/service_registry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace vq::test {

// A route of the fake cloud that belongs to no API: the test's own round trip (never counted as
// a request of the application's pages).
inline const QString kRoundTripPath = QStringLiteral("/test/round-trip");

// The analytics collector: the application's reports of what a person did, sent by a service of
// its own whatever page is shown.
inline const QString kAnalyticsPath = QStringLiteral("/api/share");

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

// "/path?query" of a request as the application sent it.
inline QString replyTarget(const QNetworkReply *reply)
{
    return reply->url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
}

// Every request the application sent has had its answer, but those the cloud holds: none is on
// its way to the cloud or back.
inline bool onlyHeldAreUnanswered(DemoWalk &walk)
{
    QStringList held;
    for (const Exchange *exchange : walk.cloud.held()) {
        const RecordedRequest &request = exchange->request();
        held.append(request.path + (request.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + request.rawQuery));
    }
    const QList<QNetworkReply *> replies = appNetwork(walk).findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies) {
        if (awaitsAnswer(reply) && !held.removeOne(replyTarget(reply))) {
            return false;
        }
    }
    return true;
}

// One request of the test's own through the application's API client, to the cloud and back: it
// is built as every request of a page is (its headers read first, a few turns of the event loop),
// so that a request some answer before it set off has gone out by its end. The route is installed
// on first use.
inline bool roundTrip(DemoWalk &walk)
{
    Route route;
    route.path = kRoundTripPath;
    route.auth = Auth::None;
    route.apiHeaders = false;
    // The API's headers, and the login's when signed in.
    route.anyHeaders = true;
    walk.cloud.route(route, reply::ok());
    const Completion<Result<void>> done = complete(walk.root->registry().get<BaseApiClient>().sendRequest(HttpMethod::Get, kRoundTripPath), kPatience);
    return done.value && done.value->isOk();
}

// Waits until the application has had every answer but those the cloud holds, and what those
// answers set off has gone out and been answered too (two round trips behind them); false when
// something never came.
inline bool settledButHeld(DemoWalk &walk)
{
    const auto quiet = [&walk] { return QTest::qWaitFor([&walk] { return onlyHeldAreUnanswered(walk); }, kPatience); };
    return quiet() && roundTrip(walk) && quiet() && roundTrip(walk) && quiet();
}

} // namespace vq::test
