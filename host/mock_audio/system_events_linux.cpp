#include "mock_audio/engine_streams_linux.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <map>
#include <string>

namespace vq::host::mock_interview {

namespace {

// Follows the server's default sink and source and the devices that go away, on the threaded
// loop's own thread; every finding is posted to the engine as one task. Power notifications are
// not followed here.
class PulseSystemEventMonitor final : public SystemEventMonitor
{
public:
    PulseSystemEventMonitor(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler)
        : m_dispatcher(std::move(dispatcher))
        , m_handler(handler)
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop) {
            return;
        }
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "velmotin mock interview monitor");
        if (!m_context) {
            return;
        }
        pa_context_set_state_callback(m_context, &PulseSystemEventMonitor::onState, this);
        pa_context_set_subscribe_callback(m_context, &PulseSystemEventMonitor::onEvent, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 || pa_threaded_mainloop_start(m_loop) < 0) {
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }

    ~PulseSystemEventMonitor() override
    {
        unregister();
        if (m_loop) {
            pa_threaded_mainloop_free(m_loop);
        }
    }

    void unregister() override
    {
        if (!m_loop) {
            return;
        }
        pa_threaded_mainloop_stop(m_loop);
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
    }

private:
    // Loop thread from here on.
    static void onState(pa_context *context, void *user)
    {
        auto *self = static_cast<PulseSystemEventMonitor *>(user);
        if (pa_context_get_state(context) != PA_CONTEXT_READY) {
            return;
        }
        pa_operation_unref(pa_context_subscribe(
            context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE), nullptr, nullptr));
        pa_operation_unref(pa_context_get_server_info(context, &PulseSystemEventMonitor::onServerInfo, self));
        pa_operation_unref(pa_context_get_sink_info_list(context, &PulseSystemEventMonitor::onSinkInfo, self));
        pa_operation_unref(pa_context_get_source_info_list(context, &PulseSystemEventMonitor::onSourceInfo, self));
    }

    static void onEvent(pa_context *context, pa_subscription_event_type_t type, std::uint32_t index, void *user)
    {
        auto *self = static_cast<PulseSystemEventMonitor *>(user);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            pa_operation_unref(pa_context_get_server_info(context, &PulseSystemEventMonitor::onServerInfo, self));
            return;
        }
        auto &names = facility == PA_SUBSCRIPTION_EVENT_SINK ? self->m_sinks : self->m_sources;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            const auto it = names.find(index);
            if (it != names.end()) {
                self->post([&handler = self->m_handler, name = it->second] { handler.onDeviceGone(name); });
                names.erase(it);
            }
        } else if (kind == PA_SUBSCRIPTION_EVENT_NEW) {
            if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
                pa_operation_unref(pa_context_get_sink_info_by_index(context, index, &PulseSystemEventMonitor::onSinkInfo, self));
            } else {
                pa_operation_unref(pa_context_get_source_info_by_index(context, index, &PulseSystemEventMonitor::onSourceInfo, self));
            }
        }
    }

    static void onServerInfo(pa_context *, const pa_server_info *info, void *user)
    {
        auto *self = static_cast<PulseSystemEventMonitor *>(user);
        if (!info) {
            return;
        }
        const std::string sink = info->default_sink_name ? info->default_sink_name : "";
        const std::string source = info->default_source_name ? info->default_source_name : "";
        // The first answer is posted too: a default that already differs from the run's device is a
        // change the engine must hear of.
        if (!self->m_known || sink != self->m_defaultSink) {
            self->post([&handler = self->m_handler, sink] { handler.onDefaultDeviceChanged(DataFlow::render, sink); });
        }
        if (!self->m_known || source != self->m_defaultSource) {
            self->post([&handler = self->m_handler, source] { handler.onDefaultDeviceChanged(DataFlow::capture, source); });
        }
        self->m_known = true;
        self->m_defaultSink = sink;
        self->m_defaultSource = source;
    }

    static void onSinkInfo(pa_context *, const pa_sink_info *info, int, void *user)
    {
        if (info) {
            static_cast<PulseSystemEventMonitor *>(user)->m_sinks[info->index] = info->name;
        }
    }

    static void onSourceInfo(pa_context *, const pa_source_info *info, int, void *user)
    {
        if (info) {
            static_cast<PulseSystemEventMonitor *>(user)->m_sources[info->index] = info->name;
        }
    }

    // Tasks hold the engine, never the monitor: the engine outlives them (it stops the dispatcher
    // before it goes), the monitor may not.
    void post(PlatformDispatcher::Task task) { postIfAlive(m_dispatcher, std::move(task)); }

    std::weak_ptr<PlatformDispatcher> m_dispatcher;
    SystemEventHandler &m_handler;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_known = false;
    std::string m_defaultSink;
    std::string m_defaultSource;
    std::map<std::uint32_t, std::string> m_sinks;
    std::map<std::uint32_t, std::string> m_sources;
};

} // namespace

std::unique_ptr<SystemEventMonitor> createPulseSystemEventMonitor(std::weak_ptr<PlatformDispatcher> dispatcher, SystemEventHandler &handler)
{
    return std::make_unique<PulseSystemEventMonitor>(std::move(dispatcher), handler);
}

} // namespace vq::host::mock_interview
