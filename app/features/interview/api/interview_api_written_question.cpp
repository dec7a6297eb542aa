// The written-test answer: the question's image to a server-issued target, then the answer as a
// server-sent event stream, behind one cancellable stream whose failures arrive as error items.

#include "interview_api_impl.h"
#include "interview_upload.h"

#include "api/api_errors.h"
#include "api/http_request.h"
#include "utils/exceptions.h"
#include "utils/signal_wait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <chrono>
#include <variant>

namespace vq {

namespace {

const QString kWrittenQuestionPath = QStringLiteral("/api/interview/written_exam_question/v3");
const QString kImageUploadsPath = QStringLiteral("/api/interview/written_exam_question/v3/image_uploads");
const QString kRequestFailed = QStringLiteral("request failed");

// Everything one stream's cancellation has to reach. Shared by the stream's callbacks and the work.
struct WrittenQuestionCancellation {
    bool cancelled = false;
    std::unique_ptr<ApiRequestCancellation> restToken = std::make_unique<ApiRequestCancellation>();
    QPointer<QNetworkReply> upload;
    std::optional<StreamResponse<StreamMessageApiModel>> answer;

    // Runs once: later calls do nothing.
    void cancel()
    {
        if (cancelled) {
            return;
        }
        cancelled = true;
        restToken->cancel();
        if (upload) {
            upload->abort();
        }
        if (answer) {
            answer->stream.cancel();
            if (answer->cancel) {
                answer->cancel();
            }
        }
    }
};

// A step that ended because the stream was cancelled.
struct Cancelled {
};
template<typename T> using Step = std::variant<T, Cancelled, std::exception_ptr>;

QString writtenQuestionRequestId(const QString &given)
{
    const QString trimmed = given.trimmed();
    if (!trimmed.isEmpty()) {
        return trimmed;
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    return QStringLiteral("app-") + QString::number(micros.count());
}

// The server's own words in an error body: the first present of `msg`, `message` and `error`, when
// it is a text that is not blank (trimmed).
std::optional<QString> messageFromApiError(const ApiError &error)
{
    const QJsonDocument body = QJsonDocument::fromJson(error.response().toUtf8());
    if (!body.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = body.object();
    for (const char *key : { "msg", "message", "error" }) {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (value.isUndefined() || value.isNull()) {
            continue;
        }
        if (value.isString() && !value.toString().trimmed().isEmpty()) {
            return value.toString().trimmed();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

StreamMessageApiModel streamErrorFromException(const std::exception_ptr &error)
{
    StreamMessageApiModel item;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &apiError) {
        const QString message = messageFromApiError(apiError).value_or(kRequestFailed);
        if (apiError.businessCode() != 0) {
            item.errorMsg = message;
            item.errorCode = apiError.businessCode();
        } else {
            item.error = message;
            item.errorMsg = message;
        }
        return item;
    } catch (...) {
    }
    item.error = kRequestFailed;
    return item;
}

// The image to the first upload target: exactly its method and headers, no API header, no
// authorization, no content type of our own.
QCoro::Task<Step<bool>> putWrittenQuestionImage(std::shared_ptr<WrittenQuestionCancellation> state,
                                                WrittenQuestionV3ImageUploadItemApiModel target, QByteArray bytes)
{
    if (state->cancelled) {
        co_return Cancelled {};
    }
    const QUrl url(target.uploadUrl, QUrl::StrictMode);
    if (!isAcceptableUploadTarget(url)) {
        co_return std::make_exception_ptr(Exception(QStringLiteral("image upload target must be an https address")));
    }
    auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = sendOnce(*network, makeNetworkRequest(url, uploadTargetHeaders(target.headers)),
                                    uploadTargetMethod(target.method), bytes);
    ReplyOwner owner(reply);
    state->upload = reply;
    if (!reply->isFinished()) {
        // no object to guard: only the upload's shared state and its reply are read after it
        co_await waitForSignalOrDestroyed(reply, &QNetworkReply::finished);
    }
    if (state->upload == reply) {
        state->upload = nullptr;
    }
    if (state->cancelled) {
        co_return Cancelled {};
    }
    if (!owner.get()) {
        co_return std::make_exception_ptr(Exception(QStringLiteral("image upload failed: the request was dropped")));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return std::make_exception_ptr(NetworkException(reply->error(), transportErrorText(*reply)));
    }
    if (status.toInt() < 200 || status.toInt() > 299) {
        co_return std::make_exception_ptr(Exception(QStringLiteral("image upload failed: ") + QString::number(status.toInt())));
    }
    co_return true;
}

QCoro::Task<Step<WrittenTestRequestApiModel>> prepareWrittenQuestionRequest(QPointer<BaseApiClient> client,
                                                                            std::shared_ptr<WrittenQuestionCancellation> state,
                                                                            WrittenTestRequestApiModel request,
                                                                            WrittenQuestionV3ImageUploadInput image)
{
    const QString requestId = writtenQuestionRequestId(request.requestId);
    if (state->cancelled) {
        co_return Cancelled {};
    }
    if (!client) {
        co_return std::make_exception_ptr(StateException(QStringLiteral("the API client is gone")));
    }
    WrittenQuestionV3ImageUploadInitRequestApiModel init { requestId,
        { WrittenQuestionV3ImageUploadFileApiModel { image.fileName, image.contentType, image.bytes.size() } } };
    RequestOptions options;
    options.cancellation = state->restToken.get();
    options.jsonBody = JsonBody(init.toJson());
    // no object to guard: only the shared state is read after it, the client through its QPointer
    const Result<WrittenQuestionV3ImageUploadInitResponseApiModel> targets = co_await client->sendRequest(
        &WrittenQuestionV3ImageUploadInitResponseApiModel::fromData, HttpMethod::Post, kImageUploadsPath, std::move(options));
    if (state->cancelled) {
        co_return Cancelled {};
    }
    if (targets.isError()) {
        co_return targets.error();
    }
    if (targets.value().uploads.isEmpty()) {
        co_return std::make_exception_ptr(Exception(QStringLiteral("image upload target is missing")));
    }
    const WrittenQuestionV3ImageUploadItemApiModel target = targets.value().uploads.first();
    if (target.maxBytes < image.bytes.size()) {
        co_return std::make_exception_ptr(Exception(QStringLiteral("image exceeds upload limit")));
    }
    // no object to guard: only the shared state is read after it
    const Step<bool> uploaded = co_await putWrittenQuestionImage(state, target, image.bytes);
    if (state->cancelled || std::holds_alternative<Cancelled>(uploaded)) {
        co_return Cancelled {};
    }
    if (const auto *error = std::get_if<std::exception_ptr>(&uploaded)) {
        co_return *error;
    }
    co_return request.copyWith(requestId, { target.imageRef });
}

QCoro::Task<void> startWrittenQuestionV3Stream(QPointer<BaseApiClient> client, std::shared_ptr<WrittenQuestionCancellation> state,
                                               StreamController<StreamMessageApiModel> out, WrittenTestRequestApiModel request,
                                               WrittenQuestionV3ImageUploadInput image)
{
    try {
        // no object to guard: only the shared state and the stream it feeds are read after it, the client through its QPointer
        const Step<WrittenTestRequestApiModel> prepared = co_await prepareWrittenQuestionRequest(client, state, request, image);
        if (state->cancelled || std::holds_alternative<Cancelled>(prepared)) {
            co_return;
        }
        if (const auto *error = std::get_if<std::exception_ptr>(&prepared)) {
            out.add(streamErrorFromException(*error));
            out.close();
            co_return;
        }
        if (!client) {
            throw StateException(QStringLiteral("the API client is gone"));
        }
        const auto &ready = std::get<WrittenTestRequestApiModel>(prepared);
        StreamResponse<StreamMessageApiModel> answer
            = client->sendStreamRequest(kWrittenQuestionPath, ready.toJson(), &StreamMessageApiModel::fromJson);
        state->answer = answer;
        std::weak_ptr<WrittenQuestionCancellation> weak = state;
        auto live = [weak, out] {
            const auto s = weak.lock();
            return s && !s->cancelled && !out.isClosed();
        };
        answer.stream.listen(nullptr,
            { [live, out](const StreamMessageApiModel &item) {
                 if (live()) {
                     out.add(item);
                 }
             },
                [live, out](const std::exception_ptr &error) {
                    if (live()) {
                        out.addError(error);
                    }
                },
                [out] { out.close(); } });
    } catch (...) { // no object to guard: it reads only the shared state and the stream
        if (!state->cancelled) {
            out.add(streamErrorFromException(std::current_exception()));
            out.close();
        }
    }
}

} // namespace

StreamResponse<StreamMessageApiModel> InterviewApiImpl::getAnswerToWrittenTestQuestion(WrittenTestRequestApiModel request,
                                                                                       WrittenQuestionV3ImageUploadInput image)
{
    auto state = std::make_shared<WrittenQuestionCancellation>();
    auto [controller, stream] = StreamController<StreamMessageApiModel>::create();
    QPointer<BaseApiClient> client(&m_client);
    controller.setOnListen([client, state, out = controller, request, image] {
        startDetached(startWrittenQuestionV3Stream(client, state, out, request, image), "written question answer stream");
    });
    controller.setOnCancel([state] { state->cancel(); });
    auto cancel = [state, out = controller] {
        state->cancel();
        out.close();
    };
    return { stream, cancel };
}

} // namespace vq
