#include "written_test_screen_state.h"

#include "written_test/view_models/written_test_messages.h"
#include "written_test/written_test_logging.h"

#include "navigation/navigator.h"
#include "qml/web/image_cropper.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

namespace {

// The view model's disconnect as the leaving page waits for it: a view model that went meanwhile
// has nothing left connected, and the page leaves all the same.
QCoro::Task<void> disconnected(QCoro::Task<Result<void>> disconnect)
{
    try {
        (void)co_await std::move(disconnect); // no object to guard: the caller's own wait is guarded
    } catch (const OwnerGone &) {
        // The view model went: its disposal closed the link.
    }
}

} // namespace

WrittenTestScreenState::WrittenTestScreenState(Services services, QObject *parent)
    : QObject(parent)
    , m_viewModel(&services.viewModel)
    , m_services(std::move(services))
{
    WrittenTestCopilotViewModel &vm = *m_viewModel;
    m_balanceTimer = m_services.clock.createTimer();
    connect(m_balanceTimer.get(), &AppTimer::timeout, this, &WrittenTestScreenState::onBalanceTick);
    m_balanceTimer->start(balanceCheckInterval);
    connect(&vm, &WrittenTestCopilotViewModel::changed, this, &WrittenTestScreenState::handleViewModelChanges);
    connect(&vm, &WrittenTestCopilotViewModel::changed, this, &WrittenTestScreenState::statusChanged);
    connect(&vm, &WrittenTestCopilotViewModel::currentQuestionIndexChanged, this, &WrittenTestScreenState::statusChanged);
    if (m_services.keepAwake) {
        m_services.keepAwake(true);
    }
}

WrittenTestScreenState::~WrittenTestScreenState()
{
    markGone(this);
    if (m_services.keepAwake) {
        m_services.keepAwake(false);
    }
    m_balanceTimer.reset();
}

void WrittenTestScreenState::setZh(bool zh)
{
    if (zh == m_l10n.isZh()) {
        return;
    }
    m_l10n = AppLocalizations::load(zh ? QStringLiteral("zh") : QStringLiteral("en"));
    Q_EMIT zhChanged();
    Q_EMIT statusChanged();
}

QString WrittenTestScreenState::statusText() const
{
    if (!m_viewModel) {
        return {};
    }
    const WrittenTestCopilotViewModel &vm = *m_viewModel;
    const QString mode = vm.mode() == WrittenTestRequestQuestionType::algorithm ? pick(QStringLiteral("算法模式"), QStringLiteral("Algorithm"))
                                                                                  : pick(QStringLiteral("通用模式"), QStringLiteral("General"));
    QString state;
    if (vm.answerCount() == 0) {
        state = vm.isConnected() ? pick(QStringLiteral("已连接"), QStringLiteral("Connected"))
                                 : pick(QStringLiteral("未连接"), QStringLiteral("Not Connected"));
    } else {
        state = QString::number(vm.currentQuestionIndex() + 1) + QLatin1Char('/') + QString::number(vm.answerCount());
    }
    return mode + QStringLiteral(" · ") + state;
}

// ---- Balance ------------------------------------------------------------------------------------

void WrittenTestScreenState::onBalanceTick()
{
    if (m_balanceChecking || !m_viewModel) {
        return;
    }
    startDetached(checkBalance(), "written-test balance check");
}

QCoro::Task<void> WrittenTestScreenState::checkBalance()
{
    m_balanceChecking = true;
    co_await guarded({this, m_viewModel.data()}, m_viewModel->getUserBalance().execute());
    m_balanceChecking = false;
    const WrittenTestCopilotViewModel &vm = *m_viewModel;
    // Only a balance that loaded counts: a failed load says nothing about the points.
    if (vm.hasBalance() && vm.balance() <= lowBalanceLimit && !m_lowBalanceWarned) {
        m_lowBalanceWarned = true;
        showCard(NotificationTone::warning, pick(QStringLiteral("余额不足"), QStringLiteral("Balance low")),
                 pick(QStringLiteral("您有 %1 砺点，请及时充值以确保正常使用"), QStringLiteral("You have %1 points left")).arg(vm.balance()),
                 QStringLiteral("wallet"));
        Q_EMIT stateChanged();
    }
}

void WrittenTestScreenState::showCard(NotificationTone tone, const QString &title, const QString &message, const QString &icon)
{
    TopNotification::Options options;
    options.tone = tone;
    options.icon = icon;
    m_services.notifications.showTopSnackBar(cardSeconds, message, title, std::move(options));
}

// ---- View model changes -------------------------------------------------------------------------

void WrittenTestScreenState::handleViewModelChanges()
{
    checkForNewScreenshot();
    checkForNewErrors();
}

void WrittenTestScreenState::checkForNewScreenshot()
{
    if (m_processingScreenshot || !m_viewModel) {
        return;
    }
    const std::optional<QString> screenshot = m_viewModel->getLatestScreenshotData();
    if (!screenshot) {
        return;
    }
    m_processingScreenshot = true;
    Q_EMIT stateChanged();
    startDetached(processScreenshot(*screenshot), "written-test screenshot");
}

