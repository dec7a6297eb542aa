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
// Its rules: resume ids are texts (new ones are decimal numbers); an unknown id is answered 404.
// The session query is checked key by key (three keys are camelCase: silenceTimeout,
// knowledgeBase, translateTo; audio_protocol "framed-v1" exactly in doubleStream). Edge prepare
// needs a known edge node and a speech language (and translation) that the node's catalog allows;
// otherwise it answers a business error whose `data`.`reason` names the refusal. Each edge token
// opens one edge socket.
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

    struct StoredResume {
        QString id;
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

    // A stored resume; an empty `id` picks the next decimal one. Returns the id.
    QString addResume(const QString &title, const QString &id = {}, const QJsonObject &resume = {});
    [[nodiscard]] std::optional<StoredResume> resume(const QString &id) const;
    // Newest first, as the list endpoint pages them.
    [[nodiscard]] QList<StoredResume> resumes() const;

    // The catalog `data` of one node ("main" or an edge node id); the default catalogs know
    // zh-CN and en-US with translation between them.
    void setLanguageCatalog(const QString &nodeId, const QJsonObject &catalog) { m_catalogs.insert(nodeId, catalog); }
    void setModelTiers(const QJsonObject &data) { m_modelTiers = data; }
    // The node objects of the edge-node list; edge prepare accepts their ids.
    void setEdgeNodes(const QJsonArray &nodes) { m_edgeNodes = nodes; }

    [[nodiscard]] const QStringList &hotwords() const { return m_hotwords; }
    void setHotwords(const QStringList &hotwords) { m_hotwords = hotwords; }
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
    QJsonObject catalogFor(const QString &nodeId, const QString &locale) const;
    std::optional<QJsonObject> edgeNode(const QString &id) const;
    // The refusal reason of a speech language and translation on a node, if any.
    std::optional<QString> languageRefusal(const QString &nodeId, const QString &source, const QString &target) const;
    QJsonObject hotwordsAnswer() const;

    FakeCloud *m_cloud = nullptr;
    QList<StoredResume> m_resumes;
    QHash<QString, QJsonObject> m_catalogs;
    std::optional<QJsonObject> m_modelTiers;
    std::optional<QJsonArray> m_edgeNodes;
    QStringList m_hotwords;
    QStringList m_suggestions { QStringLiteral("C++"), QStringLiteral("Qt Quick"), QStringLiteral("QCoro") };
    QList<EdgeSession> m_edgeSessions;
    QList<QPointer<QWebSocket>> m_sessionSockets;
    FakeInterviewSessionScript m_sessionScript;
    QList<QPointer<FakeInterviewSessionPeer>> m_sessionPeers;
    SessionOpenedHandler m_sessionOpened;
    void openSession(QWebSocket *socket, const QString &accountToken, qint64 edgeSessionId);
    qint64 m_nextResume = 101;
    qint64 m_clockMs = 1700000000000;
};

} // namespace vq::test
