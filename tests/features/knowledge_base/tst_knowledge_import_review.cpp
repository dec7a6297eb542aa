// The import review's state over the fake cloud: the first selection within the remaining capacity,
// toggle-all, ticking beyond the capacity, validation of the selected drafts, the save with its
// outcomes, drafts handed back after a purchase, and the unsaved-changes question. The draft
// model runs under QAbstractItemModelTester.

#include "knowledge_base_rig.h"
#include "suite_main.h"

#include "await_task.h"

#include "knowledge_base/view_models/knowledge_import_review.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(vq::KnowledgeImportReview::ToggleAll)

namespace {

KnowledgeImportBatch batchOf(int candidates)
{
    KnowledgeImportBatch batch;
    batch.id = 7;
    batch.status = KnowledgeImportBatchStatus::succeeded;
    for (int i = 1; i <= candidates; ++i) {
        batch.candidates.append({QStringLiteral("问题 %1").arg(i), QStringLiteral("答案 %1").arg(i), QStringLiteral("Q: 问题 %1").arg(i)});
    }
    batch.source = KnowledgeImportBatchSource{{{QStringLiteral("面经.md")}}};
    return batch;
}

struct ReviewRig {
    explicit ReviewRig(int candidates, qint64 remaining, QList<KnowledgeImportReviewDraft> kept = {})
        : imports(rig.interview, rig.purchase.api.preferences, rig.clock())
        , review(imports, batchOf(candidates), remaining, std::move(kept), {&rig.notifications, [] { return true; }})
        , tester(review.draftModel(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        review.setOnComplete([this](KnowledgeImportReviewResult r) { result = std::move(r); });
    }
    [[nodiscard]] QList<bool> selection() const
    {
        QList<bool> out;
        for (const auto &draft : review.drafts()) {
            out.append(draft.selected);
        }
        return out;
    }
    // Saves and lets the save attempt settle (it is read after 3 s).
    void saveAndSettle()
    {
        review.save();
        QVERIFY(review.saving());
        // The attempt is read 3 s after it was created: time moves on until the save has ended.
        const auto settled = [this] {
            rig.clock().advance(3s);
            return !review.saving();
        };
        QTRY_VERIFY(settled());
    }

    KnowledgeBaseRig rig;
    KnowledgeImportViewModel imports;
    KnowledgeImportReview review;
    QAbstractItemModelTester tester;
    std::optional<KnowledgeImportReviewResult> result;
};

QList<bool> flags(std::initializer_list<int> bits)
{
    QList<bool> out;
    for (int bit : bits) {
        out.append(bit != 0);
    }
    return out;
}

} // namespace

class TestKnowledgeImportReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstSelection_data()
    {
        QTest::addColumn<int>("candidates");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<KnowledgeImportReview::ToggleAll>("toggle");
        QTest::addColumn<int>("limit");
        QTest::newRow("8 of 5 left") << 8 << qint64(5) << flags({1, 1, 1, 1, 1, 0, 0, 0}) << KnowledgeImportReview::ClearSelection << 5;
        QTest::newRow("3 of 10 left") << 3 << qint64(10) << flags({1, 1, 1}) << KnowledgeImportReview::ClearSelection << 3;
        QTest::newRow("nothing left") << 3 << qint64(0) << flags({0, 0, 0}) << KnowledgeImportReview::SelectUpToCapacity << 0;
    }
    // The first min(R, candidates) start selected; the toggle offers what the Part's table says.
    void firstSelection()
    {
        QFETCH(int, candidates);
        QFETCH(qint64, remaining);
        QFETCH(QList<bool>, selected);
        QFETCH(KnowledgeImportReview::ToggleAll, toggle);
        QFETCH(int, limit);
        ReviewRig t(candidates, remaining);
        QCOMPARE(t.selection(), selected);
        QCOMPARE(t.review.toggleAllMode(), toggle);
        QCOMPARE(t.review.selectionLimit(), limit);
        QCOMPARE(t.review.expandedIndex(), 0);
    }

