#include "resume_view_state.h"

#include "resume_variant.h"

#include <QJSValue>

namespace vq {

namespace {

QVariantMap plainMapOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        return value.value<QJSValue>().toVariant().toMap();
    }
    return value.toMap();
}

QVariantMap expandedItem(const QString &title, const QString &subtitle, const QString &duration, const QString &location,
                         const QString &description, bool divider)
{
    return {{QStringLiteral("title"), title},       {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("duration"), duration}, {QStringLiteral("location"), location},
            {QStringLiteral("description"), description}, {QStringLiteral("divider"), divider}};
}

QVariantMap expandedSection(const QString &id, const QString &title, const QString &icon, const QString &kind,
                            const QVariantList &items, const QString &content = {})
{
    return {{QStringLiteral("id"), id},     {QStringLiteral("title"), title}, {QStringLiteral("icon"), icon},
            {QStringLiteral("kind"), kind}, {QStringLiteral("items"), items}, {QStringLiteral("content"), content}};
}

} // namespace

CustomSectionEditResult CustomSectionEditResult::fromVariant(const QVariant &value)
{
    const QVariantMap map = plainMapOf(value);
    CustomSectionEditResult result;
    result.deleted = map.value(QStringLiteral("deleted")).toBool();
    const QVariant section = map.value(QStringLiteral("section"));
    if (section.isValid() && !section.isNull()) {
        result.section = resume_variant::customSectionFrom(section);
    }
    return result;
}

ResumeViewState::ResumeViewState(QObject *parent)
    : QObject(parent)
{
}

QVariant ResumeViewState::resumeValue() const
{
    return resume_variant::toVariant(m_resume);
}

void ResumeViewState::setResume(const QVariant &value)
{
    setResume(resume_variant::resumeFrom(value));
}

void ResumeViewState::setResume(const Resume &resume)
{
    // An equal resume keeps the working copy with its edits (a rebuild, a layout switch).
    if (resume == m_resume) {
        return;
    }
    m_resume = resume;
    m_working = resume;
    Q_EMIT sourceChanged();
    Q_EMIT shownChanged();
}

void ResumeViewState::setEditable(bool editable)
{
    if (m_editable == editable) {
        return;
    }
    m_editable = editable;
    Q_EMIT shownChanged();
}

QVariantMap ResumeViewState::shown() const
{
    return resume_variant::toVariant(m_editable ? m_working : m_resume);
}

QVariantMap ResumeViewState::working() const
{
    return resume_variant::toVariant(m_working);
}

QVariantList ResumeViewState::expandedSections() const
{
    const Resume &resume = m_editable ? m_working : m_resume;
    const ResumeMetadata &titles = resume.metadata;
    QVariantList sections;
    sections.append(expandedSection(QStringLiteral("personal-info"), titles.personalInfoSectionTitle, QStringLiteral("person"),
                                    QStringLiteral("personalInfo"), {}));
    if (resume.professionalExperience && !resume.professionalExperience->isEmpty()) {
        QVariantList items;
        const auto &list = *resume.professionalExperience;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto &item = list.at(i);
            items.append(expandedItem(item.company, item.position, item.duration, item.location, item.description, i + 1 < list.size()));
        }
        sections.append(expandedSection(QStringLiteral("experience"), titles.professionalExperienceSectionTitle, QStringLiteral("work"),
                                        QStringLiteral("experience"), items));
    }
    if (resume.education && !resume.education->isEmpty()) {
        QVariantList items;
        const auto &list = *resume.education;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto &item = list.at(i);
            items.append(expandedItem(item.institution, item.degreeProgram, item.duration, item.location, item.description,
                                      i + 1 < list.size()));
        }
        sections.append(expandedSection(QStringLiteral("education"), titles.educationSectionTitle, QStringLiteral("school"),
                                        QStringLiteral("education"), items));
    }
    if (resume.projects && !resume.projects->isEmpty()) {
        QVariantList items;
        const auto &list = *resume.projects;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto &item = list.at(i);
            items.append(expandedItem(item.name, item.role, item.duration, item.location, item.description, i + 1 < list.size()));
        }
        sections.append(expandedSection(QStringLiteral("projects"), titles.projectsSectionTitle, QStringLiteral("folder"),
                                        QStringLiteral("projects"), items));
    }
    if (resume.customSections) {
        for (qsizetype i = 0; i < resume.customSections->size(); ++i) {
            const auto &item = resume.customSections->at(i);
            QVariantMap section = expandedSection(QStringLiteral("custom-%1").arg(i), item.sectionTitle, QStringLiteral("article"),
                                                  QStringLiteral("custom"), {}, item.sectionContent);
            section.insert(QStringLiteral("index"), int(i));
            sections.append(section);
        }
    }
    return sections;
}

