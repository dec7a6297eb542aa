#pragma once

#include "interview/api/interview_edge_nodes_api_model.h"
#include "interview/api/interview_hotwords_api_model.h"
#include "interview/api/interview_languages_api_model.h"
#include "interview/api/interview_model_tiers_api_model.h"
#include "interview/api/interview_session_settings_api_model.h"
#include "interview/api/interview_thread_api_model.h"
#include "interview/domain/interview_copilot_in_session_settings.h"
#include "interview/domain/interview_copilot_session_settings.h"
#include "interview/domain/interview_edge_node.h"
#include "interview/domain/interview_hotword.h"
#include "interview/domain/interview_language_catalog.h"
#include "interview/domain/interview_model_tier.h"
#include "interview/domain/resume_summary.h"

#include <QList>
#include <QString>

// Pure conversions between the interview wire records and the domain records.
namespace vq {

// Copies node, default source, sources and targets; the revision is dropped.
InterviewLanguageCatalog toDomain(const InterviewLanguagesApiModel &model);

// The enabled tiers with a non-empty id, sorted by `order` (equal orders keep the reply's order).
InterviewModelTierCatalog toDomain(const InterviewModelTiersResponseApiModel &model);

InterviewEdgeNode toDomain(const InterviewEdgeNodeApiModel &model);
QList<InterviewEdgeNode> toDomain(const InterviewEdgeNodesResponseApiModel &model);
QList<InterviewHotword> toDomain(const InterviewHotwordsResponseApiModel &model);
InterviewHotwordGeneration toDomain(const InterviewHotwordGenerationResponseApiModel &model);

// The first present of resume_id, id and legacy_thread_id, as decimal text. Throws
// FormatException "Resume response is missing id" when there is none.
QString resumeDomainId(const ThreadApiModel &model);
// A summary: its id by resumeDomainId; local times; no context time unless it is 1 or more.
Thread toResumeDomain(const ThreadApiModel &model);
// Every summary in order by the same rule (one without id fails the page).
ListThreads toDomain(const ListResumesResponseApiModel &model);

// The session query's record. Throws StateException "Interview model tier has not been loaded"
// without a model tier.
InterviewCopilotSessionInitialSettingsApiModel toApi(const InterviewCopilotSessionSettings &settings);

// `cut` is always sent empty.
InterviewCopilotInSessionSettingsApiModel toApi(const InterviewCopilotInSessionSettings &settings);
// The compact JSON text of one in-session settings message.
QString encodeInterviewCopilotInSessionSettings(const InterviewCopilotInSessionSettings &settings);

} // namespace vq
