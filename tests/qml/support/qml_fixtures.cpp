#include "qml_fixtures.h"

#include "route_test_services.h"
#include "qml/display_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>

namespace vq::test {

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

TopNotification *NotificationFixture::showToneCard(int tone, const QString &title)
{
    TopNotification::Options options;
    options.tone = NotificationTone(tone);
    return m_manager->showTopSnackBar(5, QString(), title, options);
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

FlashNotificationManager *RouterFixture::notifications()
{
    return dynamic_cast<FlashNotificationManager *>(&m_registry.get<NotificationManager>());
}

QString SystemClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

void SystemClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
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

void ItemChangeWatcher::watch(QQuickItem *root, const QList<QQuickItem *> &excluded)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        QObject::disconnect(connection);
    }
    m_connections.clear();
    m_names.clear();
    m_changes.clear();
    if (root) {
        connectTree(root, excluded);
    }
}

void ItemChangeWatcher::connectTree(QQuickItem *item, const QList<QQuickItem *> &excluded)
{
    if (excluded.contains(item)) {
        return;
    }
    const QMetaObject *meta = item->metaObject();
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("record()"));
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal()) {
            continue;
        }
        const QString name = (item->objectName().isEmpty() ? QString::fromLatin1(meta->className()) : item->objectName())
            + QLatin1Char('.') + QString::fromLatin1(property.name());
        m_names.insert({item, property.notifySignalIndex()}, name);
        m_connections.append(QObject::connect(item, property.notifySignal(), this, slot));
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        connectTree(child, excluded);
    }
}

void ItemChangeWatcher::record()
{
    // One notify signal may serve several properties: the first name stands for all of them.
    const QString name = m_names.value({sender(), senderSignalIndex()}, QStringLiteral("?"));
    if (!m_changes.contains(name)) {
        m_changes.append(name);
    }
}

} // namespace vq::test
