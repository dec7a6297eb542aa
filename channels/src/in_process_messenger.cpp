#include "channels/in_process_messenger.h"

#include <cstdint>
#include <map>

namespace vq::channels {

struct InProcessMessenger::Core {
    std::shared_ptr<TaskRunner> runner;
    // Handlers of each side by channel name; touched only on the main thread.
    std::map<std::string, BinaryMessageHandler> handlers[2];
    // The reply callbacks of the messages sent and not answered yet, by the number their message
    // and its answer carry; touched only on the main thread. They live here, never in a queued
    // task or with the far side's handler: shutdown() drops every one of them itself, so that
    // whatever a dropped reply ends (a call's awaiter resumes) runs then, on the main thread with
    // the event loop's objects in place. A callback left in a task would be destroyed wherever
    // the runner's queue goes, which for Qt's is inside the application's teardown, under the
    // lock of its list of posted events: a coroutine resumed there that posts an event waits on
    // that lock for ever.
    std::map<std::uint64_t, BinaryReply> replies;
    std::uint64_t lastReply = 0;
    bool stopped = false;

    // Calls and forgets the callback of reply `id`, if it is still owed.
    void deliver(std::uint64_t id, const ByteArray &bytes)
    {
        auto node = replies.extract(id);
        if (!node.empty() && node.mapped()) {
            node.mapped()(bytes);
        }
    }
};

// Answers a message exactly once: the first answer wins, and an answer that was never given is
// sent as empty bytes when the last copy of the reply goes away. It holds only the number of the
// reply owed (0: the sender wants none), never the sender's callback.
class InProcessMessenger::ReplyState
{
public:
    ReplyState(std::weak_ptr<InProcessMessenger::Core> core, std::uint64_t reply)
        : m_core(std::move(core))
        , m_reply(reply)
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
        if (m_reply == 0) {
            return;
        }
        const auto core = m_core.lock();
        if (!core || core->stopped) {
            return;
        }
        // Weakly: the core owns the runner that queues this task, so a strong hold would be a
        // cycle, leaking both whenever the runner is not drained.
        core->runner->post([weak = m_core, reply = m_reply, bytes] {
            const auto core = weak.lock();
            if (core && !core->stopped) {
                core->deliver(reply, bytes);
            }
        });
    }

private:
    std::weak_ptr<InProcessMessenger::Core> m_core;
    std::uint64_t m_reply;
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
        std::uint64_t replyNumber = 0;
        if (reply) {
            replyNumber = ++core->lastReply;
            core->replies.emplace(replyNumber, std::move(reply));
        }
        core->runner->post([weak = m_core, peer, channel, message = std::move(message), replyNumber] {
            const auto core = weak.lock();
            if (!core || core->stopped) {
                return;
            }
            auto state = std::make_shared<ReplyState>(weak, replyNumber);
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
    // Moved out first: destroying a handler or a reply may release channel objects that call back
    // in, or end a wait whose coroutine goes on to send (dropped now) or to install a handler.
    auto host = std::move(m_core->handlers[0]);
    auto app = std::move(m_core->handlers[1]);
    m_core->handlers[0].clear();
    m_core->handlers[1].clear();
    auto replies = std::move(m_core->replies);
    m_core->replies.clear();
    // The replies still owed are dropped here, uncalled: each ends its wait now (Core::replies).
    replies.clear();
}

} // namespace vq::channels
