#pragma once

#include "fake_cloud.h"
#include "fake_cloud_interview_session.h"

#include <functional>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWebSocket;

namespace vq::test {

// The interview endpoints: resume summaries (/api/resumes), the language catalog per recognition
// node, model tiers, edge nodes, hotwords, edge prepare, the live-session WebSocket on the API
// origin and the edge nodes' session WebSocket.
//
// Its rules: resumes belong to an account (the one whose login token the request carries; tokens
// that no account owns share one account of their own), pages hold resumesPerPage resumes unless a
// test sets another size, and resume ids are texts (new ones are decimal numbers); an id unknown to
// the account is answered 404. The hotwords belong to an account too, and hotword suggestions are
// made only for a resume of the asking account. A PATCH carries either {"resume": …} with every key of the document,
// at every level, in the document's fixed order, or {"title": …}. PATCHes of a document can be
// held (answered when a test releases them) or failed, so that a client's save queue can be driven.
// The session query is checked key by key (three keys are camelCase: silenceTimeout,
// knowledgeBase, translateTo; audio_protocol "framed-v1" exactly in doubleStream). Edge prepare
// needs a known edge node and a speech language (and translation) that the node's catalog allows;
// otherwise it answers a business error whose `data`.`reason` names the refusal. Each edge token
// opens one edge socket. An account without points (a known account whose balance is 0 or less)
// starts no session: edge prepare answers business code 407002, and a session socket, once open,
// gets the 407002 envelope and is closed.
class FakeInterviewCloud : public FakeCloudArea
{
public:
    static constexpr auto sessionPath = "/api/interview/session/v2";
    static constexpr auto edgeSessionPath = "/edge/session";
    static constexpr int resumesPerPage = 10;

    // The fake's business codes: its own choice.
    static constexpr qint64 languageRejectedBusinessCode = 400101;
    static constexpr qint64 edgeNodeUnavailableBusinessCode = 404002;
    static constexpr qint64 resumeNotFoundBusinessCode = 404001;
    // The service's own: the points balance is too low.
    static constexpr qint64 pointsExhaustedBusinessCode = 407002;

    struct StoredResume {
        QString id;
        // The user id of the account it belongs to; empty for the account of unowned tokens.
        QString account;
        QString title;
        qint64 updateAt = 0; // milliseconds since the epoch
        std::optional<qint64> contextDtime;
        QJsonObject resume;
    };

    struct EdgeSession {
        qint64 sessionId = 0;
        QString token;
        QString nodeId;
        QString region;
        bool used = false;
        // The login token of the account that prepared it.
        QString accountToken;
    };

    // Told of every session socket opened, after its peer played the script's opening frames: the
    // peer, the login token of the account it belongs to, and the edge session's id (0 on the
    // cloud's own socket).
    using SessionOpenedHandler = std::function<void(FakeInterviewSessionPeer &peer, const QString &accountToken, qint64 edgeSessionId)>;

    void install(FakeCloud &cloud) override;
    void seedDemo(FakeCloud &cloud) override;

    // A stored resume of `account` (a user id; empty: the account of tokens no account owns); an
    // empty `id` picks the next decimal one. Returns the id.
    QString addResume(const QString &title, const QString &id = {}, const QJsonObject &resume = {}, const QString &account = {});
    [[nodiscard]] std::optional<StoredResume> resume(const QString &id) const;
    // Newest first, as the list endpoint pages them: of every account, or of one.
    [[nodiscard]] QList<StoredResume> resumes() const;
    [[nodiscard]] QList<StoredResume> resumesOf(const QString &account) const;
    // Sets the portrait address of the stored resume `id`; false when there is none.
    bool setResumeAvatar(const QString &id, const QString &avatar);
    // Two whole documents (every section, custom sections): a Chinese one and an English one.
    [[nodiscard]] static QJsonObject demoResumeZh();
    [[nodiscard]] static QJsonObject demoResumeEn();

    // Resumes per page of GET /api/resumes.
    void setPageSize(int size) { m_pageSize = size; }

