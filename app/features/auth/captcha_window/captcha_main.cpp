// The captcha's own program: the captcha dialog alone in a window. The application starts it when
// a captcha is asked for, so that only this short-lived process loads the web engine. It writes its
// outcome as one line on its standard output (CaptchaWindow::successLine / errorLine), or nothing
// when the user closed the window, and ends. A "close" line on its standard input, or the end of
// it (the application is gone), closes the window without an answer.
//
//   captcha --language zh|en [--compact] [--parent-window ID] [--page FILE]
#include "auth/data/html_loader.h"
#include "auth/view_models/captcha_view_model.h"
#include "auth/view_models/captcha_window.h"
#include "auth_qml.h"

#include "l10n/localization.h"
#include "platform/web_engine_accessibility.h"
#include "platform/web_engine_sandbox.h"
#include "qml/display_settings.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

extern void qml_register_types_Velmotin_Core();
extern void qml_register_types_Velmotin_Auth();

namespace {

void writeLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Writes the dialog's outcome and ends the program.
class Reporter : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void finish(const QString &outcome, const QString &first, const QString &second)
    {
        if (outcome == QLatin1String("success")) {
            writeLine(vq::CaptchaWindow::successLine(first, second));
        } else if (outcome == QLatin1String("error")) {
            writeLine(vq::CaptchaWindow::errorLine(first));
        }
        QCoreApplication::quit();
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (vq::allowWebEngineAsRoot()) {
        std::fputs("captcha: running as root: the web engine runs without its sandbox\n", stderr);
    }
    // The page's own controls (the captcha's, inside the web view) must reach a screen reader.
    vq::showWebPagesToScreenReaders();
    QtWebEngineQuick::initialize();
    QGuiApplication application(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("zh or en"), QStringLiteral("code"),
                                            QStringLiteral("zh"));
    const QCommandLineOption compactOption(QStringLiteral("compact"), QStringLiteral("The compact dialog."));
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("The captcha page (tests)."), QStringLiteral("file"),
                                        QString::fromLatin1(vq::HtmlLoader::captchaAsset));
    const QCommandLineOption parentOption(QStringLiteral("parent-window"), QStringLiteral("The window to stay above."), QStringLiteral("id"));
    parser.addOptions({languageOption, compactOption, pageOption, parentOption});
    parser.process(application);
    const QString language = parser.value(languageOption) == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh");

    qml_register_types_Velmotin_Core();
    qml_register_types_Velmotin_Auth();
    vq::HtmlLoader loader(parser.value(pageOption));
    vq::CaptchaViewModel viewModel(loader, language);

    QQuickView view;
    vq::addAppQmlImportPath(*view.engine());
    vq::Localization::of(*view.engine())->setLanguageCode(language);
    view.setTitle(language == QLatin1String("zh") ? QStringLiteral("安全验证") : QStringLiteral("Security check"));
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(&viewModel)},
                               {QStringLiteral("compact"), parser.isSet(compactOption)}});
    view.setSource(QUrl(QLatin1String(vq::auth_qml::CaptchaWindowContent)));
    QQuickItem *content = view.rootObject();
    if (!content) {
        for (const QQmlError &error : view.errors()) {
            std::fprintf(stderr, "captcha: %s\n", qPrintable(error.toString()));
        }
        writeLine(vq::CaptchaWindow::errorLine(QStringLiteral("Captcha window could not be shown")));
        return 1;
    }
    Reporter reporter;
    QObject::connect(content, SIGNAL(finished(QString, QString, QString)), &reporter, SLOT(finish(QString, QString, QString)));

    // The application's requests, read aside so the window never waits for them. The reader may
    // outlive everything here (it waits on the input until the process ends), so what it reaches is
    // never deleted (held here for the life of the process, not dropped), and the content is looked
    // at on this thread only.
    static auto *const relay = new QObject;
    static auto *const target = new QPointer<QQuickItem>(content);
    std::thread([] {
        std::string line;
        while (std::getline(std::cin, line) && line != "close") {
        }
        QMetaObject::invokeMethod(relay, [] {
            if (*target) {
                QMetaObject::invokeMethod(target->data(), "closeWithoutAnswer");
            }
        }, Qt::QueuedConnection);
    }).detach();

    // Above the application's window, centred on it.
    bool parentId = false;
    const WId parent = WId(parser.value(parentOption).toULongLong(&parentId));
    if (QWindow *owner = parentId ? QWindow::fromWinId(parent) : nullptr) {
        view.setTransientParent(owner);
        if (owner->geometry().isValid()) {
            view.setPosition(owner->geometry().center() - QPoint(view.width() / 2, view.height() / 2));
        }
    }
    view.show();
    QMetaObject::invokeMethod(content, "openDialog");
    return QGuiApplication::exec();
}

#include "captcha_main.moc"
