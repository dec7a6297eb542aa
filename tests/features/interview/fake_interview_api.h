#pragma once

#include "interview/api/interview_api.h"
#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QCoro/QCoroSignal>
#include <QObject>

#include <functional>
#include <memory>

namespace vq::test {

// One language catalog request that the test answers when it likes.
class PendingLanguagesCall : public QObject
{
    Q_OBJECT

public:
    QString locale;
    QString edgeNodeId;
    std::optional<Result<InterviewLanguagesApiModel>> result;
    bool answered = false;

    void answer(Result<InterviewLanguagesApiModel> reply)
    {
        result = std::move(reply);
        answered = true;
        Q_EMIT done();
    }
    // A reply its strict reader rejects: as the real client answers it, the reader's TypeError
    // is the call's Error (the client never throws it).
    void answerWithTypeError()
    {
        answer(Result<InterviewLanguagesApiModel>::error(
            std::make_exception_ptr(TypeError(QStringLiteral("InterviewLanguagesApiModel: unreadable")))));
    }

Q_SIGNALS:
    void done();
};

// The interview API with scripted language catalog replies; the other operations are not used by
// these tests and fail.
class FakeInterviewApi final : public InterviewApi
{
public:
    using LanguagesReply = std::function<Result<InterviewLanguagesApiModel>(const QString &locale, const QString &edge)>;

    // When set, every languages call is answered at once by it; otherwise calls wait for the test.
    LanguagesReply autoLanguages;
    QList<std::shared_ptr<PendingLanguagesCall>> languageCalls;

    QCoro::Task<Result<InterviewLanguagesApiModel>> getInterviewLanguages(QString locale, QString edgeNodeId) override;

    QCoro::Task<Result<ListResumesResponseApiModel>> listResumes(int) override;
    QCoro::Task<Result<ThreadApiModel>> getResume(QString) override;
    QCoro::Task<Result<ThreadApiModel>> createResume(QString, std::optional<ApiLogin> = std::nullopt) override;
    QCoro::Task<Result<void>> updateResume(QString, Resume, std::optional<ApiLogin> = std::nullopt) override;
    [[nodiscard]] ApiLogin currentLogin() const override { return {}; }
    QCoro::Task<Result<void>> updateResumeTitle(QString, QString) override;
    QCoro::Task<Result<void>> deleteResume(QString) override;
    QCoro::Task<Result<InterviewModelTiersResponseApiModel>> getInterviewModelTiers() override;
    QCoro::Task<Result<InterviewEdgeNodesResponseApiModel>> listInterviewEdgeNodes() override;
    QCoro::Task<Result<InterviewHotwordsResponseApiModel>> listInterviewHotwords() override;
    QCoro::Task<Result<InterviewHotwordsResponseApiModel>> replaceInterviewHotwords(QStringList) override;
    QCoro::Task<Result<InterviewHotwordGenerationResponseApiModel>> generateInterviewHotwords(qint64, std::optional<qint64>) override;
    QCoro::Task<Result<qint64>> getUserBalance() override;
    QCoro::Task<Result<InterviewEdgePrepareResponseApiModel>>
    prepareInterviewEdgeSession(InterviewCopilotSessionInitialSettingsApiModel) override;
    QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(InterviewCopilotSessionInitialSettingsApiModel) override;
    QCoro::Task<Result<GetQaPairsResponseApiModel>> getQaPairs(int) override;
    QCoro::Task<Result<void>> storeQaPairs(QList<QaPairApiModel>) override;
    QCoro::Task<Result<void>> updateQaPair(QaPairApiModel) override;
    QCoro::Task<Result<void>> deleteQaPair(QStringList) override;
    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override;
    QCoro::Task<Result<KnowledgeImportUploadTargetApiModel>> createKnowledgeImportUpload(KnowledgeImportFile) override;
    QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTargetApiModel, KnowledgeImportFile, std::function<void(double)>,
                                                        QPointer<KnowledgeImportUploadCancellation>) override;
    QCoro::Task<Result<KnowledgeImportBatchApiModel>> createKnowledgeImportBatch(QString, QStringList) override;
    QCoro::Task<Result<KnowledgeImportBatchListApiModel>> listKnowledgeImportBatches(int, QStringList) override;
    QCoro::Task<Result<KnowledgeImportBatchApiModel>> getKnowledgeImportBatch(qint64) override;
    QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> createKnowledgeImportSaveAttempt(QString, QList<KnowledgeImportCandidateApiModel>) override;
    QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> getKnowledgeImportSaveAttempt(qint64) override;
    StreamResponse<StreamMessageApiModel> getAnswerToWrittenTestQuestion(WrittenTestRequestApiModel, WrittenQuestionV3ImageUploadInput) override
    {
        auto [controller, stream] = StreamController<StreamMessageApiModel>::create();
        controller.addError(std::make_exception_ptr(StateException(QStringLiteral("not used by this test"))));
        controller.close();
        return { stream, [] {} };
    }

private:
    template<typename T>
    static Result<T> unused()
    {
        return Result<T>::error(StateException(QStringLiteral("not used by this test")));
    }
};

} // namespace vq::test
