#pragma once

#include "interview/domain/resume.h"

#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vq {

// What a custom-section dialog closes with: the edited section (none when there is nothing to
// store) and whether the user deleted the section. From QML it is the object
// {section: {sectionTitle, sectionContent} or null, deleted: bool}.
struct CustomSectionEditResult {
    std::optional<ResumeCustomSectionItem> section;
    bool deleted = false;

    [[nodiscard]] static CustomSectionEditResult fromVariant(const QVariant &value);
};

// The state behind one ResumeView: the resume its owner gave, the working copy every edit is merged
// into, and the section ids whose scroll targets the expanded layout has handed out. It outlives a
// switch between the compact and the expanded layout, so unsaved work moves with it.
//
// Resumes travel as the maps of resume_variant.h (or a `Resume` in a QVariant from C++). Every
// accepted edit replaces the working copy and emits `edited` with it; an edit that finds nothing to
// change (a custom section no longer there) emits nothing.
class ResumeViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The owner's resume. A value equal to the current one keeps the working copy; a different one
    // replaces both.
    Q_PROPERTY(QVariant resume READ resumeValue WRITE setResume NOTIFY sourceChanged)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY shownChanged)
    // What the view shows: the working copy when editable, else the owner's resume.
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY shownChanged)
    // The sections of the expanded layout, in order: {id, title, icon, kind, items, content}; the
    // items of a repeated section are {title, subtitle, duration, location, description, divider}.
    Q_PROPERTY(QVariantList expandedSections READ expandedSections NOTIFY shownChanged)

public:
    enum class Layout { Compact, Expanded };
    Q_ENUM(Layout)

    explicit ResumeViewState(QObject *parent = nullptr);

    [[nodiscard]] QVariant resumeValue() const;
    void setResume(const QVariant &value);
    void setResume(const Resume &resume);
    [[nodiscard]] bool editable() const { return m_editable; }
    void setEditable(bool editable);
    [[nodiscard]] QVariantMap shown() const;
    [[nodiscard]] QVariantList expandedSections() const;

    [[nodiscard]] const Resume &resume() const { return m_resume; }
    [[nodiscard]] const Resume &workingCopy() const { return m_working; }
    // The working copy as a map (what the editors are opened with).
    Q_INVOKABLE QVariantMap working() const;

    // The merges of the editors' results into the working copy.
    Q_INVOKABLE void savePersonalInfo(const QVariant &info);
    Q_INVOKABLE void saveExperiences(const QVariant &items);
    Q_INVOKABLE void saveEducation(const QVariant &items);
    Q_INVOKABLE void saveProjects(const QVariant &items);
    // A new custom section, appended.
    Q_INVOKABLE void addCustomSection(const QVariant &section);
    // The existing section `original` (found by value, first match) replaced by `section`, or
    // removed. False, and nothing emitted, when it is no longer in the working copy.
    Q_INVOKABLE bool replaceCustomSection(const QVariant &original, const QVariant &section);
    Q_INVOKABLE bool removeCustomSection(const QVariant &original);
    // A custom-section dialog's result: for a new section (`original` null) its section appended
    // when present; for an existing one, removed or replaced when found. Emits `edited` whenever it
    // did not stop for a missing section, also when nothing changed.
    Q_INVOKABLE bool applyCustomSectionResult(const QVariant &original, const QVariant &result);

    // The scroll target of a section id, handed out once and kept for the life of the state.
    Q_INVOKABLE void registerSectionKey(const QString &id);
    Q_INVOKABLE bool hasSectionKey(const QString &id) const { return m_sectionKeys.contains(id); }

Q_SIGNALS:
    void sourceChanged();
    void shownChanged();
    // The whole merged resume after an accepted edit.
    void edited(const QVariantMap &resume);

private:
    void replaceWorking(Resume resume);

    Resume m_resume;
    Resume m_working;
    bool m_editable = false;
    QSet<QString> m_sectionKeys;
};

} // namespace vq
