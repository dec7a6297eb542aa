#include "tray/status_notifier_tray_linux.h"

#include "shell/host_logging.h"
#include "tray/status_notifier_types_linux.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

namespace vq::host {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString menuPath = QStringLiteral("/MenuBar");
const QString programTitle = QStringLiteral("砺言");

// The menu: its root, then "显示主窗口", a separator and "退出砺言".
enum MenuId : int { RootId = 0, ShowId = 1, SeparatorId = 2, ExitId = 3 };

QVariantMap menuItemProperties(int id)
{
    switch (id) {
    case RootId:
        return { { QStringLiteral("children-display"), QStringLiteral("submenu") } };
    case ShowId:
        return { { QStringLiteral("label"), QStringLiteral("显示主窗口") } };
    case SeparatorId:
        return { { QStringLiteral("type"), QStringLiteral("separator") } };
    case ExitId:
        return { { QStringLiteral("label"), QStringLiteral("退出砺言") } };
    default:
        return {};
    }
}

bool menuItemExists(int id)
{
    return id >= RootId && id <= ExitId;
}

// Only the asked properties, or all of them when none is named.
QVariantMap filtered(const QVariantMap &properties, const QStringList &names)
{
    if (names.isEmpty()) {
        return properties;
    }
    QVariantMap result;
    for (const QString &name : names) {
        if (properties.contains(name)) {
            result.insert(name, properties.value(name));
        }
    }
    return result;
}

DBusMenuLayoutItem menuLayout(int id, int depth, const QStringList &names)
{
    DBusMenuLayoutItem item { id, filtered(menuItemProperties(id), names), {} };
    if (id == RootId && depth != 0) {
        for (const int child : { ShowId, SeparatorId, ExitId }) {
            item.children.append(menuLayout(child, depth - 1, names));
        }
    }
    return item;
}

} // namespace

// The object behind the item's path; its adaptor is what the bus sees.
class StatusNotifierItemObject : public QObject
{
    Q_OBJECT

public:
    explicit StatusNotifierItemObject(const QIcon &icon)
    {
        for (const QSize &size : icon.availableSizes()) {
            images.append(toDBusImage(icon.pixmap(size, 1.0).toImage()));
        }
    }

    DBusImageList images;

Q_SIGNALS:
    void activated();
};

class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(vq::host::DBusImageList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(vq::host::DBusImageList OverlayIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(vq::host::DBusImageList AttentionIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(vq::host::DBusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)

public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItemObject *item)
        : QDBusAbstractAdaptor(item)
        , m_item(item)
    { }

    [[nodiscard]] QString category() const { return QStringLiteral("ApplicationStatus"); }
    [[nodiscard]] QString id() const { return QStringLiteral("velmotin"); }
    [[nodiscard]] QString title() const { return programTitle; }
    [[nodiscard]] QString status() const { return QStringLiteral("Active"); }
    [[nodiscard]] int windowId() const { return 0; }
    [[nodiscard]] QString emptyText() const { return {}; }
    [[nodiscard]] DBusImageList iconPixmap() const { return m_item->images; }
    [[nodiscard]] DBusImageList noImages() const { return {}; }
    [[nodiscard]] DBusToolTip toolTip() const { return { {}, {}, programTitle, {} }; }
    [[nodiscard]] bool itemIsMenu() const { return false; }
    [[nodiscard]] QDBusObjectPath menu() const { return QDBusObjectPath(menuPath); }

public Q_SLOTS:
    // A click on the icon brings the window back; the menu comes through dbusmenu.
    void Activate(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
        Q_EMIT m_item->activated();
    }
    void SecondaryActivate(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
    }
    void ContextMenu(int x, int y)
    {
        Q_UNUSED(x);
        Q_UNUSED(y);
    }
    void Scroll(int delta, const QString &orientation)
    {
        Q_UNUSED(delta);
        Q_UNUSED(orientation);
    }

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    StatusNotifierItemObject *m_item;
};

class StatusNotifierMenuObject : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void itemClicked(int id);
};

class StatusNotifierMenuAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    explicit StatusNotifierMenuAdaptor(StatusNotifierMenuObject *menu)
        : QDBusAbstractAdaptor(menu)
        , m_menu(menu)
    { }

    [[nodiscard]] uint version() const { return 3; }
    [[nodiscard]] QString textDirection() const { return QStringLiteral("ltr"); }
    [[nodiscard]] QString status() const { return QStringLiteral("normal"); }
    [[nodiscard]] QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    // The menu never changes: its layout stays at its first revision.
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, vq::host::DBusMenuLayoutItem &layout)
    {
        layout = menuItemExists(parentId) ? menuLayout(parentId, recursionDepth, propertyNames) : DBusMenuLayoutItem { parentId, {}, {} };
        return 1;
    }

    vq::host::DBusMenuItemList GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
    {
        DBusMenuItemList items;
        for (const int id : ids) {
            if (menuItemExists(id)) {
                items.append({ id, filtered(menuItemProperties(id), propertyNames) });
            }
        }
        return items;
    }

    QDBusVariant GetProperty(int id, const QString &name) { return QDBusVariant(menuItemProperties(id).value(name)); }

    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp)
    {
        Q_UNUSED(data);
        Q_UNUSED(timestamp);
        if (eventId == QLatin1String("clicked") && (id == ShowId || id == ExitId)) {
            Q_EMIT m_menu->itemClicked(id);
        }
    }

    // The ids of the events' items that do not exist.
    QList<int> EventGroup(const vq::host::DBusMenuEventList &events)
    {
        QList<int> unknown;
        for (const DBusMenuEvent &event : events) {
            if (menuItemExists(event.id)) {
                Event(event.id, event.eventId, event.data, event.timestamp);
            } else {
                unknown.append(event.id);
            }
        }
        return unknown;
    }

    bool AboutToShow(int id)
    {
        Q_UNUSED(id);
        return false;
    }

    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
    {
        for (const int id : ids) {
            if (!menuItemExists(id)) {
                idErrors.append(id);
            }
        }
        return {};
    }

