#include "fake_cloud_resume_import.h"

#include <algorithm>

#include "fake_cloud_interview.h"
#include "fake_cloud_user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

namespace vq::test {

namespace {

const QString kImportUploads = QStringLiteral("/api/resumes/import_uploads");

// The fake's business code for a creation with a ref that was not uploaded: its own choice.
constexpr qint64 kNotUploadedCode = 413006;

QString bodyText(const RecordedRequest &request, const QString &key)
{
    return request.json().toObject().value(key).toString();
}

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QJsonObject FakeResumeImportCloud::Job::toJson() const
{
    QJsonObject json{
        {QStringLiteral("job_id"), id},
        {QStringLiteral("request_id"), requestId},
        {QStringLiteral("status"), status},
        {QStringLiteral("version"), version},
        {QStringLiteral("poll_after_ms"), pollAfterMs},
        {QStringLiteral("created_at"), createdAt},
        {QStringLiteral("updated_at"), updatedAt},
    };
    if (resumeId) {
        json.insert(QStringLiteral("resume_id"), *resumeId);
    }
    if (status == QLatin1String("succeeded") || status == QLatin1String("failed")) {
        json.insert(QStringLiteral("finished_at"), updatedAt);
    }
    if (errorMessage) {
        json.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("parse_failed")},
                                                         {QStringLiteral("message"), *errorMessage},
                                                         {QStringLiteral("retryable"), false}});
    }
    if (billingMethod) {
        json.insert(QStringLiteral("billing_method"), *billingMethod);
    }
    if (billedPoints) {
        json.insert(QStringLiteral("billed_points"), *billedPoints);
    }
    return json;
}

QString FakeResumeImportCloud::accountOf(const RecordedRequest &request) const
{
    const QString token = QString::fromUtf8(request.header("authorization").mid(7));
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(token);
    return account ? account->userId : QString();
}

QJsonObject FakeResumeImportCloud::uploadTargetJson(const Upload &upload) const
{
    QString path = QString::fromLatin1(uploadPath);
    path.replace(QStringLiteral("{ref}"), upload.ref);
    QJsonObject json{
        {QStringLiteral("upload_ref"), upload.ref},
        {QStringLiteral("upload_url"), m_uploadUrlOverride.value_or(m_cloud->url(path))},
        {QStringLiteral("headers"), QJsonObject{{QString::fromLatin1(signatureHeader), upload.signature}}},
        {QStringLiteral("expires_at"), m_expiresAt.value_or((m_nowMs ? m_nowMs() : m_clockMs) / 1000 + 900)},
        {QStringLiteral("max_bytes"), m_maxBytes},
    };
    if (m_uploadMethod) {
        json.insert(QStringLiteral("method"), *m_uploadMethod);
    }
    return json;
}

void FakeResumeImportCloud::handleUpload(Exchange &exchange)
{
    auto found = m_uploads.find(exchange.request().pathParams.value(QStringLiteral("ref")));
    if (found == m_uploads.end()) {
        exchange.respond(404, "no such upload", "text/plain");
        return;
    }
    found->received = exchange.request().body;
    found->uploaded = m_uploadStatus >= 200 && m_uploadStatus < 300;
    if (m_holdUploads) {
        m_heldUploads.append(&exchange);
        return;
    }
    exchange.respond(m_uploadStatus, m_uploadStatus < 300 ? QByteArray() : QByteArray("<Error>refused</Error>"), "application/xml");
}

void FakeResumeImportCloud::answerHeldUploads()
{
    const auto held = std::exchange(m_heldUploads, {});
    for (const auto &exchange : held) {
        if (exchange) {
            exchange->respond(m_uploadStatus, {}, "application/xml");
        }
    }
}

int FakeResumeImportCloud::connectedHeldUploads() const
{
    return int(std::count_if(m_heldUploads.cbegin(), m_heldUploads.cend(), [](const QPointer<Exchange> &e) { return e && e->isConnected(); }));
}

