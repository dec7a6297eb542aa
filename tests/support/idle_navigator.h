#pragma once

#include "navigation/navigator.h"
#include "navigation/route_page.h"

#include <QString>

namespace vq::test {

// A navigator that stands at one location and shows nothing: every push and pop is dropped, and
// a push that waits for its page's result gets none at once.
class IdleNavigator final : public Navigator
{
public:
    explicit IdleNavigator(QString location = QStringLiteral("/"))
        : m_location(std::move(location))
    {
    }

    [[nodiscard]] QString location() const override { return m_location; }
    [[nodiscard]] bool canPop() const override { return false; }
    void go(const QString &, const QVariant &) override { }
    void push(const QString &, const QVariant &) override { }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &) override { }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override;
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override;

private:
    QString m_location;
};

} // namespace vq::test
