#pragma once

// The one entry point of the application library, which the host resolves by name after loading
// the library from the folder `data` beside its executable.

class QQuickView;

namespace vq::channels {
class BinaryMessenger;
}

// Called once, on the main thread, before the host shows its window. `view` is the host's main
// view: the app loads its root view into it. `messenger` is the app's end of the channels to the
// host; it stays valid for the rest of the process. Returns false when the app cannot start, and
// the host then exits with code 1.
using VelmotinAppAttach = bool (*)(QQuickView *view, vq::channels::BinaryMessenger *messenger);

inline constexpr const char *velmotinAppAttachSymbol = "velmotin_app_attach";

// The library's second entry point: runs the overlay card (the current question and answer of a
// live interview) as the whole interface of `view`, fed by native code over the channel
// "com.tesvard.vasterquill/desktop_overlay_content". No host of this system calls it yet; a native
// side that opens an overlay window resolves it by name.
using VelmotinOverlayMain = bool (*)(QQuickView *view, vq::channels::BinaryMessenger *messenger);

inline constexpr const char *velmotinOverlayMainSymbol = "velmotin_overlay_main";
