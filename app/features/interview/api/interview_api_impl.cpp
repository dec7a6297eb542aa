#include "interview_api_impl.h"
#include "interview_api_reply.h"
#include "interview_upload.h"

#include "interview_json.h"
#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <type_traits>

namespace vq {

namespace {

namespace ij = interview_json;

const QString kResumesPath = QStringLiteral("/api/resumes");

RequestOptions withQuery(QueryParams query)
{
    RequestOptions options;
    options.queryParams = std::move(query);
    return options;
}

RequestOptions withJsonBody(JsonBody body, std::optional<QueryParams> query = std::nullopt)
{
    RequestOptions options;
    options.jsonBody = std::move(body);
    options.queryParams = std::move(query);
    return options;
}

RequestOptions withBody(const QJsonObject &body, std::optional<QueryParams> query = std::nullopt)
{
    return withJsonBody(JsonBody(body), std::move(query));
}

using interview_api::readReply;

// The `point` of the profile object: an integer, else TypeError.
qint64 pointOfProfile(const QJsonValue &data)
{
    const QJsonObject profile = ij::requireObject(data, "UserProfile");
    const QJsonValue point = profile.value(QStringLiteral("point"));
    if (!ij::isInteger(point)) {
        throw TypeError(QStringLiteral("UserProfile: \"point\" must be an integer"));
    }
    return point.toInteger();
}

template<typename T>
QCoro::Task<Result<T>> failed(std::exception_ptr error)
{
    co_return Result<T>::error(std::move(error));
}

} // namespace

InterviewApiImpl::InterviewApiImpl(BaseApiClient &client)
    : m_client(client)
{
}

QString InterviewApiImpl::resumePath(const QString &id)
{
    // Unreserved characters stay as they are, so "." and ".." would survive encoding and climb the path.
    if (id.isEmpty() || id == QStringLiteral(".") || id == QStringLiteral("..")) {
        throw FormatException(QStringLiteral("Resume id is not a usable path segment"), id);
    }
    return kResumesPath + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QueryParams InterviewApiImpl::interviewSessionQueryParams(const InterviewCopilotSessionInitialSettingsApiModel &model,
                                                          bool keepEdgeKeys)
{
    QueryParams query;
    for (const auto &[key, value] : model.members()) {
        if (value.isNull() || value.isUndefined()) {
            continue;
        }
        query.insert(key, ij::text(value));
    }
    if (!keepEdgeKeys) {
        query.remove(QStringLiteral("edge_node_id"));
        query.remove(QStringLiteral("edge_region"));
    }
    // Tells the server that binary audio frames carry the framing header.
    if (model.mode == InterviewCopilotSessionMode::doubleStream) {
        query.insert(QStringLiteral("audio_protocol"), QStringLiteral("framed-v1"));
    }
    return query;
}

// --- Resumes -------------------------------------------------------------------------------------

QCoro::Task<Result<ListResumesResponseApiModel>> InterviewApiImpl::listResumes(int page)
{
    return readReply(m_client, &ListResumesResponseApiModel::fromData, HttpMethod::Get, kResumesPath,
                     withQuery({{QStringLiteral("page"), QString::number(page)}}));
}

QCoro::Task<Result<ThreadApiModel>> InterviewApiImpl::getResume(QString id)
{
    QString path;
    try {
        path = resumePath(id);
    } catch (const FormatException &) {
        return failed<ThreadApiModel>(std::current_exception());
    }
    return readReply(m_client, &ThreadApiModel::fromData, HttpMethod::Get, path);
}

QCoro::Task<Result<ThreadApiModel>> InterviewApiImpl::createResume(QString title, std::optional<ApiLogin> login)
{
    RequestOptions options = asUserWrite(withBody({{QStringLiteral("title"), title}}));
    options.login = std::move(login);
    return readReply(m_client, &ThreadApiModel::fromData, HttpMethod::Post, kResumesPath, std::move(options));
}

QCoro::Task<Result<void>> InterviewApiImpl::updateResume(QString id, Resume resume, std::optional<ApiLogin> login)
{
    QString path;
    try {
        path = resumePath(id);
    } catch (const FormatException &) {
        return failed<void>(std::current_exception());
    }
    // QJsonObject would sort the resume's keys; the server's documents keep their fixed order.
    ij::OrderedObject body;
    body.addRaw(QStringLiteral("resume"), resume.toOrderedJson());
    RequestOptions options = asUserWrite(withJsonBody(JsonBody(body)));
    options.login = std::move(login);
    return m_client.sendRequest(HttpMethod::Patch, path, std::move(options));
}

QCoro::Task<Result<void>> InterviewApiImpl::updateResumeTitle(QString id, QString title)
{
    QString path;
    try {
        path = resumePath(id);
    } catch (const FormatException &) {
        return failed<void>(std::current_exception());
    }
    return m_client.sendRequest(HttpMethod::Patch, path, asUserWrite(withBody({{QStringLiteral("title"), title}})));
}

QCoro::Task<Result<void>> InterviewApiImpl::deleteResume(QString id)
{
    QString path;
    try {
        path = resumePath(id);
    } catch (const FormatException &) {
        return failed<void>(std::current_exception());
    }
    return m_client.sendRequest(HttpMethod::Delete, path, asUserWrite());
}

// --- Catalogs ------------------------------------------------------------------------------------

QCoro::Task<Result<InterviewLanguagesApiModel>> InterviewApiImpl::getInterviewLanguages(QString locale, QString edgeNodeId)
{
    QueryParams query{{QStringLiteral("locale"), locale}};
    if (!edgeNodeId.isEmpty()) {
        query.insert(QStringLiteral("edge_node_id"), edgeNodeId);
    }
    return readReply(m_client, &InterviewLanguagesApiModel::fromData, HttpMethod::Get,
                     QStringLiteral("/api/interview/languages"), withQuery(std::move(query)));
}

QCoro::Task<Result<InterviewModelTiersResponseApiModel>> InterviewApiImpl::getInterviewModelTiers()
{
    return readReply(m_client, &InterviewModelTiersResponseApiModel::fromData, HttpMethod::Get,
                     QStringLiteral("/api/interview/model_tiers"));
}

QCoro::Task<Result<InterviewEdgeNodesResponseApiModel>> InterviewApiImpl::listInterviewEdgeNodes()
{
    return readReply(m_client, &InterviewEdgeNodesResponseApiModel::fromData, HttpMethod::Get,
                     QStringLiteral("/api/interview/session/edge_nodes"));
}

QCoro::Task<Result<InterviewHotwordsResponseApiModel>> InterviewApiImpl::listInterviewHotwords()
{
    return readReply(m_client, &InterviewHotwordsResponseApiModel::fromData, HttpMethod::Get,
                     QStringLiteral("/api/interview/hotwords"));
}

QCoro::Task<Result<InterviewHotwordsResponseApiModel>> InterviewApiImpl::replaceInterviewHotwords(QStringList texts)
{
    QJsonArray items;
    for (const QString &text : std::as_const(texts)) {
        items.append(QJsonObject{{QStringLiteral("text"), text}});
    }
    return readReply(m_client, &InterviewHotwordsResponseApiModel::fromData, HttpMethod::Put,
                     QStringLiteral("/api/interview/hotwords"), asUserWrite(withBody({{QStringLiteral("items"), items}})));
}

QCoro::Task<Result<InterviewHotwordGenerationResponseApiModel>>
InterviewApiImpl::generateInterviewHotwords(qint64 resumeId, std::optional<qint64> jdAnalysisAttemptId)
{
    // The keys in the cloud's documented order.
    ij::OrderedObject body;
    body.add(QStringLiteral("resume_id"), resumeId);
    if (jdAnalysisAttemptId) {
        body.add(QStringLiteral("jd_analysis_attempt_id"), *jdAnalysisAttemptId);
    }
    // Suggestions only: the user decides which of them to keep.
    body.add(QStringLiteral("apply"), false);
    return readReply(m_client, &InterviewHotwordGenerationResponseApiModel::fromData, HttpMethod::Post,
                     QStringLiteral("/api/interview/hotwords/generate"), withJsonBody(body));
}

// --- Points --------------------------------------------------------------------------------------

QCoro::Task<Result<qint64>> InterviewApiImpl::getUserBalance()
{
    return readReply(m_client, &pointOfProfile, HttpMethod::Get, QStringLiteral("/api/user/profile"));
}

// --- Live session --------------------------------------------------------------------------------

bool InterviewApiImpl::isAllowedEdgeWebSocketUrl(const QString &text)
{
    // Plain ws only to this machine (a local test cloud).
    return isSecureOrLoopbackUrl(QUrl(text, QUrl::StrictMode), QStringLiteral("wss"), QStringLiteral("ws"));
}

QCoro::Task<Result<InterviewEdgePrepareResponseApiModel>>
InterviewApiImpl::prepareInterviewEdgeSession(InterviewCopilotSessionInitialSettingsApiModel model)
{
    return readReply(m_client, &InterviewEdgePrepareResponseApiModel::fromData, HttpMethod::Post, edgePreparePath,
                     withBody({{QStringLiteral("default_answer_instruction"), QString()}},
                              interviewSessionQueryParams(model, true)));
}

QCoro::Task<Result<WebSocketChannel>>
InterviewApiImpl::startInterviewCopilotSession(InterviewCopilotSessionInitialSettingsApiModel model)
{
    using Outcome = Result<WebSocketChannel>;
    const QPointer<BaseApiClient> client(&m_client);
    if (model.selectedEdgeNodeId.value_or(QString()).trimmed().isEmpty()) {
        // The account token travels in the query; the cloud path never names an edge node.
        co_return co_await client->connectWebSocket(sessionPath, interviewSessionQueryParams(model, false));
    }
    // no object to guard: the client is read only through its QPointer
    const Result<InterviewEdgePrepareResponseApiModel> prepared = co_await prepareInterviewEdgeSession(model);
    if (prepared.isError()) {
        co_return Outcome::error(prepared.error());
    }
    const QString url = prepared.value().edgeWsUrl.trimmed();
    const QString token = prepared.value().edgeSessionToken.trimmed();
    if (url.isEmpty() || token.isEmpty()) {
        co_return Outcome::error(FormatException(QStringLiteral("Edge prepare response is missing WebSocket credentials")));
    }
    if (!isAllowedEdgeWebSocketUrl(url)) {
        // The edge token and the interview's audio travel only over an encrypted connection.
        co_return Outcome::error(
            RawWebSocketSecurityException(QStringLiteral("Edge WebSocket URL must be an absolute wss address")));
    }
    if (!client) {
        co_return Outcome::error(StateException(QStringLiteral("The API client is gone")));
    }
    // The edge node gets its one-time token, never the account's.
    QueryParams query;
    query.insert(QStringLiteral("token"), token);
    co_return co_await client->connectWebSocket(url, query, false);
}

} // namespace vq
