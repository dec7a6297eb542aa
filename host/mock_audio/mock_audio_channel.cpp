#include "mock_audio/mock_audio_channel.h"

#include <channels/event_channel.h>
#include <channels/method_channel.h>

#include <optional>

namespace vq::host {

using channels::ByteArray;
using channels::EncodableMap;
using channels::EncodableValue;
using channels::MethodCall;
using channels::MethodResult;
using mock_interview::EngineError;
using mock_interview::trimWhiteSpace;

namespace {

// A validation failure: the code and message of the error reply.
struct Invalid {
    std::string code;
    std::string message;
};

EncodableValue detailsFor(const std::string &code)
{
    return EncodableMap { { "recoverable", code == "queue_full" } };
}

void replyError(MethodResult &result, const std::string &code, const std::string &message)
{
    result.error(code, message, detailsFor(code));
}

const EncodableMap *argumentsMap(const MethodCall &call, std::optional<Invalid> &invalid)
{
    const auto *map = call.arguments.getIf<EncodableMap>();
    if (!map) {
        invalid = Invalid { "invalid_arguments", "arguments 必须是 map。" };
    }
    return map;
}

const EncodableValue *lookup(const EncodableMap &map, const std::string &key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

std::optional<std::string> textArgument(const EncodableMap &map, const std::string &key, std::optional<Invalid> &invalid)
{
    const EncodableValue *value = lookup(map, key);
    const auto *text = value ? value->getIf<std::string>() : nullptr;
    if (!text) {
        invalid = Invalid { "invalid_arguments", key + " 必须是字符串。" };
        return std::nullopt;
    }
    return *text;
}

std::optional<std::string> leaseArgument(const EncodableMap &map, std::optional<Invalid> &invalid)
{
    auto lease = textArgument(map, "clientLeaseId", invalid);
    if (!lease) {
        return std::nullopt;
    }
    std::string trimmed = trimWhiteSpace(*lease);
    if (trimmed.empty()) {
        invalid = Invalid { "invalid_arguments", "clientLeaseId 不能为空。" };
        return std::nullopt;
    }
    return trimmed;
}

std::optional<std::int64_t> generationArgument(const EncodableMap &map, std::optional<Invalid> &invalid)
{
    const EncodableValue *value = lookup(map, "generation");
    const auto *number = value ? value->getIf<std::int64_t>() : nullptr;
    if (!number || *number <= 0) {
        invalid = Invalid { "invalid_arguments", "generation 必须是正整数。" };
        return std::nullopt;
    }
    return *number;
}

} // namespace

struct MockInterviewAudioChannelHandler::State {
    State(channels::BinaryMessenger &messenger, mock_interview::AudioEngineInterface &engine)
        : engine(engine)
        , methods(messenger, mockInterviewAudioChannelName)
        , events(messenger, mockInterviewAudioEventsChannelName)
    { }

    mock_interview::AudioEngineInterface &engine;
    std::optional<std::string> lease;
    std::int64_t generation = 0;
    bool generationValid = false;
    bool disposed = false;
    channels::MethodChannel methods;
    channels::EventChannel events;
    std::optional<channels::EventSink> sink;

    void forward(const EncodableMap &event)
    {
        if (sink) {
            sink->success(event);
        }
    }

    void handleCall(const MethodCall &call, MethodResult result)
    {
        if (disposed) {
            result.error("invalid_state", std::string("原生音频 channel 已释放。"));
            return;
        }
        const std::string &method = call.method;
        if (method == "checkSupport") {
            result.success(engine.checkSupport());
        } else if (method == "diagnostics") {
            result.success(engine.diagnostics());
        } else if (method == "checkPermission") {
            result.success(engine.checkPermission());
        } else if (method == "requestPermission") {
            engine.requestPermission([result](const EncodableMap &status) mutable { result.success(status); });
        } else if (method == "start") {
            start(call, result);
        } else if (method == "enqueue") {
            enqueue(call, result);
        } else if (method == "interrupt") {
            interrupt(call, result);
        } else if (method == "stop" || method == "dispose") {
            stop(call, result);
        } else {
            result.notImplemented();
        }
    }

    void start(const MethodCall &call, MethodResult &result)
    {
        std::optional<Invalid> invalid;
        const EncodableMap *arguments = argumentsMap(call, invalid);
        const auto id = arguments ? leaseArgument(*arguments, invalid) : std::nullopt;
        if (invalid) {
            replyError(result, invalid->code, invalid->message);
            return;
        }
        if (lease) {
            engine.stop();
            generationValid = false;
        }
        EncodableMap reply;
        EngineError error;
        if (!engine.start(reply, error)) {
            replyError(result, error.code, error.message);
            return;
        }
        if (const auto *g = reply["generation"].getIf<std::int64_t>()) {
            generation = *g;
        }
        generationValid = true;
        lease = *id;
        result.success(reply);
    }

    // Replies the stale-generation error unless `g` names the current run.
    bool currentGeneration(std::int64_t g, MethodResult &result) const
    {
        if (!generationValid || g != generation) {
            replyError(result, "stale_generation", "请求不属于当前音频 generation。");
            return false;
        }
        return true;
    }

