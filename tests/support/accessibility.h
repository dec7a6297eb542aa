#pragma once

// Reaching the controls of a Qt Quick window as a screen reader or voice control does: through the
// accessibility tree and its actions (header only: for the tests that link Qt Quick themselves).

#include "painted_texts.h"
#include "quick_items.h"

#include <QAccessible>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <QMetaEnum>

#include <algorithm>
#include <functional>
#include <optional>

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
                             || role == QAccessible::Link || role == QAccessible::ComboBox;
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

// One control of a screen's table: found by object name (the first shown item of that name under
// the table's scope: a window's content item takes in its open popups too); its role and name as
// expected, offering at least `actions`, with every state of `states` set and every state written
// "!state" clear (the words of accessibleStateWords).
struct AccessibleRow {
    QString objectName;
    QAccessible::Role role;
    QString name;
    QStringList actions;
    QStringList states;
};

// The states of one option of a single choice: checked while it is the chosen one, and then
// neither checked nor selected.
inline QStringList checkedWhen(bool chosen)
{
    return chosen ? QStringList{QStringLiteral("checked")} : QStringList{QStringLiteral("!checked"), QStringLiteral("!selected")};
}

// The rows of `table` that the controls under `scope` do not match, each with what the tree
// reports instead; empty when every row holds.
inline QStringList accessibleTableMismatches(QQuickItem *scope, const QList<AccessibleRow> &table)
{
    QStringList mismatches;
    for (const AccessibleRow &row : table) {
        QAccessibleInterface *node = accessibleNodeOf(findShownItem(scope, row.objectName));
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

// The nodes shown under `scope` that a screen reader would announce with no name: controls (a
// node of a control's role, or one offering a press, toggle or step), graphics and bare client
// areas; each by object name and summary. Empty when every such node is named.
inline QStringList unnamedNodes(QQuickItem *scope)
{
    static const QList<QAccessible::Role> controlRoles{QAccessible::Button,     QAccessible::CheckBox,     QAccessible::RadioButton,
                                                       QAccessible::PageTab,    QAccessible::Link,         QAccessible::ComboBox,
                                                       QAccessible::EditableText, QAccessible::Slider,     QAccessible::ListItem,
                                                       QAccessible::MenuItem,   QAccessible::Graphic,      QAccessible::Client};
    QStringList unnamed;
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
        const bool acts = actions.contains(kPress) || actions.contains(kToggle) || actions.contains(QAccessibleActionInterface::increaseAction());
        if ((acts || controlRoles.contains(node->role())) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            // Where it is: its object name, or its class under the nearest item that has one.
            QString where;
            auto *item = qobject_cast<QQuickItem *>(node->object());
            if (item && item->objectName().isEmpty()) {
                const QQuickItem *named = item->parentItem();
                while (named && named->objectName().isEmpty()) {
                    named = named->parentItem();
                }
                where = QString::fromLatin1(item->metaObject()->className()) + QStringLiteral(" in ") + (named ? named->objectName() : QString());
            } else if (node->object()) {
                where = node->object()->objectName();
            }
            unnamed << where + u' ' + accessibleSummary(node);
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    forEachAccessibleTop(scope, visit);
    return unnamed;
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

// ---- What a screen reader learns of one control: role, name, actions, state, value, text ----
// (Tables of a screen's controls compare these against what a sighted user sees and can do.)

// The control's node in the accessibility tree (null for none).
inline QAccessibleInterface *accessibleOf(QObject *control)
{
    return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
}

// The actions the control offers a screen reader, by name ("Press", "Toggle", "SetFocus", ...).
inline QStringList accessibleActionsOf(QObject *control)
{
    QAccessibleInterface *node = accessibleOf(control);
    return node && node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
}

// The first node shown under `from` (itself included, in reading order) that `matches`, or null.
inline QAccessibleInterface *findAccessibleUnder(QAccessibleInterface *from, const std::function<bool(QAccessibleInterface *)> &matches)
{
    if (!from || !from->isValid() || from->state().invisible) {
        return nullptr;
    }
    if (matches(from)) {
        return from;
    }
    for (int i = 0; i < from->childCount(); ++i) {
        if (QAccessibleInterface *found = findAccessibleUnder(from->child(i), matches)) {
            return found;
        }
    }
    return nullptr;
}

// The node of the window's tree whose object is named `objectName` (the first met in reading
// order among the nodes shown), or null.
inline QAccessibleInterface *findAccessible(QQuickWindow &window, const QString &objectName)
{
    return findAccessibleUnder(QAccessible::queryAccessibleInterface(&window),
                               [&](QAccessibleInterface *node) { return node->object() && node->object()->objectName() == objectName; });
}

// The names (or, for nameless static texts, the values) of every node shown in the window's tree
// with role `role`: what a screen reader reads out of the window as texts, headings and so on.
inline QStringList accessibleTextsOf(QQuickWindow &window, QAccessible::Role role = QAccessible::StaticText)
{
    QStringList texts;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        if (node->role() == role) {
            const QString name = node->text(QAccessible::Name);
            texts << (name.isEmpty() ? node->text(QAccessible::Value) : name);
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window));
    return texts;
}

// The controls shown in the window that a screen reader could still act on (enabled, offering a
// press, toggle, increase or focus action) outside `within` (a dialog's or sheet's item): while a
// modal popup is open, none, by object name and name.
inline QStringList actionableOutside(QQuickWindow &window, const QQuickItem *within)
{
    QStringList actionable;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        auto *item = qobject_cast<QQuickItem *>(node->object());
        bool inside = false;
        for (const QQuickItem *at = item; at && !inside; at = at->parentItem()) {
            inside = at == within;
        }
        if (inside) {
            return;
        }
        const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
        const bool acts = actions.contains(kPress) || actions.contains(kToggle)
                          || actions.contains(QAccessibleActionInterface::increaseAction());
        if (acts && !node->state().disabled) {
            actionable << QStringLiteral("%1 \"%2\"").arg(node->object() ? node->object()->objectName() : QString(),
                                                          node->text(QAccessible::Name));
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window));
    return actionable;
}

// ---- The rules a screen reader's walk holds on every screen ------------------------------------

// One node of the window's shown tree as the rules read it: what it reads (its name, description
// and text, without white space), where it is, and whether it is a control that acts.
struct ReadNode {
    QAccessibleInterface *node = nullptr;
    QString readable;
    QRect rect;
    bool acts = false;
};

inline QList<ReadNode> readNodesOf(QQuickWindow &window)
{
    QList<ReadNode> nodes;
    const auto squeeze = withoutSpaces;
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        QString text;
        if (QAccessibleTextInterface *texts = node->textInterface(); texts && texts->characterCount() > 0) {
            text = texts->text(0, texts->characterCount());
        }
        const QStringList actions = node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
        const bool acts = !node->state().disabled
                          && (actions.contains(kPress) || actions.contains(kToggle) || actions.contains(QAccessibleActionInterface::increaseAction()));
        nodes << ReadNode{node, squeeze(node->text(QAccessible::Name)) + u'\0' + squeeze(node->text(QAccessible::Description)) + u'\0' + squeeze(text),
                          node->rect(), acts};
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window));
    return nodes;
}

