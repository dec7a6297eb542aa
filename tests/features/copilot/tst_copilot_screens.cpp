#include "interview_screen_rig.h"
#include "suite_main.h"

#include "copilot/screens/answer_document_style.h"
#include "copilot/screens/copilot_session_presenter.h"
#include "copilot/screens/copilot_session_row_models.h"

#include "api/api_errors.h"
#include "qml/display_settings.h"

#include "copilot_qml.h"

#include "await_task.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QTimer>

void qml_register_types_Velmotin_Core();
void qml_register_types_Velmotin_Copilot();

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

// The live page's answer body (CopilotAnswerBody) at the answer card's width, given the answer of
// its question as the page hands it over.
struct StreamedAnswerBody {
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> body;
    QQuickItem *view = nullptr;
    QObject *style = nullptr;

    StreamedAnswerBody()
    {
        qml_register_types_Velmotin_Core();
        qml_register_types_Velmotin_Copilot();
        addAppQmlImportPath(engine);
        applyDisplaySettings(engine, QStringLiteral("zh"), 1.0);
        QQmlComponent component(&engine, QUrl(QString::fromLatin1(copilot_qml::CopilotAnswerBody)));
        const QVariantMap none{{QStringLiteral("answer"), QString()}, {QStringLiteral("answerStatus"), 0}};
        body.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("question"), none}})));
        if (!body) {
            qFatal("CopilotAnswerBody: %s", qPrintable(component.errorString()));
        }
        body->setWidth(604);
        view = body->findChild<QQuickItem *>(QStringLiteral("copilot-answer-view"));
        style = body->findChild<QObject *>(QStringLiteral("copilot-answer-document"));
    }
    // The answer as sent so far; then the view's queued styling.
    void show(const QString &answer)
    {
        body->setProperty("question", QVariantMap{{QStringLiteral("answer"), answer}, {QStringLiteral("answerStatus"), 1}});
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
        }
    }
    QTextDocument &document() const { return *view->property("textDocument").value<QQuickTextDocument *>()->textDocument(); }
    // What the bus reads of the view.
    QString readerName() const { return QQmlProperty(view, QStringLiteral("Accessible.name"), qmlContext(view)).read().toString(); }
};

// What a document shows, a line a block: its text, its block and character formats (lists and
// tables by the order they first come, not by their number in their own document), the formats of
// its runs of text.
QStringList blocksAsShown(const QTextDocument &document)
{
    const auto formatText = [](const QTextFormat &format) {
        QStringList parts;
        const QMap<int, QVariant> properties = format.properties();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (it.key() != QTextFormat::ObjectIndex) {
                parts << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().toString());
            }
        }
        return parts.join(u',');
    };
    QHash<const QTextList *, int> lists;
    QHash<const QTextTable *, int> tables;
    const bool hasTables = !document.rootFrame()->childFrames().isEmpty();
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = QStringLiteral("[%1] block{%2} char{%3}").arg(block.text(), formatText(block.blockFormat()), formatText(block.charFormat()));
        if (const QTextList *list = block.textList()) {
            if (!lists.contains(list)) {
                lists.insert(list, int(lists.size()));
            }
            line += QStringLiteral(" list %1 {%2} item %3").arg(lists.value(list)).arg(formatText(list->format())).arg(list->itemNumber(block));
        }
        if (const QTextTable *table = hasTables ? QTextCursor(block).currentTable() : nullptr) {
            if (!tables.contains(table)) {
                tables.insert(table, int(tables.size()));
            }
            const QTextTableCell cell = table->cellAt(block.position());
            line += QStringLiteral(" table %1 cell %2,%3").arg(tables.value(table)).arg(cell.row()).arg(cell.column());
        }
        QString runs;
        QTextCharFormat last;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!runs.isEmpty() && it.fragment().charFormat() == last) {
                runs += it.fragment().text();
                continue;
            }
            last = it.fragment().charFormat();
            runs += QStringLiteral(" {%1}").arg(formatText(last)) + it.fragment().text();
        }
        out << line + runs;
    }
    return out;
}

// One whole reading of `answer`, styled as the live page styles its answer.
QStringList wholeReadingOf(const QString &answer, QString *shown = nullptr)
{
    QTextDocument whole;
    AnswerDocumentStyle::fill(whole, answerMarkdownForDisplay(answer));
    // The live page's accent and line height.
    AnswerDocumentStyle::apply(whole, QColor(QStringLiteral("#B0512E")), 1.6);
    if (shown) {
        *shown = AnswerDocumentStyle::shownText(whole);
    }
    return blocksAsShown(whole);
}

InterviewCopilotMessage translated(const QString &id, const QString &sound, const QString &soundTranslation)
{
    InterviewCopilotMessage m = CopilotRig::message(id, {}, {}, sound);
    m.soundTranslation = soundTranslation;
    return m;
}

// Lets the screen's next-frame steps run: a zero timer queued now fires after them.
void waitForTheNextFrame()
{
    bool answered = false;
    QTimer::singleShot(0, [&answered] { answered = true; });
    QTRY_VERIFY(answered);
    QCoreApplication::processEvents();
}

// One role of every row, as text.
QStringList column(const QAbstractItemModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row) {
        values.append(model.index(row, 0).data(role).toString());
    }
    return values;
}

CopilotQuestionView questionRow(const QString &id, int number, const QString &answer = {})
{
    CopilotQuestionView view;
    view.id = id;
    view.number = number;
    view.question = QStringLiteral("问题 ") + id;
    view.answer = answer;
    return view;
}

} // namespace

