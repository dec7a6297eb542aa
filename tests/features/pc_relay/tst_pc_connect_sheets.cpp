// The phone's connect sheets without a screen: what a scanned or typed text is, the scan results'
// values, the address entry's texts and the download sheet's copy and share.
#include "await_task.h"
#include "fake_clock.h"
#include "log_capture.h"
#include "suite_main.h"

#include "pc_relay/connect/pc_connect_sheets.h"
#include "pc_relay/connect/pc_scan.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kSheetToken = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcde");
const QString kPairing = QStringLiteral("ws://192.168.1.23:1212/?v=2&purpose=written_test&token=") + kSheetToken;

// A clipboard that holds what the test puts there; while `fails`, every read and write fails.
class ScriptedClipboard final : public PcConnectClipboard
{
public:
    std::optional<QString> text;
    QStringList written;
    bool fails = false;
    QCoro::Task<std::optional<QString>> readText() override
    {
        if (fails) {
            throw StateException(QStringLiteral("no clipboard"));
        }
        co_return text;
    }
    QCoro::Task<void> writeText(QString value) override
    {
        if (fails) {
            throw StateException(QStringLiteral("no clipboard"));
        }
        written.append(value);
        text = value;
        co_return;
    }
};

class ScriptedSharer final : public PcLinkSharer
{
public:
    bool fails = false;
    QList<QUrl> shared;
    QList<std::optional<QRectF>> anchors;
    QCoro::Task<void> share(QUrl link, std::optional<QRectF> anchor) override
    {
        if (fails) {
            throw StateException(QStringLiteral("no share sheet"));
        }
        shared.append(link);
        anchors.append(anchor);
        co_return;
    }
};

} // namespace

Q_DECLARE_METATYPE(vq::PcScanAccept)

class TestPcConnectSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classification_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PcScanAccept>("accept");
        // "interview host:port", "written", or the rejection's name.
        QTest::addColumn<QString>("expected");
        const auto only = PcScanAccept::interviewOnly;
        const auto both = PcScanAccept::interviewAndWrittenTest;
        QTest::newRow("address with blanks, interview only") << " 192.168.1.23:1212 " << only << "interview 192.168.1.23:1212";
        QTest::newRow("address with blanks, both") << "\t192.168.1.23:1212\n" << both << "interview 192.168.1.23:1212";
        QTest::newRow("pairing, both") << kPairing << both << "written";
        QTest::newRow("pairing with blanks, both") << "  " + kPairing + " " << both << "written";
        QTest::newRow("pairing, interview only") << kPairing << only << "PcScanRejection.writtenTestNotAccepted";
        QTest::newRow("loopback") << "127.0.0.1:1212" << only << "PcScanRejection.notDesktopCode";
        QTest::newRow("port 0") << "192.168.1.23:0" << both << "PcScanRejection.notDesktopCode";
        QTest::newRow("port too large") << "192.168.1.23:65536" << only << "PcScanRejection.notDesktopCode";
        QTest::newRow("no port") << "192.168.1.23" << only << "PcScanRejection.notDesktopCode";
        QTest::newRow("word") << "hello" << both << "PcScanRejection.notDesktopCode";
        QTest::newRow("empty") << "" << both << "PcScanRejection.notDesktopCode";
        QTest::newRow("web link") << "https://example.com/x" << both << "PcScanRejection.notDesktopCode";
        // A pairing the strict parser refuses is never taken as an interview address.
        QTest::newRow("pairing with a short token") << "ws://192.168.1.23:1212/?v=2&purpose=written_test&token=abc" << both
                                                   << "PcScanRejection.notDesktopCode";
        QTest::newRow("pairing, query reordered")
            << "ws://192.168.1.23:1212/?purpose=written_test&v=2&token=" + kSheetToken << both << "PcScanRejection.notDesktopCode";
        QTest::newRow("upper-case scheme") << "WS://192.168.1.23:1212/?v=2&purpose=written_test&token=" + kSheetToken << both
                                          << "PcScanRejection.notDesktopCode";
    }

    void classification()
    {
        QFETCH(QString, text);
        QFETCH(PcScanAccept, accept);
        QFETCH(QString, expected);
        const PcScanClassification c = classifyPcScan(text, accept);
        QVERIFY(c.result.has_value() != c.rejection.has_value());
        if (expected.startsWith(QLatin1String("interview "))) {
            QVERIFY(c.result && c.result->interview());
            QCOMPARE(c.result->interview()->host + QLatin1Char(':') + QString::number(c.result->interview()->port), expected.mid(10));
        } else if (expected == QLatin1String("written")) {
            QVERIFY(c.result && c.result->writtenTest());
            QCOMPARE(c.result->writtenTest()->pairingAddress, kPairing);
        } else {
            QVERIFY(c.rejection);
            QCOMPARE(pcScanRejectionName(*c.rejection), expected);
        }
    }

    void resultValues()
    {
        const PcScanResult interview = InterviewRelayScanResult{QStringLiteral("192.168.1.23"), 1212};
        QCOMPARE(interview.toString(), QStringLiteral("InterviewRelayScanResult(192.168.1.23:1212)"));
        QCOMPARE(interview, PcScanResult(InterviewRelayScanResult{QStringLiteral("192.168.1.23"), 1212}));
        QVERIFY(interview != PcScanResult(InterviewRelayScanResult{QStringLiteral("192.168.1.23"), 1213}));

        const PcScanResult written = WrittenTestPairingScanResult{kPairing};
        // The token never reaches a text form.
        QCOMPARE(written.toString(), QStringLiteral("WrittenTestPairingScanResult(<redacted>)"));
        QCOMPARE(PcScanResult(WrittenTestPairingScanResult{QStringLiteral("ws://other")}).toString(),
                 QStringLiteral("WrittenTestPairingScanResult(<redacted>)"));
        QCOMPARE(written, PcScanResult(WrittenTestPairingScanResult{kPairing}));
        QVERIFY(written != interview);
        QVERIFY(PcScanResult(WrittenTestPairingScanResult{QStringLiteral("192.168.1.23:1212")}) != interview);

        const QSet<PcScanResult> set{interview, written, PcScanResult(WrittenTestPairingScanResult{kPairing})};
        QCOMPARE(set.size(), 2);
        QCOMPARE(pcScanAcceptName(PcScanAccept::interviewOnly), QStringLiteral("PcScanAccept.interviewOnly"));
        QCOMPARE(pcConnectFailureActionName(PcConnectFailureAction::manualEntry), QStringLiteral("PcConnectFailureAction.manualEntry"));
        // Through a sheet's QVariant result and back.
        QCOMPARE(QVariant::fromValue(written).value<PcScanResult>(), written);
    }

    void submitMessages_data()
    {
        QTest::addColumn<PcScanAccept>("accept");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const auto only = PcScanAccept::interviewOnly;
        const auto both = PcScanAccept::interviewAndWrittenTest;
        QTest::newRow("empty") << only << "" << "请输入电脑上显示的连接地址";
        QTest::newRow("blanks") << both << "   " << "请输入电脑上显示的连接地址";
        QTest::newRow("pairing where only interview counts") << only << kPairing << "这是笔试配对地址，请在电脑首页开始转发后，输入转发地址";
        QTest::newRow("no port, interview only") << only << "192.168.1.23" << "地址要带端口，例如 192.168.1.23:1212";
        QTest::newRow("no port, both") << both << "192.168.1.23" << "地址要带端口，例如 192.168.1.23:1212";
        QTest::newRow("loopback, interview only") << only << "127.0.0.1:1212" << "地址格式不正确，应类似 192.168.1.23:1212";
        QTest::newRow("port 0, both") << both << "192.168.1.23:0"
                                      << "地址格式不正确：面试转发地址类似 192.168.1.23:1212，\n笔试配对地址以 ws:// 开头。";
        QTest::newRow("word, interview only") << only << "hello" << "地址格式不正确，应类似 192.168.1.23:1212";
        QTest::newRow("broken pairing, both") << both << "WS://192.168.1.23:1212/?v=2" << "笔试配对地址不完整，请在电脑上重新复制";
        QTest::newRow("broken pairing, interview only") << only << "ws://192.168.1.23:1212/?v=2" << "地址格式不正确，应类似 192.168.1.23:1212";
    }

    void submitMessages()
    {
        QFETCH(PcScanAccept, accept);
        QFETCH(QString, text);
        QFETCH(QString, error);
        ScriptedClipboard clipboard;
        PcAddressEntryState sheet(accept, std::nullopt, clipboard);
        QSignalSpy closed(&sheet, &PcAddressEntryState::closeRequested);
        sheet.setText(text);
        sheet.submit();
        QCOMPARE(sheet.error(), error);
        QCOMPARE(closed.count(), 0);
        // The same text again is no change: the message stays.
        sheet.setText(text);
        QCOMPARE(sheet.error(), error);
        // Typing one character takes the message away.
        sheet.setText(text + QLatin1Char('1'));
        QCOMPARE(sheet.error(), QString());
    }

    void submitCloses_data()
    {
        QTest::addColumn<PcScanAccept>("accept");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("address, interview only") << PcScanAccept::interviewOnly << " 10.200.0.1:1212 "
                                                 << "InterviewRelayScanResult(10.200.0.1:1212)";
        QTest::newRow("pairing, both") << PcScanAccept::interviewAndWrittenTest << kPairing << "WrittenTestPairingScanResult(<redacted>)";
    }

    void submitCloses()
    {
        QFETCH(PcScanAccept, accept);
        QFETCH(QString, text);
        QFETCH(QString, result);
        ScriptedClipboard clipboard;
        PcAddressEntrySheetTest sheet(accept, clipboard);
        sheet.state.setText(text);
        sheet.state.submit();
        QCOMPARE(sheet.closed.count(), 1);
        QCOMPARE(sheet.closed.at(0).at(0).value<PcScanResult>().toString(), result);
        QCOMPARE(sheet.state.error(), QString());
    }

    void maskingAndHelper()
    {
        ScriptedClipboard clipboard;
        // The prefill is the last address trimmed; the helper says so while the text is unchanged.
        PcAddressEntryState sheet(PcScanAccept::interviewAndWrittenTest, QStringLiteral("  192.168.1.23:1212 "), clipboard);
        QCOMPARE(sheet.text(), QStringLiteral("192.168.1.23:1212"));
        QCOMPARE(sheet.helper(), QStringLiteral("已填好上次连过的地址。电脑换了网络，地址也会变。"));
        QVERIFY(!sheet.autofocus());
        sheet.setText(QStringLiteral("192.168.1.23:121"));
        QCOMPARE(sheet.helper(), QString());
        sheet.setText(QStringLiteral("192.168.1.23:1212 "));
        QCOMPARE(sheet.helper(), QStringLiteral("已填好上次连过的地址。电脑换了网络，地址也会变。"));

        for (const QString &text : {QStringLiteral("ws://192.168.1.23"), QStringLiteral("  WS://…"), QStringLiteral("Ws://x")}) {
            sheet.setText(text);
            QVERIFY2(sheet.masked(), qPrintable(text));
            QCOMPARE(sheet.helper(), QStringLiteral("笔试配对地址含临时凭证，已隐藏显示。"));
        }
        sheet.setText(QStringLiteral("w s://"));
        QVERIFY(!sheet.masked());
    }

    void controlsAndTitles()
    {
        ScriptedClipboard clipboard;
        PcAddressEntryState only(PcScanAccept::interviewOnly, std::nullopt, clipboard);
        QCOMPARE(only.title(), QStringLiteral("手动输入地址"));
        QVERIFY(only.autofocus());
        QVERIFY(!only.showsClear());
        only.setText(QStringLiteral("1"));
        QVERIFY(only.showsClear());
        only.submit();
        QVERIFY(!only.error().isEmpty());
        only.clear();
        QCOMPARE(only.text(), QString());
        QCOMPARE(only.error(), QString());
        QVERIFY(!only.showsClear());

        PcAddressEntryState both(PcScanAccept::interviewAndWrittenTest, QStringLiteral("   "), clipboard);
        QCOMPARE(both.title(), QStringLiteral("输入或粘贴地址"));
        QCOMPARE(both.prefill(), QString());
        QVERIFY(!both.autofocus());
    }

    void paste()
    {
        ScriptedClipboard clipboard;
        PcAddressEntryState sheet(PcScanAccept::interviewAndWrittenTest, QStringLiteral("10.0.0.2:1212"), clipboard);
        QSignalSpy replaced(&sheet, &PcAddressEntryState::textReplaced);
        clipboard.text = QStringLiteral("   ");
        sheet.paste();
        QTRY_COMPARE(sheet.error(), QStringLiteral("剪贴板里没有可粘贴的地址"));
        // The field keeps its text.
        QCOMPARE(sheet.text(), QStringLiteral("10.0.0.2:1212"));
        clipboard.text.reset();
        sheet.setText(QStringLiteral("x"));
        sheet.paste();
        QTRY_COMPARE(sheet.error(), QStringLiteral("剪贴板里没有可粘贴的地址"));

        clipboard.text = QStringLiteral("\n192.168.1.50:1212  ");
        sheet.paste();
        QTRY_COMPARE(sheet.text(), QStringLiteral("192.168.1.50:1212"));
        QCOMPARE(sheet.error(), QString());
        QCOMPARE(replaced.count(), 1);

        // A sheet already gone takes nothing.
        clipboard.text = QStringLiteral("192.168.1.51:1212");
        sheet.markClosed();
        sheet.paste();
        QCoreApplication::processEvents();
        QCOMPARE(sheet.text(), QStringLiteral("192.168.1.50:1212"));
    }

    // A read or write of the clipboard that failed (logged as a failed task) leaves 粘贴 and 复制链接
    // working: the next press reaches the clipboard.
    void aFailedClipboardTakesTheNextPress()
    {
        ScriptedClipboard clipboard;
        ScriptedSharer sharer;
        FakeClock clock;
        PcAddressEntryState entry(PcScanAccept::interviewAndWrittenTest, std::nullopt, clipboard);
        DesktopAppNotInstalledState download(std::nullopt, clipboard, sharer, clock);
        {
            const LogCapture log;
            clipboard.fails = true;
            entry.paste();
            download.copy();
            QTRY_COMPARE(log.linesOf(QStringLiteral("vq.DetachedTask")).size(), 2);
        }
        clipboard.fails = false;
        clipboard.text = QStringLiteral("192.168.1.50:1212");
        entry.paste();
        QTRY_COMPARE(entry.text(), QStringLiteral("192.168.1.50:1212"));
        download.copy();
        QTRY_VERIFY(download.copied());
        QCOMPARE(clipboard.written, QStringList{pcDesktopDownloadUri().toString()});
    }

    void downloadAddress()
    {
        QCOMPARE(pcDesktopDownloadUri().scheme(), QStringLiteral("https"));
        QCOMPARE(pcDesktopDownloadUri().path(), QStringLiteral("/download"));
        QCOMPARE(pcDesktopDownloadUri().host(), QUrl(QStringLiteral(VQ_TEST_WEB_HOST)).host());
        QCOMPARE(pcDesktopDownloadDisplayUrl(), QUrl(QStringLiteral(VQ_TEST_WEB_HOST)).host() + QStringLiteral("/download"));
    }

    void copyKeepsCopiedTwoSecondsAfterTheLast()
    {
        ScriptedClipboard clipboard;
        ScriptedSharer sharer;
        FakeClock clock;
        DesktopAppNotInstalledState sheet(std::nullopt, clipboard, sharer, clock);
        QCOMPARE(sheet.accountLine(), QString());
        sheet.copy();
        QTRY_VERIFY(sheet.copied());
        QCOMPARE(clipboard.written, QStringList{pcDesktopDownloadUri().toString()});
        QVERIFY(clipboard.written.first().startsWith(QLatin1String("https://")));
        clock.advance(1500ms);
        QVERIFY(sheet.copied());
        sheet.copy();
        QTRY_COMPARE(clipboard.written.size(), 2);
        // 2 s after the first copy: still "已复制".
        clock.advance(500ms);
        QVERIFY(sheet.copied());
        clock.advance(1499ms);
        QVERIFY(sheet.copied());
        clock.advance(1ms);
        QVERIFY(!sheet.copied());
    }

    void shareFallsBackToCopy()
    {
        ScriptedClipboard clipboard;
        ScriptedSharer sharer;
        FakeClock clock;
        DesktopAppNotInstalledState sheet(QStringLiteral("138****0000"), clipboard, sharer, clock);
        QCOMPARE(sheet.accountLine(), QStringLiteral("装好后用 138****0000 登录，点数和简历通用。"));
        sheet.share(QRectF(10, 600, 350, 48));
        QTRY_COMPARE(sharer.shared.size(), 1);
        QCOMPARE(sharer.shared.first(), pcDesktopDownloadUri());
        QCOMPARE(sharer.anchors.first(), std::optional<QRectF>(QRectF(10, 600, 350, 48)));
        QVERIFY(!sheet.copied());
        QVERIFY(clipboard.written.isEmpty());

        sharer.fails = true;
        sheet.share(QVariant());
        QTRY_VERIFY(sheet.copied());
        QCOMPARE(clipboard.written, QStringList{pcDesktopDownloadUri().toString()});

        // Closing the sheet stops its timer; an empty account gives no account line.
        sheet.markClosed();
        QCOMPARE(clock.activeTimerCount(), 0);
        DesktopAppNotInstalledState empty(QString(), clipboard, sharer, clock);
        QCOMPARE(empty.accountLine(), QString());
    }

private:
    struct PcAddressEntrySheetTest {
        PcAddressEntrySheetTest(PcScanAccept accept, PcConnectClipboard &clipboard)
            : state(accept, std::nullopt, clipboard)
            , closed(&state, &PcAddressEntryState::closeRequested)
        {
        }
        PcAddressEntryState state;
        QSignalSpy closed;
    };
};

VQ_TEST_GUILESS_MAIN(TestPcConnectSheets)
#include "tst_pc_connect_sheets.moc"
