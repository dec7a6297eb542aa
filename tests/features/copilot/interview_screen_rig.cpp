#include "interview_screen_rig.h"

namespace vq::test {

QCoro::Task<QVariant> InterviewScreenNavigator::pushFor(QString, QVariant)
{
    co_return QVariant();
}

QCoro::Task<QVariant> InterviewScreenNavigator::pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool)
{
    co_return QVariant();
}

QCoro::Task<bool> GatedPaywall::showPaywall(Navigator &, QString source)
{
    sources.append(source);
    co_await gate.pass();
    co_return bought;
}

} // namespace vq::test
