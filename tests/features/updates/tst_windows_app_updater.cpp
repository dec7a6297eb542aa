#include "suite_main.h"
#include "updater_test_rig.h"

#include "await_task.h"

#include "utils/detached_task.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Declared before the test tables use the type: declared after them, it specialises a template
// already instantiated, which the release build rejects.
Q_DECLARE_METATYPE(vq::test::InstallerAnswer)

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

constexpr qint64 mib = 1024 * 1024;

QList<WindowsUpdatePhase> phasesOf(const QList<WindowsUpdateState> &states)
{
    QList<WindowsUpdatePhase> phases;
    for (const WindowsUpdateState &state : states) {
        if (phases.isEmpty() || phases.last() != state.phase) {
            phases.append(state.phase);
        }
    }
    return phases;
}

// Runs a task of the updater to its end (false when it did not end in time).
bool finish(QCoro::Task<void> task, int timeoutMs = 20000)
{
    return complete(awaiting::asBool(std::move(task)), timeoutMs).done;
}

QCoro::Task<void> downloadThenMark(WindowsAppUpdater &updater, AppUpdateDecision decision, std::shared_ptr<bool> done)
{
    co_await updater.download(std::move(decision));
    *done = true;
}

// Starts a download the test does not wait for; the flag turns true when it has ended.
std::shared_ptr<bool> startDownload(WindowsAppUpdater &updater, const AppUpdateDecision &decision)
{
    auto done = std::make_shared<bool>(false);
    startDetached(downloadThenMark(updater, decision, done), "test download");
    return done;
}

WindowsUpdateState errorState(WindowsUpdateErrorKind kind)
{
    return { WindowsUpdatePhase::error, 0.0, kind };
}

} // namespace

