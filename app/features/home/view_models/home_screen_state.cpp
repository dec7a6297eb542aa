#include "home_screen_state.h"
#include "home_relay_card.h"

#include "home/view_models/likely_questions_view_model.h"
#include "home/view_models/home_navigation.h"
#include "home/view_models/phone_sound_check.h"
#include "home/view_models/session_settings.h"

#include "copilot/settings/copilot_settings_bridge.h"
#include "copilot/view_models/copilot_view_model.h"
#include "purchase/view_models/paywall_presenter.h"
#include "updates/version/version_repository.h"

#include "api/api_errors.h"
#include "navigation/navigator.h"
#include "navigation/route_extras.h"
#include "qml/notifications/notification_manager.h"
#include "qml/permissions.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/helpers/display_format.h"
#include "utils/signal_wait.h"

#include <QPointer>
#include <QQmlEngine>


namespace vq {

namespace {

constexpr qint64 insufficientPointsCode = 407002;
const QString sessionRoute = QStringLiteral("/copilot/interview/session");

} // namespace

HomeScreenState::HomeScreenState(Services services, std::unique_ptr<HomeInterviewController> controller,
                                 std::unique_ptr<LikelyQuestionsViewModel> likelyQuestions, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_controller(std::move(controller))
    , m_questions(std::move(likelyQuestions))
    , m_relayGuard(new HomeRelayGuard(services.relay, this))
    , m_permissionGuide(new PermissionGuide(m_controller->copilot(), buildPlatform(), this))
    , m_sessionSettings(new SessionSettings(
          *m_controller, services.chinese, [this] { openSoundCheckFromSettings(); }, this))
{
    if (services.relayViewModel) {
        m_relayCard = new HomeRelayCard(*services.relayViewModel, [this] { return ensureDesktopCapturePermissions(); }, this);
    }
    connect(m_controller.get(), &HomeInterviewController::changed, this, &HomeScreenState::copilotChanged);
    connect(&m_controller->copilot(), &CopilotViewModel::changed, this, &HomeScreenState::copilotChanged);
    connect(m_controller->copilot().loadCommand(), &Command::changed, this, &HomeScreenState::copilotChanged);
    connect(m_controller->copilot().listResumesCommand(), &Command::changed, this, &HomeScreenState::copilotChanged);
    if (m_questions) {
        const auto updateQuestions = [this] {
            if (m_controller->restored()) {
                m_questions->update(m_controller->copilot());
            }
        };
        connect(m_controller.get(), &HomeInterviewController::changed, this, updateQuestions);
        connect(&m_controller->copilot(), &CopilotViewModel::changed, this, updateQuestions);
    }
    connect(&m_controller->copilot(), &CopilotViewModel::errorMessageChanged, this, &HomeScreenState::handleCopilotError);
    if (!services.requestsAfterFirstFrame) {
        startRequests();
    }
}

void HomeScreenState::startRequests()
{
    if (m_requestsStarted || m_disposed) {
        return;
    }
    m_requestsStarted = true;
    m_controller->start();
    startDetached(loadBanner(), "home banner");
    if (m_savedAnswers) {
        startDetached(m_savedAnswers->refresh(), "home saved answers");
    }
    if (m_versionNotices) {
        m_versionNotices->start();
    }
}

void HomeScreenState::handleCopilotError()
{
    CopilotViewModel &copilot = m_controller->copilot();
    // During a start with a PC's address the start flow answers failures itself.
    if (m_disposed || !copilot.errorMessage() || !m_services.notifications || m_scanStart) {
        return;
    }
    const bool zh = !m_services.chinese || m_services.chinese();
    QString message = *copilot.errorMessage();
    if (message == QLatin1String("network error")) {
        message = zh ? QStringLiteral("请确认手机和电脑在同一可信局域网、电脑端转发已启动，并在系统防火墙提示中允许砺言访问；访客网络或 VPN 隔离可能导致连接失败。")
                     : QStringLiteral("Make sure the phone and computer are on the same trusted local network, the desktop relay is running, "
                                      "and 砺言 is allowed through the system firewall. Guest networks or VPN isolation can block the connection.");
    }
    TopNotification::Options options;
    options.tone = NotificationTone::error;
    m_services.notifications->showTopSnackBar(5, message, zh ? QStringLiteral("网络错误") : QStringLiteral("Network Error"), options);
    copilot.clearErrorMessage();
}

QCoro::Task<void> HomeScreenState::loadBanner()
{
    if (!m_services.versions) {
        co_return;
    }
    const auto info = co_await guarded(this, m_services.versions->getVersionAndActivityInfo());
    if (m_disposed || info.isError()) {
        co_return;
    }
    const auto &banner = info.value().interview.notification.banner.app;
    m_bannerZh = banner.zh.trimmed();
    m_bannerEn = banner.en.trimmed();
    Q_EMIT bannerChanged();
}

void HomeScreenState::setRatingPrompt(std::unique_ptr<RatingPrompt> prompt)
{
    m_rating = std::move(prompt);
    if (m_rating) {
        m_rating->schedule();
    }
}

void HomeScreenState::setSavedAnswers(std::unique_ptr<KnowledgeBaseQuestionIndex> index)
{
    m_savedAnswers = std::move(index);
    if (m_savedAnswers && m_requestsStarted) {
        startDetached(m_savedAnswers->refresh(), "home saved answers");
    }
}

void HomeScreenState::setVersionNotices(std::unique_ptr<HomeVersionNotices> notices)
{
    m_versionNotices = std::move(notices);
    if (m_versionNotices && m_requestsStarted) {
        m_versionNotices->start();
    }
}

HomeScreenState::~HomeScreenState()
{
    markGone(this);
    dispose();
}

void HomeScreenState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_permissionGuide->answer(false);
    m_sessionSettings->dispose();
    if (m_questions) {
        m_questions->dispose();
    }
    if (m_savedAnswers) {
        m_savedAnswers->dispose();
    }
    m_controller->dispose();
    if (m_versionNotices) {
        m_versionNotices->dispose();
    }
}

CopilotViewModel *HomeScreenState::copilotObject()
{
    return &m_controller->copilot();
}

void HomeScreenState::setStarting(bool starting, std::optional<QString> error)
{
    if (m_disposed) {
        return;
    }
    m_starting = starting;
    m_startError = std::move(error);
    Q_EMIT startingChanged();
}

// ---- The card's texts ----

bool HomeScreenState::canStart()
{
    const CopilotViewModel &copilot = m_controller->copilot();
    return copilot.interviewSettings().modelTier && copilot.canStartWithInterviewLanguages();
}

int HomeScreenState::resumeRowState()
{
    // 0 reading, 1 failed, 2 none, 3 chosen
    CopilotViewModel &copilot = m_controller->copilot();
    if (!copilot.resumesLoaded() && !copilot.resumesLoadFailed()) {
        return 0;
    }
    if (copilot.resumesLoadFailed() && copilot.resumes().isEmpty()) {
        return 1;
    }
    const auto &resume = copilot.interviewSettings().resume;
    if (!resume || resume->title.isEmpty()) {
        return 2;
    }
    return 3;
}

QString HomeScreenState::resumeTitle()
{
    switch (resumeRowState()) {
    case 0:
        return QStringLiteral("正在读取简历");
    case 1:
        return QStringLiteral("简历没读到");
    case 2:
        return QStringLiteral("还没有简历");
    default:
        return m_controller->copilot().interviewSettings().resume->title;
    }
}

QString HomeScreenState::resumeDetail()
{
    switch (resumeRowState()) {
    case 1:
        return QStringLiteral("检查网络后重试");
    case 2:
        return QStringLiteral("没有简历也能开始，回答会更泛一些");
    case 3: {
        const QString id = m_controller->copilot().interviewSettings().resume->id;
        for (const Thread &resume : m_controller->copilot().resumes()) {
            if (resume.id == id && resume.updatedAt.isValid()) {
                const QDate date = resume.updatedAt.toLocalTime().date();
                return QStringLiteral("%1月%2日更新").arg(date.month()).arg(date.day());
            }
        }
        return {};
    }
    default:
        return {};
    }
}

QString HomeScreenState::jobTitle()
{
    const auto &jd = m_controller->copilot().interviewSettings().jdAttachment;
    return jd ? jd->title : QString();
}

QString HomeScreenState::settingsSummary()
{
    CopilotViewModel &copilot = m_controller->copilot();
    const auto &settings = copilot.interviewSettings();
    // The card is Chinese in both languages, so are the languages' names in it.
    const bool zh = !m_services.chinese || m_services.chinese();
    QStringList parts;
    parts.append(copilot.interviewLanguageCatalog() ? chineseLanguageName(settings.speechLanguageCode, copilot.interviewSpeechLanguageLabel(), zh)
                                                    : QStringLiteral("正在读取语言"));
    if (const auto &tier = settings.modelTier) {
        parts.append(tier->label);
    }
    if (const auto &target = settings.translateToCode) {
        const QString label = copilot.interviewTranslationLabel().value_or(QString());
        parts.append(translateToText(chineseLanguageName(*target, label.isEmpty() ? *target : label, zh)));
    }
    return parts.join(QStringLiteral(" · "));
}

QString HomeScreenState::settingsDetail()
{
    CopilotViewModel &copilot = m_controller->copilot();
    const auto &settings = copilot.interviewSettings();
    // The region's name as the session settings sheet gives it (the main service is Beijing's): in
    // the UI language, the one part of the card that is not always Chinese.
    const bool zh = !m_services.chinese || m_services.chinese();
    const QString regionName
        = CopilotSettingsBridge::regionDisplayName(settings.usesEdgeNode() ? settings.selectedEdgeRegion.value_or(QString()) : QString(), zh);
    return QStringLiteral("处理区域：") + regionName + QStringLiteral(" · ") + QString::number(copilot.currentInterviewPointsPerMinute())
           + QStringLiteral(" 点/分钟");
}

bool HomeScreenState::settingsLoadFailed()
{
    return !canStart() && m_controller->copilot().load().error();
}

QString HomeScreenState::lowPointsText()
{
    if (m_controller->hasEnoughPoints()) {
        return {};
    }
    return QStringLiteral("点数不足：开始一场至少需要 %1 点，现在有 %2 点。")
        .arg(m_controller->requiredStartPoints())
        .arg(m_controller->balanceValue());
}

QString HomeScreenState::lowPointsCompactText()
{
    if (m_controller->hasEnoughPoints()) {
        return {};
    }
    return QStringLiteral("点数不足：至少 %1 点才能开始，现在有 %2 点。").arg(m_controller->requiredStartPoints()).arg(m_controller->balanceValue());
}

QString HomeScreenState::modeDescription()
{
    const bool automatic = m_controller->mode() == HomeInterviewMode::automatic;
    if (m_controller->desktop()) {
        if (automatic) {
            return QStringLiteral("面试在其他设备上进行。这台电脑只用麦克风听，自动从对话里找出问题。");
        }
        if (m_controller->answerSurface() == DesktopAnswerSurface::phone) {
            return QStringLiteral("面试在这台电脑上开（腾讯会议、飞书、Zoom）。电脑分开收面试官和你的声音，转发到手机，答案在手机上看。");
        }
        return QStringLiteral("面试在这台电脑上开（腾讯会议、飞书、Zoom）。分开听面试官和你，答案在这台电脑上看；建议戴耳机。");
    }
    if (automatic) {
        return QStringLiteral("面试在其他设备上进行。这台手机放在旁边，用麦克风听，自动找出问题；那台设备要外放、别戴耳机。");
    }
    return QStringLiteral("面试在电脑上开。电脑上的砺言分开收面试官和你的声音，转发到这台手机，答案在手机上看。");
}

QString HomeScreenState::maskedPhone()
{
    // Nothing without a profile or with an empty phone; the account's mask otherwise.
    const QString phone = m_controller->phone();
    return phone.isEmpty() ? QString() : maskAccountPhone(phone);
}

// ---- Start flow ----

void HomeScreenState::startOnThisDevice()
{
    startDetached(startOnThisDeviceFlow(), "home start");
}

QCoro::Task<void> HomeScreenState::startOnThisDeviceFlow()
{
    // One desktop capture at a time: a running phone relay ends before a local interview, once the
    // user agreed.
    const QPointer<HomeRelayGuard> guard(m_relayGuard);
    HomeRelayConfirm confirm = [guard, screen = QPointer<QObject>(this)](QString message) {
        return askThroughGuard(guard, screen, std::move(message));
    };
    const bool mayStart = co_await guarded(this, ensureHomeRelayStoppedBeforeLocalInterview(m_services.relay, std::move(confirm)));
    if (m_disposed || !mayStart) {
        co_return;
    }
    co_await guarded(this, startInterview());
}

QCoro::Task<void> HomeScreenState::startInterview()
{
    if (m_starting || m_disposed) {
        co_return;
    }
    setStarting(true);
    m_controller->track(QStringLiteral("start_clicked"));
    auto finish = [this] {
        if (!m_disposed && m_starting) {
            setStarting(false, m_startError);
        }
    };
    // Each wait into a named local first: g++ 12 mishandles a co_await inside a condition.
    try {
        const bool ready = co_await guarded(this, checkPointsAndSettings());
        if (!ready || m_disposed) {
            finish();
            co_return;
        }
        if (m_controller->desktop()) {
            const bool permitted = co_await guarded(this, ensureDesktopCapturePermissions());
            if (!permitted || m_disposed) {
                finish();
                co_return;
            }
            const bool checkSound = co_await guarded(this, m_controller->needsSoundCheck());
            if (checkSound) {
                if (m_disposed) {
                    co_return;
                }
                const SoundCheckOutcome outcome = co_await guarded(this, showDesktopSoundCheck(true));
                if (outcome == SoundCheckOutcome::dismissed) {
                    finish();
                    co_return;
                }
            }
        } else if (m_controller->mode() == HomeInterviewMode::automatic) {
            // The phone listens with its own microphone. (In the advanced mode a computer relays
            // the audio, and there is nothing to check here.)
            const bool microphone = co_await guarded(this, ensureMobileMicrophone());
            if (!microphone || m_disposed) {
                finish();
                co_return;
            }
            const bool checkSound = co_await guarded(this, m_controller->needsSoundCheck());
            if (checkSound) {
                if (m_disposed) {
                    co_return;
                }
                const SoundCheckOutcome outcome = co_await guarded(this, showPhoneSoundCheck(true));
                if (outcome == SoundCheckOutcome::dismissed) {
                    finish();
                    co_return;
                }
            }
        }
        if (m_disposed) {
            co_return;
        }
        co_await guarded(this, startAndOpenSession());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QCoro::Task<bool> HomeScreenState::checkPointsAndSettings()
{
    co_await guarded(this, m_controller->refreshPoints(true));
    if (m_disposed) {
        co_return false;
    }
    if (!m_controller->hasEnoughPoints()) {
        m_controller->track(QStringLiteral("start_blocked"), {{QStringLiteral("reason"), QStringLiteral("low_points")}});
        co_return false;
    }
    CopilotViewModel &copilot = m_controller->copilot();
    if (!copilot.interviewSettings().modelTier) {
        m_startError = QStringLiteral("回答模型没读到，请稍后再试");
        if (copilot.load().error()) {
            startDetached(copilot.load().execute(), "home copilot reload");
        }
        m_controller->track(QStringLiteral("start_blocked"), {{QStringLiteral("reason"), QStringLiteral("model_tier")}});
        co_return false;
    }
    if (!copilot.canStartWithInterviewLanguages()) {
        m_startError = QStringLiteral("面试语言暂不可用，请在「调整」里重新选择语言");
        m_controller->track(QStringLiteral("start_blocked"), {{QStringLiteral("reason"), QStringLiteral("language")}});
        co_return false;
    }
    co_return true;
}

QCoro::Task<HomeScreenState::SessionStart> HomeScreenState::startAndOpenSession()
{
    CopilotViewModel &copilot = m_controller->copilot();
    Command0<InterviewSessionStartOutcome> &command = copilot.interviewSettings().mode == InterviewCopilotSessionMode::singleStream
                                                          ? copilot.startSingleStreamInterviewWithRecording()
                                                          : copilot.startInterviewCopilotSession();
    if (command.running()) {
        co_return SessionStart::blocked;
    }
    co_await guarded(this, command.execute());
    if (m_disposed) {
        co_return SessionStart::blocked;
    }
    const auto &result = command.result();
    if (result && result->isError()) {
        const auto apiError = result->errorAs<ApiError>();
        if (apiError && apiError->businessCode() == insufficientPointsCode) {
            co_await guarded(this, onServerInsufficientPoints());
            co_return SessionStart::blocked;
        }
    }
    if (!result || result->isError()) {
        // A failed start with a PC's address is answered with the connect-failure sheet instead.
        if (!m_scanStart) {
            m_startError = QStringLiteral("没能开始面试，请检查网络后再试");
        }
        m_controller->track(QStringLiteral("start_failed"), {{QStringLiteral("reason"), QStringLiteral("command")}});
        co_return SessionStart::failed;
    }
    const InterviewSessionStartOutcome outcome = result->value();
    if (outcome != InterviewSessionStartOutcome::started) {
        m_controller->track(QStringLiteral("start_failed"), {{QStringLiteral("reason"), interviewSessionStartOutcomeName(outcome)}});
        co_return outcome == InterviewSessionStartOutcome::failed ? SessionStart::failed : SessionStart::blocked;
    }
    if (copilot.languageRejected()) {
        co_return SessionStart::blocked;
    }
    m_controller->track(QStringLiteral("session_opened"));
    m_scanStart = false;
    setStarting(false);
    co_await guarded(this, m_services.navigator.pushFor(sessionRoute, QVariant::fromValue<QObject *>(&copilot)));
    if (m_disposed) {
        co_return SessionStart::opened;
    }
    co_await guarded(this, afterSession());
    co_return SessionStart::opened;
}

QCoro::Task<void> HomeScreenState::onServerInsufficientPoints()
{
    m_controller->track(QStringLiteral("start_failed"), {{QStringLiteral("reason"), QStringLiteral("insufficient_points")}});
    co_await guarded(this, m_controller->refreshPoints(true));
    if (!m_disposed && m_controller->hasEnoughPoints()) {
        m_startError = QStringLiteral("点数不够，没能开始面试。请购买点数后再试。");
    }
}

QCoro::Task<void> HomeScreenState::afterSession()
{
    startDetached(m_controller->refreshPoints(true), "home points after session");
    CopilotViewModel &copilot = m_controller->copilot();
    if (copilot.languageRejected()) {
        Q_EMIT pickerRequested(QStringLiteral("language"));
        co_return;
    }
    co_await guarded(this, copilot.closeConnection());
    if (m_disposed || copilot.languageRejected()) {
        co_return;
    }
    co_await guarded(this, copilot.reloadInterviewLanguages());
}

// ---- Starting with a PC's address (phones) ----

QCoro::Task<ComputerStartResult> HomeScreenState::startWithComputer(QString host, int port)
{
    if (m_starting || m_disposed) {
        co_return ComputerStartResult::blocked;
    }
    setStarting(true);
    m_controller->track(QStringLiteral("start_clicked"), {{QStringLiteral("via"), QStringLiteral("scan")}});
    m_scanStart = true;
    // Every way out: no scan start, no error left for a later toast, the busy state ended.
    auto finish = [this] {
        if (m_disposed) {
            return;
        }
        m_scanStart = false;
        m_controller->copilot().clearErrorMessage();
        if (m_starting) {
            setStarting(false, m_startError);
        } else {
            Q_EMIT startingChanged();
        }
    };
    ComputerStartResult outcome = ComputerStartResult::blocked;
    try {
        m_controller->useComputerAddress(host, port);
        const bool ready = co_await guarded(this, checkPointsAndSettings());
        if (!ready || m_disposed) {
            finish();
            co_return ComputerStartResult::blocked;
        }
        const Result<void> saved = co_await guarded(this, m_controller->copilot().saveNetworkConnectionUrl());
        if (m_disposed) {
            co_return ComputerStartResult::blocked;
        }
        if (saved.isError()) {
            finish();
            co_return ComputerStartResult::connectFailed;
        }
        const SessionStart started = co_await guarded(this, startAndOpenSession());
        if (m_disposed) {
            co_return started == SessionStart::opened ? ComputerStartResult::opened : ComputerStartResult::blocked;
        }
        switch (started) {
        case SessionStart::failed:
            outcome = ComputerStartResult::connectFailed;
            break;
        case SessionStart::blocked:
            outcome = ComputerStartResult::blocked;
            break;
        case SessionStart::opened:
            outcome = ComputerStartResult::opened;
            break;
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        finish();
        throw;
    }
    finish();
    co_return outcome;
}

void HomeScreenState::scanComputer()
{
    m_controller->track(QStringLiteral("scan_computer_clicked"));
    startDetached(scanFlow(PcScanAccept::interviewOnly), "home scan computer");
}

void HomeScreenState::scanFromHeader()
{
    m_controller->track(QStringLiteral("header_scan_clicked"));
    startDetached(scanFlow(PcScanAccept::interviewAndWrittenTest), "home header scan");
}

QCoro::Task<void> HomeScreenState::scanFlow(PcScanAccept accept)
{
    if (!m_pcConnect) {
        co_return;
    }
    const std::optional<QString> last = co_await guarded(this, m_controller->lastComputerAddress());
    if (m_disposed) {
        co_return;
    }
    std::optional<PcScanResult> result = co_await guarded(this, m_pcConnect->showPcConnectScanner(accept, last));
    if (m_disposed) {
        co_return;
    }
    co_await guarded(this, handleScan(std::move(result), accept));
}

QCoro::Task<void> HomeScreenState::handleScan(std::optional<PcScanResult> result, PcScanAccept accept)
{
    // The failure sheet leads back here with a new scan or a typed address, as often as the user likes.
    while (result && !m_disposed) {
        if (const WrittenTestPairingScanResult *writtenTest = result->writtenTest()) {
            m_controller->track(QStringLiteral("scan_result"), {{QStringLiteral("kind"), QStringLiteral("written_test")}});
            m_services.navigator.push(QStringLiteral("/copilot/written-test/settings"),
                                      QVariantMap{{QStringLiteral("pairing_address"), writtenTest->pairingAddress}});
            co_return;
        }
        const InterviewRelayScanResult interview = *result->interview();
        m_controller->track(QStringLiteral("scan_result"), {{QStringLiteral("kind"), QStringLiteral("interview")}});
        if (m_controller->mode() != HomeInterviewMode::advanced) {
            m_controller->selectMode(HomeInterviewMode::advanced);
        }
        const ComputerStartResult started = co_await guarded(this, startWithComputer(interview.host, interview.port));
        if (m_disposed || started != ComputerStartResult::connectFailed || !m_pcConnect) {
            co_return;
        }
        m_controller->track(QStringLiteral("computer_connect_failed"));
        const QString address = interview.host + QLatin1Char(':') + QString::number(interview.port);
        const std::optional<PcConnectFailureAction> action = co_await guarded(this, m_pcConnect->showPcConnectFailureSheet(address));
        if (m_disposed || !action) {
            co_return;
        }
        if (*action == PcConnectFailureAction::manualEntry) {
            result = co_await guarded(this, m_pcConnect->showPcAddressEntry(accept, address));
        } else {
            result = co_await guarded(this, m_pcConnect->showPcConnectScanner(accept, address));
        }
    }
}

void HomeScreenState::desktopAppNotInstalled()
{
    m_controller->track(QStringLiteral("desktop_app_not_installed_clicked"));
    if (!m_pcConnect) {
        return;
    }
    const QString masked = maskedPhone();
    startDetached(m_pcConnect->showDesktopAppNotInstalledSheet(masked.isEmpty() ? std::nullopt : std::optional<QString>(masked)),
                  "home desktop app not installed");
}

// ---- Start checks ----

QCoro::Task<bool> HomeScreenState::ensureDesktopCapturePermissions()
{
    CopilotViewModel &copilot = m_controller->copilot();
    if (!copilot.usesNativeAudioCapture()) {
        co_return true;
    }
    co_await guarded(this, copilot.checkNativeAudioPermissions());
    if (m_disposed) {
        co_return false;
    }
    if (copilot.nativeAudioPermissionsReady()) {
        co_return true;
    }
    m_controller->track(QStringLiteral("permission_guide_shown"));
    m_permissionGuide->show();
    Q_EMIT permissionGuideRequested();
    const std::optional<bool> proceed = co_await guarded(this, waitForSignalValueOrDestroyed<bool>(m_permissionGuide, &PermissionGuide::answered));
    if (!proceed || m_disposed) {
        co_return false;
    }
    // "继续" is only offered once everything is granted; a permission may still have been taken back
    // since, so the answer is the readiness at this moment.
    const bool ready = *proceed && copilot.nativeAudioPermissionsReady();
    if (!ready && copilot.nativeAudioCheckRunning()) {
        // Granting screen recording from the guide starts the host's capture for the sound check;
        // without a start it has nothing to listen for.
        co_await guarded(this, copilot.stopNativeAudioCheck());
    }
    co_return ready;
}

QCoro::Task<SoundCheckOutcome> HomeScreenState::showDesktopSoundCheck(bool forStart)
{
    trackSoundCheckShown(*m_controller, forStart);
    startDetached(m_controller->copilot().startNativeAudioCheck(), "home sound check");
    Q_EMIT soundCheckRequested(forStart);
    const std::optional<int> answer = co_await guarded(this, waitForSignalValueOrDestroyed<int>(this, &HomeScreenState::soundCheckAnswered));
    if (!answer || m_disposed) {
        co_return SoundCheckOutcome::dismissed;
    }
    // The host's capture stops however the dialog was closed.
    co_await guarded(this, m_controller->copilot().stopNativeAudioCheck());
    if (m_disposed) {
        co_return SoundCheckOutcome::dismissed;
    }
    const auto outcome = static_cast<SoundCheckOutcome>(*answer);
    co_await guarded(this, finishSoundCheck(*m_controller, forStart, outcome));
    co_return outcome;
}

QCoro::Task<bool> HomeScreenState::ensureMobileMicrophone()
{
    CopilotViewModel &copilot = m_controller->copilot();
    if (copilot.microphonePermissionGranted()) {
        co_return true;
    }
    MicrophonePermission *permission = m_services.microphonePermission;
    if (!permission) {
        // A platform without a permission gate: the microphone is there to use.
        copilot.setMicrophonePermissionGranted(true);
        co_return true;
    }
    const MicrophonePermissionStatus status = co_await guarded(this, permission->status(false));
    if (m_disposed) {
        co_return false;
    }
    if (status == MicrophonePermissionStatus::granted) {
        copilot.setMicrophonePermissionGranted(true);
        co_return true;
    }
    if (status == MicrophonePermissionStatus::permanentlyDenied) {
        // Only the system settings can grant it now: the microphone dialog leads there.
        Q_EMIT pickerRequested(QStringLiteral("microphone"));
        co_return false;
    }
    const std::function<QCoro::Task<MicrophonePermissionStatus>()> request = [permission] { return permission->status(true); };
    const std::function<bool(const MicrophonePermissionStatus &)> isGranted = [](const MicrophonePermissionStatus &answer) {
        return answer == MicrophonePermissionStatus::granted;
    };
    const MicrophonePermissionStatus answer = co_await guarded(this, requestPermissionWithRationale<MicrophonePermissionStatus>(
        MicrophonePermissionStatus::denied, isGranted, PermissionPurpose::microphone, request));
    if (m_disposed) {
        co_return false;
    }
    if (answer == MicrophonePermissionStatus::granted) {
        copilot.setMicrophonePermissionGranted(true);
        co_return true;
    }
    const bool zh = !m_services.chinese || m_services.chinese();
    m_startError = zh ? QStringLiteral("录制语音消息需要麦克风权限。请允许访问麦克风。")
                      : QStringLiteral("You need to grant microphone permission to record audio messages.");
    co_return false;
}

QCoro::Task<SoundCheckOutcome> HomeScreenState::showPhoneSoundCheck(bool forStart)
{
    co_return co_await vq::showPhoneSoundCheck(m_services.navigator, *m_controller, forStart, m_services.microphoneRecorders);
}

void HomeScreenState::openSoundCheckFromSettings()
{
    startDetached(soundCheckFromSettingsFlow(), "home sound check from settings");
}

QCoro::Task<void> HomeScreenState::soundCheckFromSettingsFlow()
{
    if (!m_controller->desktop()) {
        const bool microphone = co_await guarded(this, ensureMobileMicrophone());
        if (microphone && !m_disposed) {
            co_await guarded(this, showPhoneSoundCheck(false));
        }
        co_return;
    }
    const bool permitted = co_await guarded(this, ensureDesktopCapturePermissions());
    if (!permitted || m_disposed) {
        co_return;
    }
    co_await guarded(this, showDesktopSoundCheck(false));
}

void HomeScreenState::answerSoundCheck(int outcome)
{
    Q_EMIT soundCheckAnswered(outcome);
}

// ---- Other actions ----

void HomeScreenState::openPurchase(const QString &source)
{
    startDetached(openPurchaseFlow(source), "home purchase");
}

QCoro::Task<void> HomeScreenState::openPurchaseFlow(QString source)
{
    if (!m_services.paywall) {
        co_return;
    }
    m_controller->track(QStringLiteral("buy_points_opened"), {{QStringLiteral("source"), source}});
    const bool bought = co_await guarded(this, m_services.paywall->showPaywall(m_services.navigator, source));
    if (m_disposed) {
        co_return;
    }
    if (bought) {
        m_controller->track(QStringLiteral("points_purchased"), {{QStringLiteral("source"), source}});
    }
    co_await guarded(this, m_controller->refreshPoints(true));
}

void HomeScreenState::writeMyAnswer(const QVariantMap &question, bool expanded)
{
    if (!m_writeMyAnswer) {
        return;
    }
    startDetached(m_writeMyAnswer(question.value(QStringLiteral("text")).toString(), QPointer<KnowledgeBaseQuestionIndex>(m_savedAnswers.get()),
                                  question.value(QStringLiteral("topic")).toString(), expanded),
                  "home write my answer");
}

void HomeScreenState::buyPointsFromCard()
{
    m_controller->track(QStringLiteral("buy_points_clicked"), {{QStringLiteral("reason"), QStringLiteral("low_points")}});
    openPurchase(QStringLiteral("home_low_points"));
}

void HomeScreenState::openMockInterview()
{
    m_controller->track(QStringLiteral("mock_interview_clicked"));
    const auto &jd = m_controller->copilot().interviewSettings().jdAttachment;
    m_services.navigator.replace(mockInterviewLocation(jd ? std::optional<qint64>(jd->attemptId) : std::nullopt));
}

void HomeScreenState::retryResumes()
{
    startDetached(m_controller->copilot().listResumes().execute(1), "home resumes retry");
}

void HomeScreenState::retryLoad()
{
    startDetached(m_controller->copilot().load().execute(), "home settings retry");
}

void HomeScreenState::changeResume()
{
    m_controller->track(QStringLiteral("resume_change_clicked"));
    Q_EMIT pickerRequested(QStringLiteral("resume"));
}

void HomeScreenState::openQuestion(const QVariantMap &question, bool expanded)
{
    if (!m_questions || m_questions->state() != LikelyQuestionsViewModel::State::ready) {
        return;
    }
    const bool fromJob = m_questions->source() == LikelyQuestionsSource::job;
    m_controller->track(QStringLiteral("likely_question_opened"),
                        {{QStringLiteral("source"), fromJob ? QStringLiteral("job") : QStringLiteral("resume")}});
    if (fromJob) {
        openJobAnalysis(expanded, question.value(QStringLiteral("topicIndex")).toInt());
    } else {
        openResumeAnalysis(expanded, question.value(QStringLiteral("topicIndex")));
    }
}

void HomeScreenState::openFullAnalysis(bool expanded)
{
    m_controller->track(QStringLiteral("full_analysis_opened"));
    const bool fromResume = m_questions && m_questions->state() == LikelyQuestionsViewModel::State::ready
                            && m_questions->source() == LikelyQuestionsSource::resume;
    if (!fromResume) {
        openJobAnalysis(expanded);
    } else {
        openResumeAnalysis(expanded);
    }
}

void HomeScreenState::openResumeAnalysis(bool expanded, const QVariant &topicIndex)
{
    const auto &resume = m_controller->copilot().interviewSettings().resume;
    if (!resume || !m_openResumeAnalysis) {
        return;
    }
    const std::optional<int> topic = topicIndex.isValid() && !topicIndex.isNull() ? std::optional<int>(topicIndex.toInt()) : std::nullopt;
    startDetached(resumeAnalysisFlow(resume->id, topic, expanded), "home resume analysis");
}

QCoro::Task<void> HomeScreenState::resumeAnalysisFlow(QString id, std::optional<int> topic, bool expanded)
{
    QCoro::Task<void> opening = m_openResumeAnalysis(std::move(id), topic, expanded);
    co_await guarded(this, std::move(opening));
    if (m_disposed || !m_questions) {
        co_return;
    }
    m_questions->reload(false);
}

void HomeScreenState::openJobAnalysis(bool expanded, std::optional<int> topicIndex)
{
    const auto &jd = m_controller->copilot().interviewSettings().jdAttachment;
    if (!jd) {
        return;
    }
    m_services.navigator.push(
        jdAnalysisLocation(expanded ? JdAnalysisCompactMode::dashboard : JdAnalysisCompactMode::detail, jd->attemptId, topicIndex));
}

void HomeScreenState::importResume()
{
    m_controller->track(QStringLiteral("resume_import_clicked"));
    startDetached(resumeImportFlow(), "home resume import");
}

QCoro::Task<void> HomeScreenState::resumeImportFlow()
{
    co_await guarded(this, m_services.navigator.pushFor(QStringLiteral("/resumes")));
    if (m_disposed) {
        co_return;
    }
    co_await guarded(this, m_controller->copilot().load().execute());
}

void HomeScreenState::changeJob()
{
    m_controller->track(QStringLiteral("job_change_clicked"));
    Q_EMIT pickerRequested(QStringLiteral("jd"));
}

void HomeScreenState::adjustSettings()
{
    m_sessionSettings->showSessionSettings();
}

InterviewJdSelector *HomeScreenState::createJdSelector(QObject *owner)
{
    if (!m_services.jdSelector) {
        return nullptr;
    }
    InterviewJdSelector *selector = m_services.jdSelector(m_controller->copilot().interviewSettings().jdAttachment, owner);
    // Its owner disposes it, not the script engine that received it.
    QQmlEngine::setObjectOwnership(selector, QQmlEngine::CppOwnership);
    return selector;
}

void HomeScreenState::createJob()
{
    m_controller->track(QStringLiteral("job_create_clicked"));
    startDetached(jobCreateFlow(), "home job create");
}

QCoro::Task<void> HomeScreenState::jobCreateFlow()
{
    const QVariant result = co_await guarded(
        this, m_services.navigator.pushFor(QStringLiteral("/copilot/interview/jd-picker"), QVariant::fromValue(InterviewJdPickerRouteExtra{})));
    if (m_disposed || result.metaType() != QMetaType::fromType<InterviewJdAttachment>()) {
        co_return;
    }
    m_controller->selectJob(result.value<InterviewJdAttachment>());
}

void HomeScreenState::openMicrophoneSettings()
{
    startDetached(openAppMicrophoneSettings(), "home microphone settings");
}

QCoro::Task<void> HomeScreenState::openAppMicrophoneSettings()
{
    bool opened = false;
    if (MicrophonePermission *permission = m_services.microphonePermission) {
        try {
            opened = co_await guarded(this, permission->openAppSettings());
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            // A platform failure is a page not opened.
            opened = false;
        }
    }
    if (opened || m_disposed) {
        co_return;
    }
    const bool zh = !m_services.chinese || m_services.chinese();
    const QString notice = zh ? QStringLiteral("无法打开系统设置，请自己前往系统设置，允许砺言使用麦克风。")
                              : QStringLiteral("Couldn't open the system settings. Open them yourself and allow microphone access.");
    if (m_services.notifications) {
        m_services.notifications->showErrorToast(notice);
        co_return;
    }
    setStarting(m_starting, notice);
}

} // namespace vq
