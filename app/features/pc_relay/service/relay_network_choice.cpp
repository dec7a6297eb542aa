#include "relay_network_choice.h"

#include <QRegularExpression>

namespace vq {

namespace {

bool containsAnyOf(const QString &name, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *word : words) {
        if (name.contains(QString::fromUtf16(word))) {
            return true;
        }
    }
    return false;
}

int relayAddressScore(const QHostAddress &address)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol) {
        return -20;
    }
    const quint32 ip = address.toIPv4Address();
    const quint32 first = ip >> 24;
    const quint32 second = (ip >> 16) & 0xFF;
    if (first == 192 && second == 168) {
        return 20;
    }
    if (first == 10 || (first == 172 && second >= 16 && second <= 31)) {
        return 15;
    }
    if (first == 198 && (second == 18 || second == 19)) {
        return -50;
    }
    if (first == 100 && second >= 64 && second <= 127) {
        return -30;
    }
    return 0;
}

} // namespace

RelayNetworkKind relayNetworkKind(const PcRelayBindCandidate &candidate)
{
    const QString name = candidate.interfaceName.trimmed().toLower();
    if (containsAnyOf(name, {u"utun", u"tun", u"tap", u"bridge", u"vethernet", u"veth", u"virbr", u"docker", u"vmnet",
                             u"vmware", u"hyper-v", u"virtualbox", u"vbox", u"parallels", u"wsl", u"tailscale",
                             u"zerotier", u"wireguard", u"vpn", u"ipsec", u"npcap", u"loopback", u"clash", u"awdl",
                             u"llw", u"anpi"})) {
        return RelayNetworkKind::virtual_;
    }
    static const QRegularExpression virtualPrefix(QStringLiteral("^(wg|ppp|gif|stf|feth|ap)\\d"));
    if (virtualPrefix.match(name).hasMatch()) {
        return RelayNetworkKind::virtual_;
    }
    if (containsAnyOf(name, {u"wi-fi", u"wifi", u"wlan", u"wireless", u"无线", u"airport"})) {
        return RelayNetworkKind::wifi;
    }
    if (containsAnyOf(name, {u"ethernet", u"以太网", u"本地连接", u"local area connection"})) {
        return RelayNetworkKind::wired;
    }
    static const QRegularExpression linuxWiredName(QStringLiteral("^(eth|enp|eno|ens)\\d"));
    if (linuxWiredName.match(name).hasMatch()) {
        return RelayNetworkKind::wired;
    }
    static const QRegularExpression macPhysicalName(QStringLiteral("^en\\d+$"));
    if (macPhysicalName.match(name).hasMatch()) {
        return RelayNetworkKind::physical;
    }
    return RelayNetworkKind::other;
}

int relayBindCandidateScore(const PcRelayBindCandidate &candidate)
{
    int kindScore = 0;
    switch (relayNetworkKind(candidate)) {
    case RelayNetworkKind::wifi:
        kindScore = 40;
        break;
    case RelayNetworkKind::wired:
        kindScore = 30;
        break;
    case RelayNetworkKind::physical:
        kindScore = candidate.interfaceName.trimmed().toLower() == QLatin1String("en0") ? 35 : 25;
        break;
    case RelayNetworkKind::virtual_:
        kindScore = -100;
        break;
    case RelayNetworkKind::other:
        kindScore = 0;
        break;
    }
    return kindScore + relayAddressScore(candidate.address);
}

std::optional<PcRelayBindCandidate> preferredRelayBindCandidate(const QList<PcRelayBindCandidate> &candidates)
{
    std::optional<PcRelayBindCandidate> best;
    int bestScore = 0;
    for (const PcRelayBindCandidate &candidate : candidates) {
        const int score = relayBindCandidateScore(candidate);
        if (!best || score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

} // namespace vq
