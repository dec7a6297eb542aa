#pragma once

#include "api/api_client.h"
#include "interview/domain/interview_copilot_in_session_settings.h"
#include "interview/domain/interview_copilot_session_settings.h"
#include "interview/domain/interview_edge_node.h"
#include "interview/domain/interview_hotword.h"
#include "interview/domain/interview_language_catalog.h"
#include "interview/domain/interview_model_tier.h"
#include "interview/domain/resume.h"
#include "interview/domain/resume_summary.h"
#include "utils/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The one gateway of the view models and the session coordinator to the interview data of the
// cloud. Converts domain records to wire records on the way out and back on the way in, and passes
// every failure up as an Error value (the same error object the API produced).
class InterviewRepository
{
public:
    virtual ~InterviewRepository() = default;

    virtual QCoro::Task<Result<ListThreads>> listResumes(int page) = 0;
    virtual QCoro::Task<Result<Thread>> getResume(QString resumeId) = 0;
    // The id of the created resume.
    virtual QCoro::Task<Result<QString>> createResume(QString title) = 0;
    virtual QCoro::Task<Result<void>> updateResume(QString resumeId, Resume resume) = 0;
    virtual QCoro::Task<Result<void>> updateResumeTitle(QString resumeId, QString title) = 0;
    virtual QCoro::Task<Result<void>> deleteResume(QString resumeId) = 0;

    // Handed to the language catalog repository.
    virtual QCoro::Task<Result<InterviewLanguageCatalogLoad>> getInterviewLanguages(
        QString locale, std::optional<QString> edgeNodeId) = 0;
    virtual QCoro::Task<Result<InterviewModelTierCatalog>> getInterviewModelTiers() = 0;
    virtual QCoro::Task<Result<QList<InterviewEdgeNode>>> listInterviewEdgeNodes() = 0;
    virtual QCoro::Task<Result<QList<InterviewHotword>>> listInterviewHotwords() = 0;
    // The stored list as the server returns it.
    virtual QCoro::Task<Result<QList<InterviewHotword>>> replaceInterviewHotwords(QStringList texts) = 0;
    // The resume id must be a positive integer ("resumeId must be a positive integer: " + the text
    // otherwise, and nothing is sent).
    virtual QCoro::Task<Result<InterviewHotwordGeneration>> generateInterviewHotwords(
        QString resumeId, std::optional<qint64> jdAnalysisAttemptId) = 0;
    virtual QCoro::Task<Result<qint64>> getUserBalance() = 0;

    // The JSON text of one in-session settings message.
    [[nodiscard]] virtual QString encodeInterviewCopilotInSessionSettings(
        const InterviewCopilotInSessionSettings &settings) const = 0;
    // An open session WebSocket. Throws StateException "Interview model tier has not been loaded"
    // when the settings have no model tier; a language rejection of the service becomes
    // Error(InterviewLanguageRejectedException).
    virtual QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(
        InterviewCopilotSessionSettings settings) = 0;
};

} // namespace vq
