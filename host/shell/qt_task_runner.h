#pragma once

#include <channels/task_runner.h>

#include <QObject>

namespace vq::host {

// Posts channel deliveries to the Qt main loop, in order. May be posted to from any thread.
class QtTaskRunner final : public channels::TaskRunner
{
public:
    QtTaskRunner();
    void post(std::function<void()> task) override;

private:
    QObject m_context;
};

} // namespace vq::host
