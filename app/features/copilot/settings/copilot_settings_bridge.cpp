#include "copilot_settings_bridge.h"

#include "copilot_settings_rules.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {

QString failureKey(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const InterviewAnswerInstructionValidationException &e) {
        switch (e.failure()) {
        case InterviewAnswerInstructionValidationFailure::emptyName: return QStringLiteral("emptyName");
        case InterviewAnswerInstructionValidationFailure::nameTooLong: return QStringLiteral("nameTooLong");
        case InterviewAnswerInstructionValidationFailure::emptyDescription: return QStringLiteral("emptyDescription");
        case InterviewAnswerInstructionValidationFailure::descriptionTooLong: return QStringLiteral("descriptionTooLong");
        case InterviewAnswerInstructionValidationFailure::duplicateId: break;
        }
    } catch (...) {
    }
    return QStringLiteral("other");
}

QVariantMap tierMap(const InterviewModelTier &tier)
{
    return {{QStringLiteral("id"), tier.id},
            {QStringLiteral("label"), tier.label},
            {QStringLiteral("shortLabel"), tier.shortLabel},
            {QStringLiteral("description"), tier.description}};
}

QVariantMap latencyMap(const InterviewEdgeLatency &latency)
{
    return {{QStringLiteral("phase"), int(latency.phase)},
            {QStringLiteral("latencyMs"), latency.latencyMs ? int(*latency.latencyMs) : -1},
            {QStringLiteral("tone"), int(copilot_settings::latencyTone(latency))}};
}

} // namespace

CopilotSettingsBridge::CopilotSettingsBridge(QObject *parent)
    : QObject(parent)
{
}

void CopilotSettingsBridge::setViewModel(CopilotViewModel *viewModel)
{
    if (m_viewModel == viewModel) {
        return;
    }
    disconnect(m_connection);
    m_viewModel = viewModel;
    if (viewModel) {
        m_connection = connect(viewModel, &CopilotViewModel::changed, this, &CopilotSettingsBridge::changed);
    }
    Q_EMIT viewModelChanged();
    Q_EMIT changed();
}

// ---- Model tier ----

bool CopilotSettingsBridge::tierLoaded() const
{
    return m_viewModel && m_viewModel->interviewModelTier() != nullptr;
}

QVariantMap CopilotSettingsBridge::currentTier() const
{
    if (!tierLoaded()) {
        return {};
    }
    return tierMap(*m_viewModel->interviewModelTier());
}

QVariantList CopilotSettingsBridge::tiers() const
{
    QVariantList out;
    if (!m_viewModel || !m_viewModel->interviewModelTierCatalog()) {
        return out;
    }
    const QString currentId = currentTier().value(QStringLiteral("id")).toString();
    for (const InterviewModelTierRef &tier : m_viewModel->interviewModelTierCatalog()->tiers) {
        QVariantMap row = tierMap(*tier);
        row.insert(QStringLiteral("current"), tierLoaded() && tier->id == currentId);
        out.append(row);
    }
    return out;
}

void CopilotSettingsBridge::chooseTier(const QString &id)
{
    if (!m_viewModel || !m_viewModel->interviewModelTierCatalog()) {
        return;
    }
    for (const InterviewModelTierRef &tier : m_viewModel->interviewModelTierCatalog()->tiers) {
        if (tier->id == id) {
            m_viewModel->setInterviewModelTier(tier);
            return;
        }
    }
}

// ---- Answer prompts ----

QVariantList CopilotSettingsBridge::prompts() const
{
    QVariantList out;
    if (!m_viewModel) {
        return out;
    }
    const auto &current = m_viewModel->currentInterviewAnswerInstruction();
    for (const InterviewAnswerInstruction &prompt : m_viewModel->interviewAnswerInstructions()) {
        out.append(QVariantMap{{QStringLiteral("id"), prompt.id()},
                               {QStringLiteral("name"), prompt.name()},
                               {QStringLiteral("description"), prompt.description()},
                               {QStringLiteral("current"), current && current->id() == prompt.id()},
                               {QStringLiteral("currentByName"), current && current->name() == prompt.name()}});
    }
    return out;
}

QVariantMap CopilotSettingsBridge::currentPrompt() const
{
    if (!m_viewModel || !m_viewModel->currentInterviewAnswerInstruction()) {
        return {};
    }
    const auto &prompt = *m_viewModel->currentInterviewAnswerInstruction();
    return {{QStringLiteral("id"), prompt.id()},
            {QStringLiteral("name"), prompt.name()},
            {QStringLiteral("description"), prompt.description()}};
}

