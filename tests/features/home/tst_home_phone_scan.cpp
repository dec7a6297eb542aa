// Home's phone paths to a PC, over fakes: the card's "扫码连接电脑" and the header's scan, what a
// scanned or typed code leads to (the session on the PC's sound, the written-test settings), the
// connect-failure sheet and its way back to the scanner or the address sheet, the address last
// used, the download sheet, and no toast for an error raised during such a start.
#include "home_test_rig.h"
#include "scripted_pc_connect.h"
#include "suite_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kToken = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcde");
const QString kPairing = QStringLiteral("ws://10.200.0.1:1212/?v=2&purpose=written_test&token=") + kToken;

PcScanResult interviewAt(const QString &host, int port)
{
    return InterviewRelayScanResult{host, port};
}

InterviewSessionStartOperationResult failedStart()
{
    return {InterviewSessionStartOutcome::failed, Result<void>::error(StateException(QStringLiteral("PC relay connection timed out")))};
}

} // namespace

class TestHomePhoneScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "扫码连接电脑" and a scanned interview code: the advanced mode, the PC's address on the
    // copilot and saved, the session opened.
    void aScannedAddressOpensTheSessionOnThePcsSound()
    {
        PhoneScanHome phone;
        HomeScreenState &state = phone.ready(HomeInterviewMode::automatic);
        phone.pcConnect->scans = {interviewAt(QStringLiteral("10.200.0.1"), 1212)};
        state.scanComputer();
        QTRY_COMPARE(phone.home.navigator.pushes.size(), 1);
        QCOMPARE(phone.home.navigator.pushes.first().location, QStringLiteral("/copilot/interview/session"));
        QCOMPARE(phone.pcConnect->names(), QStringList{QStringLiteral("scanner")});
        QCOMPARE(phone.pcConnect->calls.first().accept, PcScanAccept::interviewOnly);
        QCOMPARE(state.controller().mode(), HomeInterviewMode::advanced);
        CopilotViewModel &copilot = state.controller().copilot();
        QCOMPARE(copilot.networkConnectionHost(), std::optional<QString>(QStringLiteral("10.200.0.1")));
        QCOMPARE(copilot.networkConnectionPort(), std::optional<int>(1212));
        QVERIFY(!state.scanStart());
        QCOMPARE(phone.home.lastHomeAction(QStringLiteral("scan_computer_clicked")).value(QStringLiteral("screen")), QVariant(QStringLiteral("home")));
        QCOMPARE(phone.home.lastHomeAction(QStringLiteral("scan_result")).value(QStringLiteral("kind")), QVariant(QStringLiteral("interview")));
        QCOMPARE(phone.home.lastHomeAction(QStringLiteral("start_clicked")).value(QStringLiteral("via")), QVariant(QStringLiteral("scan")));
        // The next scan offers the address just used.
        phone.home.navigator.pageOpen.open();
        QTRY_VERIFY(!state.starting());
        state.scanComputer();
        QTRY_COMPARE(phone.pcConnect->calls.size(), 2);
        QCOMPARE(phone.pcConnect->calls.last().last, std::optional<QString>(QStringLiteral("10.200.0.1:1212")));
    }

    // The PC did not answer: "连不上这台电脑" with the address, no start error and no toast; the
    // sheet's answers lead to the scanner or the address sheet with that address, and on again.
    void aFailedConnectionOffersRescanAndManualEntry()
    {
        PhoneScanHome phone;
        HomeScreenState &state = phone.ready(HomeInterviewMode::advanced);
        phone.home.copilot.coordinator->startReply = [](const InterviewSessionStartRequest &) { return failedStart(); };
        phone.pcConnect->scans = {interviewAt(QStringLiteral("10.200.0.1"), 1212), interviewAt(QStringLiteral("10.200.0.1"), 1213)};
        phone.pcConnect->failureAnswers = {PcConnectFailureAction::manualEntry, PcConnectFailureAction::rescan, std::nullopt};
        phone.pcConnect->entries = {interviewAt(QStringLiteral("10.200.0.1"), 1212)};
        state.scanFromHeader();
        QTRY_COMPARE(phone.pcConnect->names(), (QStringList{QStringLiteral("scanner"), QStringLiteral("failure"), QStringLiteral("entry"),
                                                            QStringLiteral("failure"), QStringLiteral("scanner"), QStringLiteral("failure")}));
        QCOMPARE(phone.pcConnect->failureAddresses,
                 (QStringList{QStringLiteral("10.200.0.1:1212"), QStringLiteral("10.200.0.1:1212"), QStringLiteral("10.200.0.1:1213")}));
        // The sheets keep the header's accept value and take the failed address.
        QCOMPARE(phone.pcConnect->calls.at(2).accept, PcScanAccept::interviewAndWrittenTest);
        QCOMPARE(phone.pcConnect->calls.at(2).last, std::optional<QString>(QStringLiteral("10.200.0.1:1212")));
        QCOMPARE(phone.pcConnect->calls.at(4).accept, PcScanAccept::interviewAndWrittenTest);
        QCOMPARE(phone.pcConnect->calls.at(4).last, std::optional<QString>(QStringLiteral("10.200.0.1:1212")));
        QTRY_VERIFY(!state.starting());
        QCOMPARE(state.startError(), QString());
        QVERIFY(phone.home.navigator.pushes.isEmpty());
        QVERIFY(!state.controller().copilot().errorMessage());
        QCOMPARE(phone.notifications.durations.size(), 0);
        QCOMPARE(phone.home.homeActions(QStringLiteral("computer_connect_failed")), 3);
        QCOMPARE(phone.home.lastHomeAction(QStringLiteral("header_scan_clicked")).value(QStringLiteral("screen")), QVariant(QStringLiteral("home")));
    }

    void aWrittenTestCodeOpensItsSettings()
    {
        PhoneScanHome phone;
        HomeScreenState &state = phone.ready(HomeInterviewMode::automatic);
        phone.pcConnect->scans = {PcScanResult(WrittenTestPairingScanResult{kPairing})};
        state.scanFromHeader();
        QTRY_COMPARE(phone.home.navigator.pushes.size(), 1);
        QCOMPARE(phone.home.navigator.pushes.first().location, QStringLiteral("/copilot/written-test/settings"));
        QCOMPARE(phone.home.navigator.pushes.first().extra.toMap(), (QVariantMap{{QStringLiteral("pairing_address"), kPairing}}));
        QCOMPARE(phone.pcConnect->calls.first().accept, PcScanAccept::interviewAndWrittenTest);
        QCOMPARE(phone.home.lastHomeAction(QStringLiteral("scan_result")).value(QStringLiteral("kind")), QVariant(QStringLiteral("written_test")));
        // Nothing started, the mode unchanged.
        QCOMPARE(state.controller().mode(), HomeInterviewMode::automatic);
        QCOMPARE(phone.home.homeActions(QStringLiteral("start_clicked")), 0);
    }

    void noScanNoStart()
    {
        PhoneScanHome phone;
        HomeScreenState &state = phone.ready(HomeInterviewMode::advanced);
        state.scanComputer();
        QTRY_COMPARE(phone.pcConnect->calls.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(phone.home.homeActions(QStringLiteral("start_clicked")), 0);
        QVERIFY(!state.starting());
    }

    void theLastAddressComesFromTheSavedConnection()
    {
        PhoneScanHome phone;
        phone.home.copilot.store.setString(QStringLiteral("INTERVIEW_LOCAL_NETWORK_CONNECTION_URL"), QStringLiteral("http://10.200.0.7:1300"));
        HomeScreenState &state = phone.ready();
        state.scanComputer();
        QTRY_COMPARE(phone.pcConnect->calls.size(), 1);
        QCOMPARE(phone.pcConnect->calls.first().last, std::optional<QString>(QStringLiteral("10.200.0.7:1300")));

        // A saved address without a port is none.
        PhoneScanHome other;
        other.home.copilot.store.setString(QStringLiteral("INTERVIEW_LOCAL_NETWORK_CONNECTION_URL"), QStringLiteral("http://10.200.0.7"));
        HomeScreenState &second = other.ready();
        second.scanComputer();
        QTRY_COMPARE(other.pcConnect->calls.size(), 1);
        QCOMPARE(other.pcConnect->calls.first().last, std::nullopt);
    }

    void theDownloadSheetGetsTheMaskedPhone()
    {
        PhoneScanHome phone;
        HomeScreenState &state = phone.ready(HomeInterviewMode::advanced);
        state.desktopAppNotInstalled();
        QTRY_COMPARE(phone.pcConnect->accounts.size(), 1);
        // The account's +8613912345678, masked.
        QCOMPARE(phone.pcConnect->accounts.first(), std::optional<QString>(QStringLiteral("139****5678")));
        QCOMPARE(phone.home.homeActions(QStringLiteral("desktop_app_not_installed_clicked")), 1);
    }
};

VQ_TEST_MAIN(TestHomePhoneScan)
#include "tst_home_phone_scan.moc"
