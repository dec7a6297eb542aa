// The installer path rules (both path styles), the Linux launcher against the real file system,
// and the update-installer channel's replies.
#include "suite_main.h"
#include "update/installer_channel.h"
#include "update/installer_launcher.h"
#include "update/installer_path.h"

#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vq::host;
using namespace vq::channels;

namespace {

std::u16string u16(const QString &text)
{
    return text.toStdU16String();
}

class ScriptedLauncher final : public InstallerLauncher
{
public:
    InstallerLaunch launch(const std::string &utf8Path) override
    {
        paths.push_back(utf8Path);
        return next;
    }
    InstallerLaunch next { InstallerLaunch::Outcome::Started, 0 };
    std::vector<std::string> paths;
};

} // namespace

class TestInstaller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsPathRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("drive and backslash") << R"(C:\Users\a\AppData\Local\Temp\velmotin_update\VasterQuill-Setup-7.exe)" << true;
        QTest::newRow("forward slashes") << "C:/Temp/setup.exe" << true;
        QTest::newRow("upper-case extension") << R"(d:\setup.EXE)" << true;
        QTest::newRow("mixed-case extension") << R"(C:\x\Setup.ExE)" << true;
        QTest::newRow("dots before the extension") << R"(C:\x\..\a.b.exe)" << true;
        QTest::newRow("non-ASCII name") << R"(C:\下载\砺言安装.exe)" << true;
        QTest::newRow("relative") << "setup.exe" << false;
        QTest::newRow("drive-relative") << "C:setup.exe" << false;
        QTest::newRow("rooted without drive") << R"(\Temp\setup.exe)" << false;
        QTest::newRow("ends in a backslash") << R"(C:\Temp\)" << false;
        QTest::newRow("drive root only") << R"(C:\)" << false;
        QTest::newRow("msi") << R"(C:\Temp\setup.msi)" << false;
        QTest::newRow("only an extension") << R"(C:\Temp\.exe)" << false;
        QTest::newRow("exe inside the name") << R"(C:\Temp\setup.exe.txt)" << false;
        QTest::newRow("trailing dot") << R"(C:\Temp\setup.exe.)" << false;
        QTest::newRow("no extension") << R"(C:\Temp\setup)" << false;
        QTest::newRow("network share") << R"(\\server\share\setup.exe)" << false;
        QTest::newRow("network share, slashes") << "//server/share/setup.exe" << false;
        QTest::newRow("device path") << R"(\\?\C:\Temp\setup.exe)" << false;
        QTest::newRow("device namespace") << R"(\\.\C:\Temp\setup.exe)" << false;
        QTest::newRow("alternate data stream") << R"(C:\Temp\setup.exe:payload)" << false;
        QTest::newRow("stream of a text file") << R"(C:\Temp\notes.txt:setup.exe)" << false;
        QTest::newRow("embedded NUL") << QStringLiteral("C:\\Temp\\a") + QChar(0) + QStringLiteral("b.exe") << false;
        QTest::newRow("line break") << "C:\\Temp\\a\nb.exe" << false;
        QTest::newRow("empty") << "" << false;
    }

    void windowsPathRules()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(isLocalAbsoluteExePath(u16(path), PathStyle::Windows), accepted);
    }

    void posixPathRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("absolute") << "/tmp/velmotin_update/VasterQuill-Setup-7.exe" << true;
        QTest::newRow("upper-case") << "/tmp/SETUP.EXE" << true;
        QTest::newRow("relative") << "tmp/setup.exe" << false;
        QTest::newRow("network root") << "//server/share/setup.exe" << false;
        QTest::newRow("ends in a slash") << "/tmp/" << false;
        QTest::newRow("backslash is no separator") << "/tmp/a\\.exe" << true;
        QTest::newRow("only an extension") << "/tmp/.exe" << false;
        QTest::newRow("colon") << "/tmp/a.exe:b" << false;
        QTest::newRow("drive path") << "C:/setup.exe" << false;
    }

    void posixPathRules()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(isLocalAbsoluteExePath(u16(path), PathStyle::Posix), accepted);
    }

    void utf8IsDecodedStrictly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("C:\\a.exe") << true;
        QTest::newRow("chinese") << QByteArray("\xe7\xa0\xba") << true;
        QTest::newRow("outside the BMP") << QByteArray("\xf0\x9f\x98\x80") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("truncated") << QByteArray("\xe7\xa0") << false;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("invalid lead") << QByteArray("\xff") << false;
    }

    void utf8IsDecodedStrictly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const auto decoded = utf8ToUtf16(bytes.toStdString());
        QCOMPARE(decoded.has_value(), valid);
        if (valid) {
            QCOMPARE(QString::fromStdU16String(*decoded), QString::fromUtf8(bytes));
        }
    }

    void posixLauncherStartsOnlyAnExistingLocalExe()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString installer = folder.filePath(QStringLiteral("VasterQuill Setup.EXE"));
        const QString args = folder.filePath(QStringLiteral("args.txt"));
        {
            QFile script(installer);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(args).toUtf8());
        }
        QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString notExecutable = folder.filePath(QStringLiteral("plain.exe"));
        QFile(notExecutable).open(QIODevice::WriteOnly);
        QDir(folder.path()).mkdir(QStringLiteral("folder.exe"));
        QFile(folder.filePath(QStringLiteral("setup.msi"))).open(QIODevice::WriteOnly);
        QFile::link(installer, folder.filePath(QStringLiteral("link.exe")));
        QFile::link(folder.filePath(QStringLiteral("folder.exe")), folder.filePath(QStringLiteral("dirlink.exe")));

        PosixInstallerLauncher launcher;
        for (const QString &refused : { folder.filePath(QStringLiteral("missing.exe")), folder.filePath(QStringLiteral("folder.exe")),
                 folder.filePath(QStringLiteral("dirlink.exe")), folder.filePath(QStringLiteral("setup.msi")),
                 QStringLiteral("relative.exe"), QStringLiteral("/dev/null.exe") }) {
            QCOMPARE(int(launcher.launch(refused.toStdString()).outcome), int(InstallerLaunch::Outcome::InvalidPath));
        }
        const InstallerLaunch denied = launcher.launch(notExecutable.toStdString());
        QCOMPARE(int(denied.outcome), int(InstallerLaunch::Outcome::Failed));
        QCOMPARE(denied.systemError, 13UL); // EACCES

        const InstallerLaunch started = launcher.launch(folder.filePath(QStringLiteral("link.exe")).toStdString());
        QCOMPARE(int(started.outcome), int(InstallerLaunch::Outcome::Started));
        QTRY_VERIFY(QFile::exists(args));
        QFile out(args);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll().trimmed(),
            QByteArray("/VERYSILENT /SP- /NORESTART /NOCANCEL /CLOSEAPPLICATIONS /LOG /NORESTARTAPPLICATIONS /AUTUPDATE=1"));
    }

    void channelRepliesAndDestroysTheWindowOnlyAfterAStart_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("started") << 0;
        QTest::newRow("invalid path") << 1;
        QTest::newRow("launch failed") << 2;
        QTest::newRow("path is a number") << 3;
        QTest::newRow("no arguments") << 4;
        QTest::newRow("arguments are a list") << 5;
        QTest::newRow("unknown method") << 6;
    }

    void channelRepliesAndDestroysTheWindowOnlyAfterAStart()
    {
        QFETCH(int, row);
        struct Row {
            std::string method;
            EncodableValue arguments;
            InstallerLaunch launch;
            std::string code; // empty: success; "-": not implemented
            std::string message;
        };
        const std::string path = "C:\\Temp\\velmotin_update\\VasterQuill-Setup-7.exe";
        const Row rows[] = {
            { "installAndExit", EncodableMap { { "path", path } }, { InstallerLaunch::Outcome::Started, 0 }, "", "" },
            { "installAndExit", EncodableMap { { "path", path } }, { InstallerLaunch::Outcome::InvalidPath, 0 },
                "windows_update_invalid_path", "安装包必须是本地绝对路径的 EXE 文件。" },
            { "installAndExit", EncodableMap { { "path", path } }, { InstallerLaunch::Outcome::Failed, 1223 },
                "windows_update_launch_failed", "无法启动更新安装程序（Windows error 1223）。" },
            { "installAndExit", EncodableMap { { "path", 42 } }, {}, "windows_update_invalid_path", "安装包路径无效。" },
            { "installAndExit", EncodableValue(), {}, "windows_update_invalid_path", "安装包路径无效。" },
            { "installAndExit", EncodableList { path }, {}, "windows_update_invalid_path", "安装包路径无效。" },
            { "install", EncodableMap { { "path", path } }, {}, "-", "" },
        };
        const Row &r = rows[row];

        auto runner = std::make_shared<ManualTaskRunner>();
        InProcessMessenger messenger(runner);
        ScriptedLauncher launcher;
        launcher.next = r.launch;
        std::vector<std::string> order;
        UpdateInstallerChannelHandler handler(messenger.hostSide(), launcher, [&] { runner->post([&] { order.emplace_back("destroy"); }); });
        std::optional<MethodReply> reply;
        MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/windows_update_installer").invokeMethod(r.method, r.arguments, [&](const MethodReply &m) {
            reply = m;
            order.emplace_back("reply");
        });
        runner->runUntilIdle();
        QVERIFY(reply);
        if (r.code.empty()) {
            QVERIFY(std::holds_alternative<MethodSuccess>(*reply));
            QVERIFY(std::get<MethodSuccess>(*reply).value.isNull());
            QCOMPARE(order, (std::vector<std::string> { "reply", "destroy" }));
            QCOMPARE(launcher.paths, std::vector<std::string> { path });
        } else if (r.code == "-") {
            QVERIFY(std::holds_alternative<MethodNotImplemented>(*reply));
            QVERIFY(launcher.paths.empty());
        } else {
            const auto &error = std::get<MethodError>(*reply);
            QCOMPARE(error.code, r.code);
            QCOMPARE(error.message.value_or(""), r.message);
            QVERIFY(error.details.isNull());
            QCOMPARE(order, std::vector<std::string> { "reply" });
        }
    }
};

VQ_TEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
