#pragma once

#include "interview/domain/knowledge_base.h"

#include "utils/command.h"
#include "utils/exceptions.h"
#include "utils/result.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace vq {

class AppAnalyticsService;
class InterviewRepository;
class OrderRepository;
class UserRepository;

// How full the knowledge base is, as every knowledge-base screen shows it.
enum class KnowledgeBaseCapacityState { loading, available, nearLimit, full };

// "KnowledgeBaseCapacityState." followed by the value's name.
[[nodiscard]] QString knowledgeBaseCapacityStateText(KnowledgeBaseCapacityState state);

// `loading` without a snapshot; otherwise `nearLimit` from three quarters of a positive capacity,
// `available` below it, and `full` at or above the capacity or when the capacity is not positive.
[[nodiscard]] KnowledgeBaseCapacityState knowledgeBaseCapacityStateOf(bool hasSnapshot, qint64 total, qint64 limit);

// The capacity notice: "知识库满了。扩容 250 点 / 50 条，一年有效。" when a snapshot shows no room, else
// "还能加 <limit − total> 条。扩容 250 点 / 50 条，一年有效。" (0 without a snapshot).
[[nodiscard]] QString knowledgeBaseCapacityNoticeText(bool hasSnapshot, qint64 total, qint64 limit);

// A capacity purchase that the points balance cannot pay: `required` points, `available` known.
class KnowledgeBaseInsufficientPointsException : public Exception
{
public:
    KnowledgeBaseInsufficientPointsException(qint64 required, qint64 available);
    [[nodiscard]] qint64 required() const { return m_required; }
    [[nodiscard]] qint64 available() const { return m_available; }
    // "点数不足：扩容需要 <required> 点，现在有 <available> 点。"
    [[nodiscard]] QString toString() const override;

private:
    qint64 m_required;
    qint64 m_available;
};

