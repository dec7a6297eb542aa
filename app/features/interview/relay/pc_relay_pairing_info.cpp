#include "pc_relay_pairing_info.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace vq {

namespace {

const QString kEmpty = QStringLiteral("PC relay pairing address is empty");
const QString kMustUseWs = QStringLiteral("PC relay pairing URI must use ws://");
const QString kMissingSecure = QStringLiteral("Secure PC relay pairing URI is missing v, purpose, or token");
const QString kAddressShape = QStringLiteral("PC relay pairing address must be an IPv4 address and port");
const QString kHostText = QStringLiteral("PC relay host must be a non-loopback IPv4 address");
const QString kPortText = QStringLiteral("PC relay port must be between 1 and 65535");
const QString kPayload = QStringLiteral("Invalid written-test pairing payload");
const QString kCanonicalFormat = QStringLiteral("Written-test pairing URI must use the canonical ws format");
const QString kQueryParameters = QStringLiteral("Written-test pairing URI has invalid query parameters");
const QString kCredentials = QStringLiteral("Written-test pairing URI has invalid credentials");
const QString kCanonicalEncoding = QStringLiteral("Written-test pairing URI must use the canonical encoding");

// A URI split into its parts, without any normalisation of the host (an address such as
// 192.168.01.5 must reach the host rule as written).
struct PairingUriParts {
    QString scheme; // lower case
    QString userInfo;
    bool hasUserInfo = false;
    QString host;
    std::optional<int> port;
    QString path;
    std::optional<QString> query;
    bool hasFragment = false;
};

QString percentDecoded(const QString &text)
{
    QString plus = text;
    plus.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(plus.toUtf8());
}

// None when the text does not parse as a URI with an authority.
std::optional<PairingUriParts> splitPairingUri(const QString &text)
{
    static const QRegularExpression schemePattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    if (schemeEnd <= 0 || !schemePattern.match(text.left(schemeEnd)).hasMatch()) {
        return std::nullopt;
    }
    PairingUriParts parts;
    parts.scheme = text.left(schemeEnd).toLower();
    QString rest = text.mid(schemeEnd + 3);
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0) {
        parts.hasFragment = true;
        rest.truncate(hash);
    }
    if (const qsizetype question = rest.indexOf(QLatin1Char('?')); question >= 0) {
        parts.query = rest.mid(question + 1);
        rest.truncate(question);
    }
    QString authority = rest;
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        authority = rest.left(slash);
        parts.path = rest.mid(slash);
    }
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        parts.hasUserInfo = true;
        parts.userInfo = authority.left(at);
        authority = authority.mid(at + 1);
    }
    QString portText;
    bool hasPortColon = false;
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0) {
            return std::nullopt;
        }
        parts.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':'))) {
                return std::nullopt;
            }
            hasPortColon = true;
            portText = after.mid(1);
        }
    } else if (const qsizetype colon = authority.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        parts.host = authority.left(colon);
        hasPortColon = true;
        portText = authority.mid(colon + 1);
    } else {
        parts.host = authority;
    }
    if (hasPortColon && !portText.isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        if (!digits.match(portText).hasMatch()) {
            return std::nullopt;
        }
        parts.port = portText.toInt();
    }
    for (const QChar c : std::as_const(parts.host)) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('?')) {
            return std::nullopt;
        }
    }
    return parts;
}

// Each pair of the query in order, decoded.
QList<std::pair<QString, QString>> queryPairs(const QString &query)
{
    QList<std::pair<QString, QString>> pairs;
    if (query.isEmpty()) {
        return pairs;
    }
    for (const QString &part : query.split(QLatin1Char('&'))) {
        if (part.isEmpty()) {
            continue;
        }
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0) {
            pairs.append({percentDecoded(part), QString()});
        } else {
            pairs.append({percentDecoded(part.left(equals)), percentDecoded(part.mid(equals + 1))});
        }
    }
    return pairs;
}

std::optional<QString> firstValue(const QList<std::pair<QString, QString>> &pairs, const QString &key)
{
    for (const auto &[k, v] : pairs) {
        if (k == key) {
            return v;
        }
    }
    return std::nullopt;
}

void validateEndpoint(const QString &host, std::optional<int> port)
{
    static const QRegularExpression decimal(QStringLiteral("^(0|[1-9][0-9]*)$"));
    const QStringList parts = host.split(QLatin1Char('.'));
    bool hostOk = parts.size() == 4;
    bool allZero = true;
    for (qsizetype i = 0; hostOk && i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.size() > 3 || !decimal.match(part).hasMatch()) {
            hostOk = false;
            break;
        }
        const int value = part.toInt();
        // 127/8 is the phone itself; from 224 up are multicast, reserved and broadcast addresses,
        // none of them one PC.
        if (value > 255 || (i == 0 && (value == 127 || value >= 224))) {
            hostOk = false;
        }
        allZero = allZero && value == 0;
    }
    if (!hostOk || allZero) {
        throw FormatException(kHostText, host);
    }
    if (!port || *port < 1 || *port > 65535) {
        throw FormatException(kPortText);
    }
}

} // namespace

