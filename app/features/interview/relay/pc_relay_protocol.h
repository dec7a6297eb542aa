#pragma once

#include "utils/exceptions.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

// The wire of the phone–PC relay: the JSON text frames in both directions, the audio cipher and
// the screenshot scramble. The PC encodes, the phone decodes; both ends are this code.
namespace vq {

// Which relay the PC runs; version 1 carries interview audio, version 2 written-test screenshots.
enum class PcRelayWirePurpose {
    interview,
    writtenTest,
};

QString pcRelayWirePurposeWireValue(PcRelayWirePurpose purpose);
std::optional<PcRelayWirePurpose> pcRelayWirePurposeFromWireValue(const QString &value);
// "PcRelayWirePurpose.interview" …
QString pcRelayWirePurposeName(PcRelayWirePurpose purpose);

enum class PcRelayAudioType {
    system,
    microphone,
};

// The "type" of an audio frame.
QString pcRelayAudioTypeWireType(PcRelayAudioType type);
std::optional<PcRelayAudioType> pcRelayAudioTypeFromWireType(const QString &value);
QString pcRelayAudioTypeName(PcRelayAudioType type);

enum class PcRelayCommandType {
    screenshot,
    recognize,
};

QString pcRelayCommandTypeAction(PcRelayCommandType type);
std::optional<PcRelayCommandType> pcRelayCommandTypeFromAction(const QString &action);
QString pcRelayCommandTypeName(PcRelayCommandType type);

// A frame could not be decoded: malformed JSON, audio that is not Base64 or does not decrypt, or a
// ready frame whose protocol version is no version (a fraction, zero or below, beyond `int`).
class PcRelayDecodeException : public FormatException
{
public:
    explicit PcRelayDecodeException(QString message)
        : FormatException(std::move(message))
    {
    }
    [[nodiscard]] QString toString() const override;
};

struct PcRelayReadyEvent {
    int protocolVersion = 0;
    PcRelayWirePurpose purpose = PcRelayWirePurpose::writtenTest;
    friend bool operator==(const PcRelayReadyEvent &, const PcRelayReadyEvent &) = default;
};

// The frame's action and request id are checked, not kept.
struct PcRelayAckEvent {
    friend bool operator==(const PcRelayAckEvent &, const PcRelayAckEvent &) = default;
};

struct PcRelayErrorEvent {
    QString code;
    QString message;
    std::optional<QString> requestId; // an empty text arrives as none
    friend bool operator==(const PcRelayErrorEvent &, const PcRelayErrorEvent &) = default;
};

struct PcRelayAudioEvent {
    PcRelayAudioType type = PcRelayAudioType::system;
    QByteArray bytes; // the decrypted PCM
    friend bool operator==(const PcRelayAudioEvent &, const PcRelayAudioEvent &) = default;
};

struct PcRelayScreenshotEvent {
    QString base64; // the unscrambled Base64 text of a PNG image
    std::optional<QString> requestId;
    [[nodiscard]] QString dataUri() const { return QStringLiteral("data:image/png;base64,") + base64; }
    friend bool operator==(const PcRelayScreenshotEvent &, const PcRelayScreenshotEvent &) = default;
};

using PcRelayEvent =
    std::variant<PcRelayReadyEvent, PcRelayAckEvent, PcRelayErrorEvent, PcRelayAudioEvent, PcRelayScreenshotEvent>;

// Stateless: every operation depends only on its arguments and the build's relay key, IV and shift.
namespace PcRelayCodec {

QByteArray encodeReady(int protocolVersion, PcRelayWirePurpose purpose);
QByteArray encodeAck(const QString &action, const QString &requestId);
// "request_id" only when given and not empty.
QByteArray encodeError(const QString &code, const QString &message, const std::optional<QString> &requestId = {});
QByteArray encodeAudioMessage(PcRelayAudioType type, const QByteArray &pcm);
// "type" is the command's action; "request_id" only when not empty.
QByteArray encodeScreenshotMessage(const QString &pngBase64, const std::optional<QString> &requestId,
                                   const QString &type);

// AES-128-CBC with PKCS#7 under the build's key and IV; the ciphertext alone.
QByteArray encryptAudio(const QByteArray &plain);
// Raises PcRelayDecodeException when the bytes do not decrypt.
QByteArray decryptAudio(const QByteArray &cipher);
// The same under a given 16-byte key and IV.
QByteArray encryptAudio(const QByteArray &plain, const QByteArray &key, const QByteArray &iv);
QByteArray decryptAudio(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv);

// Every UTF-16 code unit u becomes (u ± shift) mod 256.
QString shiftBase64Encode(const QString &text);
QString shiftBase64Decode(const QString &text);
QString shiftBase64Encode(const QString &text, int shift);
QString shiftBase64Decode(const QString &text, int shift);

// The event a frame holds, or none for a frame that is not one of the protocol's (or has fields of
// the wrong kind). Raises PcRelayDecodeException for malformed JSON and undecodable audio.
std::optional<PcRelayEvent> parseEvent(const QByteArray &utf8Frame);
std::optional<PcRelayEvent> parseEvent(const QString &frame);
std::optional<PcRelayEvent> parseEvent(const QJsonObject &frame);

} // namespace PcRelayCodec

// A compact JSON string literal (quotes included) of `text`, as UTF-8; used for the frames.
QByteArray pcRelayJsonString(const QString &text);

} // namespace vq

Q_DECLARE_METATYPE(vq::PcRelayEvent)
