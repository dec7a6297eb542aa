#pragma once

// The paywall as the application shows it: the shell's root view and router with a signed-in
// user, and showPaywall over it, against the fake cloud. Analytics go to the fake collector
// through the real service; the browser is recorded; time moves only when the test advances it.

#include "purchase_test_rig.h"

#include "purchase/view_models/paywall_presenter.h"
#include "purchase/view_models/paywall_state.h"

#include "app_router.h"
#include "fake_auth_repository.h"
#include "qml/display_settings.h"
#include "qml/notifications/notification_manager.h"
#include "route_screens.h"
#include "route_test_services.h"
#include "shell_qml.h"

#include "fake_cloud_analytics.h"
#include "quick_items.h"
#include "utils/detached_task.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// zxing-cpp 1.4: text() as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace vq::test {

inline const QSize kDesktopWindow(1280, 720);
inline const QSize kPhoneWindow(390, 844);

// How one showPaywall ended, once it has.
struct PaywallOutcome {
    bool done = false;
    bool purchased = false;
};

struct PaywallHarness {
    explicit PaywallHarness(QSize size = kDesktopWindow, const QString &language = QStringLiteral("zh"))
        : auth(true)
        , webPages(launcher, AppPlatform::windows)
        , notifications(rig.api.clock)
        , analytics(rig.api.identity, rig.api.context, rig.api.deviceInfo, rig.api.appInfo, analyticsConfig(), rig.api.network,
              analyticsClock)
        , presenter({ analytics, rig.orders, rig.api.context, rig.api.clock, notifications, browser })
        , router(auth, screens, testRouteTable(routeServices()))
    {
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties({ { QStringLiteral("router"), QVariant::fromValue(&router) },
            { QStringLiteral("notifications"), QVariant::fromValue(&notifications) } });
        view.setSource(QUrl(QLatin1String(vq::shell_qml::Main)));
        view.show();
        router.start();
        // The paywall opens over a page: wait for the first one and its transition.
        (void)QTest::qWaitFor([this] {
            QQuickItem *navigator = findShownItem(view.contentItem(), QStringLiteral("root-navigator"));
            return !router.location().isEmpty() && navigator && !navigator->property("busy").toBool()
                && navigator->property("depth").toInt() > 0;
        });
    }

    // The routes' services, with this harness's paywall.
    ServiceRegistry &routeServices()
    {
        addRouteServices(registry, auth, webPages);
        registry.addBorrowed<PaywallPresenter>(presenter);
        return registry;
    }

    UmamiAnalyticsConfig analyticsConfig()
    {
        UmamiAnalyticsConfig config;
        config.endpoint = QUrl(rig.cloud().url(QStringLiteral("/api/share")));
        config.website = QStringLiteral("3f0b6c52-7d1e-4f7a-9a51-2c8e9d4b6a10");
        config.hostname = QStringLiteral("api.vasterquill.example");
        return config;
    }

    // Opens the paywall from `source`; the outcome fills in when it closes.
    std::shared_ptr<PaywallOutcome> open(const QString &source = QStringLiteral("settings"))
    {
        auto outcome = std::make_shared<PaywallOutcome>();
        auto run = [](PaywallPresenter &presenter, Navigator &navigator, QString source,
                       std::shared_ptr<PaywallOutcome> outcome) -> QCoro::Task<void> {
            outcome->purchased = co_await presenter.showPaywall(navigator, std::move(source));
            outcome->done = true;
        };
        startDetached(run(presenter, router, source, outcome), "test paywall");
        return outcome;
    }

    // The shown item of this name (popups live in the window's overlay, which this finds too).
    QQuickItem *item(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }
    QQuickItem *waitFor(const char *name) const
    {
        QQuickItem *found = nullptr;
        return QTest::qWaitFor([&] { return (found = item(name)) != nullptr; }) ? found : nullptr;
    }
    // Clicks the centre of `target` once it stands still: the dialog re-centres as its content
    // is laid out, and the payment step scrolls to the order.
    void click(QQuickItem *target)
    {
        QVERIFY2(target, "no item to click");
        auto where = [target] { return target->mapRectToScene(QRectF(0, 0, target->width(), target->height())); };
        // Still for 100 ms: longer than a frame, so an animation between two frames does not pass.
        QRectF last = where();
        QElapsedTimer still;
        still.start();
        QVERIFY(QTest::qWaitFor([&] {
            const QRectF now = where();
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 100;
        }));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
    PaywallState *paywall() const
    {
        QQuickItem *page = item("paywall-page");
        return page ? page->property("paywall").value<PaywallState *>() : nullptr;
    }
    // The texts of the toasts on screen, oldest first.
    QStringList toasts() const
    {
        QStringList texts;
        const auto *model = notifications.toasts();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts.append(model->data(model->index(row), ToastListModel::TextRole).toString());
        }
        return texts;
    }
    // The actions of the purchase_action events the collector received, in arrival order.
    QStringList collectedPurchaseActions()
    {
        QStringList actions;
        for (const QJsonObject &data : purchaseActionData()) {
            actions.append(data.value(QStringLiteral("action")).toString());
        }
        return actions;
    }
    // The data of the last purchase_action event of `action` the collector received; empty when none.
    QJsonObject lastPurchaseAction(const QString &action)
    {
        QJsonObject last;
        for (const QJsonObject &data : purchaseActionData()) {
            if (data.value(QStringLiteral("action")).toString() == action) {
                last = data;
            }
        }
        return last;
    }
    // The data of every purchase_action event the collector received, in arrival order.
    QList<QJsonObject> purchaseActionData()
    {
        QList<QJsonObject> out;
        for (const QJsonObject &event : rig.cloud().area<FakeAnalyticsCollector>().eventsNamed(QStringLiteral("purchase_action"))) {
            out.append(event.value(QStringLiteral("data")).toObject());
        }
        return out;
    }
    // The text of the QR code on screen, decoded from the window's pixels; empty when none reads.
    QString decodeQrOnScreen()
    {
        QQuickItem *code = item("payment-qr");
        if (!code) {
            return {};
        }
        const QImage window = view.grabWindow().convertToFormat(QImage::Format_Grayscale8);
        const qreal ratio = window.devicePixelRatio();
        const QRectF area = code->mapRectToScene(QRectF(-8, -8, code->width() + 16, code->height() + 16));
        const QImage tile = window.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());
        const ZXing::ImageView image(tile.constBits(), tile.width(), tile.height(), ZXing::ImageFormat::Lum, int(tile.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        const ZXing::Result result = ZXing::ReadBarcode(image, hints);
        return result.isValid() ? QString::fromStdString(result.text()) : QString();
    }
    // One poll period of the payment step: 3 s.
    void tick() { rig.api.clock.advance(std::chrono::milliseconds(3000)); }

    PurchaseRig rig;
    // Real time for the analytics service's own time-outs: advancing the test's clock past them
    // would drop events still on their way.
    SystemClock analyticsClock;
    FakeAuthRepository auth;
    RecordingUrlLauncher launcher;
    RecordingBrowser browser;
    LocalRouteScreenTracker screens;
    WebPageOpener webPages;
    FlashNotificationManager notifications;
    UmamiAppAnalyticsService analytics;
    DialogPaywallPresenter presenter;
    ServiceRegistry registry;
    AppRouter router;
    QQuickView view;
};

} // namespace vq::test
