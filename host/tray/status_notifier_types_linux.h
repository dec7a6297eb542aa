#pragma once

// The structures the desktop's notification area and its menu exchange over D-Bus: icon images,
// the tooltip, and the menu's layout, items and events.
#include <QDBusArgument>
#include <QDBusVariant>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vq::host {

// One image of an icon: its size and its pixels as ARGB32 in network byte order, "(iiay)".
struct DBusImage
{
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using DBusImageList = QList<DBusImage>;

// "(sa(iiay)ss)": an icon name, images, a title and a description.
struct DBusToolTip
{
    QString iconName;
    DBusImageList images;
    QString title;
    QString description;
};

// A menu item with its children, "(ia{sv}av)": each child is a variant holding another one.
struct DBusMenuLayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// A menu item's properties, "(ia{sv})".
struct DBusMenuItem
{
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemList = QList<DBusMenuItem>;

// The names of a menu item's properties that went away, "(ias)".
struct DBusMenuItemKeys
{
    int id = 0;
    QStringList properties;
};
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;

// An event on a menu item, "(isvu)".
struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

// Makes the structures known to Qt D-Bus; safe to call more than once.
void registerStatusNotifierTypes();

// The image as the notification area wants it: unpremultiplied ARGB32, big-endian pixels.
DBusImage toDBusImage(const QImage &image);

QDBusArgument &operator<<(QDBusArgument &argument, const DBusImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusImage &image);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusToolTip &toolTip);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItem &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &keys);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &keys);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

} // namespace vq::host

Q_DECLARE_METATYPE(vq::host::DBusImage)
Q_DECLARE_METATYPE(vq::host::DBusToolTip)
Q_DECLARE_METATYPE(vq::host::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(vq::host::DBusMenuItem)
Q_DECLARE_METATYPE(vq::host::DBusMenuItemKeys)
Q_DECLARE_METATYPE(vq::host::DBusMenuEvent)
