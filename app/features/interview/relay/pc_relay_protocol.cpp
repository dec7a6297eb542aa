#include "pc_relay_protocol.h"

#include "build_config.h"

#include "utils/json_integer.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <openssl/evp.h>

#include <limits>
#include <memory>

namespace vq {

namespace {

constexpr int kRelayShift = VQ_RELAY_SCREENSHOT_SHIFT;
static_assert(sizeof(VQ_RELAY_AUDIO_KEY) == 17, "the relay audio key has 16 characters");
static_assert(sizeof(VQ_RELAY_AUDIO_IV) == 17, "the relay audio IV has 16 characters");

const QString kTypeKey = QStringLiteral("type");
const QString kMessageKey = QStringLiteral("message");
const QString kRequestIdKey = QStringLiteral("request_id");

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

const QByteArray kRelayAudioKey = QByteArrayLiteral(VQ_RELAY_AUDIO_KEY);
const QByteArray kRelayAudioIv = QByteArrayLiteral(VQ_RELAY_AUDIO_IV);

// One pass of AES-128-CBC with PKCS#7 in either direction; the cipher is set up for every frame,
// so frames share no state.
std::optional<QByteArray> relayCipher(const QByteArray &input, bool encrypt, const QByteArray &keyBytes, const QByteArray &ivBytes)
{
    if (keyBytes.size() != 16 || ivBytes.size() != 16) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context) {
        return std::nullopt;
    }
    const auto *key = reinterpret_cast<const unsigned char *>(keyBytes.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(ivBytes.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    QByteArray output(input.size() + 16, Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char *>(output.data()), &written,
                         reinterpret_cast<const unsigned char *>(input.constData()), int(input.size()))
        != 1) {
        return std::nullopt;
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char *>(output.data()) + written, &tail) != 1) {
        return std::nullopt;
    }
    output.truncate(written + tail);
    return output;
}

QString shifted(const QString &text, int shift)
{
    QString out(text.size(), Qt::Uninitialized);
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        dst[i] = char16_t((int(in[i]) + shift) & 0xFF);
    }
    return out;
}

std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

QString PcRelayDecodeException::toString() const
{
    return QStringLiteral("PcRelayDecodeException: ") + message();
}

QString pcRelayWirePurposeWireValue(PcRelayWirePurpose purpose)
{
    return purpose == PcRelayWirePurpose::writtenTest ? QStringLiteral("written_test") : QStringLiteral("interview");
}

std::optional<PcRelayWirePurpose> pcRelayWirePurposeFromWireValue(const QString &value)
{
    for (PcRelayWirePurpose purpose : {PcRelayWirePurpose::interview, PcRelayWirePurpose::writtenTest}) {
        if (pcRelayWirePurposeWireValue(purpose) == value) {
            return purpose;
        }
    }
    return std::nullopt;
}

QString pcRelayWirePurposeName(PcRelayWirePurpose purpose)
{
    return purpose == PcRelayWirePurpose::writtenTest ? QStringLiteral("PcRelayWirePurpose.writtenTest")
                                                      : QStringLiteral("PcRelayWirePurpose.interview");
}

QString pcRelayAudioTypeWireType(PcRelayAudioType type)
{
    return type == PcRelayAudioType::microphone ? QStringLiteral("microphone_audio") : QStringLiteral("system_audio");
}

std::optional<PcRelayAudioType> pcRelayAudioTypeFromWireType(const QString &value)
{
    for (PcRelayAudioType type : {PcRelayAudioType::system, PcRelayAudioType::microphone}) {
        if (pcRelayAudioTypeWireType(type) == value) {
            return type;
        }
    }
    return std::nullopt;
}

QString pcRelayAudioTypeName(PcRelayAudioType type)
{
    return type == PcRelayAudioType::microphone ? QStringLiteral("PcRelayAudioType.microphone")
                                                : QStringLiteral("PcRelayAudioType.system");
}

QString pcRelayCommandTypeAction(PcRelayCommandType type)
{
    return type == PcRelayCommandType::recognize ? QStringLiteral("recognize") : QStringLiteral("screenshot");
}

