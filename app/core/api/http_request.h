#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

namespace vq {

// Request headers in the order they are sent; names keep the case they were given in.
using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// Sets `name` to `value`, replacing any entry of the same name in any letter case.
void setHeader(HeaderList &headers, const QByteArray &name, const QByteArray &value);
// The value of `name` in any letter case, or an empty array.
QByteArray headerValue(const HeaderList &headers, const QByteArray &name);

// A request carrying exactly `headers` and none of the network layer's own extras: no cookies are
// sent or kept, redirects are not followed (a 3xx is the answer), HTTP/1.1 only.
QNetworkRequest makeNetworkRequest(const QUrl &url, const HeaderList &headers);

// Sends `request` with `verb` and, for every method that is not safe to repeat (all but GET, HEAD
// and DELETE), `body` (possibly empty) as a one-shot upload. The network layer re-sends a request
// whose connection closed before any answer; a one-shot body cannot be re-sent, so such a
// request fails instead of reaching the server twice. The reply is parented to `network`.
QNetworkReply *sendOnce(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &verb, const QByteArray &body = {});

// Owns a reply for the length of a call: deletes it later, unless its network manager (whose child
// it is) has deleted it already, as happens when the manager goes while the call waits.
class ReplyOwner
{
public:
    explicit ReplyOwner(QNetworkReply *reply)
        : m_reply(reply)
    {
    }
    ~ReplyOwner()
    {
        if (m_reply) {
            m_reply->deleteLater();
        }
    }
    ReplyOwner(const ReplyOwner &) = delete;
    ReplyOwner &operator=(const ReplyOwner &) = delete;

    [[nodiscard]] QNetworkReply *get() const { return m_reply.data(); }
    QNetworkReply *operator->() const { return m_reply.data(); }

private:
    QPointer<QNetworkReply> m_reply;
};

// True when `error` means the connection failed before a whole HTTP answer arrived (as opposed to
// an answer with an error status, which the caller judges by its status code). A reply without a
// status code is a transport failure too, whatever its error.
bool isTransportError(QNetworkReply::NetworkError error);

// The text of a failed reply for an exception: the error's name and the request path, never its
// query (which may hold a credential) nor any header.
QString transportErrorText(const QNetworkReply &reply);

} // namespace vq
