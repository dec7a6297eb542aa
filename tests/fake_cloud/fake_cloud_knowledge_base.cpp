#include "fake_cloud_knowledge_base.h"

#include "fake_cloud_user.h"

#include <QJsonDocument>

namespace vq::test {

namespace {

const QString kQaPairs = QStringLiteral("/api/interview/qa_pairs");
const QString kImportUploads = QStringLiteral("/api/interview/qa_pairs/import_uploads");
const QString kImportBatches = QStringLiteral("/api/interview/qa_pairs/import_batches");
const QString kSaveAttempts = QStringLiteral("/api/interview/qa_pairs/import_save_attempts");
const QString kWrittenQuestion = QStringLiteral("/api/interview/written_exam_question/v3");
const QString kWrittenImageUploads = QStringLiteral("/api/interview/written_exam_question/v3/image_uploads");
constexpr int kPairsPerPage = 10;

// Every element of the body's `key` list is an object with exactly `keys`, texts.
QStringList checkPairList(const RecordedRequest &request, const QString &key, const QStringList &keys)
{
    const QString where = request.describe();
    const QJsonValue list = request.json().toObject().value(key);
    if (!list.isArray()) {
        return { where + QStringLiteral(": \"%1\" is not a list").arg(key) };
    }
    QStringList problems;
    for (const QJsonValue &element : list.toArray()) {
        problems += checkKeys(element, where + QLatin1Char(' ') + key + QStringLiteral("[]"), keys);
        for (const QString &field : keys) {
            if (!element.toObject().value(field).isString()) {
                problems.append(where + QStringLiteral(": %1[].%2 is not a text").arg(key, field));
            }
        }
    }
    return problems;
}

QString bodyText(const RecordedRequest &request, const QString &key)
{
    return request.json().toObject().value(key).toString();
}

QStringList texts(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &element : value.toArray()) {
        out.append(element.toString());
    }
    return out;
}

// The "Q:" and "A:" lines of a Markdown document as candidate pairs, each with its lines as evidence.
QJsonArray candidatesOf(const QByteArray &document)
{
    QJsonArray out;
    QString question;
    const QStringList lines = QString::fromUtf8(document).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("Q:"))) {
            question = line.mid(2).trimmed();
        } else if (line.startsWith(QStringLiteral("A:")) && !question.isEmpty()) {
            out.append(QJsonObject { { QStringLiteral("q"), question }, { QStringLiteral("a"), line.mid(2).trimmed() },
                { QStringLiteral("evidence"), QStringLiteral("Q: ") + question } });
            question.clear();
        }
    }
    return out;
}

} // namespace

QString FakeKnowledgeBaseCloud::addPair(const QString &q, const QString &a, const QString &account)
{
    return storePair(knowledgeOf(account), q, a);
}

QString FakeKnowledgeBaseCloud::storePair(AccountKnowledge &knowledge, const QString &q, const QString &a)
{
    const QString id = QString::number(m_nextPair++);
    knowledge.pairs.append({ id, q, a });
    return id;
}

const FakeKnowledgeBaseCloud::AccountKnowledge &FakeKnowledgeBaseCloud::knowledgeOf(const QString &account) const
{
    static const AccountKnowledge untouched;
    const auto found = m_accounts.constFind(account);
    return found == m_accounts.cend() ? untouched : *found;
}

QString FakeKnowledgeBaseCloud::accountOf(const RecordedRequest &request) const
{
    const QString token = QString::fromUtf8(request.header("authorization").mid(7));
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(token);
    return account ? account->userId : QString();
}

QJsonObject FakeKnowledgeBaseCloud::pairsPage(const AccountKnowledge &knowledge, int page)
{
    QJsonArray pairs;
    const qsizetype first = qsizetype(std::max(1, page) - 1) * kPairsPerPage;
    for (qsizetype i = first; i < std::min<qsizetype>(knowledge.pairs.size(), first + kPairsPerPage); ++i) {
        const StoredPair &pair = knowledge.pairs.at(i);
        pairs.append(QJsonObject { { QStringLiteral("id"), pair.id }, { QStringLiteral("q"), pair.q }, { QStringLiteral("a"), pair.a } });
    }
    const qint64 total = knowledge.pairs.size();
    return { { QStringLiteral("pairs"), pairs }, { QStringLiteral("total"), total },
        { QStringLiteral("total_page"), (total + kPairsPerPage - 1) / kPairsPerPage } };
}

