// The Linux single-instance rule: a lock file decides who runs, a local socket carries "show
// yourself" from a second start to the running one.
#include "single_instance/single_instance.h"
#include "suite_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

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

    // A folder whose path is too long for a local socket's address: the lock still decides who
    // runs, but no later start can reach the running one.
    void folderTooLongForASocket()
    {
        QTemporaryDir root;
        QString path = root.path();
        while (path.size() < 120) {
            path += QStringLiteral("/deeper");
        }
        QVERIFY(QDir().mkpath(path));
        SingleInstanceOptions options;
        options.runtimeDirectory = path.toStdString();
        auto first = SingleInstance::claim(options);
        QCOMPARE(first->role(), InstanceRole::First);
        QCOMPARE(first->activationHandle(), -1);
        auto second = SingleInstance::claim(options);
        QCOMPARE(second->role(), InstanceRole::Second);
        QVERIFY(!second->activateRunning());
    }

    // Without XDG_RUNTIME_DIR, or with one that is no absolute path, the lock and the socket live
    // in a folder of this user's own in /tmp, which only this user may enter.
    void withoutARuntimeFolderAPrivateOneInTmp_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("relative") << QByteArray("run/user");
    }

    void withoutARuntimeFolderAPrivateOneInTmp()
    {
        QFETCH(QByteArray, value);
        struct Environment {
            QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
            bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
            ~Environment()
            {
                if (wasSet) {
                    qputenv("XDG_RUNTIME_DIR", saved);
                } else {
                    qunsetenv("XDG_RUNTIME_DIR");
                }
            }
        } environment;
        if (value.isNull()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", value);
        }
        SingleInstanceOptions options;
        options.name = "VelmotinTestPrivateFolder" + std::to_string(QCoreApplication::applicationPid());
        const QString folder = QStringLiteral("/tmp/velmotin-%1").arg(::getuid());
        const QString lock = folder + QStringLiteral("/") + QString::fromStdString(options.name) + QStringLiteral(".lock");
        {
            auto first = SingleInstance::claim(options);
            QCOMPARE(first->role(), InstanceRole::First);
            QVERIFY(QFile::exists(lock));
            struct stat info {
            };
            QCOMPARE(::lstat(folder.toUtf8().constData(), &info), 0);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(info.st_uid, ::getuid());
            QCOMPARE(int(info.st_mode & 077), 0);
            auto second = SingleInstance::claim(options);
            QCOMPARE(second->role(), InstanceRole::Second);
            QVERIFY(second->activateRunning());
            QVERIFY(first->takeActivation());
        }
        QFile::remove(lock);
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
