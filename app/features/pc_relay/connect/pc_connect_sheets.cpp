#include "pc_connect_sheets.h"

#include "pc_relay_qml.h"

#include "build_config.h"

#include "navigation/navigator.h"
#include "navigation/route_page.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>

namespace vq {

namespace {

constexpr std::chrono::milliseconds kCopiedFor{2000};

// Lower-cased, leading white space removed: whether it starts a pairing URI.
bool startsWithWs(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) {
        ++start;
    }
    return text.mid(start).toLower().startsWith(QStringLiteral("ws://"));
}

} // namespace

QUrl pcDesktopDownloadUri()
{
    static const QUrl uri = [] {
        const QUrl web(QStringLiteral(VQ_WEB_HOST));
        QUrl download;
        download.setScheme(QStringLiteral("https"));
        download.setHost(web.host().isEmpty() ? QStringLiteral(VQ_WEB_HOST) : web.host());
        download.setPath(QStringLiteral("/download"));
        return download;
    }();
    return uri;
}

QString pcDesktopDownloadDisplayUrl()
{
    static const QString display = pcDesktopDownloadUri().host() + pcDesktopDownloadUri().path();
    return display;
}

// ---- Address entry ----

PcAddressEntryState::PcAddressEntryState(PcScanAccept accept, std::optional<QString> lastAddress, PcConnectClipboard &clipboard,
                                         QObject *parent)
    : QObject(parent)
    , m_accept(accept)
    , m_prefill(lastAddress.value_or(QString()).trimmed())
    , m_text(m_prefill)
    , m_clipboard(clipboard)
{
}

QString PcAddressEntryState::title() const
{
    return interviewOnly() ? QStringLiteral("手动输入地址") : QStringLiteral("输入或粘贴地址");
}

void PcAddressEntryState::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_error.reset();
    Q_EMIT changed();
}

void PcAddressEntryState::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    Q_EMIT changed();
}

bool PcAddressEntryState::masked() const
{
    return startsWithWs(m_text);
}

QString PcAddressEntryState::helper() const
{
    if (masked()) {
        return QStringLiteral("笔试配对地址含临时凭证，已隐藏显示。");
    }
    if (!m_prefill.isEmpty() && m_text.trimmed() == m_prefill) {
        return QStringLiteral("已填好上次连过的地址。电脑换了网络，地址也会变。");
    }
    return {};
}

void PcAddressEntryState::clear()
{
    m_text.clear();
    m_error.reset();
    Q_EMIT changed();
}

void PcAddressEntryState::paste()
{
    // One read at a time: a phone may ask the user before each read of its clipboard.
    if (m_pasting) {
        return;
    }
    m_pasting = true;
    startDetached(pasteFlow(), "address entry paste");
}

QCoro::Task<void> PcAddressEntryState::pasteFlow()
{
    std::optional<QString> pasted;
    try {
        pasted = co_await guarded(this, m_clipboard.readText());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_pasting = false;
        throw;
    }
    m_pasting = false;
    if (!m_shown) {
        co_return;
    }
    const QString text = pasted.value_or(QString()).trimmed();
    if (text.isEmpty()) {
        setError(QStringLiteral("剪贴板里没有可粘贴的地址"));
        co_return;
    }
    m_text = text;
    m_error.reset();
    Q_EMIT changed();
    Q_EMIT textReplaced();
}

