#pragma once

// The knowledge base as the registry wires it, over a fresh fake cloud with a signed-in account:
// the interview, user and order repositories, recorded analytics and toasts, the fake clock.

#include "purchase_test_rig.h"
#include "recording_notifications.h"

#include "knowledge_base/view_models/knowledge_base_view_model.h"

#include "account/api/user_api.h"
#include "account/data/user_repository.h"
#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"

#include "fake_cloud_knowledge_base.h"

#include <QTest>

#include <memory>

namespace vq::test {

struct KnowledgeBaseRig {
    KnowledgeBaseRig() = default;

    FakeCloud &cloud() { return purchase.cloud(); }
    FakeKnowledgeBaseCloud &kb() { return purchase.cloud().area<FakeKnowledgeBaseCloud>(); }
    FakeClock &clock() { return purchase.api.clock; }
    void setPoints(qint64 points) { purchase.users().addPoints(purchase.userId, points - purchase.points()); }
    [[nodiscard]] int requestsTo(const QByteArray &method, const QString &path) const
    {
        return int(purchase.api.cloud.requestsTo(method, path).size());
    }
    // Adds `count` pairs "问题 n" / "答案 n".
    void seedPairs(int count)
    {
        for (int i = 1; i <= count; ++i) {
            kb().addPair(QStringLiteral("问题 %1").arg(i), QStringLiteral("答案 %1").arg(i), purchase.userId);
        }
    }
    std::unique_ptr<KnowledgeBaseViewModel> viewModel()
    {
        return std::make_unique<KnowledgeBaseViewModel>(purchase.analytics, interview, purchase.orders, users);
    }
    // Waits for the view model's first load (started by its constructor).
    static bool loaded(KnowledgeBaseViewModel &vm)
    {
        return QTest::qWaitFor([&vm] { return !vm.load().running(); }, 5000);
    }

    PurchaseRig purchase;
    UserApiImpl userApi{*purchase.api.client};
    UserRepositoryImpl users{userApi, purchase.api.identity};
    InterviewApiImpl interviewApi{*purchase.api.client};
    InterviewRepositoryImpl interview{interviewApi, ApiOrigin::parse(purchase.api.cloud.origin()), purchase.api.preferences,
                                      purchase.api.clock};
    RecordingNotifications notifications;
};

} // namespace vq::test
