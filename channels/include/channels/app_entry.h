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
