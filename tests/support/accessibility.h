#pragma once

// Reaching the controls of a Qt Quick window as a screen reader or voice control does: through the
// accessibility tree and its actions (header only: for the tests that link Qt Quick themselves).

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <QMetaEnum>

#include <algorithm>
#include <functional>

namespace vq::test {

inline const QString kPress = QAccessibleActionInterface::pressAction();
inline const QString kToggle = QAccessibleActionInterface::toggleAction();

// What a screen reader's bridge does when it starts, for one scope: the controls shown take their
// roles and names, and offer their actions. (The offscreen platform has no bridge of its own.)
class ScreenReaderOn
{
public:
    ScreenReaderOn() { QAccessible::setActive(true); }
    ~ScreenReaderOn() { QAccessible::setActive(false); }
    ScreenReaderOn(const ScreenReaderOn &) = delete;
    ScreenReaderOn &operator=(const ScreenReaderOn &) = delete;
};

// Sends a control the accessible action a screen reader sends it; false when the control does not
// offer that action.
inline bool actOn(QQuickItem *control, const QString &action)
{
    QAccessibleInterface *node = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    QAccessibleActionInterface *actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) {
        return false;
    }
    actions->doAction(action);
    return true;
}

// The controls shown in the window (every button, check box, tab, link or row a tap acts on)
// that offer a screen reader neither a press nor a toggle action, by object name and name.
inline QStringList controlsWithoutAction(QQuickWindow &window)
{
    QStringList missing;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        const QAccessible::Role role = node->role();
        const bool control = (node->object() && node->object()->inherits("QQuickAbstractButton")) || role == QAccessible::Button
                             || role == QAccessible::CheckBox || role == QAccessible::RadioButton || role == QAccessible::PageTab
                             || role == QAccessible::Link;
        if (control) {
            const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
            if (!actions.contains(kPress) && !actions.contains(kToggle)) {
                missing << QStringLiteral("%1 \"%2\"").arg(node->object() ? node->object()->objectName() : QString(),
                                                           node->text(QAccessible::Name));
            }
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window));
    return missing;
}

// -------------------------------------------------------------------------------------------------
// Per-screen tables of what a screen reader meets: each control's role, name, actions and state,
// and the texts it can read (names, descriptions and static texts).
// -------------------------------------------------------------------------------------------------

// The accessible node of an item (null when it has none).
inline QAccessibleInterface *accessibleNodeOf(QQuickItem *item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// The words a table uses for the states a screen reader announces or acts on.
inline QStringList accessibleStateWords(QAccessible::State state)
{
    QStringList words;
    const auto add = [&words](bool set, const char *word) {
        if (set) {
            words << QLatin1String(word);
        }
    };
    add(state.focusable, "focusable");
    add(state.focused, "focused");
    add(state.checkable, "checkable");
    add(state.checked, "checked");
    add(state.selectable, "selectable");
    add(state.selected, "selected");
    add(state.disabled, "disabled");
    add(state.invisible, "invisible");
    add(state.passwordEdit, "password");
    add(state.readOnly, "readonly");
    add(state.expandable, "expandable");
    add(state.expanded, "expanded");
    return words;
}

// One node as a table row prints it: role "name" [actions] {states} (description).
inline QString accessibleSummary(QAccessibleInterface *node)
{
    if (!node || !node->isValid()) {
        return QStringLiteral("<no accessible node>");
    }
    const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
    QString line = QStringLiteral("%1 \"%2\" [%3] {%4}")
                       .arg(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role())),
                            node->text(QAccessible::Name), actions.join(u','), accessibleStateWords(node->state()).join(u','));
    if (!node->text(QAccessible::Description).isEmpty()) {
        line += QStringLiteral(" (%1)").arg(node->text(QAccessible::Description));
    }
    return line;
}

// One control of a screen's table: found by object name (the first shown item of that name); its
// role and name as expected, offering at least `actions`, with every state of `states` set and
// every state written "!state" clear.
struct AccessibleRow {
    QString objectName;
    QAccessible::Role role;
    QString name;
    QStringList actions;
    QStringList states;
};