void PcAddressEntryState::submit()
{
    const QString text = m_text.trimmed();
    if (text.isEmpty()) {
        setError(QStringLiteral("请输入电脑上显示的连接地址"));
        return;
    }
    const PcScanClassification classification = classifyPcScan(text, m_accept);
    if (classification.result) {
        Q_EMIT closeRequested(QVariant::fromValue(*classification.result));
        return;
    }
    static const QRegularExpression addressWithoutPort(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (classification.rejection == PcScanRejection::writtenTestNotAccepted) {
        setError(QStringLiteral("这是笔试配对地址，请在电脑首页开始转发后，输入转发地址"));
    } else if (addressWithoutPort.match(text).hasMatch()) {
        setError(QStringLiteral("地址要带端口，例如 192.168.1.23:1212"));
    } else if (!interviewOnly() && text.toLower().startsWith(QStringLiteral("ws://"))) {
        setError(QStringLiteral("笔试配对地址不完整，请在电脑上重新复制"));
    } else if (!interviewOnly()) {
        setError(QStringLiteral("地址格式不正确：面试转发地址类似 192.168.1.23:1212，\n笔试配对地址以 ws:// 开头。"));
    } else {
        setError(QStringLiteral("地址格式不正确，应类似 192.168.1.23:1212"));
    }
}

// ---- Download sheet ----

DesktopAppNotInstalledState::DesktopAppNotInstalledState(std::optional<QString> account, PcConnectClipboard &clipboard,
                                                         PcLinkSharer &sharer, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_account(std::move(account))
    , m_clipboard(clipboard)
    , m_sharer(sharer)
    , m_clock(clock)
{
}

DesktopAppNotInstalledState::~DesktopAppNotInstalledState()
{
    markGone(this);
    markClosed();
}

QString DesktopAppNotInstalledState::accountLine() const
{
    if (!m_account || m_account->isEmpty()) {
        return {};
    }
    return QStringLiteral("装好后用 ") + *m_account + QStringLiteral(" 登录，点数和简历通用。");
}

void DesktopAppNotInstalledState::setCopied(bool copied)
{
    if (m_copied != copied) {
        m_copied = copied;
        Q_EMIT copiedChanged();
    }
}

void DesktopAppNotInstalledState::markClosed()
{
    m_shown = false;
    if (m_copiedResetTimer) {
        m_copiedResetTimer->stop();
        m_copiedResetTimer.reset();
    }
}

void DesktopAppNotInstalledState::copy()
{
    startDetached(copyFlow(), "download sheet copy");
}

QCoro::Task<void> DesktopAppNotInstalledState::copyFlow()
{
    // One write at a time: a second press while the first is on its way asks nothing more.
    if (m_copying) {
        co_return;
    }
    m_copying = true;
    try {
        co_await guarded(this, m_clipboard.writeText(pcDesktopDownloadUri().toString()));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_copying = false;
        throw;
    }
    m_copying = false;
    if (!m_shown) {
        co_return;
    }
    setCopied(true);
    if (m_copiedResetTimer) {
        m_copiedResetTimer->stop();
    }
    // Copying again within the two seconds starts them again.
    m_copiedResetTimer = m_clock.createTimer();
    m_copiedResetTimer->setSingleShot(true);
    connect(m_copiedResetTimer.get(), &AppTimer::timeout, this, [this] {
        if (m_shown) {
            setCopied(false);
        }
    });
    m_copiedResetTimer->start(kCopiedFor);
}

void DesktopAppNotInstalledState::share(const QVariant &anchor)
{
    std::optional<QRectF> rect;
    if (anchor.metaType() == QMetaType::fromType<QRectF>() || anchor.metaType() == QMetaType::fromType<QRect>()) {
        rect = anchor.toRectF();
    }
    startDetached(shareFlow(rect), "download sheet share");
}

QCoro::Task<void> DesktopAppNotInstalledState::shareFlow(std::optional<QRectF> anchor)
{
    // One share sheet at a time.
    if (m_sharing) {
        co_return;
    }
    m_sharing = true;
    bool shared = true;
    try {
        co_await guarded(this, m_sharer.share(pcDesktopDownloadUri(), anchor));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        shared = false;
    }
    m_sharing = false;
    if (!shared) {
        co_await guarded(this, copyFlow());
    }
}

// ---- Presenter ----

PcConnectPlatform::PcConnectPlatform() = default;
PcConnectPlatform::~PcConnectPlatform() = default;

PcConnectServices PcConnectPlatform::services(Clock &clock)
{
    return PcConnectServices{m_clipboard, m_sharer, clock, m_gateway,
                             [](CameraQrScannerOptions options) { return std::make_unique<FrameCameraQrScanner>(options); },
                             []() -> std::optional<bool> {
                                 if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
                                     return std::nullopt;
                                 }
                                 return QGuiApplication::applicationState() == Qt::ApplicationActive;
                             }};
}

PcConnectPresenter::~PcConnectPresenter() = default;

NavigatorPcConnectPresenter::NavigatorPcConnectPresenter(Navigator &navigator, PcConnectServices services)
    : m_navigator(&navigator)
    , m_services(std::move(services))
{
}

NavigatorPcConnectPresenter::~NavigatorPcConnectPresenter()
{
    *m_alive = false;
}

namespace {

// A bottom sheet over the current page: `body` shown by `component`, closed with the value its
// closeRequested carries (none when dismissed).
template<typename Body>
QCoro::Task<QVariant> pushSheet(Navigator &navigator, const char *component, const QString &name, Body *body)
{
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(component)), name);
    page->setTransition(RoutePage::Transition::NoTransition);
    page->setInitialProperty(QStringLiteral("body"), body);
    QPointer<Navigator> nav(&navigator);
    QPointer<RoutePage> pushed = navigator.pushPage(std::move(page), true);
    if (!pushed) {
        co_return QVariant();
    }
    QObject::connect(body, &Body::closeRequested, pushed.data(), [nav, pushed](const QVariant &result) {
        if (nav && pushed && !pushed->isFinished()) {
            nav->pop(result);
        }
    });
    QObject::connect(pushed.data(), &RoutePage::finished, body, [body] { body->markClosed(); });
    co_return co_await RoutePage::resultOf(pushed.data());
}

} // namespace

