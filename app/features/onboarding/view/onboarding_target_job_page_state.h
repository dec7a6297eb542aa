#pragma once

#include "onboarding/view_models/onboarding_flow_view_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vq {

class FileOpenDialog;
class JdClipboardReader;
class JdImagePicker;

// What the target-job page needs beyond the flow's own properties: the presets and screenshots as
// QML values, the resume pill's state, and the screenshot sources (file pick, clipboard, drop),
// whose answers reach the flow only while the page still shows the same flow. Created by the page
// itself over its `flow`; without given sources it uses the platform's file dialog (over `anchor`'s
// window) and clipboard.
class OnboardingTargetJobPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::OnboardingFlowViewModel *flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QQuickItem *anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
    Q_PROPERTY(QVariantList images READ images NOTIFY imagesChanged)
    Q_PROPERTY(int resumeStatus READ resumeStatusValue NOTIFY changed)
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)

public:
    // The resume pill's status, the first that applies.
    enum ResumeStatus { NoStatus, ImportFailed, Importing, Analysing, Analysed, AnalysisFailed };
    Q_ENUM(ResumeStatus)

    explicit OnboardingTargetJobPageState(QObject *parent = nullptr);
    ~OnboardingTargetJobPageState() override;

    [[nodiscard]] OnboardingFlowViewModel *flow() const { return m_flow; }
    void setFlow(OnboardingFlowViewModel *flow);
    [[nodiscard]] QQuickItem *anchor() const { return m_anchor; }
    void setAnchor(QQuickItem *anchor);
    // Replaces the platform's sources (tests script them); borrowed, they must outlive the state.
    void setSources(JdImagePicker *picker, JdClipboardReader *clipboard);

    // [{id, label}] in the tiles' order.
    [[nodiscard]] QVariantList presets() const;
    // [{localId, source, uploading, failed}] in attach order; `source` is the picture as a data URL.
    [[nodiscard]] QVariantList images() const { return m_images; }
    [[nodiscard]] ResumeStatus resumeStatus() const;
    [[nodiscard]] bool picking() const { return m_picking; }

    // "上传截图" and "再加一张": one pick at a time.
    Q_INVOKABLE void pickImage();
    // The platform's paste key; `fromBox` when the JD box has focus and its own paste is replaced.
    Q_INVOKABLE void paste(bool fromBox);
    // Files dropped on the JD box.
    Q_INVOKABLE void dropUrls(const QList<QUrl> &urls);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void restartImport();

    QCoro::Task<void> pickImageFlow();
    QCoro::Task<void> pasteFlow(bool fromBox);
    QCoro::Task<void> dropFlow(QList<QUrl> urls);

Q_SIGNALS:
    void flowChanged();
    void anchorChanged();
    void changed();
    void imagesChanged();
    void pickingChanged();
    // Clipboard text for the box: through its own paste (`fromBox`), else inserted at its selection.
    void textPasted(const QString &text, bool fromBox);
    // A message for the page's snack bar.
    void message(const QString &text);

private:
    [[nodiscard]] int resumeStatusValue() const { return int(resumeStatus()); }
    void onFlowChanged();
    void setPicking(bool picking);
    [[nodiscard]] JdImagePicker &picker();
    [[nodiscard]] JdClipboardReader &clipboard();
    // Hands a picture to the flow, unless the page has since been given another flow (or none).
    void attachTo(const QPointer<OnboardingFlowViewModel> &flow, const QByteArray &bytes, const QString &contentType);

    QPointer<OnboardingFlowViewModel> m_flow;
    QPointer<QQuickItem> m_anchor;
    JdImagePicker *m_picker = nullptr;
    JdClipboardReader *m_clipboard = nullptr;
    std::unique_ptr<FileOpenDialog> m_platformDialog;
    std::unique_ptr<JdImagePicker> m_platformPicker;
    std::unique_ptr<JdClipboardReader> m_platformClipboard;
    QList<OnboardingJdImage> m_shownImages;
    QHash<QString, QString> m_sources;
    QVariantList m_images;
    bool m_picking = false;
};

} // namespace vq
