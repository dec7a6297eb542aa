#include "pc_relay_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace vq::test {

QCoro::Task<QVariant> PopCountingNavigator::pushFor(QString, QVariant)
{
    co_return QVariant();
}

QCoro::Task<QVariant> PopCountingNavigator::pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool)
{
    co_return QVariant();
}

PcRelayFixture::PcRelayFixture(QObject *parent)
    : QObject(parent)
{
}

PcRelayFixture::~PcRelayFixture()
{
    m_phone.reset();
    m_card.reset();
    delete m_screenState.data();
    m_ownedViewModel.reset();
    m_rig.reset();
}

PcRelayViewModel *PcRelayFixture::viewModel() const
{
    if (m_screenState) {
        return m_screenState->viewModel();
    }
    return m_ownedViewModel.get();
}

void PcRelayFixture::build(bool writtenTest, const QStringList &names, const QStringList &addresses, bool preselect, bool page)
{
    m_rig = std::make_unique<RelayViewModelRig>(writtenTest ? PcRelayPurpose::writtenTest : PcRelayPurpose::interview, preselect);
    // A wall clock on a whole second, as a pairing's expiry is.
    m_rig->clock.setNow(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000LL, Qt::UTC));
    for (qsizetype i = 0; i < names.size() && i < addresses.size(); ++i) {
        m_rig->parts->server.candidates.append(relayCandidate(names.at(i), addresses.at(i)));
    }
    if (page) {
        m_screenState = new PcRelayScreenState(m_rig->takeViewModel(), nullptr, this);
    } else {
        m_ownedViewModel = m_rig->takeViewModel();
        m_card = std::make_unique<HomeRelayCard>(*m_ownedViewModel, [this]() -> QCoro::Task<bool> {
            ++m_gateRuns;
            Q_EMIT built();
            co_return m_gateAnswer;
        });
    }
    Q_EMIT built();
}

void PcRelayFixture::failBind(int osError)
{
    if (osError == 0) {
        m_rig->parts->server.bindOsError.reset();
    } else {
        m_rig->parts->server.bindOsError = osError;
    }
}

void PcRelayFixture::holdStartAndStop()
{
    m_rig->parts->server.startGate = std::make_shared<OneShotCompletion>();
    m_rig->parts->server.stopGate = std::make_shared<OneShotCompletion>();
}

void PcRelayFixture::releaseStart()
{
    m_rig->parts->server.startGate->settle();
}

void PcRelayFixture::releaseStop()
{
    m_rig->parts->server.stopGate->settle();
}

void PcRelayFixture::advance(int ms)
{
    m_rig->clock.advance(std::chrono::milliseconds(ms));
}

bool PcRelayFixture::connectPhone(int fromHost)
{
    PcRelayViewModel *vm = viewModel();
    if (!vm || !vm->endpoint()) {
        return false;
    }
    m_phone = std::make_unique<RawRelayPhone>();
    const QHostAddress server(vm->endpoint()->host);
    if (!m_phone->open(server, quint16(vm->endpoint()->port), QHostAddress(QStringLiteral("127.0.0.%1").arg(fromHost)))) {
        return false;
    }
    if (m_phone->waitForStatus() != 101) {
        return false;
    }
    if (!vm->isInterview()) {
        const QString token = QUrlQuery(QUrl(vm->pairingAddress())).queryItemValue(QStringLiteral("token"));
        m_phone->sendText(QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("hello")},
                                                    {QStringLiteral("protocol_version"), 2},
                                                    {QStringLiteral("purpose"), QStringLiteral("written_test")},
                                                    {QStringLiteral("token"), token}})
                              .toJson(QJsonDocument::Compact));
    }
    return true;
}

void PcRelayFixture::dropPhone()
{
    m_phone.reset();
}

void PcRelayFixture::emitLevel(int source, double rms, double peak)
{
    (void)m_rig->capture().sendLevel(source == 1 ? DesktopAudioCaptureSource::microphone : DesktopAudioCaptureSource::system, rms, peak);
}

QString PcRelayFixture::clipboardText() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

bool PcRelayFixture::serverBound() const
{
    return m_rig && m_rig->parts->server.hasBoundServer();
}

int PcRelayFixture::captureStops() const
{
    return m_rig ? m_rig->capture().calls("stop") : 0;
}

void PcRelayFixture::leavePage()
{
    delete m_screenState.data();
}

} // namespace vq::test
