#include "interview_shared_preferences_repository.h"

#include "interview/api/interview_json.h"
#include "interview_local_logging.h"
#include "utils/exceptions.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>

namespace vq {

namespace {

// Runs one store operation: its value, or Error with the store's exception and the warning
// "Failed to <verb> <words>".
template<typename T, typename F>
Result<T> guarded(const char *verb, const char *words, F body)
{
    try {
        if constexpr (std::is_void_v<T>) {
            body();
            return Result<void>::ok();
        } else {
            return Result<T>::ok(body());
        }
    } catch (const std::exception &) {
        qCWarning(lcInterviewSharedPreferencesRepository).noquote()
            << "Failed to" << verb << words << exceptionText(std::current_exception());
        return Result<T>::error(std::current_exception());
    }
}

// A write the store refuses fails like a store error, so callers never take it for saved.
void requireWritten(bool written, const char *words)
{
    if (!written) {
        throw StateException(QStringLiteral("Failed to save ") + QString::fromLatin1(words));
    }
}

// "name" and "description" of a stored prompt entry: text, or "" when absent or null.
QString entryText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    if (!value.isString()) {
        throw FormatException(QStringLiteral("interview answer instruction ") + key + QStringLiteral(" must be text"));
    }
    return value.toString();
}

InterviewAnswerInstruction readInstructionEntry(const QString &entry, int position)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(entry.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw FormatException(error.errorString());
    }
    if (!doc.isObject()) {
        throw FormatException(QStringLiteral("interview answer instruction must be an object"));
    }
    const QJsonObject json = doc.object();
    const QString name = entryText(json, QStringLiteral("name"));
    const QString description = entryText(json, QStringLiteral("description"));
    const QJsonValue id = json.value(QStringLiteral("id"));
    if (id.isString() && !id.toString().trimmed().isEmpty()) {
        return InterviewAnswerInstruction(name, description, id.toString());
    }
    return InterviewAnswerInstruction(
        name, description, InterviewSharedPreferencesRepository::legacyInstructionId(position, name, description));
}

} // namespace

InterviewSharedPreferencesRepository::InterviewSharedPreferencesRepository(PreferencesStore &store)
    : m_store(store)
{
}