void FakeResumeImportCloud::answerHeldTargets()
{
    const auto held = std::exchange(m_heldTargets, {});
    for (const auto &[exchange, target] : held) {
        if (exchange) {
            exchange->respondOk(target);
        }
    }
}

FakeResumeImportCloud::Job *FakeResumeImportCloud::job(qint64 id)
{
    const auto it = m_jobs.find(id);
    return it == m_jobs.end() ? nullptr : &*it;
}

FakeResumeImportCloud::Job *FakeResumeImportCloud::jobOfRequest(const QString &requestId)
{
    for (auto &job : m_jobs) {
        if (job.requestId == requestId) {
            return &job;
        }
    }
    return nullptr;
}

qint64 FakeResumeImportCloud::addJob(const QString &requestId, const QString &account, const QString &status)
{
    Job job;
    job.id = m_nextJob++;
    job.requestId = requestId;
    job.account = account;
    job.status = status;
    job.pollAfterMs = m_pollAfterMs;
    job.createdAt = job.updatedAt = (m_clockMs += 1000);
    m_jobs.insert(job.id, job);
    return job.id;
}

void FakeResumeImportCloud::bump(Job &job)
{
    ++job.version;
    job.updatedAt = (m_clockMs += 1000);
}

void FakeResumeImportCloud::broadcast(qint64 id, const QString &event, const QByteArray &data, const QString &eventId)
{
    for (const auto &exchange : m_streams.value(id)) {
        if (exchange && exchange->isConnected()) {
            exchange->sendEvent(QString::fromUtf8(data), event, eventId);
        }
    }
}

void FakeResumeImportCloud::sendJobEvent(qint64 id, std::optional<QJsonObject> override)
{
    if (Job *found = job(id)) {
        broadcast(id, QStringLiteral("job"), compactJson(override.value_or(found->toJson())));
    }
}

void FakeResumeImportCloud::setRunning(qint64 id)
{
    if (Job *found = job(id)) {
        found->status = QStringLiteral("running");
        bump(*found);
        sendJobEvent(id);
    }
}

void FakeResumeImportCloud::succeed(qint64 id, const QJsonObject &resume)
{
    Job *found = job(id);
    if (!found) {
        return;
    }
    const QJsonObject document = resume.isEmpty() ? FakeInterviewCloud::demoResumeZh() : resume;
    const QString resumeId = m_cloud->area<FakeInterviewCloud>().addResume(QStringLiteral("导入的简历"), {}, document, found->account);
    found->status = QStringLiteral("succeeded");
    found->resumeId = resumeId.toLongLong();
    if (!found->billingMethod) {
        found->billingMethod = QStringLiteral("quota");
    }
    bump(*found);
    sendJobEvent(id);
}

void FakeResumeImportCloud::fail(qint64 id, const QString &message)
{
    if (Job *found = job(id)) {
        found->status = QStringLiteral("failed");
        found->errorMessage = message;
        bump(*found);
        sendJobEvent(id);
    }
}

void FakeResumeImportCloud::sendPreviewReset(qint64 id, qint64 generation)
{
    Job *found = job(id);
    if (!found) {
        return;
    }
    found->generation = generation;
    found->previews.clear();
    const QString eventId = QStringLiteral("%1-0").arg(generation);
    const QByteArray data = compactJson({{QStringLiteral("kind"), QStringLiteral("reset")},
                                         {QStringLiteral("generation"), generation},
                                         {QStringLiteral("sequence"), 0}});
    found->previews.append({eventId, data});
    broadcast(id, QStringLiteral("preview"), data, eventId);
}

void FakeResumeImportCloud::sendPreviewDelta(qint64 id, qint64 generation, qint64 sequence, const QString &delta)
{
    Job *found = job(id);
    if (!found) {
        return;
    }
    if (generation != found->generation) {
        found->generation = generation;
        found->previews.clear();
    }
    const QString eventId = QStringLiteral("%1-%2").arg(generation).arg(sequence);
    const QByteArray data = compactJson({{QStringLiteral("kind"), QStringLiteral("delta")},
                                         {QStringLiteral("generation"), generation},
                                         {QStringLiteral("sequence"), sequence},
                                         {QStringLiteral("delta"), delta}});
    found->previews.append({eventId, data});
    broadcast(id, QStringLiteral("preview"), data, eventId);
}

