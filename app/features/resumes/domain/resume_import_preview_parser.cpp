#include "resume_import_preview_parser.h"

#include <QHash>

#include <vector>

namespace vq {

namespace {

bool isPreviewSpace(char16_t c)
{
    switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Trimming also drops U+0085 (next line), which is not whitespace inside a text.
bool isPreviewTrimmed(char16_t c)
{
    return c == 0x0085 || isPreviewSpace(c);
}

QString previewTrimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isPreviewTrimmed(text.at(start).unicode())) {
        ++start;
    }
    while (end > start && isPreviewTrimmed(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(start, end - start);
}

// A value read from the partial JSON. Objects keep their keys in first-insertion order; a later
// duplicate key replaces the value where the first one stood.
// (A member is a struct of its own rather than a std::pair: the pair's conditionally explicit
// constructor asks whether PartialJson is default-constructible while PartialJson is still being
// defined, which clang's library checks reject.)
struct PartialJsonMember;
struct PartialJson {
    enum class Kind { Null, Boolean, Number, String, Object, Array };
    Kind kind = Kind::Null;
    QString string;
    std::vector<PartialJsonMember> members;
    std::vector<PartialJson> elements;

    [[nodiscard]] const PartialJson *member(const QString &key) const;
};

struct PartialJsonMember {
    QString key;
    PartialJson value;
};

const PartialJson *PartialJson::member(const QString &key) const
{
    for (const auto &entry : members) {
        if (entry.key == key) {
            return &entry.value;
        }
    }
    return nullptr;
}

struct PartialString {
    QString value;
    bool closed = false;
};

class PartialJsonReader
{
public:
    explicit PartialJsonReader(const QString &source)
        : m_source(source)
    {
    }

    // The root object's members, or none when the text does not open an object.
    std::optional<PartialJson> readRootObject()
    {
        skipWhitespace();
        if (!consume(u'{')) {
            return std::nullopt;
        }
        PartialJson root;
        root.kind = PartialJson::Kind::Object;
        m_depth = 1;
        readObjectBody(root);
        return root;
    }

private:
    [[nodiscard]] bool isAtEnd() const { return m_position >= m_source.size(); }
    [[nodiscard]] char16_t peek() const { return m_source.at(m_position).unicode(); }

    bool consume(char16_t c)
    {
        if (!isAtEnd() && peek() == c) {
            ++m_position;
            return true;
        }
        return false;
    }

    void skipWhitespace()
    {
        while (!isAtEnd() && isPreviewSpace(peek())) {
            ++m_position;
        }
    }

    void readObjectBody(PartialJson &object)
    {
        QHash<QString, size_t> index;
        for (;;) {
            skipWhitespace();
            if (isAtEnd() || consume(u'}')) {
                return;
            }
            if (peek() != u'"') {
                return;
            }
            const PartialString key = readString();
            if (!key.closed) {
                return;
            }
            skipWhitespace();
            if (isAtEnd() || peek() != u':') {
                return;
            }
            consume(u':');
            skipWhitespace();
            std::optional<PartialJson> value = readValue();
            if (value) {
                if (const auto it = index.constFind(key.value); it != index.cend()) {
                    object.members[*it].value = std::move(*value);
                } else {
                    index.insert(key.value, object.members.size());
                    object.members.push_back({key.value, std::move(*value)});
                }
            }
            skipWhitespace();
            if (consume(u',')) {
                continue;
            }
            consume(u'}');
            return;
        }
    }

    void readArrayBody(PartialJson &array)
    {
        for (;;) {
            skipWhitespace();
            if (isAtEnd() || consume(u']')) {
                return;
            }
            if (std::optional<PartialJson> value = readValue()) {
                array.elements.push_back(std::move(*value));
            }
            skipWhitespace();
            if (isAtEnd()) {
                return;
            }
            if (!consume(u',')) {
                break;
            }
        }
        consume(u']');
    }

    std::optional<PartialJson> readValue()
    {
        if (isAtEnd()) {
            return std::nullopt;
        }
        switch (peek()) {
        case u'"': {
            const PartialString string = readString();
            if (string.value.isEmpty() && !string.closed) {
                return std::nullopt;
            }
            PartialJson value;
            value.kind = PartialJson::Kind::String;
            value.string = string.value;
            return value;
        }
        case u'{':
        case u'[': {
            if (m_depth >= ResumeImportPreviewParser::maxNesting) {
                // Deeper than any resume needs: stop as at the end of the text.
                m_position = m_source.size();
                return std::nullopt;
            }
            const bool isObject = peek() == u'{';
            ++m_position;
            ++m_depth;
            PartialJson value;
            if (isObject) {
                value.kind = PartialJson::Kind::Object;
                readObjectBody(value);
            } else {
                value.kind = PartialJson::Kind::Array;
                readArrayBody(value);
            }
            --m_depth;
            return value;
        }
        case u't':
            return literalValue(u"true", PartialJson::Kind::Boolean);
        case u'f':
            return literalValue(u"false", PartialJson::Kind::Boolean);
        case u'n':
            return literalValue(u"null", PartialJson::Kind::Null);
        default:
            return numberValue();
        }
    }

    std::optional<PartialJson> literalValue(QStringView word, PartialJson::Kind kind)
    {
        if (QStringView(m_source).mid(m_position).startsWith(word)) {
            m_position += word.size();
            PartialJson value;
            value.kind = kind;
            return value;
        }
        // A literal cut short ends the whole read.
        m_position = m_source.size();
        return std::nullopt;
    }

    std::optional<PartialJson> numberValue()
    {
        const qsizetype start = m_position;
        while (!isAtEnd()) {
            const char16_t c = peek();
            if (isPreviewSpace(c) || c == u',' || c == u'}' || c == u']') {
                break;
            }
            ++m_position;
        }
        // Plain decimal syntax: an optional minus, digits, an optional fraction and exponent.
        const QStringView run = QStringView(m_source).mid(start, m_position - start);
        qsizetype i = 0;
        const auto digits = [&run, &i] {
            const qsizetype from = i;
            while (i < run.size() && run[i] >= u'0' && run[i] <= u'9') {
                ++i;
            }
            return i > from;
        };
        if (i < run.size() && run[i] == u'-') {
            ++i;
        }
        bool ok = digits();
        if (ok && i < run.size() && run[i] == u'.') {
            ++i;
            ok = digits();
        }
        if (ok && i < run.size() && (run[i] == u'e' || run[i] == u'E')) {
            ++i;
            if (i < run.size() && (run[i] == u'+' || run[i] == u'-')) {
                ++i;
            }
            ok = digits();
        }
        if (!ok || i != run.size()) {
            return std::nullopt;
        }
        PartialJson value;
        value.kind = PartialJson::Kind::Number;
        return value;
    }

    PartialString readString()
    {
        PartialString out;
        if (!consume(u'"')) {
            return out;
        }
        while (!isAtEnd()) {
            const char16_t c = peek();
            ++m_position;
            if (c == u'"') {
                out.closed = true;
                return out;
            }
            if (c != u'\\') {
                out.value.append(QChar(c));
                continue;
            }
            if (isAtEnd()) {
                return out;
            }
            const char16_t escaped = peek();
            ++m_position;
            switch (escaped) {
            case u'b':
                out.value.append(QChar(0x0008));
                break;
            case u'f':
                out.value.append(QChar(0x000C));
                break;
            case u'n':
                out.value.append(QChar(u'\n'));
                break;
            case u'r':
                out.value.append(QChar(u'\r'));
                break;
            case u't':
                out.value.append(QChar(u'\t'));
                break;
            case u'u': {
                if (m_source.size() - m_position < 4) {
                    return out;
                }
                char16_t unit = 0;
                for (int k = 0; k < 4; ++k) {
                    const char16_t h = m_source.at(m_position + k).unicode();
                    int digit = -1;
                    if (h >= u'0' && h <= u'9') {
                        digit = h - u'0';
                    } else if (h >= u'a' && h <= u'f') {
                        digit = h - u'a' + 10;
                    } else if (h >= u'A' && h <= u'F') {
                        digit = h - u'A' + 10;
                    }
                    if (digit < 0) {
                        return out;
                    }
                    unit = char16_t(unit * 16 + digit);
                }
                m_position += 4;
                out.value.append(QChar(unit));
                break;
            }
            default:
                // '"', '\\', '/' and any other escaped character stand for themselves.
                out.value.append(QChar(escaped));
                break;
            }
        }
        return out;
    }

    const QString &m_source;
    qsizetype m_position = 0;
    int m_depth = 0;
};

// Whitespace runs made one space, trimmed, cut to `maxLength` at a code-point boundary.
QString previewText(const PartialJson *value, qsizetype maxLength = 600)
{
    if (!value || value->kind != PartialJson::Kind::String) {
        return {};
    }
    QString collapsed;
    collapsed.reserve(value->string.size());
    bool inSpace = false;
    for (const QChar c : value->string) {
        if (isPreviewSpace(c.unicode())) {
            inSpace = true;
            continue;
        }
        if (inSpace) {
            collapsed.append(QLatin1Char(' '));
            inSpace = false;
        }
        collapsed.append(c);
    }
    if (inSpace) {
        collapsed.append(QLatin1Char(' '));
    }
    return ResumeImportPreviewParser::cutAtCodePoint(previewTrimmed(collapsed), maxLength);
}

std::vector<const PartialJson *> previewObjects(const PartialJson *value)
{
    std::vector<const PartialJson *> out;
    if (value && value->kind == PartialJson::Kind::Array) {
        for (const PartialJson &element : value->elements) {
            if (element.kind == PartialJson::Kind::Object) {
                out.push_back(&element);
            }
        }
    }
    return out;
}

QStringList previewStrings(const PartialJson *value)
{
    QStringList out;
    if (value && value->kind == PartialJson::Kind::Array) {
        for (const PartialJson &element : value->elements) {
            const QString text = previewText(&element, 80);
            if (!text.isEmpty()) {
                out.append(text);
            }
        }
    }
    return out;
}

constexpr qsizetype kPreviewItemCap = 4;
constexpr qsizetype kPreviewSkillCap = 12;

} // namespace

QString ResumeImportPreviewParser::cutAtCodePoint(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength) {
        return text;
    }
    qsizetype cut = std::max<qsizetype>(maxLength, 0);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) {
        --cut;
    }
    return text.left(cut);
}

