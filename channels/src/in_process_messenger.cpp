#include "channels/in_process_messenger.h"

#include <map>

namespace vq::channels {

struct InProcessMessenger::Core {
    std::shared_ptr<TaskRunner> runner;
    // Handlers of each side by channel name; touched only on the main thread.
    std::map<std::string, BinaryMessageHandler> handlers[2];
    bool stopped = false;
};

// Answers a message exactly once: the first answer wins, and an answer that was never given is
// sent as empty bytes when the last copy of the reply goes away.
class InProcessMessenger::ReplyState
{
public:
    ReplyState(std::weak_ptr<InProcessMessenger::Core> core, BinaryReply deliver)
        : m_core(std::move(core))
        , m_deliver(std::move(deliver))
    { }
    ~ReplyState() { answer({}); }
    ReplyState(const ReplyState &) = delete;
    ReplyState &operator=(const ReplyState &) = delete;

    void answer(const ByteArray &bytes)
    {
        if (m_answered) {
            return;
        }
        m_answered = true;
        if (!m_deliver) {
            return;
        }
        const auto core = m_core.lock();
        if (!core || core->stopped) {
            return;
        }
        // Weakly: the core owns the runner that queues this task, so a strong hold would be a
        // cycle, leaking both whenever the runner is not drained.
        core->runner->post([weak = m_core, deliver = std::move(m_deliver), bytes] {
            const auto core = weak.lock();
            if (core && !core->stopped) {
                deliver(bytes);
            }
        });
    }

private:
    std::weak_ptr<InProcessMessenger::Core> m_core;
    BinaryReply m_deliver;
    bool m_answered = false;
};

class InProcessMessenger::Endpoint final : public BinaryMessenger
{
public:
    Endpoint(std::weak_ptr<Core> core, int side)
        : m_core(std::move(core))
        , m_side(side)
    { }

    void send(const std::string &channel, ByteArray message, BinaryReply reply) override
    {
        const auto core = m_core.lock();
        if (!core || core->stopped) {
            return;
        }
        const int peer = 1 - m_side;
        core->runner->post([weak = m_core, peer, channel, message = std::move(message), reply = std::move(reply)] {
            const auto core = weak.lock();
            if (!core || core->stopped) {
                return;
            }
            auto state = std::make_shared<ReplyState>(weak, reply);
            const auto it = core->handlers[peer].find(channel);
            if (it == core->handlers[peer].end() || !it->second) {
                state->answer({});
                return;
            }
            // A copy, so that a handler may replace itself while it runs.
            const BinaryMessageHandler handler = it->second;
            try {
                handler(message, [state](const ByteArray &bytes) { state->answer(bytes); });
            } catch (...) {
                // A failing handler must not take the main loop down; the caller sees no answer,
                // i.e. empty bytes, unless the handler answered before it failed.
            }
        });
    }

    void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) override
    {
        const auto core = m_core.lock();
        if (!core) {
            return;
        }
        if (handler && !core->stopped) {
            core->handlers[m_side][channel] = std::move(handler);
        } else {
            core->handlers[m_side].erase(channel);
        }
    }

private:
    std::weak_ptr<Core> m_core;
    int m_side;
};

InProcessMessenger::InProcessMessenger(std::shared_ptr<TaskRunner> runner)
    : m_core(std::make_shared<Core>())
{
    m_core->runner = std::move(runner);
    m_host = std::make_unique<Endpoint>(m_core, 0);
    m_app = std::make_unique<Endpoint>(m_core, 1);
}

InProcessMessenger::~InProcessMessenger()
{
    shutdown();
}

BinaryMessenger &InProcessMessenger::hostSide()
{
    return *m_host;
}

BinaryMessenger &InProcessMessenger::appSide()
{
    return *m_app;
}

void InProcessMessenger::shutdown()
{
    m_core->stopped = true;
    // Moved out first: destroying a handler may release channel objects that call back in.
    auto host = std::move(m_core->handlers[0]);
    auto app = std::move(m_core->handlers[1]);
    m_core->handlers[0].clear();
    m_core->handlers[1].clear();
}

} // namespace vq::channels
