#pragma once

#include <QCoro/QCoroTask>

namespace vq {

// The phone's microphone permission as the platform reports it.
enum class MicrophonePermissionStatus {
    granted,
    denied,
    // Refused for good: only the system settings can grant it now.
    permanentlyDenied,
};

// The phone platform's microphone permission. Desktop builds have none (the desktop capture asks
// the host instead), and a phone build without one has nothing to ask.
class MicrophonePermission
{
public:
    virtual ~MicrophonePermission() = default;
    // The current status; with `request` the system asks the user first (when it still may).
    virtual QCoro::Task<MicrophonePermissionStatus> status(bool request = false) = 0;
    // Opens the app's page in the system settings, where a permission refused for good is granted;
    // false when the platform could not open it.
    virtual QCoro::Task<bool> openAppSettings() = 0;
};

} // namespace vq
