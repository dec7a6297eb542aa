#include "auth/view_models/captcha_message.h"
#include "auth/view_models/captcha_view_model.h"
#include "suite_main.h"

#include "auth/data/html_loader.h"

#include "await_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;

namespace {

const QString kMarker = QStringLiteral("const sdkOptions = {");

} // namespace

class TestCaptchaViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every kind of message ends in exactly one callback with its text.
    void messages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("first"); // ticket, or the error text
        QTest::addColumn<QString>("second"); // randstr

        QTest::newRow("pass") << "{\"ret\":0,\"ticket\":\"t-1\",\"randstr\":\"r-1\"}" << true << "t-1"
                              << "r-1";
        QTest::newRow("pass with an error code null")
            << "{\"ret\":0,\"ticket\":\"t-1\",\"randstr\":\"r-1\",\"errorCode\":null}" << true << "t-1"
            << "r-1";
        QTest::newRow("pass written 0.0") << "{\"ret\":0.0,\"ticket\":\"t\",\"randstr\":\"r\"}" << true << "t"
                                          << "r";
        QTest::newRow("cancelled") << "{\"ret\":4}" << false << "User cancelled captcha"
                                   << "";
        QTest::newRow("cancelled with an error code") << "{\"ret\":4,\"errorCode\":9}" << false << "User cancelled captcha"
                                                      << "";
        QTest::newRow("error with a numeric code") << "{\"ret\":2,\"errorCode\":1001}" << false << "1001"
                                                   << "";
        QTest::newRow("error with a text code")
            << "{\"ret\":-1,\"errorCode\":\"captcha_script_load_failed\"}" << false << "captcha_script_load_failed"
            << "";
        QTest::newRow("error without a code") << "{\"ret\":2}" << false << "null"
                                              << "";
        QTest::newRow("error with a null code") << "{\"ret\":2,\"errorCode\":null}" << false << "null"
                                                << "";
        QTest::newRow("error with a fractional code") << "{\"ret\":2,\"errorCode\":1.5}" << false << "1.5"
                                                      << "";
        QTest::newRow("error with an object code") << "{\"ret\":2,\"errorCode\":{\"a\":1}}" << false << "{\"a\":1}"
                                                   << "";
        QTest::newRow("no ret") << "{\"errorCode\":7}" << false << "7"
                                << "";
        QTest::newRow("ret as a text") << "{\"ret\":\"0\",\"ticket\":\"t\",\"randstr\":\"r\"}" << false << "null"
                                       << "";
        QTest::newRow("pass without a ticket") << "{\"ret\":0,\"randstr\":\"r\"}" << false
                                               << "FormatException: Captcha message \"ticket\" must be a text"
                                               << "";
        QTest::newRow("pass with a numeric ticket")
            << "{\"ret\":0,\"ticket\":12,\"randstr\":\"r\"}" << false << "FormatException: Captcha message \"ticket\" must be a text"
            << "";
        QTest::newRow("pass with a null randstr")
            << "{\"ret\":0,\"ticket\":\"t\",\"randstr\":null}" << false << "FormatException: Captcha message \"randstr\" must be a text"
            << "";
        QTest::newRow("not JSON") << "ok" << false << "FormatException: Captcha message is not JSON"
                                  << "";
        QTest::newRow("empty") << "" << false << "FormatException: Captcha message is not JSON"
                               << "";
        QTest::newRow("two values") << "{} {}" << false << "FormatException: Captcha message is not JSON"
                                    << "";
        QTest::newRow("a list") << "[{\"ret\":0}]" << false << "FormatException: Captcha message is not a JSON object"
                                << "";
        QTest::newRow("a text") << "\"ret\"" << false << "FormatException: Captcha message is not a JSON object"
                                << "";
        QTest::newRow("a number") << "0" << false << "FormatException: Captcha message is not a JSON object"
                                  << "";
    }
    void messages()
    {
        QFETCH(QString, message);
        QFETCH(bool, passed);
        QFETCH(QString, first);
        QFETCH(QString, second);

        HtmlLoader loader(QStringLiteral(":/does-not-matter.html"));
        CaptchaViewModel viewModel(loader, QStringLiteral("zh"));
        QSignalSpy succeeded(&viewModel, &CaptchaViewModel::succeeded);
        QSignalSpy failed(&viewModel, &CaptchaViewModel::failed);

        // The page's way in.
        viewModel.bridge()->postMessage(message);

        QCOMPARE(succeeded.count() + failed.count(), 1);
        if (passed) {
            QCOMPARE(succeeded.count(), 1);
            QCOMPARE(succeeded.first().at(0).toString(), first);
            QCOMPARE(succeeded.first().at(1).toString(), second);
        } else {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().at(0).toString(), first);
        }
    }

    // Only English changes the page, right after the first options marker.
    void pageLanguage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");

        const QString page = QStringLiteral("<script>\n    ") + kMarker + QStringLiteral("\n      a: 1\n    };\n") + kMarker
            + QStringLiteral("};</script>");
        const QString english = QStringLiteral("<script>\n    ") + kMarker + QStringLiteral("\n          userLanguage: 'en',")
            + QStringLiteral("\n      a: 1\n    };\n") + kMarker + QStringLiteral("};</script>");
        QTest::newRow("English") << page << "en" << english;
        QTest::newRow("Chinese") << page << "zh" << page;
        QTest::newRow("another language") << page << "fr" << page;
        QTest::newRow("English without the marker") << "<p>const sdkOptions={</p>"
                                                    << "en"
                                                    << "<p>const sdkOptions={</p>";
    }
    void pageLanguage()
    {
        QFETCH(QString, page);
        QFETCH(QString, language);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("captcha.html")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(page.toUtf8());
        file.close();

        HtmlLoader loader(file.fileName());
        CaptchaViewModel viewModel(loader, language);
        QSignalSpy ready(&viewModel, &CaptchaViewModel::pageReady);
        viewModel.handleCaptchaRequest();
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(ready.first().at(0).toString(), expected);
        QCOMPARE(captchaPageForLanguage(page, language), expected);

        // Retry loads the page again.
        viewModel.handleCaptchaRequest();
        QTRY_COMPARE(ready.count(), 2);
    }

    // An asset that cannot be read ends in the error callback with the loader's text.
    void missingPage()
    {
        HtmlLoader loader(QStringLiteral("/nonexistent/captcha.html"));
        CaptchaViewModel viewModel(loader, QStringLiteral("zh"));
        QSignalSpy ready(&viewModel, &CaptchaViewModel::pageReady);
        QSignalSpy failed(&viewModel, &CaptchaViewModel::failed);
        viewModel.handleCaptchaRequest();
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(0).toString().contains(QStringLiteral("/nonexistent/captcha.html")));
        QCOMPARE(ready.count(), 0);
    }

    // The page that ships: built into the application at the loader's asset path, with this
    // build's captcha settings written in, one message to the bridge, and the options marker.
    void shippedPage()
    {
        HtmlLoader loader;
        const auto page = vq::test::awaitTask(loader.loadCaptchaHtml());
        QVERIFY2(page->isOk(), qPrintable(page->toString()));
        const QString html = page->value();
        QCOMPARE(html.count(kMarker), 1);
        QVERIFY(html.contains(QStringLiteral("CaptchaBridge.postMessage(JSON.stringify(")));
        QVERIFY2(!html.contains(QStringLiteral("@VQ_")), "a build setting was not filled in");
        QVERIFY(html.contains(QStringLiteral("\"https://")) || html.contains(QStringLiteral("\"http://127.0.0.1")));
        QVERIFY(captchaPageForLanguage(html, QStringLiteral("en")).contains(kMarker + QStringLiteral("\n          userLanguage: 'en',")));
    }
};

VQ_TEST_GUILESS_MAIN(TestCaptchaViewModel)
#include "tst_captcha_view_model.moc"
