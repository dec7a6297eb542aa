#pragma once

#include "utils/exceptions.h"
#include "utils/type_name.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <variant>

namespace vq {

// One speech language (a source) or translation language (a target) of the catalog.
struct InterviewLanguageOption {
    QString code;  // e.g. "zh-CN"
    QString label; // shown to the user
    QStringList translationTargets;       // target codes; empty for target options
    QString recommendedTranslationTarget; // a code, or empty

    friend bool operator==(const InterviewLanguageOption &, const InterviewLanguageOption &) = default;
};

// Which speech languages a session may use on one recognition node, and into which languages it
// can translate.
struct InterviewLanguageCatalog {
    static inline const QString mainNodeId = QStringLiteral("main");

    // The one rule for which node a chosen edge node id means, as the session's path decides it:
    // none, or a blank id, is the main node; any other id is that edge node.
    [[nodiscard]] static bool isMainNode(const std::optional<QString> &edgeNodeId)
    {
        return !edgeNodeId || edgeNodeId->trimmed().isEmpty();
    }
    // The id of the catalog that serves `edgeNodeId`: "main" for the main node, else the id.
    [[nodiscard]] static QString nodeIdFor(const std::optional<QString> &edgeNodeId)
    {
        return isMainNode(edgeNodeId) ? mainNodeId : *edgeNodeId;
    }

    QString nodeId;        // "main" for the main node
    QString defaultSource; // a source code, or empty for an empty catalog
    QList<InterviewLanguageOption> sources;
    QList<InterviewLanguageOption> targets;

    // The small built-in catalog used when neither the server nor the cache has one: Chinese and
    // US English, no translation.
    [[nodiscard]] static InterviewLanguageCatalog fallback(const QString &locale, const QString &nodeId);

    [[nodiscard]] std::optional<InterviewLanguageOption> source(const QString &code) const;
    // False for a source the catalog lacks; true without a target; otherwise whether the source
    // lists the target.
    [[nodiscard]] bool allows(const QString &sourceCode, const std::optional<QString> &targetCode) const;
    // The target options the source lists, in the source's order.
    [[nodiscard]] QList<InterviewLanguageOption> targetsFor(const QString &sourceCode) const;

    friend bool operator==(const InterviewLanguageCatalog &, const InterviewLanguageCatalog &) = default;
};

// A catalog and, when it did not come fresh from the server, the failure that made it come from
// the cache or the built-in fallback.
struct InterviewLanguageCatalogLoad {
    InterviewLanguageCatalog catalog;
    std::exception_ptr error;

    [[nodiscard]] QString errorText() const { return error ? exceptionText(error) : QString(); }
};

// A load that a newer load for the same node and locale overtook, with nothing cached to return.
class StaleInterviewLanguageCatalogException : public Exception
{
public:
    StaleInterviewLanguageCatalogException();
    [[nodiscard]] QString toString() const override;
};

// The service refused the session's speech language or translation.
class InterviewLanguageRejectedException : public Exception
{
public:
    explicit InterviewLanguageRejectedException(QString reason);
    [[nodiscard]] const QString &reason() const { return m_reason; }
    [[nodiscard]] QString toString() const override;

private:
    QString m_reason;
};

// The reasons with which the service rejects a language choice.
bool isInterviewLanguageRejectionReason(const QString &reason);

// Outcome of the translation picker.
struct InterviewTranslationCode {
    QString code;
    friend bool operator==(const InterviewTranslationCode &, const InterviewTranslationCode &) = default;
};
struct InterviewTranslationOff {
    friend bool operator==(const InterviewTranslationOff &, const InterviewTranslationOff &) = default;
};
// The picker was dismissed.
struct InterviewTranslationUnchanged {
    friend bool operator==(const InterviewTranslationUnchanged &, const InterviewTranslationUnchanged &) = default;
};
using InterviewTranslationSelection =
    std::variant<InterviewTranslationCode, InterviewTranslationOff, InterviewTranslationUnchanged>;

template<> struct TypeName<InterviewLanguageCatalogLoad> {
    static QString name() { return QStringLiteral("InterviewLanguageCatalogLoad"); }
};

} // namespace vq
