#pragma once

#include "interview/domain/resume.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The resume as the resume screens' QML sees it: plain maps and lists whose keys are the records'
// field names (personalInfo, professionalExperience, degreeProgram, sectionTitle …), an absent list
// as null. The editors hand such values back; reading one takes every text key that is a string
// and leaves the others empty, so a value from QML never fails to read.
namespace vq::resume_variant {

// The three repeated sections the list editors work on.
enum class ItemKind { experience, education, project };

[[nodiscard]] QVariantMap toVariant(const Resume &resume);
[[nodiscard]] QVariantMap toVariant(const ResumeMetadata &metadata);
[[nodiscard]] QVariantMap toVariant(const ResumePersonalInfo &info);
[[nodiscard]] QVariantMap toVariant(const ResumeExperienceItem &item);
[[nodiscard]] QVariantMap toVariant(const ResumeEducationItem &item);
[[nodiscard]] QVariantMap toVariant(const ResumeProjectItem &item);
[[nodiscard]] QVariantMap toVariant(const ResumeCustomSectionItem &item);

// A `Resume` held in the variant as it is, else one read from a map as toVariant writes it.
[[nodiscard]] Resume resumeFrom(const QVariant &value);
[[nodiscard]] ResumePersonalInfo personalInfoFrom(const QVariant &value);
[[nodiscard]] ResumeCustomSectionItem customSectionFrom(const QVariant &value);
[[nodiscard]] QList<ResumeExperienceItem> experiencesFrom(const QVariant &value);
[[nodiscard]] QList<ResumeEducationItem> educationFrom(const QVariant &value);
[[nodiscard]] QList<ResumeProjectItem> projectsFrom(const QVariant &value);

// The field names of one item of `kind`, in the order its editors show them.
[[nodiscard]] QStringList itemFieldKeys(ItemKind kind);
// An item of `kind` with every text empty.
[[nodiscard]] QVariantMap blankItem(ItemKind kind);
// `value` read as an item of `kind` and written back: exactly its field names, each a text.
[[nodiscard]] QVariantMap normalizedItem(ItemKind kind, const QVariant &value);

} // namespace vq::resume_variant
