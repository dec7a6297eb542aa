#include "app_root.h"
#include "platform/host_messenger.h"
#include "qml_modules.h"

#include "pc_relay/overlay/overlay_app.h"

#include <channels/app_entry.h>

#include <QQuickView>

#include <type_traits>

// The app's one entry point (see channels/app_entry.h). The host hands over its main view and the
// app's end of the channels; the app keeps the messenger for its channel clients, registers its
// QML types and starts in that window. The root lives as long as the view.
extern "C" Q_DECL_EXPORT bool velmotin_app_attach(QQuickView *view, vq::channels::BinaryMessenger *messenger)
{
    static_assert(std::is_same_v<decltype(&velmotin_app_attach), VelmotinAppAttach>);
    vq::setHostMessenger(messenger);
    vq::registerQmlModules();
    auto *root = new vq::AppRoot(*view);
    return root->start(vq::AppRoot::environmentOfThisBuild(messenger));
}

// The overlay's entry point (`overlayMain`, see channels/app_entry.h): the overlay card alone.
extern "C" Q_DECL_EXPORT bool velmotin_overlay_main(QQuickView *view, vq::channels::BinaryMessenger *messenger)
{
    static_assert(std::is_same_v<decltype(&velmotin_overlay_main), VelmotinOverlayMain>);
    vq::registerQmlModules();
    return vq::runOverlayApp(*view, *messenger);
}