std::optional<InterviewAnswerInstruction> CopilotSettingsBridge::promptById(const QString &id) const
{
    if (!m_viewModel) {
        return std::nullopt;
    }
    for (const InterviewAnswerInstruction &prompt : m_viewModel->interviewAnswerInstructions()) {
        if (prompt.id() == id) {
            return prompt;
        }
    }
    return std::nullopt;
}

void CopilotSettingsBridge::finishPrompt(const QString &operation, const Result<bool> &result)
{
    Q_EMIT promptDone(operation, result.isOk(), result.isOk() ? QString() : failureKey(result.error()));
}

void CopilotSettingsBridge::selectPrompt(const QString &id)
{
    if (!m_viewModel) {
        return;
    }
    std::optional<InterviewAnswerInstruction> prompt;
    if (!id.isEmpty()) {
        prompt = promptById(id);
        if (!prompt) {
            return;
        }
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm,
                     std::optional<InterviewAnswerInstruction> prompt) -> QCoro::Task<void> {
        const Result<bool> result = co_await guarded({self.data(), vm.data()}, vm->selectInterviewAnswerInstruction(prompt));
        self->finishPrompt(QStringLiteral("select"), result);
    }(this, m_viewModel, prompt), "select answer prompt");
}

void CopilotSettingsBridge::savePrompt(const QString &editedId, const QString &name, const QString &description)
{
    if (!m_viewModel) {
        return;
    }
    // A new prompt from the fields as typed; the view model trims and, editing, keeps the id.
    InterviewAnswerInstruction typed(name, description);
    std::optional<InterviewAnswerInstruction> edited;
    if (!editedId.isEmpty()) {
        edited = promptById(editedId);
        if (!edited) {
            Q_EMIT promptDone(QStringLiteral("edit"), false, QStringLiteral("other"));
            return;
        }
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm, InterviewAnswerInstruction typed,
                     std::optional<InterviewAnswerInstruction> edited) -> QCoro::Task<void> {
        Result<bool> result = Result<bool>::ok(false);
        if (edited) {
            result = co_await guarded({self.data(), vm.data()}, vm->updateInterviewAnswerInstruction(*edited, typed));
        } else {
            result = co_await guarded({self.data(), vm.data()}, vm->addInterviewAnswerInstruction(typed));
        }
        self->finishPrompt(edited ? QStringLiteral("edit") : QStringLiteral("add"), result);
    }(this, m_viewModel, typed, edited), "save answer prompt");
}

void CopilotSettingsBridge::removePrompt(const QString &id)
{
    const auto prompt = promptById(id);
    if (!prompt) {
        return;
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm,
                     InterviewAnswerInstruction prompt) -> QCoro::Task<void> {
        const Result<bool> result = co_await guarded({self.data(), vm.data()}, vm->removeInterviewAnswerInstruction(prompt));
        self->finishPrompt(QStringLiteral("remove"), result);
    }(this, m_viewModel, *prompt), "remove answer prompt");
}

// ---- Languages ----

QVariantList CopilotSettingsBridge::languageOptions() const
{
    QVariantList out;
    if (!m_viewModel) {
        return out;
    }
    const QString current = m_viewModel->interviewSettings().speechLanguageCode;
    for (const InterviewLanguageOption &option : m_viewModel->interviewLanguages()) {
        out.append(QVariantMap{{QStringLiteral("code"), option.code},
                               {QStringLiteral("label"), option.label},
                               {QStringLiteral("current"), option.code == current},
                               {QStringLiteral("recommended"), false}});
    }
    return out;
}

QVariantList CopilotSettingsBridge::translationOptions() const
{
    QVariantList out;
    if (!m_viewModel) {
        return out;
    }
    const auto &settings = m_viewModel->interviewSettings();
    QString recommended;
    if (const auto catalog = m_viewModel->interviewLanguageCatalog()) {
        for (const InterviewLanguageOption &source : catalog->sources) {
            if (source.code == settings.speechLanguageCode) {
                recommended = source.recommendedTranslationTarget;
            }
        }
    }
    for (const InterviewLanguageOption &option : m_viewModel->interviewTranslationTargets()) {
        out.append(QVariantMap{{QStringLiteral("code"), option.code},
                               {QStringLiteral("label"), option.label},
                               {QStringLiteral("current"), settings.translateToCode == option.code},
                               {QStringLiteral("recommended"), !recommended.isEmpty() && option.code == recommended}});
    }
    return out;
}

bool CopilotSettingsBridge::translationOff() const
{
    return !m_viewModel || !m_viewModel->interviewSettings().translateToCode;
}

