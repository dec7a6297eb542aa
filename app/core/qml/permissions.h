#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace vq {

class UrlLauncher;

// What a permission is asked for.
enum class PermissionPurpose {
    camera,
    microphone,
};

// "PermissionPurpose." followed by the name.
QString permissionPurposeText(PermissionPurpose purpose);

// Asks for a permission. On the desktop the request runs at once, without an explanation first,
// and its status is returned as it is (a refusal included); `refusal`, `isGranted` and `purpose`
// serve the phones' explanation, which the desktop does not show.
template<typename T>
QCoro::Task<T> requestPermissionWithRationale(T refusal, std::function<bool(const T &)> isGranted,
                                              PermissionPurpose purpose, std::function<QCoro::Task<T>()> request)
{
    Q_UNUSED(refusal);
    Q_UNUSED(isGranted);
    Q_UNUSED(purpose);
    co_return co_await request();
}

// Opens the system's microphone privacy page; whether it opened is not reported.
inline constexpr auto microphoneSettingsUri = "ms-settings:privacy-microphone";
QCoro::Task<void> openMicrophoneSettings(UrlLauncher &launcher);

} // namespace vq
