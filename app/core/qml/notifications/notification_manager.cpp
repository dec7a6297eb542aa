#include "notification_manager.h"

#include "utils/clock.h"

namespace vq {

QString notificationToneText(NotificationTone tone)
{
    switch (tone) {
    case NotificationTone::info:
        return QStringLiteral("NotificationTone.info");
    case NotificationTone::success:
        return QStringLiteral("NotificationTone.success");
    case NotificationTone::warning:
        return QStringLiteral("NotificationTone.warning");
    case NotificationTone::error:
        return QStringLiteral("NotificationTone.error");
    }
    return {};
}

// ---- TopNotification

TopNotification::TopNotification(Clock &clock, std::chrono::seconds duration, QString message, QString title,
                                 Options options, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_duration(duration)
    , m_message(std::move(message))
    , m_title(std::move(title))
    , m_options(std::move(options))
{
}

TopNotification::~TopNotification() = default;

QString TopNotification::icon() const
{
    if (!m_options.icon.isEmpty()) {
        return m_options.icon;
    }
    switch (m_options.tone) {
    case NotificationTone::info:
        return QStringLiteral("info");
    case NotificationTone::success:
        return QStringLiteral("check_circle");
    case NotificationTone::warning:
        return QStringLiteral("warning");
    case NotificationTone::error:
        return QStringLiteral("error");
    }
    return {};
}

QColor TopNotification::discColor() const
{
    switch (m_options.tone) {
    case NotificationTone::info:
        return QColor::fromRgba(0xFFFAEFEB);
    case NotificationTone::success:
        return QColor::fromRgba(0xFFE4F3EA);
    case NotificationTone::warning:
        return QColor::fromRgba(0xFFFEF1D6);
    case NotificationTone::error:
        return QColor::fromRgba(0xFFFEECEC);
    }
    return {};
}

QColor TopNotification::iconColor() const
{
    switch (m_options.tone) {
    case NotificationTone::info:
        return QColor::fromRgba(0xFFB0512E);
    case NotificationTone::success:
        return QColor::fromRgba(0xFF0A6E3A);
    case NotificationTone::warning:
        return QColor::fromRgba(0xFFA0470A);
    case NotificationTone::error:
        return QColor::fromRgba(0xFFB91C1C);
    }
    return {};
}

void TopNotification::markBuilt()
{
    if (m_built || m_finished) {
        return;
    }
    m_built = true;
    if (m_closed) {
        // Closed before it was built: it leaves right after this frame.
        m_clock.singleShot(std::chrono::milliseconds(0), this, [this] { startLeaving(); });
        return;
    }
    m_timer = m_clock.createTimer();
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &AppTimer::timeout, this, [this] {
        m_expired = true;
        if (!m_held) {
            dismiss();
        }
    });
    m_timer->start(m_duration);
}

void TopNotification::setHeld(bool held)
{
    m_held = held;
    if (!held && m_expired) {
        dismiss();
    }
}

void TopNotification::tap()
{
    if (m_leaving || m_finished) {
        return;
    }
    if (m_options.onTap) {
        m_options.onTap();
        return;
    }
    dismiss();
}

void TopNotification::dismiss()
{
    m_closed = true;
    if (m_built) {
        startLeaving();
    }
}

void TopNotification::startLeaving()
{
    if (m_leaving || m_finished) {
        return;
    }
    if (m_timer) {
        m_timer->stop();
    }
    m_leaving = true;
    Q_EMIT leavingChanged();
    m_clock.singleShot(exitDuration, this, [this] {
        m_finished = true;
        Q_EMIT finished();
    });
}

// ---- TopNotificationListModel

int TopNotificationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant TopNotificationListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    if (role == CardRole) {
        return QVariant::fromValue<QObject *>(m_cards.at(index.row()));
    }
    return {};
}

QHash<int, QByteArray> TopNotificationListModel::roleNames() const
{
    return {{CardRole, "card"}};
}

void TopNotificationListModel::append(TopNotification *card)
{
    const int row = int(m_cards.size());
    beginInsertRows({}, row, row);
    m_cards.append(card);
    endInsertRows();
}

void TopNotificationListModel::remove(TopNotification *card)
{
    const int row = int(m_cards.indexOf(card));
    if (row < 0) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_cards.removeAt(row);
    endRemoveRows();
}

// ---- ToastListModel

int ToastListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_toasts.size());
}

QVariant ToastListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Toast &toast = m_toasts.at(index.row());
    switch (role) {
    case TextRole:
        return toast.text;
    case ErrorRole:
        return toast.error;
    default:
        return {};
    }
}

QHash<int, QByteArray> ToastListModel::roleNames() const
{
    return {{TextRole, "text"}, {ErrorRole, "error"}};
}

quint64 ToastListModel::append(const QString &text, bool error)
{
    const int row = int(m_toasts.size());
    beginInsertRows({}, row, row);
    const quint64 id = m_nextId++;
    m_toasts.append({id, text, error});
    endInsertRows();
    return id;
}

void ToastListModel::remove(quint64 id)
{
    for (int row = 0; row < m_toasts.size(); ++row) {
        if (m_toasts.at(row).id == id) {
            beginRemoveRows({}, row, row);
            m_toasts.removeAt(row);
            endRemoveRows();
            return;
        }
    }
}

// ---- FlashNotificationManager

NotificationManager::~NotificationManager() = default;

FlashNotificationManager::FlashNotificationManager(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_toasts(new ToastListModel(this))
    , m_cards(new TopNotificationListModel(this))
{
}

FlashNotificationManager::~FlashNotificationManager() = default;

void FlashNotificationManager::showErrorToast(const QString &text)
{
    showToast(text, true);
}

void FlashNotificationManager::showInfoToast(const QString &text)
{
    showToast(text, false);
}

void FlashNotificationManager::showToast(const QString &text, bool error)
{
    const quint64 id = m_toasts->append(text, error);
    m_clock.singleShot(toastDuration, m_toasts, [toasts = m_toasts, id] { toasts->remove(id); });
}

TopNotification *FlashNotificationManager::showTopSnackBar(int seconds, const QString &message, const QString &title,
                                                           TopNotification::Options options)
{
    if (m_current) {
        m_current->dismiss();
    }
    auto *card = new TopNotification(m_clock, std::chrono::seconds(qMax(0, seconds)), message, title, std::move(options), this);
    m_current = card;
    connect(card, &TopNotification::finished, this, [this, card] {
        if (m_current == card) {
            m_current = nullptr;
        }
        m_cards->remove(card);
        card->deleteLater();
    });
    m_cards->append(card);
    return card;
}

} // namespace vq
