#pragma once

#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

namespace vq {

class InterviewRepository;
class OnboardingApi;
class OnboardingProgressStore;
class ResumeImportAccountScopeProvider;

// Decides, after Home's first frame, whether the signed-in account is taken into the first-run
// flow. The two definite "no" answers (the server says no; the account already has resumes) are
// remembered for the rest of the run, so Home asks the server only once per account then; every
// failure answers false and is asked again next time.
class OnboardingEntry
{
public:
    OnboardingEntry(ResumeImportAccountScopeProvider &accountScope, InterviewRepository &interview, OnboardingApi &api,
                    OnboardingProgressStore &progress);

    QCoro::Task<bool> shouldOpen();

    // The account scopes answered "no" during this run (never stored, never emptied).
    [[nodiscard]] const QSet<QString> &declinedScopes() const { return m_declinedScopes; }

private:
    ResumeImportAccountScopeProvider &m_accountScope;
    InterviewRepository &m_interview;
    OnboardingApi &m_api;
    OnboardingProgressStore &m_progress;
    QSet<QString> m_declinedScopes;
};

} // namespace vq
