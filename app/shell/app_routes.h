#pragma once

#include "platform/app_platform.h"
#include "navigation/route_definition.h"

#include <QVariant>

#include <optional>

namespace vq {

// The application's route table: every feature's routes, the shell with its six pages and the
// pages that cover the shell. Features that this build does not have yet show a placeholder page.
RouteTable appRouteTable(RouteContext &context);

// The resume editors: a map with text keys.
bool isEditorRouteExtra(const QVariant &extra);
// Whether the extra is an object of the class named `className` (or derives from it).
bool isRouteExtraObject(const QVariant &extra, const char *className);

// Whether this platform offers the desktop relay page, and its written-test purpose.
bool pcRelayOffered(AppPlatform platform);
bool pcRelayWrittenTestAllowed(AppPlatform platform);

} // namespace vq