// The one state holder of the knowledge base: a capacity snapshot (capacity, points balance and
// entry count), the entries read so far page by page, the capacity state, the quantity of packs
// chosen for purchase, and one command per change (add, change, delete, buy capacity).
//
// Reads overlap only through two generation counters: every snapshot refresh supersedes earlier
// refreshes and any page read still running; every page read supersedes earlier page reads; a list
// reset supersedes a running refresh. A superseded read returns Ok and applies nothing. The add,
// change and delete commands change nothing here: the screen that ran them reloads the list or the
// snapshot. It holds no timer; whoever creates it owns it. After dispose() it never emits changed()
// again, while reads still running complete silently.
class KnowledgeBaseViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the screen that shows the knowledge base")
    Q_PROPERTY(int currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(qint64 limit READ limit NOTIFY changed)
    Q_PROPERTY(qint64 points READ points NOTIFY changed)
    Q_PROPERTY(bool hasCapacitySnapshot READ hasCapacitySnapshot NOTIFY changed)
    Q_PROPERTY(bool isLoadingPage READ isLoadingPage NOTIFY changed)
    Q_PROPERTY(bool isRefreshingSnapshot READ isRefreshingSnapshot NOTIFY changed)
    Q_PROPERTY(bool hasLoadMoreError READ hasLoadMoreError NOTIFY changed)
    Q_PROPERTY(int purchaseQuantity READ purchaseQuantity NOTIFY changed)
    Q_PROPERTY(CapacityState capacityState READ qmlCapacityState NOTIFY changed)
    Q_PROPERTY(int pairCount READ pairCount NOTIFY changed)
    Q_PROPERTY(QString capacityNoticeText READ capacityNoticeText NOTIFY changed)
    Q_PROPERTY(vq::Command *loadCommand READ loadCommand CONSTANT)

public:
    enum CapacityState {
        Loading = int(KnowledgeBaseCapacityState::loading),
        Available = int(KnowledgeBaseCapacityState::available),
        NearLimit = int(KnowledgeBaseCapacityState::nearLimit),
        Full = int(KnowledgeBaseCapacityState::full),
    };
    Q_ENUM(CapacityState)

    // One pack: 50 more entries for 250 points, valid one year.
    static constexpr qint64 pointsPerPack = 250;
    static constexpr qint64 pairsPerPack = 50;
    static constexpr int maxPurchaseQuantity = 100;

    // Starts `load` at once. The services must outlive every read this view model starts.
    KnowledgeBaseViewModel(AppAnalyticsService &analytics, InterviewRepository &interview, OrderRepository &orders,
                           UserRepository &users, QObject *parent = nullptr);
    ~KnowledgeBaseViewModel() override;

    // The commands, each ignoring execute() while it runs.
    [[nodiscard]] Command0<void> &load() { return *m_load; }
    [[nodiscard]] Command1<GetQaPairsResponse, int> &getQaPairs() { return *m_getQaPairs; }
    [[nodiscard]] Command1<void, QString> &deleteQaPair() { return *m_deleteQaPair; }
    [[nodiscard]] Command1<void, QaPair> &updateQaPair() { return *m_updateQaPair; }
    [[nodiscard]] Command1<void, QaPair> &storeQaPair() { return *m_storeQaPair; }
    [[nodiscard]] Command0<qint64> &getNumberOfQaPairsLimit() { return *m_getLimit; }
    // Error(KnowledgeBaseInsufficientPointsException) when the known balance (or the server's
    // 407002) says the points do not suffice; every other failure is the order's own.
    [[nodiscard]] Command1<void, int> &purchaseKnowledgeBaseCapacity() { return *m_purchase; }

    // Reloads capacity, points and page 1, one after the other; applies them together.
    QCoro::Task<Result<void>> refreshCapacitySnapshot();
    // The next page, when there is one and nothing else runs or has failed.
    Q_INVOKABLE void loadMoreQaPairs();
    // Page 1 in place of the list (capacity and points are not reloaded).
    Q_INVOKABLE void resetQaPairs();
    // After a failed next page: clears the error and asks for that page again.
    Q_INVOKABLE void retryLoadMoreQaPairs();
    // `load` again, without waiting (the screens' "重试" of a failed first load).
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void increasePurchaseQuantity();
    Q_INVOKABLE void decreasePurchaseQuantity();
    // How many entries may still be added, from fresh reads (no state changes).
    QCoro::Task<Result<qint64>> getImportReviewRemainingCapacity();
    void dispose();

    [[nodiscard]] const QList<QaPair> &pairs() const { return m_pairs; }
    [[nodiscard]] int pairCount() const { return int(m_pairs.size()); }
    // The question of the loaded entry at `row` (empty outside the list), for short previews.
    Q_INVOKABLE [[nodiscard]] QString questionAt(int row) const { return row >= 0 && row < m_pairs.size() ? m_pairs.at(row).question : QString(); }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] int totalPages() const { return m_totalPages; }
    [[nodiscard]] qint64 total() const { return m_total; }
    [[nodiscard]] qint64 limit() const { return m_limit; }
    [[nodiscard]] qint64 points() const { return m_points; }
    [[nodiscard]] bool hasCapacitySnapshot() const { return m_hasCapacitySnapshot; }
    [[nodiscard]] bool isLoadingPage() const { return m_isLoadingPage; }
    [[nodiscard]] bool isRefreshingSnapshot() const { return m_isRefreshingSnapshot; }
    [[nodiscard]] const std::exception_ptr &loadMoreError() const { return m_loadMoreError; }
    [[nodiscard]] bool hasLoadMoreError() const { return bool(m_loadMoreError); }
    [[nodiscard]] int purchaseQuantity() const { return m_purchaseQuantity; }
    [[nodiscard]] KnowledgeBaseCapacityState capacityState() const;
    // knowledgeBaseCapacityNoticeText of this snapshot.
    [[nodiscard]] QString capacityNoticeText() const { return knowledgeBaseCapacityNoticeText(m_hasCapacitySnapshot, m_total, m_limit); }
    [[nodiscard]] bool isDisposed() const { return m_disposed; }
    [[nodiscard]] Command *loadCommand() { return m_load; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<Result<void>> loadQaPairsPage(int page, bool replace, bool force);
    QCoro::Task<Result<void>> purchase(int quantity);
    QCoro::Task<qint64> reloadUserPoints();
    Result<void> finishSnapshotRefreshError(int generation, std::exception_ptr error);
    void notify();
    [[nodiscard]] CapacityState qmlCapacityState() const { return CapacityState(int(capacityState())); }

    AppAnalyticsService &m_analytics;
    InterviewRepository &m_interview;
    OrderRepository &m_orders;
    UserRepository &m_users;

    Command0<void> *m_load;
    Command1<GetQaPairsResponse, int> *m_getQaPairs;
    Command1<void, QString> *m_deleteQaPair;
    Command1<void, QaPair> *m_updateQaPair;
    Command1<void, QaPair> *m_storeQaPair;
    Command0<qint64> *m_getLimit;
    Command1<void, int> *m_purchase;

    QList<QaPair> m_pairs;
    int m_currentPage = 1;
    int m_totalPages = 1;
    qint64 m_total = 0;
    qint64 m_limit = 0;
    qint64 m_points = 0;
    bool m_hasCapacitySnapshot = false;
    bool m_isLoadingPage = false;
    bool m_isRefreshingSnapshot = false;
    std::exception_ptr m_loadMoreError;
    int m_purchaseQuantity = 1;
    int m_pageGeneration = 0;
    int m_snapshotGeneration = 0;
    bool m_disposed = false;
};

} // namespace vq
