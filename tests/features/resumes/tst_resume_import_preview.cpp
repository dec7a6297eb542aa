// The streamed preview of a resume import: the accumulating preview state and the tolerant parser
// that turns any prefix of the text into a display resume, with a deterministic fuzz test.

#include "resume_import_preview_fixture.h"
#include "suite_main.h"

#include "resumes/domain/resume_import_models.h"
#include "resumes/domain/resume_import_preview_parser.h"

#include <QTest>

#include <random>

using namespace vq;

namespace {

const ResumeImportPreviewParser::Titles kZh{QStringLiteral("个人信息"), QStringLiteral("工作经历"), QStringLiteral("教育经历"),
                                            QStringLiteral("项目经历"), QStringLiteral("个人总结"), QStringLiteral("技能"),
                                            QStringLiteral("、")};
const ResumeImportPreviewParser::Titles kEn{QStringLiteral("Personal Info"), QStringLiteral("Experience"), QStringLiteral("Education"),
                                            QStringLiteral("Projects"), QStringLiteral("Summary"), QStringLiteral("Skills"),
                                            QStringLiteral(", ")};

std::optional<Resume> parse(const QString &text, const ResumeImportPreviewParser::Titles &titles = kZh)
{
    return ResumeImportPreviewParser::tryParse(text, titles);
}

ResumeImportPreviewStreamEvent delta(qint64 generation, qint64 sequence, const QString &text)
{
    return {QStringLiteral("%1-%2").arg(generation).arg(sequence), {ResumeImportPreviewKind::delta, generation, sequence, text}};
}

ResumeImportPreviewStreamEvent reset(qint64 generation)
{
    return {QStringLiteral("%1-0").arg(generation), {ResumeImportPreviewKind::reset, generation, 0, QString()}};
}

// Applies an event the way the coordinator does: a state that does not change stays as it was.
ResumeImportPreviewState apply(const ResumeImportPreviewState &state, const ResumeImportPreviewStreamEvent &event)
{
    return state.reduce(event).value_or(state);
}

// Every text of a display resume by its place: "personal_info.name", "projects[0].role",
// "sections[1].content", …
QMap<QString, QString> fieldsOf(const Resume &resume)
{
    QMap<QString, QString> fields{{QStringLiteral("personal_info.name"), resume.personalInfo.name},
                                  {QStringLiteral("personal_info.phone"), resume.personalInfo.phone},
                                  {QStringLiteral("personal_info.email"), resume.personalInfo.email},
                                  {QStringLiteral("personal_info.other"), resume.personalInfo.other}};
    const auto item = [&fields](const QString &list, qsizetype index, const QString &key, const QString &value) {
        fields.insert(QStringLiteral("%1[%2].%3").arg(list).arg(index).arg(key), value);
    };
    for (qsizetype i = 0; resume.professionalExperience && i < resume.professionalExperience->size(); ++i) {
        const ResumeExperienceItem &e = resume.professionalExperience->at(i);
        item(QStringLiteral("experience"), i, QStringLiteral("company"), e.company);
        item(QStringLiteral("experience"), i, QStringLiteral("position"), e.position);
        item(QStringLiteral("experience"), i, QStringLiteral("duration"), e.duration);
        item(QStringLiteral("experience"), i, QStringLiteral("location"), e.location);
        item(QStringLiteral("experience"), i, QStringLiteral("description"), e.description);
    }
    for (qsizetype i = 0; resume.education && i < resume.education->size(); ++i) {
        const ResumeEducationItem &e = resume.education->at(i);
        item(QStringLiteral("education"), i, QStringLiteral("institution"), e.institution);
        item(QStringLiteral("education"), i, QStringLiteral("degree_program"), e.degreeProgram);
        item(QStringLiteral("education"), i, QStringLiteral("duration"), e.duration);
        item(QStringLiteral("education"), i, QStringLiteral("location"), e.location);
        item(QStringLiteral("education"), i, QStringLiteral("description"), e.description);
    }
    for (qsizetype i = 0; resume.projects && i < resume.projects->size(); ++i) {
        const ResumeProjectItem &p = resume.projects->at(i);
        item(QStringLiteral("projects"), i, QStringLiteral("name"), p.name);
        item(QStringLiteral("projects"), i, QStringLiteral("role"), p.role);
        item(QStringLiteral("projects"), i, QStringLiteral("duration"), p.duration);
        item(QStringLiteral("projects"), i, QStringLiteral("location"), p.location);
        item(QStringLiteral("projects"), i, QStringLiteral("description"), p.description);
    }
    for (qsizetype i = 0; resume.customSections && i < resume.customSections->size(); ++i) {
        item(QStringLiteral("sections"), i, QStringLiteral("title"), resume.customSections->at(i).sectionTitle);
        item(QStringLiteral("sections"), i, QStringLiteral("content"), resume.customSections->at(i).sectionContent);
    }
    return fields;
}

} // namespace

class TestResumeImportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateAppendsDeltasAndMarksGaps()
    {
        const ResumeImportPreviewState initial;
        const ResumeImportPreviewState first = apply(initial, delta(1, 1, QStringLiteral("abc")));
        QCOMPARE(first.text, QStringLiteral("abc"));
        QVERIFY(!first.gap);
        QCOMPARE(first.lastEventId, std::optional<QString>(QStringLiteral("1-1")));

        const ResumeImportPreviewState skipped = apply(initial, delta(1, 3, QStringLiteral("xyz")));
        QCOMPARE(skipped.text, QStringLiteral("xyz"));
        QVERIFY(skipped.gap);

        // Repeated and older events change nothing.
        const ResumeImportPreviewState g2 = apply(initial, delta(2, 4, QStringLiteral("late")));
        QVERIFY(!g2.reduce(delta(2, 4, QStringLiteral("late"))));
        QVERIFY(!g2.reduce(delta(1, 9, QStringLiteral("old"))));

        // A reset of the same generation repairs a gap; without a gap it is a repeat.
        QVERIFY(g2.gap);
        const auto repaired = g2.reduce(reset(2));
        QVERIFY(repaired);
        QCOMPARE(repaired->text, QString());
        QVERIFY(!repaired->gap);
        const ResumeImportPreviewState clean = apply(apply(initial, delta(2, 1, QStringLiteral("a"))), delta(2, 2, QStringLiteral("b")));
        QVERIFY(!clean.gap);
        QVERIFY(!clean.reduce(reset(2)));

        // A newer generation starts from an empty text, even without a reset.
        const ResumeImportPreviewState g3 = apply(clean, delta(3, 1, QStringLiteral("new")));
        QCOMPARE(g3.text, QStringLiteral("new"));
        QCOMPARE(g3.generation, std::optional<qint64>(3));
    }

    void stateCapsTheTextAtACodePoint()
    {
        ResumeImportPreviewState state = apply({}, delta(1, 1, QString(262140, QLatin1Char('a'))));
        state = apply(state, delta(1, 2, QString(10, QLatin1Char('b'))));
        QCOMPARE(state.text.size(), 262144);
        QVERIFY(state.truncated);
        state = apply(state, delta(1, 3, QStringLiteral("more")));
        QCOMPARE(state.text.size(), 262144);
        QVERIFY(state.truncated);
        QVERIFY(!apply(state, reset(2)).truncated);
        QVERIFY(!apply(state, delta(2, 1, QStringLiteral("x"))).truncated);

        // The cap falls between the two halves of a surrogate pair: the whole pair is left out.
        ResumeImportPreviewState edge = apply({}, delta(1, 1, QString(262143, QLatin1Char('a'))));
        edge = apply(edge, delta(1, 2, QStringLiteral("😀z")));
        QCOMPARE(edge.text.size(), 262143);
        QVERIFY(edge.truncated);
        QVERIFY(!edge.text.back().isHighSurrogate());
    }

    void parserEdgeCases()
    {
        // A fenced object cut two characters into the name.
        auto resume = parse(QStringLiteral("```json\n{\"personal_info\": {\"name\": \"张伟"));
        QVERIFY(resume);
        QCOMPARE(resume->personalInfo.name, QStringLiteral("张伟"));
        QVERIFY(resume->personalInfo.phone.isEmpty() && resume->personalInfo.email.isEmpty() && resume->personalInfo.other.isEmpty());
        QVERIFY(!resume->professionalExperience && !resume->education && !resume->projects && !resume->customSections);
        QCOMPARE(resume->metadata.personalInfoSectionTitle, QStringLiteral("个人信息"));

        for (const char *nothing : {"{}", R"({"personal_info": {}})", R"([{"personal_info": {"name": "A"}}])",
                                    R"(Here it is: {"personal_info": {"name": "A"}})", ""}) {
            QVERIFY2(!parse(QString::fromUtf8(nothing)), nothing);
        }

        QCOMPARE(parse(QStringLiteral("```JSON\n{\"personal_info\": {\"name\": \"Li\"}}\n```"))->personalInfo.name, QStringLiteral("Li"));
        // Trailing backquotes go, even inside an unterminated string.
        QCOMPARE(parse(QStringLiteral("{\"personal_info\": {\"name\": \"Li``"))->personalInfo.name, QStringLiteral("Li"));
        QCOMPARE(parse(QStringLiteral("{\"personal_info\": {\"name\": \"Li`"))->personalInfo.name, QStringLiteral("Li"));

        // An unterminated string right after its quote stores nothing; one character stores it.
        QVERIFY(!parse(QStringLiteral("{\"personal_info\": {\"name\": \"")));
        QCOMPARE(parse(QStringLiteral("{\"personal_info\": {\"name\": \"W"))->personalInfo.name, QStringLiteral("W"));

        // A literal cut short ends all reading; what came before stays.
        resume = parse(QStringLiteral("{\"personal_info\": {\"name\": \"A\", \"x\": tr, \"phone\": \"1\"}}"));
        QCOMPARE(resume->personalInfo.name, QStringLiteral("A"));
        QVERIFY(resume->personalInfo.phone.isEmpty());
        // A missing comma ends the object there.
        resume = parse(QStringLiteral("{\"personal_info\": {\"name\": \"A\" \"phone\": \"1\"}}"));
        QCOMPARE(resume->personalInfo.name, QStringLiteral("A"));
        QVERIFY(resume->personalInfo.phone.isEmpty());

        // \u escapes: four hex digits decode; a non-hex digit ends the string and its containers.
        QCOMPARE(parse(QStringLiteral("{\"personal_info\": {\"name\": \"\\u5f20x\"}}"))->personalInfo.name, QStringLiteral("张x"));
        resume = parse(QStringLiteral("{\"personal_info\": {\"name\": \"Al\\u5g00x\", \"phone\": \"1\"}, \"summary\": \"s\"}"));
        QCOMPARE(resume->personalInfo.name, QStringLiteral("Al"));
        QVERIFY(resume->personalInfo.phone.isEmpty());

        // Caps and whitespace.
        resume = parse(QStringLiteral("{\"personal_info\": {\"name\": \"%1\", \"phone\": \" \\t \\u3000 \"}}").arg(QString(200, QLatin1Char('n'))));
        QCOMPARE(resume->personalInfo.name.size(), 80);
        QVERIFY(resume->personalInfo.phone.isEmpty());

        // A text that stops right after a backslash drops it.
        QCOMPARE(parse(QStringLiteral("{\"personal_info\": {\"name\": \"Li\\"))->personalInfo.name, QStringLiteral("Li"));
        QCOMPARE(parse(QStringLiteral("{\"summary\": \"a\\nb\\"))->customSections->at(0).sectionContent, QStringLiteral("a b"));

        // A later member replaces an earlier one.
        resume = parse(QStringLiteral("{\"personal_info\": {\"name\": \"A\"}, \"personal_info\": {\"name\": \"B\"}}"));
        QCOMPARE(resume->personalInfo.name, QStringLiteral("B"));
    }

    void parserSkillsAndSections_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("joined");
        QTest::newRow("zh") << true << QStringLiteral("C++ Go、Rust");
        QTest::newRow("en") << false << QStringLiteral("C++ Go, Rust");
    }
    void parserSkillsAndSections()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, joined);
        const auto resume = parse(QStringLiteral("{\"skills\": [\"  C++ \\t\\t Go \", 5, \"\", \"Rust\"]}"), chinese ? kZh : kEn);
        QVERIFY(resume);
        QCOMPARE(resume->customSections->size(), 1);
        QCOMPARE(resume->customSections->at(0).sectionTitle, chinese ? QStringLiteral("技能") : QStringLiteral("Skills"));
        QCOMPARE(resume->customSections->at(0).sectionContent, joined);

        QStringList thirteen;
        for (int i = 1; i <= 13; ++i) {
            thirteen << QStringLiteral("\"s%1\"").arg(i);
        }
        thirteen << QStringLiteral("\"%1\"").arg(QString(100, QLatin1Char('k')));
        const auto many = parse(QStringLiteral("{\"skills\": [%1]}").arg(thirteen.join(QLatin1Char(','))), kEn);
        QCOMPARE(many->customSections->at(0).sectionContent.split(QStringLiteral(", ")).size(), 12);
        QVERIFY(!many->customSections->at(0).sectionContent.contains(QStringLiteral("s13")));
        const auto long_ = parse(QStringLiteral("{\"skills\": [\"%1\"]}").arg(QString(100, QLatin1Char('k'))), kEn);
        QCOMPARE(long_->customSections->at(0).sectionContent.size(), 80);

        // Summary, skills, then at most four custom sections.
        QStringList sections;
        for (int i = 1; i <= 6; ++i) {
            sections << QStringLiteral("{\"section_title\": \"t%1\", \"section_content\": \"c\"}").arg(i);
        }
        const auto six = parse(QStringLiteral("{\"summary\": \"S\", \"skills\": [\"a\"], \"custom_sections\": [%1]}").arg(sections.join(QLatin1Char(','))));
        QCOMPARE(six->customSections->size(), 6);
        QCOMPARE(six->customSections->at(0).sectionContent, QStringLiteral("S"));
        QCOMPARE(six->customSections->at(5).sectionTitle, QStringLiteral("t4"));
    }

    // Each field of the three lists comes from its own key.
    void parserReadsEachItemFieldFromItsKey()
    {
        const auto resume = parse(QStringLiteral(
            "{\"professional_experience\": [{\"company\": \"c\", \"position\": \"p\", \"duration\": \"d\", \"location\": \"l\", "
            "\"description\": \"x\"}], "
            "\"education\": [{\"institution\": \"i\", \"degree_program\": \"g\", \"duration\": \"d\", \"location\": \"l\", "
            "\"description\": \"x\"}], "
            "\"projects\": [{\"name\": \"n\", \"role\": \"r\", \"duration\": \"d\", \"location\": \"l\", \"description\": \"x\"}]}"));
        QVERIFY(resume);
        QCOMPARE(fieldsOf(*resume),
                 (QMap<QString, QString>{{"personal_info.name", ""},
                                         {"personal_info.phone", ""},
                                         {"personal_info.email", ""},
                                         {"personal_info.other", ""},
                                         {"experience[0].company", "c"},
                                         {"experience[0].position", "p"},
                                         {"experience[0].duration", "d"},
                                         {"experience[0].location", "l"},
                                         {"experience[0].description", "x"},
                                         {"education[0].institution", "i"},
                                         {"education[0].degree_program", "g"},
                                         {"education[0].duration", "d"},
                                         {"education[0].location", "l"},
                                         {"education[0].description", "x"},
                                         {"projects[0].name", "n"},
                                         {"projects[0].role", "r"},
                                         {"projects[0].duration", "d"},
                                         {"projects[0].location", "l"},
                                         {"projects[0].description", "x"}}));
        // An item with only its role (or only its location) is kept.
        QCOMPARE(parse(QStringLiteral("{\"projects\": [{\"role\": \"r\"}]}"))->projects->at(0).role, QStringLiteral("r"));
        QCOMPARE(parse(QStringLiteral("{\"projects\": [{\"location\": \"l\"}]}"))->projects->at(0).location, QStringLiteral("l"));
    }

    void parserDropsEmptyItemsAndKeepsFour()
    {
        const auto resume = parse(QStringLiteral("{\"professional_experience\": [{\"company\": \"1\"}, {\"company\": \" \", \"position\": \"\"}, "
                                                 "{\"company\": \"3\"}, {\"company\": \"4\"}, {\"company\": \"5\"}, {\"company\": \"6\"}]}"));
        QVERIFY(resume);
        QCOMPARE(resume->professionalExperience->size(), 4);
        QStringList companies;
        for (const auto &item : *resume->professionalExperience) {
            companies << item.company;
        }
        QCOMPARE(companies, QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    }

    void parserCapsCutAtACodePoint()
    {
        // 79 letters and an emoji: the cut at 80 would split the pair.
        const QString name = QString(79, QLatin1Char('a')) + QStringLiteral("😀");
        const auto resume = parse(QStringLiteral("{\"personal_info\": {\"name\": \"%1\"}}").arg(name));
        QCOMPARE(resume->personalInfo.name, QString(79, QLatin1Char('a')));
    }

    void deepNestingStopsTheRead()
    {
        // The members before a container nested past the bound stay; nothing fails.
        const QString deep = QStringLiteral("{\"personal_info\": {\"name\": \"A\"}, \"x\": ") + QString(100000, QLatin1Char('['))
            + QStringLiteral("1") + QString(100000, QLatin1Char(']')) + QStringLiteral(", \"summary\": \"S\"}");
        const auto resume = parse(deep);
        QVERIFY(resume);
        QCOMPARE(resume->personalInfo.name, QStringLiteral("A"));
        QVERIFY(!resume->customSections);
        // 31 levels under the root are still read.
        const QString nested = QStringLiteral("{\"x\": ") + QString(30, QLatin1Char('[')) + QString(30, QLatin1Char(']'))
            + QStringLiteral(", \"summary\": \"S\"}");
        QCOMPARE(parse(nested)->customSections->at(0).sectionContent, QStringLiteral("S"));
    }

    // Every prefix of a streamed text shows the start of what the whole text shows: each field a
    // prefix of the whole's field in the same place.
    void everyPrefixOfTheFixtureParses()
    {
        const QString fixture = test::resumeImportPreviewFixture();
        QVERIFY(fixture.size() >= 20 * 1024);
        const auto whole = parse(fixture);
        QVERIFY(whole);
        const QMap<QString, QString> wholeFields = fieldsOf(*whole);
        int parsed = 0;
        for (qsizetype n = 0; n <= fixture.size(); ++n) {
            const auto prefix = parse(fixture.left(n));
            if (!prefix) {
                continue;
            }
            ++parsed;
            const QMap<QString, QString> fields = fieldsOf(*prefix);
            for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
                const auto found = wholeFields.constFind(it.key());
                if (found == wholeFields.cend() || !found->startsWith(it.value())) {
                    QFAIL(qPrintable(QStringLiteral("the first %1 characters give %2 = \"%3\", the whole text \"%4\"")
                                         .arg(n)
                                         .arg(it.key(), it.value(), found == wholeFields.cend() ? QStringLiteral("(nothing)") : *found)));
                }
            }
        }
        QCOMPARE(whole->personalInfo.name, QStringLiteral("张伟"));
        QCOMPARE(whole->professionalExperience->size(), 4);
        QCOMPARE(whole->education->at(0).institution, QStringLiteral("复旦大学"));
        QCOMPARE(whole->education->at(0).degreeProgram, QStringLiteral("计算机科学 硕士"));
        QCOMPARE(whole->projects->at(0).role, QStringLiteral("技术负责人"));
        QCOMPARE(whole->projects->at(0).location, QString());
        QCOMPARE(whole->professionalExperience->at(3).description,
                 QStringLiteral("负责订单系统的重构，将平均延迟从 120ms 降到 35ms；设计并实现了基于 Kafka 的异步结算流水线，日处理 2000 万条消息。 带领 6 人小组完成迁移。"));
        QCOMPARE(whole->customSections->at(0).sectionContent, QStringLiteral("八年后端开发经验，熟悉分布式系统与高并发服务。 擅长性能调优 — 和团队协作 😀。"));
        QVERIFY(parsed > fixture.size() - 200);
    }

    // Deterministic fuzzing: random texts, cuts and mutations of the fixture, through the parser
    // and through the preview state. Anything but a result (a crash, an exception, a hang) fails.
    void randomAndCutInputsNeverFail()
    {
        std::mt19937 random(20261215);
        const QString fixture = test::resumeImportPreviewFixture(4096);
        const QString alphabet = QStringLiteral("{}[]\",:\\u0123456789abcdeftrunl \n\t`jsonJSON😀张");
        for (int round = 0; round < 4000; ++round) {
            QString input;
            switch (round % 3) {
            case 0:
                for (int i = int(random() % 200); i > 0; --i) {
                    input.append(alphabet.at(qsizetype(random() % alphabet.size())));
                }
                break;
            case 1:
                input = fixture.left(qsizetype(random() % fixture.size()));
                break;
            default:
                input = fixture;
                for (int e = 1 + int(random() % 6); e > 0 && !input.isEmpty(); --e) {
                    const qsizetype at = qsizetype(random() % input.size());
                    switch (random() % 3) {
                    case 0:
                        input[at] = alphabet.at(qsizetype(random() % alphabet.size()));
                        break;
                    case 1:
                        input.remove(at, qsizetype(random() % 40));
                        break;
                    default:
                        input.insert(at, alphabet.at(qsizetype(random() % alphabet.size())));
                        break;
                    }
                }
                break;
            }
            const auto resume = parse(input);
            if (resume) {
                QVERIFY(resume->personalInfo.name.size() <= 80);
                QVERIFY(!resume->professionalExperience || resume->professionalExperience->size() <= 4);
            }
        }

        ResumeImportPreviewState state;
        for (int round = 0; round < 10000; ++round) {
            const qint64 generation = 1 + qint64(random() % 3);
            const bool isReset = random() % 10 == 0;
            const qint64 sequence = isReset ? 0 : 1 + qint64(random() % 50);
            const QString piece = fixture.mid(qsizetype(random() % fixture.size()), 1 + qsizetype(random() % 30));
            const ResumeImportPreviewStreamEvent event{QStringLiteral("%1-%2").arg(generation).arg(sequence),
                                                       {isReset ? ResumeImportPreviewKind::reset : ResumeImportPreviewKind::delta, generation,
                                                        sequence, isReset ? QString() : piece}};
            if (auto next = state.reduce(event)) {
                QVERIFY(!state.generation || *next->generation >= *state.generation);
                QVERIFY(next->text.size() <= 262144);
                state = *next;
            }
        }
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeImportPreview)
#include "tst_resume_import_preview.moc"
