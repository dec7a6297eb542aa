#pragma once

#include "api/http_request.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QIODevice>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <exception>
#include <memory>
#include <optional>

namespace vq {

// Whether `url` is an absolute address without user info, over `secureScheme`, or over
// `plainScheme` to this machine's loopback (where the fake cloud of the tests listens).
[[nodiscard]] bool isSecureOrLoopbackUrl(const QUrl &url, const QString &secureScheme, const QString &plainScheme);

// Whether documents and images may be sent to `url`, an address the server issued: https only, or
// plain http to this machine's loopback (where the fake cloud of the tests listens). Anything else
// would hand the user's files to whoever can read the network.
[[nodiscard]] bool isAcceptableUploadTarget(const QUrl &url);

// What a server-issued upload target asks of the request: its headers exactly as given (they are
// part of its signature), and its method, PUT when it names none.
[[nodiscard]] HeaderList uploadTargetHeaders(const QMap<QString, QString> &headers);
[[nodiscard]] QByteArray uploadTargetMethod(const QString &method);
// The target's headers, plus "content-type" = `contentType` unless the target names one itself
// (in any letter case).
[[nodiscard]] HeaderList uploadTargetHeaders(const QMap<QString, QString> &headers, const QString &contentType);

// How one streamed upload ended: the status of the answer, or why none came.
struct StreamedUploadOutcome {
    std::optional<int> status;           // the answer's HTTP status
    bool cancelled = false;              // the caller stopped it (isCancelled, or an abort of the reply)
    std::optional<QString> bodyFailure;  // the source failed or ended before its announced size
    std::exception_ptr transportFailure; // a NetworkException: the connection failed before an answer
};

// Sends `size` bytes of `source` to `url` with `method` and exactly `headers` (no common API
// headers, no login token) and a fixed Content-Length, through a network client of its own that
// goes when the upload ends; waits for the answer and drains it. The body is a StreamedUploadBody:
// one 65,536-byte piece at a time, `onProgress` after each, `isCancelled` before each. `onSent`
// gets the reply as soon as it exists (to abort it from outside); the reply is gone once this ends.
QCoro::Task<StreamedUploadOutcome> sendStreamedUpload(QUrl url, HeaderList headers, QByteArray method, std::unique_ptr<QIODevice> source,
                                                      qint64 size, std::function<void(double)> onProgress,
                                                      std::function<bool()> isCancelled,
                                                      std::function<void(QNetworkReply *)> onSent = {});

// The body of a fixed-length upload, read from `source` one piece at a time so that a file of any
// size costs one piece of memory. A piece is read only once the network has taken the previous
// one, and only after a turn of the event loop: before each piece `isCancelled` is asked (a
// cancelled body ends with an error), after it `onProgress` gets the fraction handed out so far.
// Sequential and not resettable, so the network layer can neither buffer it whole nor send it twice.
// A source that ends early or fails ends the body with an error (failure() says why) and emits
// failed().
class StreamedUploadBody final : public QIODevice
{
    Q_OBJECT

public:
    static constexpr qint64 pieceSize = 65536;

    StreamedUploadBody(std::unique_ptr<QIODevice> source, qint64 size, std::function<void(double)> onProgress,
                       std::function<bool()> isCancelled, QObject *parent = nullptr);
    ~StreamedUploadBody() override;

    [[nodiscard]] bool isSequential() const override { return true; }
    bool reset() override { return false; }
    [[nodiscard]] qint64 bytesAvailable() const override;
    [[nodiscard]] bool atEnd() const override;

    // Bytes handed to the network so far.
    [[nodiscard]] qint64 bytesHandedOut() const { return m_handedOut; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] bool wasCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void failed();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    void scheduleNextPiece();
    void loadNextPiece();
    void fail(const QString &why);

    std::unique_ptr<QIODevice> m_source;
    qint64 m_size;
    std::function<void(double)> m_onProgress;
    std::function<bool()> m_isCancelled;
    QByteArray m_piece;
    qsizetype m_piecePosition = 0;
    qint64 m_loaded = 0;
    qint64 m_handedOut = 0;
    bool m_loadScheduled = false;
    bool m_cancelled = false;
    std::optional<QString> m_failure;
};

} // namespace vq
