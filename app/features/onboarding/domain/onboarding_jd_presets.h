#pragma once

#include "onboarding/domain/onboarding_progress.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vq {

// A ready-made job description for users who have none at hand. `title` is the job title kept
// with the flow's record and used when the analysis names none; `jdText` goes into the draft.
struct OnboardingJdPreset {
    QString id;
    QString label;
    QString title;
    QString jdText;

    friend bool operator==(const OnboardingJdPreset &, const OnboardingJdPreset &) = default;
};

// The six presets in the order of the target-job page's tiles ("backend-engineer" first).
[[nodiscard]] const QList<OnboardingJdPreset> &onboardingJdPresets();
// The preset of exactly that id, or none.
[[nodiscard]] std::optional<OnboardingJdPreset> onboardingJdPresetById(const std::optional<QString> &id);

// One screenshot attached to the flow's job description. Immutable: a change makes a new value.
struct OnboardingJdImage {
    // Given when attached; the key for removal.
    QString localId;
    QByteArray bytes;
    // "image/png" or "image/jpeg".
    QString contentType;
    // The key the upload returned; none until uploaded.
    std::optional<QString> imageKey;
    bool uploading = false;
    bool failed = false;

    friend bool operator==(const OnboardingJdImage &, const OnboardingJdImage &) = default;
};

} // namespace vq
