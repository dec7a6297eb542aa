#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace vq {

// The full resume document that a resume summary may carry. Held as its JSON object: the
// summaries only pass it along, and the resume editors read and write its sections.
class Resume
{
public:
    Resume() = default;
    [[nodiscard]] static Resume fromJson(const QJsonObject &json)
    {
        Resume resume;
        resume.m_json = json;
        return resume;
    }
    [[nodiscard]] QJsonObject toJson() const { return m_json; }
    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("Resume(") + QString::fromUtf8(QJsonDocument(m_json).toJson(QJsonDocument::Compact))
            + QLatin1Char(')');
    }
    friend bool operator==(const Resume &, const Resume &) = default;

private:
    QJsonObject m_json;
};

inline size_t qHash(const Resume &resume, size_t seed = 0) noexcept
{
    return qHash(QJsonDocument(resume.toJson()).toJson(QJsonDocument::Compact), seed);
}

} // namespace vq
