#pragma once

#include "raw_relay_phone.h"
#include "relay_rig.h"

#include "home/view_models/home_relay_card.h"
#include "pc_relay/screens/pc_relay_screen_state.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

// A navigator that only counts pops (the relay page's back buttons).
class PopCountingNavigator final : public Navigator
{
public:
    int pops = 0;
    [[nodiscard]] QString location() const override { return QStringLiteral("/copilot/pc-relay"); }
    [[nodiscard]] bool canPop() const override { return true; }
    void go(const QString &, const QVariant &) override { }
    void push(const QString &, const QVariant &) override { }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &) override { ++pops; }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override;
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override;
};

// The relay page's state and Home's relay card over a relay view model with scripted networks, the
// real relay server on loopback, a scripted host capture and a fake clock; phones written from the
// socket up.
class PcRelayFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::PcRelayScreenState *screenState READ screenState NOTIFY built)
    Q_PROPERTY(vq::HomeRelayCard *card READ card NOTIFY built)
    Q_PROPERTY(vq::PcRelayViewModel *viewModel READ viewModel NOTIFY built)
    Q_PROPERTY(int gateRuns READ gateRuns NOTIFY built)
    Q_PROPERTY(vq::Navigator *router READ router CONSTANT)
    Q_PROPERTY(int pops READ pops NOTIFY built)
    Q_PROPERTY(bool gateAnswer MEMBER m_gateAnswer)

public:
    explicit PcRelayFixture(QObject *parent = nullptr);
    ~PcRelayFixture() override;

    [[nodiscard]] PcRelayScreenState *screenState() const { return m_screenState; }
    [[nodiscard]] HomeRelayCard *card() const { return m_card.get(); }
    [[nodiscard]] PcRelayViewModel *viewModel() const;
    [[nodiscard]] int gateRuns() const { return m_gateRuns; }
    [[nodiscard]] Navigator *router() { return &m_router; }
    [[nodiscard]] int pops() const { return m_router.pops; }

    // A view model of the purpose over `names[i]` at `addresses[i]`; `page`: owned by a page state
    // (else by the fixture, under Home's card).
    Q_INVOKABLE void build(bool writtenTest, const QStringList &names, const QStringList &addresses, bool preselect, bool page);
    // The next binds fail with this system error number (0: they bind again).
    Q_INVOKABLE void failBind(int osError);
    // Starts and stops wait until released (the page shows "正在启动" / "正在停止" meanwhile).
    Q_INVOKABLE void holdStartAndStop();
    Q_INVOKABLE void releaseStart();
    Q_INVOKABLE void releaseStop();
    Q_INVOKABLE void advance(int ms);
    // A phone connects to the running relay from 127.0.0.<fromHost> (a written-test phone says hello
    // with the pairing's token); false when it could not.
    Q_INVOKABLE bool connectPhone(int fromHost);
    Q_INVOKABLE void dropPhone();
    Q_INVOKABLE void emitLevel(int source, double rms, double peak);
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE bool serverBound() const;
    Q_INVOKABLE int captureStops() const;
    // Destroys the page state (as leaving the page does).
    Q_INVOKABLE void leavePage();

Q_SIGNALS:
    void built();

private:
    PopCountingNavigator m_router;
    std::unique_ptr<RelayViewModelRig> m_rig;
    std::unique_ptr<PcRelayViewModel> m_ownedViewModel;
    QPointer<PcRelayScreenState> m_screenState;
    std::unique_ptr<HomeRelayCard> m_card;
    std::unique_ptr<RawRelayPhone> m_phone;
    bool m_gateAnswer = true;
    int m_gateRuns = 0;
};

} // namespace vq::test
