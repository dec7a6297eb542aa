#include "audio_capture/pulse_connection_linux.h"

namespace vq::host {

bool readPulseServerDefaults(PulseConnection &connection, PulseServerDefaults &defaults)
{
    struct Call {
        PulseServerDefaults *defaults;
        pa_threaded_mainloop *loop;
    } call { &defaults, connection.loop() };
    return connection.await(pa_context_get_server_info(
        connection.context(),
        [](pa_context *, const pa_server_info *info, void *userdata) {
            auto *c = static_cast<Call *>(userdata);
            if (info) {
                c->defaults->sink = info->default_sink_name ? info->default_sink_name : "";
                c->defaults->source = info->default_source_name ? info->default_source_name : "";
            }
            pa_threaded_mainloop_signal(c->loop, 0);
        },
        &call));
}

} // namespace vq::host