QString FakeKnowledgeBaseCloud::uploadUrl(const QString &pathPattern, const QString &ref) const
{
    QString path = pathPattern;
    path.replace(QStringLiteral("{ref}"), ref);
    return m_cloud->url(path);
}

QJsonObject FakeKnowledgeBaseCloud::uploadTargetJson(const UploadTarget &target, const QString &path) const
{
    QJsonObject headers { { QString::fromLatin1(signatureHeader), target.signature } };
    if (m_targetNamesContentType) {
        headers.insert(QStringLiteral("Content-Type"),
                       target.signedContentType.isEmpty() ? target.contentType : target.signedContentType);
    }
    QJsonObject json {
        { QStringLiteral("upload_id"), target.uploadId },
        { QStringLiteral("upload_ref"), target.ref },
        { QStringLiteral("upload_url"), m_uploadUrlOverride.value_or(uploadUrl(path, target.ref)) },
        { QStringLiteral("headers"), headers },
        { QStringLiteral("expires_at"), (m_clockMs / 1000) + 900 },
        { QStringLiteral("max_bytes"), 8388608 },
    };
    if (m_uploadMethod) {
        json.insert(QStringLiteral("method"), *m_uploadMethod);
    }
    return json;
}

void FakeKnowledgeBaseCloud::handleUpload(Exchange &exchange, QHash<QString, UploadTarget> &targets)
{
    const RecordedRequest &request = exchange.request();
    auto found = targets.find(request.pathParams.value(QStringLiteral("ref")));
    if (found == targets.end()) {
        exchange.respond(404, "no such upload", "text/plain");
        return;
    }
    found->received = request.body;
    found->uploaded = m_uploadStatus >= 200 && m_uploadStatus < 300;
    if (m_holdUploads) {
        m_heldUploads.append(&exchange);
        return;
    }
    exchange.respond(m_uploadStatus, m_uploadStatus < 300 ? QByteArray() : QByteArray("<Error>refused</Error>"), "application/xml");
}

void FakeKnowledgeBaseCloud::answerHeldUploads()
{
    const auto held = std::exchange(m_heldUploads, {});
    for (const auto &exchange : held) {
        if (exchange) {
            exchange->respond(m_uploadStatus, {}, "application/xml");
        }
    }
}

QJsonObject FakeKnowledgeBaseCloud::newBatch(AccountKnowledge &knowledge, const QString &requestId, const QStringList &refs)
{
    QJsonArray candidates;
    QJsonArray files;
    for (const QString &ref : refs) {
        const UploadTarget &target = m_knowledgeUploads.value(ref);
        for (const QJsonValue &candidate : candidatesOf(target.received)) {
            candidates.append(candidate);
        }
        files.append(QJsonObject { { QStringLiteral("file_name"), target.name },
            { QStringLiteral("file_type"), target.contentType.startsWith(QStringLiteral("text/")) ? QStringLiteral("markdown") : QStringLiteral("pdf") },
            { QStringLiteral("file_size_bytes"), target.size } });
    }
    const qint64 id = m_nextBatch++;
    m_clockMs += 1000;
    QJsonObject batch {
        { QStringLiteral("batch_id"), id },
        { QStringLiteral("request_id"), requestId },
        { QStringLiteral("status"), QStringLiteral("queued") },
        { QStringLiteral("pairs"), QJsonArray() },
        { QStringLiteral("warnings"), QJsonArray() },
        { QStringLiteral("source"), QJsonObject { { QStringLiteral("file_count"), files.size() }, { QStringLiteral("files"), files } } },
        { QStringLiteral("created_at"), m_clockMs },
        { QStringLiteral("updated_at"), m_clockMs },
        // Kept aside until the batch has run.
        { QStringLiteral("_candidates"), candidates },
    };
    if (m_failNextBatch) {
        batch.insert(QStringLiteral("_fail"), *m_failNextBatch);
        m_failNextBatch.reset();
    }
    knowledge.batches.insert(id, batch);
    knowledge.batchByRequest.insert(requestId, id);
    return batch;
}