QString ResumeImportPreviewParser::stripJsonFence(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isPreviewTrimmed(text.at(start).unicode())) {
        ++start;
    }
    // An opening fence: three backquotes, perhaps "json" in any case, and any whitespace.
    if (QStringView(text).mid(start, end - start).startsWith(u"```")) {
        start += 3;
        if (QStringView(text).mid(start, end - start).startsWith(u"json", Qt::CaseInsensitive)) {
            start += 4;
        }
        while (start < end && isPreviewSpace(text.at(start).unicode())) {
            ++start;
        }
    }
    // A closing fence: an optional line feed, one to three backquotes and any whitespace, at the
    // very end (even when the backquotes close nothing but an unterminated string).
    qsizetype tail = end;
    while (tail > start && isPreviewSpace(text.at(tail - 1).unicode())) {
        --tail;
    }
    int ticks = 0;
    while (ticks < 3 && tail > start && text.at(tail - 1) == QLatin1Char('`')) {
        --tail;
        ++ticks;
    }
    if (ticks > 0) {
        if (tail > start && text.at(tail - 1) == QLatin1Char('\n')) {
            --tail;
        }
        end = tail;
    }
    while (end > start && isPreviewTrimmed(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(start, end - start);
}

std::optional<Resume> ResumeImportPreviewParser::tryParse(const QString &text, const Titles &titles)
{
    const QString stripped = stripJsonFence(text);
    if (!stripped.startsWith(QLatin1Char('{'))) {
        return std::nullopt;
    }
    PartialJsonReader reader(stripped);
    const std::optional<PartialJson> root = reader.readRootObject();
    if (!root) {
        return std::nullopt;
    }

    Resume resume;
    resume.metadata = ResumeMetadata{titles.personalInfoTitle, titles.experienceTitle, titles.educationTitle, titles.projectsTitle};
    const PartialJson *personal = root->member(QStringLiteral("personal_info"));
    if (personal && personal->kind != PartialJson::Kind::Object) {
        personal = nullptr;
    }
    const auto field = [](const PartialJson *object, const char *key, qsizetype cap) {
        return object ? previewText(object->member(QLatin1String(key)), cap) : QString();
    };
    resume.personalInfo.name = field(personal, "name", 80);
    resume.personalInfo.phone = field(personal, "phone", 160);
    resume.personalInfo.email = field(personal, "email", 160);
    resume.personalInfo.other = field(personal, "other", 160);

    QList<ResumeExperienceItem> experience;
    for (const PartialJson *item : previewObjects(root->member(QStringLiteral("professional_experience")))) {
        ResumeExperienceItem entry{field(item, "company", 120), field(item, "position", 120), field(item, "duration", 120),
                                   field(item, "location", 120), field(item, "description", 600)};
        if (!entry.company.isEmpty() || !entry.position.isEmpty() || !entry.duration.isEmpty() || !entry.location.isEmpty()
            || !entry.description.isEmpty()) {
            experience.append(entry);
            if (experience.size() == kPreviewItemCap) {
                break;
            }
        }
    }
    QList<ResumeEducationItem> education;
    for (const PartialJson *item : previewObjects(root->member(QStringLiteral("education")))) {
        ResumeEducationItem entry;
        entry.institution = field(item, "institution", 120);
        entry.degreeProgram = field(item, "degree_program", 120);
        entry.duration = field(item, "duration", 120);
        entry.location = field(item, "location", 120);
        entry.description = field(item, "description", 600);
        if (!entry.institution.isEmpty() || !entry.degreeProgram.isEmpty() || !entry.duration.isEmpty() || !entry.location.isEmpty()
            || !entry.description.isEmpty()) {
            education.append(entry);
            if (education.size() == kPreviewItemCap) {
                break;
            }
        }
    }
    QList<ResumeProjectItem> projects;
    for (const PartialJson *item : previewObjects(root->member(QStringLiteral("projects")))) {
        ResumeProjectItem entry;
        entry.name = field(item, "name", 120);
        entry.role = field(item, "role", 120);
        entry.duration = field(item, "duration", 120);
        entry.location = field(item, "location", 120);
        entry.description = field(item, "description", 600);
        if (!entry.name.isEmpty() || !entry.role.isEmpty() || !entry.duration.isEmpty() || !entry.location.isEmpty()
            || !entry.description.isEmpty()) {
            projects.append(entry);
            if (projects.size() == kPreviewItemCap) {
                break;
            }
        }
    }
    QList<ResumeCustomSectionItem> sections;
    const QString summary = previewText(root->member(QStringLiteral("summary")), 600);
    if (!summary.isEmpty()) {
        sections.append({titles.summaryTitle, summary});
    }
    const QStringList skills = previewStrings(root->member(QStringLiteral("skills"))).mid(0, kPreviewSkillCap);
    if (!skills.isEmpty()) {
        sections.append({titles.skillsTitle, skills.join(titles.skillSeparator)});
    }
    qsizetype custom = 0;
    for (const PartialJson *item : previewObjects(root->member(QStringLiteral("custom_sections")))) {
        ResumeCustomSectionItem entry{field(item, "section_title", 120), field(item, "section_content", 600)};
        if (!entry.sectionTitle.isEmpty() || !entry.sectionContent.isEmpty()) {
            sections.append(entry);
            if (++custom == kPreviewItemCap) {
                break;
            }
        }
    }

    const ResumePersonalInfo &info = resume.personalInfo;
    if (info.name.isEmpty() && info.phone.isEmpty() && info.email.isEmpty() && info.other.isEmpty() && experience.isEmpty()
        && education.isEmpty() && projects.isEmpty() && sections.isEmpty()) {
        return std::nullopt;
    }
    if (!experience.isEmpty()) {
        resume.professionalExperience = experience;
    }
    if (!education.isEmpty()) {
        resume.education = education;
    }
    if (!projects.isEmpty()) {
        resume.projects = projects;
    }
    if (!sections.isEmpty()) {
        resume.customSections = sections;
    }
    return resume;
}

} // namespace vq