int CopilotSettingsBridge::catalogStatus() const
{
    if (!m_viewModel) {
        return int(CatalogStatus::None);
    }
    const auto catalog = m_viewModel->interviewLanguageCatalog();
    if (m_viewModel->isLoadingInterviewLanguages() && !catalog) {
        return int(CatalogStatus::Loading);
    }
    if (catalog && catalog->sources.isEmpty()) {
        return int(CatalogStatus::Unavailable);
    }
    return int(m_viewModel->interviewLanguageCatalogError() ? CatalogStatus::Failed : CatalogStatus::None);
}

bool CopilotSettingsBridge::catalogRetryShown() const
{
    switch (CatalogStatus(catalogStatus())) {
    case CatalogStatus::Loading: return bool(m_viewModel->interviewLanguageCatalogError());
    case CatalogStatus::Unavailable:
    case CatalogStatus::Failed: return true;
    case CatalogStatus::None: break;
    }
    return false;
}

QString CopilotSettingsBridge::languageNotice() const
{
    return m_viewModel ? m_viewModel->interviewLanguageNotice().value_or(QString()) : QString();
}

void CopilotSettingsBridge::chooseLanguage(const QString &code)
{
    if (m_viewModel) {
        m_viewModel->setInterviewSpeechLanguageCode(code);
    }
}

void CopilotSettingsBridge::chooseTranslation(const QString &code)
{
    if (!m_viewModel) {
        return;
    }
    if (code.isEmpty()) {
        m_viewModel->applyTranslationSelection(InterviewTranslationOff{});
    } else {
        m_viewModel->applyTranslationSelection(InterviewTranslationCode{code});
    }
}

void CopilotSettingsBridge::keepTranslation()
{
    if (m_viewModel) {
        m_viewModel->applyTranslationSelection(InterviewTranslationUnchanged{});
    }
}

void CopilotSettingsBridge::reloadLanguages()
{
    if (m_viewModel && !m_viewModel->isLoadingInterviewLanguages()) {
        startDetached(m_viewModel->reloadInterviewLanguages(), "reload interview languages");
    }
}

// ---- Resumes ----

QVariantList CopilotSettingsBridge::resumes() const
{
    QVariantList out;
    if (!m_viewModel) {
        return out;
    }
    const auto &current = m_viewModel->interviewSettings().resume;
    for (const Thread &resume : m_viewModel->resumes()) {
        out.append(QVariantMap{{QStringLiteral("id"), resume.id},
                               {QStringLiteral("title"), resume.title},
                               {QStringLiteral("updated"), resume.updatedAt.toString(QStringLiteral("yyyy-MM-dd"))},
                               {QStringLiteral("current"), current && current->id == resume.id}});
    }
    return out;
}

bool CopilotSettingsBridge::hasResume() const
{
    return m_viewModel && m_viewModel->interviewSettings().resume.has_value();
}

void CopilotSettingsBridge::chooseResume(const QString &id)
{
    if (!m_viewModel) {
        return;
    }
    for (const Thread &resume : m_viewModel->resumes()) {
        if (resume.id == id) {
            m_viewModel->setInterviewResume(resume);
            return;
        }
    }
}

// ---- Edge nodes ----

QVariantList CopilotSettingsBridge::edgeNodes() const
{
    QVariantList out;
    if (!m_viewModel) {
        return out;
    }
    const auto &settings = m_viewModel->interviewSettings();
    const QList<InterviewEdgeNode> &nodes = m_viewModel->interviewEdgeNodes();
    for (const InterviewEdgeNode &node : nodes) {
        QVariantMap row = latencyMap(m_viewModel->interviewEdgeLatencyForNode(node));
        row.insert(QStringLiteral("id"), node.id);
        row.insert(QStringLiteral("region"), node.region);
        row.insert(QStringLiteral("regionName"), int(copilot_settings::regionName(node.region)));
        row.insert(QStringLiteral("regionDetail"), edgeNodeDetail(node, nodes));
        row.insert(QStringLiteral("readiness"), int(copilot_settings::nodeReadiness(node)));
        row.insert(QStringLiteral("enabled"), node.healthy && node.ready);
        row.insert(QStringLiteral("selected"), settings.selectedEdgeNodeId == node.id && settings.selectedEdgeRegion == node.region);
        out.append(row);
    }
    return out;
}

QVariantMap CopilotSettingsBridge::mainNode() const
{
    if (!m_viewModel) {
        return {};
    }
    QVariantMap row = latencyMap(m_viewModel->mainNodeLatency());
    const auto &id = m_viewModel->interviewSettings().selectedEdgeNodeId;
    row.insert(QStringLiteral("selected"), !id || id->trimmed().isEmpty());
    return row;
}

