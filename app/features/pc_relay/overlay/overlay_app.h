#pragma once

#include <channels/binary_messenger.h>

class QQuickView;

namespace vq {

// Runs the overlay card as the whole interface of `view`: a dark card on a transparent background,
// in English (United States) only, fed over the overlay channel of `messenger` (which, like the
// view, must outlive the overlay).
bool runOverlayApp(QQuickView &view, channels::BinaryMessenger &messenger);

} // namespace vq
