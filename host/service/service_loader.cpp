#include "service/service_loader.h"

#include "shell/host_logging.h"

#include <channels/standard_codec.h>

#include <QCoreApplication>
#include <QDir>

namespace vq::host {

// The messenger the library installs its handlers on: they are kept here, and the held channels
// hand them their messages; what the library sends goes straight to the program's messenger.
class LazyService::Relay final : public channels::BinaryMessenger
{
public:
    explicit Relay(channels::BinaryMessenger &target)
        : m_target(target)
    { }

    void send(const std::string &channel, channels::ByteArray message, channels::BinaryReply reply) override
    {
        m_target.send(channel, std::move(message), std::move(reply));
    }

    void setMessageHandler(const std::string &channel, channels::BinaryMessageHandler handler) override
    {
        if (handler) {
            m_handlers[channel] = std::move(handler);
        } else {
            m_handlers.erase(channel);
        }
    }

    [[nodiscard]] channels::BinaryMessageHandler handler(const std::string &channel) const
    {
        const auto found = m_handlers.find(channel);
        return found == m_handlers.end() ? channels::BinaryMessageHandler {} : found->second;
    }

private:
    channels::BinaryMessenger &m_target;
    std::map<std::string, channels::BinaryMessageHandler> m_handlers;
};

LazyService::LazyService(Options options)
    : m_options(std::move(options))
{ }

LazyService::~LazyService()
{
    teardown();
}

void LazyService::install(ServiceModuleContext context)
{
    if (m_installed || !context.messenger) {
        return;
    }
    m_installed = true;
    m_context = std::move(context);
    m_relay = std::make_unique<Relay>(*m_context.messenger);
    for (const std::string &channel : m_options.channels) {
        m_context.messenger->setMessageHandler(channel, [this, channel](const channels::ByteArray &message, channels::BinaryReply reply) {
            deliver(channel, message, std::move(reply));
        });
    }
}

void LazyService::teardown()
{
    if (!m_installed) {
        return;
    }
    m_installed = false;
    for (const std::string &channel : m_options.channels) {
        m_context.messenger->setMessageHandler(channel, {});
    }
    // The service leaves its channels through the relay, which must outlive it.
    m_service.reset();
    m_relay.reset();
}

void LazyService::deliver(const std::string &channel, const channels::ByteArray &message, channels::BinaryReply reply)
{
    if (!m_service && !m_failed && !load()) {
        m_failed = true;
    }
    if (m_failed) {
        if (reply) {
            reply(channels::standard_method_codec::encodeErrorEnvelope(m_options.failureCode, m_options.failureMessage));
        }
        return;
    }
    // The handler is copied: the call may replace it.
    const channels::BinaryMessageHandler handler = m_relay->handler(channel);
    if (handler) {
        handler(message, std::move(reply));
    } else if (reply) {
        reply({});
    }
}

bool LazyService::load()
{
    m_library.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/") + m_options.library));
    const auto entry = reinterpret_cast<ServiceModuleEntry>(m_library.resolve(serviceModuleEntrySymbol));
    if (!entry) {
        qCWarning(lcHost).noquote() << "Cannot load the service" << m_options.library << ":" << m_library.errorString();
        return false;
    }
    ServiceModuleContext context = m_context;
    context.messenger = m_relay.get();
    try {
        m_service.reset(entry(context));
    } catch (const std::exception &error) {
        qCWarning(lcHost).noquote() << "The service" << m_options.library << "did not start:" << error.what();
    }
    if (!m_service) {
        return false;
    }
    qCInfo(lcHost).noquote() << "Service loaded:" << m_options.library;
    return true;
}

} // namespace vq::host
