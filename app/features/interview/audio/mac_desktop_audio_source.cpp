#include "mac_desktop_audio_source.h"

#include "platform/platform_exception.h"
#include "utils/clock.h"
#include "utils/guarded.h"

#include <QPointer>

namespace vq {

MacDesktopAudioSource::MacDesktopAudioSource(DesktopAudioCaptureClient &client, Clock &clock, RequestedSources requestedSources, QObject *parent)
    : InterviewAudioSource(parent)
    , m_client(&client)
    , m_clock(&clock)
    , m_requestedSources(std::move(requestedSources))
{ }

MacDesktopAudioSource::~MacDesktopAudioSource()
{
    markGone(this);
}

namespace {

// Texts are built outside the coroutines: GCC 12 cannot compile QStringLiteral inside one.
struct Denial {
    QString code;
    QString message;
};

std::optional<Denial> permissionDenial(const DesktopAudioCaptureSources &wanted, const DesktopAudioCapturePermissionStatus &status)
{
    if (wanted.contains(DesktopAudioCaptureSource::system) && !status.screenCaptureGranted) {
        return Denial { QStringLiteral("screen_capture_permission_denied"), QStringLiteral("请在系统设置里允许屏幕与系统音频权限，重启 App 后再试。") };
    }
    if (wanted.contains(DesktopAudioCaptureSource::microphone) && !status.microphoneGranted) {
        if (status.microphoneDevicePresent) {
            return Denial { QStringLiteral("microphone_permission_denied"), QStringLiteral("请先允许麦克风权限。") };
        }
        return Denial { QStringLiteral("microphone_device_missing"), QStringLiteral("未检测到麦克风设备，请连接麦克风后重试。") };
    }
    return std::nullopt;
}

QString startFailedCode()
{
    return QStringLiteral("desktop_audio_start_failed");
}

QString overtakenCode()
{
    return QStringLiteral("desktop_audio_start_cancelled");
}

QString overtakenMessage()
{
    return QStringLiteral("桌面音频采集已在启动过程中停止。");
}

} // namespace

QCoro::Task<void> MacDesktopAudioSource::start()
{
    if (m_started) {
        co_return;
    }
    const quint64 generation = m_stopCount;
    GuardedPointer<MacDesktopAudioSource> self(this);
    DesktopAudioCaptureSources wanted = m_requestedSources ? m_requestedSources() : DesktopAudioCaptureSources {};
    if (wanted.isEmpty()) {
        wanted = allDesktopAudioCaptureSources();
    }

    // A failed query passes through unchanged.
    // no object to guard: `self` is looked at before the source is read
    const DesktopAudioCapturePermissionStatus status = co_await m_client->checkPermissions();
    if (!self) {
        co_return;
    }
    // A stop while the query ran: nothing may start behind its back.
    if (generation != m_stopCount) {
        fail(overtakenCode(), overtakenMessage());
    }
    if (const std::optional<Denial> denial = permissionDenial(wanted, status)) {
        fail(denial->code, denial->message);
    }

    // no object to guard: as above
    co_await cancelSubscription();
    if (!self) {
        co_return;
    }
    if (generation != m_stopCount) {
        fail(overtakenCode(), overtakenMessage());
    }
    m_subscription = m_client->subscribe();
    m_streamErrorDuringStart.reset();
    DesktopAudioCaptureSubscription *subscription = m_subscription.get();
    connect(subscription, &DesktopAudioCaptureSubscription::eventReceived, this, &MacDesktopAudioSource::handleEvent);
    connect(subscription, &DesktopAudioCaptureSubscription::streamError, this, &MacDesktopAudioSource::handleStreamError);

    std::exception_ptr startError;
    try {
        // no object to guard: as above
        co_await m_client->start(wanted);
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        startError = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (generation != m_stopCount) {
        // A stop overtook this start: the host received it after the start, so nothing runs now,
        // and the stop has already ended the subscription.
        fail(overtakenCode(), overtakenMessage());
    }
    if (startError) {
        if (m_subscription.get() == subscription) {
            // no object to guard: `self` is looked at before the source is read
            co_await cancelSubscription();
        }
        if (!self) {
            co_return;
        }
        fail(startFailedCode(), platformMessageOrText(startError));
    }
    // The host refused to send its events (or their stream broke) while it started: it captures,
    // but nothing would reach this source. Report that instead of a start without audio.
    if (m_streamErrorDuringStart) {
        const QString text = *std::exchange(m_streamErrorDuringStart, std::nullopt);
        if (m_subscription.get() == subscription) {
            // no object to guard: as above
            co_await cancelSubscription();
        }
        if (!self) {
            co_return;
        }
        try {
            // no object to guard: as above
            co_await m_client->stop();
        } catch (...) { // no object to guard: the stop is best effort; the source is read only after `self`
            // The capture nobody hears is stopped best effort; the start fails either way.
        }
        if (!self) {
            co_return;
        }
        m_started = false;
        throw InterviewAudioSourceException(InterviewAudioSourceFailureCode::captureFailed, text);
    }
    m_lastLevelMs.clear();
    m_started = true;
}

void MacDesktopAudioSource::fail(const QString &code, const QString &message)
{
    m_started = false;
    const DesktopAudioCaptureException error(code, message);
    Q_EMIT failed(error.message());
    throw InterviewAudioSourceException(InterviewAudioSourceFailureCode::captureFailed, message);
}

QCoro::Task<void> MacDesktopAudioSource::stop(bool /*flush*/)
{
    ++m_stopCount;
    GuardedPointer<MacDesktopAudioSource> self(this);
    std::exception_ptr stopError;
    try {
        // no object to guard: `self` is looked at before the source is read
        co_await m_client->stop();
    } catch (...) { // no object to guard: it keeps the failure; the source is read only after `self`
        stopError = std::current_exception();
    }
    if (self) {
        // no object to guard: `self` is looked at before the source is read
        co_await cancelSubscription();
    }
    if (self) {
        m_started = false;
    }
    if (stopError) {
        std::rethrow_exception(stopError);
    }
}

QCoro::Task<void> MacDesktopAudioSource::cancelSubscription()
{
    std::unique_ptr<DesktopAudioCaptureSubscription> subscription = std::move(m_subscription);
    if (!subscription) {
        co_return;
    }
    // Nothing of it reaches this source any more, even while the cancellation completes.
    subscription->disconnect(this);
    co_await subscription->cancel(); // no object to guard: nothing follows
}

void MacDesktopAudioSource::handleEvent(const DesktopAudioCaptureEvent &event)
{
    if (const auto *frame = std::get_if<DesktopAudioFrameEvent>(&event)) {
        Q_EMIT packetReady(InterviewAudioPacket {
            .source = frame->source == DesktopAudioCaptureSource::microphone ? InterviewAudioPacketSource::microphone
                                                                             : InterviewAudioPacketSource::system,
            .format = InterviewAudioPacketFormat::pcmS16le16kMono,
            .bytes = frame->bytes,
        });
    } else if (const auto *level = std::get_if<DesktopAudioLevelEvent>(&event)) {
        // The meters need no more than the host promises; a host that floods them is thinned out.
        const qint64 now = m_clock->elapsedMs();
        const int key = int(level->source);
        const auto last = m_lastLevelMs.constFind(key);
        if (last != m_lastLevelMs.cend() && now - *last < levelInterval.count()) {
            return;
        }
        m_lastLevelMs.insert(key, now);
        Q_EMIT levelReceived(*level);
    } else if (const auto *error = std::get_if<DesktopAudioCaptureErrorEvent>(&event)) {
        m_started = false;
        const DesktopAudioCaptureException failure(error->code, error->message, error->source);
        Q_EMIT failed(failure.message());
    } else if (const auto *status = std::get_if<DesktopAudioStatusEvent>(&event)) {
        if (!status->message.isEmpty()) {
            Q_EMIT noticeReceived(status->message);
        }
    }
}

void MacDesktopAudioSource::handleStreamError(const QString &text)
{
    m_started = false;
    m_streamErrorDuringStart = text;
    const DesktopAudioCaptureException failure(QStringLiteral("desktop_audio_event_error"), text);
    Q_EMIT failed(failure.message());
}

} // namespace vq
