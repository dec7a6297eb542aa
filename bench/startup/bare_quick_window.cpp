// A bare Qt Quick window of the main window's size (one button, one line of Chinese text): what
// the start-up benchmark holds the application against. It says on stderr when its first frame
// has been drawn, as the application does.
#include <QGuiApplication>
#include <QQuickView>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QQuickView view;
    view.setTitle(QStringLiteral("bare"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/bench/BareWindow.qml")));
    if (view.status() != QQuickView::Ready) {
        return 1;
    }
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [] {
        std::fputs("First page drawn: bare\n", stderr);
        std::fflush(stderr);
    }, Qt::SingleShotConnection);
    view.show();
    return QGuiApplication::exec();
}
