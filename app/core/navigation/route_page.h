#pragma once

#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vq {

class PageStack;

// One page on a navigator's stack: the QML component that shows it, the initial properties it is
// created with (the view models its route builder made) and where it came from. The page owns
// those view models (they are its children), so they live exactly as long as the page is shown,
// its exit transition included.
class RoutePage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pages are built by the router")
    Q_PROPERTY(QUrl component READ component CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(Transition transition READ transition CONSTANT)
    Q_PROPERTY(bool fullscreenDialog READ fullscreenDialog CONSTANT)
    Q_PROPERTY(PageStack *nestedStack READ nestedStack CONSTANT)

public:
    enum class Transition {
        // The platform's page transition.
        Standard,
        // Appears and leaves at once, without animation.
        NoTransition,
    };
    Q_ENUM(Transition)

    RoutePage(QUrl component, QString name, QObject *parent = nullptr);
    ~RoutePage() override;

    [[nodiscard]] QUrl component() const { return m_component; }
    [[nodiscard]] QVariantMap properties() const { return m_properties; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString location() const { return m_location; }
    [[nodiscard]] Transition transition() const { return m_transition; }
    [[nodiscard]] bool fullscreenDialog() const { return m_fullscreenDialog; }
    // The shell's own navigator when this page is the shell; null otherwise.
    [[nodiscard]] PageStack *nestedStack() const { return m_nestedStack; }

    // Adds an initial property. A QObject value without a parent becomes the page's child.
    void setInitialProperty(const QString &name, QObject *value);
    void setInitialProperty(const QString &name, const QVariant &value);
    void setLocation(QString location) { m_location = std::move(location); }
    // The route argument the page was opened with (kept so a refresh can re-run its redirects).
    [[nodiscard]] const QVariant &extra() const { return m_extra; }
    void setExtra(QVariant extra) { m_extra = std::move(extra); }
    void setTransition(Transition transition) { m_transition = transition; }
    void setFullscreenDialog(bool on) { m_fullscreenDialog = on; }
    void setNestedStack(PageStack *stack);
    // Shows the page inside `frame`: the frame becomes the page's component and receives the
    // page's own component as "framedComponent" and its initial properties as "framedProperties",
    // to create inside itself. The page (its view models, result and signals) stays the same.
    void frameIn(const QUrl &frame);

    // Called by the view with the item that shows this page. The page then stays alive until that
    // item is destroyed, so the item never outlives the view models it is bound to.
    Q_INVOKABLE void attachItem(QObject *item);
    [[nodiscard]] bool hasItem() const { return !m_item.isNull(); }
    [[nodiscard]] QObject *item() const { return m_item; }

    // Asked before a navigation takes this page away (the back action, a go elsewhere such as the
    // sidebar or the bottom bar): true lets it go. The page's own closing (a pop it asks for) is not
    // asked again. A page without a guard goes freely.
    using LeaveCheck = std::function<QCoro::Task<bool>()>;
    void setLeaveGuard(LeaveCheck guard) { m_leaveGuard = std::move(guard); }
    // Runs the page's guards: its own, then those of the LeaveGuard items on its screen (a page that
    // holds a navigator of its own has none: its pages answer for themselves). A check under way is
    // shared: every caller gets its answer. True when the page may go, also when it has gone.
    static QCoro::Task<bool> mayLeave(GuardedPointer<RoutePage> page);
    [[nodiscard]] bool checkingLeave() const { return m_checkingLeave; }

    // Whether the back action closes this page (true unless its screen takes the system back for
    // itself, e.g. to end a running session first).
    void setBackClosesPage(bool closes) { m_backClosesPage = closes; }
    [[nodiscard]] bool backClosesPage() const { return m_backClosesPage; }

    // Whether another page lies over this one (or over its navigator): only the keyboard shortcuts
    // of the page on top act (see PageShortcuts). Kept up to date by the page's stack.
    void setCovered(bool covered);
    [[nodiscard]] bool covered() const { return m_covered; }

    // Whether the page has left its stack.
    [[nodiscard]] bool isFinished() const { return m_finished; }
    // Leaves its stack with `result` when it is the stack's top page (what a page that closes
    // itself wants: never the page that has come over it since). False when it is not on top.
    bool closeIfOnTop(const QVariant &result = {});
    // The value the page was closed with (invalid before, or for none).
    [[nodiscard]] const QVariant &result() const { return m_result; }
    // Marks the page removed from its stack with the value it was closed with, and releases it
    // (now, or when its item goes). Only the first call counts.
    void finish(const QVariant &result);

    // Completes with the value `page` is closed with, or with an invalid value when it is gone
    // without one. It always completes: the page may be deleted right after it finishes (or with
    // its stack, unfinished), which would drop a resume queued to the page itself.
    static QCoro::Task<QVariant> resultOf(RoutePage *page);

Q_SIGNALS:
    // The page has left its stack; `result` is the value it was closed with (invalid for none).
    void finished(const QVariant &result);
    // A leave check has answered (true: the page may go).
    void leaveChecked(bool allowed);

private:
    QUrl m_component;
    QString m_name;
    QString m_location;
    QVariant m_extra;
    QVariantMap m_properties;
    Transition m_transition = Transition::Standard;
    bool m_fullscreenDialog = false;
    PageStack *m_nestedStack = nullptr;
    QPointer<QObject> m_item;
    QVariant m_result;
    bool m_finished = false;
    LeaveCheck m_leaveGuard;
    bool m_checkingLeave = false;
    bool m_covered = false;
    bool m_backClosesPage = true;
};

} // namespace vq
