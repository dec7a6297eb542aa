#pragma once

#include <QUrl>

namespace vq {

// Asks the system to open a URL in the application that handles it (the browser, the settings
// app). Injected so tests never open anything.
class UrlLauncher
{
public:
    virtual ~UrlLauncher();
    // Whether the system accepted the request; whether the page really opened is not known.
    virtual bool openUrl(const QUrl &url) = 0;
};

class DesktopServicesUrlLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace vq
