#include "accessible_actions.h"

#include "l10n/localization.h"
#include "qml/accessibility/accessible_forwarding.h"
#include "qml/accessibility/accessible_lists.h"
#include "qml/accessibility/accessible_texts.h"
#include "qml/accessibility/modal_reach.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>

namespace vq {

namespace {

// Carries out a control's accessible press or toggle action. A child of the control: it goes
// with it.
class AccessibleActionBridge : public QObject
{
    Q_OBJECT

public:
    AccessibleActionBridge(QQuickItem *control, QObject *attached)
        : QObject(control)
        , m_control(control)
        , m_attached(attached)
    {
        connectAction("pressAction()");
        reviewRole();
        // The role is settled after the attached object is made (a control sets its own, QML may
        // set another), and may change.
        const QMetaObject *meta = attached->metaObject();
        const int roleChanged = meta->indexOfSignal("roleChanged()");
        const int review = staticMetaObject.indexOfSlot("reviewRole()");
        if (roleChanged >= 0 && review >= 0) {
            QObject::connect(attached, meta->method(roleChanged), this, staticMetaObject.method(review));
        }
        // Screen readers hear of the control's enabled state changing (Qt Quick tells them nothing).
        QObject::connect(control, &QQuickItem::enabledChanged, this, [control] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(control, changed);
            QAccessible::updateAccessibility(&event);
        });
    }

public Q_SLOTS:
    // As a tap, through the path Space takes: the control is pressed and released, checks or
    // clears itself as it would on a tap (a check box's own rule included) and emits `clicked`.
    // A disabled or hidden control does nothing, as under the pointer.
    void activate()
    {
        if (!m_control || !m_control->isEnabled() || !m_control->isVisible()) {
            return;
        }
        const QPointer<QQuickItem> control(m_control);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(control, &press);
        if (!control) {
            return;
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(control, &release);
    }

    // A control that screen readers know as a check box or a radio button (or that checks itself)
    // is toggled as well as pressed; they list "Toggle" for it.
    void reviewRole()
    {
        if (m_toggled || !m_control || !m_attached) {
            return;
        }
        const auto role = QAccessible::Role(m_attached->property("role").toInt());
        if (role == QAccessible::CheckBox || role == QAccessible::RadioButton || m_control->inherits("QQuickCheckBox")
            || m_control->inherits("QQuickRadioButton") || m_control->inherits("QQuickSwitch")
            || m_control->property("checkable").toBool()) {
            m_toggled = connectAction("toggleAction()");
        }
    }

private:
    bool connectAction(const char *signature)
    {
        const QMetaObject *meta = m_attached->metaObject();
        const int signal = meta->indexOfSignal(signature);
        const int slot = staticMetaObject.indexOfSlot("activate()");
        if (signal < 0 || slot < 0) {
            return false;
        }
        return bool(QObject::connect(m_attached, meta->method(signal), this, staticMetaObject.method(slot)));
    }

    QPointer<QQuickItem> m_control;
    QPointer<QObject> m_attached;
    bool m_toggled = false;
};

// Tells screen readers that a combo box's choice changed (they read it anew). A child of the
// combo box: it goes with it.
class ComboChoiceNotifier : public QObject
{
    Q_OBJECT

public:
    explicit ComboChoiceNotifier(QQuickItem *combo)
        : QObject(combo)
        , m_combo(combo)
    {
        const QMetaObject *meta = combo->metaObject();
        const int changed = meta->indexOfSignal("displayTextChanged()");
        const int slot = staticMetaObject.indexOfSlot("notify()");
        if (changed >= 0 && slot >= 0) {
            QObject::connect(combo, meta->method(changed), this, staticMetaObject.method(slot));
        }
    }

public Q_SLOTS:
    void notify()
    {
        if (m_combo) {
            QAccessibleValueChangeEvent event(m_combo, m_combo->property("displayText"));
            QAccessible::updateAccessibility(&event);
        }
    }

private:
    QPointer<QQuickItem> m_combo;
};

// The popup list of a combo box (Qt Quick's ComboBox, private to it and reached through its
// properties); null for any other item.
QObject *comboPopupOf(const QQuickItem *item)
{
    return item && item->inherits("QQuickComboBox") ? item->property("popup").value<QObject *>() : nullptr;
}

// The combo box whose popup list shows `row` (one of its delegates), or null.
QQuickItem *comboBoxOfRow(const QQuickItem *row)
{
    for (const QQuickItem *at = row ? row->parentItem() : nullptr; at; at = at->parentItem()) {
        QObject *popup = at->parent();
        if (!popup || !popup->inherits("QQuickPopup")) {
            continue;
        }
        // A combo box's popup hangs from the combo box, which holds it as its own.
        for (QObject *owner : {popup->property("parent").value<QObject *>(), popup->parent()}) {
            auto *combo = qobject_cast<QQuickItem *>(owner);
            if (combo && comboPopupOf(combo) == popup) {
                return combo;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// The combo box whose popup list `item` draws (the popup's own item), or null.
QQuickItem *comboBoxOfList(const QQuickItem *item)
{
    QObject *popup = item && item->inherits("QQuickPopupItem") ? item->parent() : nullptr;
    if (!popup || !popup->inherits("QQuickPopup")) {
        return nullptr;
    }
    for (QObject *owner : {popup->property("parent").value<QObject *>(), popup->parent()}) {
        auto *combo = qobject_cast<QQuickItem *>(owner);
        if (combo && comboPopupOf(combo) == popup) {
            return combo;
        }
    }
    return nullptr;
}

// Whether `row`, a row of `combo`'s popup list (a list view's delegate, as a combo box's rows
// are), shows the combo box's current choice; none does while nothing is chosen.
bool isCurrentRowOf(QQuickItem *combo, const QQuickItem *row)
{
    for (QQuickItem *view = row->parentItem(); view; view = view->parentItem()) {
        if (view->inherits("QQuickItemView")) {
            QQuickItem *shown = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, shown), Q_ARG(int, combo->property("currentIndex").toInt()));
            return shown == row;
        }
    }
    return false;
}

bool isPasswordField(const QQuickItem *item)
{
    if (!item || !item->inherits("QQuickTextInput")) {
        return false;
    }
    // TextInput.Password and TextInput.PasswordEchoOnEdit. (The enum of Qt Quick's private
    // class does not convert to a number: it is read as one.)
    const QVariant mode = item->property("echoMode");
    const int echoMode = mode.metaType().flags().testFlag(QMetaType::IsEnumeration) && mode.metaType().sizeOf() == sizeof(int)
                             ? *static_cast<const int *>(mode.constData())
                             : mode.toInt();
    return echoMode == 2 || echoMode == 3;
}

// The first control shown in the tree from `node` on (itself included): what a text just before it
// would be the label of. Null where there is none.
QAccessibleInterface *firstControlFrom(QAccessibleInterface *node)
{
    if (!node || !node->isValid() || node->state().invisible) {
        return nullptr;
    }
    const QAccessible::Role role = node->role();
    if (const auto *item = qobject_cast<const QQuickItem *>(node->object());
        item && readsItsTextsByName(item) && role != QAccessible::StaticText && role != QAccessible::Heading) {
        return node;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *found = firstControlFrom(node->child(i))) {
            return found;
        }
    }
    return nullptr;
}

// Whether the text `text`, the child `index` of `parent`, is the label of the control that comes
// next (a field's caption above its box): the control reads it by its name.
bool labelsTheNextControl(const QAccessibleInterface *parent, int index, const QString &text)
{
    for (int i = index + 1; i < parent->childCount(); ++i) {
        QAccessibleInterface *next = parent->child(i);
        if (!next || !next->isValid() || next->state().invisible) {
            continue;
        }
        const QAccessibleInterface *control = firstControlFrom(next);
        return control && control->text(QAccessible::Name).trimmed() == text;
    }
    return false;
}

// What a dialog says, as a screen reader announces it: the texts shown in its tree outside its
// controls and headings (its title, a section's), static texts and paragraphs, in reading order,
// one a line. A text a control reads (a row's subtitle, a button's label, a field's caption) is
// the control's own; a popup inside it says its own.
QString messageUnder(const QAccessibleInterface *node)
{
    QStringList lines;
    const std::function<void(const QAccessibleInterface *)> visit = [&](const QAccessibleInterface *at) {
        for (int i = 0; i < at->childCount(); ++i) {
            QAccessibleInterface *child = at->child(i);
            if (!child || !child->isValid() || child->state().invisible) {
                continue;
            }
            const QAccessible::Role role = child->role();
            if (role == QAccessible::StaticText || role == QAccessible::Paragraph) {
                const QString text = child->text(QAccessible::Name).trimmed();
                if (!text.isEmpty() && (lines.isEmpty() || lines.constLast() != text) && !labelsTheNextControl(at, i, text)) {
                    lines << text;
                }
                continue;
            }
            const auto *item = qobject_cast<const QQuickItem *>(child->object());
            if (role == QAccessible::Heading || role == QAccessible::Dialog || role == QAccessible::PopupMenu || role == QAccessible::List
                || (item && readsItsTextsByName(item))) {
                continue;
            }
            visit(child);
        }
    };
    visit(node);
    return lines.join(u'\n');
}

// Qt Quick's own interface of a node (`quick`), with the texts under the node read as they show:
// before its nodes are listed, every text that nothing reads yet becomes a node of its own
// (revealTexts).
template <typename Object>
class TextsRevealingInterface : public ForwardingAccessible<Object>
{
public:
    TextsRevealingInterface(Object *object, QAccessibleInterface *quick)
        : ForwardingAccessible<Object>(object, quick)
    {
    }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0) {
            revealTexts();
        }
        return this->quick()->child(index);
    }
    int childCount() const override
    {
        revealTexts();
        return this->quick()->childCount();
    }

protected:
    virtual void revealTexts() const = 0;
};

// Qt Quick's own accessible interface of a control, mended where Qt 6.4's falls short:
// - It never reports an item disabled, so a control drawn disabled (and deaf to taps and presses)
//   would read as enabled. This one adds the disabled state, and takes the control out of the
//   focus order, while the control is not enabled.
// - A control under an open modal dialog, sheet or panel, which no tap reaches, reads as disabled
//   too, and carries out no action; so does one that declares itself unavailable
//   (`accessibleDisabled`: a link that stays a stop of the Tab order while it waits), which keeps
//   its place in the focus order.
// - A slider reports the range it has (`from`, `to`, `stepSize`): Qt's reads properties of the
//   old controls and reports 0 to 0. Its value set or stepped by a screen reader is a user's
//   move (`moved`), as by the keys.
// - A password field shows its text to nobody: no value, no text to read, however the field
//   echoes. Its name, which Qt Quick withholds from a field that has hidden a password, is its
//   `accessibleName` property.
// - A combo box's popup list reads as a list named by the combo box (Qt reads it as a dialog
//   without a name). A popup that declares an `accessibleRole` (a layer of notices: a
//   notification) reads as that, not as Qt's dialog. A scroll bar that the screen left without a name reads "滚动" ("Scroll"). A
//   field without a description is described by its hint (placeholder text).
// - A combo box offers only the focus: this one also takes a press, which opens its list (or
//   closes it) as a tap does, reports its choice as its value and as read-only text (where
//   screen readers on Linux read a combo box's value), and whether its list is open (expanded);
//   a change of the choice is announced. The rows of the list are selectable and checkable, the
//   row of the current choice selected and checked; a row's press chooses it as a tap does (the
//   rows are buttons).
// - A radio button whose group gathers its choices (accessible_lists.h) has their node for its
//   parent, so that its place is counted among them.
//
// Qt Quick's interface stays in the accessibility cache under an id of its own, which nothing
// hands out; it goes with the control.
class EnabledStateInterface final : public TextsRevealingInterface<QQuickItem>,
                                    public QAccessibleActionInterface,
                                    public QAccessibleValueInterface,
                                    public QAccessibleTextInterface
{
public:
    EnabledStateInterface(QQuickItem *control, QAccessibleInterface *quick)
        : TextsRevealingInterface(control, quick)
    {
    }

    // Valid while Qt Quick's interface is, which watches the control itself.
    bool isValid() const override { return quick()->isValid(); }
    // A choice gathered with the other choices of its group stands in their node.
    QAccessibleInterface *parent() const override { return parentOfChoice(this, quick()->parent()); }
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value && isPasswordField(target())) {
            return {};
        }
        if (type == QAccessible::Value && isComboBox()) {
            return target()->property("currentIndex").toInt() >= 0 ? target()->property("displayText").toString() : QString();
        }
        const QString text = quick()->text(type);
        // A dialog the screen did not describe is described by what it says: Orca reads a
        // dialog's description as the focus enters it, where the dialog holds no label of three
        // words or more (a Chinese sentence is one), which it reads instead.
        if (type == QAccessible::Description && text.isEmpty() && target() && role() == QAccessible::Dialog) {
            return messageUnder(this);
        }
        // Qt Quick's text field replaces the description given in `Accessible.description` with
        // its hint when a screen reader starts after the field was made (and nothing tells the
        // field's binding again): a field that declares its `accessibleDescription` is described
        // by it.
        if (type == QAccessible::Description && target() && target()->inherits("QQuickTextInput")) {
            if (const QString declared = target()->property("accessibleDescription").toString(); !declared.isEmpty()) {
                return declared;
            }
        }
        // A field's hint, shown while it is empty, describes it.
        if (type == QAccessible::Description && text.isEmpty() && target()) {
            const QVariant hint = target()->property("placeholderText");
            if (hint.isValid()) {
                return hint.toString();
            }
        }
        // A combo box's list is named by the combo box; a scroll bar the screen left unnamed is
        // named as what it does.
        if (type == QAccessible::Name && text.isEmpty()) {
            if (QQuickItem *combo = comboBoxOfList(target())) {
                QAccessibleInterface *node = QAccessible::queryAccessibleInterface(combo);
                return node ? node->text(QAccessible::Name) : QString();
            }
            if (target() && target()->inherits("QQuickScrollBar")) {
                QQmlEngine *engine = qmlEngine(target());
                return engine && !Localization::of(*engine)->isZh() ? QStringLiteral("Scroll") : QStringLiteral("滚动");
            }
        }
        // Qt Quick withholds the name given in `Accessible.name` from a field that has hidden a
        // password (also once it shows it): the field's `accessibleName` names it.
        if (type == QAccessible::Name && text.isEmpty() && target() && target()->inherits("QQuickTextInput")) {
            return target()->property("accessibleName").toString();
        }
        return text;
    }
    void setText(QAccessible::Text type, const QString &text) override
    {
        if (!covered()) {
            quick()->setText(type, text);
        }
    }
    QAccessible::Role role() const override
    {
        // A combo box's popup is its list, not a dialog.
        if (comboBoxOfList(target())) {
            return QAccessible::List;
        }
        // A popup that is no dialog (a layer of notices) says what it is by its `accessibleRole`,
        // and so does a control whose role Qt 6.4 would overwrite with its own (a button that is
        // one of a single choice reads as a radio button: Orca speaks a radio button's checked
        // state, not a push button's).
        const QObject *popup = target() && target()->inherits("QQuickPopupItem") ? target()->parent() : nullptr;
        if (const QObject *declaring = popup ? popup : target()) {
            const QVariant declared = declaring->property("accessibleRole");
            if (declared.isValid() && declared.toInt() > 0) {
                return QAccessible::Role(declared.toInt());
            }
        }
        return quick()->role();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = quick()->state();
        if (target() && (!target()->isEnabled() || covered())) {
            state.disabled = true;
            state.focusable = false;
        } else if (declaredUnavailable()) {
            state.disabled = true;
        }
        if (isPasswordField(target())) {
            state.passwordEdit = true;
        }
        if (isComboBox()) {
            state.expandable = true;
            state.expanded = listShown();
        } else if (QQuickItem *combo = comboBoxOfRow(target())) {
            // The row of the choice reads checked, as a picker's does, besides selected.
            state.selectable = true;
            state.checkable = true;
            state.selected = state.checked = isCurrentRowOf(combo, target());
        }
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ActionInterface:
            return quick()->actionInterface() ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
        case QAccessible::ValueInterface:
            if (isSlider()) {
                return static_cast<QAccessibleValueInterface *>(this);
            }
            break;
        case QAccessible::TextInterface:
            if (isComboBox()) {
                return static_cast<QAccessibleTextInterface *>(this);
            }
            [[fallthrough]];
        case QAccessible::EditableTextInterface:
            if (isPasswordField(target())) {
                return nullptr;
            }
            break;
        default:
            break;
        }
        return quick()->interface_cast(type);
    }

    // QAccessibleActionInterface
    // A covered control lists its actions as a disabled one does, and ignores them as well.
    // Each action once: Qt Quick lists the press (or step) of a control's role, and again each
    // action whose signal of the attached object has a receiver, which every button's has here.
    // Every button offers the press, whatever its role (a tab's role has none in Qt Quick).
    QStringList actionNames() const override
    {
        QStringList names = quick()->actionInterface()->actionNames();
        if ((isComboBox() || actionBridge()) && !names.contains(pressAction())) {
            names.prepend(pressAction());
        }
        names.removeDuplicates();
        return names;
    }
    void doAction(const QString &action) override
    {
        if (covered() || declaredUnavailable()) {
            return;
        }
        if (isComboBox() && action == pressAction()) {
            // As a tap: the list opens, or closes when it is open; a disabled or hidden combo box
            // does nothing.
            QObject *list = comboPopupOf(target());
            if (list && target()->isEnabled() && target()->isVisible()) {
                // A tap gives the box the focus, which its list takes while open and gives back.
                if (target()->property("focusPolicy").toInt() & Qt::ClickFocus) {
                    target()->forceActiveFocus(Qt::MouseFocusReason);
                }
                QMetaObject::invokeMethod(list, listShown() ? "close" : "open");
            }
            return;
        }
        if (isSlider() && (action == increaseAction() || action == decreaseAction())) {
            // As the arrow keys do: a step, and `moved` when the value changed.
            if (target()->isEnabled()) {
                const QVariant before = currentValue();
                QMetaObject::invokeMethod(target(), action == increaseAction() ? "increase" : "decrease");
                reportMoved(before);
            }
            return;
        }
        // A button's press and toggle act as a tap, through the control's own bridge: the role's
        // action list of Qt Quick may not reach it (a tab's).
        if (AccessibleActionBridge *bridge = actionBridge(); bridge && (action == pressAction() || action == toggleAction())) {
            bridge->activate();
            return;
        }
        quick()->actionInterface()->doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        return quick()->actionInterface()->keyBindingsForAction(action);
    }

    // QAccessibleValueInterface, for sliders.
    QVariant currentValue() const override { return target() ? target()->property("value") : QVariant(); }
    void setCurrentValue(const QVariant &value) override
    {
        if (target() && target()->isEnabled() && !covered()) {
            const QVariant before = currentValue();
            target()->setProperty("value", value);
            reportMoved(before);
        }
    }
    QVariant maximumValue() const override { return target() ? target()->property("to") : QVariant(); }
    QVariant minimumValue() const override { return target() ? target()->property("from") : QVariant(); }
    QVariant minimumStepSize() const override { return target() ? target()->property("stepSize") : QVariant(); }

    // QAccessibleTextInterface, for combo boxes: the choice shown, as read-only text (screen
    // readers on Linux read a combo box's value there; Qt Quick's gives them none).
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString choice = text(QAccessible::Value);
        return choice.mid(startOffset, endOffset < 0 ? -1 : endOffset - startOffset);
    }
    int characterCount() const override { return int(text(QAccessible::Value).size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // A slider's owner learns of a user's change through `moved` (the value also follows
    // bindings): a screen reader's change is the user's.
    void reportMoved(const QVariant &before)
    {
        if (target() && currentValue() != before) {
            QMetaObject::invokeMethod(target(), "moved");
        }
    }
    // The bridge that carries out a button's press and toggle; null for other controls.
    AccessibleActionBridge *actionBridge() const
    {
        return target() ? target()->findChild<AccessibleActionBridge *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }
    bool isSlider() const { return target() && target()->inherits("QQuickSlider"); }
    bool isComboBox() const { return target() && target()->inherits("QQuickComboBox"); }
    // Whether the combo box's list is open.
    bool listShown() const
    {
        const QObject *list = comboPopupOf(target());
        return list && list->property("visible").toBool();
    }
    // Out of a tap's reach: under an open modal popup or panel.
    bool covered() const { return !target() || outOfModalReach(target()); }
    // Unavailable by its own word (`accessibleDisabled`), though it takes the focus.
    bool declaredUnavailable() const { return target() && target()->property("accessibleDisabled").toBool(); }
    void revealTexts() const override
    {
        if (target() && !readsItsTextsByName(target())) {
            revealTextsUnder(target());
        }
    }
};

// Qt Quick's interface of a window, whose texts are read as they show: before its nodes are
// listed, every text of its content that nothing reads yet becomes a node (revealTextsUnder).
class WindowTextsInterface final : public TextsRevealingInterface<QQuickWindow>
{
public:
    WindowTextsInterface(QQuickWindow *window, QAccessibleInterface *quick)
        : TextsRevealingInterface(window, quick)
    {
    }

private:
    void revealTexts() const override
    {
        if (target()) {
            revealTextsUnder(target()->contentItem());
        }
    }
};

// The control whose Qt Quick interface is being made for an EnabledStateInterface: the factory
// passes it by while the ordinary query makes it.
QObject *g_makingQuickInterfaceOf = nullptr;

// Qt Quick's own interface of `object`, made by the ordinary query with this factory stepping
// aside, and deleted when `object` goes (the cache deletes only the wrapper made of it); null
// where Qt Quick has none.
QAccessibleInterface *quickInterfaceOf(QObject *object)
{
    g_makingQuickInterfaceOf = object;
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(object);
    g_makingQuickInterfaceOf = nullptr;
    if (quick) {
        const QAccessible::Id quickId = QAccessible::uniqueId(quick);
        QObject::connect(object, &QObject::destroyed, [quickId] { QAccessible::deleteAccessibleInterface(quickId); });
    }
    return quick;
}

// Asked for every object the accessibility tree meets, once per class of its ancestry, before Qt
// Quick's own factory (which answers for the class QQuickItem, further up): when it sees an
// AbstractButton it hooks the actions up, and for it and every other control or text box answers
// with Qt Quick's interface (which emits the attached object's action signals) wrapped as above.
QAccessibleInterface *hookUpControlActions(const QString &className, QObject *object)
{
    if (className == QLatin1String("QQuickWindow") && object != g_makingQuickInterfaceOf) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            return nullptr;
        }
        QAccessibleInterface *quick = quickInterfaceOf(window);
        return quick ? new WindowTextsInterface(window, quick) : nullptr;
    }
    // Buttons first (the class comes before QQuickControl in a button's ancestry); pages and the
    // item a popup draws in (a page) before Qt Quick's own interface of a page answers for them;
    // then every other control (sliders, scroll bars) and the text boxes.
    const bool button = className == QLatin1String("QQuickAbstractButton");
    if ((!button && className != QLatin1String("QQuickPage") && className != QLatin1String("QQuickControl")
         && className != QLatin1String("QQuickTextInput") && className != QLatin1String("QQuickTextEdit"))
        || object == g_makingQuickInterfaceOf) {
        return nullptr;
    }
    auto *control = qobject_cast<QQuickItem *>(object);
    if (!control) {
        return nullptr;
    }
    if (button) {
        QObject *attached = accessibleAttachedOf(control);
        if (!attached) {
            return nullptr;
        }
        if (!control->findChild<AccessibleActionBridge *>(QString(), Qt::FindDirectChildrenOnly)) {
            new AccessibleActionBridge(control, attached);
        }
    }
    if (control->inherits("QQuickComboBox") && !control->findChild<ComboChoiceNotifier *>(QString(), Qt::FindDirectChildrenOnly)) {
        new ComboChoiceNotifier(control);
    }
    QAccessibleInterface *quick = quickInterfaceOf(control);
    return quick ? new EnabledStateInterface(control, quick) : nullptr;
}

} // namespace

void installAccessibleControlActions()
{
    // Installing the same factory again is a no-op.
    QAccessible::installFactory(hookUpControlActions);
    // After the controls' factory: lists are asked first.
    installAccessibleLists();
    // A window whose interface a screen reader asked for before has Qt Quick's in the cache: it is
    // made again, through the factory, the next time it is asked for.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        QAccessibleInterface *node = quick ? QAccessible::queryAccessibleInterface(quick) : nullptr;
        if (node && !dynamic_cast<WindowTextsInterface *>(node)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
        }
    }
}

} // namespace vq

#include "accessible_actions.moc"
