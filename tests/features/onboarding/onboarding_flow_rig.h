#pragma once

// The first-run flow's view model as the onboarding screen builds it, over a fresh fake cloud with
// a signed-in account: the real resume-import coordinator (scripted through the fake's import
// area), the real analysis, plan and onboarding clients, the progress and default-JD stores on one
// preferences service, Home's hand-off, recorded analytics, the fake clock and numbered request ids.

#include "../resumes/resume_import_rig.h"

#include "onboarding/api/onboarding_api.h"
#include "onboarding/data/onboarding_progress_store.h"
#include "onboarding/view_models/onboarding_flow_view_model.h"

#include "copilot/home/home_interview_controller.h"
#include "interview/data/interview_default_jd_store.h"
#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "mock_interview/api/mock_interview_api.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "resume_analysis/api/resume_analysis_api.h"
#include "resume_analysis/data/resume_analysis_repository.h"

#include "fake_cloud_analysis.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_mock_prep.h"
#include "fake_cloud_onboarding.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace vq::test {

class FlowAnalytics final : public AppAnalyticsService
{
public:
    struct Event {
        QString name;
        AnalyticsProperties properties;

        [[nodiscard]] QVariant value(const QString &key) const
        {
            for (const auto &[name, value] : properties) {
                if (name == key) {
                    return value;
                }
            }
            return {};
        }
        [[nodiscard]] bool has(const QString &key) const { return value(key).isValid(); }
    };

    QCoro::Task<bool> track(QString eventName, AnalyticsProperties properties = {}) override
    {
        events.append({eventName, properties});
        co_return true;
    }

    // The onboarding actions sent, each "<screen>/<action>".
    [[nodiscard]] QStringList actions() const
    {
        QStringList list;
        for (const Event &event : events) {
            list.append(event.value(QStringLiteral("screen")).toString() + QLatin1Char('/') + event.value(QStringLiteral("action")).toString());
        }
        return list;
    }
    [[nodiscard]] QList<Event> named(const QString &action) const
    {
        QList<Event> found;
        for (const Event &event : events) {
            if (event.value(QStringLiteral("action")).toString() == action) {
                found.append(event);
            }
        }
        return found;
    }

    QList<Event> events;
};

struct OnboardingFlowRig : ResumeImportRig {
    OnboardingFlowRig()
    {
        analyses().setClock([this] { return clock().nowMs(); });
        importer = coordinator();
    }

    FakeAnalysisCloud &analyses() { return cloud().area<FakeAnalysisCloud>(); }
    FakeJdAnalysisCloud &jds() { return cloud().area<FakeJdAnalysisCloud>(); }
    FakeMockPrepCloud &plans() { return cloud().area<FakeMockPrepCloud>(); }
    FakeOnboardingCloud &onboarding() { return cloud().area<FakeOnboardingCloud>(); }

    // `mockInterview` stands in for the rig's own mock-interview repository when given.
    std::unique_ptr<OnboardingFlowViewModel> makeFlow(MockInterviewRepository *mockInterview = nullptr)
    {
        OnboardingFlowDependencies dependencies{
            .accountScope = scopes,
            .analytics = analytics,
            .defaultJdStore = &defaultJd,
            .homeHandoff = &handoff,
            .interview = interview,
            .jdAnalysis = jdRepository,
            .mockInterview = mockInterview ? *mockInterview : static_cast<MockInterviewRepository &>(mockRepository),
            .api = onboardingApi,
            .progressStore = progressStore,
            .resumeAnalysis = resumeAnalysisRepository,
            .importCoordinator = *importer,
            .clock = clock(),
            .requestIds = [this] { return QStringLiteral("10000000-0000-4000-8000-%1").arg(++nextFlowRequest, 12, 10, QLatin1Char('0')); },
        };
        return std::make_unique<OnboardingFlowViewModel>(std::move(dependencies));
    }

    // A flow started to its first page.
    std::unique_ptr<OnboardingFlowViewModel> startedFlow(MockInterviewRepository *mockInterview = nullptr)
    {
        auto flow = makeFlow(mockInterview);
        completed(flow->start());
        return flow;
    }

    std::optional<OnboardingProgress> stored()
    {
        const Result<std::optional<OnboardingProgress>> read = completed(progressStore.read(scope()));
        return read.isOk() ? read.value() : std::nullopt;
    }