void ResumeViewState::replaceWorking(Resume resume)
{
    m_working = std::move(resume);
    Q_EMIT shownChanged();
    Q_EMIT edited(resume_variant::toVariant(m_working));
}

void ResumeViewState::savePersonalInfo(const QVariant &info)
{
    Resume next = m_working;
    next.personalInfo = resume_variant::personalInfoFrom(info);
    replaceWorking(std::move(next));
}

void ResumeViewState::saveExperiences(const QVariant &items)
{
    Resume next = m_working;
    next.professionalExperience = resume_variant::experiencesFrom(items);
    replaceWorking(std::move(next));
}

void ResumeViewState::saveEducation(const QVariant &items)
{
    Resume next = m_working;
    next.education = resume_variant::educationFrom(items);
    replaceWorking(std::move(next));
}

void ResumeViewState::saveProjects(const QVariant &items)
{
    Resume next = m_working;
    next.projects = resume_variant::projectsFrom(items);
    replaceWorking(std::move(next));
}

void ResumeViewState::addCustomSection(const QVariant &section)
{
    Resume next = m_working;
    QList<ResumeCustomSectionItem> sections = next.customSections.value_or(QList<ResumeCustomSectionItem>());
    sections.append(resume_variant::customSectionFrom(section));
    next.customSections = sections;
    replaceWorking(std::move(next));
}

bool ResumeViewState::replaceCustomSection(const QVariant &original, const QVariant &section)
{
    if (!m_working.customSections) {
        return false;
    }
    const qsizetype index = m_working.customSections->indexOf(resume_variant::customSectionFrom(original));
    if (index < 0) {
        return false;
    }
    Resume next = m_working;
    (*next.customSections)[index] = resume_variant::customSectionFrom(section);
    replaceWorking(std::move(next));
    return true;
}

bool ResumeViewState::removeCustomSection(const QVariant &original)
{
    if (!m_working.customSections) {
        return false;
    }
    const qsizetype index = m_working.customSections->indexOf(resume_variant::customSectionFrom(original));
    if (index < 0) {
        return false;
    }
    Resume next = m_working;
    next.customSections->removeAt(index);
    replaceWorking(std::move(next));
    return true;
}

bool ResumeViewState::applyCustomSectionResult(const QVariant &original, const QVariant &result)
{
    const CustomSectionEditResult edit = CustomSectionEditResult::fromVariant(result);
    QList<ResumeCustomSectionItem> sections = m_working.customSections.value_or(QList<ResumeCustomSectionItem>());
    const bool isNew = !original.isValid() || original.isNull();
    if (isNew) {
        if (edit.section) {
            sections.append(*edit.section);
        }
    } else {
        const qsizetype index = sections.indexOf(resume_variant::customSectionFrom(original));
        if (index < 0) {
            return false;
        }
        if (edit.deleted) {
            sections.removeAt(index);
        } else if (edit.section) {
            sections[index] = *edit.section;
        }
    }
    Resume next = m_working;
    next.customSections = sections;
    replaceWorking(std::move(next));
    return true;
}

void ResumeViewState::registerSectionKey(const QString &id)
{
    m_sectionKeys.insert(id);
}

} // namespace vq
