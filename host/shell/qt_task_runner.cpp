#include "shell/qt_task_runner.h"

#include <QCoreApplication>

namespace vq::host {

QtTaskRunner::QtTaskRunner()
{
    if (QCoreApplication::instance()) {
        m_context.moveToThread(QCoreApplication::instance()->thread());
    }
}

void QtTaskRunner::post(std::function<void()> task)
{
    if (!QCoreApplication::instance()) {
        return;
    }
    QMetaObject::invokeMethod(&m_context, std::move(task), Qt::QueuedConnection);
}

} // namespace vq::host