bool isPcRelayPairingTokenShape(const QString &token)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return pattern.match(token).hasMatch();
}

QString PcRelayPairingInfo::webSocketUri() const
{
    return QStringLiteral("ws://") + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/');
}

QString PcRelayPairingInfo::pairingUri() const
{
    if (protocolVersion != 2) {
        return webSocketUri();
    }
    return webSocketUri() + QStringLiteral("?v=2&purpose=") + pcRelayWirePurposeWireValue(purpose)
        + QStringLiteral("&token=") + token.value_or(QString());
}

QString PcRelayPairingInfo::pairingAddress() const
{
    return protocolVersion == 2 ? pairingUri() : host + QLatin1Char(':') + QString::number(port);
}

QString PcRelayPairingInfo::toString() const
{
    return QStringLiteral("PcRelayPairingInfo(") + webSocketUri() + (protocolVersion == 2 ? QStringLiteral("…") : QString())
        + QStringLiteral(", v") + QString::number(protocolVersion) + QStringLiteral(", ")
        + pcRelayWirePurposeName(purpose) + QLatin1Char(')');
}

PcRelayPairingInfo PcRelayPairingInfo::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        throw FormatException(kEmpty);
    }
    if (trimmed.contains(QStringLiteral("://"))) {
        const std::optional<PairingUriParts> uri = splitPairingUri(trimmed);
        if (!uri || uri->scheme != QLatin1String("ws") || uri->host.isEmpty()) {
            throw FormatException(kMustUseWs);
        }
        validateEndpoint(uri->host, uri->port);
        const QList<std::pair<QString, QString>> pairs = queryPairs(uri->query.value_or(QString()));
        bool versionOk = false;
        const int version = firstValue(pairs, QStringLiteral("v")).value_or(QString()).toInt(&versionOk);
        const std::optional<PcRelayWirePurpose> purpose =
            pcRelayWirePurposeFromWireValue(firstValue(pairs, QStringLiteral("purpose")).value_or(QString()));
        const QString token = firstValue(pairs, QStringLiteral("token")).value_or(QString()).trimmed();
        if (!versionOk || version != 2 || purpose != PcRelayWirePurpose::writtenTest || token.isEmpty()) {
            throw FormatException(kMissingSecure);
        }
        return PcRelayPairingInfo{uri->host, *uri->port, 2, PcRelayWirePurpose::writtenTest, token};
    }
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == trimmed.size() - 1) {
        throw FormatException(kAddressShape);
    }
    const QString host = trimmed.left(colon);
    // Digits only: the number reader would also take blanks and a sign (" +1212").
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString portText = trimmed.mid(colon + 1);
    bool portOk = false;
    const int port = digits.match(portText).hasMatch() ? portText.toInt(&portOk) : 0;
    validateEndpoint(host, portOk ? std::optional<int>(port) : std::nullopt);
    return PcRelayPairingInfo{host, port, 1, PcRelayWirePurpose::interview, std::nullopt};
}

PcRelayPairingInfo PcRelayPairingInfo::parseSecureWrittenTest(const QString &text)
{
    if (text.isEmpty() || text.size() > 512) {
        throw FormatException(kPayload);
    }
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127) {
            throw FormatException(kPayload);
        }
    }
    const QString trimmed = text.trimmed();
    const std::optional<PairingUriParts> uri = splitPairingUri(trimmed);
    if (!uri || uri->scheme != QLatin1String("ws") || uri->host.isEmpty() || !uri->port || uri->hasUserInfo
        || uri->hasFragment || uri->path != QLatin1String("/")) {
        throw FormatException(kCanonicalFormat);
    }
    validateEndpoint(uri->host, uri->port);
    const QList<std::pair<QString, QString>> pairs = queryPairs(uri->query.value_or(QString()));
    QStringList keys;
    for (const auto &[key, value] : pairs) {
        keys.append(key);
    }
    const QStringList expected{QStringLiteral("v"), QStringLiteral("purpose"), QStringLiteral("token")};
    if (keys.size() != 3 || keys.count(expected[0]) != 1 || keys.count(expected[1]) != 1 || keys.count(expected[2]) != 1) {
        throw FormatException(kQueryParameters);
    }
    bool versionOk = false;
    const int version = firstValue(pairs, expected[0])->toInt(&versionOk);
    const QString token = *firstValue(pairs, expected[2]);
    if (!versionOk || version != 2 || *firstValue(pairs, expected[1]) != QLatin1String("written_test")
        || !isPcRelayPairingTokenShape(token)) {
        throw FormatException(kCredentials);
    }
    PcRelayPairingInfo info{uri->host, *uri->port, 2, PcRelayWirePurpose::writtenTest, token};
    if (info.pairingAddress() != trimmed) {
        throw FormatException(kCanonicalEncoding);
    }
    return info;
}

} // namespace vq
