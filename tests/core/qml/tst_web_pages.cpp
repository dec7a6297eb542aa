#include "app_router.h"
#include "fake_auth_repository.h"
#include "qml/permissions.h"
#include "qml/report_part.h"
#include "route_screens.h"
#include "auth/data/html_loader.h"
#include "qml/web/image_cropper.h"
#include "qml/web/web_pages.h"
#include "suite_main.h"

#include "await_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroSignal>

using namespace vq;

namespace {

// Writes `bytes` into a new file at `path`; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The files the cropper left in `folder`.
QStringList leftOver(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("temp_image*") }, QDir::Files | QDir::Hidden | QDir::System);
}

RouteTable singlePageTable()
{
    RouteTable table;
    table.routes.push_back({QStringLiteral("/landing"), {}, false, {}, [](Navigator &, const RouteState &) {
                                return std::make_unique<RoutePage>(QUrl(), QStringLiteral("landing"));
                            }});
    return table;
}

// Holds the crop screens' answers back until the test releases them, so that crops overlap.
class CropGate : public QObject
{
    Q_OBJECT

public:
    // The screens waiting at the gate.
    int waiting = 0;

    void release()
    {
        m_released = true;
        Q_EMIT released();
    }
    QCoro::Task<void> pass()
    {
        if (m_released) {
            co_return;
        }
        ++waiting;
        co_await qCoro(this, &CropGate::released);
        --waiting;
    }

Q_SIGNALS:
    void released();

private:
    bool m_released = false;
};

// A crop screen that returns a prepared file, or cancels; with a gate, once the gate lets it.
class FakeCropScreen final : public ImageCropScreen
{
public:
    QCoro::Task<std::optional<QString>> crop(QString imagePath) override
    {
        shownPath = imagePath;
        QFile file(imagePath);
        shownBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (gate) {
            co_await gate->pass();
        }
        co_return result;
    }
    QString shownPath;
    // The picture file's content when the screen opened it.
    QByteArray shownBytes;
    std::optional<QString> result;
    // Outlives the crop (the test's own).
    CropGate *gate = nullptr;
};

WebViewScreenViewModel *viewModelOf(RoutePage *page)
{
    return qobject_cast<WebViewScreenViewModel *>(page->properties().value(QStringLiteral("viewModel")).value<QObject *>());
}

} // namespace

class TestWebPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void desktopOpensTheBrowserAfterTheFirstFrameAndOnEveryRetry()
    {
        test::FakeAuthRepository auth(false);
        LocalRouteScreenTracker screens;
        AppRouter router(auth, screens, singlePageTable());
        QVERIFY(test::awaitTask(router.goTo(QStringLiteral("/landing"))));
        test::RecordingUrlLauncher launcher;
        WebPageOpener opener(launcher, AppPlatform::windows);

        bool closed = false;
        auto open = [](WebPageOpener &o, AppRouter &r, bool &done) -> QCoro::Task<void> {
            co_await o.openWebPage(r, QStringLiteral("《用户协议》"), productWebPage(QStringLiteral("/agreement")));
            done = true;
        };
        open(opener, router, closed);

        RoutePage *page = router.rootStack()->top();
        QCOMPARE(page->name(), QStringLiteral("webPage"));
        QCOMPARE(router.location(), QStringLiteral("/landing"));
        WebViewScreenViewModel *viewModel = viewModelOf(page);
        QVERIFY(viewModel);
        QVERIFY(!viewModel->embedded());
        QVERIFY(launcher.opened.isEmpty()); // only after the first frame

        viewModel->pageShown();
        viewModel->pageShown();
        QCOMPARE(launcher.opened.size(), 1);
        QVERIFY(launcher.opened.first().toString().endsWith(QLatin1String("/agreement")));
        viewModel->openInBrowser();
        viewModel->openInBrowser();
        QCOMPARE(launcher.opened.size(), 3);

        QVERIFY(!closed);
        viewModel->back();
        QTRY_VERIFY(closed);
        QCOMPARE(router.rootStack()->top()->name(), QStringLiteral("landing"));
    }

    void phonesShowThePageEmbedded()
    {
        test::FakeAuthRepository auth(false);
        LocalRouteScreenTracker screens;
        AppRouter router(auth, screens, singlePageTable());
        test::RecordingUrlLauncher launcher;
        WebPageOpener opener(launcher, AppPlatform::android);
        auto page = opener.webPageRoute(router, QStringLiteral("Privacy Policy"), productWebPage(QStringLiteral("/agreement_privacy")));
        WebViewScreenViewModel *viewModel = viewModelOf(page.get());
        QVERIFY(viewModel->embedded());
        viewModel->pageShown();
        QVERIFY(launcher.opened.isEmpty());
    }

    void captchaPageIsReadOnceAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("captcha.html"));
        QVERIFY(writeFile(path, "<html>验证</html>"));

        HtmlLoader loader(path);
        auto first = test::awaitTask(loader.loadCaptchaHtml());
        QVERIFY(first && first->isOk());
        QFile::remove(path);
        auto second = test::awaitTask(loader.loadCaptchaHtml());
        QVERIFY(second && second->isOk());
        QCOMPARE(second->value(), QStringLiteral("<html>验证</html>"));
    }

    void missingCaptchaPageIsAnError()
    {
        HtmlLoader loader(QStringLiteral("/nonexistent/captcha.html"));
        auto result = test::awaitTask(loader.loadCaptchaHtml());
        QVERIFY(result && result->isError());
    }

    void cropWritesTheFileNamedByTheType_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << "data:image/png;base64," << ".png";
        QTest::newRow("upper-case webp") << "data:IMAGE/WEBP;base64," << ".webp";
        QTest::newRow("header without semicolon") << "data:image/png," << ".jpg";
        QTest::newRow("bare base64") << "" << ".jpg";
        QTest::newRow("empty type") << "data:;base64," << ".jpg";
        QTest::newRow("gif") << "data:image/gif;base64," << ".gif";
    }
    // The crop screen gets the picture in a "temp_image" file with the type's extension, and the
    // file is gone once the crop has been read.
    void cropWritesTheFileNamedByTheType()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString croppedPath = elsewhere.filePath(QStringLiteral("cropped.png"));
        QVERIFY(writeFile(croppedPath, "PNGDATA"));

        FakeCropScreen screen;
        screen.result = croppedPath;
        ImageCropper cropper(screen, dir.path());
        const QString input = prefix + QString::fromLatin1(QByteArray("picture").toBase64());
        auto result = test::awaitTask(cropper.cropB64(input));
        QVERIFY(result.has_value());
        const QString shown = QFileInfo(screen.shownPath).fileName();
        QVERIFY2(shown.startsWith(QLatin1String("temp_image")) && shown.endsWith(extension), qPrintable(shown));
        QCOMPARE(QFileInfo(screen.shownPath).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QCOMPARE(screen.shownBytes, QByteArray("picture"));
        QCOMPARE(result->value_or(QString()), QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("PNGDATA").toBase64()));
        QCOMPARE(leftOver(dir.path()), QStringList());
    }

    // Two crops at once each hand their own picture to the screen; a name planted in the folder
    // (here a link to a file of the user's) is neither followed nor overwritten.
    void concurrentCropsKeepTheirOwnFiles()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(victim, "keep me"));
        QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("temp_image.png"))));

        CropGate gate;
        FakeCropScreen first;
        FakeCropScreen second;
        first.gate = &gate;
        second.gate = &gate;
        ImageCropper firstCropper(first, dir.path());
        ImageCropper secondCropper(second, dir.path());
        const auto a = test::launch(firstCropper.cropB64(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("one").toBase64())));
        const auto b = test::launch(secondCropper.cropB64(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("two").toBase64())));
        // Both screens hold their pictures at the same time.
        QTRY_COMPARE(gate.waiting, 2);
        gate.release();
        QTRY_VERIFY(a->done && b->done);
        QVERIFY(a->returned() && b->returned());
        QFile victimFile(victim);
        QCOMPARE(first.shownBytes, QByteArray("one"));
        QCOMPARE(second.shownBytes, QByteArray("two"));
        QVERIFY(first.shownPath != second.shownPath);
        QVERIFY(victimFile.open(QIODevice::ReadOnly));
        QCOMPARE(victimFile.readAll(), QByteArray("keep me"));
        QCOMPARE(leftOver(dir.path()), QStringList { QStringLiteral("temp_image.png") });
    }

    void cancelledCropGivesNothing()
    {
        QTemporaryDir dir;
        FakeCropScreen screen;
        ImageCropper cropper(screen, dir.path());
        auto result = test::awaitTask(cropper.cropB64(QStringLiteral("cGljdHVyZQ==")));
        QVERIFY(result.has_value());
        QVERIFY(!result->has_value());
        QCOMPARE(screen.shownBytes, QByteArray("picture"));
        QCOMPARE(leftOver(dir.path()), QStringList());
    }

    void cropFailuresCarryOneMessage_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("invalid base64") << "data:image/png;base64,@@@";
        QTest::newRow("no crop screen") << "cGljdHVyZQ==";
    }
    void cropFailuresCarryOneMessage()
    {
        QFETCH(QString, input);
        QTemporaryDir dir;
        UnavailableImageCropScreen screen;
        ImageCropper cropper(screen, dir.path());
        QString message;
        auto run = [](ImageCropper &c, QString in, QString &out) -> QCoro::Task<void> {
            try {
                co_await c.cropB64(in);
            } catch (const Exception &error) {
                out = error.message();
            }
        };
        QVERIFY(test::awaitTask(run(cropper, input, message)));
        QVERIFY2(message.startsWith(QLatin1String("Failed to crop image: ")), qPrintable(message));
        QCOMPARE(leftOver(dir.path()), QStringList());
    }

    void desktopPermissionRequestRunsAtOnce()
    {
        enum class Status { granted, denied };
        int requests = 0;
        auto status = test::awaitTask(requestPermissionWithRationale<Status>(
            Status::denied, [](const Status &s) { return s == Status::granted; }, PermissionPurpose::microphone,
            [&requests]() -> QCoro::Task<Status> {
                ++requests;
                co_return Status::denied;
            }));
        QCOMPARE(requests, 1);
        QVERIFY(status == Status::denied);
    }

    void microphoneSettingsOpenThePrivacyPage()
    {
        test::RecordingUrlLauncher launcher;
        QVERIFY(test::awaitTask(openMicrophoneSettings(launcher)));
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("ms-settings:privacy-microphone"))});
    }

    void reportPartsCompareByKindAndIndex()
    {
        const ReportPart summary{ReportPartKind::summary, 0};
        QVERIFY(summary == (ReportPart{ReportPartKind::summary, 0}));
        QVERIFY(summary != (ReportPart{ReportPartKind::topic, 0}));
        QCOMPARE(qHash(summary), qHash(ReportPart{ReportPartKind::summary, 0}));
        QCOMPARE((ReportPart{ReportPartKind::topic, 2}).toString(), QStringLiteral("ReportPart(ReportPartKind.topic, 2)"));
    }
};

VQ_TEST_GUILESS_MAIN(TestWebPages)
#include "tst_web_pages.moc"
