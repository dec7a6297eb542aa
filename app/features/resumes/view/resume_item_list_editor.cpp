#include "resume_item_list_editor.h"

#include <QJSValue>

namespace vq {

ResumeItemListEditor::ResumeItemListEditor(QObject *parent)
    : QObject(parent)
{
}

resume_variant::ItemKind ResumeItemListEditor::itemKind() const
{
    switch (m_kind) {
    case Kind::Experience:
        return resume_variant::ItemKind::experience;
    case Kind::Education:
        return resume_variant::ItemKind::education;
    case Kind::Project:
        return resume_variant::ItemKind::project;
    }
    return resume_variant::ItemKind::experience;
}

void ResumeItemListEditor::setKind(Kind kind)
{
    if (m_kind == kind) {
        return;
    }
    m_kind = kind;
    for (QVariant &item : m_items) {
        item = resume_variant::normalizedItem(itemKind(), item);
    }
    Q_EMIT itemsChanged();
    Q_EMIT selectionChanged();
}

void ResumeItemListEditor::setKeepsOneItem(bool keeps)
{
    if (m_keepsOneItem == keeps) {
        return;
    }
    m_keepsOneItem = keeps;
    padIfEmpty();
    Q_EMIT itemsChanged();
    Q_EMIT selectionChanged();
}

void ResumeItemListEditor::setSectionTitle(const QString &title)
{
    if (m_sectionTitle == title) {
        return;
    }
    m_sectionTitle = title;
    Q_EMIT itemsChanged();
}

QVariantList ResumeItemListEditor::entries() const
{
    QVariantList out;
    for (int i = 0; i < count(); ++i) {
        out.append(QVariantMap{{QStringLiteral("title"), titleAt(i)}, {QStringLiteral("subtitle"), subtitleAt(i)}});
    }
    return out;
}

QVariantMap ResumeItemListEditor::selectedItem() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= count()) {
        return {};
    }
    return m_items.at(m_selectedIndex).toMap();
}

QStringList ResumeItemListEditor::fieldKeys() const
{
    return resume_variant::itemFieldKeys(itemKind());
}

void ResumeItemListEditor::load(const QVariant &items)
{
    m_items.clear();
    QVariant plain = items;
    if (plain.metaType() == QMetaType::fromType<QJSValue>()) {
        plain = plain.value<QJSValue>().toVariant();
    }
    for (const QVariant &item : plain.toList()) {
        m_items.append(resume_variant::normalizedItem(itemKind(), item));
    }
    m_selectedIndex = 0;
    m_standIn = -1;
    padIfEmpty();
    Q_EMIT itemsChanged();
    Q_EMIT selectionChanged();
}

void ResumeItemListEditor::padIfEmpty()
{
    if (m_keepsOneItem && m_items.isEmpty()) {
        m_items.append(resume_variant::blankItem(itemKind()));
        m_standIn = 0;
        m_selectedIndex = 0;
    }
}

void ResumeItemListEditor::markChanged()
{
    if (!m_hasChanges) {
        m_hasChanges = true;
        Q_EMIT hasChangesChanged();
    }
}

void ResumeItemListEditor::setField(int index, const QString &key, const QString &text)
{
    if (index < 0 || index >= count() || !fieldKeys().contains(key)) {
        return;
    }
    QVariantMap item = m_items.at(index).toMap();
    item.insert(key, text);
    m_items[index] = item;
    if (index == m_standIn) {
        m_standIn = -1;
    }
    markChanged();
    Q_EMIT itemsChanged();
}

void ResumeItemListEditor::addItem()
{
    m_items.append(resume_variant::blankItem(itemKind()));
    m_selectedIndex = count() - 1;
    markChanged();
    Q_EMIT itemsChanged();
    Q_EMIT selectionChanged();
}

void ResumeItemListEditor::removeAt(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    m_items.removeAt(index);
    if (m_standIn == index) {
        m_standIn = -1;
    } else if (m_standIn > index) {
        --m_standIn;
    }
    padIfEmpty();
    if (m_selectedIndex >= count()) {
        m_selectedIndex = count() - 1;
    }
    if (m_selectedIndex < 0) {
        m_selectedIndex = 0;
    }
    markChanged();
    Q_EMIT itemsChanged();
    Q_EMIT selectionChanged();
}

void ResumeItemListEditor::select(int index)
{
    if (index < 0 || index >= count() || index == m_selectedIndex) {
        return;
    }
    m_selectedIndex = index;
    Q_EMIT selectionChanged();
}

QString ResumeItemListEditor::titleAt(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    const QString first = m_items.at(index).toMap().value(fieldKeys().constFirst()).toString();
    if (!first.isEmpty()) {
        return first;
    }
    return m_sectionTitle + QLatin1Char(' ') + QString::number(index + 1);
}

QString ResumeItemListEditor::subtitleAt(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    const QVariantMap item = m_items.at(index).toMap();
    QStringList parts;
    for (const QString &key : {fieldKeys().at(1), QStringLiteral("duration")}) {
        const QString text = item.value(key).toString();
        if (!text.isEmpty()) {
            parts.append(text);
        }
    }
    return parts.join(QStringLiteral(" · "));
}

QVariantList ResumeItemListEditor::result() const
{
    QVariantList out;
    for (int i = 0; i < count(); ++i) {
        if (i != m_standIn) {
            out.append(m_items.at(i));
        }
    }
    return out;
}

} // namespace vq
