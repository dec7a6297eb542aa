#include "interview_repository_impl.h"

#include "interview_mappers.h"

#include "api/api_errors.h"
#include "utils/exceptions.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <type_traits>

namespace vq {

namespace {

// Awaits `call` and converts its value with `convert`. The error of the call passes on as the
// same error value, and so does what `convert` raises (a resume summary without any id): a caller
// that waits for a result, as every view model does, then shows a failure it can retry instead of
// a read that never ends.
template<typename Wire, typename Convert>
auto mapped(QCoro::Task<Result<Wire>> call, Convert convert)
    -> QCoro::Task<Result<std::invoke_result_t<Convert, const Wire &>>>
{
    using Domain = std::invoke_result_t<Convert, const Wire &>;
    // no object to guard: only the answer and the converter, the task's own, are read after it
    const Result<Wire> wire = co_await std::move(call);
    if (wire.isError()) {
        co_return Result<Domain>::error(wire.error());
    }
    std::optional<Domain> domain;
    try {
        domain.emplace(convert(wire.value()));
    } catch (...) {
        co_return Result<Domain>::error(std::current_exception());
    }
    co_return Result<Domain>::ok(std::move(*domain));
}

// The reason of a service refusal that names the session's languages: an ApiError whose body is
// an object with `data`.`reason` one of the language rejection reasons.
std::optional<QString> languageRejectionReason(const std::exception_ptr &error)
{
    std::optional<ApiError> apiError;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        apiError = e;
    } catch (...) {
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument body = QJsonDocument::fromJson(apiError->response().toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !body.isObject()) {
        return std::nullopt;
    }
    const QJsonValue data = body.object().value(QStringLiteral("data"));
    if (!data.isObject()) {
        return std::nullopt;
    }
    const QJsonValue reason = data.toObject().value(QStringLiteral("reason"));
    if (!reason.isString() || !isInterviewLanguageRejectionReason(reason.toString())) {
        return std::nullopt;
    }
    return reason.toString();
}

template<typename T>
QCoro::Task<Result<T>> failed(std::exception_ptr error)
{
    co_return Result<T>::error(std::move(error));
}

} // namespace

InterviewRepositoryImpl::InterviewRepositoryImpl(InterviewApi &api, const ApiOrigin &origin, PreferencesStore &store,
                                                 Clock &clock,
                                                 std::shared_ptr<InterviewLanguageCatalogCacheState> catalogState)
    : m_api(api)
    , m_languageCatalog(api, InterviewLanguageCatalogRepository::originText(origin), store, clock,
                        InterviewLanguageCatalogRepository::defaultTimeout, std::move(catalogState))
{
}

// --- Resumes -------------------------------------------------------------------------------------

QCoro::Task<Result<ListThreads>> InterviewRepositoryImpl::listResumes(int page)
{
    return mapped(m_api.listResumes(page), [](const ListResumesResponseApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<Thread>> InterviewRepositoryImpl::getResume(QString resumeId)
{
    return mapped(m_api.getResume(std::move(resumeId)), &toResumeDomain);
}

QCoro::Task<Result<QString>> InterviewRepositoryImpl::createResume(QString title, std::optional<ApiLogin> login)
{
    return mapped(m_api.createResume(std::move(title), std::move(login)), &resumeDomainId);
}

QCoro::Task<Result<void>> InterviewRepositoryImpl::updateResume(QString resumeId, Resume resume, std::optional<ApiLogin> login)
{
    return m_api.updateResume(std::move(resumeId), std::move(resume), std::move(login));
}

QCoro::Task<Result<void>> InterviewRepositoryImpl::updateResumeTitle(QString resumeId, QString title)
{
    return m_api.updateResumeTitle(std::move(resumeId), std::move(title));
}

QCoro::Task<Result<void>> InterviewRepositoryImpl::deleteResume(QString resumeId)
{
    return m_api.deleteResume(std::move(resumeId));
}

// --- Catalogs ------------------------------------------------------------------------------------

QCoro::Task<Result<InterviewLanguageCatalogLoad>> InterviewRepositoryImpl::getInterviewLanguages(
    QString locale, std::optional<QString> edgeNodeId)
{
    return m_languageCatalog.load(std::move(locale), std::move(edgeNodeId));
}

QCoro::Task<Result<InterviewModelTierCatalog>> InterviewRepositoryImpl::getInterviewModelTiers()
{
    return mapped(m_api.getInterviewModelTiers(),
                  [](const InterviewModelTiersResponseApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<QList<InterviewEdgeNode>>> InterviewRepositoryImpl::listInterviewEdgeNodes()
{
    return mapped(m_api.listInterviewEdgeNodes(),
                  [](const InterviewEdgeNodesResponseApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<QList<InterviewHotword>>> InterviewRepositoryImpl::listInterviewHotwords()
{
    return mapped(m_api.listInterviewHotwords(),
                  [](const InterviewHotwordsResponseApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<QList<InterviewHotword>>> InterviewRepositoryImpl::replaceInterviewHotwords(QStringList texts)
{
    return mapped(m_api.replaceInterviewHotwords(std::move(texts)),
                  [](const InterviewHotwordsResponseApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<InterviewHotwordGeneration>> InterviewRepositoryImpl::generateInterviewHotwords(
    QString resumeId, std::optional<qint64> jdAnalysisAttemptId)
{
    bool parsed = false;
    const qint64 id = resumeId.trimmed().toLongLong(&parsed, 10);
    if (!parsed || id <= 0) {
        return failed<InterviewHotwordGeneration>(std::make_exception_ptr(
            FormatException(QStringLiteral("resumeId must be a positive integer: ") + resumeId)));
    }
    return mapped(m_api.generateInterviewHotwords(id, jdAnalysisAttemptId),
                  [](const InterviewHotwordGenerationResponseApiModel &model) { return toDomain(model); });
}

QCoro::Task<Result<qint64>> InterviewRepositoryImpl::getUserBalance()
{
    return m_api.getUserBalance();
}

// --- Live session --------------------------------------------------------------------------------

QString InterviewRepositoryImpl::encodeInterviewCopilotInSessionSettings(
    const InterviewCopilotInSessionSettings &settings) const
{
    return vq::encodeInterviewCopilotInSessionSettings(settings);
}

QCoro::Task<Result<WebSocketChannel>> InterviewRepositoryImpl::startInterviewCopilotSession(
    InterviewCopilotSessionSettings settings)
{
    // Without a model tier this raises before anything is sent.
    const InterviewCopilotSessionInitialSettingsApiModel model = toApi(settings);
    // no object to guard: only the answer is read after it
    Result<WebSocketChannel> result = co_await m_api.startInterviewCopilotSession(model);
    if (result.isError()) {
        if (const std::optional<QString> reason = languageRejectionReason(result.error())) {
            co_return Result<WebSocketChannel>::error(InterviewLanguageRejectedException(*reason));
        }
    }
    co_return result;
}

} // namespace vq
