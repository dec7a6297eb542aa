#pragma once

#include "resume_variant.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The working list of one repeated section (experience, education or projects) while an editor
// page or the list-and-detail dialog edits it: a copy of the given items (the caller's list is
// never changed), edits, additions and deletions, and the list handed back on Save. Items are the
// maps of resume_variant.h.
//
// The page keeps an empty list empty. The dialog (`keepsOneItem`) always shows one item: a blank
// one stands in for an empty list, and that stand-in is left out of the result while the user has
// not typed into it, so deleting every entry and saving gives an empty list. An entry added with
// "添加" is the user's own and is kept, blank or not.
class ResumeItemListEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY itemsChanged)
    Q_PROPERTY(bool keepsOneItem READ keepsOneItem WRITE setKeepsOneItem NOTIFY itemsChanged)
    // The heading of the section: the fallback title of an entry is it, a space and its number.
    Q_PROPERTY(QString sectionTitle READ sectionTitle WRITE setSectionTitle NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    // The entries of the dialog's list: {title, subtitle} per item.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY itemsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap selectedItem READ selectedItem NOTIFY selectionChanged)
    Q_PROPERTY(QStringList fieldKeys READ fieldKeys NOTIFY itemsChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)

public:
    enum class Kind { Experience, Education, Project };
    Q_ENUM(Kind)

    explicit ResumeItemListEditor(QObject *parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    [[nodiscard]] bool keepsOneItem() const { return m_keepsOneItem; }
    void setKeepsOneItem(bool keeps);
    [[nodiscard]] QString sectionTitle() const { return m_sectionTitle; }
    void setSectionTitle(const QString &title);
    [[nodiscard]] QVariantList items() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] QVariantList entries() const;
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] QVariantMap selectedItem() const;
    [[nodiscard]] QStringList fieldKeys() const;
    [[nodiscard]] bool hasChanges() const { return m_hasChanges; }

    // Starts over from `items` (a list of item maps); not a change.
    Q_INVOKABLE void load(const QVariant &items);
    // Sets one field of the item at `index` to `text`.
    Q_INVOKABLE void setField(int index, const QString &key, const QString &text);
    Q_INVOKABLE void updateSelected(const QString &key, const QString &text) { setField(m_selectedIndex, key, text); }
    // Appends a blank item and selects it.
    Q_INVOKABLE void addItem();
    Q_INVOKABLE void removeAt(int index);
    Q_INVOKABLE void deleteSelected() { removeAt(m_selectedIndex); }
    Q_INVOKABLE void select(int index);
    // The title of an entry: its first field when not empty, else the section title and its number.
    Q_INVOKABLE QString titleAt(int index) const;
    // Its second field and duration, those not empty, joined by " · ".
    Q_INVOKABLE QString subtitleAt(int index) const;
    // The list to hand back: every item in order, blank ones included, except an untouched stand-in.
    Q_INVOKABLE QVariantList result() const;

Q_SIGNALS:
    void itemsChanged();
    void selectionChanged();
    void hasChangesChanged();

private:
    [[nodiscard]] resume_variant::ItemKind itemKind() const;
    void markChanged();
    void padIfEmpty();

    Kind m_kind = Kind::Experience;
    bool m_keepsOneItem = false;
    QString m_sectionTitle;
    QVariantList m_items;
    int m_selectedIndex = 0;
    bool m_hasChanges = false;
    // The index of the blank stand-in for an empty list while it is untouched, else -1.
    int m_standIn = -1;
};

} // namespace vq