Q_SIGNALS:
    void ItemsPropertiesUpdated(const vq::host::DBusMenuItemList &updatedProperties, const vq::host::DBusMenuItemKeysList &removedProperties);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    StatusNotifierMenuObject *m_menu;
};

StatusNotifierTrayIcon::StatusNotifierTrayIcon(QIcon icon, QObject *parent)
    : StatusNotifierTrayIcon(std::move(icon), QDBusConnection::sessionBus(), parent)
{ }

StatusNotifierTrayIcon::StatusNotifierTrayIcon(QIcon icon, const QDBusConnection &bus, QObject *parent)
    : TrayIcon(parent)
    , m_icon(std::move(icon))
    , m_bus(bus)
{ }

StatusNotifierTrayIcon::~StatusNotifierTrayIcon()
{
    remove();
}

QString StatusNotifierTrayIcon::serviceName() const
{
    return QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
}

bool StatusNotifierTrayIcon::notificationAreaPresent() const
{
    if (!m_bus.isConnected() || !m_bus.interface()->isServiceRegistered(watcherService)) {
        return false;
    }
    // A watcher with no host registered has nobody to draw the icon.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage answer = m_bus.call(ask, QDBus::Block, 2000);
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
        && answer.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool StatusNotifierTrayIcon::add()
{
    if (m_item) {
        return true;
    }
    if (!notificationAreaPresent()) {
        return false;
    }
    registerStatusNotifierTypes();

    m_item = std::make_unique<StatusNotifierItemObject>(m_icon);
    new StatusNotifierItemAdaptor(m_item.get());
    connect(m_item.get(), &StatusNotifierItemObject::activated, this, &TrayIcon::showRequested);
    m_menu = std::make_unique<StatusNotifierMenuObject>();
    new StatusNotifierMenuAdaptor(m_menu.get());
    connect(m_menu.get(), &StatusNotifierMenuObject::itemClicked, this, [this](int id) {
        if (id == ShowId) {
            Q_EMIT showRequested();
        }
    });
    // Queued: the window (and with it this icon) may be torn down in answer.
    connect(m_menu.get(), &StatusNotifierMenuObject::itemClicked, this,
        [this](int id) {
            if (id == ExitId) {
                Q_EMIT exitRequested();
            }
        },
        Qt::QueuedConnection);

    if (!m_bus.registerObject(itemPath, m_item.get(), QDBusConnection::ExportAdaptors)
        || !m_bus.registerObject(menuPath, m_menu.get(), QDBusConnection::ExportAdaptors)
        || !m_bus.registerService(serviceName())) {
        qCWarning(lcHost).noquote() << "Cannot put the tray icon on the session bus:" << m_bus.lastError().message();
        remove();
        return false;
    }

    // A notification area that restarts (its panel crashed, the user switched it) forgets the
    // items it knew: tell each new watcher again.
    m_watcherWatch = std::make_unique<QDBusServiceWatcher>(watcherService, m_bus, QDBusServiceWatcher::WatchForRegistration);
    connect(m_watcherWatch.get(), &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierTrayIcon::registerWithWatcher);
    registerWithWatcher();
    return true;
}

void StatusNotifierTrayIcon::registerWithWatcher()
{
    QDBusMessage registration = QDBusMessage::createMethodCall(
        watcherService, watcherPath, watcherService, QStringLiteral("RegisterStatusNotifierItem"));
    registration << serviceName();
    m_bus.asyncCall(registration);
}

void StatusNotifierTrayIcon::remove()
{
    if (!m_item && !m_menu) {
        return;
    }
    m_watcherWatch.reset();
    m_bus.unregisterService(serviceName());
    m_bus.unregisterObject(itemPath);
    m_bus.unregisterObject(menuPath);
    m_item.reset();
    m_menu.reset();
}

void StatusNotifierTrayIcon::showBalloon(const QString &title, const QString &text)
{
    if (!m_item) {
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << programTitle << uint(0) << QString() << title << text << QStringList() << QVariantMap() << int(-1);
    m_bus.asyncCall(notify);
}

} // namespace vq::host

#include "status_notifier_tray_linux.moc"
