#include "url_launcher.h"

#include <QDesktopServices>

namespace vq {

UrlLauncher::~UrlLauncher() = default;

bool DesktopServicesUrlLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace vq
