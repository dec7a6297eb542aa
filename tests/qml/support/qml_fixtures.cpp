#include "qml_fixtures.h"

#include "route_test_services.h"
#include "qml/display_settings.h"

#include <QQmlEngine>

namespace vq::test {

LandingFixture::LandingFixture(QObject *parent)
    : QObject(parent)
    , m_viewModel(new LandingViewModel(
          [this] {
              ++m_loginOpens;
              Q_EMIT recorded();
          },
          [this](const QString &title, const QUrl &url) {
              m_pages << title + QLatin1Char(' ') + url.path();
              Q_EMIT recorded();
          },
          this))
{
}

NotificationFixture::NotificationFixture(QObject *parent)
    : QObject(parent)
    , m_manager(new FlashNotificationManager(m_clock, this))
{
}

TopNotification *NotificationFixture::showCard(int seconds, const QString &message, const QString &title,
                                               const QString &actionLabel, bool withTap)
{
    TopNotification::Options options;
    options.actionLabel = actionLabel;
    if (withTap) {
        options.onTap = [this] {
            ++m_taps;
            Q_EMIT tapped();
        };
    }
    return m_manager->showTopSnackBar(seconds, message, title, options);
}

void NotificationFixture::advance(int milliseconds)
{
    m_clock.advance(std::chrono::milliseconds(milliseconds));
}

RouterFixture::RouterFixture(QObject *parent)
    : QObject(parent)
    , m_auth(false)
    , m_webPages(m_launcher, AppPlatform::windows)
    , m_router(std::make_unique<AppRouter>(m_auth, m_screens, testRouteTable(addRouteServices(m_registry, m_auth, m_webPages))))
{
}

void RouterFixture::setSignedIn(bool signedIn)
{
    m_signedIn = signedIn;
    m_auth.setSignedIn(signedIn);
}

void DisplayControl::apply(const QString &languageCode, double fontScale)
{
    applyDisplaySettings(*qmlEngine(this), languageCode, fontScale);
}

} // namespace vq::test
