#include "auth_routes.h"

#include "auth/api/auth_phone_auth_client.h"
#include "auth/data/auth_repository.h"
#include "auth/data/country_code_repository.h"
#include "auth/data/html_loader.h"
#include "auth/view_models/login_code_screen_state.h"
#include "auth/view_models/login_page_services.h"
#include "auth/view_models/login_screen_state.h"
#include "auth/view_models/sms_login_view_model.h"
#include "auth_qml.h"

#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"
#include "utils/clock.h"

namespace vq {

bool loginAgreementAcceptedFromExtra(const QVariant &extra)
{
    if (extra.metaType() != QMetaType::fromType<QVariantMap>()) {
        return true;
    }
    const QVariantMap map = extra.toMap();
    if (!map.contains(QStringLiteral("agreementAccepted"))) {
        return true;
    }
    const QVariant value = map.value(QStringLiteral("agreementAccepted"));
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

bool isLoginCodeRouteExtra(const QVariant &extra)
{
    if (extra.metaType() != QMetaType::fromType<QVariantMap>()) {
        return false;
    }
    const QVariantMap map = extra.toMap();
    auto isText = [&map](const QString &key) {
        return map.contains(key) && map.value(key).metaType() == QMetaType::fromType<QString>();
    };
    const bool phone = isText(QStringLiteral("phoneNumber"));
    const bool email = isText(QStringLiteral("email"));
    const QVariant viewModel = map.value(QStringLiteral("smsLoginViewModel"));
    const QObject *object = viewModel.canConvert<QObject *>() ? viewModel.value<QObject *>() : nullptr;
    return phone != email && object && object->inherits("vq::SmsLoginViewModel");
}

LoginPageServices *makeLoginPageServices(ServiceRegistry &registry, Navigator &navigator)
{
    const CaptchaSeam *seam = registry.find<CaptchaSeam>();
    const CaptchaWindowProgram *captchaWindow = registry.find<CaptchaWindowProgram>();
    return new LoginPageServices({registry.get<NotificationManager>(), registry.get<HtmlLoader>(), registry.get<CountryCodeRepository>(),
                                  registry.get<WebPageOpener>(), seam ? *seam : CaptchaSeam(),
                                  captchaWindow ? std::optional(*captchaWindow) : std::nullopt},
                                 navigator);
}

RouteDefinitions authRoutes(RouteContext &context)
{
    ServiceRegistry *registry = &context.services;
    auto pageServices = [registry](Navigator &navigator) { return makeLoginPageServices(*registry, navigator); };
    auto loginPage = [registry, pageServices](Navigator &navigator, const RouteState &state, bool agreementAccepted) {
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(auth_qml::LoginScreen)), state.path());
        auto *viewModel = new SmsLoginViewModel(registry->get<AuthRepository>(), registry->get<PhoneAuthClient>(), page.get());
        auto *services = pageServices(navigator);
        services->setParent(page.get());
        auto *screenState = new LoginScreenState(*viewModel, *services, registry->get<Clock>(), agreementAccepted);
        page->setInitialProperty(QStringLiteral("screenState"), screenState);
        page->setInitialProperty(QStringLiteral("services"), services);
        page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue(&navigator));
        return page;
    };

    RouteDefinitions routes;
    routes.push_back({QStringLiteral("/login"), {}, false, {}, [loginPage](Navigator &navigator, const RouteState &state) {
                          return loginPage(navigator, state, loginAgreementAcceptedFromExtra(state.extra));
                      }});
    routes.push_back({QStringLiteral("/login/code"), {}, false, {},
                      [registry, loginPage, pageServices](Navigator &navigator, const RouteState &state) {
                          if (!isLoginCodeRouteExtra(state.extra)) {
                              // Without its state the code screen cannot work: a fresh login screen.
                              return loginPage(navigator, state, true);
                          }
                          const QVariantMap extra = state.extra.toMap();
                          auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(auth_qml::LoginCodeScreen)), state.path());
                          // The login screen's: it stays on the stack below this page.
                          auto *viewModel = qobject_cast<SmsLoginViewModel *>(
                              extra.value(QStringLiteral("smsLoginViewModel")).value<QObject *>());
                          auto *services = pageServices(navigator);
                          services->setParent(page.get());
                          const bool email = extra.contains(QStringLiteral("email"));
                          const QVariant reset = extra.value(QStringLiteral("passwordResetAfterSms"));
                          auto *screenState = new LoginCodeScreenState(
                              *viewModel, *services, registry->get<Clock>(),
                              extra.value(email ? QStringLiteral("email") : QStringLiteral("phoneNumber")).toString(), email,
                              reset.metaType() == QMetaType::fromType<bool>() && reset.toBool());
                          page->setInitialProperty(QStringLiteral("screenState"), screenState);
                          page->setInitialProperty(QStringLiteral("services"), services);
                          page->setInitialProperty(QStringLiteral("router"), QVariant::fromValue(&navigator));
                          return page;
                      }});
    return routes;
}

} // namespace vq
