#pragma once

// The sign-in screens as the application shows them: the real route table, screens, states and
// view model over the fake cloud, in a window of the phone or the desktop size. Time moves only
// when a test advances the clock.

#include "account_test_rig.h"
#include "shell_qml.h"

#include "app_router.h"
#include "app_routes.h"
#include "route_test_services.h"
#include "auth/view_models/captcha_prompt.h"
#include "auth/view_models/captcha_window.h"
#include "auth/data/country_code_repository.h"
#include "auth/api/auth_phone_auth_client.h"
#include "qml/display_settings.h"
#include "fake_auth_repository.h"
#include "fake_clock.h"
#include "auth/data/html_loader.h"
#include "route_screens.h"
#include "qml/web/web_pages.h"
#include "quick_items.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace vq::test {

inline const QString kLoginDigits = QStringLiteral("13800138000");
inline const QString kLoginPhone = QStringLiteral("+86") + kLoginDigits;
inline const QSize kWideWindow(1280, 720);
inline const QSize kCompactWindow(390, 844);

struct LoginHarness {
    struct Options {
        QSize size = kWideWindow;
        QString language = QStringLiteral("zh");
        // Answer the captcha in place of the dialog (the dialog needs a web engine).
        bool captchaSeam = true;
        // The captcha page the dialog loads.
        QString captchaPage = QString::fromLatin1(HtmlLoader::captchaAsset);
        // The captcha in its own program's window instead of the dialog in this process.
        std::optional<CaptchaWindowProgram> captchaWindow;
    };

    explicit LoginHarness(const Options &options)
        : htmlLoader(options.captchaPage)
        , webPages(launcher, AppPlatform::windows)
        , notifications(clock)
        , router(*rig.auth, screens, test::testRouteTable(routeServices(options.captchaSeam)))
    {
        rig.users().addAccount(kLoginPhone, QStringLiteral("demo-password"));
        if (options.captchaWindow) {
            registry.add<CaptchaWindowProgram>(
                [program = *options.captchaWindow](ServiceRegistry &) { return std::make_unique<CaptchaWindowProgram>(program); });
        }
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), options.language, 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(options.size);
        view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(&router)},
                                   {QStringLiteral("notifications"), QVariant::fromValue(&notifications)}});
        view.setSource(QUrl(QLatin1String(vq::shell_qml::Main)));
        view.show();
        router.start();
        router.go(QStringLiteral("/login"));
    }
    // The registry of the routes: the fake cloud's sign-in state and the harness's doubles.
    ServiceRegistry &routeServices(bool answerCaptcha)
    {
        addRouteServices(registry, *rig.auth, webPages);
        registry.addBorrowed<PhoneAuthClient>(phoneAuth);
        registry.addBorrowed<CountryCodeRepository>(countryCodes);
        registry.addBorrowed<HtmlLoader>(htmlLoader);
        registry.addBorrowed<NotificationManager>(toasts);
        registry.addBorrowed<Clock>(clock);
        if (answerCaptcha) {
            registry.add<CaptchaSeam>([this](ServiceRegistry &) {
                return std::make_unique<CaptchaSeam>([this] {
                    ++captchaShown;
                    return captcha;
                });
            });
        }
        return registry;
    }
    explicit LoginHarness(QSize size = kWideWindow, const QString &language = QStringLiteral("zh"))
        : LoginHarness(Options{size, language})
    {
    }

    // The shown screen with this object name; popups live in the window's overlay, so this finds
    // them too.
    QQuickItem *screen(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }
    static QQuickItem *item(QQuickItem *screen, const char *name) { return findShownItem(screen, QLatin1String(name)); }
    // The shown item with this object name once it is there; null after the usual wait.
    QQuickItem *waitFor(const char *name) const
    {
        QQuickItem *found = nullptr;
        return QTest::qWaitFor([&] { return (found = screen(name)) != nullptr; }) ? found : nullptr;
    }
    // Types the phone number into the login screen and asks for a code.
    void requestPhoneCode(QQuickItem *loginScreen)
    {
        type(item(loginScreen, "phone-field"), kLoginDigits);
        click(item(loginScreen, "get-code-button"));
    }
    // The code page of a phone-sized window, reached by asking for an SMS code; null if it did
    // not open.
    QQuickItem *openCodePage()
    {
        QQuickItem *login = waitFor("login-screen");
        if (!login) {
            return nullptr;
        }
        requestPhoneCode(login);
        return waitFor("login-code-screen");
    }

    // The screen's state object.
    static QObject *stateOf(QQuickItem *screen)
    {
        return screen ? screen->property("screenState").value<QObject *>() : nullptr;
    }

    // The navigator takes no input while a page transition runs.
    [[nodiscard]] bool settled() const
    {
        QQuickItem *navigator = findShownItem(view.contentItem(), QStringLiteral("root-navigator"));
        return navigator && !navigator->property("busy").toBool();
    }

    // Clicks the item's centre once the window's layout has settled: an item whose column has
    // not been polished yet may still sit elsewhere.
    void click(QQuickItem *target)
    {
        if (!target) {
            QFAIL("no item to click");
        }
        // Positioners lay out on the next polish: a click before it lands where the item was
        // (a link that the layout has just moved under the pointer, say).
        QVERIFY(QQuickTest::qWaitForPolish(&view));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
    // Sets a field's text as the user's typing would end up.
    static void type(QQuickItem *field, const QString &text)
    {
        if (!field) {
            QFAIL("no field to type into");
        }
        QVERIFY(field->setProperty("text", text));
    }
    void advanceSeconds(int seconds) { clock.advance(std::chrono::seconds(seconds)); }

    AccountRig rig;
    NoopPhoneAuthClient phoneAuth;
    LocalCountryCodeRepository countryCodes;
    HtmlLoader htmlLoader;
    RecordingNotifications toasts;
    RecordingUrlLauncher launcher;
    LocalRouteScreenTracker screens;
    FakeClock clock;
    WebPageOpener webPages;
    FlashNotificationManager notifications;
    CaptchaOutcome captcha{AccountRig::passingCaptcha(), false};
    int captchaShown = 0;
    ServiceRegistry registry;
    AppRouter router;
    QQuickView view;
};

} // namespace vq::test
