#include "copilot_entry_actions.h"

#include "home_relay_guard.h"

#include "navigation/navigator.h"
#include "navigation/route_extras.h"
#include "qml/web/url_launcher.h"
#include "qml/web/web_pages.h"
#include "services/service_registry.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

namespace vq {

namespace {

bool stillShown(const QPointer<QQuickItem> &context)
{
    return context && context->window();
}

// Short notices close themselves and are not in the way of the next screen.
bool isSelfClosingNotice(const QObject *popup)
{
    return !popup->property("modal").toBool() && popup->property("closePolicy").toInt() == 0;
}

} // namespace

CopilotEntryActions::CopilotEntryActions(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_handoff(services.handoff)
    , m_guard(new HomeRelayGuard(services.relay, this))
{
}

CopilotEntryActions::~CopilotEntryActions()
{
    markGone(this);
}

void CopilotEntryActions::startInterview(QQuickItem *context, std::optional<InterviewJdAttachment> pendingJdAttachment,
                                         std::optional<QString> pendingResumeId)
{
    if (m_handoff) {
        m_handoff->hand(std::move(pendingJdAttachment), std::move(pendingResumeId));
    }
    if (context) {
        closeOpenPopups(context->window());
    }
    m_services.navigator.go(QStringLiteral("/"));
}

void CopilotEntryActions::closeOpenPopups(QQuickWindow *window)
{
    if (!window) {
        return;
    }
    // Popups hang off the items that declare them (QObject children), and open ones show their
    // content in the window's overlay item, so walking both trees from the content item finds
    // every one of them.
    QList<QObject *> popups;
    QSet<QObject *> seen;
    QList<QObject *> queue{window->contentItem()};
    while (!queue.isEmpty()) {
        QObject *object = queue.takeFirst();
        if (!object || seen.contains(object)) {
            continue;
        }
        seen.insert(object);
        if (object->inherits("QQuickPopup")) {
            popups.append(object);
        }
        queue.append(object->children());
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems()) {
                queue.append(child);
            }
        }
    }
    for (QObject *popup : std::as_const(popups)) {
        if (popup->property("opened").toBool() && !isSelfClosingNotice(popup)) {
            QMetaObject::invokeMethod(popup, "close");
        }
    }
}

void CopilotEntryActions::startWrittenTest(QQuickItem *context)
{
    startDetached(pushPcRelay(GuardedPointer<CopilotEntryActions>(this), QPointer<QQuickItem>(context)), "written-test relay");
}

QCoro::Task<void> CopilotEntryActions::pushPcRelay(GuardedPointer<CopilotEntryActions> self, QPointer<QQuickItem> context)
{
    if (!self) {
        co_return;
    }
    QPointer<HomeRelayGuard> guard(self->m_guard);
    HomeRelayConfirm confirm = [guard, context](QString message) {
        return askThroughGuard(guard, context.data(), std::move(message));
    };
    const bool mayContinue = co_await guarded(self.data(), ensureHomeRelayStoppedBeforeRelay(self->m_services.relay, std::move(confirm)));
    const bool open = mayContinue && stillShown(context);
    if (open) {
        self->m_services.navigator.push(QStringLiteral("/copilot/pc-relay"), QVariant::fromValue(PcRelayPurpose::writtenTest));
    }
    Q_EMIT self->writtenTestSettled(open);
}

QUrl CopilotEntryActions::clientDownloadUrl()
{
    return productWebPage(QStringLiteral("/download"));
}

void CopilotEntryActions::openClientDownload()
{
    // Nothing is reported back: the browser shows what became of the request.
    if (m_services.launcher) {
        m_services.launcher->openUrl(clientDownloadUrl());
    }
}

CopilotEntryActions::Services copilotEntryActionsServices(ServiceRegistry &registry, Navigator &navigator)
{
    return {navigator, registry.find<InterviewHomeHandoff>(), registry.find<HomeRelayController>(), registry.find<UrlLauncher>()};
}

CopilotEntryActions *makeCopilotEntryActions(ServiceRegistry &registry, Navigator &navigator)
{
    return new CopilotEntryActions(copilotEntryActionsServices(registry, navigator));
}

} // namespace vq