std::optional<PcRelayCommandType> pcRelayCommandTypeFromAction(const QString &action)
{
    for (PcRelayCommandType type : {PcRelayCommandType::screenshot, PcRelayCommandType::recognize}) {
        if (pcRelayCommandTypeAction(type) == action) {
            return type;
        }
    }
    return std::nullopt;
}

QString pcRelayCommandTypeName(PcRelayCommandType type)
{
    return type == PcRelayCommandType::recognize ? QStringLiteral("PcRelayCommandType.recognize")
                                                 : QStringLiteral("PcRelayCommandType.screenshot");
}

QByteArray pcRelayJsonString(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped.append(QLatin1Char('"'));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            escaped.append(QLatin1Char('\\'));
            escaped.append(c);
        } else if (u < 0x20) {
            escaped.append(QLatin1String("\\u00"));
            escaped.append(QLatin1Char(hex[u >> 4]));
            escaped.append(QLatin1Char(hex[u & 0xF]));
        } else {
            escaped.append(c);
        }
    }
    escaped.append(QLatin1Char('"'));
    return escaped.toUtf8();
}

namespace PcRelayCodec {

namespace {

// {"key":value,…} from already encoded members, in the given order.
QByteArray frame(std::initializer_list<std::pair<const char *, QByteArray>> members)
{
    QByteArray out;
    out.reserve(64);
    out.append('{');
    bool first = true;
    for (const auto &[key, value] : members) {
        if (!first) {
            out.append(',');
        }
        first = false;
        out.append('"').append(key).append("\":").append(value);
    }
    out.append('}');
    return out;
}

} // namespace

QByteArray encodeReady(int protocolVersion, PcRelayWirePurpose purpose)
{
    return frame({{"type", pcRelayJsonString(QStringLiteral("ready"))},
                  {"protocol_version", QByteArray::number(protocolVersion)},
                  {"purpose", pcRelayJsonString(pcRelayWirePurposeWireValue(purpose))}});
}

QByteArray encodeAck(const QString &action, const QString &requestId)
{
    return frame({{"type", pcRelayJsonString(QStringLiteral("ack"))},
                  {"action", pcRelayJsonString(action)},
                  {"request_id", pcRelayJsonString(requestId)}});
}

QByteArray encodeError(const QString &code, const QString &message, const std::optional<QString> &requestId)
{
    if (requestId && !requestId->isEmpty()) {
        return frame({{"type", pcRelayJsonString(QStringLiteral("error"))},
                      {"code", pcRelayJsonString(code)},
                      {"message", pcRelayJsonString(message)},
                      {"request_id", pcRelayJsonString(*requestId)}});
    }
    return frame({{"type", pcRelayJsonString(QStringLiteral("error"))},
                  {"code", pcRelayJsonString(code)},
                  {"message", pcRelayJsonString(message)}});
}

QByteArray encodeAudioMessage(PcRelayAudioType type, const QByteArray &pcm)
{
    QByteArray out;
    const QByteArray cipher = encryptAudio(pcm);
    const QByteArray wireType = pcRelayAudioTypeWireType(type).toLatin1();
    out.reserve(cipher.size() * 4 / 3 + wireType.size() + 32);
    out.append("{\"type\":\"").append(wireType).append("\",\"message\":\"").append(cipher.toBase64()).append("\"}");
    return out;
}

QByteArray encodeScreenshotMessage(const QString &pngBase64, const std::optional<QString> &requestId,
                                   const QString &type)
{
    if (requestId && !requestId->isEmpty()) {
        return frame({{"type", pcRelayJsonString(type)},
                      {"message", pcRelayJsonString(shiftBase64Encode(pngBase64))},
                      {"request_id", pcRelayJsonString(*requestId)}});
    }
    return frame({{"type", pcRelayJsonString(type)}, {"message", pcRelayJsonString(shiftBase64Encode(pngBase64))}});
}

QByteArray encryptAudio(const QByteArray &plain)
{
    return encryptAudio(plain, kRelayAudioKey, kRelayAudioIv);
}

QByteArray decryptAudio(const QByteArray &cipher)
{
    return decryptAudio(cipher, kRelayAudioKey, kRelayAudioIv);
}

QByteArray encryptAudio(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    std::optional<QByteArray> cipher = relayCipher(plain, true, key, iv);
    if (!cipher) {
        throw PcRelayDecodeException(QStringLiteral("Relay audio could not be encrypted"));
    }
    return *cipher;
}

QByteArray decryptAudio(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv)
{
    std::optional<QByteArray> plain = relayCipher(cipher, false, key, iv);
    if (!plain) {
        throw PcRelayDecodeException(QStringLiteral("Relay audio did not decrypt (bad length or padding)"));
    }
    return *plain;
}

QString shiftBase64Encode(const QString &text)
{
    return shifted(text, kRelayShift);
}

QString shiftBase64Decode(const QString &text)
{
    return shifted(text, 256 - kRelayShift);
}

QString shiftBase64Encode(const QString &text, int shift)
{
    return shifted(text, ((shift % 256) + 256) % 256);
}

QString shiftBase64Decode(const QString &text, int shift)
{
    return shifted(text, ((-shift % 256) + 256) % 256);
}

std::optional<PcRelayEvent> parseEvent(const QByteArray &utf8Frame)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(utf8Frame, &error);
    if (error.error != QJsonParseError::NoError) {
        throw PcRelayDecodeException(QStringLiteral("Relay frame is not valid JSON: ") + error.errorString());
    }
    if (!document.isObject()) {
        return std::nullopt;
    }
    return parseEvent(document.object());
}