// The presenter's rows, the status texts and the clocks; then the screen's decisions over a view
// model with a scripted session.
class TestCopilotScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transcriptLinesByStreams()
    {
        const QDateTime seen = QDateTime::fromString(QStringLiteral("2026-01-01T09:05:00"), Qt::ISODate);
        auto lookup = [seen](const QString &) { return std::optional(seen); };
        // The reducer lists a two-stream message twice (once per text).
        const InterviewCopilotMessage both = CopilotRig::message(QStringLiteral("m"), {}, {}, QStringLiteral("请介绍"), QStringLiteral("我叫"));
        const InterviewCopilotMessage micOnly = CopilotRig::message(QStringLiteral("n"), {}, {}, {}, QStringLiteral("嗯"));

        const auto two = CopilotSessionPresenter(std::nullopt, true, lookup).transcript({both, both, micOnly});
        QCOMPARE(two.size(), 3);
        QCOMPARE(two.at(0).id, QStringLiteral("m/sound"));
        QCOMPARE(two.at(0).speaker, std::optional(CopilotSpeaker::interviewer));
        QCOMPARE(two.at(1).id, QStringLiteral("m/microphone"));
        QCOMPARE(two.at(1).speaker, std::optional(CopilotSpeaker::you));
        QCOMPARE(two.at(1).firstSeenAt, std::optional(seen));
        QCOMPARE(two.at(2).id, QStringLiteral("n/microphone"));

        const auto one = CopilotSessionPresenter(std::nullopt, false, lookup).transcript({both, both, micOnly});
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.at(0).id, QStringLiteral("m/sound"));
        QCOMPARE(one.at(0).speaker, std::nullopt);
    }

    void translationModes_data()
    {
        QTest::addColumn<int>("mode"); // -1: no translation target
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secondary");
        QTest::newRow("both") << int(ShowTranslation::both) << "Hello" << "Hello" << "你好";
        QTest::newRow("only translation") << int(ShowTranslation::onlyTranslation) << "Hello" << "Hello" << "";
        QTest::newRow("only original") << int(ShowTranslation::onlyOriginal) << "Hello" << "你好" << "";
        QTest::newRow("empty translation") << int(ShowTranslation::both) << "" << "你好" << "";
        QTest::newRow("no target") << -1 << "Hello" << "你好" << "";
    }
    void translationModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, translation);
        QFETCH(QString, text);
        QFETCH(QString, secondary);
        const CopilotSessionPresenter presenter(mode < 0 ? std::nullopt : std::optional(ShowTranslation(mode)), false, {});
        const auto lines = presenter.transcript({translated(QStringLiteral("m"), QStringLiteral("你好"), translation)});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).text, text);
        QCOMPARE(lines.at(0).secondaryText.value_or(QString()), secondary);
    }

    void questionsNumberedWithAnswerStatus()
    {
        const CopilotSessionPresenter presenter(std::nullopt, false, {});
        const auto views = presenter.questions({CopilotRig::message(QStringLiteral("a"), QStringLiteral("Q1"), QStringLiteral("  \n")),
                                                CopilotRig::message(QStringLiteral("b"), {}, QStringLiteral("answer only")),
                                                CopilotRig::message(QStringLiteral("c"), QStringLiteral("Q3"))});
        QCOMPARE(views.size(), 3);
        QCOMPARE(views.at(1).number, 2);
        QCOMPARE(views.at(1).question, QString());
        QCOMPARE(views.at(0).answerStatus(), CopilotAnswerStatus::writing);
        QCOMPARE(views.at(1).answerStatus(), CopilotAnswerStatus::written);
        CopilotQuestionView mock = views.at(2);
        mock.status = CopilotAnswerStatus::failed;
        QCOMPARE(mock.answerStatus(), CopilotAnswerStatus::failed);
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        using S = InterviewTranscriptionStatus;
        QTest::newRow("none") << int(S::none) << "" << "";
        QTest::newRow("paused") << int(S::paused) << "已暂停实时转写，面试仍在计费" << "Live transcription is paused. Interview billing continues.";
        QTest::newRow("interrupted") << int(S::interrupted) << "采集暂时中断，正在检查音频状态…" << "Audio capture was interrupted. Checking the audio source…";
        QTest::newRow("recovering") << int(S::recovering) << "正在恢复实时转写…" << "Restoring live transcription…";
        QTest::newRow("restored") << int(S::restored) << "实时转写已恢复" << "Live transcription restored.";
        QTest::newRow("disconnected") << int(S::disconnected) << "连接已断开，请重新开始面试" << "Connection lost. Please start a new interview.";
        QTest::newRow("pauseExpired") << int(S::pauseExpired) << "暂停时间过长，面试已结束，请重新开始"
                                      << "The pause limit was reached. Please start a new interview.";
        QTest::newRow("audioUnavailable") << int(S::audioUnavailable) << "音频中断且无法恢复，请检查音频来源后重试"
                                          << "Audio could not be restored. Check the audio source and try again.";
        QTest::newRow("providerTimeout") << int(S::providerTimeout) << "语音识别超时，请重新开始面试"
                                         << "Speech recognition timed out. Please start a new interview.";
        QTest::newRow("providerFailed") << int(S::providerFailed) << "语音识别服务异常，请稍后重试"
                                        << "Speech recognition is unavailable. Please try again later.";
        QTest::newRow("recoveryFailed") << int(S::recoveryFailed) << "恢复转写失败，请重新开始面试"
                                        << "Transcription could not be restored. Please start a new interview.";
        QTest::newRow("authorizationExpired") << int(S::authorizationExpired) << "本次面试连接已到期，请重新开始"
                                              << "This interview connection has expired. Please start a new interview.";
    }
    void statusTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        const auto s = InterviewTranscriptionStatus(status);
        QCOMPARE(interviewTranscriptionStatusText(s, AppLocalizations::load(QStringLiteral("zh"))).value_or(QString()), zh);
        QCOMPARE(interviewTranscriptionStatusText(s, AppLocalizations::load(QStringLiteral("en"))).value_or(QString()), en);
        QCOMPARE(interviewTranscriptionStatusText(s, AppLocalizations::load(QStringLiteral("zh"))).has_value(), s != InterviewTranscriptionStatus::none);
    }

    void clocks_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("leftZh");
        QTest::addColumn<QString>("leftEn");
        QTest::newRow("0") << qint64(0) << "00:00" << "剩 0:00" << "0:00 left";
        QTest::newRow("59") << qint64(59) << "00:59" << "剩 0:59" << "0:59 left";
        QTest::newRow("125") << qint64(125) << "02:05" << "剩 2:05" << "2:05 left";
        QTest::newRow("3599") << qint64(3599) << "59:59" << "剩 59:59" << "59:59 left";
        QTest::newRow("3600") << qint64(3600) << "1:00:00" << "剩 1 小时 0 分" << "1 h 0 min left";
        QTest::newRow("3660") << qint64(3660) << "1:01:00" << "剩 1 小时 1 分" << "1 h 1 min left";
        QTest::newRow("36000") << qint64(36000) << "10:00:00" << "剩 10 小时 0 分" << "10 h 0 min left";
        QTest::newRow("negative") << qint64(-5) << "00:00" << "剩 0:00" << "0:00 left";
    }
    void clocks()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, elapsed);
        QFETCH(QString, leftZh);
        QFETCH(QString, leftEn);
        const std::chrono::milliseconds d = std::chrono::seconds(seconds);
        QCOMPARE(formatElapsedTime(d), elapsed);
        QCOMPARE(formatTimeLeft(d, AppLocalizations::load(QStringLiteral("zh"))), leftZh);
        QCOMPARE(formatTimeLeft(d, AppLocalizations::load(QStringLiteral("en"))), leftEn);
        QCOMPARE(formatClockTime(QDateTime(QDate(2026, 1, 1), QTime(9, 5))), QStringLiteral("09:05"));
    }

    void formulasShownAsCode_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inline") << "复杂度 $O(n \\log n)$ 即可" << "复杂度 `O(n \\log n)` 即可";
        QTest::newRow("display") << "公式：$$E=mc^2$$" << "公式：\n```\nE=mc^2\n```\n";
        QTest::newRow("bracket") << "\\(a+b\\) 与 \\[x^2\\]" << "`a+b` 与 \n```\nx^2\n```\n";
        QTest::newRow("prices stay") << "花了 $ 5 和 $ 6" << "花了 $ 5 和 $ 6";
        // Nothing in an answer makes the view fetch: images keep their description, HTML shows as written.
        QTest::newRow("image") << "见 ![示意图](http://127.0.0.1:9/a.png) 后" << "见 示意图 后";
        QTest::newRow("image by reference") << "![图][1]\n\n[1]: http://127.0.0.1:9/a.png" << "图\n\n[1]: http://127.0.0.1:9/a.png";
        QTest::newRow("linked image") << "[![图](http://a/b.png)](https://c.d)" << "[图](https://c.d)";
        QTest::newRow("html") << "<img src=\"http://a/b.png\"> <table background=\"http://a\">"
                              << "\\<img src=\"http://a/b.png\"> \\<table background=\"http://a\">";
        QTest::newRow("code untouched") << "`![a](http://b)` 与\n```\n<img src=x>\n```\n" << "`![a](http://b)` 与\n```\n<img src=x>\n```\n";
        QTest::newRow("autolink stays") << "见 <https://example.com/a> 与 a < b" << "见 <https://example.com/a> 与 a < b";
        // A code span ends at a run of its own length, not inside a longer one.
        QTest::newRow("code span around a longer run") << "``<a>```b`` <c>" << "``<a>```b`` \\<c>";
    }
    void formulasShownAsCode()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QCOMPARE(answerMarkdownForDisplay(answer), shown);
    }

    // The numbers of a numbered list take the accent colour and the semibold weight; the items'
    // own text, bullets and paragraphs keep theirs; every paragraph gets the answer's line height.
    void answerListNumbersInTheAccent()
    {
        QTextDocument document;
        document.setMarkdown(QStringLiteral("背景\n\n1. **先**定位锁竞争\n2. 再改分段锁\n\n- 要点\n"));
        const QColor accent(QStringLiteral("#B4532A"));
        // The whole document in one edit: one change told, however many blocks it styled; styled
        // already, it is not edited again.
        QSignalSpy changed(&document, &QTextDocument::contentsChanged);
        AnswerDocumentStyle::apply(document, accent, 1.6);
        QCOMPARE(changed.size(), 1);
        AnswerDocumentStyle::apply(document, accent, 1.6);
        QCOMPARE(changed.size(), 1);
        int numbered = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
            QCOMPARE(block.blockFormat().lineHeight(), 160.0);
            const bool isNumbered = block.textList() && block.textList()->format().style() == QTextListFormat::ListDecimal;
            QCOMPARE(block.charFormat().foreground().color() == accent, isNumbered);
            QCOMPARE(block.charFormat().fontWeight() == QFont::DemiBold, isNumbered);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                QVERIFY2(it.fragment().charFormat().foreground().color() != accent, qPrintable(it.fragment().text()));
            }
            numbered += isNumbered ? 1 : 0;
        }
        QCOMPARE(numbered, 2);
    }

    // An answer comes from the server: its inline HTML shows as text, its images as their
    // alternative text, and laying it out never loads a resource (no address is ever fetched).
    void answerMarkdownWithoutHtmlOrImages()
    {
        struct RecordingDocument : QTextDocument {
            QList<QUrl> loads;
            QVariant loadResource(int type, const QUrl &name) override
            {
                loads.append(name);
                return QTextDocument::loadResource(type, name);
            }
        };
        RecordingDocument document;
        document.setPlainText(QStringLiteral("上一题的答案"));
        AnswerDocumentStyle::fill(document, QStringLiteral("**重点**：<b>List<String></b> 擦除\n\n"
                                                           "<img src=\"http://127.0.0.1:9/a.png\">\n\n"
                                                           "见 ![示意图](http://127.0.0.1:9/b.png \"标题\") 和 ![](http://127.0.0.1:9/c.png)"));
        document.setTextWidth(400);
        QVERIFY(document.size().height() > 0);
        QVERIFY(document.loads.isEmpty());
        const QString text = document.toPlainText();
        QVERIFY2(text.startsWith(QStringLiteral("重点：<b>List<String></b> 擦除")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<img src=\"http://127.0.0.1:9/a.png\">")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("见 示意图 和 ")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("上一题")), qPrintable(text));
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                QVERIFY2(!it.fragment().charFormat().isImageFormat(), qPrintable(it.fragment().text()));
            }
        }
        QVERIFY(document.begin().begin().fragment().charFormat().fontWeight() >= QFont::DemiBold);

        AnswerDocumentStyle::fill(document, QString());
        QVERIFY(document.isEmpty());
    }

    // What a screen reader reads of an answer is the text its view shows: no Markdown marks,
    // a numbered item's number kept, a bullet not read, each paragraph or item on its line.
    void answerReadAsShown_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("read");
        QTest::newRow("bold heading and bullets")
            << "**开场（30 秒）**\n\n- 我是一名有 5 年经验的后端工程师，主要做 **C++ 与分布式服务**。\n- 我希望继续做基础服务。\n\n> 收尾：点出契合点。"
            << "开场（30 秒）\n我是一名有 5 年经验的后端工程师，主要做 C++ 与分布式服务。\n我希望继续做基础服务。\n收尾：点出契合点。";
        QTest::newRow("numbered") << "用 **STAR** 来答：\n\n1. **情境**：超时\n2. **任务**：定位" << "用 STAR 来答：\n1. 情境：超时\n2. 任务：定位";
        QTest::newRow("heading, code and image") << "## 要点\n\n`select 1` 见 ![示意图](http://127.0.0.1:9/a.png)" << "要点\nselect 1 见 示意图";
        QTest::newRow("empty") << "" << "";
    }
    void answerReadAsShown()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, read);
        AnswerDocumentStyle style;
        QSignalSpy changed(&style, &AnswerDocumentStyle::plainTextChanged);
        style.setAnswer(markdown);
        QCOMPARE(style.plainText(), read);
        QCOMPARE(changed.size(), read.isEmpty() ? 0 : 1);
    }

    // The view's document, once styled, is left alone until its content changes again: a restyle
    // that finds nothing to do edits nothing, so it tells no change that would restyle it again
    // (the live screen's answer kept a core busy for as long as it showed).
    void answerStyledOnceRestsUntilItChanges()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nTextEdit { readOnly: true; textFormat: TextEdit.RichText }", QUrl());
        std::unique_ptr<QObject> edit(component.create());
        QVERIFY2(edit, qPrintable(component.errorString()));
        auto *document = edit->property("textDocument").value<QQuickTextDocument *>();
        QVERIFY(document);
        AnswerDocumentStyle style;
        style.setNumberColor(QColor(QStringLiteral("#B4532A")));
        style.setLineHeight(1.6);
        style.setDocument(document);
        QSignalSpy changed(document->textDocument(), &QTextDocument::contentsChanged);
        const auto settle = [] {
            for (int turn = 0; turn < 4; ++turn) {
                QCoreApplication::sendPostedEvents();
            }
        };
        for (const char *markdown : {"1. 先定位锁竞争\n2. 再改分段锁", "1. 先定位锁竞争\n2. 再改分段锁\n3. 最后压测"}) {
            style.setAnswer(QString::fromUtf8(markdown));
            settle();
            QVERIFY(!changed.isEmpty());
            changed.clear();
            settle();
            QCOMPARE(changed.size(), 0);
            const QTextBlock last = document->textDocument()->lastBlock();
            QCOMPARE(last.blockFormat().lineHeight(), 160.0);
            QCOMPARE(last.charFormat().foreground().color(), QColor(QStringLiteral("#B4532A")));
        }
        // A new line height reaches every paragraph already styled at the old one.
        style.setLineHeight(1.2);
        settle();
        for (QTextBlock block = document->textDocument()->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeight(), 120.0);
        }
    }

    // An answer streamed piece by piece shows, after every piece, what one whole reading of the
    // answer so far shows (the same blocks, formats, lists and numbers, line height and accent
    // numbers), and a reader gets its shown text: pieces of one character cut every list marker,
    // code fence, formula, link and character made of two (an emoji), pieces of 7 and 20 as the
    // service sends them. What is safe whole stays safe: tags show as text, images as their
    // description, formulas as code.
    void aStreamedAnswerShowsAsItsWholeReading_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("finallyShown");
        QTest::newRow("paragraphs, lists, code, a formula, a heading")
            << "## 第 1 部分：限流\n\n先给结论：用 **令牌桶** 控制入口流量，再做[熔断](https://example.com/breaker)与降级。\n\n"
               "1. **接入层**：网关按 QPS 限流；\n2. **服务层**：Redis + Lua 滑动窗口；\n3. **降级**：返回 429。\n\n"
               "```cpp\nbool tryAcquire(int n) {\n\n    return tokens_ >= n;\n}\n```\n\n补充速率 $r$ 与容量 $b$：\n\n"
               "$$\nT(n) = \\frac{b}{r}\n$$\n\n- 监控：统计拒绝率；\n- 回滚：一键关闭。\n\n```python\ndef allow():\n    return True\n```\n\n小结：完。"
            << QStringList{QStringLiteral("第 1 部分：限流"), QStringLiteral("先给结论：用 令牌桶 控制入口流量，再做熔断与降级。"),
                           QStringLiteral("1. 接入层：网关按 QPS 限流；"), QStringLiteral("2. 服务层：Redis + Lua 滑动窗口；"),
                           QStringLiteral("3. 降级：返回 429。"), QStringLiteral("bool tryAcquire(int n) {"),
                           QStringLiteral("    return tokens_ >= n;"), QStringLiteral("}"), QStringLiteral("补充速率 r 与容量 b："),
                           QStringLiteral("T(n) = \\frac{b}{r}"), QStringLiteral("监控：统计拒绝率；"), QStringLiteral("回滚：一键关闭。"),
                           QStringLiteral("def allow():"), QStringLiteral("    return True"), QStringLiteral("小结：完。")};
        QTest::newRow("a loose list, a nested one, code in an item, numbers after a parenthesis")
            << "要点如下：\n\n1. 第一点\n\n2. 第二点\n   - 甲\n   - 乙\n3. 第三点\n\n   ```\n   码\n   ```\n\n10) 十\n11) 十一\n\n"
               "> 引用\n> 续\n\n标题\n===\n\n- [链接](https://example.com/a) 与 <https://example.com/b>\n\n结尾 😀🎉 表情"
            << QStringList{QStringLiteral("要点如下："), QStringLiteral("1. 第一点"), QStringLiteral("2. 第二点"), QStringLiteral("甲"),
                           QStringLiteral("乙"), QStringLiteral("3. 第三点"), QStringLiteral("码"), QStringLiteral("1) 十"),
                           QStringLiteral("2) 十一"), QStringLiteral("引用 续"), QStringLiteral("标题"),
                           QStringLiteral("链接 与 https://example.com/b"), QStringLiteral("结尾 😀🎉 表情")};
        QTest::newRow("tags, images, a table, a reference")
            << "<b>粗</b> 与 <img src=\"http://127.0.0.1:9/a.png\">\n\n见 ![示意图](http://127.0.0.1:9/b.png) 后\n\n"
               "| 方案 | 优点 |\n|---|---|\n| 令牌桶 | 突发 |\n\n表后 [文档][1]\n\n[1]: https://example.com/doc\n\n尾段"
            << QStringList{QStringLiteral("<b>粗</b> 与 <img src=\"http://127.0.0.1:9/a.png\">"), QStringLiteral("见 示意图 后"),
                           QStringLiteral("方案"), QStringLiteral("优点"), QStringLiteral("令牌桶"), QStringLiteral("突发"),
                           QStringLiteral("表后 文档"), QStringLiteral("尾段")};
    }
    void aStreamedAnswerShowsAsItsWholeReading()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, finallyShown);
        for (const int piece : {1, 7, 20}) {
            StreamedAnswerBody body;
            for (qsizetype end = piece;; end += piece) {
                const QString sent = answer.left(end);
                body.show(sent);
                QString shown;
                const QStringList whole = wholeReadingOf(sent, &shown);
                const QStringList streamed = blocksAsShown(body.document());
                if (streamed != whole || body.readerName() != shown) {
                    qWarning().noquote() << "pieces of" << piece << "at" << end << "after" << sent.right(30);
                }
                QCOMPARE(streamed, whole);
                QCOMPARE(body.readerName(), shown);
                if (end >= answer.size()) {
                    break;
                }
            }
            QCOMPARE(body.readerName().split(u'\n'), finallyShown);
        }
    }

    // A piece costs the same however long the answer already is: each reads again (and rewrites
    // for its formulas) only what follows the blocks that can no longer change, never the answer
    // from its start; what it shows is still its whole reading.
    void aStreamedPieceReadsAgainOnlyWhatCanStillChange()
    {
        QString answer;
        for (int n = 1; n <= 10; ++n) {
            answer += QStringLiteral("## 第 %1 部分\n\n先说结论：用 **令牌桶** 限流，按接口做[熔断](https://example.com/%1)。\n\n"
                                     "1. 接入层：网关限流；\n2. 服务层：滑动窗口；\n3. 降级：返回 429。\n\n"
                                     "```cpp\nbool tryAcquire(int n) {\n\n    return tokens_ >= n;\n}\n```\n\n"
                                     "速率 $r$ 与容量 $b$ 决定突发上限：\n\n$$\nT = \\frac{b}{r}\n$$\n\n"
                                     "- 监控：统计拒绝率；\n- 回滚：一键关闭。\n\n小结：这样既保证了吞吐，又保护了下游的数据库。\n\n")
                          .arg(n);
        }
        QVERIFY(answer.size() > 2400);
        StreamedAnswerBody body;
        auto *style = qobject_cast<AnswerDocumentStyle *>(body.style);
        QVERIFY(style);
        qsizetype most = 0;
        for (qsizetype end = 20;; end += 20) {
            body.show(answer.left(end));
            most = std::max({most, style->lastReadLength(), style->lastRewriteLength()});
            if (end >= answer.size()) {
                break;
            }
        }
        // The longest stretch that can still change: a section's paragraph, list, code or formula
        // with what follows it up to the next block of its own.
        QVERIFY2(most <= 200, qPrintable(QString::number(most)));
        QString shown;
        QCOMPARE(blocksAsShown(body.document()), wholeReadingOf(answer, &shown));
        QCOMPARE(body.readerName(), shown);
    }

    // A view that reads its answer at a font of its own (the written-test page's, at its own size)
    // has it read at that font, not the application's: its code and its paragraphs' spacing come
    // out other than at the application's font.
    void anAnswerIsReadAtItsViewsFont()
    {
        const QString answer = QStringLiteral("先说结论：\n\n```cpp\nbool tryAcquire(int n);\n```\n\n再举例。");
        StreamedAnswerBody body;
        QFont font = QGuiApplication::font();
        font.setPixelSize(32);
        QVERIFY(body.style->setProperty("readingFont", font));
        body.show(answer);
        QVERIFY(blocksAsShown(body.document()) != wholeReadingOf(answer));
        // Back at the application's font, it reads as the live page's answer does.
        QVERIFY(body.style->setProperty("readingFont", QGuiApplication::font()));
        body.show(answer);
        QCOMPARE(blocksAsShown(body.document()), wholeReadingOf(answer));
    }

    // An answer the service replaces in the middle (a shorter text, or another one) shows as it
    // was sent; streamed further, it goes on showing as read whole.
    void anAnswerReplacedMidStreamShowsAsSent_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("replacement");
        const QString list = QStringLiteral("1. **先说**结论\n2. 再举例\n3. 最后点题\n\n补充：这是一段较长的说明，用来让前面的块读定。\n\n收尾：结束。");
        QTest::newRow("shorter") << list << "1. **先说**结论\n2. 再";
        QTest::newRow("another") << list << "换个思路：\n\n- 先问清需求\n- 再给方案\n\n```\ncode\n```";
        QTest::newRow("the same beginning, then other") << list << "1. **先说**结论\n2. 再举例\n\n不同的结尾";
        QTest::newRow("a table, then no table") << "| 方案 | 优点 |\n|---|---|\n| 令牌桶 | 突发 |\n\n表后一段。"
                                               << "方案\n\n优点\n\n令牌桶\n\n突发\n\n表后一段。";
    }
    void anAnswerReplacedMidStreamShowsAsSent()
    {
        QFETCH(QString, first);
        QFETCH(QString, replacement);
        StreamedAnswerBody body;
        for (qsizetype end = 5; end < first.size(); end += 5) {
            body.show(first.left(end));
        }
        body.show(first);
        for (qsizetype end = 1; end <= replacement.size(); end += 4) {
            const QString sent = end == 1 ? replacement : replacement.left(end);
            body.show(sent);
            QString shown;
            QCOMPARE(blocksAsShown(body.document()), wholeReadingOf(sent, &shown));
            QCOMPARE(body.readerName(), shown);
        }
        // The first answer once more, then the replacement whole: shown as sent each time.
        for (const QString &sent : {first, replacement}) {
            body.show(sent);
            QString shown;
            QCOMPARE(blocksAsShown(body.document()), wholeReadingOf(sent, &shown));
            QCOMPARE(body.readerName(), shown);
        }
    }

    // ---- The screen ----

    void phoneNewQuestionCardNamesItsNumber()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &vm = *rig.copilot.vm;
        vm.setAutoJumpToNewQuestion(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("第一问"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("b"), QStringLiteral("第二问"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("c"), QStringLiteral("第三问"), QStringLiteral("答")));
        // The card comes after the next frame, for the question that is new by then.
        QVERIFY(rig.notifications.cards.isEmpty());
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.last();
        QCOMPARE(card->title(), QStringLiteral("新问题 3"));
        QCOMPARE(card->message(), QStringLiteral("第三问"));
        QCOMPARE(card->icon(), QStringLiteral("help"));
        QCOMPARE(card->actionLabel(), QStringLiteral("查看"));
        QCOMPARE(rig.notifications.durations.last(), 3);
        QVERIFY(!vm.newQuestion());
        card->tap();
        QCOMPARE(vm.currentQuestionMessage()->id, QStringLiteral("c"));
        QCOMPARE(state.questions().size(), 3);
    }

    // A screen reader is told each question as it comes and its answer once it is whole, each
    // once (not the answer's partial texts): the answer as its view shows it, when it has not
    // grown for 1.5 s. On a phone that does not jump to a new question, the question's card tells
    // of it instead. What the session held as the screen opened is not told.
    void questionsAndWholeAnswersAreToldOnce_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("autoJump");
        QTest::addColumn<bool>("questionsTold");
        QTest::newRow("desktop") << true << false << true;
        QTest::newRow("phone, jumping to new questions") << false << true << true;
        QTest::newRow("phone, with a card for a new question") << false << false << false;
    }
    void questionsAndWholeAnswersAreToldOnce()
    {
        QFETCH(bool, expanded);
        QFETCH(bool, autoJump);
        QFETCH(bool, questionsTold);
        InterviewScreenRig rig;
        auto &state = rig.create();
        auto &vm = *rig.copilot.vm;
        vm.setAutoJumpToNewQuestion(autoJump);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("before"), QStringLiteral("开场前的问题"), QStringLiteral("答")));
        QSignalSpy told(&state, &InterviewScreenState::announced);
        state.setExpanded(expanded);
        state.open();
        const auto tellings = [&told] {
            QStringList texts;
            for (const QList<QVariant> &arguments : std::as_const(told)) {
                texts << arguments.at(0).toString();
            }
            return texts;
        };
        const auto send = [&vm](const char *question, const char *answer) {
            vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q"), QString::fromUtf8(question), QString::fromUtf8(answer)));
        };

        send(" 你最大的缺点是什么？ ", "");
        const QStringList question = questionsTold ? QStringList{QStringLiteral("第 2 题：你最大的缺点是什么？")} : QStringList();
        QVERIFY2(tellings() == question, qPrintable(tellings().join(u'|')));
        send("", "**先说**结论");
        rig.copilot.clock.advance(1'400ms);
        send("", "**先说**结论\n\n1. 举例");
        rig.copilot.clock.advance(1'400ms);
        send("", "**先说**结论\n\n1. 举例\n2. 改进");
        rig.copilot.clock.advance(1'499ms);
        QVERIFY2(tellings() == question, qPrintable(tellings().join(u'|')));
        rig.copilot.clock.advance(1ms);
        QCOMPARE(tellings(), question + QStringList{QStringLiteral("第 2 题的答案：先说结论\n1. 举例\n2. 改进")});
        // Told once: neither time nor the same answer sent again tells it again.
        send("", "**先说**结论\n\n1. 举例\n2. 改进");
        rig.copilot.clock.advance(10s);
        QCOMPARE(told.size(), question.size() + 1);

        // The transcript goes on meanwhile: an answer is whole when it has not grown, whatever else
        // comes.
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("r"), QStringLiteral("你为什么离职？")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("r"), {}, QStringLiteral("想做基础服务")));
        told.clear();
        rig.copilot.clock.advance(1'000ms);
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("r"), {}, {}, QStringLiteral("面试官还在说")));
        rig.copilot.clock.advance(499ms);
        QCOMPARE(told.size(), 0);
        rig.copilot.clock.advance(1ms);
        QCOMPARE(tellings(), QStringList{QStringLiteral("第 3 题的答案：想做基础服务")});

        // A typed question comes from the service as a recognised one does.
        told.clear();
        QVERIFY(state.submitQuestion(QStringLiteral("CAP")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("typed"), QStringLiteral("CAP"), QStringLiteral("先下结论")));
        rig.copilot.clock.advance(1'500ms);
        QCOMPARE(tellings(),
                 (questionsTold ? QStringList{QStringLiteral("第 4 题：CAP")} : QStringList()) + QStringList{QStringLiteral("第 4 题的答案：先下结论")});
    }

    // The service says no "done": an answer that paused (it stalled) and then goes on is told on
    // once it pauses again, from the line it was told unfinished at, or whole when the service
    // sent another answer; told once each. A question whose text the service replaces after it
    // was told is told again, as replaced, also where a card tells of new questions.
    void anAnswerThatGoesOnAfterAPauseIsToldOn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("stalled mid-line")
            << "zh" << true << "关于「Redis」，可以这样组织回答：\n\n1. 先用一句话给"
            << "关于「Redis」，可以这样组织回答：\n\n1. 先用一句话给出结论。\n2. 再举一个例子。"
            << QStringList{QStringLiteral("第 2 题的答案：关于「Redis」，可以这样组织回答：\n1. 先用一句话给"),
                           QStringLiteral("第 2 题的答案（续）：1. 先用一句话给出结论。\n2. 再举一个例子。")};
        QTest::newRow("stalled after a paragraph")
            << "zh" << true << "先说**结论**。\n\n" << "先说**结论**。\n\n再举一个例子。"
            << QStringList{QStringLiteral("第 2 题的答案：先说结论。"), QStringLiteral("第 2 题的答案（续）：再举一个例子。")};
        QTest::newRow("sent anew") << "zh" << true << "**Redis** 是内存数据库" << "缓存穿透有三种解法"
                                   << QStringList{QStringLiteral("第 2 题的答案：Redis 是内存数据库"),
                                                  QStringLiteral("第 2 题的答案已更新：缓存穿透有三种解法")};
        QTest::newRow("sent shorter") << "zh" << true << "先说结论。\n\n再举例。" << "先说"
                                      << QStringList{QStringLiteral("第 2 题的答案：先说结论。\n再举例。"), QStringLiteral("第 2 题的答案已更新：先说")};
        QTest::newRow("in English, stalled") << "en" << true << "Start with **the** conclusion.\n\n1. Then gi"
                                             << "Start with **the** conclusion.\n\n1. Then give an example."
                                             << QStringList{QStringLiteral("Answer to question 2: Start with the conclusion.\n1. Then gi"),
                                                            QStringLiteral("Answer to question 2, continued: 1. Then give an example.")};
        QTest::newRow("in English, sent anew") << "en" << false << "Redis keeps data in memory." << "Use a Bloom filter."
                                               << QStringList{QStringLiteral("Answer to question 2: Redis keeps data in memory."),
                                                              QStringLiteral("Answer to question 2, updated: Use a Bloom filter.")};
    }
    void anAnswerThatGoesOnAfterAPauseIsToldOn()
    {
        QFETCH(QString, language);
        QFETCH(bool, expanded);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QStringList, told);
        InterviewScreenRig rig;
        auto &state = rig.create();
        completed(rig.copilot.appSettings.setLocale(AppLocale{language, {}}));
        auto &vm = *rig.copilot.vm;
        // On a phone the new question's card tells of it; a replaced one is told all the same.
        vm.setAutoJumpToNewQuestion(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("before"), QStringLiteral("开场前的问题"), QStringLiteral("答")));
        QSignalSpy spy(&state, &InterviewScreenState::announced);
        state.setExpanded(expanded);
        state.open();
        const auto tellings = [&spy] {
            QStringList texts;
            for (const QList<QVariant> &arguments : std::as_const(spy)) {
                texts << arguments.at(0).toString();
            }
            return texts;
        };
        const QString question = language == QLatin1String("zh") ? QStringLiteral("Redis 有哪些持久化方式？") : QStringLiteral("How does Redis persist data?");
        const QString replaced = language == QLatin1String("zh") ? QStringLiteral("Redis 的持久化方式有哪几种？") : QStringLiteral("Which ways does Redis persist data?");
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q"), question));
        const QStringList asked = expanded ? QStringList{(language == QLatin1String("zh") ? QStringLiteral("第 2 题：") : QStringLiteral("Question 2: ")) + question}
                                           : QStringList();
        // The answer streams, then stalls: what came is told once it has paused 1.5 s.
        for (qsizetype end = 4; end < first.size(); end += 4) {
            vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q"), {}, first.left(end)));
            rig.copilot.clock.advance(300ms);
        }
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q"), {}, first));
        rig.copilot.clock.advance(1'499ms);
        QCOMPARE(tellings(), asked);
        rig.copilot.clock.advance(1ms);
        QCOMPARE(tellings(), asked + told.mid(0, 1));
        rig.copilot.clock.advance(10s);
        QCOMPARE(tellings(), asked + told.mid(0, 1));

        // The service recognised the question anew: told at once, as replaced.
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q"), replaced));
        const QString replacedTelling = (language == QLatin1String("zh") ? QStringLiteral("第 2 题已更新：") : QStringLiteral("Question 2, updated: ")) + replaced;
        QCOMPARE(tellings(), asked + told.mid(0, 1) + QStringList{replacedTelling});

        // The answer goes on (or another comes): told once it pauses again, and once only.
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q"), {}, then));
        rig.copilot.clock.advance(1'499ms);
        QCOMPARE(tellings().size(), asked.size() + 2);
        rig.copilot.clock.advance(1ms);
        QCOMPARE(tellings(), asked + told.mid(0, 1) + QStringList{replacedTelling} + told.mid(1));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q"), replaced, then));
        rig.copilot.clock.advance(10s);
        QCOMPARE(tellings().size(), asked.size() + 3);
    }

    void desktopNewQuestionsStayUnseenUntilPicked()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        auto &vm = *rig.copilot.vm;
        vm.setAutoJumpToNewQuestion(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("一"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("b"), QStringLiteral("二"), QStringLiteral("答")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("c"), QStringLiteral("三"), QStringLiteral("答")));
        // The first question is on show from its arrival: only the later ones are new.
        QCOMPARE(vm.currentQuestionIndex(), 0);
        QCOMPARE(state.unseenQuestionIds(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY(rig.notifications.cards.isEmpty());
        state.selectQuestionIndex(1);
        QCOMPARE(state.unseenQuestionIds(), QStringList{QStringLiteral("c")});
        QCOMPARE(vm.currentQuestionIndex(), 1);

        // A question already seen, and a pick past either end of the list, leave the new ones as
        // they are and tell no change.
        QSignalSpy unseenChanges(&state, &InterviewScreenState::unseenQuestionIdsChanged);
        for (int index : {0, 3, -1}) {
            state.selectQuestionIndex(index);
            QCOMPARE(state.unseenQuestionIds(), QStringList{QStringLiteral("c")});
        }
        QCOMPARE(unseenChanges.count(), 0);
    }

    // A question once on show stays seen: the first one, shown from its arrival, does not turn new
    // when its answer completes it, nor when the user goes on to a later question; neither does one
    // the view model showed by itself.
    void desktopQuestionOnceShownStaysSeen_data()
    {
        QTest::addColumn<bool>("answeredOnArrival");
        QTest::newRow("answered on arrival") << true;
        QTest::newRow("answered while on show") << false;
    }
    void desktopQuestionOnceShownStaysSeen()
    {
        QFETCH(bool, answeredOnArrival);
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        auto &vm = *rig.copilot.vm;
        vm.setAutoJumpToNewQuestion(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(
            CopilotRig::message(QStringLiteral("q1"), QStringLiteral("第一问"), answeredOnArrival ? QStringLiteral("答") : QString()));
        QCOMPARE(vm.currentQuestionIndex(), 0);
        if (!answeredOnArrival) {
            vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("q1"), {}, QStringLiteral("答")));
        }
        for (const char *id : {"q2", "q3", "q4"}) {
            vm.handleIncomingServerMessage(CopilotRig::message(QString::fromLatin1(id), QStringLiteral("问"), QStringLiteral("答")));
        }
        QCOMPARE(state.unseenQuestionIds(), (QStringList{QStringLiteral("q2"), QStringLiteral("q3"), QStringLiteral("q4")}));

        state.selectQuestionIndex(3);
        QCOMPARE(state.unseenQuestionIds(), (QStringList{QStringLiteral("q2"), QStringLiteral("q3")}));
        vm.setCurrentQuestionIndex(1);
        QCOMPARE(state.unseenQuestionIds(), QStringList{QStringLiteral("q3")});
        state.selectQuestionIndex(0);
        QCOMPARE(state.unseenQuestionIds(), QStringList{QStringLiteral("q3")});
    }

    void audioNoticeCard_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("icon");
        QTest::newRow("restored") << "麦克风采集已恢复" << int(NotificationTone::success) << "mic";
        QTest::newRow("stalled") << "麦克风采集中断，正在自动恢复…" << int(NotificationTone::warning) << "mic_off";
        QTest::newRow("suspended") << "采集暂时中断，正在检查音频状态…" << int(NotificationTone::warning) << "mic_off";
    }
    // An audio notice becomes a 5 s card after the next frame, with the microphone icon when
    // capture is back and the crossed-out one otherwise; the notice is then used up.
    void audioNoticeCard()
    {
        QFETCH(QString, notice);
        QFETCH(int, tone);
        QFETCH(QString, icon);
        InterviewScreenRig rig;
        rig.open(false);
        Q_EMIT rig.copilot.coordinator->onAudioNotice(notice);
        QCOMPARE(rig.copilot.vm->audioNotice(), std::optional(notice));
        QVERIFY(rig.notifications.cards.isEmpty());
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->title(), QStringLiteral("音频提示"));
        QCOMPARE(card->message(), notice);
        QCOMPARE(int(card->tone()), tone);
        QCOMPARE(card->icon(), icon);
        QCOMPARE(rig.notifications.durations.first(), 5);
        QVERIFY(!rig.copilot.vm->audioNotice());
    }

    // A notice used up before the frame came shows nothing, while the screen stays open.
    void noticeGoneByTheNextFrameShowsNothing_data()
    {
        QTest::addColumn<bool>("error");
        QTest::newRow("audio notice") << false;
        QTest::newRow("error") << true;
    }
    void noticeGoneByTheNextFrameShowsNothing()
    {
        QFETCH(bool, error);
        InterviewScreenRig rig;
        rig.open(false);
        auto &vm = *rig.copilot.vm;
        if (error) {
            Q_EMIT rig.copilot.coordinator->onError(QStringLiteral("服务器繁忙"));
            QVERIFY(vm.errorMessage());
            vm.clearErrorMessage();
        } else {
            Q_EMIT rig.copilot.coordinator->onAudioNotice(QStringLiteral("麦克风采集已恢复"));
            QVERIFY(vm.audioNotice());
            vm.clearAudioNotice();
        }
        waitForTheNextFrame();
        QVERIFY(rig.notifications.cards.isEmpty());
    }

    // A screen closed with an error pending shows no card after the next frame.
    void closedScreenShowsNoPendingError()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        Q_EMIT rig.copilot.coordinator->onError(QStringLiteral("服务器繁忙"));
        state.close();
        waitForTheNextFrame();
        QVERIFY(rig.notifications.cards.isEmpty());
    }

    // The view model is Home's, and a navigation may take Home first: its disposal closes the
    // open screen at once (the session closed with a flush before the coordinator is disposed,
    // the display let sleep, the interview reset), and the screen reads the view model no more
    // once it is gone. Taken the other way round, the screen's own close does the same, once.
    void theScreenEndsWithItsViewModelWhicheverGoesFirst_data()
    {
        QTest::addColumn<bool>("viewModelFirst");
        QTest::newRow("Home first") << true;
        QTest::newRow("the screen first") << false;
    }
    void theScreenEndsWithItsViewModelWhicheverGoesFirst()
    {
        QFETCH(bool, viewModelFirst);
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        auto coordinator = rig.copilot.coordinator;
        coordinator->endsSessionOnClose = true;
        coordinator->runSession(rig.copilot.clock.now());
        Q_EMIT coordinator->onMessage(InterviewCopilotMessage{.id = QStringLiteral("q1"), .question = QStringLiteral("自我介绍")});
        QVERIFY(state.live());
        QCOMPARE(rig.keepAwake, QList<bool>{true});
        const int disposesBefore = coordinator->disposes;
        // How many disposals of the coordinator had happened when the session was closed.
        int disposesAtClose = -1;
        QObject::connect(coordinator.get(), &InterviewSessionCoordinator::onSessionEnded, coordinator.get(),
                         [&] { disposesAtClose = coordinator->disposes; });

        if (viewModelFirst) {
            rig.copilot.vm.reset();
            QCOMPARE(coordinator->closes, QList<bool>{true});
            QCOMPARE(disposesAtClose, disposesBefore);
            QVERIFY(coordinator->disposes > disposesBefore);
            QCOMPARE(rig.keepAwake, (QList<bool>{true, false}));
            // Gone: the screen shows nothing of it and does nothing with it.
            QCOMPARE(state.viewModel(), nullptr);
            QVERIFY(!state.live());
            QVERIFY(!state.starting());
            QCOMPARE(state.currentIndex(), -1);
            QCOMPARE(state.sendQuestion(QStringLiteral("还在吗")), int(InterviewScreenState::Failed));
            state.selectQuestionIndex(0);
            state.confirmEnd(true);
            state.startInterview();
            QCOMPARE(rig.navigator.pops, 0);
            QVERIFY(state.title().size() > 0);
            state.close();
            QCOMPARE(coordinator->closes, QList<bool>{true});
            QCOMPARE(rig.keepAwake, (QList<bool>{true, false}));
        } else {
            state.close();
            QCOMPARE(coordinator->closes, QList<bool>{true});
            QCOMPARE(rig.keepAwake, (QList<bool>{true, false}));
            QVERIFY(rig.copilot.vm->questionAnswerPairs().isEmpty());
            rig.copilot.vm.reset();
            QCOMPARE(coordinator->closes, QList<bool>{true});
            QCOMPARE(rig.keepAwake, (QList<bool>{true, false}));
            QVERIFY(!state.live());
        }
        waitForTheNextFrame();
        QVERIFY(rig.notifications.cards.isEmpty());
    }

    // A language the service refuses: the view model has closed the session already; after the
    // next frame the screen leaves, and its closing does not close the session again.
    void languageRejectionLeavesWithoutClosingAgain()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.runSession(rig.copilot.clock.now());
        Q_EMIT coordinator.onLanguageRejected(QStringLiteral("unsupported_source_language"));
        QVERIFY(rig.copilot.vm->languageRejected());
        QCOMPARE(rig.navigator.pops, 0);
        QTRY_COMPARE(rig.navigator.pops, 1);
        QVERIFY(rig.copilot.vm->languageRejected());
        QCOMPARE(coordinator.closes, QList<bool>{false});
        state.close();
        QCOMPARE(coordinator.closes, QList<bool>{false});
        QCOMPARE(rig.navigator.pops, 1);
    }

    void typedQuestionOutcomes()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        state.setQuestionDraft(QStringLiteral("   "));
        QVERIFY(state.sendDraft()); // closes, text kept
        QCOMPARE(state.questionDraft(), QStringLiteral("   "));
        QCOMPARE(rig.notifications.errorToasts, QStringList{QStringLiteral("输入内容不能为空")});

        state.setQuestionDraft(QStringLiteral(" 为什么离职？"));
        QVERIFY(state.sendDraft());
        QCOMPARE(state.questionDraft(), QString());
        QCOMPARE(rig.copilot.coordinator->sentSettings.size(), 1);

        rig.copilot.clock.advance(std::chrono::seconds(2));
        state.setQuestionDraft(QStringLiteral("再来一个"));
        QVERIFY(!state.sendDraft()); // the dialog stays open during the cooldown
        QCOMPARE(state.questionDraft(), QStringLiteral("再来一个"));
        QCOMPARE(rig.notifications.infoToasts, QStringList{QStringLiteral("请等待 3 秒后再发送")});
    }

    void endingClosesBeforeTheReviewHandOff()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.endsSessionOnClose = true;
        coordinator.runSession(rig.copilot.clock.now());
        rig.copilot.clock.advance(std::chrono::minutes(11));
        rig.navigator.onPop = [&] { rig.order.append(QStringLiteral("pop")); };
        rig.order.clear();
        QObject::connect(&coordinator, &InterviewSessionCoordinator::onSessionEnded, &coordinator,
                         [&] { rig.order.append(QStringLiteral("closed")); });
        state.confirmEnd(true);
        QCOMPARE(coordinator.closes, QList<bool>{true});
        QCOMPARE(rig.order, (QStringList{QStringLiteral("closed"), QStringLiteral("pop"), QStringLiteral("review")}));
        QCOMPARE(rig.reviewRequests.size(), 1);
        QVERIFY(rig.reviewRequests.first() >= std::chrono::minutes(10));
        QVERIFY(!rig.copilot.vm->takeStoreReviewEligibleSession());
    }

    void shortSessionAsksNoReviewAndBackLeavesWhenIdle()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.endsSessionOnClose = true;
        coordinator.runSession(rig.copilot.clock.now());
        QSignalSpy endDialogs(&state, &InterviewScreenState::endDialogRequested);
        state.handleBack();
        QCOMPARE(endDialogs.size(), 1);
        QCOMPARE(endDialogs.first().first().toBool(), true);
        QCOMPARE(rig.navigator.pops, 0);
        rig.copilot.clock.advance(std::chrono::minutes(3));
        state.confirmEnd(false);
        QVERIFY(rig.reviewRequests.isEmpty());
        QCOMPARE(rig.navigator.pops, 0);
        state.handleBack();
        QCOMPARE(rig.navigator.pops, 1);
        QCOMPARE(endDialogs.size(), 1);
    }

    void closingEndsTheSessionAndLetsTheDisplaySleep()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        rig.copilot.vm->handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("一")));
        state.close();
        QCOMPARE(rig.keepAwake, (QList<bool>{true, false}));
        QCOMPARE(rig.copilot.coordinator->closes, QList<bool>{true});
        QVERIFY(rig.copilot.vm->questionAnswerPairs().isEmpty());
    }

    void networkErrorReadsAsTheRelayHint_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("relayHint");
        QTest::newRow("network error") << "network error" << true;
        QTest::newRow("other") << "服务器繁忙" << false;
    }
    void networkErrorReadsAsTheRelayHint()
    {
        QFETCH(QString, error);
        QFETCH(bool, relayHint);
        InterviewScreenRig rig;
        rig.open(false);
        Q_EMIT rig.copilot.coordinator->onError(error);
        QVERIFY(rig.notifications.cards.isEmpty()); // after the next frame
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->message().startsWith(QStringLiteral("请确认手机和电脑在同一可信局域网")), relayHint);
        if (!relayHint) {
            QCOMPARE(card->message(), error);
        }
        QCOMPARE(card->title(), QStringLiteral("出错了，请稍后再试。"));
        QCOMPARE(card->tone(), NotificationTone::error);
        QVERIFY(rig.copilot.vm->errorMessage() == std::nullopt);
    }

    // The single-stream start from the live screen: a start refused for points opens the
    // exhausted dialog, any other failure toasts, a start that went through says nothing.
    void aSingleStreamStartIsAnswered_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("refused for points") << "points" << 1 << QStringList();
        QTest::newRow("failed") << "failed" << 0 << QStringList{QStringLiteral("出错了，请稍后再试。")};
        QTest::newRow("started") << "started" << 0 << QStringList();
    }
    void aSingleStreamStartIsAnswered()
    {
        QFETCH(QString, reply);
        QFETCH(int, dialogs);
        QFETCH(QStringList, toasts);
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.vm->setInterviewMode(InterviewCopilotSessionMode::singleStream);
        rig.copilot.coordinator->startReply = [reply](const InterviewSessionStartRequest &) {
            if (reply == QLatin1String("points")) {
                return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed,
                                                            Result<void>::error(ApiError(402, 407002, QStringLiteral("{}")))};
            }
            if (reply == QLatin1String("failed")) {
                return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed,
                                                            Result<void>::error(Exception(QStringLiteral("network error")))};
            }
            return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::started, Result<void>::ok()};
        };
        QSignalSpy exhausted(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        state.startInterview();
        QTRY_COMPARE(rig.copilot.coordinator->starts.size(), 1);
        QTRY_VERIFY(!rig.copilot.vm->startSingleStreamInterviewWithRecording().running());
        QCoreApplication::processEvents();
        QCOMPARE(exhausted.size(), dialogs);
        QCOMPARE(rig.notifications.errorToasts, toasts);
    }

    void startRefusedForPointsOpensTheExhaustedDialog()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->startReply = [](const InterviewSessionStartRequest &) {
            return InterviewSessionStartOperationResult{InterviewSessionStartOutcome::failed,
                                                        Result<void>::error(ApiError(402, 407002, QStringLiteral("{}")))};
        };
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        state.startInterview();
        QTRY_COMPARE(dialogs.size(), 1);
        QVERIFY(rig.notifications.errorToasts.isEmpty());
    }

    void exhaustedThenBoughtOffersRestart()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.runSession(rig.copilot.clock.now());
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        coordinator.connected = false;
        Q_EMIT coordinator.onBalanceExhausted();
        QTRY_COMPARE(dialogs.size(), 1);
        QVERIFY(!rig.copilot.vm->balanceExhausted());
        state.balanceExhaustedDialogClosed(true);
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("interview_balance_exhausted")});
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->title(), QStringLiteral("已到账"));
        QCOMPARE(card->tone(), NotificationTone::success);
        const int starts = coordinator.starts.size();
        card->tap();
        QTRY_COMPARE(coordinator.starts.size(), starts + 1);
    }

    // An exhaustion while the purchase from the low-balance card is open waits for its end: bought,
    // the restart card; not bought, or a purchase that failed, the exhausted dialog. Either way
    // nothing is left for a later purchase to answer.
    void exhaustedWhilePurchaseOpenWaitsForIt_data()
    {
        QTest::addColumn<bool>("bought");
        QTest::addColumn<bool>("fails");
        QTest::newRow("bought") << true << false;
        QTest::newRow("not bought") << false << false;
        QTest::newRow("the purchase failed") << false << true;
    }
    void exhaustedWhilePurchaseOpenWaitsForIt()
    {
        QFETCH(bool, bought);
        QFETCH(bool, fails);
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.runSession(rig.copilot.clock.now());
        rig.paywall.bought = bought;
        rig.paywall.fails = fails;
        rig.paywall.gate.close();
        startDetached(state.buyPointsDuringInterview(), "test purchase");
        QTRY_VERIFY(state.isPaywallOpen());
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        coordinator.connected = false;
        Q_EMIT coordinator.onBalanceExhausted();
        QTRY_VERIFY(state.balanceExhaustedWhilePaywallOpen());
        QCOMPARE(dialogs.size(), 0);
        rig.paywall.gate.open();
        QTRY_VERIFY(!state.balanceExhaustedWhilePaywallOpen());
        QTRY_COMPARE(dialogs.size() + int(rig.notifications.cards.size()), 1);
        QCOMPARE(dialogs.size(), bought ? 0 : 1);
        if (bought) {
            QCOMPARE(rig.notifications.cards.first()->title(), QStringLiteral("已到账"));
        }
        QVERIFY(!state.isPaywallOpen());

        // A later purchase, bought, has no exhaustion of its own to answer: no restart card.
        const qsizetype cards = rig.notifications.cards.size();
        rig.paywall.bought = true;
        rig.paywall.fails = false;
        const auto later = launch(state.buyPointsDuringInterview());
        QTRY_VERIFY(later->done);
        QCOMPARE(rig.notifications.cards.size(), cards);
        QCOMPARE(dialogs.size(), bought ? 0 : 1);
    }

    // A purchase from the low-balance card that buys nothing, while the session runs on with no
    // exhaustion, asks nothing more: no exhausted dialog, no card.
    void aLowBalancePurchaseWithoutAnExhaustionAsksNothingMore()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        rig.paywall.bought = false;
        const auto purchase = launch(state.buyPointsDuringInterview());
        QTRY_VERIFY(purchase->done);
        QVERIFY(!state.isPaywallOpen());
        QCOMPARE(dialogs.size(), 0);
        QCOMPARE(rig.notifications.cards.size(), 0);
    }

    // The purchase from the exhausted dialog fails while another exhaustion arrives: the purchase
    // is over all the same, with nothing held for a later one.
    void aFailedPurchaseFromTheExhaustedDialogHoldsNothing()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        auto &coordinator = *rig.copilot.coordinator;
        coordinator.runSession(rig.copilot.clock.now());
        QSignalSpy dialogs(&state, &InterviewScreenState::balanceExhaustedDialogRequested);
        coordinator.connected = false;
        Q_EMIT coordinator.onBalanceExhausted();
        QTRY_COMPARE(dialogs.size(), 1);
        rig.paywall.fails = true;
        rig.paywall.gate.close();
        state.balanceExhaustedDialogClosed(true);
        QTRY_VERIFY(state.isPaywallOpen());
        Q_EMIT coordinator.onBalanceExhausted();
        QTRY_VERIFY(state.balanceExhaustedWhilePaywallOpen());
        rig.paywall.gate.open();
        QTRY_VERIFY(!state.isPaywallOpen());
        QTRY_VERIFY(!state.balanceExhaustedWhilePaywallOpen());
        QCOMPARE(rig.notifications.cards.size(), 0);
    }

    // No restart is offered to a session that is connected again.
    void noRestartOfferedWhileConnected()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        state.offerRestart();
        QCOMPARE(rig.notifications.cards.size(), 0);
    }

    void restartCardDoesNothingWhenConnectedAgain()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(false);
        state.offerRestart();
        QCOMPARE(rig.notifications.cards.size(), 1);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        const int starts = rig.copilot.coordinator->starts.size();
        rig.notifications.cards.first()->tap();
        QCoreApplication::processEvents();
        QCOMPARE(rig.copilot.coordinator->starts.size(), starts);
    }

    // The runway's warnings become the low-balance card, worded by level; "购买点数" on it opens the
    // paywall, and a warning that comes while the paywall is open shows no second card over it.
    void lowBalanceWarningsShowTheCard()
    {
        InterviewScreenRig rig;
        rig.open(false);
        // 25 points when the session starts, spent at 10 a minute: 2 min 30 s of runway.
        const QDateTime start = rig.copilot.clock.now();
        rig.copilot.repository.balance = [&rig, start] { return Result<qint64>::ok(25 - start.secsTo(rig.copilot.clock.now()) / 6); };
        rig.copilot.coordinator->runSession(start);
        QCoreApplication::processEvents();
        QVERIFY(rig.notifications.cards.isEmpty());

        rig.copilot.clock.advance(std::chrono::seconds(30));
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        const auto card = rig.notifications.cards.first();
        QCOMPARE(card->title(), QStringLiteral("点数即将用完"));
        QCOMPARE(card->message(), QStringLiteral("约 2 分钟后面试将停止，购买点数后可继续本场面试。"));
        QCOMPARE(card->tone(), NotificationTone::warning);
        QVERIFY(!rig.copilot.vm->lowBalanceWarning()); // taken by the screen

        rig.paywall.gate.close();
        card->tap();
        QTRY_COMPARE(rig.paywall.sources, QStringList{QStringLiteral("interview_low_balance_warning")});
        rig.copilot.clock.advance(std::chrono::seconds(60));
        QTRY_VERIFY(rig.copilot.repository.balanceCalls >= 2);
        QCoreApplication::processEvents();
        QCOMPARE(rig.notifications.cards.size(), 1);
        rig.paywall.gate.open();
    }

    // The desktop layout reads the balance when it appears and every 60 s while a session runs, once
    // more at the first tick after it ended, then no more. The phone layout reads none.
    void desktopBalanceRefreshes_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::newRow("desktop") << true;
        QTest::newRow("phone") << false;
    }
    void desktopBalanceRefreshes()
    {
        QFETCH(bool, expanded);
        InterviewScreenRig rig;
        auto &state = rig.create();
        auto &coordinator = *rig.copilot.coordinator;
        auto &repository = rig.copilot.repository;
        QCoreApplication::processEvents();
        const int before = repository.balanceCalls;
        auto reads = [&] {
            QCoreApplication::processEvents();
            return repository.balanceCalls - before;
        };
        state.setExpanded(expanded);
        state.open();
        auto minute = [&] { rig.copilot.clock.advance(std::chrono::seconds(60)); };
        QCOMPARE(reads(), expanded ? 1 : 0); // on opening
        minute();
        QCOMPARE(reads(), expanded ? 1 : 0); // idle: nothing
        // Connected without the view model's own balance monitor, so every read is the screen's.
        coordinator.state = InterviewSessionLifecycleState::running;
        coordinator.connected = true;
        Q_EMIT coordinator.onConnectionChanged();
        rig.copilot.clock.advance(std::chrono::seconds(59));
        QCOMPARE(reads(), expanded ? 1 : 0);
        rig.copilot.clock.advance(std::chrono::seconds(1)); // the second tick, live
        QCOMPARE(reads(), expanded ? 2 : 0);
        minute();
        QCOMPARE(reads(), expanded ? 3 : 0);
        coordinator.connected = false;
        Q_EMIT coordinator.onConnectionChanged();
        minute();
        QCOMPARE(reads(), expanded ? 4 : 0); // the first tick after the end
        minute();
        minute();
        QCOMPARE(reads(), expanded ? 4 : 0);
    }

    void desktopTitleAndBalance_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("jd");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("points");
        QTest::newRow("zh, no job description") << "zh" << "" << "面试辅助" << "12,345 砺点";
        QTest::newRow("en, no job description") << "en" << "" << "Interview Copilot" << "12,345 points";
        QTest::newRow("attached job description") << "zh" << "高级后端工程师" << "高级后端工程师" << "12,345 砺点";
    }
    void desktopTitleAndBalance()
    {
        QFETCH(QString, language);
        QFETCH(QString, jd);
        QFETCH(QString, title);
        QFETCH(QString, points);
        InterviewScreenRig rig;
        rig.copilot.repository.balance = [] { return Result<qint64>::ok(12345); };
        auto &state = rig.create();
        QCOMPARE(state.pointsText(), QString()); // unknown: hidden
        completed(rig.copilot.appSettings.setLocale(AppLocale{language, {}}));
        if (!jd.isEmpty()) {
            rig.copilot.vm->setInterviewJdAttachment(InterviewJdAttachment{7, jd});
        }
        state.setExpanded(true);
        state.open();
        QTRY_COMPARE(state.pointsText(), points);
        QCOMPARE(state.title(), title);
    }

    void emptyTextsByCaptureMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("transcript");
        const int two = int(InterviewCopilotSessionMode::doubleStream);
        const int one = int(InterviewCopilotSessionMode::singleStream);
        QTest::newRow("advanced zh") << two << "zh"
                                     << "AI 会自动从电脑声音里提取问题，并在这里回答。\n请确保面试官声音从这台电脑播放。\n点击左侧「本场问题」切换问题。"
                                     << "电脑声音和麦克风转写会按时间进入这里。";
        QTest::newRow("automatic zh") << one << "zh"
                                      << "AI 会自动从麦克风收音中提取问题，并在这里回答。\n请让麦克风能收到面试问题。\n点击左侧「本场问题」切换问题。"
                                      << "麦克风转写会按时间进入这里。";
        QTest::newRow("advanced en") << two << "en"
                                     << "AI picks up questions from your computer's sound and answers them here.\nMake sure the interviewer "
                                        "plays through this computer.\nSwitch questions from the list on the left."
                                     << "Computer sound and microphone transcripts appear here in order.";
        QTest::newRow("automatic en") << one << "en"
                                      << "AI picks up questions from your microphone and answers them here.\nMake sure the microphone can "
                                         "hear the questions.\nSwitch questions from the list on the left."
                                      << "Microphone transcripts appear here in order.";
    }
    void emptyTextsByCaptureMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(QString, answer);
        QFETCH(QString, transcript);
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        completed(rig.copilot.appSettings.setLocale(AppLocale{language, {}}));
        rig.copilot.vm->setInterviewMode(InterviewCopilotSessionMode(mode));
        QCOMPARE(rig.copilot.vm->interviewCaptureMode(),
                 mode == int(InterviewCopilotSessionMode::doubleStream) ? InterviewCaptureMode::advanced : InterviewCaptureMode::automatic);
        QCOMPARE(state.answerEmptyText(), answer);
        QCOMPARE(state.transcriptEmptyText(), transcript);
    }

    // With a translation target, the rows follow the display mode the user picked.
    void questionRowsShowTheirTranslation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("secondary");
        QTest::newRow("both") << int(ShowTranslation::both) << "Why us?" << "为什么选择我们？";
        QTest::newRow("only translation") << int(ShowTranslation::onlyTranslation) << "Why us?" << "";
        QTest::newRow("only original") << int(ShowTranslation::onlyOriginal) << "为什么选择我们？" << "";
    }
    void questionRowsShowTheirTranslation()
    {
        QFETCH(int, mode);
        QFETCH(QString, question);
        QFETCH(QString, secondary);
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        auto &vm = *rig.copilot.vm;
        vm.setTranslateToCode(QStringLiteral("en-US"));
        vm.setShowTranslation(ShowTranslation(mode));
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        InterviewCopilotMessage m = CopilotRig::message(QStringLiteral("a"), QStringLiteral("为什么选择我们？"), QStringLiteral("因为"));
        m.questionTranslation = QStringLiteral("Why us?");
        vm.handleIncomingServerMessage(m);
        const QVariantList rows = state.questions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toMap().value(QStringLiteral("question")).toString(), question);
        QCOMPARE(rows.first().toMap().value(QStringLiteral("secondaryText")).toString(), secondary);
    }

    // A transcript line grows in place: same row id, longer text, and a new signature.
    void transcriptLineGrowsInPlace()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        auto &vm = *rig.copilot.vm;
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), {}, {}, QStringLiteral("请介绍一下你自己谢谢")));
        QCOMPARE(state.transcriptSignature(), QStringLiteral("a/sound:10"));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), {}, {}, QStringLiteral("请介绍一下你自己谢谢。")));
        const QVariantList lines = state.transcriptLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().toMap().value(QStringLiteral("id")).toString(), QStringLiteral("a/sound"));
        QCOMPARE(lines.first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("请介绍一下你自己谢谢。"));
        QCOMPARE(state.transcriptSignature(), QStringLiteral("a/sound:11"));
    }

    // The screen's lists change row by row and never reset while a session streams, so the views
    // keep their delegates, their scroll position and their selection.
    void rowModelsChangeRowByRow()
    {
        InterviewScreenRig rig;
        auto &state = rig.open(true);
        auto &vm = *rig.copilot.vm;
        CopilotQuestionRowModel &questions = *state.questionRows();
        CopilotTranscriptRowModel &lines = *state.transcriptRows();
        QAbstractItemModelTester questionsTester(&questions, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester linesTester(&lines, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy questionResets(&questions, &QAbstractItemModel::modelReset);
        QSignalSpy lineResets(&lines, &QAbstractItemModel::modelReset);
        QSignalSpy questionInserts(&questions, &QAbstractItemModel::rowsInserted);
        QSignalSpy questionChanges(&questions, &QAbstractItemModel::dataChanged);
        QSignalSpy lineInserts(&lines, &QAbstractItemModel::rowsInserted);
        QSignalSpy lineChanges(&lines, &QAbstractItemModel::dataChanged);
        QSignalSpy questionCount(&questions, &CopilotSessionRowModel::countChanged);
        vm.setTranslateToCode(QStringLiteral("en-US"));
        vm.setShowTranslation(ShowTranslation::onlyOriginal);
        rig.copilot.coordinator->runSession(rig.copilot.clock.now());

        // A line heard first, then two questions: each new row is inserted at the end.
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("t"), {}, {}, QStringLiteral("你好")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), QStringLiteral("第一问")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("b"), QStringLiteral("第二问")));
        QCOMPARE(column(questions, CopilotQuestionRowModel::QuestionIdRole), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(questionInserts.size(), 2);
        QCOMPARE(questionInserts.at(1).at(1).toInt(), 1);
        QCOMPARE(questionInserts.at(1).at(2).toInt(), 1);
        QCOMPARE(questionCount.size(), 2);
        QCOMPARE(questions.property("count").toInt(), 2);
        QCOMPARE(lineInserts.size(), 1);

        // A streaming answer and a growing line change their row in place.
        questionChanges.clear();
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), {}, QStringLiteral("因为")));
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("a"), {}, QStringLiteral("因为热爱")));
        QCOMPARE(questionChanges.size(), 2);
        QCOMPARE(questionChanges.last().at(0).toModelIndex().row(), 0);
        QCOMPARE(questionChanges.last().at(1).toModelIndex().row(), 0);
        QCOMPARE(questions.index(0).data(CopilotQuestionRowModel::AnswerRole).toString(), QStringLiteral("因为热爱"));
        QCOMPARE(questions.index(0).data(CopilotQuestionRowModel::IsWritingRole).toBool(), false);
        QCOMPARE(questions.index(1).data(CopilotQuestionRowModel::IsWritingRole).toBool(), true);
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("t"), {}, {}, QStringLiteral("你好，请坐")));
        QCOMPARE(lineInserts.size(), 1);
        QCOMPARE(lineChanges.size(), 1);
        QCOMPARE(lines.index(0).data(CopilotTranscriptRowModel::TextRole).toString(), QStringLiteral("你好，请坐"));

        // The line heard first becomes a question: it is inserted before the others, which are
        // renumbered in place.
        questionChanges.clear();
        vm.handleIncomingServerMessage(CopilotRig::message(QStringLiteral("t"), QStringLiteral("请坐下说")));
        QCOMPARE(column(questions, CopilotQuestionRowModel::QuestionIdRole),
                 QStringList({QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(column(questions, CopilotQuestionRowModel::NumberRole), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(questionInserts.size(), 3);
        QCOMPARE(questionInserts.last().at(1).toInt(), 0);
        QCOMPARE(questionChanges.size(), 2);

        // The new display mode of translations changes the rows in place.
        InterviewCopilotMessage translatedLine = CopilotRig::message(QStringLiteral("t"), {}, {}, QStringLiteral("你好，请坐"));
        translatedLine.soundTranslation = QStringLiteral("Hello, have a seat");
        vm.handleIncomingServerMessage(translatedLine);
        QCOMPARE(lines.index(0).data(CopilotTranscriptRowModel::TextRole).toString(), QStringLiteral("你好，请坐"));
        lineChanges.clear();
        vm.setShowTranslation(ShowTranslation::onlyTranslation);
        QCOMPARE(lines.index(0).data(CopilotTranscriptRowModel::TextRole).toString(), QStringLiteral("Hello, have a seat"));
        QCOMPARE(lineChanges.size(), 1);
        QCOMPARE(lines.rowCount(), 1);

        QCOMPARE(questionResets.size(), 0);
        QCOMPARE(lineResets.size(), 0);

        // A new interview empties both lists.
        vm.resetInterview();
        QCOMPARE(questions.rowCount(), 0);
        QCOMPARE(lines.rowCount(), 0);
        QCOMPARE(questions.property("count").toInt(), 0);
    }

    // Rows that left are removed where they were; rows that swapped places reset the list.
    void rowModelRemovesAndReorders()
    {
        CopilotQuestionRowModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows({questionRow(QStringLiteral("a"), 1), questionRow(QStringLiteral("b"), 2), questionRow(QStringLiteral("c"), 3)});
        model.setRows({questionRow(QStringLiteral("a"), 1), questionRow(QStringLiteral("c"), 2)});
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QCOMPARE(removed.first().at(2).toInt(), 1);
        QCOMPARE(column(model, CopilotQuestionRowModel::NumberRole), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(resets.size(), 0);

        model.setRows({questionRow(QStringLiteral("c"), 1), questionRow(QStringLiteral("a"), 2), questionRow(QStringLiteral("d"), 3)});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(column(model, CopilotQuestionRowModel::QuestionIdRole),
                 QStringList({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d")}));
    }

    // The runway's two warnings in English: "2 minutes", then "1 minute" in the singular.
    void lowBalanceWarningsInEnglish()
    {
        InterviewScreenRig rig;
        rig.open(false);
        completed(rig.copilot.appSettings.setLocale(AppLocale{QStringLiteral("en"), {}}));
        // 25 points when the session starts, spent at 10 a minute: 2 min 30 s of runway.
        const QDateTime start = rig.copilot.clock.now();
        rig.copilot.repository.balance = [&rig, start] { return Result<qint64>::ok(25 - start.secsTo(rig.copilot.clock.now()) / 6); };
        rig.copilot.coordinator->runSession(start);
        rig.copilot.clock.advance(std::chrono::seconds(30));
        QTRY_COMPARE(rig.notifications.cards.size(), 1);
        QCOMPARE(rig.notifications.cards.first()->title(), QStringLiteral("Points running low"));
        QCOMPARE(rig.notifications.cards.first()->message(),
                 QStringLiteral("The interview will stop in about 2 minutes. Buy points to keep this interview going."));
        QCOMPARE(rig.notifications.durations.last(), 10);
        for (int i = 0; i < 6 && rig.notifications.cards.size() < 2; ++i) {
            rig.copilot.clock.advance(std::chrono::seconds(10));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(rig.notifications.cards.size(), 2);
        QCOMPARE(rig.notifications.cards.last()->message(),
                 QStringLiteral("The interview will stop in about 1 minute. Buy points to keep this interview going."));
    }
};

VQ_TEST_MAIN(TestCopilotScreens)
#include "tst_copilot_screens.moc"