void FakeKnowledgeBaseCloud::advance(QJsonObject &batch)
{
    const QString status = batch.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("queued")) {
        batch.insert(QStringLiteral("status"), QStringLiteral("running"));
        batch.insert(QStringLiteral("started_at"), m_clockMs + 200);
    } else if (status == QLatin1String("running")) {
        if (batch.contains(QStringLiteral("_fail"))) {
            batch.insert(QStringLiteral("status"), QStringLiteral("failed"));
            batch.insert(QStringLiteral("error_code"), QStringLiteral("extraction_failed"));
            batch.insert(QStringLiteral("error_message"), batch.value(QStringLiteral("_fail")));
        } else {
            const QJsonArray candidates = batch.value(QStringLiteral("_candidates")).toArray();
            batch.insert(QStringLiteral("status"), QStringLiteral("succeeded"));
            batch.insert(QStringLiteral("pairs"), candidates);
            batch.insert(QStringLiteral("extracted_count"), candidates.size());
            batch.insert(QStringLiteral("document_quality"), QStringLiteral("good"));
        }
        batch.insert(QStringLiteral("finished_at"), m_clockMs + 500);
    }
}

void FakeKnowledgeBaseCloud::settle(AccountKnowledge &knowledge, QJsonObject &attempt)
{
    if (m_holdSaveAttempts || attempt.value(QStringLiteral("status")) != QLatin1String("running")) {
        return;
    }
    const qint64 id = attempt.value(QStringLiteral("attempt_id")).toInteger();
    const QJsonArray pairs = knowledge.attemptPairs.value(id);
    if (knowledge.pairs.size() + pairs.size() > knowledge.capacity) {
        // All or nothing.
        attempt.insert(QStringLiteral("status"), QStringLiteral("failed"));
        attempt.insert(QStringLiteral("error_code"), QStringLiteral("capacity_exceeded"));
        attempt.insert(QStringLiteral("error_message"), QStringLiteral("知识库容量已满"));
        return;
    }
    for (const QJsonValue &pair : pairs) {
        storePair(knowledge, pair[QStringLiteral("q")].toString(), pair[QStringLiteral("a")].toString());
    }
    attempt.insert(QStringLiteral("status"), QStringLiteral("succeeded"));
    attempt.insert(QStringLiteral("inserted_count"), pairs.size());
}

namespace {

// A batch as the cloud shows it: the fake's own bookkeeping left out.
QJsonObject visible(QJsonObject batch)
{
    batch.remove(QStringLiteral("_candidates"));
    batch.remove(QStringLiteral("_fail"));
    batch.remove(QStringLiteral("request_id"));
    return batch;
}

} // namespace

void FakeKnowledgeBaseCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;
    if (m_writtenAnswer.isEmpty()) {
        m_writtenAnswer = { QByteArray(R"({"process":"reading the question"})"), QByteArray(R"({"content":"答案第一段。"})"),
            QByteArray(R"({"content":"答案第二段。"})"), QByteArray(R"({"finish_reason":"stop"})") };
    }

    // --- Pairs -------------------------------------------------------------------------------------
    Route list = Route::bearer("GET", kQaPairs);
    list.requiredQuery = { QStringLiteral("page") };
    cloud.route(list, [this](Exchange &exchange) {
        exchange.respondOk(pairsPage(knowledgeOf(accountOf(exchange.request())), exchange.request().queryValue(QStringLiteral("page")).toInt()));
    });

    Route store = Route::bearer("POST", kQaPairs, true);
    store.check = [](const RecordedRequest &request) {
        return checkKeys(request.json(), request.describe(), { QStringLiteral("pairs") })
            + checkPairList(request, QStringLiteral("pairs"), { QStringLiteral("q"), QStringLiteral("a") });
    };
    store.keyOrder = { { QStringLiteral("pairs[]"), { QStringLiteral("q"), QStringLiteral("a") } } };
    cloud.route(store, [this](Exchange &exchange) {
        AccountKnowledge &knowledge = knowledgeOf(accountOf(exchange.request()));
        const QJsonArray pairs = exchange.request().json().toObject().value(QStringLiteral("pairs")).toArray();
        if (knowledge.pairs.size() + pairs.size() > knowledge.capacity) {
            exchange.respondBusinessError(capacityExceededBusinessCode, QStringLiteral("知识库容量已满"));
            return;
        }
        for (const QJsonValue &pair : pairs) {
            storePair(knowledge, pair[QStringLiteral("q")].toString(), pair[QStringLiteral("a")].toString());
        }
        exchange.respondOk();
    });

    Route update = Route::bearer("PUT", kQaPairs, true);
    update.check = [](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(), { QStringLiteral("id"), QStringLiteral("q"), QStringLiteral("a") });
        if (!request.json().toObject().value(QStringLiteral("id")).isString()) {
            problems.append(request.describe() + QStringLiteral(": id is not a text"));
        }
        return problems;
    };
    update.keyOrder = { { QString(), { QStringLiteral("id"), QStringLiteral("q"), QStringLiteral("a") } } };
    cloud.route(update, [this](Exchange &exchange) {
        const QString id = bodyText(exchange.request(), QStringLiteral("id"));
        for (StoredPair &pair : knowledgeOf(accountOf(exchange.request())).pairs) {
            if (pair.id == id) {
                pair.q = bodyText(exchange.request(), QStringLiteral("q"));
                pair.a = bodyText(exchange.request(), QStringLiteral("a"));
                exchange.respondOk();
                return;
            }
        }
        exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("问答不存在"));
    });

    Route remove = Route::bearer("DELETE", kQaPairs, true);
    remove.check = [](const RecordedRequest &request) { return checkKeys(request.json(), request.describe(), { QStringLiteral("ids") }); };
    cloud.route(remove, [this](Exchange &exchange) {
        const QStringList ids = texts(exchange.request().json().toObject().value(QStringLiteral("ids")));
        knowledgeOf(accountOf(exchange.request())).pairs.removeIf([&ids](const StoredPair &pair) { return ids.contains(pair.id); });
        exchange.respondOk();
    });

    cloud.route(Route::bearer("GET", kQaPairs + QStringLiteral("/limit")),
                [this](Exchange &exchange) { exchange.respondOk(knowledgeOf(accountOf(exchange.request())).capacity); });

    // --- Import ------------------------------------------------------------------------------------
    Route uploads = Route::bearer("POST", kImportUploads, true);
    uploads.check = [](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(), { QStringLiteral("name"), QStringLiteral("content_type"), QStringLiteral("size") });
        if (!request.json().toObject().value(QStringLiteral("size")).isDouble()) {
            problems.append(request.describe() + QStringLiteral(": size is not a number"));
        }
        return problems;
    };
    uploads.keyOrder = { { QString(), { QStringLiteral("name"), QStringLiteral("content_type"), QStringLiteral("size") } } };
    cloud.route(uploads, [this](Exchange &exchange) {
        UploadTarget target;
        target.uploadId = m_nextUpload++;
        target.ref = QStringLiteral("kb-upload-%1").arg(target.uploadId);
        target.name = bodyText(exchange.request(), QStringLiteral("name"));
        target.contentType = bodyText(exchange.request(), QStringLiteral("content_type"));
        target.size = exchange.request().json().toObject().value(QStringLiteral("size")).toInteger();
        target.signature = QStringLiteral("sig-%1-secret").arg(target.uploadId);
        if (m_targetNamesContentType) {
            target.signedContentType = m_signedContentType;
        }
        m_knowledgeUploads.insert(target.ref, target);
        exchange.respondOk(uploadTargetJson(target, QString::fromLatin1(knowledgeUploadPath)));
    });

    auto uploadRoute = [](const char *path, std::function<const QHash<QString, UploadTarget> &()> targets, bool requireContentType) {
        Route route;
        route.method = "PUT";
        route.path = QString::fromLatin1(path);
        route.auth = Auth::None;
        route.apiHeaders = false;
        route.rawBody = true;
        route.optionalHeaders = { QByteArray(signatureHeader).toLower(), "content-type" };
        route.check = [targets, requireContentType](const RecordedRequest &request) {
            QStringList problems;
            const QString where = request.describe();
            const auto &all = targets();
            const auto found = all.constFind(request.pathParams.value(QStringLiteral("ref")));
            if (found == all.cend()) {
                return problems;
            }
            if (request.header(signatureHeader) != found->signature.toUtf8()) {
                problems.append(where + QStringLiteral(": the target's signature header is missing or altered"));
            }
            const bool hasType = request.hasHeader("content-type");
            const QString expectedType = found->signedContentType.isEmpty() ? found->contentType : found->signedContentType;
            if (requireContentType && request.header("content-type") != expectedType.toUtf8()) {
                problems.append(where + QStringLiteral(": content-type \"%1\" is not the announced \"%2\"")
                                            .arg(QString::fromUtf8(request.header("content-type")), expectedType));
            } else if (!requireContentType && hasType) {
                problems.append(where + QStringLiteral(": a content type the target did not ask for"));
            }
            if (request.header("content-length") != QByteArray::number(found->size)) {
                problems.append(where + QStringLiteral(": Content-Length \"%1\" is not the announced %2 bytes")
                                            .arg(QString::fromLatin1(request.header("content-length")))
                                            .arg(found->size));
            }
            return problems;
        };
        return route;
    };
    cloud.route(uploadRoute(knowledgeUploadPath, [this]() -> const QHash<QString, UploadTarget> & { return m_knowledgeUploads; }, true),
                [this](Exchange &exchange) { handleUpload(exchange, m_knowledgeUploads); });
    // The written-test target names its content type among its headers, so it comes back as given.
    cloud.route(uploadRoute(writtenUploadPath, [this]() -> const QHash<QString, UploadTarget> & { return m_writtenUploads; }, true),
                [this](Exchange &exchange) { handleUpload(exchange, m_writtenUploads); });

    Route createBatch = Route::bearer("POST", kImportBatches, true);
    createBatch.check = [](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(), { QStringLiteral("request_id"), QStringLiteral("upload_refs") });
        if (bodyText(request, QStringLiteral("request_id")).isEmpty()) {
            problems.append(request.describe() + QStringLiteral(": request_id is empty"));
        }
        return problems;
    };
    createBatch.keyOrder = { { QString(), { QStringLiteral("request_id"), QStringLiteral("upload_refs") } } };
    cloud.route(createBatch, [this](Exchange &exchange) {
        AccountKnowledge &knowledge = knowledgeOf(accountOf(exchange.request()));
        const QString requestId = bodyText(exchange.request(), QStringLiteral("request_id"));
        if (const auto existing = knowledge.batchByRequest.constFind(requestId); existing != knowledge.batchByRequest.cend()) {
            exchange.respondOk(visible(knowledge.batches.value(*existing)));
            return;
        }
        const QStringList refs = texts(exchange.request().json().toObject().value(QStringLiteral("upload_refs")));
        for (const QString &ref : refs) {
            if (!m_knowledgeUploads.value(ref).uploaded) {
                exchange.respondBusinessError(notUploadedBusinessCode, QStringLiteral("文件尚未上传"));
                return;
            }
        }
        exchange.respondOk(visible(newBatch(knowledge, requestId, refs)));
    });

    Route listBatches = Route::bearer("GET", kImportBatches);
    listBatches.requiredQuery = { QStringLiteral("limit") };
    listBatches.query = { QStringLiteral("status") };
    cloud.route(listBatches, [this](Exchange &exchange) {
        const int limit = exchange.request().queryValue(QStringLiteral("limit")).toInt();
        const QString statusFilter = exchange.request().queryValue(QStringLiteral("status"));
        const QStringList statuses = statusFilter.isEmpty() ? QStringList() : statusFilter.split(QLatin1Char(','));
        QMap<qint64, QJsonObject> &batches = knowledgeOf(accountOf(exchange.request())).batches;
        QJsonArray items;
        const QList<qint64> ids = batches.keys();
        for (qsizetype i = ids.size() - 1; i >= 0 && items.size() < limit; --i) {
            QJsonObject &batch = batches[ids[i]];
            advance(batch);
            if (statuses.isEmpty() || statuses.contains(batch.value(QStringLiteral("status")).toString())) {
                items.append(visible(batch));
            }
        }
        exchange.respondOk(QJsonObject { { QStringLiteral("items"), items } });
    });

    cloud.route(Route::bearer("GET", kImportBatches + QStringLiteral("/{id}")), [this](Exchange &exchange) {
        const qint64 id = exchange.request().pathParams.value(QStringLiteral("id")).toLongLong();
        QMap<qint64, QJsonObject> &batches = knowledgeOf(accountOf(exchange.request())).batches;
        auto found = batches.find(id);
        if (found == batches.end()) {
            exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("导入任务不存在"));
            return;
        }
        advance(*found);
        exchange.respondOk(visible(*found));
    });

    Route createAttempt = Route::bearer("POST", kSaveAttempts, true);
    createAttempt.check = [](const RecordedRequest &request) {
        return checkKeys(request.json(), request.describe(), { QStringLiteral("request_id"), QStringLiteral("pairs") })
            + checkPairList(request, QStringLiteral("pairs"), { QStringLiteral("q"), QStringLiteral("a") });
    };
    createAttempt.keyOrder = { { QString(), { QStringLiteral("request_id"), QStringLiteral("pairs") } },
        { QStringLiteral("pairs[]"), { QStringLiteral("q"), QStringLiteral("a") } } };
    cloud.route(createAttempt, [this](Exchange &exchange) {
        AccountKnowledge &knowledge = knowledgeOf(accountOf(exchange.request()));
        const QString requestId = bodyText(exchange.request(), QStringLiteral("request_id"));
        if (const auto existing = knowledge.attemptByRequest.constFind(requestId); existing != knowledge.attemptByRequest.cend()) {
            exchange.respondOk(knowledge.saveAttempts.value(*existing));
            return;
        }
        const QJsonArray pairs = exchange.request().json().toObject().value(QStringLiteral("pairs")).toArray();
        const qint64 id = m_nextAttempt++;
        QJsonObject attempt { { QStringLiteral("attempt_id"), id }, { QStringLiteral("status"), QStringLiteral("running") },
            { QStringLiteral("requested_count"), pairs.size() }, { QStringLiteral("inserted_count"), 0 } };
        knowledge.attemptPairs.insert(id, pairs);
        knowledge.saveAttempts.insert(id, attempt);
        knowledge.attemptByRequest.insert(requestId, id);
        exchange.respondOk(attempt);
    });

    cloud.route(Route::bearer("GET", kSaveAttempts + QStringLiteral("/{id}")), [this](Exchange &exchange) {
        const qint64 id = exchange.request().pathParams.value(QStringLiteral("id")).toLongLong();
        AccountKnowledge &knowledge = knowledgeOf(accountOf(exchange.request()));
        auto found = knowledge.saveAttempts.find(id);
        if (found == knowledge.saveAttempts.end()) {
            exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("保存任务不存在"));
            return;
        }
        settle(knowledge, *found);
        exchange.respondOk(*found);
    });

    // --- Written test ------------------------------------------------------------------------------
    Route imageUploads = Route::bearer("POST", kWrittenImageUploads, true);
    imageUploads.check = [](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(), { QStringLiteral("request_id"), QStringLiteral("files") });
        const QJsonArray files = request.json().toObject().value(QStringLiteral("files")).toArray();
        if (files.size() != 1) {
            problems.append(request.describe() + QStringLiteral(": exactly one file expected"));
        }
        for (const QJsonValue &file : files) {
            problems += checkKeys(file, request.describe() + QStringLiteral(" files[]"),
                                  { QStringLiteral("name"), QStringLiteral("content_type"), QStringLiteral("size") });
        }
        return problems;
    };
    imageUploads.keyOrder = { { QString(), { QStringLiteral("request_id"), QStringLiteral("files") } },
        { QStringLiteral("files[]"), { QStringLiteral("name"), QStringLiteral("content_type"), QStringLiteral("size") } } };
    cloud.route(imageUploads, [this](Exchange &exchange) {
        const QJsonObject body = exchange.request().json().toObject();
        const QJsonObject file = body.value(QStringLiteral("files")).toArray().first().toObject();
        QJsonArray items;
        for (int i = 0; i < m_writtenUploadCount; ++i) {
            UploadTarget target;
            target.uploadId = m_nextUpload++;
            target.ref = QStringLiteral("img-%1").arg(target.uploadId);
            target.name = file.value(QStringLiteral("name")).toString();
            target.contentType = file.value(QStringLiteral("content_type")).toString();
            target.size = file.value(QStringLiteral("size")).toInteger();
            target.signature = QStringLiteral("img-sig-%1").arg(target.uploadId);
            target.requestId = body.value(QStringLiteral("request_id")).toString();
            m_writtenUploads.insert(target.ref, target);
            items.append(QJsonObject {
                { QStringLiteral("image_ref"), target.ref },
                { QStringLiteral("upload_url"), m_uploadUrlOverride.value_or(uploadUrl(QString::fromLatin1(writtenUploadPath), target.ref)) },
                { QStringLiteral("method"), m_uploadMethod.value_or(QString()) },
                { QStringLiteral("headers"),
                    QJsonObject { { QString::fromLatin1(signatureHeader), target.signature }, { QStringLiteral("Content-Type"), target.contentType } } },
                { QStringLiteral("max_bytes"), m_writtenMaxBytes },
            });
        }
        exchange.respondOk(QJsonObject { { QStringLiteral("expires_at"), (m_clockMs / 1000) + 600 },
            { QStringLiteral("image_ref_expires_at"), (m_clockMs / 1000) + 3600 }, { QStringLiteral("uploads"), items } });
    });

    Route answer = Route::bearer("POST", kWrittenQuestion, true);
    answer.jsonContentType = QByteArray("application/json");
    answer.requiredHeaders = { { "accept", "text/event-stream" }, { "cache-control", "no-cache" } };
    answer.keyOrder = { { QString(),
        { QStringLiteral("question_type"), QStringLiteral("text"), QStringLiteral("image_refs"), QStringLiteral("language"),
            QStringLiteral("simple_question_instruction"), QStringLiteral("algo_programming_lang"), QStringLiteral("request_id") } } };
    answer.check = [this](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(),
                                         { QStringLiteral("question_type"), QStringLiteral("text"), QStringLiteral("image_refs"), QStringLiteral("language"),
                                             QStringLiteral("simple_question_instruction"), QStringLiteral("algo_programming_lang"), QStringLiteral("request_id") });
        const QJsonObject body = request.json().toObject();
        const QStringList refs = texts(body.value(QStringLiteral("image_refs")));
        if (refs.size() != 1 || !m_writtenUploads.value(refs.value(0)).uploaded) {
            problems.append(request.describe() + QStringLiteral(": image_refs must hold the one uploaded image"));
        } else if (m_writtenUploads.value(refs.first()).requestId != body.value(QStringLiteral("request_id")).toString()) {
            problems.append(request.describe() + QStringLiteral(": request_id differs from the image upload's"));
        }
        return problems;
    };
    cloud.route(answer, [this](Exchange &exchange) {
        exchange.startStream();
        for (const QByteArray &event : std::as_const(m_writtenAnswer)) {
            exchange.sendEvent(QString::fromUtf8(event));
        }
        if (!m_holdWrittenAnswer) {
            exchange.endStream();
        }
    });
}

void FakeKnowledgeBaseCloud::seedDemo(FakeCloud &cloud)
{
    // The demo entries are the demo account's (the accounts are seeded first).
    const auto demo = cloud.area<FakeUserCloud>().accountOfPhone(QLatin1String(FakeUserCloud::demoPhone));
    const QString account = demo ? demo->userId : QString();
    addPair(QStringLiteral("介绍一下你自己"), QStringLiteral("我是一名有五年经验的后端工程师，专注于分布式系统。"), account);
    addPair(QStringLiteral("你为什么想加入我们？"), QStringLiteral("贵公司的产品方向与我的经验高度契合。"), account);
    // One of the demo analyses' likely questions, so that Home shows it as answered.
    addPair(QStringLiteral("说说一次慢查询的排查过程。"), QStringLiteral("先看慢查询日志定位语句，再用执行计划找出缺失的索引。"), account);
}

} // namespace vq::test
