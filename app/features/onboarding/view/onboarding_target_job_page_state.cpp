#include "onboarding_target_job_page_state.h"

#include "onboarding/domain/onboarding_jd_presets.h"
#include "onboarding/view/onboarding_drops.h"

#include "jd_analysis/services/jd_image_intake.h"

#include "qml/dialogs/file_open_dialog.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"

#include <QLoggingCategory>
#include <QVariantMap>

namespace vq {

namespace {

Q_LOGGING_CATEGORY(lcOnboardingTargetJob, "vq.OnboardingTargetJob", QtInfoMsg)

const QString kUnreadableImageText = QStringLiteral("无法读取这张图片，请换一张截图重试。");

QString dataUrl(const OnboardingJdImage &image)
{
    return QStringLiteral("data:") + image.contentType + QStringLiteral(";base64,") + QString::fromLatin1(image.bytes.toBase64());
}

} // namespace

OnboardingTargetJobPageState::OnboardingTargetJobPageState(QObject *parent)
    : QObject(parent)
{
}

OnboardingTargetJobPageState::~OnboardingTargetJobPageState()
{
    markGone(this);
}

void OnboardingTargetJobPageState::setFlow(OnboardingFlowViewModel *flow)
{
    if (m_flow == flow) {
        return;
    }
    if (m_flow) {
        disconnect(m_flow, nullptr, this, nullptr);
    }
    m_flow = flow;
    if (m_flow) {
        connect(m_flow, &OnboardingFlowViewModel::changed, this, &OnboardingTargetJobPageState::onFlowChanged);
    }
    Q_EMIT flowChanged();
    onFlowChanged();
}

void OnboardingTargetJobPageState::setAnchor(QQuickItem *anchor)
{
    if (m_anchor == anchor) {
        return;
    }
    m_anchor = anchor;
    Q_EMIT anchorChanged();
}

void OnboardingTargetJobPageState::setSources(JdImagePicker *picker, JdClipboardReader *clipboard)
{
    m_picker = picker;
    m_clipboard = clipboard;
}

QVariantList OnboardingTargetJobPageState::presets() const
{
    QVariantList list;
    for (const OnboardingJdPreset &preset : onboardingJdPresets()) {
        list.append(QVariantMap{{QStringLiteral("id"), preset.id}, {QStringLiteral("label"), preset.label}});
    }
    return list;
}

OnboardingTargetJobPageState::ResumeStatus OnboardingTargetJobPageState::resumeStatus() const
{
    if (!m_flow) {
        return NoStatus;
    }
    if (m_flow->importError()) {
        return ImportFailed;
    }
    const auto &progress = m_flow->progress();
    if (progress && progress->resumeImportRequestId && !progress->resumeId) {
        return Importing;
    }
    switch (m_flow->resumeAnalysisStatus()) {
    case OnboardingTaskStatus::running:
        return Analysing;
    case OnboardingTaskStatus::succeeded:
        return Analysed;
    case OnboardingTaskStatus::failed:
        return AnalysisFailed;
    case OnboardingTaskStatus::idle:
        break;
    }
    return NoStatus;
}

void OnboardingTargetJobPageState::onFlowChanged()
{
    const QList<OnboardingJdImage> current = m_flow ? m_flow->jdImages() : QList<OnboardingJdImage>();
    if (current != m_shownImages) {
        // A picture's data URL is made once per screenshot, so a redraw for its upload state keeps
        // the decoded thumbnail.
        QHash<QString, QString> sources;
        QVariantList images;
        for (const OnboardingJdImage &image : current) {
            const QString source = m_sources.contains(image.localId) ? m_sources.value(image.localId) : dataUrl(image);
            sources.insert(image.localId, source);
            images.append(QVariantMap{{QStringLiteral("localId"), image.localId},
                                      {QStringLiteral("source"), source},
                                      {QStringLiteral("uploading"), image.uploading},
                                      {QStringLiteral("failed"), image.failed}});
        }
        m_sources = sources;
        m_shownImages = current;
        m_images = images;
        Q_EMIT imagesChanged();
    }
    Q_EMIT changed();
}

void OnboardingTargetJobPageState::setPicking(bool picking)
{
    if (m_picking != picking) {
        m_picking = picking;
        Q_EMIT pickingChanged();
    }
}

JdImagePicker &OnboardingTargetJobPageState::picker()
{
    if (m_picker) {
        return *m_picker;
    }
    if (!m_platformPicker) {
        QPointer<QQuickItem> anchor = m_anchor;
        m_platformDialog = std::make_unique<QuickFileOpenDialog>([anchor] { return anchor.data(); });
        m_platformPicker = std::make_unique<PlatformJdImagePicker>(*m_platformDialog);
    }
    return *m_platformPicker;
}

JdClipboardReader &OnboardingTargetJobPageState::clipboard()
{
    if (m_clipboard) {
        return *m_clipboard;
    }
    if (!m_platformClipboard) {
        m_platformClipboard = std::make_unique<PlatformJdClipboardReader>();
    }
    return *m_platformClipboard;
}

void OnboardingTargetJobPageState::attachTo(const QPointer<OnboardingFlowViewModel> &flow, const QByteArray &bytes,
                                            const QString &contentType)
{
    if (flow && flow == m_flow) {
        startDetached(flow->attachJdImage(bytes, contentType), "onboarding attach JD image");
    }
}

void OnboardingTargetJobPageState::pickImage()
{
    startDetached(pickImageFlow(), "onboarding JD image pick");
}

void OnboardingTargetJobPageState::paste(bool fromBox)
{
    startDetached(pasteFlow(fromBox), "onboarding JD paste");
}

void OnboardingTargetJobPageState::dropUrls(const QList<QUrl> &urls)
{
    startDetached(dropFlow(urls), "onboarding JD image drop");
}

void OnboardingTargetJobPageState::submit()
{
    if (m_flow) {
        startDetached(m_flow->submitJd(), "onboarding JD submit");
    }
}

void OnboardingTargetJobPageState::restartImport()
{
    if (m_flow && m_flow->importError()) {
        startDetached(m_flow->restartImport(), "onboarding restart import");
    }
}

QCoro::Task<void> OnboardingTargetJobPageState::pickImageFlow()
{
    if (m_picking) {
        co_return;
    }
    setPicking(true);
    const QPointer<OnboardingFlowViewModel> flow = m_flow;
    std::optional<JdPickedImage> picked;
    std::exception_ptr failure;
    bool unreadable = false;
    try {
        picked = co_await guarded(this, picker().pickFromFiles());
    } catch (const JdImageReadException &) {
        unreadable = true;
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(lcOnboardingTargetJob).noquote() << "Onboarding JD image picker failed:" << exceptionText(failure);
        unreadable = true;
    }
    setPicking(false);
    if (unreadable) {
        Q_EMIT message(kUnreadableImageText);
        co_return;
    }
    if (picked) {
        attachTo(flow, picked->bytes, picked->contentType);
    }
}

QCoro::Task<void> OnboardingTargetJobPageState::pasteFlow(bool fromBox)
{
    const QPointer<OnboardingFlowViewModel> flow = m_flow;
    std::optional<JdPickedImage> picture;
    std::exception_ptr failure;
    bool unreadable = false;
    try {
        const std::optional<QString> text = co_await guarded(this, clipboard().readText());
        if (text && !text->trimmed().isEmpty()) {
            if (flow && flow == m_flow) {
                Q_EMIT textPasted(*text, fromBox);
            }
            co_return;
        }
        // Blank text is never pasted: a picture on the clipboard is what the user meant.
        picture = co_await guarded(this, clipboard().readImage());
    } catch (const JdImageReadException &) {
        unreadable = true;
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(lcOnboardingTargetJob).noquote() << "Onboarding JD paste failed:" << exceptionText(failure);
        unreadable = true;
    }
    if (unreadable) {
        Q_EMIT message(kUnreadableImageText);
        co_return;
    }
    if (picture) {
        attachTo(flow, picture->bytes, picture->contentType);
    }
}

QCoro::Task<void> OnboardingTargetJobPageState::dropFlow(QList<QUrl> urls)
{
    const QPointer<OnboardingFlowViewModel> flow = m_flow;
    GuardedPointer<OnboardingTargetJobPageState> self(this);
    // Named first: a temporary made inside the co_await would be destroyed twice by g++ 12.
    QList<OnboardingDroppedItem> items = onboardingDroppedItems(urls);
    OnboardingJdImageAttach attach = [self, flow](QByteArray bytes, QString contentType) {
        if (self) {
            self->attachTo(flow, bytes, contentType);
        }
    };
    const std::optional<QString> error = co_await guarded(this, attachDroppedJdImages(std::move(items), std::move(attach)));
    if (error) {
        Q_EMIT message(*error);
    }
}

} // namespace vq
