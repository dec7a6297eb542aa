#include "permissions.h"

#include "qml/web/url_launcher.h"

#include <QUrl>

namespace vq {

QString permissionPurposeText(PermissionPurpose purpose)
{
    switch (purpose) {
    case PermissionPurpose::camera:
        return QStringLiteral("PermissionPurpose.camera");
    case PermissionPurpose::microphone:
        return QStringLiteral("PermissionPurpose.microphone");
    }
    return {};
}

QCoro::Task<void> openMicrophoneSettings(UrlLauncher &launcher)
{
    try {
        launcher.openUrl(QUrl(QString::fromLatin1(microphoneSettingsUri)));
    } catch (...) {
        // A failure to open the page is not the caller's concern.
    }
    co_return;
}

} // namespace vq
