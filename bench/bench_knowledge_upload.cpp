// Memory of the streamed document upload: the process's resident memory while a file streams to
// a loopback upload target, above what it held before, for files of growing size. The body is read
// from disk one 64 KiB piece at a time, so the growth stays flat whatever the size of the file.
// The first round of each size is not counted: it pays for the network layer's one-time set-up.
// Up to the knowledge base's own limit (8 MiB) through the interview API; beyond it with the same
// streamed body straight through the network layer.
#include "interview/api/interview_api_impl.h"
#include "interview/api/interview_upload.h"
#include "utils/detached_task.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>

using namespace vq;

namespace {

// Resident memory of this process in KiB.
qint64 residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * sysconf(_SC_PAGESIZE) / 1024;
}

// An upload target on loopback that reads and drops the body and answers 200 once it has all of it.
class SinkServer : public QObject
{
public:
    SinkServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                auto head = std::make_shared<QByteArray>();
                auto remaining = std::make_shared<qint64>(-1);
                connect(socket, &QTcpSocket::readyRead, this, [socket, head, remaining] {
                    static char scratch[65536];
                    while (socket->bytesAvailable() > 0) {
                        if (*remaining < 0) {
                            head->append(socket->read(4096));
                            const qsizetype end = head->indexOf("\r\n\r\n");
                            if (end < 0) {
                                continue;
                            }
                            const QByteArray lower = head->left(end).toLower();
                            const qsizetype at = lower.indexOf("content-length:");
                            const qsizetype lineEnd = lower.indexOf("\r\n", at);
                            *remaining = lower.mid(at + 15, lineEnd - at - 15).trimmed().toLongLong() - (head->size() - end - 4);
                            continue;
                        }
                        *remaining -= socket->read(scratch, sizeof scratch);
                    }
                    if (*remaining == 0) {
                        *remaining = -2;
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1/upload").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

QString makeFile(const QTemporaryDir &dir, qint64 size)
{
    const QString path = dir.filePath(QStringLiteral("doc-%1.pdf").arg(size));
    QFile file(path);
    if (!file.exists() || file.size() != size) {
        file.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        for (qint64 written = 0; written < size; written += block.size()) {
            file.write(block.constData(), std::min<qint64>(block.size(), size - written));
        }
    }
    return path;
}

// A client whose REST calls are never used here: the upload goes to its target directly.
class NoCloud final : public BaseApiClient
{
public:
    QCoro::Task<Result<std::optional<QJsonValue>>> sendJsonRequest(HttpMethod, QString, RequestOptions) override
    {
        co_return Result<std::optional<QJsonValue>>::error(StateException(QStringLiteral("unused")));
    }
    StreamResponse<SseEvent> sendRawSseRequest(QString, std::optional<QString>) override { return {}; }
    StreamResponse<QJsonValue> sendJsonStreamRequest(QString, JsonBody) override { return {}; }
    QCoro::Task<Result<WebSocketChannel>> connectWebSocket(QString, QueryParams, bool) override
    {
        co_return Result<WebSocketChannel>::error(StateException(QStringLiteral("unused")));
    }
    QCoro::Task<Result<WebSocketChannel>> connectRawSameOriginWebSocket(QString) override
    {
        co_return Result<WebSocketChannel>::error(StateException(QStringLiteral("unused")));
    }
};

QTemporaryDir &files()
{
    static QTemporaryDir dir;
    return dir;
}

// Through the interview API, as the knowledge base uploads (sizes up to its 8 MiB limit).
void BM_KnowledgeImportUpload(benchmark::State &state)
{
    const qint64 size = state.range(0);
    SinkServer sink;
    NoCloud cloud;
    InterviewApiImpl api(cloud);
    const KnowledgeImportFile file = KnowledgeImportFile::fromPath(makeFile(files(), size), QStringLiteral("application/pdf"));
    KnowledgeImportUploadTargetApiModel target;
    target.uploadUrl = sink.url();
    target.maxBytes = size;
    qint64 growth = 0;
    int round = 0;
    for (auto _ : state) {
        const qint64 before = residentKiB();
        qint64 peak = before;
        bool done = false;
        bool ok = false;
        std::function<void(double)> onProgress = [&peak](double) { peak = std::max(peak, residentKiB()); };
        auto run = [&]() -> QCoro::Task<void> {
            const Result<void> result = co_await api.uploadKnowledgeImportFile(target, file, onProgress, nullptr);
            ok = result.isOk();
            done = true;
        };
        startDetached(run(), "benchmark upload");
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (!ok) {
            state.SkipWithError("upload failed");
            return;
        }
        // The first round also pays for the network layer's one-time set-up (its thread, buffers).
        if (round++ > 0) {
            growth = std::max(growth, peak - before);
        }
    }
    state.counters["rss_growth_KiB"] = double(growth);
    state.SetBytesProcessed(state.iterations() * size);
}

// The same streamed body past the knowledge base's limit: flat whatever the size.
void BM_StreamedUploadBody(benchmark::State &state)
{
    const qint64 size = state.range(0);
    SinkServer sink;
    const QString path = makeFile(files(), size);
    qint64 growth = 0;
    int round = 0;
    for (auto _ : state) {
        QNetworkAccessManager network;
        auto source = std::make_unique<QFile>(path);
        source->open(QIODevice::ReadOnly);
        const qint64 before = residentKiB();
        qint64 peak = before;
        auto *body = new StreamedUploadBody(std::move(source), size, [&peak](double) { peak = std::max(peak, residentKiB()); }, {});
        QNetworkRequest request{QUrl(sink.url())};
        request.setHeader(QNetworkRequest::ContentLengthHeader, size);
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        QNetworkReply *reply = network.sendCustomRequest(request, "PUT", body);
        body->setParent(reply);
        while (!reply->isFinished()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            state.SkipWithError("upload failed");
            return;
        }
        delete reply;
        if (round++ > 0) {
            growth = std::max(growth, peak - before);
        }
    }
    state.counters["rss_growth_KiB"] = double(growth);
    state.SetBytesProcessed(state.iterations() * size);
}

} // namespace

BENCHMARK(BM_KnowledgeImportUpload)->Arg(1 << 20)->Arg(8 << 20)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedUploadBody)->Arg(8 << 20)->Arg(64 << 20)->Arg(256 << 20)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
