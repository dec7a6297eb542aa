// The Linux single-instance rule: a lock file decides who runs, a local socket carries "show
// yourself" from a second start to the running one.
#include "single_instance/single_instance.h"
#include "suite_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vq::host;

namespace {

SingleInstanceOptions in(const QTemporaryDir &folder)
{
    SingleInstanceOptions options;
    options.runtimeDirectory = folder.path().toStdString();
    return options;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondClaimIsRefusedAndReachesTheFirst()
    {
        QTemporaryDir folder;
        auto first = SingleInstance::claim(in(folder));
        QCOMPARE(first->role(), InstanceRole::First);
        QVERIFY(first->activationHandle() >= 0);
        QVERIFY(!first->takeActivation());

        auto second = SingleInstance::claim(in(folder));
        QCOMPARE(second->role(), InstanceRole::Second);
        QVERIFY(second->activateRunning());
        // The connection is queued at once: the request is there to take.
        QVERIFY(first->takeActivation());
        QVERIFY(!first->takeActivation());
    }

    void releasedLockCanBeClaimedAgain()
    {
        QTemporaryDir folder;
        {
            auto first = SingleInstance::claim(in(folder));
            QCOMPARE(first->role(), InstanceRole::First);
        }
        auto next = SingleInstance::claim(in(folder));
        QCOMPARE(next->role(), InstanceRole::First);
        // Its socket is its own, not the previous instance's.
        auto second = SingleInstance::claim(in(folder));
        QVERIFY(second->activateRunning());
        QVERIFY(next->takeActivation());
    }

    void socketLeftByACrashDoesNotStopTheNextStart()
    {
        QTemporaryDir folder;
        QFile stale(folder.filePath(QStringLiteral("VelmotinDesktopSingleInstance.socket")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        auto first = SingleInstance::claim(in(folder));
        QCOMPARE(first->role(), InstanceRole::First);
        QVERIFY(first->activationHandle() >= 0);
    }

    void secondStartWithoutAListenerReachesNothing()
    {
        QTemporaryDir folder;
        auto first = SingleInstance::claim(in(folder));
        // The running instance lost its socket (it is still starting, or it was removed).
        QFile::remove(folder.filePath(QStringLiteral("VelmotinDesktopSingleInstance.socket")));
        auto second = SingleInstance::claim(in(folder));
        QCOMPARE(second->role(), InstanceRole::Second);
        QVERIFY(!second->activateRunning());
    }

    void namesDoNotCollide()
    {
        QTemporaryDir folder;
        SingleInstanceOptions a = in(folder);
        SingleInstanceOptions b = in(folder);
        b.name = "OtherInstance";
        auto first = SingleInstance::claim(a);
        auto other = SingleInstance::claim(b);
        QCOMPARE(first->role(), InstanceRole::First);
        QCOMPARE(other->role(), InstanceRole::First);
    }

    void unusableFolderRunsUnguarded()
    {
        SingleInstanceOptions options;
        options.runtimeDirectory = "/nonexistent/velmotin-test";
        auto instance = SingleInstance::claim(options);
        QCOMPARE(instance->role(), InstanceRole::Unguarded);
        QCOMPARE(instance->activationHandle(), -1);
    }

    void defaultFolderIsPrivate()
    {
        QTemporaryDir runtime;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        {
            auto instance = SingleInstance::claim();
            QCOMPARE(instance->role(), InstanceRole::First);
            QVERIFY(QFile::exists(runtime.filePath(QStringLiteral("VelmotinDesktopSingleInstance.lock"))));
            struct stat info {
            };
            QCOMPARE(::stat(runtime.filePath(QStringLiteral("VelmotinDesktopSingleInstance.lock")).toUtf8().constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 077), 0);
        }
        qputenv("XDG_RUNTIME_DIR", saved);
    }
};

VQ_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
