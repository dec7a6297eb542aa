#pragma once

#include "onboarding/domain/onboarding_progress.h"

#include "utils/result.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class SharedPreferencesService;

// Keeps one OnboardingProgress per account on the device.
class OnboardingProgressStore
{
public:
    virtual ~OnboardingProgressStore();

    // The record of that account; Ok(none) when there is none or when the stored one cannot be
    // read (it is then removed).
    virtual QCoro::Task<Result<std::optional<OnboardingProgress>>> read(QString accountScope) = 0;
    // Stores the record under its own account scope.
    virtual QCoro::Task<Result<void>> write(OnboardingProgress progress) = 0;
    virtual QCoro::Task<Result<void>> clear(QString accountScope) = 0;
};

// The record as JSON under "ONBOARDING_PROGRESS_V1_" + the account key, through the preferences
// service (which reports refused writes and storage failures as Errors).
class SharedPreferencesOnboardingProgressStore final : public OnboardingProgressStore
{
public:
    explicit SharedPreferencesOnboardingProgressStore(SharedPreferencesService &preferences);

    QCoro::Task<Result<std::optional<OnboardingProgress>>> read(QString accountScope) override;
    QCoro::Task<Result<void>> write(OnboardingProgress progress) override;
    QCoro::Task<Result<void>> clear(QString accountScope) override;

    // base64url of the UTF-8 scope with every "=" removed.
    static QString accountKey(const QString &accountScope);

private:
    SharedPreferencesService &m_preferences;
};

} // namespace vq
