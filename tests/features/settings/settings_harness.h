#pragma once

// The settings pages as the application shows them: the real route table, root view, screens and
// states over the fake cloud, signed in with the real sign-in state (token in the in-memory
// keychain), with the display settings over preferences in memory and bound to the window's
// engine as the root view binds them. The paywall is a stand-in that may add points at the fake
// cloud; time moves only when the test advances the clock.

#include "account_test_rig.h"
#include "settings_route_services.h"

#include "app_router.h"
#include "auth/view_models/captcha_prompt.h"
#include "qml/display_settings.h"
#include "qml/notifications/notification_manager.h"
#include "qml/theme/app_theme.h"
#include "route_screens.h"
#include "route_test_services.h"
#include "settings/view_models/font_size_state.h"
#include "shell_qml.h"

#include "fake_cloud_user.h"
#include "quick_items.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace vq::test {

inline const QSize kWideWindow(1280, 720);
inline const QSize kCompactWindow(390, 844);

// The paywall closed at once; with `buys` a purchase of `points` happened in it.
class BuyingPaywall final : public PaywallPresenter
{
public:
    explicit BuyingPaywall(AccountRig &rig)
        : m_rig(rig)
    {
    }
    QCoro::Task<bool> showPaywall(Navigator &, QString source) override
    {
        sources.append(source);
        if (buys) {
            const auto owner = m_rig.users().accountOfToken(m_rig.lastToken());
            m_rig.users().addPoints(owner->userId, points);
        }
        co_return buys;
    }
    QStringList sources;
    bool buys = true;
    qint64 points = 1000;

private:
    AccountRig &m_rig;
};

// Records the URLs it is asked to open; `accepts` is the system's answer.
class AnsweringUrlLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};

struct SettingsHarness {
    struct Options {
        QSize size = kWideWindow;
        QString language = QStringLiteral("zh");
        double fontScale = 1.0;
        qint64 points = 12345;
        // Sign in (the account is created by its first SMS sign-in).
        bool signIn = true;
        QString location = QStringLiteral("/settings");
    };

