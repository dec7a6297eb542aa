#include "onboarding_entry.h"

#include "onboarding/api/onboarding_api.h"
#include "onboarding/data/onboarding_progress_store.h"

#include "interview/data/interview_repository.h"
#include "interview/data/resume_import_account_scope_provider.h"

namespace vq {

OnboardingEntry::OnboardingEntry(ResumeImportAccountScopeProvider &accountScope, InterviewRepository &interview, OnboardingApi &api,
                                 OnboardingProgressStore &progress)
    : m_accountScope(accountScope)
    , m_interview(interview)
    , m_api(api)
    , m_progress(progress)
{
}

QCoro::Task<bool> OnboardingEntry::shouldOpen()
{
    // no object to guard: the entry is the application's
    const Result<std::optional<QString>> scopeResult = co_await m_accountScope.currentAccountScope();
    if (scopeResult.isError() || !scopeResult.value()) {
        co_return false;
    }
    const QString scope = *scopeResult.value();
    if (m_declinedScopes.contains(scope)) {
        co_return false;
    }

    // no object to guard: as above
    const Result<std::optional<OnboardingProgress>> stored = co_await m_progress.read(scope);
    const std::optional<OnboardingProgress> progress = stored.isOk() ? stored.value() : std::nullopt;
    // A trial interview was started and not settled: the flow resumes whatever the server says.
    if (progress && progress->mockSessionId) {
        co_return true;
    }

    // no object to guard: as above
    const Result<OnboardingState> state = co_await m_api.getState();
    if (state.isError()) {
        co_return false;
    }
    if (!state.value().isSupported() || !state.value().showOnboarding) {
        if (progress) {
            // no object to guard: as above
            (void)co_await m_progress.clear(scope);
        }
        m_declinedScopes.insert(scope);
        co_return false;
    }
    if (progress) {
        co_return true;
    }

    // no object to guard: as above
    const Result<ListThreads> resumes = co_await m_interview.listResumes(1);
    if (resumes.isError()) {
        co_return false;
    }
    if (!resumes.value().threads.isEmpty()) {
        m_declinedScopes.insert(scope);
        co_return false;
    }
    co_return true;
}

} // namespace vq
