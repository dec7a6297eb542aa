#include "written_test_messages.h"

#include "written_test_types.h"

#include <QHash>

namespace vq {

namespace {

struct Texts {
    const char16_t *zh;
    const char16_t *en;
};

const Texts kNetworkAdvice{
    u"请确认手机和电脑在同一可信局域网、电脑端转发已启动，并在系统防火墙提示中允许砺言访问；访客网络或 VPN 隔离可能导致连接失败。",
    u"Make sure the phone and computer are on the same trusted local network, the desktop relay is running, and 砺言 is "
    u"allowed through the system firewall. Guest networks or VPN isolation can block the connection."};

const Texts kInterrupted{u"与电脑的连接已中断，请重新连接后重试。",
                         u"The connection to the computer was interrupted. Reconnect and try again."};

QString pick(const AppLocalizations &l10n, const Texts &texts)
{
    return l10n.pick(QString::fromUtf16(texts.zh), QString::fromUtf16(texts.en));
}

const QHash<QString, Texts> &relayTexts()
{
    static const Texts noDisplay{
        u"电脑端未检测到可截图的显示器，请连接或唤醒显示器后重试。",
        u"The computer cannot find an active display to capture. Connect or wake a display, then try again."};
    static const Texts captureFailed{
        u"电脑端无法截取或处理截图，请重启电脑端转发后重试。",
        u"The computer could not capture or prepare the screenshot. Restart the desktop relay and try again."};
    static const Texts busy{u"电脑端正在处理上一张截图，请稍等片刻后重试。",
                            u"The computer is already capturing a screenshot. Wait a moment and try again."};
    static const QHash<QString, Texts> texts{
        {QStringLiteral("screen_capture_permission_denied"),
         {u"请在电脑系统设置中允许砺言录制屏幕，然后重启电脑端转发并重试。",
          u"Allow Screen Recording for 砺言 on the computer, then restart the desktop relay and try again."}},
        {QStringLiteral("desktop_screenshot_empty"),
         {u"电脑端未生成截图，请确认当前有可用显示器后重试。",
          u"The computer did not produce a screenshot. Make sure a display is available, then try again."}},
        {QStringLiteral("desktop_screenshot_no_display"), noDisplay},
        {QStringLiteral("desktop_screenshot_display_missing"), noDisplay},
        {QStringLiteral("desktop_screenshot_capture_failed"), captureFailed},
        {QStringLiteral("desktop_screenshot_encode_failed"), captureFailed},
        {QStringLiteral("desktop_screenshot_timeout"),
         {u"电脑端截图超时，请重试；若持续发生，请重启电脑端转发。",
          u"The computer timed out while capturing the screen. Try again; if it continues, restart the desktop relay."}},
        {QStringLiteral("desktop_screenshot_busy"), busy},
        {QStringLiteral("busy"), busy},
        {QStringLiteral("pc_relay_client_disconnected"), kInterrupted},
        {QStringLiteral("pairing_expired"),
         {u"配对地址已过期，请从电脑端复制新的配对地址。",
          u"This pairing address has expired. Copy a new pairing address from the computer."}},
        {QStringLiteral("authentication_failed"),
         {u"配对验证失败，请从电脑端复制最新配对地址后重试。",
          u"Pairing verification failed. Copy the latest pairing address from the computer and try again."}},
        {QStringLiteral("client_already_connected"),
         {u"已有其他手机连接，请先在电脑端断开该设备后重试。",
          u"Another phone is already connected. Disconnect it on the computer, then try again."}},
    };
    return texts;
}

} // namespace

QString writtenTestRelayErrorMessage(const AppLocalizations &l10n, const std::optional<QString> &code)
{
    if (code) {
        const auto it = relayTexts().constFind(*code);
        if (it != relayTexts().constEnd()) {
            return pick(l10n, *it);
        }
    }
    return pick(l10n, kNetworkAdvice);
}

QString writtenTestPairingUsedMessage(const AppLocalizations &l10n)
{
    return l10n.pick(QStringLiteral("这次配对已用过，不能再次连接。请在电脑上重新扫码配对。"),
                     QStringLiteral("This pairing has already been used and cannot connect again. Scan the code on the computer to pair again."));
}

QString writtenTestScreenshotErrorMessage(const std::exception_ptr &error, const AppLocalizations &l10n)
{
    try {
        std::rethrow_exception(error);
    } catch (const WrittenTestScreenshotRequestException &e) {
        if (e.code()) {
            return writtenTestRelayErrorMessage(l10n, e.code());
        }
        switch (e.failure()) {
        case WrittenTestScreenshotRequestFailure::disconnected:
            return pick(l10n, kInterrupted);
        case WrittenTestScreenshotRequestFailure::sendFailed:
            return pick(l10n, kNetworkAdvice);
        case WrittenTestScreenshotRequestFailure::timeout:
            return l10n.pick(QStringLiteral("未收到电脑截图，请确认电脑端转发已启动并允许屏幕录制。"),
                             QStringLiteral("No screenshot was received. Make sure the desktop relay is running and screen "
                                            "recording is allowed."));
        }
    } catch (...) {
    }
    return pick(l10n, kNetworkAdvice);
}

} // namespace vq