// The texts drawn in the window (painted_texts.h: shown, saying something) that a screen reader
// does not read at their place: no shown node whose extents hold the text's centre reads it in its
// name, description or text. Each as its text and the object names around it; empty when all are.
inline QStringList unreadPaintedTexts(QQuickWindow &window)
{
    const QList<PaintedText> painted = paintedTexts(window);
    const QList<ReadNode> nodes = readNodesOf(window);
    QStringList unread;
    for (const PaintedText &text : painted) {
        const QString wanted = withoutSpaces(text.text);
        const QPoint centre = text.rect.center();
        const bool read = std::any_of(nodes.begin(), nodes.end(), [&](const ReadNode &node) {
            return node.rect.adjusted(-1, -1, 1, 1).contains(centre) && node.readable.contains(wanted);
        });
        if (!read) {
            unread << QStringLiteral("\"%1\" (%2)").arg(text.text, text.where);
        }
    }
    return unread;
}

// The names that two or more controls shown and in reach share (a control inside another of its
// name, a row's own switch, counts once), each with their number: a screen reader's user cannot
// tell them apart.
inline QStringList sharedControlNames(QQuickWindow &window)
{
    QHash<QString, QList<QRect>> byName;
    const QList<ReadNode> nodes = readNodesOf(window);
    for (const ReadNode &node : nodes) {
        const QAccessible::Role role = node.node->role();
        const bool control = role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton
                             || role == QAccessible::PageTab || role == QAccessible::Link || role == QAccessible::ComboBox
                             || role == QAccessible::ListItem || role == QAccessible::MenuItem;
        const QString name = node.node->text(QAccessible::Name);
        if (control && node.acts && !name.isEmpty()) {
            byName[name] << node.rect;
        }
    }
    QStringList shared;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const QList<QRect> &rects = it.value();
        const auto outer = std::count_if(rects.begin(), rects.end(), [&rects](const QRect &rect) {
            return std::none_of(rects.begin(), rects.end(), [&rect](const QRect &other) { return other != rect && other.contains(rect.center()); });
        });
        if (outer > 1) {
            shared << QStringLiteral("%1 × %2").arg(outer).arg(it.key());
        }
    }
    return shared;
}

