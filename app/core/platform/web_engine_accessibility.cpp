#include "web_engine_accessibility.h"

#include <QtGlobal>

namespace vq {

void showWebPagesToScreenReaders()
{
#ifdef Q_OS_LINUX
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY")) {
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    }
#endif
}

} // namespace vq
