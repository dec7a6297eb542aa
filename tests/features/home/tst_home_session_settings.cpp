// "本场设置" over Home's fakes: each row's texts as the copilot's settings change, each row's tap
// (the event it sends, the picker or dialog it asks for, what it changes), and when the sound-check
// row is offered.
#include "home_test_rig.h"
#include "suite_main.h"

#include "home/view_models/session_settings.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

SessionSettings &sheet(HomeScreenState &state)
{
    return *state.sessionSettings();
}

} // namespace

class TestHomeSessionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opening tracks "settings_opened" as a home event (screen "home", the mode and, on a
    // computer, the answer surface) and asks the screen to show the sheet.
    void openingIsTrackedAndShown()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        QSignalSpy shown(state.sessionSettings(), &SessionSettings::shown);
        state.adjustSettings();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(rig.homeActions(QStringLiteral("settings_opened")), 1);
        const QVariantMap event = rig.lastHomeAction(QStringLiteral("settings_opened"));
        QCOMPARE(event.value(QStringLiteral("screen")).toString(), QStringLiteral("home"));
        QCOMPARE(event.value(QStringLiteral("mode")).toString(), QStringLiteral("advanced"));
        QCOMPARE(event.value(QStringLiteral("answer_surface")).toString(), QStringLiteral("thisComputer"));
    }

    // The values of a fresh interview: Chinese, no terms, 800 ms, the main region, the default
    // tier, no prompt, the knowledge base on, no translation.
    void rowsShowTheCopilotsSettings()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        SessionSettings &s = sheet(state);
        QCOMPARE(s.languageValue(), QStringLiteral("中文"));
        QCOMPARE(s.hotwordSubtitle(), QStringLiteral("还没有专业词，识别公司名、技术名词会不准"));
        QCOMPARE(s.hotwordValue(), QStringLiteral("按简历和岗位生成"));
        QVERIFY(s.hotwordTappable());
        QCOMPARE(s.silenceValue(), QStringLiteral("800 毫秒"));
        QCOMPARE(s.regionSubtitle(), QStringLiteral("北京每分钟 10 点，海外 20 点"));
        QCOMPARE(s.regionValue(), QStringLiteral("北京"));
        // The tier has no description: its label stands in.
        QCOMPARE(s.modelSubtitle(), QStringLiteral("标准"));
        QCOMPARE(s.promptValue(), QStringLiteral("默认"));
        QVERIFY(s.knowledgeBase());
        QCOMPARE(s.translationValue(), QStringLiteral("关闭"));
    }

    // A translation target raises both rates and names the target.
    void translationChangesTheRatesAndItsRow()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        QSignalSpy changed(state.sessionSettings(), &SessionSettings::changed);
        state.controller().copilot().setTranslateToCode(QStringLiteral("en-US"));
        QVERIFY(!changed.isEmpty());
        SessionSettings &s = sheet(state);
        QCOMPARE(s.regionSubtitle(), QStringLiteral("北京每分钟 30 点，海外 40 点"));
        QCOMPARE(s.translationValue(), QStringLiteral("翻译成英语"));
    }

    // The target's name follows "翻译成" spaced as Chinese is from Latin text, in the sheet's row
    // and in the card's settings summary alike; a Chinese name follows it directly.
    void translationTargetIsSpacedFromLatinText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("summary");
        QTest::newRow("Latin name") << "en-US" << "翻译成 English (US)" << "中文 · 标准 · 翻译成 English (US)";
        QTest::newRow("Chinese name") << "ja-JP" << "翻译成日语" << "中文 · 标准 · 翻译成日语";
    }
    void translationTargetIsSpacedFromLatinText()
    {
        QFETCH(QString, code);
        QFETCH(QString, row);
        QFETCH(QString, summary);
        HomeRig rig;
        rig.copilot.repository.languages = [](const std::optional<QString> &edge) {
            InterviewLanguageCatalog catalog = FakeInterviewRepository::catalog(edge.value_or(QStringLiteral("main")));
            catalog.sources.first().translationTargets = QStringList{QStringLiteral("en-US"), QStringLiteral("ja-JP")};
            catalog.targets = {InterviewLanguageOption{QStringLiteral("en-US"), QStringLiteral("English (US)"), {}, {}},
                               InterviewLanguageOption{QStringLiteral("ja-JP"), QStringLiteral("日语"), {}, {}}};
            return Result<InterviewLanguageCatalogLoad>::ok(InterviewLanguageCatalogLoad{catalog, {}});
        };
        HomeScreenState &state = rig.ready();
        state.controller().copilot().setTranslateToCode(code);
        QCOMPARE(sheet(state).translationValue(), row);
        QCOMPARE(state.settingsSummary(), summary);
    }

    // The terms row by the state of their load, in the UI's language for the two load states.
    void hotwordRow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("value");
        QTest::newRow("three terms") << 3 << false << true << QStringLiteral("已有 3 个专业词") << QString();
        QTest::newRow("none") << 0 << false << true << QStringLiteral("还没有专业词，识别公司名、技术名词会不准")
                              << QStringLiteral("按简历和岗位生成");
        QTest::newRow("failed, zh") << 0 << true << true << QStringLiteral("专业词加载失败") << QStringLiteral("按简历和岗位生成");
        QTest::newRow("failed, en") << 0 << true << false << QStringLiteral("Failed to load professional terms")
                                    << QStringLiteral("按简历和岗位生成");
    }
    void hotwordRow()
    {
        QFETCH(int, count);
        QFETCH(bool, fails);
        QFETCH(bool, chinese);
        QFETCH(QString, subtitle);
        QFETCH(QString, value);
        HomeRig rig;
        rig.chinese = [chinese] { return chinese; };
        rig.copilot.repository.hotwords = [count, fails]() -> Result<QList<InterviewHotword>> {
            if (fails) {
                return Result<QList<InterviewHotword>>::error(StateException(QStringLiteral("offline")));
            }
            QList<InterviewHotword> words;
            for (int i = 0; i < count; ++i) {
                words.append(InterviewHotword{QStringLiteral("词%1").arg(i)});
            }
            return Result<QList<InterviewHotword>>::ok(words);
        };
        HomeScreenState &state = rig.ready();
        QTRY_VERIFY(!state.controller().copilot().isLoadingInterviewHotwords());
        QCOMPARE(sheet(state).hotwordSubtitle(), subtitle);
        QCOMPARE(sheet(state).hotwordValue(), value);
        // A failed load can be retried from the row.
        QVERIFY(sheet(state).hotwordTappable());
    }

    // Each row's tap: its event and the picker (or dialog) it asks for.
    void rowTaps_data()
    {
        QTest::addColumn<QByteArray>("tap");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("picker");
        QTest::newRow("language") << QByteArray("tapLanguage") << QStringLiteral("settings_language_clicked") << QStringLiteral("language");
        QTest::newRow("hotwords") << QByteArray("tapHotwords") << QStringLiteral("settings_hotwords_clicked") << QStringLiteral("hotwords");
        QTest::newRow("silence") << QByteArray("tapSilence") << QStringLiteral("settings_silence_clicked") << QString();
        QTest::newRow("region") << QByteArray("tapRegion") << QStringLiteral("settings_region_clicked") << QStringLiteral("edge");
        QTest::newRow("model") << QByteArray("tapModel") << QStringLiteral("settings_model_clicked") << QStringLiteral("tier");
        QTest::newRow("prompt") << QByteArray("tapPrompt") << QStringLiteral("settings_instructions_clicked") << QStringLiteral("prompts");
        QTest::newRow("translation") << QByteArray("tapTranslation") << QStringLiteral("settings_translation_clicked")
                                     << QStringLiteral("translation");
    }
    void rowTaps()
    {
        QFETCH(QByteArray, tap);
        QFETCH(QString, action);
        QFETCH(QString, picker);
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        state.adjustSettings();
        QSignalSpy pickers(state.sessionSettings(), &SessionSettings::pickerRequested);
        QSignalSpy silence(state.sessionSettings(), &SessionSettings::silenceDialogRequested);
        QVERIFY(QMetaObject::invokeMethod(state.sessionSettings(), tap.constData()));
        QCOMPARE(rig.homeActions(action), 1);
        QCOMPARE(rig.lastHomeAction(action).value(QStringLiteral("screen")).toString(), QStringLiteral("home"));
        if (picker.isEmpty()) {
            QCOMPARE(silence.size(), 1);
            QVERIFY(pickers.isEmpty());
        } else {
            QCOMPARE(pickers.size(), 1);
            QCOMPARE(pickers.front().front().toString(), picker);
            QVERIFY(silence.isEmpty());
        }
    }

    // The knowledge base: the switch is tracked with its new value, the rest of the row flips it
    // without an event; either way the copilot keeps it.
    void knowledgeBaseSwitchAndRow()
    {
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        QVERIFY(copilot.interviewSettings().knowledgeBaseEnabled);
        sheet(state).toggleKnowledgeBase(false);
        QVERIFY(!copilot.interviewSettings().knowledgeBaseEnabled);
        QCOMPARE(rig.homeActions(QStringLiteral("settings_knowledge_base_toggled")), 1);
        QCOMPARE(rig.lastHomeAction(QStringLiteral("settings_knowledge_base_toggled")).value(QStringLiteral("enabled")), QVariant(false));
        sheet(state).tapKnowledgeBaseRow();
        QVERIFY(copilot.interviewSettings().knowledgeBaseEnabled);
        QCOMPARE(rig.homeActions(QStringLiteral("settings_knowledge_base_toggled")), 1);
    }

    // The silence dialog's value is rounded to whole milliseconds and kept by the copilot.
    void silenceIsSavedRounded_data()
    {
        QTest::addColumn<double>("saved");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a step") << 1250.0 << qint64(1250) << QStringLiteral("1250 毫秒");
        QTest::newRow("rounded up") << 649.6 << qint64(650) << QStringLiteral("650 毫秒");
        QTest::newRow("lowest") << 250.0 << qint64(250) << QStringLiteral("250 毫秒");
    }
    void silenceIsSavedRounded()
    {
        QFETCH(double, saved);
        QFETCH(qint64, kept);
        QFETCH(QString, shown);
        HomeRig rig;
        HomeScreenState &state = rig.ready();
        sheet(state).saveSilence(saved);
        QCOMPARE(state.controller().copilot().interviewSettings().silenceTimeout, kept);
        QCOMPARE(sheet(state).silenceValue(), shown);
    }

    // Without a tier the model row reads "正在读取" and does nothing while the load runs; after a
    // failed load it reads "没读到，点这里重试" and a tap loads again, without an event.
    void modelRowRetriesAFailedLoad()
    {
        int tierLoads = 0;
        HomeRig rig;
        rig.copilot.repository.modelTiers = [&tierLoads] {
            ++tierLoads;
            return Result<InterviewModelTierCatalog>::error(StateException(QStringLiteral("offline")));
        };
        // The first resume page holds the load open.
        rig.copilot.repository.resumesGate.close();
        HomeScreenState &state = rig.create();
        CopilotViewModel &copilot = state.controller().copilot();
        SessionSettings &s = sheet(state);
        QVERIFY(copilot.load().running());
        QCOMPARE(s.modelSubtitle(), QStringLiteral("正在读取"));
        QCOMPARE(s.modelValue(), QString());
        QVERIFY(!s.modelTappable());
        QSignalSpy pickers(state.sessionSettings(), &SessionSettings::pickerRequested);
        s.tapModel(); // still loading: nothing
        QCOMPARE(tierLoads, 1);

        rig.copilot.repository.resumesGate.open();
        QTRY_VERIFY(!copilot.load().running());
        QVERIFY(copilot.load().error());
        QCOMPARE(s.modelSubtitle(), QStringLiteral("没读到，点这里重试"));
        QVERIFY(s.modelTappable());

        rig.copilot.repository.modelTiers = [&tierLoads] {
            ++tierLoads;
            return Result<InterviewModelTierCatalog>::ok(FakeInterviewRepository::tierCatalog());
        };
        s.tapModel();
        QTRY_VERIFY(!copilot.load().running());
        QCOMPARE(tierLoads, 2);
        QVERIFY(pickers.isEmpty());
        QCOMPARE(rig.homeActions(QStringLiteral("settings_model_clicked")), 0);
        QCOMPARE(s.modelSubtitle(), QStringLiteral("标准"));
        QVERIFY(s.modelTappable());
    }

    // A region that is no longer listed (or not ready) reads "不可用", as the sheet's other texts
    // in Chinese in both UI languages; a listed ready one its name in the UI language.
    void regionRowNamesTheSelectedNode_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<QString>("name");
        QTest::newRow("Chinese UI") << true << "法兰克福";
        QTest::newRow("English UI") << false << "Frankfurt";
    }
    void regionRowNamesTheSelectedNode()
    {
        QFETCH(bool, zh);
        QFETCH(QString, name);
        bool ready = true;
        HomeRig rig;
        rig.chinese = [zh] { return zh; };
        rig.copilot.repository.edgeNodes = [&ready] {
            return Result<QList<InterviewEdgeNode>>::ok({InterviewEdgeNode{QStringLiteral("e1"), QStringLiteral("eu-frankfurt-1"),
                                                                           QStringLiteral("https://e1/ping"), true, true, ready, true}});
        };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        QTRY_VERIFY(!copilot.interviewEdgeNodes().isEmpty());
        QVERIFY(copilot.selectInterviewEdgeNode(std::make_pair(QStringLiteral("e1"), QStringLiteral("eu-frankfurt-1"))));
        QCOMPARE(sheet(state).regionValue(), name);
        ready = false;
        startDetached(copilot.reloadInterviewEdgeNodes(), "edge reload");
        QTRY_COMPARE(sheet(state).regionValue(), QStringLiteral("不可用"));
    }

    // The next-interview card's settings detail names the region as the sheet does, in the UI
    // language (the rest of both stays Chinese): the main service is Beijing, a node's region its
    // name, an unknown one "其他区域" / "Other region".
    void cardAndSheetNameTheRegionAlike_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("zh");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");
        QTest::newRow("main service") << QString() << true << "北京" << "处理区域：北京 · 10 点/分钟";
        QTest::newRow("unknown region") << "cn-east" << true << "其他区域" << "处理区域：其他区域 · 20 点/分钟";
        QTest::newRow("known region") << "eu-frankfurt-1" << true << "法兰克福" << "处理区域：法兰克福 · 20 点/分钟";
        QTest::newRow("main service, English") << QString() << false << "Beijing" << "处理区域：Beijing · 10 点/分钟";
        QTest::newRow("unknown region, English") << "cn-east" << false << "Other region" << "处理区域：Other region · 20 点/分钟";
        QTest::newRow("known region, English") << "eu-frankfurt-1" << false << "Frankfurt" << "处理区域：Frankfurt · 20 点/分钟";
    }
    void cardAndSheetNameTheRegionAlike()
    {
        QFETCH(QString, region);
        QFETCH(bool, zh);
        QFETCH(QString, name);
        QFETCH(QString, detail);
        HomeRig rig;
        rig.chinese = [zh] { return zh; };
        rig.copilot.repository.edgeNodes = [] {
            return Result<QList<InterviewEdgeNode>>::ok({InterviewEdgeNode{QStringLiteral("e1"), QStringLiteral("cn-east"), QStringLiteral("https://e1/ping"), true, true, true, true},
                                                         InterviewEdgeNode{QStringLiteral("e2"), QStringLiteral("eu-frankfurt-1"), QStringLiteral("https://e2/ping"), true, true, true, true}});
        };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        QTRY_COMPARE(copilot.interviewEdgeNodes().size(), 2);
        if (!region.isEmpty()) {
            QVERIFY(copilot.selectInterviewEdgeNode(std::make_pair(region == QLatin1String("cn-east") ? QStringLiteral("e1") : QStringLiteral("e2"), region)));
        }
        QCOMPARE(sheet(state).regionValue(), name);
        QCOMPARE(state.settingsDetail(), detail);
    }

    // The card and the sheet are Chinese in both UI languages, and so are the names of the
    // languages in them: in Chinese the catalog's own (fetched in Chinese), in English, whose
    // catalog names them in English, their Chinese names; a language without one here shows its
    // code, never an English name beside the Chinese texts.
    void languageNamesStayChinese_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<QString>("speech");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("translation");
        QTest::newRow("Chinese UI") << true << "zh-CN" << "en-US" << "中文 · 标准 · 翻译成 English (US)" << "中文" << "翻译成 English (US)";
        QTest::newRow("English UI") << false << "zh-CN" << "en-US" << "中文 · 标准 · 翻译成英语（美国）" << "中文" << "翻译成英语（美国）";
        QTest::newRow("English UI, Japanese spoken") << false << "ja-JP" << "" << "日语 · 标准" << "日语" << "关闭";
        QTest::newRow("English UI, no Chinese name") << false << "sw-KE" << "" << "sw-KE · 标准" << "sw-KE" << "关闭";
        QTest::newRow("Chinese UI, no translation") << true << "ja-JP" << "" << "日语 · 标准" << "日语" << "关闭";
    }
    void languageNamesStayChinese()
    {
        QFETCH(bool, zh);
        QFETCH(QString, speech);
        QFETCH(QString, target);
        QFETCH(QString, summary);
        QFETCH(QString, language);
        QFETCH(QString, translation);
        HomeRig rig;
        rig.chinese = [zh] { return zh; };
        // The catalog as the cloud names it in the UI's language.
        rig.copilot.repository.languages = [zh](const std::optional<QString> &edge) {
            InterviewLanguageCatalog catalog = FakeInterviewRepository::catalog(edge.value_or(QStringLiteral("main")));
            catalog.sources = {InterviewLanguageOption{QStringLiteral("zh-CN"), zh ? QStringLiteral("中文") : QStringLiteral("Chinese"),
                                                       QStringList{QStringLiteral("en-US")}, {}},
                               InterviewLanguageOption{QStringLiteral("ja-JP"), zh ? QStringLiteral("日语") : QStringLiteral("Japanese"), {}, {}},
                               InterviewLanguageOption{QStringLiteral("sw-KE"), QStringLiteral("Swahili"), {}, {}}};
            catalog.targets = {InterviewLanguageOption{QStringLiteral("en-US"), QStringLiteral("English (US)"), {}, {}}};
            return Result<InterviewLanguageCatalogLoad>::ok(InterviewLanguageCatalogLoad{catalog, {}});
        };
        HomeScreenState &state = rig.ready();
        CopilotViewModel &copilot = state.controller().copilot();
        copilot.setInterviewSpeechLanguageCode(speech);
        if (!target.isEmpty()) {
            copilot.setTranslateToCode(target);
        }
        QCOMPARE(state.settingsSummary(), summary);
        QCOMPARE(sheet(state).languageValue(), language);
        QCOMPARE(sheet(state).translationValue(), translation);
        // The region's name alone follows the UI language.
        QCOMPARE(sheet(state).regionValue(), zh ? QStringLiteral("北京") : QStringLiteral("Beijing"));
    }

    // The sound-check row: on a computer always; on a phone only in the automatic mode. Its
    // subtitle follows the mode, and its tap runs the sound check opened from the settings.
    void soundCheckRow_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("computer, advanced") << true << int(HomeInterviewMode::advanced) << true
                                            << QStringLiteral("听一下面试官和你的声音能不能收到");
        QTest::newRow("computer, automatic") << true << int(HomeInterviewMode::automatic) << true
                                             << QStringLiteral("听一下麦克风能不能收到声音");
        QTest::newRow("phone, advanced") << false << int(HomeInterviewMode::advanced) << false << QString();
        QTest::newRow("phone, automatic") << false << int(HomeInterviewMode::automatic) << true
                                          << QStringLiteral("听一下麦克风能不能收到声音");
    }
    void soundCheckRow()
    {
        QFETCH(bool, desktop);
        QFETCH(int, mode);
        QFETCH(bool, shown);
        QFETCH(QString, subtitle);
        HomeRig rig;
        rig.desktop = desktop;
        HomeScreenState &state = rig.ready();
        state.controller().selectMode(static_cast<HomeInterviewMode>(mode));
        state.adjustSettings();
        SessionSettings &s = sheet(state);
        QCOMPARE(s.soundCheckShown(), shown);
        if (!shown) {
            s.tapSoundCheck();
            QCOMPARE(rig.homeActions(QStringLiteral("settings_sound_check_clicked")), 0);
            return;
        }
        QCOMPARE(s.soundCheckSubtitle(), subtitle);
        s.tapSoundCheck();
        QCOMPARE(rig.homeActions(QStringLiteral("settings_sound_check_clicked")), 1);
        // The check opened from the settings: not for a start.
        QTRY_COMPARE(rig.homeActions(QStringLiteral("sound_check_shown")), 1);
        QCOMPARE(rig.lastHomeAction(QStringLiteral("sound_check_shown")).value(QStringLiteral("for_start")), QVariant(false));
        state.dispose();
    }
};

VQ_TEST_GUILESS_MAIN(TestHomeSessionSettings)
#include "tst_home_session_settings.moc"