    // 8 candidates, 5 left: "清除选择" clears all, then it offers up to capacity and takes the
    // first 5 again; ticking a sixth is refused with the capacity toast.
    void toggleAllAndTheLimit()
    {
        ReviewRig t(8, 5);
        t.review.setSelected(5, true);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{"剩余容量不足，请减少选择或先扩容"});
        QCOMPARE(t.review.selectedCount(), 5);
        t.review.toggleAll();
        QCOMPARE(t.review.selectedCount(), 0);
        QCOMPARE(t.review.toggleAllMode(), KnowledgeImportReview::SelectUpToCapacity);
        t.review.setSelected(6, true);
        t.review.toggleAll();
        // The earlier choice is kept first, then the list fills in order.
        QCOMPARE(t.selection(), flags({1, 1, 1, 1, 0, 0, 1, 0}));
        QCOMPARE(t.review.toggleAllMode(), KnowledgeImportReview::ClearSelection);
        // Three of 10 left: clearing one makes it "全选".
        ReviewRig few(3, 10);
        few.review.setSelected(1, false);
        QCOMPARE(few.review.toggleAllMode(), KnowledgeImportReview::SelectAll);
    }

    // Nothing left: ticking toasts, the toggle does nothing and saving is impossible.
    void noCapacity()
    {
        ReviewRig t(3, 0);
        t.review.setSelected(0, true);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{"剩余容量不足，请减少选择或先扩容"});
        t.review.toggleAll();
        QCOMPARE(t.review.selectedCount(), 0);
        QVERIFY(!t.review.canSave());
        t.review.save();
        QVERIFY(!t.review.saving());
        t.review.purchase();
        QVERIFY(t.result);
        QCOMPARE(t.result->outcome, KnowledgeImportReviewOutcome::needCapacity);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("toast");
        QTest::newRow("answer of spaces") << QStringLiteral("问题 3") << QStringLiteral("   ") << int(KnowledgeImportReview::AnswerField)
                                          << QStringLiteral("请填写匹配关键词和参考答案");
        QTest::newRow("question emptied") << QStringLiteral("") << QStringLiteral("答案") << int(KnowledgeImportReview::QuestionField)
                                          << QStringLiteral("请填写匹配关键词和参考答案");
        // 201 code points, one of them outside the basic plane (a surrogate pair counts once).
        QTest::newRow("question of 201") << QString(200, QLatin1Char('x')) + QStringLiteral("😀") << QStringLiteral("答案")
                                         << int(KnowledgeImportReview::QuestionField) << QStringLiteral("出错了，请稍后再试。");
        QTest::newRow("answer of 1001") << QStringLiteral("问题") << QString(1001, QLatin1Char('y')) << int(KnowledgeImportReview::AnswerField)
                                        << QStringLiteral("出错了，请稍后再试。");
    }
    // A selected draft that fails opens its row, asks for the focus in the editor at fault and
    // toasts; nothing is sent. An unselected draft with empty texts passes unexamined.
    void validation()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(int, field);
        QFETCH(QString, toast);
        ReviewRig t(8, 5);
        t.review.setQuestion(7, QString());
        t.review.setQuestion(2, question);
        t.review.setAnswer(2, answer);
        QSignalSpy focus(&t.review, &KnowledgeImportReview::focusRequested);
        t.review.save();
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{toast});
        QCOMPARE(t.review.expandedIndex(), 2);
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.constFirst().at(0).toInt(), 2);
        QCOMPARE(focus.constFirst().at(1).toInt(), field);
        QVERIFY(!t.review.saving());
        QCOMPARE(t.rig.requestsTo("POST", QStringLiteral("/api/interview/qa_pairs/import_save_attempts")), 0);
    }

    // The third row with its question emptied names itself "问题 3" (in the view: the title role
    // is empty and the row number is 3).
    void blankTitle()
    {
        ReviewRig t(4, 5);
        t.review.setQuestion(2, QStringLiteral("  "));
        const QModelIndex third = t.review.draftModel()->index(2);
        QCOMPARE(third.data(KnowledgeImportReviewDraftModel::TitleRole).toString(), QString());
        QCOMPARE(third.data(KnowledgeImportReviewDraftModel::QuestionRole).toString(), QStringLiteral("  "));
    }

    // Save: the trimmed selected drafts go out under "batch:7"; "候选知识已保存" and `saved`.
    void save()
    {
        ReviewRig t(8, 5);
        t.review.setAnswer(0, QStringLiteral("  改过的答案 \n"));
        t.saveAndSettle();
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{"候选知识已保存"});
        QVERIFY(t.result);
        QCOMPARE(t.result->outcome, KnowledgeImportReviewOutcome::saved);
        QCOMPARE(t.rig.kb().pairs(t.rig.purchase.userId).size(), 5);
        QCOMPARE(t.rig.kb().pairs(t.rig.purchase.userId).constFirst().a, QStringLiteral("改过的答案"));
        QCOMPARE(t.rig.kb().pairs(t.rig.purchase.userId).constLast().q, QStringLiteral("问题 5"));
    }

    // A save refused for capacity ends with needCapacity and every draft as edited; handed back,
    // the drafts come again as they were (also the selection over a smaller capacity, which then
    // keeps saving off).
    void capacityExceededKeepsTheDrafts()
    {
        ReviewRig t(8, 5);
        t.rig.kb().setCapacity(2, t.rig.purchase.userId);
        t.review.setAnswer(1, QStringLiteral("我的版本"));
        t.saveAndSettle();
        QVERIFY(t.result);
        QCOMPARE(t.result->outcome, KnowledgeImportReviewOutcome::needCapacity);
        QVERIFY(t.rig.notifications.infoToasts.isEmpty());
        QCOMPARE(t.result->drafts.size(), 8);
        QCOMPARE(t.result->drafts.at(1).answer, QStringLiteral("我的版本"));
        QCOMPARE(t.result->drafts.at(1).extractedAnswer, QStringLiteral("答案 2"));

        ReviewRig again(8, 3, t.result->drafts);
        QCOMPARE(again.review.drafts(), t.result->drafts);
        QVERIFY(again.review.overCapacity());
        QVERIFY(!again.review.canSave());
        again.review.setSelected(4, false);
        again.review.setSelected(3, false);
        QVERIFY(again.review.canSave());
    }

    // Another failure toasts "候选知识保存失败，请重试" and the review stays.
    void otherFailureStays()
    {
        ReviewRig t(2, 5);
        t.rig.cloud().script("POST", QStringLiteral("/api/interview/qa_pairs/import_save_attempts"), reply::status(500));
        t.review.save();
        QTRY_COMPARE(t.rig.notifications.errorToasts, QStringList{"候选知识保存失败，请重试"});
        QVERIFY(!t.result);
        QVERIFY(!t.review.saving());
    }

    // A review whose page closed while its save ran tells nothing of the save's end: no toast, no
    // outcome for a flow that has moved on.
    void aClosedReviewTellsNothingOfItsSave_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("failed") << true;
    }
    void aClosedReviewTellsNothingOfItsSave()
    {
        QFETCH(bool, fails);
        ReviewRig t(2, 5);
        if (fails) {
            t.rig.cloud().script("POST", QStringLiteral("/api/interview/qa_pairs/import_save_attempts"), reply::status(500));
        }
        t.review.save();
        QVERIFY(t.review.saving());
        t.review.markClosed();
        const auto ended = [&t] {
            t.rig.clock().advance(3s);
            return !t.imports.isSaving();
        };
        QTRY_VERIFY(ended());
        QCoreApplication::processEvents();
        QCOMPARE(t.rig.notifications.infoToasts, QStringList());
        QCOMPARE(t.rig.notifications.errorToasts, QStringList());
        QVERIFY(!t.result);
    }

    // A review that outlived its import (the page went away under it) cannot save: it says so and
    // does not stay busy.
    void saveWithoutItsImport()
    {
        KnowledgeBaseRig rig;
        auto imports = std::make_unique<KnowledgeImportViewModel>(rig.interview, rig.purchase.api.preferences, rig.clock());
        KnowledgeImportReview review(*imports, batchOf(2), 5, {}, {&rig.notifications, [] { return true; }});
        imports.reset();
        review.save();
        QVERIFY(!review.saving());
        QVERIFY(review.canSave());
        QCOMPARE(rig.notifications.errorToasts, QStringList{"候选知识保存失败，请重试"});
        QCOMPARE(rig.requestsTo("POST", QStringLiteral("/api/interview/qa_pairs/import_save_attempts")), 0);
    }

    // "取消" without changes leaves at once; after unticking one it asks, "取消" keeps the review and
    // "不保存" leaves it without a result.
    void leaving()
    {
        ReviewRig plain(3, 5);
        QSignalSpy plainClosed(&plain.review, &KnowledgeImportReview::closeRequested);
        plain.review.requestClose();
        QCOMPARE(plainClosed.count(), 1);

        ReviewRig t(3, 5);
        QSignalSpy asked(&t.review, &KnowledgeImportReview::discardConfirmationRequested);
        QSignalSpy closed(&t.review, &KnowledgeImportReview::closeRequested);
        t.review.setSelected(0, false);
        t.review.requestClose();
        QCOMPARE(asked.count(), 1);
        t.review.answerDiscard(false);
        QCOMPARE(closed.count(), 0);
        t.review.requestClose();
        QCOMPARE(asked.count(), 2);
        t.review.answerDiscard(true);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!t.result);
    }
};

VQ_TEST_GUILESS_MAIN(TestKnowledgeImportReview)
#include "tst_knowledge_import_review.moc"
