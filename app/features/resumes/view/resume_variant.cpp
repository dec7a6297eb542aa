#include "resume_variant.h"

#include <QJSValue>

#include <array>

namespace vq::resume_variant {

namespace {

template<typename R>
struct VariantField {
    const char *name;
    QString R::*member;
};

constexpr std::array<VariantField<ResumeMetadata>, 4> kVariantMetadataFields{{
    {"personalInfoSectionTitle", &ResumeMetadata::personalInfoSectionTitle},
    {"professionalExperienceSectionTitle", &ResumeMetadata::professionalExperienceSectionTitle},
    {"educationSectionTitle", &ResumeMetadata::educationSectionTitle},
    {"projectsSectionTitle", &ResumeMetadata::projectsSectionTitle},
}};

constexpr std::array<VariantField<ResumePersonalInfo>, 5> kVariantPersonalInfoFields{{
    {"avatar", &ResumePersonalInfo::avatar},
    {"name", &ResumePersonalInfo::name},
    {"phone", &ResumePersonalInfo::phone},
    {"email", &ResumePersonalInfo::email},
    {"other", &ResumePersonalInfo::other},
}};

// In the order the editors show the fields.
constexpr std::array<VariantField<ResumeExperienceItem>, 5> kVariantExperienceFields{{
    {"company", &ResumeExperienceItem::company},
    {"position", &ResumeExperienceItem::position},
    {"duration", &ResumeExperienceItem::duration},
    {"location", &ResumeExperienceItem::location},
    {"description", &ResumeExperienceItem::description},
}};

constexpr std::array<VariantField<ResumeEducationItem>, 5> kVariantEducationFields{{
    {"institution", &ResumeEducationItem::institution},
    {"degreeProgram", &ResumeEducationItem::degreeProgram},
    {"duration", &ResumeEducationItem::duration},
    {"location", &ResumeEducationItem::location},
    {"description", &ResumeEducationItem::description},
}};

constexpr std::array<VariantField<ResumeProjectItem>, 5> kVariantProjectFields{{
    {"name", &ResumeProjectItem::name},
    {"role", &ResumeProjectItem::role},
    {"duration", &ResumeProjectItem::duration},
    {"location", &ResumeProjectItem::location},
    {"description", &ResumeProjectItem::description},
}};

constexpr std::array<VariantField<ResumeCustomSectionItem>, 2> kVariantCustomSectionFields{{
    {"sectionTitle", &ResumeCustomSectionItem::sectionTitle},
    {"sectionContent", &ResumeCustomSectionItem::sectionContent},
}};

template<typename R, size_t N>
QVariantMap writeFields(const R &record, const std::array<VariantField<R>, N> &fields)
{
    QVariantMap map;
    for (const auto &field : fields) {
        map.insert(QLatin1String(field.name), record.*field.member);
    }
    return map;
}

// A value from QML may be a JS object or array still wrapped as a QJSValue.
QVariant unwrappedVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        return value.value<QJSValue>().toVariant();
    }
    return value;
}

QVariantMap mapOf(const QVariant &value)
{
    const QVariant plain = unwrappedVariant(value);
    return plain.canConvert<QVariantMap>() ? plain.toMap() : QVariantMap();
}

QVariantList listOf(const QVariant &value)
{
    const QVariant plain = unwrappedVariant(value);
    return plain.canConvert<QVariantList>() ? plain.toList() : QVariantList();
}

template<typename R, size_t N>
R readFields(const QVariant &value, const std::array<VariantField<R>, N> &fields, R record = {})
{
    const QVariantMap map = mapOf(value);
    for (const auto &field : fields) {
        const QVariant text = map.value(QLatin1String(field.name));
        if (text.metaType() == QMetaType::fromType<QString>()) {
            record.*field.member = text.toString();
        }
    }
    return record;
}

template<typename R, size_t N>
QVariant writeList(const std::optional<QList<R>> &list, const std::array<VariantField<R>, N> &fields)
{
    if (!list) {
        return QVariant::fromValue(nullptr);
    }
    QVariantList out;
    out.reserve(list->size());
    for (const R &item : *list) {
        out.append(writeFields(item, fields));
    }
    return out;
}

template<typename R, size_t N>
QList<R> readList(const QVariant &value, const std::array<VariantField<R>, N> &fields)
{
    QList<R> out;
    for (const QVariant &item : listOf(value)) {
        out.append(readFields<R>(item, fields));
    }
    return out;
}

