#pragma once

#include <QString>
#include <QtGlobal>

namespace vq {

// The platform whose variant of the application runs. A Linux build runs the Windows variant; tests
// choose others to exercise the phone variants.
enum class AppPlatform {
    windows,
    macos,
    android,
    ios,
};

// The variant this build runs.
constexpr AppPlatform buildPlatform()
{
#if defined(Q_OS_MACOS)
    return AppPlatform::macos;
#elif defined(Q_OS_ANDROID)
    return AppPlatform::android;
#elif defined(Q_OS_IOS)
    return AppPlatform::ios;
#else
    return AppPlatform::windows;
#endif
}

constexpr bool isPhonePlatform(AppPlatform platform)
{
    return platform == AppPlatform::android || platform == AppPlatform::ios;
}

// Whether the system has a file-open dialog of its own to show: a Linux desktop may have none (no
// portal, no platform theme), and Qt's stand-in is neither translated nor readable by a screen
// reader there, so the application shows its own.
constexpr bool buildHasSystemFileDialog()
{
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    return false;
#else
    return true;
#endif
}

QString platformName(AppPlatform platform);

} // namespace vq
