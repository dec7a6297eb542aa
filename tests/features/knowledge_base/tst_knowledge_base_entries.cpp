// The entry views' state against the fake cloud: the checks and bodies of a save from the screen
// and from the dialog, the unsaved-changes question, deletion with its toast, the row model with
// its preview, and the footer's one next-page request per frame.

#include "knowledge_base_rig.h"
#include "suite_main.h"

#include "await_task.h"

#include "knowledge_base/view_models/knowledge_base_entries.h"

#include "idle_navigator.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kEntryPairs = QStringLiteral("/api/interview/qa_pairs");

struct EntriesRig {
    EntriesRig()
    {
        rig.seedPairs(12);
        vm = rig.viewModel();
        QVERIFY(KnowledgeBaseRig::loaded(*vm));
    }
    KnowledgeBaseViewServices services(bool chinese = true)
    {
        return {navigator, rig.clock(), &rig.notifications, [chinese] { return chinese; }};
    }
    std::unique_ptr<KnowledgeBaseEntryEditor> editor(KnowledgeBaseEntryEditor::Form form, std::optional<QaPair> pair = std::nullopt,
                                                     std::optional<QString> initialQuestion = std::nullopt, bool chinese = true)
    {
        return std::make_unique<KnowledgeBaseEntryEditor>(*vm, services(chinese), form, std::move(pair), std::move(initialQuestion));
    }
    QList<RecordedRequest> sent(const QByteArray &method) const { return rig.purchase.api.cloud.requestsTo(method, kEntryPairs); }

    KnowledgeBaseRig rig;
    IdleNavigator navigator{QStringLiteral("/knowledge-base")};
    std::unique_ptr<KnowledgeBaseViewModel> vm;
};

using Form = KnowledgeBaseEntryEditor::Form;

} // namespace

class TestKnowledgeBaseEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTextsNeverReachTheServer_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty answer") << "缓存怎么设计" << "" << true << "请填写匹配关键词和参考答案";
        QTest::newRow("blank question") << " \n " << "答案" << true << "请填写匹配关键词和参考答案";
        QTest::newRow("english") << "q" << "   " << false << "Enter matching keywords and a reference answer";
    }
    void emptyTextsNeverReachTheServer()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(bool, chinese);
        QFETCH(QString, toast);
        EntriesRig t;
        auto editor = t.editor(Form::dialog, std::nullopt, std::nullopt, chinese);
        editor->setQuestion(question);
        editor->setAnswer(answer);
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);
        editor->save();
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{toast});
        QVERIFY(!editor->saving());
        QTest::qWait(50);
        QCOMPARE(t.sent("POST").size(), 0);
        QCOMPARE(closed.count(), 0);
    }

    // A new entry sends only {q, a}: trimmed from the dialog, as typed from the screen.
    void newEntryBody_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("sentQuestion");
        QTest::addColumn<QVariant>("closeResult");
        QTest::newRow("dialog") << true << "推荐系统 冷启动" << QVariant(true);
        QTest::newRow("screen") << false << "  推荐系统 冷启动 " << QVariant();
    }
    void newEntryBody()
    {
        QFETCH(bool, dialog);
        QFETCH(QString, sentQuestion);
        QFETCH(QVariant, closeResult);
        EntriesRig t;
        auto editor = t.editor(dialog ? Form::dialog : Form::screen, std::nullopt, QStringLiteral("  推荐系统 冷启动 "));
        QVERIFY(editor->creating());
        QVERIFY(editor->editing());
        QCOMPARE(editor->question(), QStringLiteral("  推荐系统 冷启动 "));
        editor->setAnswer(QStringLiteral("先用热门兜底。\n"));
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);
        editor->save();
        QVERIFY(editor->saving());
        QVERIFY(closed.wait());
        QCOMPARE(closed.constFirst().constFirst(), closeResult);
        // A new entry's view keeps its fields while it goes (only a changed entry returns to
        // display mode).
        QVERIFY(editor->editing());
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{"更新成功"});
        const RecordedRequest post = t.sent("POST").constFirst();
        QCOMPARE(post.keyOrder(QStringLiteral("pairs[]")), (QStringList{"q", "a"}));
        const QJsonObject pair = post.json()[QStringLiteral("pairs")][0].toObject();
        QCOMPARE(pair.value(QStringLiteral("q")).toString(), sentQuestion);
        QCOMPARE(pair.value(QStringLiteral("a")).toString(), dialog ? QStringLiteral("先用热门兜底。") : QStringLiteral("先用热门兜底。\n"));
        QVERIFY(!post.body.contains("\"id\""));
    }

    // What a save tells in the active language, for a new entry and for a change alike: saved,
    // "更新成功" / "Updated successfully"; refused, "出错了，请稍后再试。" / "An error occurred, please
    // try again later.".
    void saveToldInTheActiveLanguage_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("infoToast");
        QTest::addColumn<QString>("errorToast");
        QTest::newRow("new entry, Chinese, saved") << true << true << 200 << "更新成功" << "";
        QTest::newRow("new entry, English, saved") << true << false << 200 << "Updated successfully" << "";
        QTest::newRow("change, Chinese, saved") << false << true << 200 << "更新成功" << "";
        QTest::newRow("change, English, saved") << false << false << 200 << "Updated successfully" << "";
        QTest::newRow("new entry, English, refused") << true << false << 500 << "" << "An error occurred, please try again later.";
        QTest::newRow("change, English, refused") << false << false << 500 << "" << "An error occurred, please try again later.";
    }
    void saveToldInTheActiveLanguage()
    {
        QFETCH(bool, creating);
        QFETCH(bool, chinese);
        QFETCH(int, status);
        QFETCH(QString, infoToast);
        QFETCH(QString, errorToast);
        EntriesRig t;
        if (status != 200) {
            t.rig.cloud().script(creating ? "POST" : "PUT", kEntryPairs, reply::status(status));
        }
        auto editor = t.editor(Form::dialog, creating ? std::nullopt : std::optional(t.vm->pairs().first()), QStringLiteral("缓存怎么设计"), chinese);
        editor->setAnswer(QStringLiteral("先讲读写比例。"));
        editor->save();
        QTRY_VERIFY(!editor->saving());
        QCOMPARE(t.sent(creating ? "POST" : "PUT").size(), 1);
        QCOMPARE(t.rig.notifications.infoToasts, infoToast.isEmpty() ? QStringList{} : QStringList{infoToast});
        QCOMPARE(t.rig.notifications.errorToasts, errorToast.isEmpty() ? QStringList{} : QStringList{errorToast});
    }

    // The screen: the pencil enters edit mode; back asks "保存修改" only with a change; a saved
    // change leaves edit mode with the sent entry.
    void screenEditing()
    {
        EntriesRig t;
        const QaPair existing = t.vm->pairs().at(2);
        auto editor = t.editor(Form::screen, existing);
        QVERIFY(!editor->creating());
        QVERIFY(!editor->editing());
        QSignalSpy asked(editor.get(), &KnowledgeBaseEntryEditor::unsavedChangesPrompted);
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);

        editor->edit();
        editor->requestBack();
        QCOMPARE(asked.count(), 0);
        QCOMPARE(closed.count(), 1);

        editor->setAnswer(existing.answer + QStringLiteral("。"));
        editor->requestBack();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(closed.count(), 1);

        editor->answerUnsavedChanges(true);
        QVERIFY(closed.wait());
        QVERIFY(!editor->editing());
        QCOMPARE(editor->shownAnswer(), existing.answer + QStringLiteral("。"));
        const RecordedRequest put = t.sent("PUT").constFirst();
        QCOMPARE(put.json().toObject(), (QJsonObject{{"id", existing.id}, {"q", existing.question}, {"a", existing.answer + "。"}}));
        QCOMPARE(t.rig.kb().pairs(t.rig.purchase.userId).at(2).a, existing.answer + QStringLiteral("。"));
    }

    // A failed save keeps the view open with the input.
    void failedSave()
    {
        EntriesRig t;
        t.rig.cloud().script("PUT", kEntryPairs, reply::status(500));
        auto editor = t.editor(Form::dialog, t.vm->pairs().first());
        editor->setAnswer(QStringLiteral("新的答案"));
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);
        editor->save();
        QTRY_VERIFY(!editor->saving());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{"出错了，请稍后再试。"});
        QCOMPARE(editor->answer(), QStringLiteral("新的答案"));
        editor->cancel();
        QCOMPARE(closed.constLast().constFirst(), QVariant(false));
    }

    // A second save while one runs is ignored: one request, no failure told for it, the view still
    // saving; the first save's outcome then closes the view once.
    void secondSaveWhileOneRuns_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("dialog") << true;
        QTest::newRow("screen") << false;
    }
    void secondSaveWhileOneRuns()
    {
        QFETCH(bool, dialog);
        EntriesRig t;
        t.rig.cloud().script("PUT", kEntryPairs, reply::hang());
        auto editor = t.editor(dialog ? Form::dialog : Form::screen, t.vm->pairs().first());
        editor->edit();
        editor->setAnswer(QStringLiteral("新的答案"));
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);
        editor->save();
        QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
        editor->save();
        QVERIFY(editor->saving());
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
        t.rig.cloud().unanswered().constFirst()->respondOk();
        QVERIFY(closed.wait());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(t.sent("PUT").size(), 1);
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{"更新成功"});
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
    }

    // A save's outcome reaches the user although its view went while the request ran (its page
    // torn down under it): the failure as the error toast, the success as "更新成功".
    void saveOutcomeOutlivesItsView_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("errorToasts");
        QTest::addColumn<QStringList>("infoToasts");
        QTest::newRow("dialog, new entry, 500") << true << true << 500 << QStringList{"出错了，请稍后再试。"} << QStringList{};
        QTest::newRow("screen, change, 500") << false << false << 500 << QStringList{"出错了，请稍后再试。"} << QStringList{};
        QTest::newRow("dialog, change, saved") << true << false << 200 << QStringList{} << QStringList{"更新成功"};
        QTest::newRow("screen, new entry, saved") << false << true << 200 << QStringList{} << QStringList{"更新成功"};
    }
    void saveOutcomeOutlivesItsView()
    {
        QFETCH(bool, dialog);
        QFETCH(bool, creating);
        QFETCH(int, status);
        QFETCH(QStringList, errorToasts);
        QFETCH(QStringList, infoToasts);
        EntriesRig t;
        const QByteArray method = creating ? "POST" : "PUT";
        t.rig.cloud().script(method, kEntryPairs, reply::hang());
        auto editor = t.editor(dialog ? Form::dialog : Form::screen, creating ? std::nullopt : std::optional(t.vm->pairs().first()),
                               QStringLiteral("缓存怎么设计"));
        editor->edit();
        editor->setAnswer(QStringLiteral("先讲读写比例。"));
        editor->save();
        QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
        editor.reset();
        Exchange *exchange = t.rig.cloud().unanswered().constFirst();
        if (status == 200) {
            exchange->respondOk();
        } else {
            exchange->respond(status, "{}");
        }
        QTRY_COMPARE(t.rig.notifications.errorToasts + t.rig.notifications.infoToasts, errorToasts + infoToasts);
        QCOMPARE(t.rig.notifications.errorToasts, errorToasts);
    }

    // While a save runs the dialog's "取消" is refused but its close control closes it, and the
    // screen's back asks about the changes and "不保存" closes it; the save's failure is told all
    // the same, once the view has gone.
    void closingWhileSavingStillTellsTheOutcome_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("dialog") << true;
        QTest::newRow("screen") << false;
    }
    void closingWhileSavingStillTellsTheOutcome()
    {
        QFETCH(bool, dialog);
        EntriesRig t;
        t.rig.cloud().script("PUT", kEntryPairs, reply::hang());
        auto editor = t.editor(dialog ? Form::dialog : Form::screen, t.vm->pairs().first());
        editor->edit();
        editor->setAnswer(QStringLiteral("新的答案"));
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);
        QSignalSpy asked(editor.get(), &KnowledgeBaseEntryEditor::unsavedChangesPrompted);
        editor->save();
        QVERIFY(editor->saving());
        QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
        if (dialog) {
            editor->cancel();
            QCOMPARE(closed.count(), 0);
            editor->close();
            editor->markClosed();
        } else {
            editor->requestBack();
            QCOMPARE(asked.count(), 1);
            QCOMPARE(closed.count(), 0);
            editor->answerUnsavedChanges(false);
        }
        QCOMPARE(closed.count(), 1);
        editor.reset();
        t.rig.cloud().unanswered().constFirst()->respond(500, "{}");
        QTRY_COMPARE(t.rig.notifications.errorToasts, QStringList{"出错了，请稍后再试。"});
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{});
    }

    // A save whose view model has gone with its page, before the save or while it is on its way,
    // tells nothing and leaves the editor open: the save is not known to have happened, and what
    // would tell of it went with the page.
    void aSaveWhoseViewModelWentTellsNothing_data()
    {
        QTest::addColumn<bool>("whileSaving");
        QTest::newRow("gone before the save") << false;
        QTest::newRow("gone while it is on its way") << true;
    }
    void aSaveWhoseViewModelWentTellsNothing()
    {
        QFETCH(bool, whileSaving);
        EntriesRig t;
        t.rig.cloud().script("PUT", kEntryPairs, reply::hang());
        auto editor = t.editor(Form::dialog, t.vm->pairs().first());
        editor->setAnswer(QStringLiteral("新的答案"));
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);
        if (!whileSaving) {
            t.vm.reset();
        }
        editor->save();
        if (whileSaving) {
            QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
            t.vm.reset();
            t.rig.cloud().unanswered().constFirst()->respond(500, "{}");
        }
        QTRY_VERIFY(!editor->saving());
        QCOMPARE(closed.count(), 0);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{});
    }

    // The system's back closes the screen in display mode and is refused in edit mode, changed or
    // not (only the app bar's back control decides there).
    void systemBackOnlyOutsideEditMode()
    {
        EntriesRig t;
        const QaPair existing = t.vm->pairs().first();
        auto editor = t.editor(Form::screen, existing);
        QSignalSpy closed(editor.get(), &KnowledgeBaseEntryEditor::closeRequested);
        QSignalSpy asked(editor.get(), &KnowledgeBaseEntryEditor::unsavedChangesPrompted);
        editor->systemBack();
        QCOMPARE(closed.count(), 1);

        editor->edit();
        editor->systemBack();
        editor->setQuestion(existing.question + QStringLiteral("？"));
        editor->systemBack();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(asked.count(), 0);

        auto adding = t.editor(Form::screen);
        QSignalSpy addingClosed(adding.get(), &KnowledgeBaseEntryEditor::closeRequested);
        adding->systemBack();
        QCOMPARE(addingClosed.count(), 0);
    }

    // A failed deletion toasts and reports false (the dialog stays); a good one reloads the list.
    void deletion()
    {
        EntriesRig t;
        KnowledgeBaseEntryList list(*t.vm, t.services());
        QSignalSpy finished(&list, &KnowledgeBaseEntryList::deleteFinished);
        const QString id = t.vm->pairs().first().id;

        t.rig.cloud().script("DELETE", kEntryPairs, reply::status(503));
        list.deleteEntry(id);
        QVERIFY(finished.wait());
        QCOMPARE(finished.constLast().constFirst().toBool(), false);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{"出错了，请稍后再试。"});
        QCOMPARE(t.sent("GET").size(), 1);

        list.deleteEntry(id);
        QVERIFY(finished.wait());
        QCOMPARE(finished.constLast().constFirst().toBool(), true);
        QCOMPARE(t.sent("DELETE").constLast().json().toObject(), (QJsonObject{{"ids", QJsonArray{id}}}));
        QTRY_COMPARE(t.sent("GET").size(), 2);
        QTRY_COMPARE(t.vm->total(), 11);
    }

    // The list that goes while its deletion runs (its screen closed): the deletion still completes
    // on the server, and its outcome touches nothing that went with the list.
    void listGoneWhileDeleting_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("deleted") << 200;
        QTest::newRow("failed") << 503;
    }
    void listGoneWhileDeleting()
    {
        QFETCH(int, status);
        EntriesRig t;
        auto list = std::make_unique<KnowledgeBaseEntryList>(*t.vm, t.services());
        t.rig.cloud().script("DELETE", kEntryPairs, reply::hang());
        list->deleteEntry(t.vm->pairs().first().id);
        QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
        QVERIFY(list->deleting());
        list.reset();
        if (status == 200) {
            t.rig.cloud().unanswered().constFirst()->respondOk();
        } else {
            t.rig.cloud().unanswered().constFirst()->respondJson(status, QJsonObject{});
        }
        QTRY_VERIFY(!t.vm->deleteQaPair().running());
        QCoreApplication::processEvents();
        QCOMPARE(t.sent("DELETE").size(), 1);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
    }

    // Rows follow the view model: appended pages are inserted, a reset resets; the footer asks for
    // the next page once however often it asks within one frame.
    void rowsAndPaging()
    {
        EntriesRig t;
        KnowledgeBaseEntryList list(*t.vm, t.services());
        QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.model()->rowCount(), 10);
        QVERIFY(list.hasMore());
        QCOMPARE(list.model()->index(0).data(KnowledgeBaseEntryListModel::QuestionRole).toString(), QStringLiteral("问题 1"));

        QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
        list.requestNextPage();
        list.requestNextPage();
        list.requestNextPage();
        QTRY_COMPARE(list.model()->rowCount(), 12);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(t.sent("GET").size(), 2);
        QVERIFY(!list.hasMore());

        QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);
        t.vm->resetQaPairs();
        QTRY_COMPARE(list.model()->rowCount(), 10);
        QCOMPARE(reset.count(), 1);
    }

    // A row opens its entry and the list is read again once the entry closes; a row number outside
    // the list (as a stale delegate may send) opens nothing.
    void openingARow()
    {
        EntriesRig t;
        KnowledgeBaseEntryList list(*t.vm, t.services());
        QCOMPARE(list.model()->rowCount(), 10);
        list.openEntry(10);
        list.openEntry(-1);
        QCoreApplication::processEvents();
        QCOMPARE(t.sent("GET").size(), 1);
        list.openEntry(9);
        QTRY_COMPARE(t.sent("GET").size(), 2);
    }

    // New rows after the present ones are inserted; a longer list that changes a present row (a new
    // entry on top) resets, so no view keeps showing the old rows.
    void rowModelChanges()
    {
        const QaPair a{QStringLiteral("a"), QStringLiteral("问题 A"), QStringLiteral("答案 A")};
        const QaPair b{QStringLiteral("b"), QStringLiteral("问题 B"), QStringLiteral("答案 B")};
        const QaPair c{QStringLiteral("c"), QStringLiteral("问题 C"), QStringLiteral("答案 C")};
        KnowledgeBaseEntryListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPairs({a, b});
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setPairs({a, b, c});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        model.setPairs({c, a, b, QaPair{QStringLiteral("d"), QStringLiteral("问题 D"), QStringLiteral("答案 D")}});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.index(0).data(KnowledgeBaseEntryListModel::QuestionRole).toString(), QStringLiteral("问题 C"));
    }

    void answerPreview_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("preview");
        QTest::newRow("indented second line") << "第一行\n    第二行\n" << "第一行 第二行";
        QTest::newRow("blank lines between") << "a \r\n\n\t b" << "a b";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one line") << "  only  " << "only";
    }
    void answerPreview()
    {
        QFETCH(QString, answer);
        QFETCH(QString, preview);
        QCOMPARE(knowledgeBaseAnswerPreview(answer), preview);
    }

    void pageInset_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("inset");
        QTest::newRow("phone") << 390.0 << 20.0;
        QTest::newRow("just compact") << 699.0 << 20.0;
        QTest::newRow("medium") << 1000.0 << 36.0;
        QTest::newRow("wide") << 1140.0 << 56.0;
        QTest::newRow("wider") << 1280.0 << 56.0;
    }
    void pageInset()
    {
        QFETCH(double, width);
        QFETCH(double, inset);
        QCOMPARE(knowledgeBasePageInset(width), inset);
    }
};

VQ_TEST_GUILESS_MAIN(TestKnowledgeBaseEntries)
#include "tst_knowledge_base_entries.moc"
