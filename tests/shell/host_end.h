#pragma once

// The host's end of the channels as its services see it, for the whole application (demo_walk.h):
// every message goes on to them as it came, and their replies go back, but those a test holds,
// which wait until it releases them (the host did what it was asked; its answer is on its way).

#include <channels/binary_messenger.h>
#include <channels/standard_codec.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vq::test {

class HostEnd final : public channels::BinaryMessenger
{
public:
    // Which calls' replies are held: by the channel's name and the call's method ("listen" and
    // "cancel" on an event channel).
    using Holding = std::function<bool(const std::string &channel, const std::string &method)>;

    explicit HostEnd(channels::BinaryMessenger &target)
        : m_target(target)
    {
    }
    HostEnd(const HostEnd &) = delete;
    HostEnd &operator=(const HostEnd &) = delete;

    void send(const std::string &channel, channels::ByteArray message, channels::BinaryReply reply) override
    {
        m_target.send(channel, std::move(message), std::move(reply));
    }
    void setMessageHandler(const std::string &channel, channels::BinaryMessageHandler handler) override
    {
        if (!handler) {
            m_target.setMessageHandler(channel, nullptr);
            return;
        }
        m_target.setMessageHandler(channel, [this, channel, handler = std::move(handler)](const channels::ByteArray &message, channels::BinaryReply reply) {
            const std::string method = methodOf(message);
            m_calls.append(QString::fromStdString(channel + ' ' + method));
            if (!m_holding || !m_holding(channel, method)) {
                handler(message, std::move(reply));
                return;
            }
            handler(message, [this, channel, method, reply = std::move(reply)](const channels::ByteArray &answer) {
                m_held.push_back({channel, method, answer, reply});
            });
        });
    }

    // From now on the replies of the calls `holding` takes are held (none when empty).
    void holdWhere(Holding holding) { m_holding = std::move(holding); }
    // "channel method" of each call the host's services had, oldest first.
    [[nodiscard]] const QStringList &calls() const { return m_calls; }
    // "channel method" of each reply held, oldest first.
    [[nodiscard]] QStringList held() const
    {
        QStringList out;
        for (const Held &held : m_held) {
            out.append(QString::fromStdString(held.channel + ' ' + held.method));
        }
        return out;
    }
    // The held replies go to the application's end, oldest first; nothing is held from then on.
    void releaseHeld()
    {
        m_holding = {};
        std::vector<Held> held = std::exchange(m_held, {});
        for (Held &reply : held) {
            reply.reply(reply.answer);
        }
    }

private:
    struct Held {
        std::string channel;
        std::string method;
        channels::ByteArray answer;
        channels::BinaryReply reply;
    };

    static std::string methodOf(const channels::ByteArray &message)
    {
        try {
            return channels::standard_method_codec::decodeMethodCall(message).method;
        } catch (...) {
            // Not a method call: no method to hold it by.
            return {};
        }
    }

    channels::BinaryMessenger &m_target;
    Holding m_holding;
    std::vector<Held> m_held;
    QStringList m_calls;
};

} // namespace vq::test
