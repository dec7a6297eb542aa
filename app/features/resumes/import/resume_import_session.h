#pragma once

#include "resumes/domain/resume_import_models.h"

#include "interview/domain/resume_summary.h"

#include <QString>

#include <optional>

namespace vq {

// Client-side progress of one import; no behaviour depends on the order of the values.
enum class ResumeImportClientPhase { preparing, uploading, submitting, queued, processing, loadingResult, completed, failed };

// One import request, keyed by its request id. Immutable: a change makes a new session.
struct ResumeImportSession {
    QString requestId;
    ResumeImportJobStatus status = ResumeImportJobStatus::queued; // the job's, or failed after a local failure
    ResumeImportClientPhase phase = ResumeImportClientPhase::preparing;
    std::optional<ResumeImportJob> job; // the newest version received
    std::optional<Thread> thread;       // the imported resume, once read
    std::optional<QString> message;     // failure text for the user
    double uploadProgress = 0.0;        // 0..1; 1 once the upload is over
    ResumeImportPreviewState preview;
    bool acknowledged = false; // the user has seen the terminal outcome
    std::optional<qint64> createFailureCode;

    [[nodiscard]] bool isTerminal() const { return isTerminalImportStatus(status); }
    // The job's resume id, else the thread's id as a decimal number, else none.
    [[nodiscard]] std::optional<qint64> resumeId() const
    {
        if (job && job->resumeId) {
            return job->resumeId;
        }
        if (thread) {
            bool ok = false;
            const qint64 id = thread->id.toLongLong(&ok);
            if (ok) {
                return id;
            }
        }
        return std::nullopt;
    }
    // The status shown to users: running while the client works or the server parses.
    [[nodiscard]] ResumeImportJobStatus displayStatus() const
    {
        switch (phase) {
        case ResumeImportClientPhase::queued:
            return ResumeImportJobStatus::queued;
        case ResumeImportClientPhase::completed:
            return ResumeImportJobStatus::succeeded;
        case ResumeImportClientPhase::failed:
            return ResumeImportJobStatus::failed;
        default:
            return ResumeImportJobStatus::running;
        }
    }
};

} // namespace vq