    // From now on a PATCH of a document (not of a title) is held unanswered until a test releases
    // or fails it; holding off again leaves the held ones held.
    void setHoldResumeUpdates(bool hold) { m_holdUpdates = hold; }
    [[nodiscard]] int heldResumeUpdates() const;
    // The oldest held PATCH is stored and answered as usual; false when none is held.
    bool releaseResumeUpdate();
    // The oldest held PATCH is answered with an HTTP status or a business code (HTTP 200) and
    // changes nothing; false when none is held.
    bool failResumeUpdate(int httpStatus);
    bool failResumeUpdateWithCode(qint64 businessCode, const QString &message = QStringLiteral("保存失败"));
    // The documents that PATCHes stored, oldest first, with their resume ids.
    [[nodiscard]] const QList<std::pair<QString, QJsonObject>> &storedDocuments() const { return m_storedDocuments; }

    // The catalog `data` of one node ("main" or an edge node id); the default catalogs know
    // zh-CN and en-US with translation between them.
    void setLanguageCatalog(const QString &nodeId, const QJsonObject &catalog) { m_catalogs.insert(nodeId, catalog); }
    void setModelTiers(const QJsonObject &data) { m_modelTiers = data; }
    // The node objects of the edge-node list; edge prepare accepts their ids.
    void setEdgeNodes(const QJsonArray &nodes) { m_edgeNodes = nodes; }

    // The hotwords of `account` (a user id; empty: the account of tokens no account owns).
    [[nodiscard]] QStringList hotwords(const QString &account = {}) const { return m_hotwords.value(account); }
    void setHotwords(const QStringList &hotwords, const QString &account = {}) { m_hotwords.insert(account, hotwords); }
    // What hotword generation suggests for any resume.
    void setHotwordSuggestions(const QStringList &suggestions) { m_suggestions = suggestions; }

    // Every edge session prepared, oldest first.
    [[nodiscard]] const QList<EdgeSession> &edgeSessions() const { return m_edgeSessions; }
    // The server side of every session socket opened (cloud and edge), oldest first.
    [[nodiscard]] QList<QWebSocket *> sessionSockets() const;

    // How session sockets opened from now on behave.
    void setSessionScript(const FakeInterviewSessionScript &script) { m_sessionScript = script; }
    void setSessionOpenedHandler(SessionOpenedHandler handler) { m_sessionOpened = std::move(handler); }
    // The peer of every session socket opened (cloud and edge), oldest first.
    [[nodiscard]] QList<FakeInterviewSessionPeer *> sessionPeers() const;

private:
    QJsonObject summaryOf(const StoredResume &resume, bool withDocument) const;
    // The account a request acts for (see the rules above).
    QString accountOf(const RecordedRequest &request) const;
    void applyUpdate(Exchange &exchange);
    // The oldest held PATCH still waiting, if any (taken off the list).
    Exchange *takeHeldUpdate();
    QJsonObject catalogFor(const QString &nodeId, const QString &locale) const;
    std::optional<QJsonObject> edgeNode(const QString &id) const;
    // The refusal reason of a speech language and translation on a node, if any.
    std::optional<QString> languageRefusal(const QString &nodeId, const QString &source, const QString &target) const;
    QJsonObject hotwordsAnswer(const QString &account) const;
    // Whether the token belongs to an account whose points have run out.
    bool outOfPoints(const QString &accountToken) const;

    FakeCloud *m_cloud = nullptr;
    QList<StoredResume> m_resumes;
    QHash<QString, QJsonObject> m_catalogs;
    std::optional<QJsonObject> m_modelTiers;
    std::optional<QJsonArray> m_edgeNodes;
    // By account.
    QHash<QString, QStringList> m_hotwords;
    QStringList m_suggestions { QStringLiteral("C++"), QStringLiteral("Qt Quick"), QStringLiteral("QCoro") };
    QList<EdgeSession> m_edgeSessions;
    QList<QPointer<QWebSocket>> m_sessionSockets;
    FakeInterviewSessionScript m_sessionScript;
    QList<QPointer<FakeInterviewSessionPeer>> m_sessionPeers;
    SessionOpenedHandler m_sessionOpened;
    void openSession(QWebSocket *socket, const QString &accountToken, qint64 edgeSessionId);
    qint64 m_nextResume = 101;
    int m_pageSize = resumesPerPage;
    bool m_holdUpdates = false;
    QList<QPointer<Exchange>> m_heldUpdates;
    QList<std::pair<QString, QJsonObject>> m_storedDocuments;
    qint64 m_clockMs = 1700000000000;
};

} // namespace vq::test