    // The import the flow began, through the fake's job, until the flow holds the resume id.
    bool finishImport(OnboardingFlowViewModel &flow)
    {
        const QString requestId = flow.progress()->resumeImportRequestId.value_or(QString());
        if (!QTest::qWaitFor([&] {
                const auto session = importer->sessionForRequest(requestId);
                return session && session->job;
            })) {
            qWarning("the flow's import never got its job");
            return false;
        }
        const qint64 jobId = importer->sessionForRequest(requestId)->job->jobId;
        if (!QTest::qWaitFor([&] { return !imports().openStreams(jobId).isEmpty(); })) {
            qWarning("the job's stream never opened");
            return false;
        }
        imports().succeed(jobId, resumeJson());
        return QTest::qWaitFor([&] { return flow.progress()->resumeId.has_value(); });
    }

    // Both analyses, the fit and the interview plan succeed on their first polls; the job report
    // has one topic with one question.
    void scriptPreparationSucceeds()
    {
        analyses().setCreatedCourse({{0, QStringLiteral("succeeded")}});
        jds().setCreatedCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")},
                               FakeJdAnalysisCloud::schema2Report(QStringLiteral("支付后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({1})));
        plans().setFitCourse(QStringLiteral("queued"), {QStringLiteral("succeeded")});
        plans().setProtocolCourse({QStringLiteral("succeeded")});
    }

    // The import finished and a typed job description created its analysis: both analyses run.
    bool reachAnalysis(OnboardingFlowViewModel &flow)
    {
        completed(flow.importResume(file(QStringLiteral("cv.pdf")), QStringLiteral("简历.pdf")));
        if (!finishImport(flow) || !QTest::qWaitFor([&] { return flow.progress()->resumeAnalysisAttemptId.has_value(); })) {
            return false;
        }
        flow.updateJdDraft(QStringLiteral("负责支付系统的后端开发"));
        completed(flow.submitJd());
        return flow.progress()->jdAttemptId.has_value() && flow.step() == OnboardingStep::analysis;
    }

    // Advances the clock a second at a time until `done`.
    template<typename Done>
    bool pollUntil(Done done)
    {
        return QTest::qWaitFor([&] {
            if (done()) {
                return true;
            }
            clock().advance(std::chrono::milliseconds(1000));
            return done();
        }, 10000);
    }

    static QJsonObject resumeJson()
    {
        return {{QStringLiteral("personal_info"), QJsonObject{{QStringLiteral("name"), QStringLiteral(" 李明 ")}}},
                {QStringLiteral("professional_experience"),
                 QJsonArray{QJsonObject{{QStringLiteral("company"), QStringLiteral("示例科技")},
                                        {QStringLiteral("position"), QStringLiteral("后端工程师")},
                                        {QStringLiteral("duration"), QStringLiteral("2021-2024")}},
                            QJsonObject{{QStringLiteral("company"), QStringLiteral("另一家公司")}}}},
                {QStringLiteral("projects"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("订单系统")}}}}};
    }

    // The number of requests to `path` whose body carried each request id.
    QMap<QString, int> requestIdsSentTo(const QString &path)
    {
        QMap<QString, int> ids;
        for (const RecordedRequest &request : cloud().requestsTo("POST", path)) {
            ++ids[request.json().toObject().value(QStringLiteral("request_id")).toString()];
        }
        return ids;
    }

    JdAnalysisApiImpl jdApi{*api.client};
    JdAnalysisRepositoryImpl jdRepository{jdApi};
    ResumeAnalysisApiImpl resumeAnalysisApi{*api.client};
    ResumeAnalysisRepositoryImpl resumeAnalysisRepository{resumeAnalysisApi};
    MockInterviewApiImpl mockApi{*api.client};
    MockInterviewRepositoryImpl mockRepository{mockApi};
    OnboardingApiImpl onboardingApi{*api.client};
    SharedPreferencesOnboardingProgressStore progressStore{preferences};
    SharedPreferencesInterviewDefaultJdStore defaultJd{preferences, scopes};
    InterviewHomeHandoff handoff;
    FlowAnalytics analytics;
    std::unique_ptr<ResumeImportCoordinator> importer;
    int nextFlowRequest = 0;
};

} // namespace vq::test
