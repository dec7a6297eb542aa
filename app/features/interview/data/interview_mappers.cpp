#include "interview_mappers.h"

#include "utils/exceptions.h"

#include <algorithm>

namespace vq {

namespace {
InterviewLanguageOption toDomain(const InterviewLanguageOptionApiModel &model)
{
    return InterviewLanguageOption{model.code, model.label, model.translationTargets,
                                   model.recommendedTranslationTarget};
}

QList<InterviewHotword> hotwords(const QList<InterviewHotwordItemApiModel> &items)
{
    QList<InterviewHotword> out;
    out.reserve(items.size());
    for (const auto &item : items) {
        out.append(InterviewHotword{item.text});
    }
    return out;
}

QDateTime localTime(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime();
}
} // namespace

InterviewLanguageCatalog toDomain(const InterviewLanguagesApiModel &model)
{
    InterviewLanguageCatalog catalog;
    catalog.nodeId = model.nodeId;
    catalog.defaultSource = model.defaultSource;
    for (const auto &source : model.sources) {
        catalog.sources.append(toDomain(source));
    }
    for (const auto &target : model.targets) {
        catalog.targets.append(toDomain(target));
    }
    return catalog;
}

InterviewModelTierCatalog toDomain(const InterviewModelTiersResponseApiModel &model)
{
    InterviewModelTierCatalog catalog;
    catalog.defaultTierId = model.defaultTier;
    for (const auto &tier : model.tiers) {
        if (!tier.enabled || tier.id.isEmpty()) {
            continue;
        }
        catalog.tiers.append(std::make_shared<const InterviewModelTier>(InterviewModelTier{
            tier.id, tier.label, tier.shortLabel, tier.description, tier.order, tier.isDefault}));
    }
    std::stable_sort(catalog.tiers.begin(), catalog.tiers.end(),
                     [](const InterviewModelTierRef &a, const InterviewModelTierRef &b) { return a->order < b->order; });
    return catalog;
}

InterviewEdgeNode toDomain(const InterviewEdgeNodeApiModel &model)
{
    return InterviewEdgeNode{model.id,      model.region, model.pingUrl,         model.healthy,
                             model.alive, model.ready,  model.readinessChecked};
}

QList<InterviewEdgeNode> toDomain(const InterviewEdgeNodesResponseApiModel &model)
{
    QList<InterviewEdgeNode> out;
    out.reserve(model.nodes.size());
    for (const auto &node : model.nodes) {
        out.append(toDomain(node));
    }
    return out;
}

QList<InterviewHotword> toDomain(const InterviewHotwordsResponseApiModel &model)
{
    return hotwords(model.items);
}

InterviewHotwordGeneration toDomain(const InterviewHotwordGenerationResponseApiModel &model)
{
    return InterviewHotwordGeneration{hotwords(model.items)};
}

QString resumeDomainId(const ThreadApiModel &model)
{
    for (const auto &id : {model.resumeId, model.id, model.legacyThreadId}) {
        if (id) {
            return QString::number(*id);
        }
    }
    throw FormatException(QStringLiteral("Resume response is missing id"));
}

Thread toResumeDomain(const ThreadApiModel &model)
{
    Thread thread;
    thread.id = resumeDomainId(model);
    thread.title = model.title;
    thread.updatedAt = localTime(model.updateAt);
    if (model.contextDtime && *model.contextDtime >= 1) {
        thread.contextDtime = localTime(*model.contextDtime);
    }
    thread.resume = model.resume;
    return thread;
}

ListThreads toDomain(const ListResumesResponseApiModel &model)
{
    ListThreads page;
    page.totalPages = model.totalPages;
    page.threads.reserve(model.resumes.size());
    for (const auto &summary : model.resumes) {
        page.threads.append(toResumeDomain(summary));
    }
    return page;
}

InterviewCopilotSessionInitialSettingsApiModel toApi(const InterviewCopilotSessionSettings &settings)
{
    if (!settings.modelTier) {
        throw StateException(QStringLiteral("Interview model tier has not been loaded"));
    }
    InterviewCopilotSessionInitialSettingsApiModel model;
    if (settings.resume) {
        model.resumeId = settings.resume->id;
    }
    model.speechLanguageCode = settings.speechLanguageCode;
    model.mode = settings.mode;
    model.modelTier = settings.modelTier->id;
    model.silenceTimeout = QString::number(settings.silenceTimeout);
    model.knowledgeBase = settings.knowledgeBaseEnabled ? QStringLiteral("true") : QStringLiteral("false");
    model.translateToCode = settings.translateToCode;
    if (settings.jdAttachment) {
        model.jdAttemptId = settings.jdAttachment->attemptId;
    }
    model.selectedEdgeNodeId = settings.selectedEdgeNodeId;
    model.selectedEdgeRegion = settings.selectedEdgeRegion;
    return model;
}

InterviewCopilotInSessionSettingsApiModel toApi(const InterviewCopilotInSessionSettings &settings)
{
    return InterviewCopilotInSessionSettingsApiModel{settings.question, QString(), settings.modelTier,
                                                     settings.knowledgeBase, settings.answerInstruction};
}

QString encodeInterviewCopilotInSessionSettings(const InterviewCopilotInSessionSettings &settings)
{
    return QString::fromUtf8(toApi(settings).toJson());
}

} // namespace vq