// The rows of `table` that the controls under `scope` do not match, each with what the tree
// reports instead; empty when every row holds.
inline QStringList accessibleTableMismatches(QQuickItem *scope, const QList<AccessibleRow> &table)
{
    const std::function<QQuickItem *(QQuickItem *, const QString &)> find = [&find](QQuickItem *from, const QString &name) -> QQuickItem * {
        if (!from || !from->isVisible()) {
            return nullptr;
        }
        if (from->objectName() == name) {
            return from;
        }
        const QList<QQuickItem *> children = from->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    };
    QStringList mismatches;
    for (const AccessibleRow &row : table) {
        QAccessibleInterface *node = accessibleNodeOf(find(scope, row.objectName));
        if (!node || !node->isValid()) {
            mismatches << QStringLiteral("%1: not shown, or not in the tree").arg(row.objectName);
            continue;
        }
        const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
        const QStringList states = accessibleStateWords(node->state());
        bool holds = node->role() == row.role && node->text(QAccessible::Name) == row.name;
        for (const QString &action : row.actions) {
            holds = holds && actions.contains(action);
        }
        for (const QString &state : row.states) {
            holds = holds && (state.startsWith(u'!') ? !states.contains(state.mid(1)) : states.contains(state));
        }
        if (!holds) {
            mismatches << QStringLiteral("%1: wanted %2 \"%3\" [%4] {%5}, reads %6")
                              .arg(row.objectName, QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(row.role)),
                                   row.name, row.actions.join(u','), row.states.join(u','), accessibleSummary(node));
        }
    }
    return mismatches;
}

// The nodes a screen reader meets first under `scope`: its own node, or where the item has none
// (a plain Item, a layout), the nearest nodes among the items under it.
inline void forEachAccessibleTop(QQuickItem *scope, const std::function<void(QAccessibleInterface *)> &visit)
{
    if (!scope || !scope->isVisible()) {
        return;
    }
    if (QAccessibleInterface *node = accessibleNodeOf(scope)) {
        visit(node);
        return;
    }
    const QList<QQuickItem *> children = scope->childItems();
    for (QQuickItem *child : children) {
        forEachAccessibleTop(child, visit);
    }
}

// Every text a screen reader can read in the shown tree under `scope`'s node: each node's name
// and description, and the whole text of a node with a text interface.
inline QStringList readableTexts(QQuickItem *scope)
{
    QStringList texts;
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        for (const QString &text : {node->text(QAccessible::Name), node->text(QAccessible::Description)}) {
            if (!text.isEmpty()) {
                texts << text;
            }
        }
        if (QAccessibleTextInterface *text = node->textInterface(); text && text->characterCount() > 0) {
            texts << text->text(0, text->characterCount());
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    forEachAccessibleTop(scope, [&visit](QAccessibleInterface *node) { visit(node); });
    return texts;
}

// Whether a screen reader can read `text` whole (within one name, description or text) under `scope`.
inline bool readsText(QQuickItem *scope, const QString &text)
{
    const QStringList texts = readableTexts(scope);
    return std::any_of(texts.begin(), texts.end(), [&text](const QString &readable) { return readable.contains(text); });
}

// Whether a screen reader can read exactly `text` (one whole name, description or text) under `scope`.
inline bool readsWholeText(QQuickItem *scope, const QString &text)
{
    return readableTexts(scope).contains(text);
}

// The shown tree under `scope`, one node a line, indented by depth (for a failure's message).
inline QString accessibleTreeDump(QQuickItem *scope)
{
    QString dump;
    const std::function<void(QAccessibleInterface *, int)> visit = [&](QAccessibleInterface *node, int depth) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        dump += QString(depth * 2, u' ') + (node->object() ? node->object()->objectName() + u' ' : QString()) + accessibleSummary(node) + u'\n';
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i), depth + 1);
        }
    };
    forEachAccessibleTop(scope, [&visit](QAccessibleInterface *node) { visit(node, 0); });
    return dump;
}

} // namespace vq::test
