#include "desktop_window_client.h"

namespace vq {

QString toString(DesktopWindowRequest request)
{
    switch (request) {
    case DesktopWindowRequest::close:
        return QStringLiteral("DesktopWindowRequest.close");
    case DesktopWindowRequest::quit:
        return QStringLiteral("DesktopWindowRequest.quit");
    }
    return {};
}

DesktopWindowClient::~DesktopWindowClient() = default;

MethodChannelDesktopWindowClient::MethodChannelDesktopWindowClient(channels::BinaryMessenger &messenger)
    : m_channel(messenger, QString::fromLatin1(channelName))
    , m_handler(std::make_shared<RequestHandler>())
{
    m_channel.setMethodCallHandler([handler = m_handler](const QString &method, const QVariant &) -> QVariant {
        std::optional<DesktopWindowRequest> request;
        if (method == QLatin1String("closeRequested")) {
            request = DesktopWindowRequest::close;
        } else if (method == QLatin1String("quitRequested")) {
            request = DesktopWindowRequest::quit;
        }
        if (!request || !*handler) {
            return false;
        }
        // A copy: the handler may replace itself.
        const RequestHandler current = *handler;
        current(*request);
        return true;
    });
}

// Texts are built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
QCoro::Task<void> MethodChannelDesktopWindowClient::hideWindow()
{
    return call(QStringLiteral("hideWindow"), {});
}

QCoro::Task<void> MethodChannelDesktopWindowClient::quit()
{
    return call(QStringLiteral("quit"), {});
}

QCoro::Task<void> MethodChannelDesktopWindowClient::setCloseGuard(bool enabled)
{
    return call(QStringLiteral("setCloseGuard"), QVariantMap { { QStringLiteral("enabled"), enabled } });
}

QCoro::Task<void> MethodChannelDesktopWindowClient::call(QString method, QVariant arguments)
{
    // no object to guard: nothing is read after it
    co_await m_channel.invokeMethod(std::move(method), std::move(arguments));
}

void MethodChannelDesktopWindowClient::setRequestHandler(RequestHandler handler)
{
    *m_handler = std::move(handler);
}

} // namespace vq