std::optional<QString> InterviewSharedPreferencesRepository::legacySpeechLanguageCode(const QString &name)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("cnMandarin"), QStringLiteral("zh-CN")},
        {QStringLiteral("cnInformationTechnology"), QStringLiteral("zh-CN")},
        {QStringLiteral("cnCantonese"), QStringLiteral("zh-HK")},
        {QStringLiteral("cnTaiwanese"), QStringLiteral("zh-TW")},
        {QStringLiteral("usEnglish"), QStringLiteral("en-US")},
        {QStringLiteral("ukEnglish"), QStringLiteral("en-GB")},
        {QStringLiteral("auEnglish"), QStringLiteral("en-AU")},
        {QStringLiteral("nzEnglish"), QStringLiteral("en-NZ")},
        {QStringLiteral("ieEnglish"), QStringLiteral("en-IE")},
        {QStringLiteral("hkEnglish"), QStringLiteral("en-HK")},
        {QStringLiteral("sgEnglish"), QStringLiteral("en-SG")},
        {QStringLiteral("jaJapanese"), QStringLiteral("ja-JP")},
        {QStringLiteral("koKorean"), QStringLiteral("ko-KR")},
        {QStringLiteral("idIndonesian"), QStringLiteral("id-ID")},
        {QStringLiteral("filFilipino"), QStringLiteral("fil-PH")},
        {QStringLiteral("thThai"), QStringLiteral("th-TH")},
        {QStringLiteral("loLao"), QStringLiteral("lo-LA")},
        {QStringLiteral("viVietnamese"), QStringLiteral("vi-VN")},
        {QStringLiteral("msMalay"), QStringLiteral("ms-MY")},
        {QStringLiteral("esSpanish"), QStringLiteral("es-ES")},
        {QStringLiteral("frFrench"), QStringLiteral("fr-FR")},
        {QStringLiteral("deGerman"), QStringLiteral("de-DE")},
        {QStringLiteral("itItalian"), QStringLiteral("it-IT")},
        {QStringLiteral("nlDutch"), QStringLiteral("nl-NL")},
        {QStringLiteral("ptPortuguese"), QStringLiteral("pt-PT")},
        {QStringLiteral("ruRussian"), QStringLiteral("ru-RU")},
        {QStringLiteral("trTurkish"), QStringLiteral("tr-TR")},
        {QStringLiteral("plPolish"), QStringLiteral("pl-PL")},
        {QStringLiteral("svSwedish"), QStringLiteral("sv-SE")},
        {QStringLiteral("daDanish"), QStringLiteral("da-DK")},
        {QStringLiteral("fiFinnish"), QStringLiteral("fi-FI")},
        {QStringLiteral("nbNorwegian"), QStringLiteral("nb-NO")},
        {QStringLiteral("elGreek"), QStringLiteral("el-GR")},
    };
    const auto it = table.constFind(name);
    return it == table.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QString InterviewSharedPreferencesRepository::legacyInstructionId(int position, const QString &name,
                                                                 const QString &description)
{
    const QString material = QString::number(position) + QChar(0) + name + QChar(0) + description;
    const QByteArray digest = QCryptographicHash::hash(material.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("legacy-") + QString::fromLatin1(digest.left(20));
}

QString InterviewSharedPreferencesRepository::instructionEntry(const InterviewAnswerInstruction &instruction)
{
    return QString::fromUtf8(interview_json::OrderedObject()
                                 .add(QStringLiteral("id"), instruction.id())
                                 .add(QStringLiteral("name"), instruction.name())
                                 .add(QStringLiteral("description"), instruction.description())
                                 .toJson());
}

QCoro::Task<Result<std::optional<QString>>> InterviewSharedPreferencesRepository::getSpeechLanguageCode()
{
    co_return guarded<std::optional<QString>>("get", "speech language code", [this]() -> std::optional<QString> {
        if (auto code = m_store.getString(speechLanguageCodeKey)) {
            qCDebug(lcInterviewSharedPreferencesRepository) << "Got speech language code" << *code;
            return code;
        }
        const auto legacy = m_store.getString(legacySpeechLanguageKey);
        if (!legacy) {
            return std::nullopt;
        }
        auto code = legacySpeechLanguageCode(legacy->section(QLatin1Char('.'), -1));
        if (code) {
            // The older key stays in place; the new one wins from now on.
            if (m_store.setString(speechLanguageCodeKey, *code)) {
                qCDebug(lcInterviewSharedPreferencesRepository) << "Migrated speech language to" << *code;
            } else {
                qCWarning(lcInterviewSharedPreferencesRepository) << "Failed to save migrated speech language code";
            }
        }
        return code;
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveSpeechLanguageCode(QString code)
{
    co_return guarded<void>("save", "speech language code", [&] {
        requireWritten(m_store.setString(speechLanguageCodeKey, code), "speech language code");
        qCDebug(lcInterviewSharedPreferencesRepository) << "Saved speech language code" << code;
    });
}

QCoro::Task<Result<std::optional<QString>>> InterviewSharedPreferencesRepository::getModelTier()
{
    co_return guarded<std::optional<QString>>("get", "model tier", [this] {
        auto tier = m_store.getString(modelTierKey);
        qCDebug(lcInterviewSharedPreferencesRepository) << "Got model tier" << tier.value_or(QStringLiteral("null"));
        return tier;
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveModelTier(QString tierId)
{
    co_return guarded<void>("save", "model tier", [&] {
        requireWritten(m_store.setString(modelTierKey, tierId), "model tier");
        qCDebug(lcInterviewSharedPreferencesRepository) << "Saved model tier" << tierId;
    });
}

QCoro::Task<Result<std::optional<qint64>>> InterviewSharedPreferencesRepository::getSilenceTimeout()
{
    co_return guarded<std::optional<qint64>>("get", "silence timeout", [this] {
        auto timeout = m_store.getInt(silenceTimeoutKey);
        qCDebug(lcInterviewSharedPreferencesRepository) << "Got silence timeout" << timeout.value_or(-1);
        return timeout;
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveSilenceTimeout(qint64 milliseconds)
{
    co_return guarded<void>("save", "silence timeout", [&] {
        requireWritten(m_store.setInt(silenceTimeoutKey, milliseconds), "silence timeout");
        qCDebug(lcInterviewSharedPreferencesRepository) << "Saved silence timeout" << milliseconds;
    });
}

QCoro::Task<Result<std::optional<bool>>> InterviewSharedPreferencesRepository::getKnowledgeBaseEnabled()
{
    co_return guarded<std::optional<bool>>("get", "knowledge base enabled", [this] {
        auto enabled = m_store.getBool(knowledgeBaseEnabledKey);
        qCDebug(lcInterviewSharedPreferencesRepository) << "Got knowledge base enabled" << enabled.has_value()
                                                        << enabled.value_or(false);
        return enabled;
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveKnowledgeBaseEnabled(bool enabled)
{
    co_return guarded<void>("save", "knowledge base enabled", [&] {
        requireWritten(m_store.setBool(knowledgeBaseEnabledKey, enabled), "knowledge base enabled");
        qCDebug(lcInterviewSharedPreferencesRepository) << "Saved knowledge base enabled" << enabled;
    });
}

QCoro::Task<Result<std::optional<bool>>> InterviewSharedPreferencesRepository::getAutoJumpToNewQuestion()
{
    co_return guarded<std::optional<bool>>("get", "auto jump to new question", [this] {
        auto enabled = m_store.getBool(autoJumpToNewQuestionKey);
        qCDebug(lcInterviewSharedPreferencesRepository) << "Got auto jump to new question" << enabled.has_value()
                                                        << enabled.value_or(false);
        return enabled;
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveAutoJumpToNewQuestion(bool enabled)
{
    co_return guarded<void>("save", "auto jump to new question", [&] {
        requireWritten(m_store.setBool(autoJumpToNewQuestionKey, enabled), "auto jump to new question");
        qCDebug(lcInterviewSharedPreferencesRepository) << "Saved auto jump to new question" << enabled;
    });
}

QCoro::Task<Result<std::optional<QUrl>>> InterviewSharedPreferencesRepository::getLocalNetworkConnectionUrl()
{
    co_return guarded<std::optional<QUrl>>("get", "local network connection url", [this]() -> std::optional<QUrl> {
        const auto text = m_store.getString(localNetworkConnectionUrlKey);
        if (!text) {
            return std::nullopt;
        }
        if (text->isEmpty()) {
            return QUrl();
        }
        const QUrl url(*text, QUrl::StrictMode);
        if (!url.isValid()) {
            throw FormatException(QStringLiteral("Invalid URI: ") + url.errorString());
        }
        qCDebug(lcInterviewSharedPreferencesRepository) << "Got local network connection url" << url.host()
                                                        << url.port();
        return url;
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveLocalNetworkConnectionUrl(QUrl url)
{
    co_return guarded<void>("save", "local network connection url", [&] {
        requireWritten(m_store.setString(localNetworkConnectionUrlKey, url.toString()), "local network connection url");
        qCDebug(lcInterviewSharedPreferencesRepository).noquote()
            << "Saved local network connection url: host" << url.host() << "port"
            << (url.port() < 0 ? QStringLiteral("default") : QString::number(url.port()));
    });
}

QCoro::Task<Result<std::optional<QString>>> InterviewSharedPreferencesRepository::getCurrentInterviewAnswerInstructionId()
{
    co_return guarded<std::optional<QString>>("get", "current interview answer instruction id",
                                              [this]() -> std::optional<QString> {
                                                  auto id = m_store.getString(currentAnswerInstructionIdKey);
                                                  if (id && *id == builtInInstructionMarker) {
                                                      return QString();
                                                  }
                                                  return id;
                                              });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveCurrentInterviewAnswerInstructionId(
    std::optional<QString> id)
{
    co_return guarded<void>("save", "current interview answer instruction id", [&] {
        requireWritten(m_store.setString(currentAnswerInstructionIdKey, id.value_or(builtInInstructionMarker)),
                       "current interview answer instruction id");
        qCDebug(lcInterviewSharedPreferencesRepository)
            << "Saved current interview answer instruction id" << id.value_or(QStringLiteral("(built-in)"));
    });
}

QCoro::Task<Result<QList<InterviewAnswerInstruction>>> InterviewSharedPreferencesRepository::getInterviewAnswerInstructions()
{
    co_return guarded<QList<InterviewAnswerInstruction>>("get", "interview answer instructions", [this] {
        QList<InterviewAnswerInstruction> instructions;
        const auto entries = m_store.getStringList(answerInstructionsKey);
        if (!entries) {
            return instructions;
        }
        for (int i = 0; i < entries->size(); ++i) {
            // One unreadable entry must not cost the user the others: it is skipped, and the next
            // save writes the readable ones back.
            try {
                instructions.append(readInstructionEntry(entries->at(i), i));
            } catch (const FormatException &e) {
                qCWarning(lcInterviewSharedPreferencesRepository).noquote()
                    << "Skipped unreadable interview answer instruction at position" << i << e.toString();
            }
        }
        qCDebug(lcInterviewSharedPreferencesRepository) << "Got interview answer instructions:" << instructions.size();
        return instructions;
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveInterviewAnswerInstructions(
    QList<InterviewAnswerInstruction> instructions)
{
    co_return guarded<void>("save", "interview answer instructions", [&] {
        QStringList entries;
        entries.reserve(instructions.size());
        for (const auto &instruction : instructions) {
            entries.append(instructionEntry(instruction));
        }
        requireWritten(m_store.setStringList(answerInstructionsKey, entries), "interview answer instructions");
        qCDebug(lcInterviewSharedPreferencesRepository) << "Saved interview answer instructions:" << entries.size();
    });
}

QCoro::Task<Result<QList<SimpleWrittenTestQuestionInstruction>>>
InterviewSharedPreferencesRepository::getSimpleWrittenTestQuestionInstructions()
{
    co_return guarded<QList<SimpleWrittenTestQuestionInstruction>>("get", "simple written test question instructions", [this] {
        QList<SimpleWrittenTestQuestionInstruction> instructions;
        const auto entries = m_store.getStringList(simpleWrittenTestInstructionsKey);
        if (!entries) {
            return instructions;
        }
        for (int i = 0; i < entries->size(); ++i) {
            const QJsonDocument doc = QJsonDocument::fromJson(entries->at(i).toUtf8());
            const QJsonObject json = doc.object();
            const QJsonValue name = json.value(QStringLiteral("name"));
            const QJsonValue description = json.value(QStringLiteral("description"));
            if (!doc.isObject() || !name.isString() || !description.isString()) {
                qCWarning(lcInterviewSharedPreferencesRepository)
                    << "Skipped unreadable simple written test question instruction at position" << i;
                continue;
            }
            instructions.append({name.toString(), description.toString()});
        }
        return instructions;
    });
}

QCoro::Task<Result<std::optional<WrittenTestAlgoProgrammingLang>>> InterviewSharedPreferencesRepository::getAlgoProgrammingLang()
{
    co_return guarded<std::optional<WrittenTestAlgoProgrammingLang>>(
        "get", "algo programming language", [this]() -> std::optional<WrittenTestAlgoProgrammingLang> {
            const auto stored = m_store.getString(algoProgrammingLangKey);
            if (!stored) {
                return std::nullopt;
            }
            for (auto lang : {WrittenTestAlgoProgrammingLang::python, WrittenTestAlgoProgrammingLang::java, WrittenTestAlgoProgrammingLang::cpp,
                              WrittenTestAlgoProgrammingLang::javascript, WrittenTestAlgoProgrammingLang::golang}) {
                if (*stored == toText(lang)) {
                    return lang;
                }
            }
            return std::nullopt;
        });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveSimpleWrittenTestQuestionInstructions(
    QList<SimpleWrittenTestQuestionInstruction> instructions)
{
    co_return guarded<void>("save", "simple written test question instructions", [&] {
        QStringList entries;
        entries.reserve(instructions.size());
        for (const auto &instruction : instructions) {
            entries.append(QString::fromUtf8(interview_json::OrderedObject()
                                                 .add(QStringLiteral("name"), instruction.name)
                                                 .add(QStringLiteral("description"), instruction.description)
                                                 .toJson()));
        }
        requireWritten(m_store.setStringList(simpleWrittenTestInstructionsKey, entries),
                       "simple written test question instructions");
        qCDebug(lcInterviewSharedPreferencesRepository)
            << "Saved simple written test question instructions:" << entries.size();
    });
}

QCoro::Task<Result<void>> InterviewSharedPreferencesRepository::saveAlgoProgrammingLang(WrittenTestAlgoProgrammingLang lang)
{
    co_return guarded<void>("save", "algo programming language", [&] {
        requireWritten(m_store.setString(algoProgrammingLangKey, toText(lang)), "algo programming language");
        qCDebug(lcInterviewSharedPreferencesRepository) << "Saved algo programming language" << toText(lang);
    });
}

} // namespace vq