QCoro::Task<std::optional<PcScanResult>> NavigatorPcConnectPresenter::showPcAddressEntry(PcScanAccept accept,
                                                                                          std::optional<QString> lastAddress)
{
    if (!m_navigator) {
        co_return std::nullopt;
    }
    auto *body = new PcAddressEntryState(accept, std::move(lastAddress), m_services.clipboard);
    // no object to guard: only the sheet's answer is read after it (the presenter is no page)
    const QVariant result = co_await pushSheet(*m_navigator, pc_relay_qml::PcAddressEntrySheet, QStringLiteral("pcAddressEntry"), body);
    if (result.metaType() == QMetaType::fromType<PcScanResult>()) {
        co_return result.value<PcScanResult>();
    }
    co_return std::nullopt;
}

// The failure sheet has no state of its own; this carries its answer.
class PcConnectFailureBody : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString address MEMBER address CONSTANT)

public:
    QString address;
    Q_INVOKABLE void choose(int action) { Q_EMIT closeRequested(action); }
    void markClosed() {}

Q_SIGNALS:
    void closeRequested(const QVariant &result);
};

QCoro::Task<std::optional<PcConnectFailureAction>> NavigatorPcConnectPresenter::showPcConnectFailureSheet(QString address)
{
    if (!m_navigator) {
        co_return std::nullopt;
    }
    auto *body = new PcConnectFailureBody;
    body->address = address;
    // no object to guard: only the sheet's answer is read after it (the presenter is no page)
    const QVariant result = co_await pushSheet(*m_navigator, pc_relay_qml::PcConnectFailureSheet, QStringLiteral("pcConnectFailure"), body);
    if (result.metaType() == QMetaType::fromType<int>()) {
        co_return result.toInt() == PcConnectFailureSheetActions::Rescan ? PcConnectFailureAction::rescan : PcConnectFailureAction::manualEntry;
    }
    co_return std::nullopt;
}

QCoro::Task<void> NavigatorPcConnectPresenter::showDesktopAppNotInstalledSheet(std::optional<QString> account)
{
    if (!m_navigator) {
        co_return;
    }
    auto *body = new DesktopAppNotInstalledState(std::move(account), m_services.clipboard, m_services.sharer, m_services.clock);
    // no object to guard: nothing is read after it (the presenter is no page)
    co_await pushSheet(*m_navigator, pc_relay_qml::DesktopAppNotInstalledSheet, QStringLiteral("desktopAppNotInstalled"), body);
}

QCoro::Task<std::optional<PcScanResult>> NavigatorPcConnectPresenter::showPcConnectScanner(PcScanAccept accept,
                                                                                            std::optional<QString> lastAddress)
{
    if (!m_navigator) {
        co_return std::nullopt;
    }
    const std::weak_ptr<bool> alive = m_alive;
    auto cameras = m_services.cameras;
    PcConnectScannerState::ControllerFactory controllers = [cameras]() -> std::unique_ptr<WrittenTestQrScannerController> {
        CameraQrScannerOptions options;
        std::unique_ptr<CameraQrScanner> scanner =
            cameras ? cameras(options) : std::make_unique<FrameCameraQrScanner>(options);
        return std::make_unique<MobileWrittenTestQrScannerController>(std::move(scanner));
    };
    PcConnectScannerState::ManualEntry manualEntry = [this, alive](PcScanAccept a, std::optional<QString> last)
        -> QCoro::Task<std::optional<PcScanResult>> {
        if (alive.expired()) {
            return []() -> QCoro::Task<std::optional<PcScanResult>> { co_return std::nullopt; }();
        }
        return showPcAddressEntry(a, std::move(last));
    };
    auto *state = new PcConnectScannerState(
        {m_services.cameraGateway, m_services.appResumed ? m_services.appResumed() : std::nullopt, {}}, accept,
        std::move(lastAddress), std::move(controllers), std::move(manualEntry));
    auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(pc_relay_qml::PcConnectScannerScreen)), QStringLiteral("pcConnectScanner"));
    page->setFullscreenDialog(false);
    page->setInitialProperty(QStringLiteral("state"), state);
    QPointer<Navigator> nav(m_navigator);
    QPointer<RoutePage> pushed = m_navigator->pushPage(std::move(page), true);
    if (!pushed) {
        co_return std::nullopt;
    }
    QObject::connect(state, &PcConnectScannerState::popRequested, pushed.data(), [nav, pushed](const QVariant &result) {
        if (nav && pushed && !pushed->isFinished()) {
            nav->pop(result);
        }
    });
    // The page's end disposes the lifecycle (the camera stops even after a pending start).
    QObject::connect(pushed.data(), &RoutePage::finished, state, [state] { state->dispose(); });
    state->initState();
    // no object to guard: only the page's answer is read after it (the presenter is no page)
    const QVariant result = co_await RoutePage::resultOf(pushed.data());
    if (result.metaType() == QMetaType::fromType<PcScanResult>()) {
        co_return result.value<PcScanResult>();
    }
    co_return std::nullopt;
}

} // namespace vq

#include "pc_connect_sheets.moc"