QCoro::Task<void> WrittenTestScreenState::processScreenshot(QString screenshot)
{
    std::optional<QString> image = screenshot;
    std::exception_ptr failure;
    try {
        if (m_viewModel->enableImageCropping()) {
            std::optional<QString> cropped;
            bool cropFailed = false;
            QString cropError;
            try {
                if (!m_services.cropper) {
                    throw Exception(QStringLiteral("Failed to crop image: no image cropper on this device"));
                }
                cropped = co_await guarded({this, m_viewModel.data()}, m_services.cropper->cropB64(screenshot));
            } catch (const OwnerGone &) {
                throw;
            } catch (...) {
                cropFailed = true;
                cropError = exceptionText(std::current_exception());
            }
            if (cropFailed) {
                // The cropper's own text already starts with "Failed to crop image: ".
                m_services.notifications.showErrorToast(cropError.startsWith(QLatin1String("Failed to crop image: "))
                                                            ? cropError
                                                            : QStringLiteral("Failed to crop image: ") + cropError);
            } else {
                image = cropped;
            }
        }
        if (image) {
            m_viewModel->processImage(*image);
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_processingScreenshot = false;
    Q_EMIT stateChanged();
    checkForNewScreenshot();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void WrittenTestScreenState::checkForNewErrors()
{
    if (!m_viewModel) {
        return;
    }
    WrittenTestCopilotViewModel &vm = *m_viewModel;
    if (!vm.errorCode()) {
        return;
    }
    const int code = *vm.errorCode();
    const QString networkTitle = pick(QStringLiteral("网络错误"), QStringLiteral("Network Error"));
    if (code == 407002) {
        // The balance when one has loaded; the service's own words otherwise (never a made-up 0).
        const QString message = vm.hasBalance()
            ? pick(QStringLiteral("您有 %1 砺点，请及时充值以确保正常使用"), QStringLiteral("You have %1 points left")).arg(vm.balance())
            : vm.errorMessage().value_or(QStringLiteral("Unknown error"));
        showCard(NotificationTone::warning, pick(QStringLiteral("余额不足"), QStringLiteral("Balance low")), message);
    } else if (code == WrittenTestCopilotViewModel::lostConnectionCode) {
        showCard(NotificationTone::error, networkTitle,
                 pick(QStringLiteral("与电脑的连接已中断，请重新连接后重试。"),
                      QStringLiteral("The connection to the computer was interrupted. Reconnect and try again.")));
    } else if (code == WrittenTestCopilotViewModel::relayErrorCode) {
        showCard(NotificationTone::error, networkTitle, writtenTestRelayErrorMessage(m_l10n, vm.errorDetail()));
    } else {
        showCard(NotificationTone::error, pick(QStringLiteral("出错了，请稍后再试。"), QStringLiteral("An error occurred, please try again later.")),
                 vm.errorMessage().value_or(QStringLiteral("Unknown error")));
    }
    vm.consumeError();
}

// ---- Actions ------------------------------------------------------------------------------------

void WrittenTestScreenState::toggleConnection()
{
    if (!m_viewModel || m_viewModel->isConnecting()) {
        return;
    }
    startDetached(connectOrDisconnect(), "written-test connect button");
}

QCoro::Task<void> WrittenTestScreenState::connectOrDisconnect()
{
    std::optional<Result<void>> result;
    const bool connecting = !m_viewModel->isConnected();
    // A pairing serves one connection: once it has connected (and the link dropped, or was ended
    // here) the phone must pair again.
    const std::optional<QString> codeBefore = m_viewModel->pairingErrorCode();
    const bool pairingUsed = connecting && !m_viewModel->pairing() && (!codeBefore || *codeBefore == QLatin1String("connection_lost"));
    if (connecting) {
        result.emplace(co_await guarded({this, m_viewModel.data()}, m_viewModel->connectToPc()));
    } else {
        result.emplace(co_await guarded({this, m_viewModel.data()}, m_viewModel->disconnectFromPc()));
    }
    if (result->isOk()) {
        co_return;
    }
    const WrittenTestCopilotViewModel &vm = *m_viewModel;
    // A failed connection is told by its code, never by the pairing address, which holds the
    // token; a failure before any attempt (no pairing) by its own text.
    if (pairingUsed) {
        m_services.notifications.showErrorToast(writtenTestPairingUsedMessage(m_l10n));
    } else if (connecting && vm.pairingErrorCode()) {
        m_services.notifications.showErrorToast(writtenTestRelayErrorMessage(m_l10n, vm.pairingErrorCode()));
    } else {
        m_services.notifications.showErrorToast(result->toString());
    }
}

void WrittenTestScreenState::requestScreenshot()
{
    if (!m_viewModel) {
        return;
    }
    WrittenTestCopilotViewModel &vm = *m_viewModel;
    if (!vm.isConnected() || vm.isScreenshotPending() || m_processingScreenshot) {
        return;
    }
    startDetached(askScreenshot(), "written-test screenshot button");
}

QCoro::Task<void> WrittenTestScreenState::askScreenshot()
{
    co_await guarded({this, m_viewModel.data()}, m_viewModel->requestScreenshot().execute());
    WrittenTestCopilotViewModel &vm = *m_viewModel;
    if (!vm.requestScreenshot().error()) {
        co_return;
    }
    showCard(NotificationTone::error, pick(QStringLiteral("出错了，请稍后再试。"), QStringLiteral("An error occurred, please try again later.")),
             writtenTestScreenshotErrorMessage(vm.requestScreenshot().result()->error(), m_l10n));
}

void WrittenTestScreenState::requestExit()
{
    // A page already leaving (disconnecting before it goes) leaves once: a second pop would take
    // the page beneath with it.
    if (m_exitDialogOpen || m_leaving) {
        return;
    }
    if (m_viewModel && m_viewModel->isConnected()) {
        m_exitDialogOpen = true;
        Q_EMIT stateChanged();
        Q_EMIT exitConfirmationRequested();
        return;
    }
    m_services.navigator.pop();
}

void WrittenTestScreenState::answerExit(bool confirmed)
{
    if (!m_exitDialogOpen) {
        return;
    }
    m_exitDialogOpen = false;
    m_leaving = confirmed;
    Q_EMIT stateChanged();
    if (confirmed) {
        startDetached(leaveAfterDisconnect(), "written-test exit");
    }
}

QCoro::Task<void> WrittenTestScreenState::leaveAfterDisconnect()
{
    if (m_viewModel) {
        co_await guarded(this, disconnected(m_viewModel->disconnectFromPc()));
    }
    m_services.navigator.pop();
}

void WrittenTestScreenState::copy(const QString &text)
{
    if (m_services.copyText) {
        m_services.copyText(text);
    }
    m_services.notifications.showInfoToast(pick(QStringLiteral("复制成功"), QStringLiteral("Copied to clipboard")));
}

// ---- Settings -----------------------------------------------------------------------------------

void WrittenTestScreenState::chooseMode(int mode)
{
    const auto chosen = mode == 1 ? WrittenTestRequestQuestionType::algorithm : WrittenTestRequestQuestionType::simple;
    if (m_viewModel && chosen != m_viewModel->mode()) {
        m_viewModel->setMode(chosen);
    }
}

void WrittenTestScreenState::chooseLanguage(int language)
{
    if (language < int(WrittenTestAlgoProgrammingLang::python) || language > int(WrittenTestAlgoProgrammingLang::golang)) {
        return;
    }
    const auto chosen = WrittenTestAlgoProgrammingLang(language);
    if (m_viewModel && chosen != m_viewModel->algoProgrammingLang()) {
        m_viewModel->setAlgoProgrammingLang(chosen);
    }
}

void WrittenTestScreenState::toggleCropping()
{
    if (m_viewModel) {
        m_viewModel->setEnableImageCropping(!m_viewModel->enableImageCropping());
    }
}

void WrittenTestScreenState::chooseInstruction(int index)
{
    if (!m_viewModel) {
        return;
    }
    const auto &list = m_viewModel->simpleWrittenTestQuestionInstructions();
    if (index >= 0 && index < list.size()) {
        m_viewModel->setCurrentSimpleWrittenQuestionInstruction(list.at(index));
    }
}

void WrittenTestScreenState::addInstruction(const QString &name, const QString &description)
{
    if (!m_viewModel) {
        return;
    }
    startDetached(saveInstruction(m_viewModel->addSimpleWrittenTestQuestionInstruction({name, description})),
                  "written-test instruction add");
}

void WrittenTestScreenState::updateInstruction(int index, const QString &name, const QString &description)
{
    if (!m_viewModel) {
        return;
    }
    const auto &list = m_viewModel->simpleWrittenTestQuestionInstructions();
    if (index < 0 || index >= list.size()) {
        return;
    }
    startDetached(saveInstruction(m_viewModel->updateSimpleWrittenTestQuestionInstruction(list.at(index), {name, description})),
                  "written-test instruction edit");
}

void WrittenTestScreenState::removeInstruction(int index)
{
    if (!m_viewModel) {
        return;
    }
    const auto &list = m_viewModel->simpleWrittenTestQuestionInstructions();
    if (index < 0 || index >= list.size()) {
        return;
    }
    startDetached(saveInstruction(m_viewModel->removeSimpleWrittenTestQuestionInstruction(list.at(index))),
                  "written-test instruction removal");
}

QCoro::Task<void> WrittenTestScreenState::saveInstruction(QCoro::Task<Result<bool>> change)
{
    const Result<bool> saved = co_await guarded(this, std::move(change));
    if (saved.isError()) {
        m_services.notifications.showErrorToast(pick(QStringLiteral("指令保存失败，请重试"), QStringLiteral("Failed to save the instruction. Try again.")));
    }
    Q_EMIT instructionSaved();
}

double WrittenTestScreenState::dialogListHeight(double screenHeight, double maxHeight, double reserved)
{
    return std::clamp(screenHeight - reserved, 220.0, std::max(220.0, maxHeight));
}

} // namespace vq