QList<Exchange *> FakeResumeImportCloud::openStreams(qint64 id) const
{
    QList<Exchange *> out;
    for (const auto &exchange : m_streams.value(id)) {
        if (exchange && exchange->isConnected()) {
            out.append(exchange);
        }
    }
    return out;
}

void FakeResumeImportCloud::endStreams(qint64 id, bool drop)
{
    const QList<Exchange *> open = openStreams(id);
    m_streams.remove(id);
    for (Exchange *exchange : open) {
        if (drop) {
            exchange->drop();
        } else {
            exchange->endStream();
        }
    }
}

void FakeResumeImportCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;

    Route uploads = Route::bearer("POST", kImportUploads, true);
    uploads.keyOrder = {{QString(), {QStringLiteral("name"), QStringLiteral("content_type"), QStringLiteral("size")}}};
    uploads.check = [](const RecordedRequest &request) {
        return checkKeys(request.json(), request.describe(), {QStringLiteral("name"), QStringLiteral("content_type"), QStringLiteral("size")});
    };
    cloud.route(uploads, [this](Exchange &exchange) {
        Upload upload;
        upload.ref = QStringLiteral("resume-upload-%1").arg(m_nextUpload++);
        upload.name = bodyText(exchange.request(), QStringLiteral("name"));
        upload.contentType = bodyText(exchange.request(), QStringLiteral("content_type"));
        upload.size = exchange.request().json().toObject().value(QStringLiteral("size")).toInteger();
        upload.signature = QStringLiteral("sig-%1-secret").arg(upload.ref);
        upload.account = accountOf(exchange.request());
        m_uploads.insert(upload.ref, upload);
        if (m_holdTargets) {
            m_heldTargets.append({&exchange, uploadTargetJson(upload)});
            return;
        }
        exchange.respondOk(uploadTargetJson(upload));
    });

    Route put;
    put.method = "PUT";
    put.path = QString::fromLatin1(uploadPath);
    put.auth = Auth::None;
    put.apiHeaders = false;
    put.rawBody = true;
    put.optionalHeaders = {QByteArray(signatureHeader).toLower(), "content-type"};
    put.check = [this](const RecordedRequest &request) {
        QStringList problems;
        const QString where = request.describe();
        const auto found = m_uploads.constFind(request.pathParams.value(QStringLiteral("ref")));
        if (found == m_uploads.cend()) {
            return problems;
        }
        if (request.header(signatureHeader) != found->signature.toUtf8()) {
            problems.append(where + QStringLiteral(": the target's signature header is missing or altered"));
        }
        if (request.header("content-type") != found->contentType.toUtf8()) {
            problems.append(where + QStringLiteral(": content-type is not the announced one"));
        }
        if (request.header("content-length") != QByteArray::number(found->size)) {
            problems.append(where + QStringLiteral(": Content-Length is not the announced size"));
        }
        return problems;
    };
    cloud.route(put, [this](Exchange &exchange) { handleUpload(exchange); });

    Route create = Route::bearer("POST", QString::fromLatin1(jobsPath), true);
    create.keyOrder = {{QString(),
                        {QStringLiteral("request_id"), QStringLiteral("upload_ref"), QStringLiteral("payment_policy"),
                         QStringLiteral("expected_point_price")}}};
    create.check = [](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const bool paid = body.contains(QStringLiteral("payment_policy"));
        return checkKeys(request.json(), request.describe(),
                         paid ? QStringList{QStringLiteral("request_id"), QStringLiteral("upload_ref"), QStringLiteral("payment_policy"),
                                            QStringLiteral("expected_point_price")}
                              : QStringList{QStringLiteral("request_id"), QStringLiteral("upload_ref")});
    };
    cloud.route(create, [this](Exchange &exchange) {
        const QString account = accountOf(exchange.request());
        const QString requestId = bodyText(exchange.request(), QStringLiteral("request_id"));
        const QString ref = bodyText(exchange.request(), QStringLiteral("upload_ref"));
        Job *existing = jobOfRequest(requestId);
        if (!existing) {
            const Upload upload = m_uploads.value(ref);
            if (!upload.uploaded || upload.account != account) {
                exchange.respondBusinessError(kNotUploadedCode, QStringLiteral("上传文件不存在"));
                return;
            }
            // A free import while the account has some left; otherwise only a paid one at the
            // account's present price and with the points for it.
            auto &users = m_cloud->area<FakeUserCloud>();
            const std::optional<FakeUserCloud::Account> owner = users.account(account);
            const QJsonObject body = exchange.request().json().toObject();
            QString billing = QStringLiteral("quota");
            std::optional<qint64> billed;
            if (owner && owner->numImportCv && *owner->numImportCv < 1) {
                if (body.value(QStringLiteral("payment_policy")).toString() != QLatin1String("quota_then_points")) {
                    exchange.respondBusinessError(413003, QStringLiteral("导入次数已用完"));
                    return;
                }
                const std::optional<qint64> price = owner->resumeImportPointPrice;
                if (!price || body.value(QStringLiteral("expected_point_price")).toInteger() != *price) {
                    exchange.respondBusinessError(413005, QStringLiteral("导入价格已更新，请重新确认"));
                    return;
                }
                if (owner->point < *price) {
                    exchange.respondBusinessError(413004, QStringLiteral("砺点不足，请充值后重试"));
                    return;
                }
                users.addPoints(account, -*price);
                billing = QStringLiteral("points");
                billed = *price;
            } else if (owner && owner->numImportCv) {
                users.setResumeImportTerms(account, *owner->numImportCv - 1, owner->resumeImportPointPrice);
            }
            const qint64 id = addJob(requestId, account);
            existing = job(id);
            existing->uploadRef = ref;
            existing->billingMethod = billing;
            existing->billedPoints = billed;
            if (m_autoAdvance) {
                startDemo(id);
            }
        }
        if (std::exchange(m_dropNextCreateAnswer, false)) {
            exchange.drop();
            return;
        }
        QJsonObject data = existing->toJson();
        data.insert(QStringLiteral("accepted"), true);
        exchange.respondOk(data);
    });

    auto ownJob = [this](Exchange &exchange, qint64 id) -> Job * {
        Job *found = job(id);
        if (!found || found->account != accountOf(exchange.request())) {
            exchange.respondJson(404, {{QStringLiteral("code"), 404}, {QStringLiteral("msg"), QStringLiteral("导入任务不存在")}});
            return nullptr;
        }
        return found;
    };

    cloud.route(Route::bearer("GET", QString::fromLatin1(jobsPath) + QStringLiteral("/{id}")), [ownJob](Exchange &exchange) {
        if (Job *found = ownJob(exchange, exchange.request().pathParams.value(QStringLiteral("id")).toLongLong())) {
            exchange.respondOk(found->toJson());
        }
    });

    cloud.route(Route::bearer("GET", QString::fromLatin1(byRequestPath)), [this](Exchange &exchange) {
        Job *found = jobOfRequest(exchange.request().pathParams.value(QStringLiteral("requestId")));
        if (!found || found->account != accountOf(exchange.request())) {
            if (m_missingAsBusiness) {
                exchange.respondBusinessError(413001, QStringLiteral("导入任务不存在"));
            } else {
                exchange.respondJson(404, {{QStringLiteral("code"), 404}, {QStringLiteral("msg"), QStringLiteral("导入任务不存在")}});
            }
            return;
        }
        exchange.respondOk(found->toJson());
    });

    cloud.route(Route::bearer("POST", QString::fromLatin1(jobsPath) + QStringLiteral("/{id}/acknowledge")), [ownJob](Exchange &exchange) {
        if (Job *found = ownJob(exchange, exchange.request().pathParams.value(QStringLiteral("id")).toLongLong())) {
            found->acknowledged = true;
            exchange.respondOk(found->toJson());
        }
    });

    Route list = Route::bearer("GET", QString::fromLatin1(jobsPath));
    list.query = {QStringLiteral("recoverable"), QStringLiteral("limit")};
    list.requiredQuery = list.query;
    list.check = [](const RecordedRequest &request) {
        QStringList problems;
        if (request.queryValue(QStringLiteral("recoverable")) != QLatin1String("true") || request.queryValue(QStringLiteral("limit")) != QLatin1String("20")) {
            problems.append(request.describe() + QStringLiteral(": the recoverable list is asked with recoverable=true and limit=20"));
        }
        return problems;
    };
    cloud.route(list, [this](Exchange &exchange) {
        const QString account = accountOf(exchange.request());
        QJsonArray jobs;
        for (const Job &job : std::as_const(m_jobs)) {
            if (job.account == account && !job.acknowledged && jobs.size() < 20) {
                jobs.append(job.toJson());
            }
        }
        exchange.respondOk(QJsonObject{{QStringLiteral("jobs"), jobs}});
    });

    Route events = Route::bearer("GET", QString::fromLatin1(eventsPath));
    events.optionalHeaders = {"accept", "cache-control", "last-event-id"};
    events.check = [](const RecordedRequest &request) {
        QStringList problems;
        static const QRegularExpression eventId(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+-[0-9]+")));
        if (request.hasHeader("last-event-id") && !eventId.match(QString::fromUtf8(request.header("last-event-id"))).hasMatch()) {
            problems.append(request.describe() + QStringLiteral(": Last-Event-ID is not an event id"));
        }
        return problems;
    };
    cloud.route(events, [this, ownJob](Exchange &exchange) {
        const qint64 id = exchange.request().pathParams.value(QStringLiteral("id")).toLongLong();
        if (m_streamStatus != 0) {
            exchange.respondJson(m_streamStatus, {{QStringLiteral("code"), m_streamStatus}, {QStringLiteral("msg"), QStringLiteral("refused")}});
            return;
        }
        Job *found = ownJob(exchange, id);
        if (!found) {
            return;
        }
        exchange.startStream();
        m_streams[id].append(&exchange);
        exchange.sendEvent(QString::fromUtf8(compactJson(found->toJson())), QStringLiteral("job"));
        // The preview of the current generation: after the given id, or whole.
        const QString last = QString::fromUtf8(exchange.request().header("last-event-id"));
        qsizetype from = 0;
        for (qsizetype i = 0; i < found->previews.size(); ++i) {
            if (found->previews[i].first == last) {
                from = i + 1;
            }
        }
        for (qsizetype i = from; i < found->previews.size(); ++i) {
            exchange.sendEvent(QString::fromUtf8(found->previews[i].second), QStringLiteral("preview"), found->previews[i].first);
        }
    });
}