class TestWindowsAppUpdater : public QObject
{
    Q_OBJECT

private:
    // Every state the updater announces, in order.
    static QList<WindowsUpdateState> *record(WindowsAppUpdater &updater, QObject *context)
    {
        auto *states = new QList<WindowsUpdateState>();
        QObject::connect(context, &QObject::destroyed, [states] { delete states; });
        QObject::connect(&updater, &WindowsAppUpdater::stateChanged, context, [states, &updater] { states->append(updater.state()); });
        return states;
    }

private Q_SLOTS:
    void aVerifiedInstallerReachesTheHostChannel()
    {
        UpdaterRig rig;
        const AppUpdateDecision decision = rig.decisionFor(QStringLiteral("setup.exe"), 3 * mib + 17);
        QObject context;
        const auto *states = record(*rig.updater, &context);

        QVERIFY(finish(rig.updater->download(decision), 20000));

        QCOMPARE(rig.updater->state(), (WindowsUpdateState { WindowsUpdatePhase::readyToInstall, 0.0, std::nullopt }));
        QCOMPARE(phasesOf(*states), (QList<WindowsUpdatePhase> { WindowsUpdatePhase::downloading, WindowsUpdatePhase::verifying,
                                        WindowsUpdatePhase::readyToInstall }));
        // Progress rises piece by piece and is announced only when it changes.
        double last = -1;
        for (const WindowsUpdateState &state : *states) {
            if (state.phase == WindowsUpdatePhase::downloading) {
                QVERIFY2(state.progress > last || (last < 0 && state.progress == 0.0), "progress went back or repeated");
                last = state.progress;
            }
        }
        QCOMPARE(last, 1.0);
        const QString exe = rig.folder() + QStringLiteral("/VasterQuill-Setup-46.exe");
        QCOMPARE(rig.folderEntries(), QStringList { QStringLiteral("VasterQuill-Setup-46.exe") });
        QFile file(exe);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), 3 * mib + 17);
        QCOMPARE(file.read(4096), FakeInstallerHost::bytesOf(0, 4096, 1));
        file.close();
        // The folder is the user's alone.
        QCOMPARE(QFileInfo(rig.folder()).permissions() & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Ready for the same build whatever its addresses; a second download is not needed.
        AppUpdateDecision other = decision;
        other.downloadUrl = QStringLiteral("https://elsewhere.example/x.exe");
        QVERIFY(rig.updater->isReadyFor(other));
        other.target.build = 47;
        QVERIFY(!rig.updater->isReadyFor(other));
        QVERIFY(finish(rig.updater->download(decision)));
        QCOMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), 1);

        QVERIFY(finish(rig.updater->install()));
        QCOMPARE(rig.hostLauncher.started, QStringList { QFileInfo(exe).absoluteFilePath() });
        QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::launching);
        QTRY_COMPARE(rig.windowsDestroyed, 1);
        // The request was a plain GET without extra headers of ours.
        const QByteArray head = rig.installers().requestHeads().value(0);
        QVERIFY2(head.startsWith("GET /installers/setup.exe HTTP/1.1\r\n"), head.constData());
        QVERIFY(!head.toLower().contains("authorization"));
        QVERIFY(!head.contains("X-App"));
    }

    void unusableMetadataNeverReachesTheNetwork_data()
    {
        QTest::addColumn<QString>("downloadUrl");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("kind");
        const QString good = QStringLiteral("https://127.0.0.1:1/installers/setup.exe");
        const QString sha = QString(64, QLatin1Char('a'));
        const int invalid = int(WindowsUpdateErrorKind::invalidArtifactMetadata);
        QTest::newRow("plain http, https page beside it") << QStringLiteral("http://127.0.0.1:1/setup.exe") << sha << qint64(10) << invalid;
        QTest::newRow("no host") << QStringLiteral("https:///setup.exe") << sha << qint64(10) << invalid;
        QTest::newRow("not a URL") << QStringLiteral("https://exa mple.com/%zz") << sha << qint64(10) << invalid;
        QTest::newRow("digest too short") << good << sha.left(63) << qint64(10) << invalid;
        QTest::newRow("digest not hexadecimal") << good << QString(64, QLatin1Char('g')) << qint64(10) << invalid;
        QTest::newRow("size 0") << good << sha << qint64(0) << invalid;
        QTest::newRow("negative size") << good << sha << qint64(-5) << invalid;
        QTest::newRow("one byte over 512 MiB") << good << sha << qint64(536870913) << invalid;
        // The installer's own address is missing: said so, not taken from the web page's.
        QTest::newRow("empty download address") << QString() << sha << qint64(10) << int(WindowsUpdateErrorKind::missingDownloadUrl);
        QTest::newRow("blank download address") << QStringLiteral("  ") << sha << qint64(10) << int(WindowsUpdateErrorKind::missingDownloadUrl);
    }

    void unusableMetadataNeverReachesTheNetwork()
    {
        QFETCH(QString, downloadUrl);
        QFETCH(QString, sha256);
        QFETCH(qint64, size);
        QFETCH(int, kind);
        UpdaterRig rig;
        AppUpdateDecision decision;
        decision.action = AppUpdateAction::forceUpdate;
        decision.primaryUrl = QStringLiteral("https://www.vasterquill.example/download");
        decision.downloadUrl = downloadUrl;
        decision.sha256 = sha256;
        decision.sizeBytes = size;
        decision.target.build = 46;

        QVERIFY(finish(rig.updater->download(decision)));
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind(kind)));
        QVERIFY(!rig.updater->isBusy());
        QVERIFY(!QFileInfo::exists(rig.folder()));
    }

    void anAcceptableDecisionIsTrimmedAndSizedUpTo512MiB_data()
    {
        QTest::addColumn<bool>("upperCaseDigest");
        QTest::addColumn<qint64>("announcedSize");
        QTest::newRow("digest in upper case with spaces") << true << qint64(-1);
        QTest::newRow("exactly 512 MiB announced") << false << qint64(536870912);
    }

    void anAcceptableDecisionIsTrimmedAndSizedUpTo512MiB()
    {
        QFETCH(bool, upperCaseDigest);
        QFETCH(qint64, announcedSize);
        UpdaterRig rig;
        AppUpdateDecision decision = rig.decisionFor(QStringLiteral("setup.exe"), 4096);
        if (upperCaseDigest) {
            decision.sha256 = QStringLiteral("  ") + decision.sha256.toUpper() + QStringLiteral("\n");
        }
        if (announcedSize > 0) {
            decision.sizeBytes = announcedSize;
            // Answered without a length, so only the count of bytes can tell.
            rig.installers().script(QStringLiteral("setup.exe"), { .length = InstallerAnswer::Length::none });
        }
        QVERIFY(finish(rig.updater->download(decision), 20000));
        QCOMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), 1);
        if (announcedSize > 0) {
            // Accepted, fetched, and then found short of what was announced.
            QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::checksumMismatch));
        } else {
            QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::readyToInstall);
        }
    }

    void aWrongDigestFailsAndRetryDownloadsAgain()
    {
        UpdaterRig rig;
        const AppUpdateDecision good = rig.decisionFor(QStringLiteral("setup.exe"), 200000);
        AppUpdateDecision wrong = good;
        wrong.sha256 = QString(good.sha256).replace(0, 1, good.sha256.startsWith(QLatin1Char('0')) ? QStringLiteral("1") : QStringLiteral("0"));

        QVERIFY(finish(rig.updater->download(wrong), 20000));
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::checksumMismatch));
        QCOMPARE(rig.folderEntries(), QStringList());
        QVERIFY(finish(rig.updater->install()));
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::launch));
        QVERIFY(rig.hostLauncher.started.isEmpty());

        QVERIFY(finish(rig.updater->download(good), 20000));
        QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::readyToInstall);
        QCOMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), 2);
    }

    void whatTheServerSendsIsCheckedAsItStreams_data()
    {
        QTest::addColumn<InstallerAnswer>("answer");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("kind");
        const int error = int(WindowsUpdatePhase::error);
        const int mismatch = int(WindowsUpdateErrorKind::checksumMismatch);
        const int download = int(WindowsUpdateErrorKind::download);
        QTest::newRow("no declared length") << InstallerAnswer { .length = InstallerAnswer::Length::none }
                                            << int(WindowsUpdatePhase::readyToInstall) << -1;
        QTest::newRow("more bytes than announced") << InstallerAnswer { .length = InstallerAnswer::Length::none, .extraBytes = 70000 }
                                                   << error << mismatch;
        QTest::newRow("wrong declared length") << InstallerAnswer { .length = InstallerAnswer::Length::declared, .declaredLength = 12 }
                                               << error << mismatch;
        QTest::newRow("cut short without a length") << InstallerAnswer { .length = InstallerAnswer::Length::none, .truncateAfter = 100000 }
                                                    << error << mismatch;
        QTest::newRow("cut short against its length") << InstallerAnswer { .truncateAfter = 100000 } << error << download;
        QTest::newRow("status 404") << InstallerAnswer { .status = 404 } << error << download;
        QTest::newRow("status 500") << InstallerAnswer { .status = 500 } << error << download;
    }

    void whatTheServerSendsIsCheckedAsItStreams()
    {
        QFETCH(InstallerAnswer, answer);
        QFETCH(int, phase);
        QFETCH(int, kind);
        UpdaterRig rig;
        const AppUpdateDecision decision = rig.decisionFor(QStringLiteral("setup.exe"), 300000);
        rig.installers().script(QStringLiteral("setup.exe"), answer);

        QVERIFY(finish(rig.updater->download(decision), 20000));
        QCOMPARE(int(rig.updater->phase()), phase);
        if (kind >= 0) {
            QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind(kind)));
            // The partial file is gone; nothing is left under the installer's name.
            QCOMPARE(rig.folderEntries(), QStringList());
        } else {
            QCOMPARE(rig.folderEntries(), QStringList { QStringLiteral("VasterQuill-Setup-46.exe") });
        }
        QVERIFY(!rig.updater->isBusy());
    }

    void excessIsRefusedBeforeItIsWritten()
    {
        UpdaterRig rig;
        const AppUpdateDecision decision = rig.decisionFor(QStringLiteral("setup.exe"), 300000);
        // The whole installer, then more, held back until the client has written what it got.
        rig.installers().script(QStringLiteral("setup.exe"),
            { .length = InstallerAnswer::Length::none, .pauseAfter = 300000, .extraBytes = 5000 });
        QSignalSpy paused(&rig.installers(), &FakeInstallerHost::downloadPaused);
        const auto done = startDownload(*rig.updater, decision);
        QVERIFY(paused.wait(10000));
        const QString part = rig.folder() + QStringLiteral("/VasterQuill-Setup-46.exe.part");
        QTRY_COMPARE(QFileInfo(part).size(), qint64(300000));
        rig.installers().resume();
        QTRY_VERIFY(*done);
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::checksumMismatch));
        QVERIFY(!QFileInfo::exists(part));
    }

    void timeOutsRunOnTheClock_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("no headers within 30 s") << QStringLiteral("request");
        QTest::newRow("30 s without a piece") << QStringLiteral("idle");
        QTest::newRow("body longer than 1800 s") << QStringLiteral("total");
    }

    void timeOutsRunOnTheClock()
    {
        QFETCH(QString, which);
        UpdaterRig rig;
        const AppUpdateDecision decision = rig.decisionFor(QStringLiteral("setup.exe"), 300000);
        InstallerAnswer answer;
        if (which == QLatin1String("request")) {
            answer.hangBeforeHeaders = true;
        } else {
            answer.pauseAfter = 1000;
        }
        rig.installers().script(QStringLiteral("setup.exe"), answer);
        QSignalSpy paused(&rig.installers(), &FakeInstallerHost::downloadPaused);
        const auto done = startDownload(*rig.updater, decision);

        if (which == QLatin1String("request")) {
            QTRY_COMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), 1);
        } else {
            QVERIFY(paused.wait(10000));
            QTRY_VERIFY(rig.updater->progress() > 0);
        }
        if (which == QLatin1String("total")) {
            // A piece every 25 s keeps the idle limit away; the whole body may still take 1800 s.
            for (int step = 0; step < 71; ++step) {
                const double before = rig.updater->progress();
                rig.clock.advance(25s);
                QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::downloading);
                rig.installers().resume(100);
                QTRY_VERIFY(rig.updater->progress() > before);
            }
            rig.clock.advance(24s);
            QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::downloading);
            rig.clock.advance(2s);
        } else {
            rig.clock.advance(29s);
            QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::downloading);
            rig.clock.advance(1s);
        }
        QTRY_VERIFY(*done);
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::download));
        QCOMPARE(rig.folderEntries(), QStringList());
    }

    void staleInstallersAreFoundByTheirOwnName()
    {
        UpdaterRig rig;
        QVERIFY(QDir().mkpath(rig.folder()));
        const QStringList stale { QStringLiteral("VasterQuill-Setup-12.exe"), QStringLiteral("VasterQuill-Setup-13.exe.part"),
            QStringLiteral("VasterQuill-Setup-46.exe") };
        const QStringList kept { QStringLiteral("VasterQuill-Setup-12.txt"), QStringLiteral("notes.exe"),
            QStringLiteral("vasterquill-setup-9.exe") };
        for (const QString &name : stale + kept) {
            QFile file(rig.folder() + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QVERIFY(QDir(rig.folder()).mkdir(QStringLiteral("VasterQuill-Setup-14.exe")));

        QVERIFY(finish(rig.updater->download(rig.decisionFor(QStringLiteral("setup.exe"), 5000)), 20000));
        QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::readyToInstall);
        QStringList expected = kept + QStringList { QStringLiteral("VasterQuill-Setup-46.exe") };
        expected.sort();
        QCOMPARE(rig.folderEntries(), expected);
        QCOMPARE(QFileInfo(rig.folder() + QStringLiteral("/VasterQuill-Setup-46.exe")).size(), qint64(5000));
        QVERIFY(QFileInfo(rig.folder() + QStringLiteral("/VasterQuill-Setup-14.exe")).isDir());
    }

    void aBuildBelowOneIsNamedLatest()
    {
        UpdaterRig rig;
        QVERIFY(finish(rig.updater->download(rig.decisionFor(QStringLiteral("setup.exe"), 5000, 0)), 20000));
        QCOMPARE(rig.folderEntries(), QStringList { QStringLiteral("VasterQuill-Setup-latest.exe") });
        QCOMPARE(WindowsAppUpdater::partialFileName(-3), QStringLiteral("VasterQuill-Setup-latest.exe.part"));
    }

    void theFolderMustBelongToTheUserAlone()
    {
        UpdaterRig rig;
        // Made open to everyone beforehand: taken back to the user alone.
        QVERIFY(QDir().mkpath(rig.folder()));
        QVERIFY(QFile::setPermissions(rig.folder(), QFileDevice::Permissions(0x7777)));
        QVERIFY(finish(rig.updater->download(rig.decisionFor(QStringLiteral("setup.exe"), 5000)), 20000));
        QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::readyToInstall);
        QCOMPARE(QFileInfo(rig.folder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther), 0);

        // Opened to others after the verification: the installer is not handed over.
        QVERIFY(QFile::setPermissions(rig.folder(), QFileDevice::Permissions(0x7775)));
        QVERIFY(finish(rig.updater->install()));
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::launch));
        QVERIFY(rig.hostLauncher.started.isEmpty());
    }

    void aFolderThatIsALinkIsRefused()
    {
        UpdaterRig rig;
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), rig.folder()));
        QVERIFY(finish(rig.updater->download(rig.decisionFor(QStringLiteral("setup.exe"), 5000)), 20000));
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::download));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), 0);
    }

    void aFailedHandOffKeepsTheInstallerForRetry_data()
    {
        QTest::addColumn<bool>("deleteInstaller");
        QTest::newRow("host refuses to start it") << false;
        QTest::newRow("installer deleted by hand") << true;
    }

    void aFailedHandOffKeepsTheInstallerForRetry()
    {
        QFETCH(bool, deleteInstaller);
        UpdaterRig rig;
        QVERIFY(finish(rig.updater->download(rig.decisionFor(QStringLiteral("setup.exe"), 5000)), 20000));
        const QString exe = *rig.updater->readyInstallerPath();
        if (deleteInstaller) {
            QVERIFY(QFile::remove(exe));
        } else {
            rig.hostLauncher.refuse = true;
        }
        QVERIFY(finish(rig.updater->install()));
        QCOMPARE(rig.updater->state(), errorState(WindowsUpdateErrorKind::launch));
        QCOMPARE(rig.windowsDestroyed, 0);
        if (!deleteInstaller) {
            QVERIFY(QFileInfo::exists(exe));
            rig.hostLauncher.refuse = false;
            QVERIFY(finish(rig.updater->install()));
            QCOMPARE(rig.hostLauncher.started, QStringList { exe });
            QCOMPARE(rig.installers().requestCount(QStringLiteral("setup.exe")), 1);
        }
    }

    void overlappingCallsReturnAtOnce()
    {
        UpdaterRig rig;
        const AppUpdateDecision decision = rig.decisionFor(QStringLiteral("setup.exe"), 300000);
        rig.installers().script(QStringLiteral("setup.exe"), { .pauseAfter = 1000 });
        QSignalSpy paused(&rig.installers(), &FakeInstallerHost::downloadPaused);
        const auto done = startDownload(*rig.updater, decision);
        QVERIFY(paused.wait(10000));
        QVERIFY(rig.updater->isBusy());

        // While it runs: another download, a reset and an install change nothing and end at once.
        QVERIFY(finish(rig.updater->download(rig.decisionFor(QStringLiteral("other.exe"), 10, 47)), 0));
        rig.updater->reset();
        QVERIFY(finish(rig.updater->install(), 0));
        QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::downloading);
        QVERIFY(!*done);

        rig.installers().resume();
        QTRY_VERIFY(*done);
        QCOMPARE(rig.updater->phase(), WindowsUpdatePhase::readyToInstall);
        rig.updater->reset();
        QCOMPARE(rig.updater->state(), WindowsUpdateState());
        QVERIFY(!rig.updater->isReadyFor(decision));
    }
};

VQ_TEST_GUILESS_MAIN(TestWindowsAppUpdater)
#include "tst_windows_app_updater.moc"
