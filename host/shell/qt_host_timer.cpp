#include "shell/qt_host_timer.h"

namespace vq::host {

QtHostTimer::QtHostTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Moved out first: the callback may start the timer again.
        auto callback = std::move(m_onTimeout);
        m_onTimeout = nullptr;
        if (callback) {
            callback();
        }
    });
}

void QtHostTimer::start(std::chrono::milliseconds delay, std::function<void()> onTimeout)
{
    m_onTimeout = std::move(onTimeout);
    m_timer.start(delay);
}

void QtHostTimer::stop()
{
    m_timer.stop();
    m_onTimeout = nullptr;
}

bool QtHostTimer::isActive() const
{
    return m_timer.isActive();
}

} // namespace vq::host
