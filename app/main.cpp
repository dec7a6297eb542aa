#include <QQuickView>
#include <QUrl>

extern void qml_register_types_Velmotin_App();

// The app's one entry point. The host hands over its main view and its channel messenger; the app
// registers its QML types and shows its root view in that window.
extern "C" Q_DECL_EXPORT bool velmotin_app_attach(QQuickView *view, void *messenger)
{
    Q_UNUSED(messenger);
    qml_register_types_Velmotin_App();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/Velmotin/App/Main.qml")));
    return view->status() == QQuickView::Ready;
}
