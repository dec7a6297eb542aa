#include "idle_navigator.h"

namespace vq::test {

QCoro::Task<QVariant> IdleNavigator::pushFor(QString, QVariant)
{
    co_return QVariant();
}

QCoro::Task<QVariant> IdleNavigator::pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool)
{
    co_return QVariant();
}

} // namespace vq::test
