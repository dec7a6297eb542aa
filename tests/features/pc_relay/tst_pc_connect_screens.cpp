// The phone's connect pages on screen: the sheets' controls and texts, the scanner's window and
// phases, and accessible names; any QML warning fails the test.
#include "pc_connect_screen_rig.h"
#include "quick_items.h"
#include "suite_main.h"

#include <QRegularExpression>
#include <QtTest/qtestkeyboard.h>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QSize kPhone(390, 844);

void type(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QTest::keyClick(window, c.toLatin1());
    }
}

void click(QQuickItem *item)
{
    QVERIFY(item);
    QMetaObject::invokeMethod(item, "clicked");
}

} // namespace

class TestPcConnectScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void addressEntrySheet()
    {
        PcConnectScreenRig rig(kPhone);
        PcAddressEntryState *state = rig.addressEntry(PcScanAccept::interviewOnly);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QVERIFY(findShownItem(root, QStringLiteral("pc-address-entry-sheet")));
        // Interview only, nothing typed: no clear and no paste.
        QVERIFY(!findShownItem(root, QStringLiteral("pc-address-entry-clear")));
        QVERIFY(!findShownItem(root, QStringLiteral("pc-address-entry-paste")));
        click(findShownItem(root, QStringLiteral("pc-address-entry-submit")));
        QQuickItem *error = findShownItem(root, QStringLiteral("pc-address-entry-error"));
        QVERIFY(error);
        QCOMPARE(error->property("text").toString(), QStringLiteral("请输入电脑上显示的连接地址"));
        QQuickItem *field = findShownItem(root, QStringLiteral("pc-address-entry-field"));
        QVERIFY(field);
        QVERIFY(field->hasActiveFocus());
        type(&rig.view, QStringLiteral("W"));
        QCOMPARE(state->text(), QStringLiteral("W"));
        QVERIFY(!findShownItem(root, QStringLiteral("pc-address-entry-error")));
        QQuickItem *clear = findShownItem(root, QStringLiteral("pc-address-entry-clear"));
        QVERIFY(clear);
        QCOMPARE(clear->property("toolTip").toString(), QStringLiteral("清空"));
        type(&rig.view, QStringLiteral("S://1"));
        // A pairing address is obscured, whatever its case.
        QCOMPARE(field->property("echoMode").toInt(), 2);
        QCOMPARE(findShownItem(root, QStringLiteral("pc-address-entry-helper"))->property("text").toString(),
                 QStringLiteral("笔试配对地址含临时凭证，已隐藏显示。"));
        click(clear);
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(field->property("echoMode").toInt(), 0);
    }

    void addressEntryBothKindsPastes()
    {
        PcConnectScreenRig rig(kPhone);
        PcAddressEntryState *state = rig.addressEntry(PcScanAccept::interviewAndWrittenTest, QStringLiteral("10.0.0.9:1212"));
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QQuickItem *field = findShownItem(root, QStringLiteral("pc-address-entry-field"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("10.0.0.9:1212"));
        QVERIFY(!field->hasActiveFocus());
        QQuickItem *paste = findShownItem(root, QStringLiteral("pc-address-entry-paste"));
        QVERIFY(paste);
        QCOMPARE(paste->property("label").toString(), QStringLiteral("粘贴"));
        rig.clipboard.text = QStringLiteral(" 192.168.1.77:1212 ");
        click(paste);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("192.168.1.77:1212"));
        QCOMPARE(field->property("cursorPosition").toInt(), 17);
        QSignalSpy closed(state, &PcAddressEntryState::closeRequested);
        click(findShownItem(root, QStringLiteral("pc-address-entry-submit")));
        QCOMPARE(closed.count(), 1);
    }

    void failureSheet_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("with the address") << "192.168.1.23:1212";
        QTest::newRow("without") << "";
    }

    void failureSheet()
    {
        QFETCH(QString, address);
        PcConnectScreenRig rig(kPhone);
        RigFailureBody *body = rig.failure(address);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QVERIFY(findShownItem(root, QStringLiteral("pc-connect-failure-sheet")));
        QQuickItem *shown = findShownItem(root, QStringLiteral("pc-connect-failure-address"));
        QCOMPARE(shown != nullptr, !address.isEmpty());
        QSignalSpy closed(body, &RigFailureBody::closeRequested);
        click(findShownItem(root, QStringLiteral("pc-connect-failure-manual-entry")));
        click(findShownItem(root, QStringLiteral("pc-connect-failure-rescan")));
        QCOMPARE(closed.count(), 2);
        QCOMPARE(closed.at(0).at(0).toInt(), int(PcConnectFailureSheetActions::ManualEntry));
        QCOMPARE(closed.at(1).at(0).toInt(), int(PcConnectFailureSheetActions::Rescan));
    }

    void downloadSheet()
    {
        PcConnectScreenRig rig(kPhone);
        DesktopAppNotInstalledState *state = rig.download(std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QQuickItem *root = rig.root();
        QCOMPARE(findShownItem(root, QStringLiteral("desktop-app-download-url"))->property("text").toString(), pcDesktopDownloadDisplayUrl());
        // Without an account the sheet ends with the copy button.
        QVERIFY(!findShownItem(root, QStringLiteral("desktop-app-account-line")));
        QQuickItem *copy = findShownItem(root, QStringLiteral("desktop-app-copy-link"));
        QCOMPARE(copy->property("label").toString(), QStringLiteral("复制链接"));
        // No share sheet here: sharing copies.
        click(findShownItem(root, QStringLiteral("desktop-app-share-link")));
        QTRY_VERIFY(state->copied());
        QCOMPARE(copy->property("label").toString(), QStringLiteral("已复制"));
        QCOMPARE(rig.clipboard.text, std::optional<QString>(pcDesktopDownloadUri().toString()));
    }

    void scannerWindowAndControls()
    {
        PcConnectScreenRig rig(kPhone);
        PcConnectScannerState *state = rig.scanner(PcScanAccept::interviewOnly, 47);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        QQuickItem *root = rig.root();
        QQuickItem *overlay = findShownItem(root, QStringLiteral("pc-connect-scanner-overlay"));
        QVERIFY(overlay);
        QCOMPARE(overlay->property("windowRect").toRectF(), QRectF(68, 167, 254, 254));
        QQuickItem *close = findShownItem(root, QStringLiteral("pc-connect-scanner-close"));
        QCOMPARE(close->property("toolTip").toString(), QStringLiteral("关闭"));
        QQuickItem *pill = findShownItem(root, QStringLiteral("pc-connect-scanner-manual-entry"));
        QCOMPARE(pill->property("label").toString(), QStringLiteral("扫不了？手动输入地址"));
        click(pill);
        QTRY_COMPARE(rig.manualEntries, 1);
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        // In the background the black shield covers everything.
        state->appLifecycleChanged(false);
        QVERIFY(findShownItem(root, QStringLiteral("pc-connect-scanner-privacy-shield")));
        QTRY_VERIFY(!rig.camera->running());
        state->appLifecycleChanged(true);
        QTRY_VERIFY(!findShownItem(root, QStringLiteral("pc-connect-scanner-privacy-shield")));
        QSignalSpy popped(state, &PcConnectScannerState::popRequested);
        click(close);
        QTRY_COMPARE(popped.count(), 1);
        QVERIFY(!rig.camera->running());
    }

    void scannerPermissionPages()
    {
        PcConnectScreenRig rig(kPhone);
        rig.gateway.status_ = WrittenTestCameraPermission::permanentlyDenied;
        PcConnectScannerState *state = rig.scanner(PcScanAccept::interviewAndWrittenTest);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::blocked);
        QQuickItem *root = rig.root();
        QVERIFY(!findShownItem(root, QStringLiteral("pc-connect-scanner-overlay")));
        QCOMPARE(findShownItem(root, QStringLiteral("pc-connect-camera-primary-action"))->property("label").toString(),
                 QStringLiteral("去系统设置"));
        QCOMPARE(findShownItem(root, QStringLiteral("pc-connect-camera-manual-entry"))->property("label").toString(),
                 QStringLiteral("输入或粘贴地址"));
        // The settings allowed the camera: back in the app it starts without a prompt.
        rig.gateway.status_ = WrittenTestCameraPermission::granted;
        click(findShownItem(root, QStringLiteral("pc-connect-camera-primary-action")));
        QTRY_COMPARE(state->phase(), QrScannerRouteLifecycle::Phase::active);
        QVERIFY(findShownItem(root, QStringLiteral("pc-connect-scanner-overlay")));
    }
};

VQ_TEST_MAIN(TestPcConnectScreens)
#include "tst_pc_connect_screens.moc"
