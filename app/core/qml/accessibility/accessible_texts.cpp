#include "accessible_texts.h"

#include <QAccessible>
#include <QMetaType>
#include <QPointer>
#include <QQuickItem>
#include <QTextDocument>
#include <QtQml/qqml.h>

#include <algorithm>

namespace vq {

namespace {

// Roles of items that hold other nodes rather than read what they show themselves.
bool isContainerRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Dialog:
    case QAccessible::AlertMessage:
    case QAccessible::Window:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Document:
    case QAccessible::WebDocument:
    case QAccessible::PopupMenu:
    case QAccessible::ToolBar:
    case QAccessible::StatusBar:
    case QAccessible::LayeredPane:
    case QAccessible::PageTabList:
    case QAccessible::PropertyPage:
    case QAccessible::Form:
    case QAccessible::Section:
    case QAccessible::Paragraph:
    case QAccessible::Notification:
        return true;
    default:
        return false;
    }
}

// Whether a shown text says something: a letter or a digit. One of marks alone ("〰", "›", "·",
// "“") is a decoration, which a screen reader would only spell out.
bool saysSomething(const QString &shown)
{
    return std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Makes the `Accessible` attached object of `item` (as QML does when it sets one of its
// properties); null where Qt Quick's accessibility is not there.
QObject *makeAttached(QQuickItem *item)
{
    static const QMetaObject *type = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!type) {
        return nullptr;
    }
    const QQmlAttachedPropertiesFunc make = qmlAttachedPropertiesFunction(item, type);
    return make ? qmlAttachedPropertiesObject(item, make, true) : nullptr;
}

// Keeps a revealed text's name what the text shows. A child of the text: it goes with it.
class ShownTextName : public QObject
{
    Q_OBJECT

public:
    ShownTextName(QQuickItem *text, QObject *attached)
        : QObject(text)
        , m_text(text)
        , m_attached(attached)
    {
        const QMetaObject *meta = text->metaObject();
        const int slot = staticMetaObject.indexOfSlot("update()");
        for (const char *signal : {"textChanged(QString)", "textFormatChanged(QQuickText::TextFormat)"}) {
            const int index = meta->indexOfSignal(signal);
            if (index >= 0) {
                QObject::connect(text, meta->method(index), this, staticMetaObject.method(slot));
            }
        }
        update();
    }

public Q_SLOTS:
    void update()
    {
        if (!m_text || !m_attached) {
            return;
        }
        const QString shown = shownTextOf(m_text->property("text").toString(), m_text->property("textFormat").toInt());
        if (m_attached->property("name").toString() != shown) {
            m_attached->setProperty("name", shown);
        }
    }

private:
    QPointer<QQuickItem> m_text;
    QPointer<QObject> m_attached;
};

void reveal(QQuickItem *text)
{
    QObject *attached = makeAttached(text);
    if (!attached) {
        return;
    }
    attached->setProperty("role", QVariant::fromValue(QAccessible::StaticText));
    new ShownTextName(text, attached);
}

void revealUnder(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        // A hidden branch is looked at again when it shows (the tree is asked again).
        if (!child->isVisible()) {
            continue;
        }
        if (QObject *attached = accessibleAttachedOf(child)) {
            if (attached->property("ignored").toBool()) {
                continue;
            }
            // A text the screen gave a role (a heading) but no name is named by what it shows.
            if (child->inherits("QQuickText") && attached->property("name").toString().isEmpty()
                && !child->findChild<ShownTextName *>(QString(), Qt::FindDirectChildrenOnly)) {
                new ShownTextName(child, attached);
            }
            if (readsItsTextsByName(child)) {
                continue;
            }
        } else if (child->inherits("QQuickText")) {
            if (saysSomething(shownTextOf(child->property("text").toString(), child->property("textFormat").toInt()))) {
                reveal(child);
            }
            continue;
        } else if (readsItsTextsByName(child)) {
            continue;
        }
        revealUnder(child);
    }
}

} // namespace

QObject *accessibleAttachedOf(const QObject *item)
{
    const QObjectList &children = item->children();
    for (QObject *child : children) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            return child;
        }
    }
    return nullptr;
}

bool readsItsTextsByName(const QQuickItem *item)
{
    for (const char *control : {"QQuickAbstractButton", "QQuickComboBox", "QQuickSlider", "QQuickRangeSlider", "QQuickSpinBox", "QQuickDial",
                                "QQuickTextField", "QQuickTextArea", "QQuickProgressBar", "QQuickBusyIndicator", "QQuickTextInput",
                                "QQuickTextEdit"}) {
        if (item->inherits(control)) {
            return true;
        }
    }
    const QObject *attached = accessibleAttachedOf(item);
    if (!attached || attached->property("name").toString().isEmpty()) {
        return false;
    }
    return !isContainerRole(attached->property("role").value<QAccessible::Role>());
}

void revealTextsUnder(QQuickItem *scope)
{
    if (scope && scope->isVisible()) {
        revealUnder(scope);
    }
}

QString shownTextOf(const QString &text, int format)
{
    // Text.StyledText, which Qt::TextFormat does not list: a subset of HTML.
    constexpr int styledText = 4;
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text))) {
        return text;
    }
    QTextDocument document;
    if (format == Qt::MarkdownText) {
        document.setMarkdown(text);
    } else if (format == Qt::RichText || format == Qt::AutoText || format == styledText) {
        document.setHtml(text);
    }
    return document.toPlainText();
}

} // namespace vq

#include "accessible_texts.moc"
