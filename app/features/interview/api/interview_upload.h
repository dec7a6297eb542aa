#pragma once

#include "api/http_request.h"

#include <QByteArray>
#include <QIODevice>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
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