int CopilotSettingsBridge::mainPointsPerMinute() const
{
    return m_viewModel ? m_viewModel->interviewPointsPerMinuteForRegion(false) : 0;
}

int CopilotSettingsBridge::edgePointsPerMinute() const
{
    return m_viewModel ? m_viewModel->interviewPointsPerMinuteForRegion(true) : 0;
}

bool CopilotSettingsBridge::rateIncludesTranslation() const
{
    return m_viewModel && m_viewModel->interviewRateIncludesTranslation();
}

bool CopilotSettingsBridge::edgeNodesFailed() const
{
    return m_viewModel && m_viewModel->interviewEdgeNodesError();
}

bool CopilotSettingsBridge::edgeNodesLoading() const
{
    return m_viewModel && m_viewModel->isLoadingInterviewEdgeNodes();
}

bool CopilotSettingsBridge::edgeBusy() const
{
    return m_refreshingEdgeNodes
        || (m_viewModel && (m_viewModel->isLoadingInterviewEdgeNodes() || m_viewModel->isMeasuringInterviewEdgeLatencies()));
}

void CopilotSettingsBridge::refreshEdgeNodes()
{
    if (!m_viewModel || m_refreshingEdgeNodes) {
        return;
    }
    m_refreshingEdgeNodes = true;
    Q_EMIT changed();
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm) -> QCoro::Task<void> {
        // However the refresh ends, a bridge still there is no longer busy (its view model may
        // have gone before it).
        auto finish = [&self] {
            if (self) {
                self->m_refreshingEdgeNodes = false;
                Q_EMIT self->changed();
            }
        };
        try {
            (void)co_await guarded({self.data(), vm.data()}, vm->reloadInterviewEdgeNodes());
            co_await guarded({self.data(), vm.data()}, vm->measureInterviewEdgeLatencies());
        } catch (const OwnerGone &) {
            finish();
            throw;
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }(this, m_viewModel), "refresh edge nodes");
}

QString CopilotSettingsBridge::regionDisplayName(const QString &region, bool zh)
{
    switch (copilot_settings::regionName(region)) {
    case copilot_settings::RegionName::beijing: return zh ? QStringLiteral("北京") : QStringLiteral("Beijing");
    case copilot_settings::RegionName::frankfurt: return zh ? QStringLiteral("法兰克福") : QStringLiteral("Frankfurt");
    case copilot_settings::RegionName::usWest: return zh ? QStringLiteral("美国西部") : QStringLiteral("US West");
    case copilot_settings::RegionName::other: break;
    }
    return zh ? QStringLiteral("其他区域") : QStringLiteral("Other region");
}

QString CopilotSettingsBridge::edgeNodeDetail(const InterviewEdgeNode &node, const QList<InterviewEdgeNode> &nodes)
{
    // Rows of one region name: the main service's row is Beijing's, and a name the list shows
    // twice tells its rows apart by the region as the server writes it, or by the node's id
    // where that is the same too.
    const copilot_settings::RegionName name = copilot_settings::regionName(node.region);
    bool shared = name == copilot_settings::RegionName::beijing;
    bool sameRegion = false;
    const QString region = node.region.trimmed();
    for (const InterviewEdgeNode &other : nodes) {
        if ((other.id == node.id && other.region == node.region) || copilot_settings::regionName(other.region) != name) {
            continue;
        }
        shared = true;
        sameRegion = sameRegion || other.region.trimmed().compare(region, Qt::CaseInsensitive) == 0;
    }
    if (!shared) {
        return {};
    }
    return region.isEmpty() || sameRegion ? node.id : region;
}

QString CopilotSettingsBridge::edgeNodeTitle(const QString &region, const QString &detail, bool zh)
{
    const QString name = regionDisplayName(region, zh);
    if (detail.isEmpty()) {
        return name;
    }
    return zh ? name + QStringLiteral("（") + detail + QStringLiteral("）") : name + QStringLiteral(" (") + detail + QLatin1Char(')');
}

QString CopilotSettingsBridge::billingRateText(int pointsPerMinute, bool includesTranslation, bool zh)
{
    const QString unit = includesTranslation ? (zh ? QStringLiteral(" 点/分钟（含翻译）") : QStringLiteral(" points/min (including translation)"))
                                             : (zh ? QStringLiteral(" 点/分钟") : QStringLiteral(" points/min"));
    return QString::number(pointsPerMinute) + unit;
}

