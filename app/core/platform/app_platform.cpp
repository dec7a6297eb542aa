#include "app_platform.h"

namespace vq {

QString platformName(AppPlatform platform)
{
    switch (platform) {
    case AppPlatform::windows:
        return QStringLiteral("windows");
    case AppPlatform::macos:
        return QStringLiteral("macos");
    case AppPlatform::android:
        return QStringLiteral("android");
    case AppPlatform::ios:
        return QStringLiteral("ios");
    }
    return {};
}

} // namespace vq
