// The settings side of the copilot view model: languages and translation, model tier, knowledge
// base, silence timeout, mode and capture mode, hotwords.
#include "copilot_view_model.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/type_error.h"

namespace vq {

namespace {
const QString translationDroppedByCatalogText = QStringLiteral("当前语言或节点不支持所选翻译，已关闭翻译。");
const QString languageUnavailableText = QStringLiteral("所选面试语言已不可用，请确认新的语言。");
const QString translationDroppedByLanguageText = QStringLiteral("当前面试语言不支持所选翻译，已关闭翻译。");

// The catalog's node for the chosen edge node, by the rule the repository and the session's path
// follow too (a blank id is the main node).
QString requestedNodeId(const std::optional<QString> &edgeNodeId)
{
    return InterviewLanguageCatalog::nodeIdFor(edgeNodeId);
}
} // namespace

// ---- Languages ----

std::optional<InterviewLanguageCatalog> CopilotViewModel::interviewLanguageCatalog() const
{
    if (m_languageCatalog && m_languageCatalog->nodeId == requestedNodeId(m_settings.selectedEdgeNodeId)) {
        return m_languageCatalog;
    }
    return std::nullopt;
}

QList<InterviewLanguageOption> CopilotViewModel::interviewLanguages() const
{
    const auto catalog = interviewLanguageCatalog();
    return catalog ? catalog->sources : QList<InterviewLanguageOption>();
}

QList<InterviewLanguageOption> CopilotViewModel::interviewTranslationTargets() const
{
    const auto catalog = interviewLanguageCatalog();
    return catalog ? catalog->targetsFor(m_settings.speechLanguageCode) : QList<InterviewLanguageOption>();
}

QString CopilotViewModel::interviewSpeechLanguageLabel() const
{
    if (m_languageCatalog) {
        if (const auto source = m_languageCatalog->source(m_settings.speechLanguageCode)) {
            return source->label;
        }
    }
    return m_settings.speechLanguageCode;
}

std::optional<QString> CopilotViewModel::interviewTranslationLabel() const
{
    if (!m_settings.translateToCode) {
        return std::nullopt;
    }
    if (m_languageCatalog) {
        for (const InterviewLanguageOption &target : m_languageCatalog->targets) {
            if (target.code == *m_settings.translateToCode) {
                return target.label;
            }
        }
    }
    return m_settings.translateToCode;
}

bool CopilotViewModel::canStartWithInterviewLanguages() const
{
    if (m_interviewLanguageCatalogFailed) {
        return false;
    }
    const auto catalog = interviewLanguageCatalog();
    return catalog && catalog->allows(m_settings.speechLanguageCode, m_settings.translateToCode);
}

void CopilotViewModel::clearInterviewLanguageNotice()
{
    if (m_interviewLanguageNotice) {
        m_interviewLanguageNotice.reset();
        notify();
    }
}

QCoro::Task<Result<void>> CopilotViewModel::reloadInterviewLanguages()
{
    const int generation = ++m_languageGeneration;
    const std::optional<QString> edgeNodeId = m_settings.selectedEdgeNodeId;
    const QString locale = m_appSettings.languageCode() == QLatin1String("zh") ? QStringLiteral("zh-CN") : QStringLiteral("en-US");
    m_isLoadingInterviewLanguages = true;
    notify();

    const auto stale = [&]() {
        return m_disposed || generation != m_languageGeneration || m_settings.selectedEdgeNodeId != edgeNodeId;
    };
    // Ends the load (step 10): clears the flag when this is still the latest load.
    const auto finish = [&](Result<void> result) {
        if (!m_disposed && generation == m_languageGeneration) {
            m_isLoadingInterviewLanguages = false;
            notify();
        }
        return result;
    };
    const auto fail = [&](std::exception_ptr cause) {
        if (!languageSelectionFrozen()) {
            m_interviewLanguageCatalogFailed = true;
            m_interviewLanguageCatalogError = cause;
        }
        return finish(Result<void>::error(cause));
    };

    Result<InterviewLanguageCatalogLoad> loaded = Result<InterviewLanguageCatalogLoad>::error(std::exception_ptr());
    std::exception_ptr thrown;
    try {
        loaded = co_await guarded(this, m_repository.getInterviewLanguages(locale, edgeNodeId));
    } catch (const OwnerGone &) {
        throw;
    } catch (const std::exception &) {
        thrown = std::current_exception();
    } catch (const TypeError &) {
        thrown = std::current_exception();
    } catch (...) {
        thrown = std::make_exception_ptr(Exception(QStringLiteral("Language catalog unavailable")));
    }
    if (stale()) {
        co_return finish(Result<void>::ok());
    }
    if (thrown) {
        // Recorded only while choices are not frozen (see fail).
        co_return fail(thrown);
    }
    if (languageSelectionFrozen()) {
        m_languageReloadDeferred = true;
        co_return finish(Result<void>::ok());
    }
    m_languageReloadDeferred = false;
    if (loaded.isError()) {
        co_return fail(loaded.error());
    }
    const InterviewLanguageCatalog catalog = loaded.value().catalog;
    if (catalog.nodeId != requestedNodeId(edgeNodeId)) {
        co_return fail(std::make_exception_ptr(FormatException(QStringLiteral("language catalog node mismatch"))));
    }
    const Result<std::optional<QString>> storedCode = co_await guarded(this, m_preferences.getSpeechLanguageCode());
    if (stale()) {
        co_return finish(Result<void>::ok());
    }
    if (languageSelectionFrozen()) {
        m_languageReloadDeferred = true;
        co_return finish(Result<void>::ok());
    }
    const std::optional<QString> stored = storedCode.isOk() ? storedCode.value() : std::nullopt;

    QString chosen = catalog.defaultSource;
    if (m_explicitSpeechLanguageCode && catalog.source(*m_explicitSpeechLanguageCode)) {
        chosen = *m_explicitSpeechLanguageCode;
    } else if (stored && catalog.source(*stored)) {
        chosen = *stored;
    }
    const std::optional<QString> previousTranslation = m_settings.translateToCode;
    const std::optional<QString> translation =
        previousTranslation && catalog.allows(chosen, previousTranslation) ? previousTranslation : std::nullopt;
    const QString previousLanguage = m_settings.speechLanguageCode;

    if (previousTranslation && !translation) {
        m_interviewLanguageNotice = translationDroppedByCatalogText;
    } else if (m_languageCatalog && chosen != previousLanguage && !catalog.source(previousLanguage)) {
        m_interviewLanguageNotice = languageUnavailableText;
    } else {
        m_interviewLanguageNotice.reset();
    }
    if (m_explicitSpeechLanguageCode && !catalog.source(*m_explicitSpeechLanguageCode)) {
        m_explicitSpeechLanguageCode.reset();
    }
    m_languageCatalog = catalog;
    m_interviewLanguageCatalogError = loaded.value().error;
    m_interviewLanguageCatalogFailed = false;
    replaceSettings({.speechLanguageCode = chosen, .translateToCode = Patch<QString>::of(translation)});
    co_return finish(Result<void>::ok());
}

void CopilotViewModel::setInterviewSpeechLanguageCode(const QString &code)
{
    const auto catalog = interviewLanguageCatalog();
    if (languageSelectionFrozen() || !catalog || !catalog->source(code)) {
        return;
    }
    m_explicitSpeechLanguageCode = code;
    const std::optional<QString> previousTranslation = m_settings.translateToCode;
    const std::optional<QString> translation =
        previousTranslation && catalog->allows(code, previousTranslation) ? previousTranslation : std::nullopt;
    m_interviewLanguageNotice = previousTranslation && !translation ? std::optional<QString>(translationDroppedByLanguageText) : std::nullopt;
    replaceSettings({.speechLanguageCode = code, .translateToCode = Patch<QString>::of(translation)});
    storeInBackground(m_preferences.saveSpeechLanguageCode(code), "copilot speech language store");
    notify();
}

void CopilotViewModel::setTranslateToCode(const std::optional<QString> &code)
{
    if (languageSelectionFrozen()) {
        return;
    }
    if (code && (!m_languageCatalog || !m_languageCatalog->allows(m_settings.speechLanguageCode, code))) {
        return;
    }
    replaceSettings({.translateToCode = Patch<QString>::of(code)});
    notify();
}

void CopilotViewModel::applyTranslationSelection(const InterviewTranslationSelection &selection)
{
    if (const auto *code = std::get_if<InterviewTranslationCode>(&selection)) {
        setTranslateToCode(code->code);
    } else if (std::holds_alternative<InterviewTranslationOff>(selection)) {
        setTranslateToCode(std::nullopt);
    }
}

// ---- Model tier, knowledge base, silence, mode ----

bool CopilotViewModel::sendModelTierToServer(const QString &tierId)
{
    InterviewCopilotInSessionSettings settings;
    settings.modelTier = tierId;
    return sendInSessionSettings(settings);
}

bool CopilotViewModel::sendKnowledgeBaseStatusToServer(bool enabled)
{
    InterviewCopilotInSessionSettings settings;
    settings.knowledgeBase = enabled;
    return sendInSessionSettings(settings);
}

void CopilotViewModel::setInterviewModelTier(InterviewModelTierRef tier)
{
    if (!tier) {
        return;
    }
    sendModelTierToServer(tier->id);
    replaceSettings({.modelTier = tier});
    storeInBackground(m_preferences.saveModelTier(tier->id), "copilot model tier store");
    notify();
}

void CopilotViewModel::setInterviewKnowledgeBaseEnabled(bool enabled)
{
    sendKnowledgeBaseStatusToServer(enabled);
    replaceSettings({.knowledgeBaseEnabled = enabled});
    storeInBackground(m_preferences.saveKnowledgeBaseEnabled(enabled), "copilot knowledge base store");
    notify();
}

void CopilotViewModel::setInterviewSilenceTimeout(qint64 milliseconds)
{
    replaceSettings({.silenceTimeout = milliseconds});
    storeInBackground(m_preferences.saveSilenceTimeout(milliseconds), "copilot silence timeout store");
    notify();
}

void CopilotViewModel::setInterviewMode(InterviewCopilotSessionMode mode)
{
    if (m_usesNativeAudioCapture) {
        setInterviewCaptureMode(captureModeFor(mode));
        return;
    }
    replaceSettings({.mode = mode});
    notify();
}

void CopilotViewModel::setInterviewCaptureMode(InterviewCaptureMode mode)
{
    if (!m_usesNativeAudioCapture || (mode == m_captureMode && m_settings.mode == sessionModeFor(mode))) {
        return;
    }
    if (m_nativeAudioCheckRunning) {
        startDetached(stopNativeAudioCheck(), "copilot sound check stop");
    }
    m_captureMode = mode;
    resetNativeAudioDetection();
    replaceSettings({.mode = sessionModeFor(mode)});
    notify();
}

// ---- Hotwords ----

void CopilotViewModel::adoptHotwordList(const Result<QList<InterviewHotword>> &result, bool &busy)
{
    if (result.isOk()) {
        m_hotwords = result.value();
    } else {
        m_hotwordError = result.error();
    }
    busy = false;
    notify();
}

QCoro::Task<Result<QList<InterviewHotword>>> CopilotViewModel::reloadInterviewHotwords()
{
    using R = Result<QList<InterviewHotword>>;
    m_isLoadingHotwords = true;
    m_hotwordError = nullptr;
    notify();
    R result = R::error(std::exception_ptr());
    try {
        result = co_await guarded(this, m_repository.listInterviewHotwords());
    } catch (const std::exception &error) {
        result = R::error(Exception(QString::fromUtf8(error.what())));
    }
    adoptHotwordList(result, m_isLoadingHotwords);
    co_return result;
}

QCoro::Task<Result<QList<InterviewHotword>>> CopilotViewModel::replaceInterviewHotwords(QStringList texts)
{
    using R = Result<QList<InterviewHotword>>;
    const QStringList normalized = normalizeHotwordTexts(texts);
    if (normalized.size() > maxInterviewHotwords) {
        co_return R::error(Exception(QStringLiteral("最多可设置 200 个热词。")));
    }
    for (const QString &text : normalized) {
        if (codePointCount(text) > maxInterviewHotwordCodePoints) {
            co_return R::error(Exception(QStringLiteral("每个热词最多 64 个字符。")));
        }
    }
    m_isSavingHotwords = true;
    m_hotwordError = nullptr;
    notify();
    R result = co_await guarded(this, m_repository.replaceInterviewHotwords(normalized));
    adoptHotwordList(result, m_isSavingHotwords);
    co_return result;
}

QCoro::Task<Result<InterviewHotwordGeneration>> CopilotViewModel::generateInterviewHotwords()
{
    using R = Result<InterviewHotwordGeneration>;
    if (!m_settings.resume) {
        co_return R::error(Exception(QStringLiteral("请先选择一份简历。")));
    }
    m_isGeneratingHotwords = true;
    m_hotwordError = nullptr;
    notify();
    const std::optional<qint64> attemptId =
        m_settings.jdAttachment ? std::optional<qint64>(m_settings.jdAttachment->attemptId) : std::nullopt;
    R result = co_await guarded(this, m_repository.generateInterviewHotwords(m_settings.resume->id, attemptId));
    if (result.isError()) {
        m_hotwordError = result.error();
    }
    m_isGeneratingHotwords = false;
    notify();
    co_return result;
}

} // namespace vq
