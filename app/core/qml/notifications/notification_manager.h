#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vq {

class AppTimer;
class Clock;

// Selects a top card's colours and default icon.
enum class NotificationTone {
    info,
    success,
    warning,
    error,
};

// "NotificationTone." followed by the name.
QString notificationToneText(NotificationTone tone);

// One top card: what it shows, and its controller. dismiss() closes it whenever it is called; a card
// closed before its view was built leaves right after its first frame.
class TopNotification : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Top cards are shown through the notification manager")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(Tone tone READ qmlTone CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QString actionLabel READ actionLabel CONSTANT)
    Q_PROPERTY(QColor discColor READ discColor CONSTANT)
    Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
    Q_PROPERTY(bool leaving READ isLeaving NOTIFY leavingChanged)

public:
    enum Tone {
        Info = int(NotificationTone::info),
        Success = int(NotificationTone::success),
        Warning = int(NotificationTone::warning),
        Error = int(NotificationTone::error),
    };
    Q_ENUM(Tone)

    static constexpr std::chrono::milliseconds enterDuration{200};
    static constexpr std::chrono::milliseconds exitDuration{120};

    struct Options {
        QString actionLabel;
        // An icon name of the application's icon set; empty for the tone's default.
        QString icon;
        std::function<void()> onTap;
        NotificationTone tone = NotificationTone::info;
    };

    TopNotification(Clock &clock, std::chrono::seconds duration, QString message, QString title, Options options,
                    QObject *parent = nullptr);
    ~TopNotification() override;

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] NotificationTone tone() const { return m_options.tone; }
    [[nodiscard]] Tone qmlTone() const { return Tone(int(m_options.tone)); }
    // The given icon, else the tone's default.
    [[nodiscard]] QString icon() const;
    // Shown only when the card has a tap action.
    [[nodiscard]] QString actionLabel() const { return m_options.onTap ? m_options.actionLabel : QString(); }
    [[nodiscard]] QColor discColor() const;
    [[nodiscard]] QColor iconColor() const;

    [[nodiscard]] bool isBuilt() const { return m_built; }
    [[nodiscard]] bool isClosed() const { return m_closed; }
    [[nodiscard]] bool isLeaving() const { return m_leaving; }
    [[nodiscard]] bool isFinished() const { return m_finished; }

    // The view's first frame of this card: its display time starts; a card already closed leaves.
    Q_INVOKABLE void markBuilt();
    // A tap anywhere on the card: runs the tap action when there is one, else dismisses the card.
    Q_INVOKABLE void tap();
    // Closes the card (a swipe, its owner, or a newer card).
    Q_INVOKABLE void dismiss();
    // While held (its action has the keyboard focus: a reader is on it), the card outlasts its
    // display time; let go past that time, it leaves then. Its owner or a newer card still
    // closes it.
    Q_INVOKABLE void setHeld(bool held);

Q_SIGNALS:
    void leavingChanged();
    // The card has gone.
    void finished();

private:
    void startLeaving();

    Clock &m_clock;
    std::chrono::seconds m_duration;
    QString m_message;
    QString m_title;
    Options m_options;
    std::unique_ptr<AppTimer> m_timer;
    bool m_built = false;
    bool m_closed = false;
    bool m_leaving = false;
    bool m_finished = false;
    bool m_held = false;
    // Its display time ran out while it was held.
    bool m_expired = false;
};

// The cards on screen, the current one last (a replaced card stays while it leaves).
class TopNotificationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the notification manager")

public:
    enum Role {
        // The TopNotification object.
        CardRole = Qt::UserRole + 1,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void append(TopNotification *card);
    void remove(TopNotification *card);
    [[nodiscard]] const QList<TopNotification *> &cards() const { return m_cards; }

private:
    QList<TopNotification *> m_cards;
};

// The toasts on screen, oldest first.
class ToastListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the notification manager")

public:
    enum Role {
        // The toast's text.
        TextRole = Qt::UserRole + 1,
        // Whether it is an error toast (red text).
        ErrorRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Returns the toast's id.
    quint64 append(const QString &text, bool error);
    void remove(quint64 id);

private:
    struct Toast {
        quint64 id;
        QString text;
        bool error;
    };
    QList<Toast> m_toasts;
    quint64 m_nextId = 1;
};

// How every screen and view model shows short messages: toasts near the top for 3 seconds, and
// top cards, one at a time.
class NotificationManager
{
public:
    static constexpr std::chrono::seconds toastDuration{3};

    virtual ~NotificationManager();

    virtual void showErrorToast(const QString &text) = 0;
    virtual void showInfoToast(const QString &text) = 0;
    // Shows a top card for `seconds`, replacing the current one. Note the order: the message comes
    // before the title. Returns the card's controller, owned by the manager (gone once the card
    // has gone).
    virtual TopNotification *showTopSnackBar(int seconds, const QString &message, const QString &title,
                                             TopNotification::Options options = {}) = 0;
};

// The notification manager of the application. Its models are shown by the notification overlay
// that the root view lays over the pages.
class FlashNotificationManager : public QObject, public NotificationManager
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An app-wide service")
    Q_PROPERTY(ToastListModel *toasts READ toasts CONSTANT)
    Q_PROPERTY(TopNotificationListModel *cards READ cards CONSTANT)

public:
    explicit FlashNotificationManager(Clock &clock, QObject *parent = nullptr);
    ~FlashNotificationManager() override;

    Q_INVOKABLE void showErrorToast(const QString &text) override;
    Q_INVOKABLE void showInfoToast(const QString &text) override;
    TopNotification *showTopSnackBar(int seconds, const QString &message, const QString &title,
                                     TopNotification::Options options = {}) override;

    [[nodiscard]] ToastListModel *toasts() const { return m_toasts; }
    [[nodiscard]] TopNotificationListModel *cards() const { return m_cards; }
    // The newest card until it has gone, or null.
    [[nodiscard]] TopNotification *currentCard() const { return m_current; }

private:
    void showToast(const QString &text, bool error);

    Clock &m_clock;
    ToastListModel *m_toasts;
    TopNotificationListModel *m_cards;
    QPointer<TopNotification> m_current;
};

} // namespace vq
