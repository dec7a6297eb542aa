#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QQuickView>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QQuickView view;
    view.setTitle(QStringLiteral("砺言"));
    view.resize(1280, 720);

    QLibrary app(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app")));
    using Attach = bool (*)(QQuickView *, void *);
    auto attach = reinterpret_cast<Attach>(app.resolve("velmotin_app_attach"));
    if (!attach || !attach(&view, nullptr)) {
        qCritical("Cannot start the application: %s", qPrintable(app.errorString()));
        return 1;
    }
    view.show();
    return application.exec();
}
