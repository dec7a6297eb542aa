#pragma once

#include "l10n/app_localizations.h"

#include <QString>

#include <exception>
#include <optional>

namespace vq {

// The user's text for a relay failure code in the active language; any other code (or none) gets
// the network advice.
QString writtenTestRelayErrorMessage(const AppLocalizations &l10n, const std::optional<QString> &code);

// The text of a connection attempt with a pairing that has already been used by a connection: the
// PC's code must be scanned again.
QString writtenTestPairingUsedMessage(const AppLocalizations &l10n);

// The text of a failed screenshot request: the relay text of the PC's code when it sent one, the
// interrupted-connection text for a dropped link, the no-screenshot text for a request the PC
// never answered, and the network advice for anything else.
QString writtenTestScreenshotErrorMessage(const std::exception_ptr &error, const AppLocalizations &l10n);

} // namespace vq
