#pragma once

#include "app_router.h"
#include "services/service_registry.h"
#include "fake_auth_repository.h"
#include "fake_clock.h"
#include "qml/notifications/notification_manager.h"
#include "route_screens.h"
#include "qml/web/web_pages.h"

#include <QHash>
#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

// Records every property change notified by the items under a root, except under the items it is
// told to leave out: what changes is what the scene graph has to draw again.
class ItemChangeWatcher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList changes READ changes)

public:
    using QObject::QObject;

    [[nodiscard]] QStringList changes() const { return m_changes; }
    // Starts over: watches `root` and its descendants but the subtrees of `excluded`.
    Q_INVOKABLE void watch(QQuickItem *root, const QList<QQuickItem *> &excluded);

private Q_SLOTS:
    void record();

private:
    void connectTree(QQuickItem *item, const QList<QQuickItem *> &excluded);

    QList<QMetaObject::Connection> m_connections;
    QHash<QPair<const QObject *, int>, QString> m_names;
    QStringList m_changes;
};

// A notification manager on a clock the test advances.
class NotificationFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::FlashNotificationManager *manager READ manager CONSTANT)
    Q_PROPERTY(int taps READ taps NOTIFY tapped)

public:
    explicit NotificationFixture(QObject *parent = nullptr);

    [[nodiscard]] FlashNotificationManager *manager() const { return m_manager; }
    [[nodiscard]] int taps() const { return m_taps; }

    // Shows a top card; with `withTap` the card gets a tap action that counts taps.
    Q_INVOKABLE vq::TopNotification *showCard(int seconds, const QString &message, const QString &title,
                                              const QString &actionLabel, bool withTap);
    // Shows a top card of `tone` (0 info, 1 success, 2 warning, 3 error) for 5 s.
    Q_INVOKABLE vq::TopNotification *showToneCard(int tone, const QString &title);
    Q_INVOKABLE void advance(int milliseconds);

Q_SIGNALS:
    void tapped();

private:
    FakeClock m_clock;
    FlashNotificationManager *m_manager;
    int m_taps = 0;
};

// The application's router over a fake sign-in state, as the root view builds it.
class RouterFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::AppRouter *router READ router CONSTANT)
    Q_PROPERTY(bool signedIn READ signedIn WRITE setSignedIn)
    Q_PROPERTY(int urlsOpened READ urlsOpened)
    // The notifications the routes' pages report to (the root view shows them).
    Q_PROPERTY(vq::FlashNotificationManager *notifications READ notifications CONSTANT)

public:
    explicit RouterFixture(QObject *parent = nullptr);

    [[nodiscard]] AppRouter *router() const { return m_router.get(); }
    [[nodiscard]] FlashNotificationManager *notifications();
    [[nodiscard]] bool signedIn() const { return m_signedIn; }
    void setSignedIn(bool signedIn);
    [[nodiscard]] int urlsOpened() const { return int(m_launcher.opened.size()); }

private:
    bool m_signedIn = false;
    FakeAuthRepository m_auth;
    RecordingUrlLauncher m_launcher;
    LocalRouteScreenTracker m_screens;
    WebPageOpener m_webPages;
    ServiceRegistry m_registry;
    std::unique_ptr<AppRouter> m_router;
};

// The system clipboard of the running application (the offscreen platform keeps one in-process).
class SystemClipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
    Q_INVOKABLE QString text() const;
    Q_INVOKABLE void setText(const QString &text);
};

// Switches the language and the font scale of the QML engine that created it.
class DisplayControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
    Q_INVOKABLE void apply(const QString &languageCode, double fontScale);
};

} // namespace vq::test