    explicit SettingsHarness(const Options &options)
        : users(rig.userApi, rig.api.identity)
        , paywall(rig)
        , webPages(launcher, AppPlatform::windows)
        , notifications(rig.api.clock)
        , settings(preferences)
        , router(*rig.auth, screens, testRouteTable(routeServices()))
    {
        if (options.signIn) {
            if (rig.smsSignIn().isError()) {
                qFatal("the harness could not sign in");
            }
            userId = rig.users().accountOfToken(rig.lastToken())->userId;
            rig.users().addPoints(userId, options.points);
        }
        preferences.values.insert(QStringLiteral("app_locale"), options.language);
        preferences.values.insert(QStringLiteral("app_font_scale"), options.fontScale);
        (void)awaitTask(settings.initialize());
        preferences.writeCount = 0;

        addAppQmlImportPath(*view.engine());
        bindDisplaySettings(*view.engine(), settings);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(options.size);
        view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(&router)},
                                   {QStringLiteral("notifications"), QVariant::fromValue(&notifications)}});
        view.setSource(QUrl(QLatin1String(vq::shell_qml::Main)));
        view.show();
        router.start();
        router.go(options.location);
    }
    explicit SettingsHarness(QSize size = kWideWindow, const QString &language = QStringLiteral("zh"))
        : SettingsHarness(Options{size, language})
    {
    }

    ServiceRegistry &routeServices()
    {
        addRouteServices(registry, *rig.auth, webPages);
        registry.addBorrowed<UserRepository>(users);
        registry.addBorrowed<AccountApi>(rig.accountApi);
        registry.addBorrowed<PaywallPresenter>(paywall);
        registry.addBorrowed<AppUpdateRepository>(updates);
        registry.addBorrowed<AppUpdatePrompter>(updatePrompter);
        registry.addBorrowed<UrlLauncher>(launcher);
        registry.addBorrowed<AppSettingsProvider>(settings);
        registry.addBorrowed<NotificationManager>(notifications);
        registry.addBorrowed<Clock>(rig.api.clock);
        registry.add<SettingsLinks>([](ServiceRegistry &) {
            return std::make_unique<SettingsLinks>(SettingsLinks{QUrl(QStringLiteral("https://kf.example/service")),
                                                                 QStringLiteral("help@example.com"),
                                                                 QUrl(QStringLiteral("https://forms.example/delete"))});
        });
        registry.add<CaptchaSeam>([this](ServiceRegistry &) {
            return std::make_unique<CaptchaSeam>([this] {
                ++captchaShown;
                if (whileCaptchaShown) {
                    whileCaptchaShown();
                }
                return captcha;
            });
        });
        return registry;
    }

    // The shown item of this name (popups live in the window's overlay: found too).
    QQuickItem *item(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }
    QQuickItem *waitFor(const char *name) const
    {
        QQuickItem *found = nullptr;
        return QTest::qWaitFor([&] { return (found = item(name)) != nullptr; }) ? found : nullptr;
    }
    // The state of the font size page once the page is shown; null when it is not.
    FontSizeState *fontSizeState() const
    {
        QQuickItem *page = waitFor("font-size-screen");
        return page ? page->property("screenState").value<FontSizeState *>() : nullptr;
    }
    QString textOf(const char *name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    // Clicks the centre of `target` once the window has laid it out and no page transition runs.
    void click(QQuickItem *target)
    {
        QVERIFY2(target, "no item to click");
        QVERIFY(QTest::qWaitFor([this] { return settled(); }));
        QVERIFY(QQuickTest::qWaitForPolish(&view));
        // A row below the fold: scroll it into view first.
        QQuickItem *flick = target->parentItem();
        while (flick && !flick->inherits("QQuickFlickable")) {
            flick = flick->parentItem();
        }
        if (flick) {
            const QPointF inFlick = target->mapToItem(flick, QPointF(0, 0));
            if (inFlick.y() < 0 || inFlick.y() + target->height() > flick->height()) {
                const double contentY = flick->property("contentY").toDouble() + inFlick.y() - 16;
                flick->setProperty("contentY", std::max(0.0, contentY));
                QVERIFY(QQuickTest::qWaitForPolish(&view));
            }
        }
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name) { click(waitFor(name)); }
    // Clicks the far right of a slider's track.
    void clickSliderEnd(const char *name)
    {
        QQuickItem *slider = waitFor(name);
        QVERIFY2(slider, "no slider");
        QVERIFY(QQuickTest::qWaitForPolish(&view));
        const double right = slider->width() - slider->property("rightPadding").toDouble() - 1;
        QTest::mouseClick(&view, Qt::LeftButton, {}, slider->mapToScene(QPointF(right, slider->height() / 2)).toPoint());
    }
    [[nodiscard]] bool settled() const
    {
        QQuickItem *navigator = findShownItem(view.contentItem(), QStringLiteral("root-navigator"));
        return navigator && !navigator->property("busy").toBool();
    }
    static void type(QQuickItem *field, const QString &text)
    {
        QVERIFY2(field, "no field to type into");
        QVERIFY(field->setProperty("text", text));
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
    int profileRequests() { return int(rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile")).size()); }
    QString token() const { return rig.tokenStore.stored.value_or(QString()); }

    AccountRig rig;
    UserRepositoryImpl users;
    BuyingPaywall paywall;
    FixedAppUpdateRepository updates;
    RecordingAppUpdatePrompter updatePrompter;
    AnsweringUrlLauncher launcher;
    LocalRouteScreenTracker screens;
    WebPageOpener webPages;
    FlashNotificationManager notifications;
    InMemoryPreferencesStore preferences;
    AppSettingsProvider settings;
    CaptchaOutcome captcha{AccountRig::passingCaptcha(), false};
    int captchaShown = 0;
    // Runs while the captcha is up (before it answers).
    std::function<void()> whileCaptchaShown;
    QString userId;
    ServiceRegistry registry;
    AppRouter router;
    QQuickView view;
};

} // namespace vq::test