    void enqueue(const MethodCall &call, MethodResult &result)
    {
        std::optional<Invalid> invalid;
        const EncodableMap *arguments = argumentsMap(call, invalid);
        std::optional<std::string> responseId;
        const ByteArray *pcm = nullptr;
        const bool *isFinal = nullptr;
        std::optional<std::int64_t> g;
        if (arguments) {
            responseId = textArgument(*arguments, "responseId", invalid);
        }
        if (!invalid) {
            const EncodableValue *value = lookup(*arguments, "pcm");
            pcm = value ? value->getIf<ByteArray>() : nullptr;
            if (!pcm) {
                invalid = Invalid { "invalid_arguments", "pcm 必须是 QByteArray。" };
            }
        }
        if (!invalid) {
            const EncodableValue *value = lookup(*arguments, "isFinal");
            isFinal = value ? value->getIf<bool>() : nullptr;
            if (!isFinal) {
                invalid = Invalid { "invalid_arguments", "isFinal 必须是布尔值。" };
            }
        }
        if (!invalid) {
            g = generationArgument(*arguments, invalid);
        }
        if (invalid || !g || !responseId || !pcm || !isFinal) {
            replyError(result, invalid->code, invalid->message);
            return;
        }
        if (!currentGeneration(*g, result)) {
            return;
        }
        EncodableMap reply;
        EngineError error;
        if (!engine.enqueue(*g, *responseId, *pcm, *isFinal, reply, error)) {
            replyError(result, error.code, error.message);
            return;
        }
        result.success(reply);
    }

    void interrupt(const MethodCall &call, MethodResult &result)
    {
        std::optional<Invalid> invalid;
        const EncodableMap *arguments = argumentsMap(call, invalid);
        const auto g = arguments ? generationArgument(*arguments, invalid) : std::nullopt;
        if (invalid || !g) {
            replyError(result, invalid->code, invalid->message);
            return;
        }
        if (!currentGeneration(*g, result)) {
            return;
        }
        std::optional<std::string> responseId;
        if (lookup(*arguments, "responseId")) {
            responseId = textArgument(*arguments, "responseId", invalid);
            if (invalid) {
                replyError(result, invalid->code, invalid->message);
                return;
            }
        }
        EngineError error;
        if (!engine.interrupt(*g, responseId, error)) {
            replyError(result, error.code, error.message);
            return;
        }
        result.success();
    }

    void stop(const MethodCall &call, MethodResult &result)
    {
        std::optional<Invalid> invalid;
        const EncodableMap *arguments = argumentsMap(call, invalid);
        const auto id = arguments ? leaseArgument(*arguments, invalid) : std::nullopt;
        if (invalid) {
            replyError(result, invalid->code, invalid->message);
            return;
        }
        if (lease && *lease == *id) {
            engine.stop();
            generationValid = false;
            lease.reset();
        }
        result.success();
    }

    void teardown()
    {
        if (disposed) {
            return;
        }
        disposed = true;
        generationValid = false;
        lease.reset();
        // The statuses the engine sends while it disposes are not delivered.
        engine.setEventSink({});
        engine.dispose();
        methods.setMethodCallHandler({});
        events.setStreamHandler({});
        sink.reset();
    }
};

MockInterviewAudioChannelHandler::MockInterviewAudioChannelHandler(
    channels::BinaryMessenger &messenger, mock_interview::AudioEngineInterface &engine)
    : m_state(std::make_shared<State>(messenger, engine))
{
    const std::weak_ptr<State> weak = m_state;
    engine.setEventSink([weak](const EncodableMap &event) {
        if (const auto state = weak.lock()) {
            state->forward(event);
        }
    });
    m_state->methods.setMethodCallHandler([weak](const MethodCall &call, MethodResult result) {
        if (const auto state = weak.lock()) {
            state->handleCall(call, std::move(result));
        }
    });
    channels::StreamHandler streams;
    streams.onListen = [weak](const EncodableValue &, channels::EventSink sink) -> std::optional<channels::MethodError> {
        if (const auto state = weak.lock()) {
            state->sink = std::move(sink);
        }
        return std::nullopt;
    };
    streams.onCancel = [weak](const EncodableValue &) -> std::optional<channels::MethodError> {
        if (const auto state = weak.lock()) {
            state->sink.reset();
        }
        return std::nullopt;
    };
    m_state->events.setStreamHandler(std::move(streams));
}

MockInterviewAudioChannelHandler::~MockInterviewAudioChannelHandler()
{
    m_state->teardown();
}

void MockInterviewAudioChannelHandler::teardown()
{
    m_state->teardown();
}

MockInterviewAudioService::MockInterviewAudioService(EngineFactory factory)
    : m_factory(std::move(factory))
{ }

MockInterviewAudioService::~MockInterviewAudioService()
{
    teardown();
}

void MockInterviewAudioService::create(channels::BinaryMessenger &messenger)
{
    if (m_handler) {
        return;
    }
    m_engine = m_factory();
    m_handler = std::make_unique<MockInterviewAudioChannelHandler>(messenger, *m_engine);
}

void MockInterviewAudioService::teardown()
{
    if (!m_handler) {
        return;
    }
    m_handler->teardown();
    m_handler.reset();
    m_engine.reset();
}

} // namespace vq::host
