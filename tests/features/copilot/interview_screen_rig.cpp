#include "interview_screen_rig.h"

#include "utils/exceptions.h"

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
    if (fails) {
        throw StateException(QStringLiteral("purchase failed"));
    }
    co_return bought;
}

} // namespace vq::test
