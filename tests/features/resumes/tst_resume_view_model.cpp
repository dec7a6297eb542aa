// The resume view model against the fake cloud: the coalescing save queue, its queries, the
// hand-off gate, the paged list with its total, and the creation of a resume.

#include "api_test_rig.h"
#include "await_task.h"
#include "log_capture.h"
#include "suite_main.h"

#include "fake_cloud_interview.h"
#include "fake_cloud_user.h"
#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "resumes/view_models/resume_save_gate.h"
#include "resumes/view_models/resume_view_model.h"
#include "utils/guarded.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace vq;
using namespace vq::test;

namespace {

const QString kId = QStringLiteral("7");

// A resume told apart by its name.
Resume named(const QString &name)
{
    Resume resume;
    resume.personalInfo.name = name;
    resume.education = QList<ResumeEducationItem>{};
    return resume;
}

// The repository over the real API and a fresh fake cloud, signed in.
struct Rig {
    Rig() { api.signIn(); }

    FakeInterviewCloud &cloud() { return api.cloud.area<FakeInterviewCloud>(); }
    QList<RecordedRequest> patches() { return api.cloud.requestsTo("PATCH", QStringLiteral("/api/resumes/{id}")); }
    QList<RecordedRequest> pageReads(int page)
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &request : api.cloud.requestsTo("GET", QStringLiteral("/api/resumes"))) {
            if (request.queryValue(QStringLiteral("page")) == QString::number(page)) {
                out.append(request);
            }
        }
        return out;
    }
    // The name inside the document that a PATCH sent.
    static QString sentName(const RecordedRequest &request)
    {
        return request.json()[QStringLiteral("resume")][QStringLiteral("personal_info")][QStringLiteral("name")].toString();
    }

    ApiRig api;
    InterviewApiImpl interviewApi{*api.client};
    InterviewRepositoryImpl repository{interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock,
                                       std::make_shared<InterviewLanguageCatalogCacheState>()};
};

// A view model whose first load has settled.
std::unique_ptr<ResumeViewModel> loadedViewModel(Rig &rig)
{
    auto vm = std::make_unique<ResumeViewModel>(rig.repository);
    if (!QTest::qWaitFor([&vm] { return vm->firstPageSettled(); }, 5000)) {
        qWarning("the first page never settled");
    }
    return vm;
}

// Answers the gate's questions from a script, counting them.
class ScriptedGatePresenter final : public ResumeSaveGatePresenter
{
public:
    QCoro::Task<bool> confirmRetrySave() override
    {
        ++asked;
        const bool answer = answers.empty() ? false : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        co_return answer;
    }
    std::deque<bool> answers;
    int asked = 0;
};

QJsonObject pageOf(int totalPages, int count)
{
    QJsonArray resumes;
    for (int i = 0; i < count; ++i) {
        resumes.append(QJsonObject{{QStringLiteral("resume_id"), 900 + i}, {QStringLiteral("title"), QStringLiteral("r")},
                                   {QStringLiteral("update_at"), 1000}});
    }
    return QJsonObject{{QStringLiteral("total_pages"), totalPages}, {QStringLiteral("resumes"), resumes}};
}

} // namespace

class TestResumeViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Save queue --------------------------------------------------------------------------------

    // A, B and C queued at once: A is sent; after it only C; every caller resolves after C.
    void queuedEditsCoalesceToTheNewest()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        QSignalSpy commandChanges(&vm->updateResume(), &Command::changed);

        auto a = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        auto b = launch(vm->updateResume().execute(kId, named(QStringLiteral("B"))));
        auto c = launch(vm->updateResume().execute(kId, named(QStringLiteral("C"))));
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::saving);
        QVERIFY(!vm->updateResume().running());
        QCOMPARE(commandChanges.size(), 3);
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QCOMPARE(Rig::sentName(rig.patches().at(0)), QStringLiteral("A"));

        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QCOMPARE(rig.patches().size(), 2);
        QCOMPARE(Rig::sentName(rig.patches().at(1)), QStringLiteral("C"));
        QVERIFY(!a->done && !b->done && !c->done);
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::saving);

        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_VERIFY(a->done && b->done && c->done);
        QVERIFY(a->value->isOk() && b->value->isOk() && c->value->isOk());
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::idle);
        QCOMPARE(rig.patches().size(), 2);
        QCOMPARE(Resume::fromJson(rig.cloud().resume(kId)->resume), named(QStringLiteral("C")));
        // Each call notified at its start and at its end.
        QCOMPARE(commandChanges.size(), 6);
        QVERIFY(!vm->updateResume().error() && !vm->updateResume().completed());
    }

    // The body is {"resume": …} with every key in the document's order at every level.
    void theUpdateSendsTheDocumentInItsOrder()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        auto vm = loadedViewModel(rig);
        Resume resume = named(QStringLiteral("李雷"));
        resume.projects = QList<ResumeProjectItem>{{QStringLiteral("风控"), QString(), QString(), QStringLiteral("负责人"), QString()}};
        QVERIFY(awaitTask(vm->updateResume().execute(kId, resume))->isOk());
        const RecordedRequest sent = rig.patches().at(0);
        QCOMPARE(sent.keyOrder(), QStringList{QStringLiteral("resume")});
        QCOMPARE(sent.keyOrder(QStringLiteral("resume")),
                 (QStringList{QStringLiteral("metadata"), QStringLiteral("personal_info"), QStringLiteral("professional_experience"),
                              QStringLiteral("education"), QStringLiteral("projects"), QStringLiteral("custom_sections")}));
        QCOMPARE(sent.keyOrder(QStringLiteral("resume.projects[]")),
                 (QStringList{QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("duration"), QStringLiteral("role"),
                              QStringLiteral("location")}));
        QCOMPARE(sent.json()[QStringLiteral("resume")][QStringLiteral("professional_experience")], QJsonValue(QJsonValue::Null));
        QCOMPARE(sent.json()[QStringLiteral("resume")][QStringLiteral("education")], QJsonValue(QJsonArray()));
        QVERIFY2(rig.api.cloud.violations().isEmpty(), qPrintable(rig.api.cloud.violations().join(u'\n')));
    }

    // B fails while C waits: everybody gets the error, C (not B) is held, and a retry sends C.
    void aFailureHoldsTheNewestUntilRetried_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<qint64>("businessCode");
        QTest::newRow("HTTP 500") << 500 << qint64(0);
        QTest::newRow("business code") << 0 << qint64(500101);
    }
    void aFailureHoldsTheNewestUntilRetried()
    {
        QFETCH(int, httpStatus);
        QFETCH(qint64, businessCode);
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);

        auto b = launch(vm->updateResume().execute(kId, named(QStringLiteral("B"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        auto c = launch(vm->updateResume().execute(kId, named(QStringLiteral("C"))));
        QVERIFY(!vm->canAnalyzeResume(kId));
        QVERIFY(httpStatus ? rig.cloud().failResumeUpdate(httpStatus) : rig.cloud().failResumeUpdateWithCode(businessCode));
        QTRY_VERIFY(b->done && c->done);
        QVERIFY(b->value->isError() && c->value->isError());
        QCOMPARE(b->value->error(), c->value->error());
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::error);
        QCOMPARE(vm->saveErrorFor(kId), b->value->error());
        QVERIFY(vm->hasPendingResumeSave(kId));
        QVERIFY(!vm->canAnalyzeResume(kId));
        QCOMPARE(rig.patches().size(), 1);

        // A flush in error gives the stored error and sends nothing.
        const auto flushed = awaitTask(vm->flushResumeSave(kId));
        QCOMPARE(flushed->error(), b->value->error());
        QCOMPARE(rig.patches().size(), 1);

        auto retried = launch(vm->retryResumeSave(kId));
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::saving);
        QVERIFY(!vm->saveErrorFor(kId));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QCOMPARE(Rig::sentName(rig.patches().at(1)), QStringLiteral("C"));
        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_VERIFY(retried->done);
        QVERIFY(retried->value->isOk());
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::idle);
        QVERIFY(vm->canAnalyzeResume(kId));
    }

    // An edit in error is held, answered with the stored error at once; the retry sends exactly it.
    void anEditInErrorSendsNothing()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        auto first = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QVERIFY(rig.cloud().failResumeUpdate(503));
        QTRY_VERIFY(first->done);

        auto second = launch(vm->updateResume().execute(kId, named(QStringLiteral("D"))));
        QVERIFY(second->done);
        QCOMPARE(second->value->error(), first->value->error());
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::error);
        QCOMPARE(rig.patches().size(), 1);

        rig.cloud().setHoldResumeUpdates(false);
        QVERIFY(awaitTask(vm->retryResumeSave(kId))->isOk());
        QCOMPARE(rig.patches().size(), 2);
        QCOMPARE(Rig::sentName(rig.patches().at(1)), QStringLiteral("D"));
        QVERIFY(!vm->hasPendingResumeSave(kId));

        // Nothing left to send: a flush answers at once and changes no state.
        QSignalSpy statuses(vm.get(), &ResumeViewModel::saveStatusesChanged);
        auto flushed = launch(vm->flushResumeSave(kId));
        QVERIFY(flushed->done);
        QVERIFY(flushed->value->isOk());
        QCOMPARE(statuses.size(), 0);
        QCOMPARE(rig.patches().size(), 2);
    }

    // An id never edited: idle, a flush and a retry are Ok without a request.
    void anIdNeverEditedIsIdle()
    {
        Rig rig;
        auto vm = loadedViewModel(rig);
        QCOMPARE(vm->saveStatusFor(QStringLiteral("9")), ResumeSaveStatus::idle);
        QVERIFY(awaitTask(vm->flushResumeSave(QStringLiteral("9")))->isOk());
        QVERIFY(awaitTask(vm->retryResumeSave(QStringLiteral("9")))->isOk());
        QVERIFY(!vm->saveErrorFor(QStringLiteral("9")));
        QVERIFY(!vm->hasPendingResumeSave(QStringLiteral("9")));
        QVERIFY(vm->canAnalyzeResume(QStringLiteral("9")));
        QCOMPARE(vm->saveStatuses(), QVariantMap());
        QCOMPARE(rig.patches().size(), 0);
    }

    // The save state as QML reads it, notified on every change.
    void saveStatesAreObservable()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        QSignalSpy statuses(vm.get(), &ResumeViewModel::saveStatusesChanged);
        auto saved = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(vm->saveStatuses().value(kId).value<ResumeViewModel::SaveStatus>(), ResumeViewModel::Saving);
        QCOMPARE(vm->saveStatusOf(kId), ResumeViewModel::Saving);
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QVERIFY(rig.cloud().failResumeUpdate(500));
        QTRY_VERIFY(saved->done);
        QCOMPARE(statuses.size(), 2);
        QCOMPARE(vm->saveStatusOf(kId), ResumeViewModel::Error);
    }

    // Different resumes save independently: one held does not hold the other.
    void idsRunIndependently()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("一"), QStringLiteral("1"));
        rig.cloud().addResume(QStringLiteral("二"), QStringLiteral("2"));
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        auto one = launch(vm->updateResume().execute(QStringLiteral("1"), named(QStringLiteral("A"))));
        auto two = launch(vm->updateResume().execute(QStringLiteral("2"), named(QStringLiteral("B"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 2);
        QVERIFY(rig.cloud().failResumeUpdate(500));
        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_VERIFY(one->done && two->done);
        QCOMPARE(vm->saveStatusFor(QStringLiteral("1")), ResumeSaveStatus::error);
        QCOMPARE(vm->saveStatusFor(QStringLiteral("2")), ResumeSaveStatus::idle);
    }

    // A drain goes on after its view model is gone.
    void aSaveOutlivesItsViewModel()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        auto a = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        auto b = launch(vm->updateResume().execute(kId, named(QStringLiteral("B"))));
        vm.reset();
        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_VERIFY(a->done && b->done);
        QCOMPARE(Resume::fromJson(rig.cloud().resume(kId)->resume), named(QStringLiteral("B")));
    }

    // The content of a resume (a name, a phone number) never reaches a log line; its id does.
    void logsNameTheIdOnly()
    {
        LogCapture logs;
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.api.cloud.script("GET", QStringLiteral("/api/resumes"), reply::status(500));
        auto vm = loadedViewModel(rig);
        Resume resume = named(QStringLiteral("韩梅梅"));
        resume.personalInfo.phone = QStringLiteral("13912345678");
        rig.api.cloud.script("PATCH", QStringLiteral("/api/resumes/{id}"), reply::status(500));
        QVERIFY(awaitTask(vm->updateResume().execute(kId, resume))->isError());
        QVERIFY(awaitTask(vm->createResume().execute({QStringLiteral("x"), resume})));
        QVERIFY(!logs.mentions(QStringLiteral("韩梅梅")));
        QVERIFY(!logs.mentions(QStringLiteral("13912345678")));
        QVERIFY(logs.contains(QStringLiteral("\"7\"")));
    }

    // --- The hand-off gate ---------------------------------------------------------------------------

    void theGateAsksOnlyAfterAFailure_data()
    {
        QTest::addColumn<bool>("failFirst");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("retryFails");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<int>("status");
        QTest::newRow("saved: no question") << false << QList<bool>{} << false << 0 << true << int(ResumeSaveStatus::idle);
        QTest::newRow("retry that saves") << true << QList<bool>{true} << false << 1 << true << int(ResumeSaveStatus::idle);
        QTest::newRow("cancel") << true << QList<bool>{false} << false << 1 << false << int(ResumeSaveStatus::error);
        QTest::newRow("retry fails, then cancel") << true << QList<bool>{true, false} << true << 2 << false << int(ResumeSaveStatus::error);
    }
    void theGateAsksOnlyAfterAFailure()
    {
        QFETCH(bool, failFirst);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, retryFails);
        QFETCH(int, asked);
        QFETCH(bool, passed);
        QFETCH(int, status);
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        auto saving = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QVERIFY(failFirst ? rig.cloud().failResumeUpdate(500) : rig.cloud().releaseResumeUpdate());
        QTRY_VERIFY(saving->done);

        ScriptedGatePresenter presenter;
        presenter.answers.assign(answers.cbegin(), answers.cend());
        QObject screen;
        auto gate = launch(ensureResumeSavedBeforeHandoff(&screen, kId, vm.get(), presenter));
        for (int i = 0; i < asked; ++i) {
            if (i < int(answers.size()) && answers.at(i)) {
                QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
                QVERIFY(retryFails ? rig.cloud().failResumeUpdate(500) : rig.cloud().releaseResumeUpdate());
            }
        }
        QTRY_VERIFY(gate->done);
        QCOMPARE(*gate->value, passed);
        QCOMPARE(presenter.asked, asked);
        QCOMPARE(int(vm->saveStatusFor(kId)), status);
    }

    // With the screen gone the gate ends (OwnerGone) without asking; the send it waited for still
    // went out.
    void theGateWithoutItsScreenEndsWithoutAsking()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        auto saving = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        ScriptedGatePresenter presenter;
        presenter.answers = {true};
        auto screen = std::make_unique<QObject>();
        auto gate = launch(ensureResumeSavedBeforeHandoff(screen.get(), kId, vm.get(), presenter));
        screen.reset();
        QVERIFY(rig.cloud().failResumeUpdate(500));
        QTRY_VERIFY(gate->done);
        QVERIFY(!gate->returned());
        QVERIFY(gate->raisedAs<OwnerGone>());
        QCOMPARE(presenter.asked, 0);
        QCOMPARE(rig.patches().size(), 1);
        QVERIFY(saving->done);
    }

    // The QML presenter: the question waits for the dialog's answer; a gate that goes answers no.
    void theGateObjectWaitsForItsAnswer()
    {
        auto gate = std::make_unique<ResumeSaveGate>();
        QSignalSpy asked(gate.get(), &ResumeSaveGate::confirmationNeeded);
        auto yes = launch(gate->confirmRetrySave());
        QVERIFY(gate->asking());
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(!yes->done);
        gate->answer(true);
        QTRY_VERIFY(yes->done);
        QCOMPARE(*yes->value, true);
        QVERIFY(!gate->asking());

        auto gone = launch(gate->confirmRetrySave());
        gate.reset();
        QTRY_VERIFY(gone->done);
        QCOMPARE(*gone->value, false);
    }

    // --- canAnalyzeResume --------------------------------------------------------------------------

    void canAnalyzeOnlyASettledResume()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("简历"), kId);
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        QVERIFY(vm->canAnalyzeResume(kId));
        auto a = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        QVERIFY(!vm->canAnalyzeResume(kId)); // in flight
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        auto b = launch(vm->updateResume().execute(kId, named(QStringLiteral("B"))));
        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_COMPARE(rig.patches().size(), 2);
        QVERIFY(!vm->canAnalyzeResume(kId)); // the edit that waited is on its way
        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_VERIFY(b->done);
        QVERIFY(vm->canAnalyzeResume(kId));
    }

    // --- Paging ------------------------------------------------------------------------------------

    void theListLoadsPageByPage()
    {
        Rig rig;
        rig.cloud().setPageSize(20);
        for (int i = 0; i < 47; ++i) {
            rig.cloud().addResume(QStringLiteral("简历 %1").arg(i));
        }
        auto vm = std::make_unique<ResumeViewModel>(rig.repository);
        QAbstractItemModelTester tester(vm->threadsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(vm->firstPageSettled());
        QCOMPARE(vm->threadsModel()->rowCount(), 20);
        QCOMPARE(vm->totalPages(), 3);
        QCOMPARE(vm->firstPageCount(), 20);
        QCOMPARE(vm->listGeneration(), 1);
        QCOMPARE(vm->threadsModel()->data(vm->threadsModel()->index(0), ResumeSummaryListModel::TitleRole).toString(),
                 QStringLiteral("简历 46"));

        vm->loadMoreThreads();
        QTRY_COMPARE(vm->threadsModel()->rowCount(), 40);
        vm->loadMoreThreads();
        QTRY_COMPARE(vm->threadsModel()->rowCount(), 47);
        QCOMPARE(vm->currentPage(), 3);
        // On the last page nothing more is asked.
        vm->loadMoreThreads();
        QCOMPARE(vm->currentPage(), 3);
        QCOMPARE(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resumes")).size(), 3);
        // Every page is loaded: there is no total to work out.
        QVERIFY(awaitTask(vm->resolveTotalResumes()));
        QCOMPARE(vm->resolvedTotal(), std::nullopt);
        QCOMPARE(rig.api.cloud.requestsTo("GET", QStringLiteral("/api/resumes")).size(), 3);

        vm->resetThreads();
        QCOMPARE(vm->firstPageSettled(), false);
        QTRY_VERIFY(vm->firstPageSettled());
        QCOMPARE(vm->currentPage(), 1);
        QCOMPARE(vm->threadsModel()->rowCount(), 20);
        QCOMPARE(vm->listGeneration(), 2);
    }

    void theTotalComesFromTheLastPage_data()
    {
        QTest::addColumn<int>("lastPageCount");
        QTest::addColumn<std::optional<qint64>>("total");
        QTest::newRow("7 on page 3") << 7 << std::optional<qint64>(47);
        QTest::newRow("25 on page 3") << 25 << std::optional<qint64>();
        QTest::newRow("an empty page 3") << 0 << std::optional<qint64>();
    }
    void theTotalComesFromTheLastPage()
    {
        QFETCH(int, lastPageCount);
        QFETCH(std::optional<qint64>, total);
        Rig rig;
        rig.cloud().setPageSize(20);
        for (int i = 0; i < 47; ++i) {
            rig.cloud().addResume(QStringLiteral("简历 %1").arg(i));
        }
        auto vm = loadedViewModel(rig);
        QSignalSpy changes(vm.get(), &ResumeViewModel::changed);
        rig.api.cloud.script("GET", QStringLiteral("/api/resumes"), reply::ok(pageOf(3, lastPageCount)));
        QVERIFY(awaitTask(vm->resolveTotalResumes()));
        QCOMPARE(rig.pageReads(3).size(), 1);
        QCOMPARE(vm->resolvedTotal(), total);
        QCOMPARE(vm->resolvedTotalValue(), total ? QVariant(*total) : QVariant());
        QCOMPARE(vm->resolvedFor(), 3);
        QVERIFY(!vm->resolving());
        QCOMPARE(changes.size(), 1);
        // Resolved for these pages (a total or none): not asked again.
        QVERIFY(awaitTask(vm->resolveTotalResumes()));
        QCOMPARE(rig.pageReads(3).size(), 1);
        if (total) {
            vm->resetThreads();
            QTRY_VERIFY(vm->firstPageSettled());
            QCOMPARE(vm->resolvedTotal(), std::nullopt);
            QCOMPARE(vm->resolvedFor(), -1);
        }
    }

    // A page-1 reload during the resolution: the old answer is dropped and it starts again.
    void aReloadRestartsTheResolution()
    {
        Rig rig;
        rig.cloud().setPageSize(20);
        for (int i = 0; i < 47; ++i) {
            rig.cloud().addResume(QStringLiteral("简历 %1").arg(i));
        }
        auto vm = loadedViewModel(rig);
        rig.api.cloud.script("GET", QStringLiteral("/api/resumes"), reply::hang());
        auto resolving = launch(vm->resolveTotalResumes());
        QTRY_COMPARE(rig.api.cloud.unanswered().size(), 1);
        QVERIFY(vm->resolving());
        // A second call while one runs does nothing.
        QVERIFY(awaitTask(vm->resolveTotalResumes()));

        vm->resetThreads();
        QTRY_VERIFY(vm->firstPageSettled());
        QCOMPARE(vm->listGeneration(), 2);
        // The old list's answer (5 on page 3 → 45) arrives late.
        rig.api.cloud.unanswered().at(0)->respondOk(pageOf(3, 5));
        QTRY_VERIFY(resolving->done);
        QCOMPARE(rig.pageReads(3).size(), 2);
        QCOMPARE(vm->resolvedTotal(), std::optional<qint64>(47));
        QVERIFY(!vm->resolving());
    }

    // Nothing is worked out before page 1 settles or after it failed; a failed reload keeps the list.
    void aFailedFirstPageKeepsTheList()
    {
        Rig rig;
        rig.cloud().setPageSize(20);
        for (int i = 0; i < 47; ++i) {
            rig.cloud().addResume(QStringLiteral("简历 %1").arg(i));
        }
        auto vm = loadedViewModel(rig);
        rig.api.cloud.script("GET", QStringLiteral("/api/resumes"), reply::status(500));
        vm->resetThreads();
        QTRY_VERIFY(vm->firstPageSettled());
        QVERIFY(vm->firstPageFailed());
        QCOMPARE(vm->threadsModel()->rowCount(), 20);
        QCOMPARE(vm->listGeneration(), 1);
        QVERIFY(awaitTask(vm->resolveTotalResumes()));
        QCOMPARE(rig.pageReads(3).size(), 0);

        QVERIFY(awaitTask(vm->load().execute()));
        QVERIFY(vm->load().completed());
        QVERIFY(!vm->firstPageFailed());
    }

    // Each account lists and reaches only its own resumes: a new account starts with none.
    void resumesBelongToTheirAccount()
    {
        Rig rig;
        auto &users = rig.api.cloud.area<FakeUserCloud>();
        const QString owner = users.addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"));
        const QString other = users.addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"));
        rig.cloud().addResume(QStringLiteral("我的简历"), kId, {}, owner);
        rig.api.signIn(users.issueToken(other));
        auto vm = loadedViewModel(rig);
        QVERIFY(!vm->firstPageFailed());
        QCOMPARE(vm->threadsModel()->rowCount(), 0);
        QVERIFY(awaitTask(vm->getResume().execute(kId)));
        QVERIFY(vm->getResume().error());
        QVERIFY(awaitTask(vm->updateResume().execute(kId, named(QStringLiteral("A"))))->isError());
        QCOMPARE(rig.cloud().resume(kId)->resume, QJsonObject());

        rig.api.signIn(users.issueToken(owner));
        vm->resetThreads();
        QTRY_COMPARE(vm->threadsModel()->rowCount(), 1);
    }

    // An edit queued while another of the same resume is out, and the login changes before that
    // one is answered (a sign-out, with or without another account's sign-in): the queued edit is
    // the first account's and goes out neither under the next login nor without one. The resume's
    // save fails as a failed send does, holding the edit; the next account's resumes stay untouched.
    void aQueuedEditGoesOutOnlyUnderItsLogin_data()
    {
        QTest::addColumn<bool>("anotherAccount");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in as another account") << true;
    }
    void aQueuedEditGoesOutOnlyUnderItsLogin()
    {
        QFETCH(bool, anotherAccount);
        Rig rig;
        auto &users = rig.api.cloud.area<FakeUserCloud>();
        const QString owner = users.addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"));
        const QString other = users.addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"));
        rig.cloud().addResume(QStringLiteral("简历"), kId, {}, owner);
        rig.api.signIn(users.issueToken(owner));
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        auto a = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        auto b = launch(vm->updateResume().execute(kId, named(QStringLiteral("B"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        if (anotherAccount) {
            rig.api.signIn(users.issueToken(other));
        } else {
            rig.api.client->setAuthHeaderProvider([] { return std::optional<QString>(); });
        }
        QVERIFY(rig.cloud().releaseResumeUpdate());
        QTRY_VERIFY(a->done && b->done);
        QCOMPARE(rig.patches().size(), 1);
        QCOMPARE(Rig::sentName(rig.patches().at(0)), QStringLiteral("A"));
        QVERIFY(b->value->errorAs<ApiLoginChangedException>());
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::error);
        QVERIFY(vm->hasPendingResumeSave(kId));
        QCOMPARE(Resume::fromJson(rig.cloud().resume(kId)->resume), named(QStringLiteral("A")));
        QCOMPARE(rig.cloud().resumesOf(other).size(), 0);
    }

    // A retry is asked for on the resume's own page, which only its account sees: it goes out under
    // the login in place then, also when the account's token was replaced after the failed send.
    void aRetryGoesOutUnderTheLoginInPlace()
    {
        Rig rig;
        auto &users = rig.api.cloud.area<FakeUserCloud>();
        const QString owner = users.addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"));
        rig.cloud().addResume(QStringLiteral("简历"), kId, {}, owner);
        rig.api.signIn(users.issueToken(owner));
        rig.cloud().setHoldResumeUpdates(true);
        auto vm = loadedViewModel(rig);
        auto a = launch(vm->updateResume().execute(kId, named(QStringLiteral("A"))));
        QTRY_COMPARE(rig.cloud().heldResumeUpdates(), 1);
        QVERIFY(rig.cloud().failResumeUpdate(500));
        QTRY_VERIFY(a->done);
        QCOMPARE(vm->saveStatusFor(kId), ResumeSaveStatus::error);
        const QString replaced = users.issueToken(owner);
        rig.api.signIn(replaced);
        rig.cloud().setHoldResumeUpdates(false);
        const auto retried = awaitTask(vm->retryResumeSave(kId));
        QVERIFY(retried);
        QVERIFY2(retried->isOk(), qPrintable(retried->errorText()));
        QCOMPARE(rig.patches().size(), 2);
        QCOMPARE(rig.patches().at(1).header("authorization"), (QStringLiteral("Bearer ") + replaced).toUtf8());
        QCOMPARE(Resume::fromJson(rig.cloud().resume(kId)->resume), named(QStringLiteral("A")));
    }

    // --- Creating a resume ------------------------------------------------------------------------

    void createSendsTitleThenContentThenReads()
    {
        Rig rig;
        auto vm = loadedViewModel(rig);
        rig.api.cloud.clearRequests();
        const Resume content = named(QStringLiteral("李雷"));
        QVERIFY(awaitTask(vm->createResume().execute({QStringLiteral("未命名简历"), content})));
        QVERIFY(vm->createResume().completed());
        const Thread created = vm->createResume().result()->value();
        QCOMPARE(created.title, QStringLiteral("未命名简历"));
        QCOMPARE(created.resume, std::optional<Resume>(content));
        QStringList sent;
        for (const RecordedRequest &request : rig.api.cloud.requests()) {
            sent.append(request.describe());
        }
        QCOMPARE(sent, (QStringList{QStringLiteral("POST /api/resumes"), QStringLiteral("PATCH /api/resumes/") + created.id,
                                    QStringLiteral("GET /api/resumes/") + created.id}));
        QCOMPARE(rig.patches().at(0).keyOrder(), QStringList{QStringLiteral("resume")});
        QCOMPARE(vm->saveStatusFor(created.id), ResumeSaveStatus::idle);
    }

    void createEndsWithTheFirstError_data()
    {
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("leftOnServer");
        QTest::newRow("title") << QByteArray("POST") << 1 << false;
        QTest::newRow("content") << QByteArray("PATCH") << 2 << true;
        QTest::newRow("read back") << QByteArray("GET") << 3 << true;
    }
    void createEndsWithTheFirstError()
    {
        QFETCH(QByteArray, failing);
        QFETCH(int, requests);
        QFETCH(bool, leftOnServer);
        Rig rig;
        auto vm = loadedViewModel(rig);
        rig.api.cloud.clearRequests();
        rig.api.cloud.script(failing, failing == "POST" ? QStringLiteral("/api/resumes") : QStringLiteral("/api/resumes/{id}"),
                             reply::businessError(500201, QStringLiteral("失败")));
        QVERIFY(awaitTask(vm->createResume().execute({QStringLiteral("x"), named(QStringLiteral("A"))})));
        QVERIFY(vm->createResume().error());
        QCOMPARE(rig.api.cloud.requests().size(), requests);
        QCOMPARE(rig.cloud().resumes().size(), leftOnServer ? 1 : 0);
    }

    // The view model goes (its page left) while the creation waits for the title's answer: the
    // content still follows it, so the resume the user created is there whole, not as a bare title;
    // only the read that would have shown it is not sent, and nothing is logged as a failure.
    void aCreationOutlivesItsViewModel()
    {
        LogCapture logs;
        Rig rig;
        auto vm = loadedViewModel(rig);
        rig.api.cloud.clearRequests();
        rig.api.cloud.holdWhere([](const RecordedRequest &request) { return request.method == "POST" && request.path == QStringLiteral("/api/resumes"); });
        auto creating = launch(vm->createResume().execute({QStringLiteral("未命名简历"), named(QStringLiteral("李雷"))}));
        QTRY_COMPARE(rig.api.cloud.held().size(), 1);
        vm.reset();
        rig.api.cloud.holdWhere({});
        QCOMPARE(rig.api.cloud.releaseHeld(), 1);
        QTRY_COMPARE(rig.patches().size(), 1);
        QTRY_VERIFY(creating->done);
        QCOMPARE(rig.cloud().resumes().size(), 1);
        const FakeInterviewCloud::StoredResume stored = rig.cloud().resumes().constFirst();
        QCOMPARE(stored.title, QStringLiteral("未命名简历"));
        QCOMPARE(stored.resume[QStringLiteral("personal_info")][QStringLiteral("name")].toString(), QStringLiteral("李雷"));
        QCOMPARE(rig.patches().constFirst().keyOrder(), QStringList{QStringLiteral("resume")});
        QStringList sent;
        for (const RecordedRequest &request : rig.api.cloud.requests()) {
            sent.append(request.describe());
        }
        QCOMPARE(sent, (QStringList{QStringLiteral("POST /api/resumes"), QStringLiteral("PATCH /api/resumes/") + stored.id}));
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }

    // The login changes while the creation is under way (a sign-out, with or without the sign-in
    // of another account): as the title is about to leave, or while it waits for its answer. The
    // resume is the first account's: nothing of it is sent under the next login, nor without one
    // (a resume made before stays with its title alone); the creation ends with that error, and
    // the next account's resumes stay untouched.
    void aCreationGoesOnOnlyUnderItsLogin_data()
    {
        QTest::addColumn<bool>("anotherAccount");
        QTest::addColumn<bool>("titleSent");
        QTest::newRow("signed out as the title leaves") << false << false;
        QTest::newRow("another account as the title leaves") << true << false;
        QTest::newRow("signed out while the title is answered") << false << true;
        QTest::newRow("another account while the title is answered") << true << true;
    }
    void aCreationGoesOnOnlyUnderItsLogin()
    {
        QFETCH(bool, anotherAccount);
        QFETCH(bool, titleSent);
        Rig rig;
        auto &users = rig.api.cloud.area<FakeUserCloud>();
        const QString owner = users.addAccount(QStringLiteral("+8613900000001"), QStringLiteral("pw-1"));
        const QString other = users.addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"));
        rig.api.signIn(users.issueToken(owner));
        auto vm = loadedViewModel(rig);
        rig.api.cloud.clearRequests();
        if (titleSent) {
            rig.api.cloud.holdWhere(
                [](const RecordedRequest &request) { return request.method == "POST" && request.path == QStringLiteral("/api/resumes"); });
        } else {
            // The request's headers are still being gathered when the login changes.
            rig.api.deviceInfo.slow = true;
        }
        auto creating = launch(vm->createResume().execute({QStringLiteral("未命名简历"), named(QStringLiteral("李雷"))}));
        if (titleSent) {
            QTRY_COMPARE(rig.api.cloud.held().size(), 1);
        }
        if (anotherAccount) {
            rig.api.signIn(users.issueToken(other));
        } else {
            rig.api.client->setAuthHeaderProvider([] { return std::optional<QString>(); });
        }
        if (titleSent) {
            rig.api.cloud.holdWhere({});
            QCOMPARE(rig.api.cloud.releaseHeld(), 1);
        } else {
            rig.api.deviceInfo.release();
        }
        QTRY_VERIFY(creating->done);
        QStringList sent;
        for (const RecordedRequest &request : rig.api.cloud.requests()) {
            sent.append(request.describe());
        }
        QCOMPARE(sent, titleSent ? QStringList{QStringLiteral("POST /api/resumes")} : QStringList{});
        QVERIFY(vm->createResume().error());
        QVERIFY(vm->createResume().result()->errorAs<ApiLoginChangedException>());
        QCOMPARE(rig.cloud().resumesOf(owner).size(), titleSent ? 1 : 0);
        if (titleSent) {
            QCOMPARE(rig.cloud().resumesOf(owner).constFirst().resume, QJsonObject());
        }
        QCOMPARE(rig.cloud().resumesOf(other).size(), 0);
    }

    // The remaining commands forward one call each and leave the list alone.
    void commandsForwardOneCall()
    {
        Rig rig;
        rig.cloud().addResume(QStringLiteral("旧标题"), kId);
        auto vm = loadedViewModel(rig);
        QVERIFY(awaitTask(vm->updateResumeTitle().execute({kId, QStringLiteral("新标题")})));
        QVERIFY(vm->updateResumeTitle().completed());
        QCOMPARE(rig.cloud().resume(kId)->title, QStringLiteral("新标题"));
        QVERIFY(awaitTask(vm->getResume().execute(kId)));
        QCOMPARE(vm->getResume().result()->value().title, QStringLiteral("新标题"));
        QVERIFY(awaitTask(vm->listResumes().execute(1)));
        QCOMPARE(vm->listResumes().result()->value().threads.size(), 1);
        QVERIFY(awaitTask(vm->deleteResume().execute(kId)));
        QVERIFY(vm->deleteResume().completed());
        QVERIFY(!rig.cloud().resume(kId));
        QCOMPARE(vm->threadsModel()->rowCount(), 1);
        QCOMPARE(vm->threadsModel()->data(vm->threadsModel()->index(0), ResumeSummaryListModel::TitleRole).toString(),
                 QStringLiteral("旧标题"));
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeViewModel)
#include "tst_resume_view_model.moc"
