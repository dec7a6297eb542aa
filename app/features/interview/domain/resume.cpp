#include "resume.h"

#include "utils/type_error.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QStringList>

#include <array>

namespace vq {

namespace {

// One text field of a record: its JSON key, its name in the text form and where it is held. The
// order of a record's table is the order of its JSON keys, its text form and its hash.
template<typename R>
struct TextField {
    const char *key;
    const char *name;
    QString R::*member;
};

constexpr std::array<TextField<ResumeMetadata>, 4> kMetadataFields{{
    {"personal_info_section_title", "personalInfoSectionTitle", &ResumeMetadata::personalInfoSectionTitle},
    {"professional_experience_section_title", "professionalExperienceSectionTitle",
     &ResumeMetadata::professionalExperienceSectionTitle},
    {"education_section_title", "educationSectionTitle", &ResumeMetadata::educationSectionTitle},
    {"projects_section_title", "projectsSectionTitle", &ResumeMetadata::projectsSectionTitle},
}};

constexpr std::array<TextField<ResumePersonalInfo>, 5> kPersonalInfoFields{{
    {"avatar", "avatar", &ResumePersonalInfo::avatar},
    {"name", "name", &ResumePersonalInfo::name},
    {"phone", "phone", &ResumePersonalInfo::phone},
    {"email", "email", &ResumePersonalInfo::email},
    {"other", "other", &ResumePersonalInfo::other},
}};

constexpr std::array<TextField<ResumeExperienceItem>, 5> kExperienceFields{{
    {"company", "company", &ResumeExperienceItem::company},
    {"position", "position", &ResumeExperienceItem::position},
    {"duration", "duration", &ResumeExperienceItem::duration},
    {"location", "location", &ResumeExperienceItem::location},
    {"description", "description", &ResumeExperienceItem::description},
}};

constexpr std::array<TextField<ResumeEducationItem>, 5> kEducationFields{{
    {"institution", "institution", &ResumeEducationItem::institution},
    {"location", "location", &ResumeEducationItem::location},
    {"degree_program", "degreeProgram", &ResumeEducationItem::degreeProgram},
    {"duration", "duration", &ResumeEducationItem::duration},
    {"description", "description", &ResumeEducationItem::description},
}};

constexpr std::array<TextField<ResumeProjectItem>, 5> kProjectFields{{
    {"name", "name", &ResumeProjectItem::name},
    {"description", "description", &ResumeProjectItem::description},
    {"duration", "duration", &ResumeProjectItem::duration},
    {"role", "role", &ResumeProjectItem::role},
    {"location", "location", &ResumeProjectItem::location},
}};

constexpr std::array<TextField<ResumeCustomSectionItem>, 2> kCustomSectionFields{{
    {"section_title", "sectionTitle", &ResumeCustomSectionItem::sectionTitle},
    {"section_content", "sectionContent", &ResumeCustomSectionItem::sectionContent},
}};

bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

TypeError wrongKind(const char *record, const char *key, const char *expected)
{
    return TypeError(QString::fromLatin1(record) + QStringLiteral(": \"") + QString::fromLatin1(key)
                     + QStringLiteral("\" must be ") + QString::fromLatin1(expected));
}

// Starts from the record's defaults, so a missing or null text keeps its default ("" or a heading).
template<typename R, std::size_t N>
R readFields(const QJsonObject &json, const std::array<TextField<R>, N> &fields, const char *record)
{
    R out;
    for (const auto &field : fields) {
        const QJsonValue value = json.value(QLatin1String(field.key));
        if (!isPresent(value)) {
            continue;
        }
        if (!value.isString()) {
            throw wrongKind(record, field.key, "text or null");
        }
        out.*field.member = value.toString();
    }
    return out;
}

template<typename R, std::size_t N>
QJsonObject writeFields(const R &record, const std::array<TextField<R>, N> &fields)
{
    QJsonObject out;
    for (const auto &field : fields) {
        out.insert(QLatin1String(field.key), record.*field.member);
    }
    return out;
}

template<typename R, std::size_t N>
OrderedJsonObject writeOrderedFields(const R &record, const std::array<TextField<R>, N> &fields)
{
    OrderedJsonObject out;
    for (const auto &field : fields) {
        out.add(QLatin1String(field.key), record.*field.member);
    }
    return out;
}

template<typename R, std::size_t N>
QString fieldsText(const R &record, const std::array<TextField<R>, N> &fields, const char *record_name)
{
    QStringList parts;
    for (const auto &field : fields) {
        parts.append(QString::fromLatin1(field.name) + QStringLiteral(": ") + record.*field.member);
    }
    return QString::fromLatin1(record_name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template<typename R, std::size_t N>
size_t fieldsHash(const R &record, const std::array<TextField<R>, N> &fields, const char *kind, size_t seed)
{
    size_t hash = qHash(QLatin1String(kind), seed);
    for (const auto &field : fields) {
        hash = qHashMulti(hash, record.*field.member);
    }
    return hash;
}

// A list key: missing or null → none; otherwise an array of objects, each read by `read`.
template<typename T, typename Read>
std::optional<QList<T>> readList(const QJsonObject &json, const char *key, Read read)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!isPresent(value)) {
        return std::nullopt;
    }
    if (!value.isArray()) {
        throw wrongKind("Resume", key, "an array or null");
    }
    QList<T> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const auto &element : array) {
        if (!element.isObject()) {
            throw TypeError(QStringLiteral("Resume: every element of \"") + QString::fromLatin1(key)
                            + QStringLiteral("\" must be an object"));
        }
        out.append(read(element.toObject()));
    }
    return out;
}

template<typename T>
QJsonValue writeList(const std::optional<QList<T>> &list)
{
    if (!list) {
        return QJsonValue(QJsonValue::Null);
    }
    QJsonArray array;
    for (const T &item : *list) {
        array.append(item.toJson());
    }
    return array;
}

template<typename T>
QByteArray writeOrderedList(const std::optional<QList<T>> &list)
{
    if (!list) {
        return QByteArrayLiteral("null");
    }
    QList<QByteArray> elements;
    elements.reserve(list->size());
    for (const T &item : *list) {
        elements.append(item.toOrderedJson().toJson());
    }
    return encodeRawJsonArray(elements);
}

template<typename T>
QString listText(const std::optional<QList<T>> &list)
{
    if (!list) {
        return QStringLiteral("null");
    }
    QStringList parts;
    for (const T &item : *list) {
        parts.append(item.toString());
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

template<typename T>
size_t listHash(const std::optional<QList<T>> &list, size_t seed)
{
    if (!list) {
        return qHash(QLatin1String("absent"), seed);
    }
    size_t hash = qHashMulti(seed, list->size());
    for (const T &item : *list) {
        hash = qHash(item, hash);
    }
    return hash;
}

} // namespace

// --- Section records ------------------------------------------------------------------------------

ResumeMetadata ResumeMetadata::fromJson(const QJsonObject &json)
{
    return readFields(json, kMetadataFields, "ResumeMetadata");
}
QJsonObject ResumeMetadata::toJson() const { return writeFields(*this, kMetadataFields); }
OrderedJsonObject ResumeMetadata::toOrderedJson() const { return writeOrderedFields(*this, kMetadataFields); }
QString ResumeMetadata::toString() const { return fieldsText(*this, kMetadataFields, "ResumeMetadata"); }
size_t qHash(const ResumeMetadata &value, size_t seed) noexcept
{
    return fieldsHash(value, kMetadataFields, "ResumeMetadata", seed);
}

ResumePersonalInfo ResumePersonalInfo::fromJson(const QJsonObject &json)
{
    return readFields(json, kPersonalInfoFields, "ResumePersonalInfo");
}
QJsonObject ResumePersonalInfo::toJson() const { return writeFields(*this, kPersonalInfoFields); }
OrderedJsonObject ResumePersonalInfo::toOrderedJson() const { return writeOrderedFields(*this, kPersonalInfoFields); }
QString ResumePersonalInfo::toString() const { return fieldsText(*this, kPersonalInfoFields, "ResumePersonalInfo"); }
size_t qHash(const ResumePersonalInfo &value, size_t seed) noexcept
{
    return fieldsHash(value, kPersonalInfoFields, "ResumePersonalInfo", seed);
}

ResumeExperienceItem ResumeExperienceItem::fromJson(const QJsonObject &json)
{
    return readFields(json, kExperienceFields, "ResumeExperienceItem");
}
QJsonObject ResumeExperienceItem::toJson() const { return writeFields(*this, kExperienceFields); }
OrderedJsonObject ResumeExperienceItem::toOrderedJson() const { return writeOrderedFields(*this, kExperienceFields); }
QString ResumeExperienceItem::toString() const { return fieldsText(*this, kExperienceFields, "ResumeExperienceItem"); }
size_t qHash(const ResumeExperienceItem &value, size_t seed) noexcept
{
    return fieldsHash(value, kExperienceFields, "ResumeExperienceItem", seed);
}

ResumeEducationItem ResumeEducationItem::fromJson(const QJsonObject &json)
{
    return readFields(json, kEducationFields, "ResumeEducationItem");
}
QJsonObject ResumeEducationItem::toJson() const { return writeFields(*this, kEducationFields); }
OrderedJsonObject ResumeEducationItem::toOrderedJson() const { return writeOrderedFields(*this, kEducationFields); }
QString ResumeEducationItem::toString() const { return fieldsText(*this, kEducationFields, "ResumeEducationItem"); }
size_t qHash(const ResumeEducationItem &value, size_t seed) noexcept
{
    return fieldsHash(value, kEducationFields, "ResumeEducationItem", seed);
}

ResumeProjectItem ResumeProjectItem::fromJson(const QJsonObject &json)
{
    return readFields(json, kProjectFields, "ResumeProjectItem");
}
QJsonObject ResumeProjectItem::toJson() const { return writeFields(*this, kProjectFields); }
OrderedJsonObject ResumeProjectItem::toOrderedJson() const { return writeOrderedFields(*this, kProjectFields); }
QString ResumeProjectItem::toString() const { return fieldsText(*this, kProjectFields, "ResumeProjectItem"); }
size_t qHash(const ResumeProjectItem &value, size_t seed) noexcept
{
    return fieldsHash(value, kProjectFields, "ResumeProjectItem", seed);
}

ResumeCustomSectionItem ResumeCustomSectionItem::fromJson(const QJsonObject &json)
{
    return readFields(json, kCustomSectionFields, "ResumeCustomSectionItem");
}
QJsonObject ResumeCustomSectionItem::toJson() const { return writeFields(*this, kCustomSectionFields); }
OrderedJsonObject ResumeCustomSectionItem::toOrderedJson() const
{
    return writeOrderedFields(*this, kCustomSectionFields);
}
QString ResumeCustomSectionItem::toString() const
{
    return fieldsText(*this, kCustomSectionFields, "ResumeCustomSectionItem");
}
size_t qHash(const ResumeCustomSectionItem &value, size_t seed) noexcept
{
    return fieldsHash(value, kCustomSectionFields, "ResumeCustomSectionItem", seed);
}

// --- Resume ---------------------------------------------------------------------------------------

Resume Resume::fromJson(const QJsonObject &json)
{
    Resume resume;
    const QJsonValue metadata = json.value(QStringLiteral("metadata"));
    if (isPresent(metadata)) {
        if (!metadata.isObject()) {
            throw wrongKind("Resume", "metadata", "an object or null");
        }
        resume.metadata = ResumeMetadata::fromJson(metadata.toObject());
    }
    const QJsonValue personalInfo = json.value(QStringLiteral("personal_info"));
    if (!personalInfo.isObject()) {
        throw wrongKind("Resume", "personal_info", "an object");
    }
    resume.personalInfo = ResumePersonalInfo::fromJson(personalInfo.toObject());
    resume.professionalExperience
        = readList<ResumeExperienceItem>(json, "professional_experience", &ResumeExperienceItem::fromJson);
    resume.education = readList<ResumeEducationItem>(json, "education", &ResumeEducationItem::fromJson);
    resume.projects = readList<ResumeProjectItem>(json, "projects", &ResumeProjectItem::fromJson);
    resume.customSections = readList<ResumeCustomSectionItem>(json, "custom_sections", &ResumeCustomSectionItem::fromJson);
    return resume;
}

QJsonObject Resume::toJson() const
{
    return QJsonObject{
        {QStringLiteral("metadata"), metadata.toJson()},
        {QStringLiteral("personal_info"), personalInfo.toJson()},
        {QStringLiteral("professional_experience"), writeList(professionalExperience)},
        {QStringLiteral("education"), writeList(education)},
        {QStringLiteral("projects"), writeList(projects)},
        {QStringLiteral("custom_sections"), writeList(customSections)},
    };
}

OrderedJsonObject Resume::toOrderedJson() const
{
    OrderedJsonObject out;
    out.addRaw(QStringLiteral("metadata"), metadata.toOrderedJson());
    out.addRaw(QStringLiteral("personal_info"), personalInfo.toOrderedJson());
    out.addRaw(QStringLiteral("professional_experience"), writeOrderedList(professionalExperience));
    out.addRaw(QStringLiteral("education"), writeOrderedList(education));
    out.addRaw(QStringLiteral("projects"), writeOrderedList(projects));
    out.addRaw(QStringLiteral("custom_sections"), writeOrderedList(customSections));
    return out;
}

QString Resume::toString() const
{
    return QStringLiteral("Resume(metadata: ") + metadata.toString() + QStringLiteral(", personalInfo: ")
        + personalInfo.toString() + QStringLiteral(", professionalExperience: ") + listText(professionalExperience)
        + QStringLiteral(", education: ") + listText(education) + QStringLiteral(", projects: ") + listText(projects)
        + QStringLiteral(", customSections: ") + listText(customSections) + QLatin1Char(')');
}

size_t qHash(const Resume &value, size_t seed) noexcept
{
    size_t hash = qHash(QLatin1String("Resume"), seed);
    hash = qHash(value.metadata, hash);
    hash = qHash(value.personalInfo, hash);
    hash = listHash(value.professionalExperience, hash);
    hash = listHash(value.education, hash);
    hash = listHash(value.projects, hash);
    return listHash(value.customSections, hash);
}

} // namespace vq