template<typename R, size_t N>
std::optional<QList<R>> readOptionalList(const QVariant &value, const std::array<VariantField<R>, N> &fields)
{
    const QVariant plain = unwrappedVariant(value);
    if (!plain.isValid() || plain.isNull() || !plain.canConvert<QVariantList>()) {
        return std::nullopt;
    }
    return readList(value, fields);
}

QStringList namesOf(const auto &fields)
{
    QStringList names;
    for (const auto &field : fields) {
        names.append(QLatin1String(field.name));
    }
    return names;
}

} // namespace

QVariantMap toVariant(const ResumeMetadata &metadata) { return writeFields(metadata, kVariantMetadataFields); }
QVariantMap toVariant(const ResumePersonalInfo &info) { return writeFields(info, kVariantPersonalInfoFields); }
QVariantMap toVariant(const ResumeExperienceItem &item) { return writeFields(item, kVariantExperienceFields); }
QVariantMap toVariant(const ResumeEducationItem &item) { return writeFields(item, kVariantEducationFields); }
QVariantMap toVariant(const ResumeProjectItem &item) { return writeFields(item, kVariantProjectFields); }
QVariantMap toVariant(const ResumeCustomSectionItem &item) { return writeFields(item, kVariantCustomSectionFields); }

QVariantMap toVariant(const Resume &resume)
{
    return {
        {QStringLiteral("metadata"), toVariant(resume.metadata)},
        {QStringLiteral("personalInfo"), toVariant(resume.personalInfo)},
        {QStringLiteral("professionalExperience"), writeList(resume.professionalExperience, kVariantExperienceFields)},
        {QStringLiteral("education"), writeList(resume.education, kVariantEducationFields)},
        {QStringLiteral("projects"), writeList(resume.projects, kVariantProjectFields)},
        {QStringLiteral("customSections"), writeList(resume.customSections, kVariantCustomSectionFields)},
    };
}

Resume resumeFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Resume>()) {
        return value.value<Resume>();
    }
    const QVariantMap map = mapOf(value);
    Resume resume;
    resume.metadata = readFields<ResumeMetadata>(map.value(QStringLiteral("metadata")), kVariantMetadataFields);
    resume.personalInfo = personalInfoFrom(map.value(QStringLiteral("personalInfo")));
    resume.professionalExperience = readOptionalList(map.value(QStringLiteral("professionalExperience")), kVariantExperienceFields);
    resume.education = readOptionalList(map.value(QStringLiteral("education")), kVariantEducationFields);
    resume.projects = readOptionalList(map.value(QStringLiteral("projects")), kVariantProjectFields);
    resume.customSections = readOptionalList(map.value(QStringLiteral("customSections")), kVariantCustomSectionFields);
    return resume;
}

ResumePersonalInfo personalInfoFrom(const QVariant &value)
{
    return readFields<ResumePersonalInfo>(value, kVariantPersonalInfoFields);
}

ResumeCustomSectionItem customSectionFrom(const QVariant &value)
{
    return readFields<ResumeCustomSectionItem>(value, kVariantCustomSectionFields);
}

QList<ResumeExperienceItem> experiencesFrom(const QVariant &value) { return readList(value, kVariantExperienceFields); }
QList<ResumeEducationItem> educationFrom(const QVariant &value) { return readList(value, kVariantEducationFields); }
QList<ResumeProjectItem> projectsFrom(const QVariant &value) { return readList(value, kVariantProjectFields); }

QStringList itemFieldKeys(ItemKind kind)
{
    switch (kind) {
    case ItemKind::experience:
        return namesOf(kVariantExperienceFields);
    case ItemKind::education:
        return namesOf(kVariantEducationFields);
    case ItemKind::project:
        return namesOf(kVariantProjectFields);
    }
    return {};
}

QVariantMap blankItem(ItemKind kind)
{
    QVariantMap map;
    for (const QString &key : itemFieldKeys(kind)) {
        map.insert(key, QString());
    }
    return map;
}

QVariantMap normalizedItem(ItemKind kind, const QVariant &value)
{
    switch (kind) {
    case ItemKind::experience:
        return toVariant(readFields<ResumeExperienceItem>(value, kVariantExperienceFields));
    case ItemKind::education:
        return toVariant(readFields<ResumeEducationItem>(value, kVariantEducationFields));
    case ItemKind::project:
        return toVariant(readFields<ResumeProjectItem>(value, kVariantProjectFields));
    }
    return {};
}

} // namespace vq::resume_variant
