#include "version_api.h"

#include "api/api_errors.h"
#include "build_config.h"
#include "utils/exceptions.h"
#include "utils/signal_wait.h"
#include "utils/type_error.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>


namespace vq {

VersionApi::~VersionApi() = default;

VersionApiImpl::VersionApiImpl(QNetworkAccessManager &network, QUrl versionHost)
    : m_network(network)
    , m_versionHost(versionHost.isEmpty() ? QUrl(QStringLiteral(VQ_VERSION_HOST)) : std::move(versionHost))
{ }

QString VersionApiImpl::decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"), QRegularExpression::CaseInsensitiveOption);
    const QString charset = charsetPattern.match(QString::fromLatin1(contentType)).captured(1).toLower();
    if (charset == QLatin1String("iso-8859-1") || charset == QLatin1String("latin1") || charset == QLatin1String("latin-1")) {
        return QString::fromLatin1(body);
    }
    if (charset == QLatin1String("us-ascii") || charset == QLatin1String("ascii")) {
        // Bytes above 127 are not ASCII: they become the replacement character.
        QString text = QString::fromLatin1(body);
        for (QChar &c : text) {
            if (c.unicode() > 127) {
                c = QChar::ReplacementCharacter;
            }
        }
        return text;
    }
    return QString::fromUtf8(body);
}

namespace {

// The document from a finished reply, or the exception that describes why not.
VersionActivityInfoResponseApiModel readDocument(QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply.readAll();
    if (!status.isValid()) {
        throw NetworkException(reply.error(), reply.errorString());
    }
    const QString text = VersionApiImpl::decodeBody(body, reply.header(QNetworkRequest::ContentTypeHeader).toByteArray());
    if (status.toInt() != 200) {
        throw ApiError(status.toInt(), 0, text);
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw FormatException(QStringLiteral("The version document is not JSON: ") + error.errorString());
    }
    if (!document.isObject()) {
        throw FormatException(QStringLiteral("The version document is not a JSON object"));
    }
    return VersionActivityInfoResponseApiModel::fromJson(document.object());
}

Result<VersionActivityInfoResponseApiModel> outcomeOf(QNetworkReply &reply)
{
    using R = Result<VersionActivityInfoResponseApiModel>;
    try {
        return R::ok(readDocument(reply));
    } catch (const ApiError &error) {
        return R::error(error);
    } catch (const TypeError &error) {
        return R::error(Exception(error.toString()));
    } catch (...) {
        // A plain exception with the text of what was raised.
        return R::error(Exception(exceptionText(std::current_exception())));
    }
}

} // namespace

QCoro::Task<Result<VersionActivityInfoResponseApiModel>> VersionApiImpl::getVersionAndActivityInfo()
{
    QNetworkRequest request(m_versionHost);
    QPointer<QNetworkReply> reply = m_network.get(request);
    if (!reply->isFinished()) {
        // Also resumes when the reply goes unfinished (its network manager destroyed first).
        // no object to guard: only the reply, through its QPointer, is read after it
        co_await waitForSignalOrDestroyed(reply.data(), &QNetworkReply::finished);
    }
    if (!reply) {
        co_return Result<VersionActivityInfoResponseApiModel>::error(Exception(QLatin1String("The version request was dropped")));
    }
    const Result<VersionActivityInfoResponseApiModel> outcome = outcomeOf(*reply);
    reply->deleteLater();
    co_return outcome;
}

} // namespace vq