void FakeResumeImportCloud::startDemo(qint64 id)
{
    // queued for a second, then running with a growing preview, then succeeded at about 10 s.
    auto *timer = new QTimer(m_cloud);
    auto step = std::make_shared<int>(0);
    const QString preview = QString::fromUtf8(QJsonDocument(FakeInterviewCloud::demoResumeZh()).toJson(QJsonDocument::Indented));
    constexpr qsizetype pieces = 40;
    const qsizetype pieceSize = (preview.size() + pieces - 1) / pieces;
    QObject::connect(timer, &QTimer::timeout, m_cloud, [this, timer, step, id, preview, pieceSize] {
        const int n = (*step)++;
        if (n == 0) {
            setRunning(id);
            sendPreviewReset(id, 1);
        } else if (n <= pieces) {
            sendPreviewDelta(id, 1, n, preview.mid((n - 1) * pieceSize, pieceSize));
        } else {
            succeed(id);
            endStreams(id);
            timer->deleteLater();
        }
    });
    QTimer::singleShot(1000, timer, [timer] { timer->start(220); });
}

void FakeResumeImportCloud::seedDemo(FakeCloud &cloud)
{
    Q_UNUSED(cloud);
    setAutoAdvance(true);
    // The demo's app runs on the wall clock: a target that expired in the fixed test time would
    // fail every upload.
    setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

} // namespace vq::test
