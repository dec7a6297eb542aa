#pragma once

#include "utils/clock.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vq {

// The round trip to one node: the shortest successful timed request.
using InterviewEdgeLatencySample = std::chrono::milliseconds;

// Measures the round trip to a node's ping address, one address at a time.
class InterviewEdgeLatencyProbe
{
public:
    virtual ~InterviewEdgeLatencyProbe() = default;

    // The best of the timed samples, or none when every timed sample failed. Raises
    // StateException("InterviewEdgeLatencyProbe is closed") once the probe is closed. A probe
    // closed while it measures sends nothing further and yields the best sample it already has.
    virtual QCoro::Task<std::optional<InterviewEdgeLatencySample>> measure(QUrl url) = 0;
    // The first call closes the probe and aborts its requests; later calls do nothing.
    virtual void close() = 0;
};

struct InterviewEdgeLatencyProbeOptions {
    // Untimed requests first, to open the connection.
    int warmUpRequests = 1;
    int samples = 3;
    // Longest wait for a response head, per request, on the probe's clock.
    std::chrono::milliseconds requestTimeout { 3000 };
};

// The probe over HTTP: GET requests with a cache-busting query parameter, timed from sending to the
// response head on the injected clock (any status counts: a node that answers 500 quickly is near).
// Owns its own network access manager, created with the probe and closed with it.
class HttpInterviewEdgeLatencyProbe final : public QObject, public InterviewEdgeLatencyProbe
{
    Q_OBJECT

public:
    explicit HttpInterviewEdgeLatencyProbe(Clock &clock, InterviewEdgeLatencyProbeOptions options = {},
                                           QObject *parent = nullptr);
    ~HttpInterviewEdgeLatencyProbe() override;

    QCoro::Task<std::optional<InterviewEdgeLatencySample>> measure(QUrl url) override;
    void close() override;

    [[nodiscard]] bool isClosed() const { return m_closed; }

    // `url` with the query item "_" = <microseconds since the epoch>-<counter> appended (after "&"
    // when it already has a query).
    [[nodiscard]] static QUrl withCacheBuster(const QUrl &url, qint64 epochMicros, qint64 counter);

private:
    // One GET; the elapsed time to its response head, or none on time-out or failure.
    QCoro::Task<std::optional<InterviewEdgeLatencySample>> pingOnce(QUrl url);

    Clock &m_clock;
    InterviewEdgeLatencyProbeOptions m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Shared by every request of the probe's life.
    qint64 m_cacheBusterCounter = 0;
    bool m_closed = false;
};

} // namespace vq
