#pragma once

#include "mock_audio/audio_engine.h"

#include <channels/binary_messenger.h>

#include <memory>

namespace vq::host {

inline constexpr const char *mockInterviewAudioChannelName = "com.tesvard.vasterquill/mock_interview_audio";
inline constexpr const char *mockInterviewAudioEventsChannelName = "com.tesvard.vasterquill/mock_interview_audio_events";

// The host's side of the mock-interview audio channels: validates each call, lets only the client
// that started the engine last (the lease) stop it and only the current run's generation enqueue
// or interrupt, and forwards the engine's events to the listener. The engine is lent: created
// before the handler and destroyed after it.
class MockInterviewAudioChannelHandler
{
public:
    MockInterviewAudioChannelHandler(channels::BinaryMessenger &messenger, mock_interview::AudioEngineInterface &engine);
    // Runs the teardown unless it ran already.
    ~MockInterviewAudioChannelHandler();
    MockInterviewAudioChannelHandler(const MockInterviewAudioChannelHandler &) = delete;
    MockInterviewAudioChannelHandler &operator=(const MockInterviewAudioChannelHandler &) = delete;

    // Disposes the engine without delivering its last statuses and leaves both channels.
    void teardown();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The process's engine and its channel, made by the main window's create handler and torn down by
// its destroy handler.
class MockInterviewAudioService
{
public:
    using EngineFactory = std::function<std::unique_ptr<mock_interview::AudioEngineInterface>()>;

    explicit MockInterviewAudioService(EngineFactory factory);
    ~MockInterviewAudioService();

    // Does nothing when the channel exists already.
    void create(channels::BinaryMessenger &messenger);
    // The handler's teardown, then the handler, then the engine.
    void teardown();

private:
    EngineFactory m_factory;
    std::unique_ptr<mock_interview::AudioEngineInterface> m_engine;
    std::unique_ptr<MockInterviewAudioChannelHandler> m_handler;
};

} // namespace vq::host
