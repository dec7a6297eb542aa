#pragma once

#include "interview_session_transport_event.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

namespace vq {

// Turns each frame the live-interview server sends into one transport event. Keeps the ids of the
// edge node's open transcript utterances, so one parser serves one session.
//
// Any failure while parsing becomes a non-terminal error event whose message begins
// "Failed to process data: "; parsing never throws.
class InterviewServerFrameParser
{
public:
    [[nodiscard]] InterviewSessionTransportEvent parseText(const QString &frame);
    // Servers send text frames only; a binary frame is reported as not being a JSON object.
    [[nodiscard]] InterviewSessionTransportEvent parseBinary(const QByteArray &frame);

    // Validates a "session_lifecycle" object of version 1. `nonIntegerKeys` are the members whose
    // number literal has a fraction or exponent; they fail the integer checks. Throws
    // FormatException with the text of the first failed check.
    [[nodiscard]] static InterviewSessionLifecycleEvent lifecycleFromJson(const QJsonObject &json,
                                                                         const QSet<QString> &nonIntegerKeys = {});

private:
    InterviewSessionTransportEvent parseServerData(const QByteArray &utf8);
    InterviewSessionTransportEvent normalizeEdgeTranscript(const QJsonObject &json);
    QString edgeTranscriptId(const QJsonObject &json, const QString &channel);

    QHash<QString, QString> m_edgeTranscriptIds; // channel -> id of its open utterance
    qint64 m_edgeTranscriptCounter = 0;           // shared by all channels
};

} // namespace vq
