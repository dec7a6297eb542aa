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
    bool raiseTypeError = false;
    bool answered = false;

    void answer(Result<InterviewLanguagesApiModel> reply)
    {
        result = std::move(reply);
        answered = true;
        Q_EMIT done();
    }
    void answerWithTypeError()
    {
        raiseTypeError = true;
        answered = true;
        Q_EMIT done();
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

    QCoro::Task<Result<InterviewLanguagesApiModel>> getInterviewLanguages(QString locale, QString edgeNodeId) override
    {
        auto call = std::make_shared<PendingLanguagesCall>();
        call->locale = locale;
        call->edgeNodeId = edgeNodeId;
        languageCalls.append(call);
        if (autoLanguages) {
            call->answer(autoLanguages(locale, edgeNodeId));
        }
        if (!call->answered) {
            co_await qCoro(call.get(), &PendingLanguagesCall::done);
        }
        if (call->raiseTypeError) {
            throw TypeError(QStringLiteral("InterviewLanguagesApiModel: unreadable"));
        }
        co_return *call->result;
    }

    QCoro::Task<Result<ListResumesResponseApiModel>> listResumes(int) override { co_return unused<ListResumesResponseApiModel>(); }
    QCoro::Task<Result<ThreadApiModel>> getResume(QString) override { co_return unused<ThreadApiModel>(); }
    QCoro::Task<Result<ThreadApiModel>> createResume(QString) override { co_return unused<ThreadApiModel>(); }
    QCoro::Task<Result<void>> updateResume(QString, Resume) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> updateResumeTitle(QString, QString) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> deleteResume(QString) override { co_return unused<void>(); }
    QCoro::Task<Result<InterviewModelTiersResponseApiModel>> getInterviewModelTiers() override
    {
        co_return unused<InterviewModelTiersResponseApiModel>();
    }
    QCoro::Task<Result<InterviewEdgeNodesResponseApiModel>> listInterviewEdgeNodes() override
    {
        co_return unused<InterviewEdgeNodesResponseApiModel>();
    }
    QCoro::Task<Result<InterviewHotwordsResponseApiModel>> listInterviewHotwords() override
    {
        co_return unused<InterviewHotwordsResponseApiModel>();
    }
    QCoro::Task<Result<InterviewHotwordsResponseApiModel>> replaceInterviewHotwords(QStringList) override
    {
        co_return unused<InterviewHotwordsResponseApiModel>();
    }
    QCoro::Task<Result<InterviewHotwordGenerationResponseApiModel>> generateInterviewHotwords(qint64, std::optional<qint64>) override
    {
        co_return unused<InterviewHotwordGenerationResponseApiModel>();
    }
    QCoro::Task<Result<qint64>> getUserBalance() override { co_return unused<qint64>(); }
    QCoro::Task<Result<InterviewEdgePrepareResponseApiModel>>
    prepareInterviewEdgeSession(InterviewCopilotSessionInitialSettingsApiModel) override
    {
        co_return unused<InterviewEdgePrepareResponseApiModel>();
    }
    QCoro::Task<Result<WebSocketChannel>> startInterviewCopilotSession(InterviewCopilotSessionInitialSettingsApiModel) override
    {
        co_return unused<WebSocketChannel>();
    }
    QCoro::Task<Result<GetQaPairsResponseApiModel>> getQaPairs(int) override { co_return unused<GetQaPairsResponseApiModel>(); }
    QCoro::Task<Result<void>> storeQaPairs(QList<QaPairApiModel>) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> updateQaPair(QaPairApiModel) override { co_return unused<void>(); }
    QCoro::Task<Result<void>> deleteQaPair(QStringList) override { co_return unused<void>(); }
    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override { co_return unused<qint64>(); }
    QCoro::Task<Result<KnowledgeImportUploadTargetApiModel>> createKnowledgeImportUpload(KnowledgeImportFile) override
    {
        co_return unused<KnowledgeImportUploadTargetApiModel>();
    }
    QCoro::Task<Result<void>> uploadKnowledgeImportFile(KnowledgeImportUploadTargetApiModel, KnowledgeImportFile, std::function<void(double)>,
                                                        QPointer<KnowledgeImportUploadCancellation>) override
    {
        co_return unused<void>();
    }
    QCoro::Task<Result<KnowledgeImportBatchApiModel>> createKnowledgeImportBatch(QString, QStringList) override
    {
        co_return unused<KnowledgeImportBatchApiModel>();
    }
    QCoro::Task<Result<KnowledgeImportBatchListApiModel>> listKnowledgeImportBatches(int, QStringList) override
    {
        co_return unused<KnowledgeImportBatchListApiModel>();
    }
    QCoro::Task<Result<KnowledgeImportBatchApiModel>> getKnowledgeImportBatch(qint64) override
    {
        co_return unused<KnowledgeImportBatchApiModel>();
    }
    QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> createKnowledgeImportSaveAttempt(QString, QList<KnowledgeImportCandidateApiModel>) override
    {
        co_return unused<KnowledgeImportSaveAttemptApiModel>();
    }
    QCoro::Task<Result<KnowledgeImportSaveAttemptApiModel>> getKnowledgeImportSaveAttempt(qint64) override
    {
        co_return unused<KnowledgeImportSaveAttemptApiModel>();
    }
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
