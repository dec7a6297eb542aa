#include "written_test_routes.h"

#include "screens/written_test_screen_state.h"
#include "written_test_qml.h"

#include "navigation/route_state.h"
#include "platform/display_wake_lock.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/image_cropper.h"
#include "qml/web/screen_awake.h"
#include "services/service_registry.h"
#include "utils/clock.h"
#include "utils/detached_task.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace vq {

std::unique_ptr<RoutePage> writtenTestSessionPage(ServiceRegistry &registry, Navigator &navigator, const RouteState &state)
{
    auto *viewModel = state.extra.canConvert<QObject *>() ? qobject_cast<WrittenTestCopilotViewModel *>(state.extra.value<QObject *>())
                                                         : nullptr;
    if (!viewModel) {
        return nullptr;
    }
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(written_test_qml::WrittenTestScreen)), state.path());
    page->setTransition(RoutePage::Transition::Standard);

    // The crop screen of the platform when it has one; otherwise every crop fails and the page
    // uses the screenshot as it came.
    static UnavailableImageCropScreen noCropScreen;
    ImageCropScreen *cropScreen = registry.find<ImageCropScreen>();
    auto *cropper = new ImageCropper(cropScreen ? *cropScreen : noCropScreen, QDir::tempPath());
    DisplayWakeLock *wakeLock = registry.find<DisplayWakeLock>();

    WrittenTestScreenState::Services services{
        .viewModel = *viewModel,
        .navigator = navigator,
        .notifications = registry.get<NotificationManager>(),
        .clock = registry.get<Clock>(),
        .cropper = cropper,
        .keepAwake = [wakeLock](bool enabled) {
            static SystemDisplayWakeLock systemLock;
            auto awake = std::make_shared<ScreenAwake>(wakeLock ? *wakeLock : systemLock);
            auto run = [](std::shared_ptr<ScreenAwake> screen, bool on) -> QCoro::Task<void> {
                if (on) {
                    co_return co_await screen->enable();
                }
                co_return co_await screen->disable();
            };
            startDetached(run(awake, enabled), "written-test keep-awake");
        },
        .copyText = [](const QString &text) { QGuiApplication::clipboard()->setText(text); },
    };
    auto *screenState = new WrittenTestScreenState(std::move(services), page.get());
    // The cropper lives as long as the page's state.
    QObject::connect(screenState, &QObject::destroyed, [cropper] { delete cropper; });
    page->setInitialProperty(QStringLiteral("screenState"), QVariant::fromValue(screenState));
    return page;
}

} // namespace vq