std::optional<PcRelayEvent> parseEvent(const QString &frame)
{
    return parseEvent(frame.toUtf8());
}

std::optional<PcRelayEvent> parseEvent(const QJsonObject &frame)
{
    const QJsonValue typeValue = frame.value(kTypeKey);
    if (!typeValue.isString()) {
        return std::nullopt;
    }
    const QString type = typeValue.toString();
    if (type == QLatin1String("ready")) {
        const QJsonValue version = frame.value(QStringLiteral("protocol_version"));
        const QJsonValue purposeValue = frame.value(QStringLiteral("purpose"));
        if (!version.isDouble() || !purposeValue.isString()) {
            return std::nullopt;
        }
        const std::optional<PcRelayWirePurpose> purpose = pcRelayWirePurposeFromWireValue(purposeValue.toString());
        if (!purpose) {
            return std::nullopt;
        }
        // A number that is no version is a broken frame, not one of another kind to skip.
        const std::optional<qint64> number =
            jsonIntegerInRange(version, JsonFraction::refuse, 1, std::numeric_limits<int>::max());
        if (!number) {
            throw PcRelayDecodeException(QStringLiteral("Relay ready frame has no valid protocol_version"));
        }
        return PcRelayReadyEvent{int(*number), *purpose};
    }
    if (type == QLatin1String("ack")) {
        if (!frame.value(QStringLiteral("action")).isString() || !nonEmptyText(frame.value(kRequestIdKey))) {
            return std::nullopt;
        }
        return PcRelayAckEvent{};
    }
    if (type == QLatin1String("error")) {
        const QJsonValue code = frame.value(QStringLiteral("code"));
        const QJsonValue message = frame.value(kMessageKey);
        if (!code.isString() || !message.isString()) {
            return std::nullopt;
        }
        return PcRelayErrorEvent{code.toString(), message.toString(), nonEmptyText(frame.value(kRequestIdKey))};
    }
    if (const std::optional<PcRelayAudioType> audioType = pcRelayAudioTypeFromWireType(type)) {
        const std::optional<QString> message = nonEmptyText(frame.value(kMessageKey));
        if (!message) {
            return std::nullopt;
        }
        QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(message->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || message->size() % 4 != 0) {
            throw PcRelayDecodeException(QStringLiteral("Relay audio is not valid Base64"));
        }
        return PcRelayAudioEvent{*audioType, decryptAudio(*decoded)};
    }
    if (pcRelayCommandTypeFromAction(type)) {
        QJsonValue image = frame.value(kMessageKey);
        if (image.isUndefined() || image.isNull()) {
            image = frame.value(QStringLiteral("data"));
        }
        const std::optional<QString> text = nonEmptyText(image);
        if (!text) {
            return std::nullopt;
        }
        return PcRelayScreenshotEvent{shiftBase64Decode(*text), nonEmptyText(frame.value(kRequestIdKey))};
    }
    return std::nullopt;
}

} // namespace PcRelayCodec

} // namespace vq