// What a screen reader would misread of the tabs shown in the window: a page tab list without a
// name, one holding controls that are no page tabs or whose tabs do not read selected exactly once,
// a page tab that stands in no page tab list. Each with its summary; empty when all hold.
inline QStringList tabListProblems(QQuickWindow &window)
{
    QStringList problems;
    const std::function<void(QAccessibleInterface *, bool)> visit = [&](QAccessibleInterface *node, bool inTabList) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        if (node->role() == QAccessible::PageTab && !inTabList) {
            problems << QStringLiteral("%1 stands in no page tab list").arg(accessibleSummary(node));
        }
        if (node->role() == QAccessible::PageTabList) {
            if (node->text(QAccessible::Name).trimmed().isEmpty()) {
                problems << QStringLiteral("%1 has no name").arg(accessibleSummary(node));
            }
            int tabs = 0;
            int selected = 0;
            const std::function<void(QAccessibleInterface *)> count = [&](QAccessibleInterface *inner) {
                if (!inner || !inner->isValid() || inner->state().invisible) {
                    return;
                }
                const QStringList actions = inner->actionInterface() ? inner->actionInterface()->actionNames() : QStringList();
                if (inner->role() == QAccessible::PageTab) {
                    ++tabs;
                    selected += inner->state().selected ? 1 : 0;
                } else if (actions.contains(kPress) || actions.contains(kToggle)) {
                    problems << QStringLiteral("%1 holds %2, which is no page tab").arg(accessibleSummary(node), accessibleSummary(inner));
                }
                for (int i = 0; i < inner->childCount(); ++i) {
                    count(inner->child(i));
                }
            };
            for (int i = 0; i < node->childCount(); ++i) {
                count(node->child(i));
            }
            if (tabs > 0 && selected != 1) {
                problems << QStringLiteral("%1: %2 of its %3 tabs read selected").arg(accessibleSummary(node)).arg(selected).arg(tabs);
            }
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i), inTabList || node->role() == QAccessible::PageTabList);
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window), false);
    return problems;
}

// Whether `text` joins a Chinese part with an ASCII comma (", " before a Chinese character): a
// Chinese text reads its parts joined with "，".
inline bool joinsChineseWithAsciiComma(const QString &text)
{
    for (qsizetype at = text.indexOf(u','); at >= 0; at = text.indexOf(u',', at + 1)) {
        qsizetype next = at + 1;
        while (next < text.size() && text.at(next) == u' ') {
            ++next;
        }
        if (next < text.size() && text.at(next).script() == QChar::Script_Han) {
            return true;
        }
    }
    return false;
}

// The names and descriptions shown in the window that join Chinese with an ASCII comma, each with
// its node's summary; empty when none does.
inline QStringList asciiCommasInChinese(QQuickWindow &window)
{
    QStringList found;
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (!node || !node->isValid() || node->state().invisible) {
            return;
        }
        if (joinsChineseWithAsciiComma(node->text(QAccessible::Name)) || joinsChineseWithAsciiComma(node->text(QAccessible::Description))) {
            found << accessibleSummary(node);
        }
        for (int i = 0; i < node->childCount(); ++i) {
            visit(node->child(i));
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window));
    return found;
}

} // namespace vq::test
