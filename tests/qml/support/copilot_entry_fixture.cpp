#include "copilot_entry_fixture.h"

#include "navigation/route_extras.h"

namespace vq::test {

class CopilotEntryFixture::Navigation final : public Navigator
{
public:
    explicit Navigation(CopilotEntryFixture &fixture)
        : m_fixture(fixture)
    {
    }
    [[nodiscard]] QString location() const override { return QStringLiteral("/copilot"); }
    [[nodiscard]] bool canPop() const override { return false; }
    void go(const QString &location, const QVariant &) override
    {
        m_fixture.m_wentTo.append(location);
        Q_EMIT m_fixture.recorded();
    }
    void push(const QString &location, const QVariant &extra) override
    {
        QString purpose = QStringLiteral("none");
        if (extra.metaType() == QMetaType::fromType<PcRelayPurpose>()) {
            purpose = extra.value<PcRelayPurpose>() == PcRelayPurpose::writtenTest ? QStringLiteral("writtenTest")
                                                                                  : QStringLiteral("interview");
        }
        m_fixture.m_pushed.append(location + QLatin1Char('|') + purpose);
        Q_EMIT m_fixture.recorded();
    }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &) override { }
    QCoro::Task<QVariant> pushFor(QString, QVariant) override { co_return QVariant(); }
    RoutePage *pushPage(std::unique_ptr<RoutePage>, bool) override { return nullptr; }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override { co_return QVariant(); }

private:
    CopilotEntryFixture &m_fixture;
};

class CopilotEntryFixture::Relay final : public HomeRelayController
{
public:
    explicit Relay(CopilotEntryFixture &fixture)
        : m_fixture(fixture)
    {
    }
    bool relaying = false;
    bool phone = false;
    [[nodiscard]] bool isRelaying() const override { return relaying; }
    [[nodiscard]] bool phoneConnected() const override { return phone; }
    QCoro::Task<void> stopRelay() override
    {
        ++m_fixture.m_stops;
        relaying = false;
        Q_EMIT m_fixture.recorded();
        co_return;
    }

private:
    CopilotEntryFixture &m_fixture;
};

class CopilotEntryFixture::Launcher final : public UrlLauncher
{
public:
    explicit Launcher(CopilotEntryFixture &fixture)
        : m_fixture(fixture)
    {
    }
    bool openUrl(const QUrl &url) override
    {
        m_fixture.m_opened.append(url.toString());
        Q_EMIT m_fixture.recorded();
        return true;
    }

private:
    CopilotEntryFixture &m_fixture;
};

CopilotEntryFixture::CopilotEntryFixture(QObject *parent)
    : QObject(parent)
    , m_navigator(std::make_unique<Navigation>(*this))
    , m_relay(std::make_unique<Relay>(*this))
    , m_launcher(std::make_unique<Launcher>(*this))
{
    setRelay(false, false, false);
}

CopilotEntryFixture::~CopilotEntryFixture() = default;

void CopilotEntryFixture::setRelay(bool registered, bool relaying, bool phoneConnected)
{
    m_relay->relaying = relaying;
    m_relay->phone = phoneConnected;
    m_actions = std::make_unique<CopilotEntryActions>(CopilotEntryActions::Services{
        *m_navigator, nullptr, registered ? m_relay.get() : nullptr, m_launcher.get()});
    Q_EMIT rebuilt();
}

} // namespace vq::test
