#include "settings_links.h"

#include "qml/web/web_pages.h"

namespace vq {

SettingsLinks SettingsLinks::fromBuildConfig()
{
    QString domain = productWebPage(QString()).host();
    if (domain.startsWith(QLatin1String("www."))) {
        domain.remove(0, 4);
    }
    return {productWebPage(QStringLiteral("/customer_service")), QStringLiteral("support@") + domain,
            productWebPage(QStringLiteral("/account_deletion"))};
}

} // namespace vq
