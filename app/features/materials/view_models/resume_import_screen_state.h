#pragma once

#include "materials/view_models/resume_import_entry.h"

#include "resumes/import/resume_import_session.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(vq::UploadedResumeResult)
Q_DECLARE_METATYPE(vq::ResumeImportCreateRejection)

namespace vq {

class AppTimer;
class Clock;
class ResumeImportCoordinator;

// The status title and the status line of an import for users (Chinese in both languages).
[[nodiscard]] QString resumeImportStatusTitle(ResumeImportJobStatus status);
[[nodiscard]] QString resumeImportPhaseLabel(std::optional<ResumeImportClientPhase> phase, bool previewVisible);

// The parse bar's floor, cap and step per tick in each phase.
struct ResumeImportParsePace {
    double floor = 0;
    double cap = 0;
    double step = 0;
};
[[nodiscard]] ResumeImportParsePace resumeImportParsePace(ResumeImportClientPhase phase);

// The import screen "/resumes/upload": follows one import of the app-wide coordinator by its
// request id with the upload and parse bars (the parse bar creeps every 250 ms towards the
// phase's cap while nothing better is known), shows the preview parsed from the service's partial
// text as it grows, and closes with the imported resume, or with the service's refusal to create
// the job; a failure stays on screen and is acknowledged once. An id the coordinator does not
// know after activation closes the screen without a result.
class ResumeImportScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the /resumes/upload route")
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString billingLine READ billingLine NOTIFY changed)
    // "failed", "completed" or "working": the icon and tone of the panel.
    Q_PROPERTY(QString tone READ tone NOTIFY changed)
    Q_PROPERTY(bool showStages READ showStages NOTIFY changed)
    // Null for an indeterminate bar.
    Q_PROPERTY(QVariant uploadValue READ uploadValue NOTIFY changed)
    Q_PROPERTY(QString uploadText READ uploadText NOTIFY changed)
    Q_PROPERTY(bool uploadDone READ uploadDone NOTIFY changed)
    Q_PROPERTY(double parseValue READ parseProgress NOTIFY changed)
    Q_PROPERTY(QString parseText READ parseText NOTIFY changed)
    Q_PROPERTY(bool previewVisible READ previewVisible NOTIFY changed)
    Q_PROPERTY(QVariant preview READ previewValue NOTIFY changed)
    Q_PROPERTY(QString skeletonText READ skeletonText CONSTANT)

public:
    static constexpr std::chrono::milliseconds tick{250};

    struct Services {
        ResumeImportCoordinator &coordinator;
        Clock &clock;
        std::function<bool()> chinese;
        // Leaves the screen with a result (an invalid one for none).
        std::function<void(QVariant result)> leave;
    };

    ResumeImportScreenState(Services services, QString requestId, QObject *parent = nullptr);
    ~ResumeImportScreenState() override;

    // The screen is built: listen to the coordinator, activate it, and look once after the frame.
    Q_INVOKABLE void start();
    // The screen has gone: no timer, no listener, nothing after.
    Q_INVOKABLE void dispose();
    // The back control: leaves without a result.
    Q_INVOKABLE void back();

    [[nodiscard]] QString statusTitle() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString billingLine() const;
    [[nodiscard]] QString tone() const;
    [[nodiscard]] bool showStages() const;
    [[nodiscard]] QVariant uploadValue() const;
    [[nodiscard]] QString uploadText() const;
    [[nodiscard]] bool uploadDone() const;
    [[nodiscard]] double parseProgress() const { return m_parseProgress; }
    [[nodiscard]] QString parseText() const;
    [[nodiscard]] bool previewVisible() const { return m_previewVisible; }
    [[nodiscard]] QVariant previewValue() const;
    [[nodiscard]] const std::optional<Resume> &preview() const { return m_visiblePreview; }
    [[nodiscard]] QString skeletonText() const;
    [[nodiscard]] bool isTicking() const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> activateAndResolve();
    void handleCoordinatorChanged();
    void refreshPreview(const std::optional<ResumeImportSession> &session);
    void clearVisiblePreview();
    void synchronizeParseProgress(const std::optional<ResumeImportSession> &session);
    void synchronizeFakeProgress(const std::optional<ResumeImportSession> &session);
    void stopFakeProgress();
    void onTick();
    void handleFinished(const std::optional<ResumeImportSession> &session);
    void afterFrame(std::function<void()> step);
    [[nodiscard]] QString pick(const char *zh, const char *en) const;

    Services m_services;
    QString m_requestId;
    std::optional<ResumeImportSession> m_session;
    std::unique_ptr<AppTimer> m_timer;
    bool m_open = false;
    bool m_disposed = false;
    bool m_failureHandled = false;
    bool m_finished = false;
    bool m_previewVisible = false;
    double m_parseProgress = 0.0;
    std::optional<qint64> m_previewGeneration;
    std::optional<QString> m_lastParsedText;
    std::optional<Resume> m_visiblePreview;
};

} // namespace vq
