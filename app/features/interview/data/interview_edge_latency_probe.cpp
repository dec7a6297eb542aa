#include "interview_edge_latency_probe.h"

#include "api/http_request.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace vq {

namespace {

// Reads and drops what a measured response still sends, and deletes the reply once it ends.
void discardResponseBody(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    reply->skip(reply->bytesAvailable());
    if (reply->isFinished()) {
        reply->deleteLater();
    }
}

} // namespace

HttpInterviewEdgeLatencyProbe::HttpInterviewEdgeLatencyProbe(Clock &clock, InterviewEdgeLatencyProbeOptions options,
                                                             QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_options(options)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
}

HttpInterviewEdgeLatencyProbe::~HttpInterviewEdgeLatencyProbe()
{
    markGone(this);
}

QUrl HttpInterviewEdgeLatencyProbe::withCacheBuster(const QUrl &url, qint64 epochMicros, qint64 counter)
{
    QUrl out(url);
    const QString item = QStringLiteral("_=") + QString::number(epochMicros) + QLatin1Char('-') + QString::number(counter);
    const QString query = url.query(QUrl::FullyEncoded);
    out.setQuery(query.isEmpty() ? item : query + QLatin1Char('&') + item, QUrl::StrictMode);
    return out;
}

QCoro::Task<std::optional<InterviewEdgeLatencySample>> HttpInterviewEdgeLatencyProbe::measure(QUrl url)
{
    if (m_closed) {
        throw StateException(QStringLiteral("InterviewEdgeLatencyProbe is closed"));
    }
    GuardedPointer<HttpInterviewEdgeLatencyProbe> self(this);
    const int warmUps = m_options.warmUpRequests;
    const int samples = m_options.samples;
    for (int i = 0; i < warmUps; ++i) {
        // Opens the connection; its time is not a sample.
        (void)co_await pingOnce(url); // no object to guard: `self` is looked at before the probe is read
        if (!self || self->m_closed) {
            co_return std::nullopt;
        }
    }
    std::optional<InterviewEdgeLatencySample> best;
    for (int i = 0; i < samples; ++i) {
        // no object to guard: as above
        const std::optional<InterviewEdgeLatencySample> sample = co_await pingOnce(url);
        if (sample && (!best || *sample < *best)) {
            best = sample;
        }
        if (!self || self->m_closed) {
            break;
        }
    }
    co_return best;
}

QCoro::Task<std::optional<InterviewEdgeLatencySample>> HttpInterviewEdgeLatencyProbe::pingOnce(QUrl url)
{
    if (m_closed || !m_network) {
        co_return std::nullopt;
    }
    // The probe may go while this request waits; the clock outlives the open probe only.
    Clock &clock = m_clock;
    const qint64 epochMicros = clock.nowMs() * 1000;
    const QUrl target = withCacheBuster(url, epochMicros, m_cacheBusterCounter++);
    const HeaderList headers { { "Cache-Control", "no-store, no-cache" }, { "Pragma", "no-cache" } };
    QPointer<QNetworkReply> reply = m_network->get(makeNetworkRequest(target, headers));

    const qint64 started = clock.elapsedMs();
    // The response head has arrived once the reply has its metadata, or once it has finished (an
    // error finishes it without headers). The race also ends when the reply goes with the probe.
    auto race = std::make_unique<detail::SignalRace>();
    detail::SignalRace *r = race.get();
    auto timer = clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, r, [r] { r->settle(true); });
    QObject::connect(reply, &QNetworkReply::finished, r, [r] { r->settle(true); });
    QObject::connect(reply, &QObject::destroyed, r, [r] { r->settle(false); });
    QObject::connect(timer.get(), &AppTimer::timeout, r, [r] { r->settle(false); });
    timer->start(m_options.requestTimeout);
    if (!r->done()) {
        // no object to guard: only the reply, through its QPointer, and the race and clock it holds are read after it
        co_await qCoro(r, &detail::SignalRace::finished);
    }
    // The reply goes with the probe's network as the probe closes or goes, and the clock may have
    // gone since (the application's services end after its pages): nothing is timed then.
    if (!reply) {
        co_return std::nullopt;
    }
    timer->stop();
    const qint64 elapsed = clock.elapsedMs() - started;
    const bool answered = r->fired() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered) {
        reply->abort();
        reply->deleteLater();
        co_return std::nullopt;
    }
    // Any status counts: the time to the answer is what is measured.
    discardResponseBody(reply);
    co_return InterviewEdgeLatencySample(std::max<qint64>(0, elapsed));
}

void HttpInterviewEdgeLatencyProbe::close()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    // Deleting the manager aborts and deletes its replies; a waiting request sees its reply go.
    m_network.reset();
}

} // namespace vq
