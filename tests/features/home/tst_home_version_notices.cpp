// Home's update notice and what an update check leads to, over the fake cloud's update check and
// installer host: which notice shows for which decision, the background download of an optional
// update, the one forced-update dialog, and the version line.
#include "home_notices_rig.h"
#include "suite_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

class TestHomeVersionNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An optional update is never offered before its installer is there: the check starts the
    // download and the notice appears once the updater reports the installer verified.
    void optionalUpdateShowsOnceDownloaded()
    {
        NoticesRig rig;
        rig.decide(QStringLiteral("optional_update"));
        rig.installers().script(QStringLiteral("setup.exe"), {.pauseAfter = 16 * 1024});
        QSignalSpy paused(&rig.installers(), &FakeInstallerHost::downloadPaused);
        HomeVersionNotices &notices = rig.create();
        QSignalSpy changed(&notices, &HomeVersionNotices::changed);
        notices.start();
        QVERIFY(paused.wait());
        QVERIFY(notices.updateDecision().has_value());
        QCOMPARE(notices.notice(), HomeVersionNotices::Notice::Hidden);
        QCOMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), 1);

        const qsizetype before = changed.size();
        rig.installers().resume();
        QTRY_COMPARE(notices.notice(), HomeVersionNotices::Notice::Ready);
        QVERIFY(changed.size() > before);
        QCOMPARE(notices.versionLine(), QStringLiteral("1.2.4 -> 1.3.0"));
        QVERIFY(rig.prompter.shown.isEmpty());

        // "安装并重启" hands the verified installer to the host.
        notices.install();
        QTRY_COMPARE(rig.launcher.started.size(), 1);
        // The installer of build 46, verified, in the updater's folder of the temporary folder.
        QCOMPARE(rig.launcher.started.first(), rig.temp.path() + QStringLiteral("/velmotin_update/VasterQuill-Setup-46.exe"));
    }

    // The decisions Home does not act on, and the one it does: a forced update with a page.
    void whatEachDecisionShows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("page");
        QTest::addColumn<HomeVersionNotices::Notice>("notice");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("downloads");
        QTest::newRow("forced") << "force_update" << true << HomeVersionNotices::Notice::Forced << 1 << 0;
        QTest::newRow("forced without a page") << "force_update" << false << HomeVersionNotices::Notice::Hidden << 0 << 0;
        QTest::newRow("optional without a page") << "optional_update" << false << HomeVersionNotices::Notice::Hidden << 0 << 0;
        QTest::newRow("up to date") << "none" << true << HomeVersionNotices::Notice::Hidden << 0 << 0;
    }
    void whatEachDecisionShows()
    {
        QFETCH(QString, action);
        QFETCH(bool, page);
        QFETCH(HomeVersionNotices::Notice, notice);
        QFETCH(int, dialogs);
        QFETCH(int, downloads);
        NoticesRig rig;
        rig.decide(action, page);
        HomeVersionNotices &notices = rig.create();
        completed(notices.checkAppUpdate().execute());
        QVERIFY(notices.checkAppUpdate().completed());
        QCOMPARE(notices.notice(), notice);
        QCOMPARE(notices.updateDialogShowing(), dialogs > 0);
        // The dialog comes after the current frame.
        QTRY_COMPARE(rig.prompter.shown.size(), dialogs);
        QTest::qWait(0);
        QCOMPARE(rig.prompter.shown.size(), dialogs);
        QCOMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), downloads);
        QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::idle);
    }

    // One forced update, one dialog: a second result while it is open opens no other; "立即更新"
    // opens the download page; the flag falls when the dialog returns.
    void forcedUpdateOpensOneDialog()
    {
        NoticesRig rig;
        rig.decide(QStringLiteral("force_update"));
        HomeVersionNotices &notices = rig.create();
        notices.start();
        QTRY_COMPARE(rig.prompter.open, 1);
        QVERIFY(notices.updateDialogShowing());
        QCOMPARE(rig.prompter.shown.first().target.version, QStringLiteral("1.3.0"));

        completed(notices.checkAppUpdate().execute());
        QTest::qWait(0);
        QCOMPARE(rig.prompter.shown.size(), 1);

        notices.openUpdatePage();
        QCOMPARE(rig.urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.vasterquill.example/download"))});

        QSignalSpy changed(&notices, &HomeVersionNotices::changed);
        rig.prompter.close();
        QTRY_VERIFY(!notices.updateDialogShowing());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(notices.notice(), HomeVersionNotices::Notice::Forced);
    }

    // Home goes before the frame after the result: no dialog opens, and the flag is down.
    void forcedUpdateOfAScreenGoneOpensNothing()
    {
        NoticesRig rig;
        rig.decide(QStringLiteral("force_update"));
        HomeVersionNotices &notices = rig.create();
        completed(notices.checkAppUpdate().execute());
        QVERIFY(notices.updateDialogShowing());
        notices.dispose();
        QVERIFY(!notices.updateDialogShowing());
        QTest::qWait(0);
        QCOMPARE(rig.prompter.shown.size(), 0);
        QCOMPARE(notices.notice(), HomeVersionNotices::Notice::Hidden);
    }

    // The version line names the installed version, or the cloud's view of it when the installed
    // one cannot be read.
    void theVersionLine_data()
    {
        QTest::addColumn<bool>("installedReadable");
        QTest::addColumn<QString>("line");
        QTest::newRow("installed version read") << true << "1.2.4 -> 1.3.0";
        QTest::newRow("installed version unreadable") << false << "1.2.3 -> 1.3.0";
    }
    void theVersionLine()
    {
        QFETCH(bool, installedReadable);
        QFETCH(QString, line);
        NoticesRig rig;
        rig.installed.failures = installedReadable ? 0 : 1;
        rig.decide(QStringLiteral("force_update"));
        HomeVersionNotices &notices = rig.create();
        completed(notices.checkAppUpdate().execute());
        QCOMPARE(notices.currentAppInfo().has_value(), installedReadable);
        QCOMPARE(notices.versionLine(), line);
    }

    // A failed check forgets an earlier decision, so its notice goes.
    void aFailedCheckClearsTheDecision()
    {
        NoticesRig rig;
        rig.decide(QStringLiteral("force_update"));
        HomeVersionNotices &notices = rig.create();
        completed(notices.checkAppUpdate().execute());
        QCOMPARE(notices.notice(), HomeVersionNotices::Notice::Forced);

        // The cached decision is old: the next check asks the cloud, which fails.
        rig.api.clock.advance(std::chrono::hours(2));
        rig.api.cloud.script("POST", QStringLiteral("/api/app/update/check"),
                             [](Exchange &exchange) { exchange.respond(500, QByteArrayLiteral("{\"msg\":\"busy\"}")); });
        completed(notices.checkAppUpdate().execute());
        QVERIFY(notices.checkAppUpdate().error());
        QVERIFY(!notices.updateDecision().has_value());
        QCOMPARE(notices.notice(), HomeVersionNotices::Notice::Hidden);
    }
};

VQ_TEST_GUILESS_MAIN(TestHomeVersionNotices)
#include "tst_home_version_notices.moc"
