#pragma once

#include "utils/ordered_json.h"
#include "utils/type_name.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The structured resume: the one document the cloud stores for each of the user's resumes. Every
// record is a value: copying it and changing a field of the copy is how an edit makes a new
// record, and the original never changes. Equality covers every field; lists compare element by
// element in order, and an absent list equals only an absent list (never an empty one).
//
// JSON: the writers always write every key in a fixed order (toOrderedJson for the wire; QJsonObject
// sorts its keys), an absent list as null. The readers are strict: a present value of the wrong
// kind fails the whole read with TypeError (no partial resume); null in a text field reads as ""
// (or the default heading); keys they do not name are ignored.
//
// The text forms (toString) carry names, phone numbers and e-mail addresses: they are for tests and
// diagnostics, never for a log line (logs name the resume id).
namespace vq {

// The headings of the four fixed sections.
struct ResumeMetadata {
    QString personalInfoSectionTitle = QStringLiteral("Contact Information");
    QString professionalExperienceSectionTitle = QStringLiteral("Experience");
    QString educationSectionTitle = QStringLiteral("Education");
    QString projectsSectionTitle = QStringLiteral("Projects");

    // Missing or null titles take the defaults above.
    [[nodiscard]] static ResumeMetadata fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] OrderedJsonObject toOrderedJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ResumeMetadata &, const ResumeMetadata &) = default;
};

// The contact block. `avatar` is the address of a portrait image (shown when not empty); `other`
// is free text of several lines.
struct ResumePersonalInfo {
    QString avatar;
    QString name;
    QString phone;
    QString email;
    QString other;

    [[nodiscard]] static ResumePersonalInfo fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] OrderedJsonObject toOrderedJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ResumePersonalInfo &, const ResumePersonalInfo &) = default;
};

// `duration` is free text as the user typed it (a date range), never parsed.
struct ResumeExperienceItem {
    QString company;
    QString position;
    QString duration;
    QString location;
    QString description;

    [[nodiscard]] static ResumeExperienceItem fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] OrderedJsonObject toOrderedJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ResumeExperienceItem &, const ResumeExperienceItem &) = default;
};

struct ResumeEducationItem {
    QString institution;
    QString location;
    QString degreeProgram;
    QString duration;
    QString description;

    [[nodiscard]] static ResumeEducationItem fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] OrderedJsonObject toOrderedJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ResumeEducationItem &, const ResumeEducationItem &) = default;
};

struct ResumeProjectItem {
    QString name;
    QString description;
    QString duration;
    QString role;
    QString location;

    [[nodiscard]] static ResumeProjectItem fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] OrderedJsonObject toOrderedJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ResumeProjectItem &, const ResumeProjectItem &) = default;
};

// A free section with the heading the user gave it.
struct ResumeCustomSectionItem {
    QString sectionTitle;
    QString sectionContent;

    [[nodiscard]] static ResumeCustomSectionItem fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] OrderedJsonObject toOrderedJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const ResumeCustomSectionItem &, const ResumeCustomSectionItem &) = default;
};

// A default-built resume has the default headings, empty personal information and four absent
// lists: what a document holding only an empty `personal_info` reads as.
struct Resume {
    ResumeMetadata metadata;
    ResumePersonalInfo personalInfo;
    // In display order; none when the document has no such list (missing or null).
    std::optional<QList<ResumeExperienceItem>> professionalExperience;
    std::optional<QList<ResumeEducationItem>> education;
    std::optional<QList<ResumeProjectItem>> projects;
    std::optional<QList<ResumeCustomSectionItem>> customSections;

    // Raises TypeError when `personal_info` is missing, null or not an object, when `metadata` or
    // a list is present with the wrong kind, when a list element is not an object, or when a text
    // field holds anything but text or null.
    [[nodiscard]] static Resume fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    // The six keys metadata, personal_info, professional_experience, education, projects,
    // custom_sections, and every nested object's keys, in their fixed order.
    [[nodiscard]] OrderedJsonObject toOrderedJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const Resume &, const Resume &) = default;
};

// Equal records hash alike; each record's kind is part of its hash.
size_t qHash(const ResumeMetadata &value, size_t seed = 0) noexcept;
size_t qHash(const ResumePersonalInfo &value, size_t seed = 0) noexcept;
size_t qHash(const ResumeExperienceItem &value, size_t seed = 0) noexcept;
size_t qHash(const ResumeEducationItem &value, size_t seed = 0) noexcept;
size_t qHash(const ResumeProjectItem &value, size_t seed = 0) noexcept;
size_t qHash(const ResumeCustomSectionItem &value, size_t seed = 0) noexcept;
size_t qHash(const Resume &value, size_t seed = 0) noexcept;

template<> struct TypeName<Resume> {
    static QString name() { return QStringLiteral("Resume"); }
};

} // namespace vq
