#pragma once

#include "channel_test_support.h"

#include <channels/event_channel.h>
#include <channels/method_channel.h>

#include <QTest>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq::test {

// The host's side of the desktop audio capture channels, scripted by a test: it records every
// call and every listen/cancel of the event channel, answers each method with its scripted reply
// (success without value unless told otherwise) and sends the events the test gives it.
class ScriptedCaptureHost
{
public:
    struct Call {
        std::string method;
        channels::EncodableValue arguments;
    };

    explicit ScriptedCaptureHost(channels::BinaryMessenger &host)
        : m_methods(host, "com.tesvard.vasterquill/desktop_audio_capture")
        , m_events(host, "com.tesvard.vasterquill/desktop_audio_capture/events")
    {
        m_methods.setMethodCallHandler([this](const channels::MethodCall &call, channels::MethodResult result) {
            calls.push_back({ call.method, call.arguments });
            const auto held = holds.find(call.method);
            if (held != holds.end() && held->second) {
                held->second = false;
                m_heldResults.emplace(call.method, result);
                return;
            }
            const auto reply = replies.find(call.method);
            result.reply(reply != replies.end() ? reply->second : channels::MethodReply { channels::MethodSuccess {} });
        });
        serveEvents();
    }

    // Answers every "checkPermissions" and "requestPermissions" with this map.
    void grant(bool screen, bool microphone, std::optional<bool> devicePresent = true)
    {
        channels::EncodableMap map { { "screen_capture_granted", screen }, { "microphone_granted", microphone } };
        if (devicePresent) {
            map.insert_or_assign("microphone_device_present", *devicePresent);
        }
        replies["checkPermissions"] = channels::MethodSuccess { map };
        replies["requestPermissions"] = channels::MethodSuccess { map };
    }

    // The next call of `method` stays unanswered until `release(method)`.
    void hold(const std::string &method) { holds[method] = true; }
    void release(const std::string &method, channels::MethodReply reply = channels::MethodSuccess {})
    {
        const auto it = m_heldResults.find(method);
        QVERIFY2(it != m_heldResults.end(), method.c_str());
        it->second.reply(reply);
        m_heldResults.erase(it);
    }

    // Refuses the next listens with this error.
    void refuseListen(channels::MethodError error) { m_listenRefusal = std::move(error); }

    // Sends one event value to the current listener; false when nobody listens.
    bool send(const channels::EncodableValue &event)
    {
        if (!m_sink || !m_sink->isActive()) {
            return false;
        }
        m_sink->success(event);
        return true;
    }
    bool sendError(const std::string &code, const std::string &message)
    {
        if (!m_sink || !m_sink->isActive()) {
            return false;
        }
        m_sink->error(code, message);
        return true;
    }

    [[nodiscard]] bool listening() const { return m_sink && m_sink->isActive(); }

    [[nodiscard]] std::vector<std::string> methods() const
    {
        std::vector<std::string> names;
        for (const auto &call : calls) {
            names.push_back(call.method);
        }
        return names;
    }
    // The "sources" list of the last call of `method`, as names.
    [[nodiscard]] std::vector<std::string> sourcesOf(const std::string &method) const
    {
        const auto it = std::find_if(calls.rbegin(), calls.rend(), [&method](const Call &call) { return call.method == method; });
        std::vector<std::string> names;
        if (it == calls.rend()) {
            return names;
        }
        const auto *map = std::get_if<channels::EncodableMap>(&it->arguments);
        if (!map || !map->contains("sources")) {
            return names;
        }
        for (const auto &v : std::get<channels::EncodableList>(map->at("sources"))) {
            names.push_back(std::get<std::string>(v));
        }
        return names;
    }

    static channels::EncodableValue frame(const std::string &source, std::int64_t sequence, const std::vector<std::uint8_t> &bytes)
    {
        return channels::EncodableMap { { "type", "audio_frame" }, { "source", source }, { "format", "pcm_s16le_16k_mono" },
            { "sequence", sequence }, { "timestamp_ms", std::int64_t(1767258000000) }, { "bytes", channels::ByteArray(bytes) } };
    }
    static channels::EncodableValue level(const std::string &source, double rms, double peak)
    {
        return channels::EncodableMap { { "type", "level" }, { "source", source }, { "rms", rms }, { "peak", peak },
            { "timestamp_ms", std::int64_t(1767258000000) } };
    }

    std::vector<Call> calls;
    std::map<std::string, channels::MethodReply> replies;
    std::map<std::string, bool> holds;
    int listens = 0;
    int cancels = 0;

private:
    void serveEvents()
    {
        m_events.setStreamHandler(channels::StreamHandler {
            .onListen = [this](const channels::EncodableValue &, channels::EventSink sink) -> std::optional<channels::MethodError> {
                ++listens;
                if (m_listenRefusal) {
                    return m_listenRefusal;
                }
                m_sink = std::move(sink);
                return std::nullopt;
            },
            .onCancel = [this](const channels::EncodableValue &) -> std::optional<channels::MethodError> {
                ++cancels;
                m_sink.reset();
                return std::nullopt;
            },
        });
    }

    channels::MethodChannel m_methods;
    channels::EventChannel m_events;
    std::optional<channels::EventSink> m_sink;
    std::optional<channels::MethodError> m_listenRefusal;
    std::multimap<std::string, channels::MethodResult> m_heldResults;
};

} // namespace vq::test
