#include "interview/data/interview_edge_latency_probe.h"
#include "suite_main.h"

#include "await_task.h"
#include "fake_clock.h"
#include "refusing_port.h"

#include "utils/exceptions.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QNetworkProxy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

// An HTTP/1.1 server on loopback whose answers the test sends one by one, so that the fake clock
// can move while a request waits for its answer.
class ScriptedHttpServer : public QObject
{
public:
    struct Request {
        QByteArray target;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QPointer<QTcpSocket> socket;

        [[nodiscard]] QByteArray header(const QByteArray &name) const
        {
            for (const auto &[key, value] : headers) {
                if (key.compare(name, Qt::CaseInsensitive) == 0) {
                    return value;
                }
            }
            return {};
        }
    };

    ScriptedHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    }

    [[nodiscard]] QUrl url(const QString &pathAndQuery = QStringLiteral("/ping")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(pathAndQuery));
    }

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }

    // Answers request `index` with `status` and a short body.
    void respond(qsizetype index, int status)
    {
        QTcpSocket *socket = m_requests.at(index).socket;
        if (!socket) {
            return;
        }
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 4\r\n\r\npong");
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        qsizetype end = 0;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            Request request;
            request.target = lines.value(0).trimmed().split(' ').value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
            }
            request.socket = socket;
            m_requests.append(request);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};

// The test's clock, counting how often it is read.
class ReadCountingClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override
    {
        ++reads;
        return fake.now();
    }
    [[nodiscard]] qint64 elapsedMs() const override
    {
        ++reads;
        return fake.elapsedMs();
    }
    [[nodiscard]] qint64 elapsedUs() const override
    {
        ++reads;
        return fake.elapsedUs();
    }
    [[nodiscard]] std::unique_ptr<AppTimer> createTimer() override { return fake.createTimer(); }
    // The time it reads, advanced by the test.
    FakeClock fake;
    mutable int reads = 0;
};

struct Measurement {
    std::optional<InterviewEdgeLatencySample> latency;
    std::exception_ptr raised;
    bool done = false;
};

// Starts `probe.measure(url)`; the shared state holds its outcome once it ends.
std::shared_ptr<Measurement> startMeasure(InterviewEdgeLatencyProbe &probe, QUrl url)
{
    auto state = std::make_shared<Measurement>();
    auto runner = [](InterviewEdgeLatencyProbe &p, QUrl u, std::shared_ptr<Measurement> s) -> QCoro::Task<void> {
        try {
            s->latency = co_await p.measure(std::move(u));
        } catch (...) {
            s->raised = std::current_exception();
        }
        s->done = true;
    };
    startDetached(runner(probe, std::move(url), state), "test measure");
    return state;
}

QString cacheBuster(const QByteArray &target)
{
    return QUrlQuery(QUrl(QString::fromLatin1(target)).query()).queryItemValue(QStringLiteral("_"));
}

} // namespace

class TstInterviewEdgeLatencyProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Uploads and probes make their own network clients: none may go through a proxy of the machine.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // The warm-up's time is ignored, the shortest of the three timed answers wins, and the status
    // of an answer does not matter; a sample that times out is left out.
    void bestOfTimedSamples_data()
    {
        QTest::addColumn<QList<int>>("delaysMs"); // warm-up, then the samples; -1: never answered
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("expectedMs");
        QTest::newRow("all 200") << QList<int> { 5, 80, 30, 50 } << QList<int> { 200, 200, 200, 200 } << 30;
        QTest::newRow("warm-up slowest but ignored") << QList<int> { 1, 80, 30, 50 } << QList<int> { 200, 200, 200, 200 } << 30;
        QTest::newRow("fastest answers 500") << QList<int> { 900, 80, 30, 50 } << QList<int> { 200, 200, 500, 200 } << 30;
        QTest::newRow("404 and 503 count") << QList<int> { 10, 70, 90, 40 } << QList<int> { 404, 503, 503, 404 } << 40;
        QTest::newRow("one sample times out") << QList<int> { 10, 70, -1, 60 } << QList<int> { 200, 200, 200, 200 } << 60;
    }
    void bestOfTimedSamples()
    {
        QFETCH(QList<int>, delaysMs);
        QFETCH(QList<int>, statuses);
        QFETCH(int, expectedMs);
        FakeClock clock;
        ScriptedHttpServer server;
        HttpInterviewEdgeLatencyProbe probe(clock);
        const auto measurement = startMeasure(probe, server.url());
        for (qsizetype i = 0; i < delaysMs.size(); ++i) {
            QTRY_COMPARE(server.requests().size(), i + 1);
            if (delaysMs[i] < 0) {
                clock.advance(3s);
                continue;
            }
            clock.advance(std::chrono::milliseconds(delaysMs[i]));
            server.respond(i, statuses[i]);
        }
        QTRY_VERIFY(measurement->done);
        QVERIFY(!measurement->raised);
        QCOMPARE(measurement->latency, std::optional(InterviewEdgeLatencySample(expectedMs)));
        QCOMPARE(server.requests().size(), 4);
    }

    // Each of the four requests is abandoned after 3 s on the probe's clock; with no sample left
    // the measure yields none after 12 s.
    void serverThatNeverAnswersTimesOut()
    {
        FakeClock clock;
        ScriptedHttpServer server;
        HttpInterviewEdgeLatencyProbe probe(clock);
        const auto measurement = startMeasure(probe, server.url());
        for (int i = 1; i <= 4; ++i) {
            QTRY_COMPARE(server.requests().size(), qsizetype(i));
            clock.advance(2999ms);
            QCOMPARE(server.requests().size(), qsizetype(i));
            QVERIFY(!measurement->done);
            clock.advance(1ms);
        }
        QTRY_VERIFY(measurement->done);
        QCOMPARE(measurement->latency, std::nullopt);
        QCOMPARE(clock.elapsedMs(), 12'000);
        QCOMPARE(server.requests().size(), 4);
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void refusedConnectionsYieldNone()
    {
        FakeClock clock;
        const RefusingPort refusing;
        QVERIFY(refusing.isValid());
        HttpInterviewEdgeLatencyProbe probe(clock);
        const auto measurement = startMeasure(probe, QUrl(refusing.origin() + QStringLiteral("/ping")));
        QTRY_VERIFY(measurement->done);
        QCOMPARE(measurement->latency, std::nullopt);
    }

    // Every request is a bare GET that no cache may answer, with "_" = <µs since the epoch>-<n>
    // appended, n counting on over the probe's whole life.
    void requestsCarryCacheBusterAndNoCacheHeaders()
    {
        FakeClock clock;
        ScriptedHttpServer server;
        HttpInterviewEdgeLatencyProbe probe(clock);
        const QString micros = QString::number(clock.nowMs() * 1000);
        for (int round = 0; round < 2; ++round) {
            const auto measurement = startMeasure(probe, server.url(QStringLiteral("/ping?a=1")));
            for (int i = 0; i < 4; ++i) {
                const qsizetype index = round * 4 + i;
                QTRY_COMPARE(server.requests().size(), index + 1);
                server.respond(index, 200);
            }
            QTRY_VERIFY(measurement->done);
        }
        QCOMPARE(server.requests().size(), 8);
        for (qsizetype i = 0; i < 8; ++i) {
            const ScriptedHttpServer::Request &request = server.requests().at(i);
            QCOMPARE(request.target, QByteArray("/ping?a=1&_=" + micros.toLatin1() + '-' + QByteArray::number(i)));
            QCOMPARE(cacheBuster(request.target), micros + QLatin1Char('-') + QString::number(i));
            QCOMPARE(request.header("Cache-Control"), QByteArray("no-store, no-cache"));
            QCOMPARE(request.header("Pragma"), QByteArray("no-cache"));
            QCOMPARE(request.header("Content-Length"), QByteArray());
        }
    }

    void cacheBusterUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no query") << "https://edge.example/ping" << "https://edge.example/ping?_=1700000000000000-4";
        QTest::newRow("with query") << "https://edge.example/ping?a=1" << "https://edge.example/ping?a=1&_=1700000000000000-4";
        QTest::newRow("encoded query kept") << "https://edge.example/ping?q=a%26b" << "https://edge.example/ping?q=a%26b&_=1700000000000000-4";
    }
    void cacheBusterUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(HttpInterviewEdgeLatencyProbe::withCacheBuster(QUrl(url), 1'700'000'000'000'000, 4).toString(QUrl::FullyEncoded),
                 expected);
    }

    void closedProbeRefusesToMeasure()
    {
        FakeClock clock;
        ScriptedHttpServer server;
        HttpInterviewEdgeLatencyProbe probe(clock);
        probe.close();
        probe.close();
        const auto measurement = startMeasure(probe, server.url());
        QTRY_VERIFY(measurement->done);
        QVERIFY(measurement->raised);
        try {
            std::rethrow_exception(measurement->raised);
        } catch (const StateException &error) {
            QCOMPARE(error.message(), QStringLiteral("InterviewEdgeLatencyProbe is closed"));
        }
        QVERIFY(server.requests().isEmpty());
    }

    // Closing while a sample waits aborts it, sends nothing more and keeps the samples taken.
    // The probe's clock may go once the probe has closed (the application's services end after its
    // pages): the request that waited at the close is not timed after it.
    void closeWhileMeasuring()
    {
        ReadCountingClock clock;
        ScriptedHttpServer server;
        HttpInterviewEdgeLatencyProbe probe(clock);
        const auto measurement = startMeasure(probe, server.url());
        QTRY_COMPARE(server.requests().size(), 1);
        server.respond(0, 200);
        QTRY_COMPARE(server.requests().size(), 2);
        clock.fake.advance(25ms);
        server.respond(1, 200);
        QTRY_COMPARE(server.requests().size(), 3);
        probe.close();
        const int readsAtClose = clock.reads;
        QTRY_VERIFY(measurement->done);
        QCOMPARE(measurement->latency, std::optional(InterviewEdgeLatencySample(25)));
        QCOMPARE(clock.reads, readsAtClose);
        QCOMPARE(clock.fake.activeTimerCount(), 0);
        // The fourth request never left: the probe's network went with the close.
        QCOMPARE(server.requests().size(), 3);
    }

    // A probe destroyed mid-measure ends its measure instead of touching freed memory.
    void destroyedWhileMeasuring()
    {
        FakeClock clock;
        ScriptedHttpServer server;
        auto probe = std::make_unique<HttpInterviewEdgeLatencyProbe>(clock);
        const auto measurement = startMeasure(*probe, server.url());
        QTRY_COMPARE(server.requests().size(), 1);
        probe.reset();
        QTRY_VERIFY(measurement->done);
        QCOMPARE(measurement->latency, std::nullopt);
    }
};

VQ_TEST_GUILESS_MAIN(TstInterviewEdgeLatencyProbe)
#include "tst_interview_edge_latency_probe.moc"