void CopilotSettingsBridge::chooseEdgeNode(const QString &id, const QString &region)
{
    if (!m_viewModel) {
        return;
    }
    if (id.isEmpty()) {
        m_viewModel->selectInterviewEdgeNode(std::nullopt);
        return;
    }
    for (const InterviewEdgeNode &node : m_viewModel->interviewEdgeNodes()) {
        if (node.id == id && node.region == region && node.healthy && node.ready) {
            m_viewModel->selectInterviewEdgeNode(std::make_pair(id, region));
            return;
        }
    }
}

// ---- Hotwords ----

QString CopilotSettingsBridge::hotwordText() const
{
    QStringList texts;
    if (m_viewModel) {
        for (const InterviewHotword &hotword : m_viewModel->interviewHotwords()) {
            texts.append(hotword.text);
        }
    }
    return texts.join(QLatin1Char('\n'));
}

bool CopilotSettingsBridge::hotwordsLoading() const { return m_viewModel && m_viewModel->isLoadingInterviewHotwords(); }
bool CopilotSettingsBridge::hotwordsSaving() const { return m_viewModel && m_viewModel->isSavingInterviewHotwords(); }
bool CopilotSettingsBridge::hotwordsGenerating() const { return m_viewModel && m_viewModel->isGeneratingInterviewHotwords(); }
bool CopilotSettingsBridge::hotwordsFailed() const { return m_viewModel && m_viewModel->interviewHotwordError(); }

QStringList CopilotSettingsBridge::hotwordTerms(const QString &text) const
{
    return copilot_settings::hotwordTerms(text);
}

bool CopilotSettingsBridge::sameHotwordTerms(const QString &a, const QString &b) const
{
    return copilot_settings::sameHotwordTerms(a, b);
}

int CopilotSettingsBridge::validateHotwords(const QString &text) const
{
    return int(copilot_settings::validateHotwords(copilot_settings::hotwordTerms(text)));
}

void CopilotSettingsBridge::reloadHotwords()
{
    if (!m_viewModel) {
        return;
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm) -> QCoro::Task<void> {
        const auto result = co_await guarded({self.data(), vm.data()}, vm->reloadInterviewHotwords());
        Q_EMIT self->hotwordsReloaded(result.isOk());
    }(this, m_viewModel), "reload hotwords");
}

void CopilotSettingsBridge::saveHotwords(const QString &text)
{
    if (!m_viewModel) {
        return;
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm, QStringList terms) -> QCoro::Task<void> {
        const auto result = co_await guarded({self.data(), vm.data()}, vm->replaceInterviewHotwords(terms));
        Q_EMIT self->hotwordsSaved(result.isOk());
    }(this, m_viewModel, copilot_settings::hotwordTerms(text)), "save hotwords");
}

void CopilotSettingsBridge::generateHotwords(const QString &text)
{
    if (!m_viewModel) {
        return;
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm, QStringList draft) -> QCoro::Task<void> {
        const auto result = co_await guarded({self.data(), vm.data()}, vm->generateInterviewHotwords());
        if (!result.isOk()) {
            Q_EMIT self->hotwordsGenerated(false, QString());
            co_return;
        }
        QStringList generated;
        for (const InterviewHotword &hotword : result.value().items) {
            generated.append(hotword.text);
        }
        Q_EMIT self->hotwordsGenerated(true, copilot_settings::mergeHotwordDraftAndGenerated(draft, generated).join(QLatin1Char('\n')));
    }(this, m_viewModel, copilot_settings::hotwordTerms(text)), "generate hotwords");
}

// ---- Sound check ----

void CopilotSettingsBridge::checkAudioPermissions()
{
    if (!m_viewModel) {
        return;
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm) -> QCoro::Task<void> {
        const auto result = co_await guarded({self.data(), vm.data()}, vm->checkNativeAudioPermissions());
        if (result.isOk()) {
            self->m_audioPermissionsRead = true;
            Q_EMIT self->changed();
        }
    }(this, m_viewModel), "check audio permissions");
}

void CopilotSettingsBridge::requestAudioPermissions()
{
    if (!m_viewModel) {
        return;
    }
    startDetached([](GuardedPointer<CopilotSettingsBridge> self, QPointer<CopilotViewModel> vm) -> QCoro::Task<void> {
        // Once granted, the view model starts the sound check itself.
        (void)co_await guarded({self.data(), vm.data()}, vm->requestNativeAudioPermissions());
        self->m_audioPermissionsRead = true;
        Q_EMIT self->changed();
    }(this, m_viewModel), "request audio permissions");
}

void CopilotSettingsBridge::startAudioCheck()
{
    if (m_viewModel) {
        startDetached(m_viewModel->startNativeAudioCheck(), "start audio check");
    }
}

} // namespace vq
