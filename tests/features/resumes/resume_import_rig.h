#pragma once

// The resume-import coordinator as the registry wires it, over a fresh fake cloud with a signed-in
// account: the real job API and repository, the pending store on the preferences service, the
// interview repository as the resume reader, the fake clock and numbered request ids.

#include "api_test_rig.h"

#include "fake_cloud_resume_import.h"
#include "fake_cloud_user.h"

#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "interview/data/resume_import_account_scope_provider.h"
#include "resumes/api/resume_import_job_api.h"
#include "resumes/data/resume_import_pending_store.h"
#include "resumes/data/resume_import_repository.h"
#include "resumes/import/resume_import_coordinator.h"
#include "storage/shared_preferences_service.h"
#include "utils/signal_wait.h"

#include "in_memory_secure_token_store.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

namespace vq::test {

class FixedAccountScope final : public ResumeImportAccountScopeProvider
{
public:
    QCoro::Task<Result<std::optional<QString>>> currentAccountScope() override
    {
        if (std::shared_ptr<detail::SignalRace> gate = std::exchange(m_holdNext, nullptr)) {
            const bool opened = co_await waitForSignalOrDestroyed(gate.get(), &detail::SignalRace::finished);
            Q_UNUSED(opened);
        }
        std::optional<QString> copy = scope;
        ++answers;
        co_return Result<std::optional<QString>>::ok(copy);
    }
    // The next call answers only once `gate` has settled, with the scope of that moment: a profile
    // load still on its way while the account changes.
    void holdNext(std::shared_ptr<detail::SignalRace> gate) { m_holdNext = std::move(gate); }

    std::optional<QString> scope;
    // Calls answered so far.
    int answers = 0;

private:
    std::shared_ptr<detail::SignalRace> m_holdNext;
};

struct ResumeImportRig {
    ResumeImportRig()
    {
        userId = users().addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"));
        token = users().issueToken(userId);
        api.signIn(token);
        scopes.scope = QStringLiteral("account:") + userId;
    }

    FakeCloud &cloud() { return api.cloud; }
    FakeUserCloud &users() { return api.cloud.area<FakeUserCloud>(); }
    FakeResumeImportCloud &imports() { return api.cloud.area<FakeResumeImportCloud>(); }
    FakeClock &clock() { return api.clock; }
    [[nodiscard]] QString scope() const { return *scopes.scope; }
    int count(const QByteArray &method, const QString &path) { return int(api.cloud.requestsTo(method, path).size()); }
    int creates() { return count("POST", QString::fromLatin1(FakeResumeImportCloud::jobsPath)); }
    int lookups() { return count("GET", QString::fromLatin1(FakeResumeImportCloud::byRequestPath)); }
    int streamsOpened() { return count("GET", QString::fromLatin1(FakeResumeImportCloud::eventsPath)); }

    std::unique_ptr<ResumeImportCoordinator> coordinator()
    {
        auto reader = [this](QString id) { return interview.getResume(std::move(id)); };
        auto ids = [this] { return QStringLiteral("00000000-0000-4000-8000-%1").arg(++nextRequest, 12, 10, QLatin1Char('0')); };
        return std::make_unique<ResumeImportCoordinator>(scopes, reader, pendingStore, repository, api.clock, ids);
    }

    // A file of `size` bytes (a repeating pattern) named `name` in a fresh folder.
    QString file(const QString &name, qsizetype size = 1000)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) {
            bytes[i] = char('a' + i % 23);
        }
        const QString path = folder.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != size) {
            qFatal("cannot write the test file");
        }
        return path;
    }

    std::optional<ResumeImportPendingRecord> pending()
    {
        const auto read = completed(pendingStore.read(scope()));
        return read.isOk() ? read.value() : std::nullopt;
    }

    ApiRig api;
    QString userId;
    QString token;
    FixedAccountScope scopes;
    InMemorySecureTokenStore tokens;
    SharedPreferencesService preferences{api.preferences, tokens};
    SharedPreferencesResumeImportPendingStore pendingStore{preferences};
    ResumeImportJobApiImpl jobApi{*api.client};
    ResumeImportRepositoryImpl repository{jobApi};
    InterviewApiImpl interviewApi{*api.client};
    InterviewRepositoryImpl interview{interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
                                      std::make_shared<InterviewLanguageCatalogCacheState>()};
    QTemporaryDir folder;
    int nextRequest = 0;
};

} // namespace vq::test
