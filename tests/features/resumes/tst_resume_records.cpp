// The resume document: its strict JSON reader, its ordered writer, value equality, hash and text
// form, and the page of summaries that carries it.

#include "api/api_client.h"
#include "interview/api/interview_thread_api_model.h"
#include "interview/domain/resume.h"
#include "suite_main.h"
#include "utils/type_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

using namespace vq;

namespace {

QJsonObject parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qFatal("bad fixture: %s", text.constData());
    }
    return document.object();
}

// The text of the TypeError that a read raised, or none when it read.
std::optional<QString> readFailure(const QJsonObject &json)
{
    try {
        (void)Resume::fromJson(json);
        return std::nullopt;
    } catch (const TypeError &error) {
        return error.message();
    }
}

// A document with every section: two jobs, one school, one project, two custom sections.
const QByteArray kWhole = R"({"metadata":{"personal_info_section_title":"个人信息","professional_experience_section_title":"工作经历","education_section_title":"教育经历","projects_section_title":"项目经历"},)"
                          R"("personal_info":{"avatar":"https://img.example/a.png","name":"李雷","phone":"13800000000","email":"li@example.com","other":"上海\n五年"},)"
                          R"("professional_experience":[{"company":"星河","position":"工程师","duration":"2021 - 至今","location":"上海","description":"订单服务"},)"
                          R"({"company":"云帆","position":"实习","duration":"2019","location":"杭州","description":""}],)"
                          R"("education":[{"institution":"华东理工","location":"上海","degree_program":"计算机 本科","duration":"2015 - 2019","description":"课程"}],)"
                          R"("projects":[{"name":"风控","description":"流式","duration":"2022","role":"负责人","location":"上海"}],)"
                          R"("custom_sections":[{"section_title":"技能","section_content":"Go, C++"},{"section_title":"证书","section_content":"CKA"}]})";

} // namespace

class TestResumeRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What each document reads as, checked through the record's fields.
    void readsDocuments_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("personal");
        // "absent" or the number of entries of experience, education, projects, custom sections.
        QTest::addColumn<QStringList>("lists");

        const QStringList defaults{QStringLiteral("Contact Information"), QStringLiteral("Experience"),
                                   QStringLiteral("Education"), QStringLiteral("Projects")};
        const QStringList noPersonal{QString(), QString(), QString(), QString(), QString()};
        const QStringList allAbsent{QStringLiteral("absent"), QStringLiteral("absent"), QStringLiteral("absent"), QStringLiteral("absent")};
        QTest::newRow("only an empty personal_info") << QByteArray(R"({"personal_info":{}})") << defaults << noPersonal << allAbsent;
        QTest::newRow("null metadata and null lists")
            << QByteArray(R"({"metadata":null,"personal_info":{},"professional_experience":null,"education":null,"projects":null,"custom_sections":null})")
            << defaults << noPersonal << allAbsent;
        QTest::newRow("metadata with the education heading only")
            << QByteArray(R"({"metadata":{"education_section_title":"学历"},"personal_info":{}})")
            << QStringList{QStringLiteral("Contact Information"), QStringLiteral("Experience"), QStringLiteral("学历"), QStringLiteral("Projects")}
            << noPersonal << allAbsent;
        QTest::newRow("null heading and null texts read as default and empty")
            << QByteArray(R"({"metadata":{"projects_section_title":null},"personal_info":{"name":null,"email":"a@b.c","unknown":5},"extra":[1]})")
            << defaults << QStringList{QString(), QString(), QString(), QStringLiteral("a@b.c"), QString()} << allAbsent;
        QTest::newRow("an empty education list")
            << QByteArray(R"({"personal_info":{},"education":[]})") << defaults << noPersonal
            << QStringList{QStringLiteral("absent"), QStringLiteral("0"), QStringLiteral("absent"), QStringLiteral("absent")};
        QTest::newRow("whole")
            << kWhole
            << QStringList{QStringLiteral("个人信息"), QStringLiteral("工作经历"), QStringLiteral("教育经历"), QStringLiteral("项目经历")}
            << QStringList{QStringLiteral("https://img.example/a.png"), QStringLiteral("李雷"), QStringLiteral("13800000000"),
                           QStringLiteral("li@example.com"), QStringLiteral("上海\n五年")}
            << QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")};
    }
    void readsDocuments()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, personal);
        QFETCH(QStringList, lists);
        const Resume resume = Resume::fromJson(parse(json));
        const ResumeMetadata &m = resume.metadata;
        QCOMPARE((QStringList{m.personalInfoSectionTitle, m.professionalExperienceSectionTitle, m.educationSectionTitle, m.projectsSectionTitle}),
                 headings);
        const ResumePersonalInfo &p = resume.personalInfo;
        QCOMPARE((QStringList{p.avatar, p.name, p.phone, p.email, p.other}), personal);
        auto count = [](const auto &list) { return list ? QString::number(list->size()) : QStringLiteral("absent"); };
        QCOMPARE((QStringList{count(resume.professionalExperience), count(resume.education), count(resume.projects),
                              count(resume.customSections)}),
                 lists);
    }

    void readsItemsInOrderWithEmptyFallbacks()
    {
        const Resume whole = Resume::fromJson(parse(kWhole));
        QCOMPARE(whole.professionalExperience->at(0).company, QStringLiteral("星河"));
        QCOMPARE(whole.professionalExperience->at(1).location, QStringLiteral("杭州"));
        QCOMPARE(whole.education->at(0).degreeProgram, QStringLiteral("计算机 本科"));
        QCOMPARE(whole.customSections->at(1).sectionContent, QStringLiteral("CKA"));

        const Resume project = Resume::fromJson(parse(R"({"personal_info":{},"projects":[{"name":null,"role":"负责人"}]})"));
        QCOMPARE(project.projects->size(), 1);
        QCOMPARE(project.projects->at(0), (ResumeProjectItem{QString(), QString(), QString(), QStringLiteral("负责人"), QString()}));
    }

    // Any of these fails the whole read: no partial resume.
    void refusesWrongKinds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a number under name")
            << QByteArray(R"({"personal_info":{"name":5}})") << QStringLiteral("ResumePersonalInfo: \"name\" must be text or null");
        QTest::newRow("an object under custom_sections")
            << QByteArray(R"({"personal_info":{},"custom_sections":{"section_title":"x"}})")
            << QStringLiteral("Resume: \"custom_sections\" must be an array or null");
        QTest::newRow("personal_info missing") << QByteArray(R"({"metadata":{}})") << QStringLiteral("Resume: \"personal_info\" must be an object");
        QTest::newRow("personal_info null") << QByteArray(R"({"personal_info":null})") << QStringLiteral("Resume: \"personal_info\" must be an object");
        QTest::newRow("personal_info a text") << QByteArray(R"({"personal_info":"李雷"})") << QStringLiteral("Resume: \"personal_info\" must be an object");
        QTest::newRow("metadata an array") << QByteArray(R"({"metadata":[],"personal_info":{}})")
                                            << QStringLiteral("Resume: \"metadata\" must be an object or null");
        QTest::newRow("a boolean heading") << QByteArray(R"({"metadata":{"projects_section_title":true},"personal_info":{}})")
                                            << QStringLiteral("ResumeMetadata: \"projects_section_title\" must be text or null");
        QTest::newRow("an element that is not an object")
            << QByteArray(R"({"personal_info":{},"education":[{"institution":"a"},"b"]})")
            << QStringLiteral("Resume: every element of \"education\" must be an object");
        QTest::newRow("an object in an item's text")
            << QByteArray(R"({"personal_info":{},"professional_experience":[{"company":{"name":"x"}}]})")
            << QStringLiteral("ResumeExperienceItem: \"company\" must be text or null");
    }
    void refusesWrongKinds()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(readFailure(parse(json)), std::optional<QString>(failure));
    }

    // The wire form: every key, every level, in its fixed order; an absent list as null.
    void writesEveryKeyInItsOrder()
    {
        QCOMPARE(Resume::fromJson(parse(R"({"personal_info":{}})")).toOrderedJson().toJson(),
                 QByteArray(R"({"metadata":{"personal_info_section_title":"Contact Information","professional_experience_section_title":"Experience","education_section_title":"Education","projects_section_title":"Projects"},)"
                            R"("personal_info":{"avatar":"","name":"","phone":"","email":"","other":""},)"
                            R"("professional_experience":null,"education":null,"projects":null,"custom_sections":null})"));
        // The fixture is written in the document's order.
        QCOMPARE(Resume::fromJson(parse(kWhole)).toOrderedJson().toJson(), kWhole);
        Resume withEmpty;
        withEmpty.education = QList<ResumeEducationItem>{};
        QVERIFY(withEmpty.toOrderedJson().toJson().contains(R"("education":[],)"));
    }

    void readsWhatItWrote()
    {
        const Resume whole = Resume::fromJson(parse(kWhole));
        QCOMPARE(Resume::fromJson(parse(whole.toOrderedJson().toJson())), whole);
        QCOMPARE(Resume::fromJson(whole.toJson()), whole);
        const Resume bare = Resume::fromJson(parse(R"({"personal_info":{}})"));
        QCOMPARE(Resume::fromJson(bare.toJson()), bare);
        QVERIFY(!Resume::fromJson(bare.toJson()).education.has_value());
    }

    void equalityAndHash_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<bool>("equal");
        QTest::newRow("built from the same JSON") << kWhole << kWhole << true;
        QTest::newRow("unknown keys ignored") << QByteArray(R"({"personal_info":{"name":"a"}})")
                                              << QByteArray(R"({"personal_info":{"name":"a","x":1},"y":2})") << true;
        QTest::newRow("empty education is not absent") << QByteArray(R"({"personal_info":{},"education":[]})")
                                                       << QByteArray(R"({"personal_info":{}})") << false;
        QTest::newRow("empty projects is not null projects") << QByteArray(R"({"personal_info":{},"projects":[]})")
                                                             << QByteArray(R"({"personal_info":{},"projects":null})") << false;
        QTest::newRow("experience in another order")
            << QByteArray(R"({"personal_info":{},"professional_experience":[{"company":"a"},{"company":"b"}]})")
            << QByteArray(R"({"personal_info":{},"professional_experience":[{"company":"b"},{"company":"a"}]})") << false;
        QTest::newRow("only the avatar differs") << QByteArray(R"({"personal_info":{"avatar":"a"}})")
                                                 << QByteArray(R"({"personal_info":{"avatar":"b"}})") << false;
        QTest::newRow("the same text in two sections")
            << QByteArray(R"({"personal_info":{},"custom_sections":[{"section_title":"a","section_content":"b"}]})")
            << QByteArray(R"({"personal_info":{},"custom_sections":[{"section_title":"b","section_content":"a"}]})") << false;
    }
    void equalityAndHash()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(bool, equal);
        const Resume a = Resume::fromJson(parse(left));
        const Resume b = Resume::fromJson(parse(right));
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        if (equal) {
            QCOMPARE(qHash(a), qHash(b));
            QCOMPARE(qHash(a, 7), qHash(b, 7));
        } else {
            // Different records stay apart in a hashed set.
            QCOMPARE(QSet<Resume>({a, b}).size(), 2);
        }
    }

    void hashesTellKindsApart()
    {
        // The same texts in a project and an experience entry.
        const ResumeExperienceItem job{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
        const ResumeProjectItem project{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
        QVERIFY(qHash(job) != qHash(project));
        Resume none;
        Resume empty;
        empty.customSections = QList<ResumeCustomSectionItem>{};
        QVERIFY(qHash(none) != qHash(empty));
    }

    void textForm()
    {
        Resume resume = Resume::fromJson(parse(R"({"personal_info":{"name":"李雷"},"education":[],"custom_sections":[{"section_title":"技能","section_content":"Go"}]})"));
        QCOMPARE(resume.toString(),
                 QStringLiteral("Resume(metadata: ResumeMetadata(personalInfoSectionTitle: Contact Information, "
                                "professionalExperienceSectionTitle: Experience, educationSectionTitle: Education, "
                                "projectsSectionTitle: Projects), personalInfo: ResumePersonalInfo(avatar: , name: 李雷, phone: , "
                                "email: , other: ), professionalExperience: null, education: [], projects: null, "
                                "customSections: [ResumeCustomSectionItem(sectionTitle: 技能, sectionContent: Go)])"));
        QCOMPARE(ResumeEducationItem{}.toString(),
                 QStringLiteral("ResumeEducationItem(institution: , location: , degreeProgram: , duration: , description: )"));
    }

    // --- The page of summaries -------------------------------------------------------------------

    void anEmptyPageOfThreeHasItsTextForm()
    {
        const auto page = ListResumesResponseApiModel::fromData(parse(R"({"total_pages":3,"resumes":[]})"));
        QCOMPARE(page.toString(), QStringLiteral("ListResumesResponseApiModel(totalPages: 3, resumes: [])"));
        QCOMPARE(page.toJson(), QByteArray(R"({"total_pages":3,"resumes":[]})"));
    }

    void pagesAreValues()
    {
        const QByteArray one = R"({"total_pages":2.9,"resumes":[{"resume_id":7,"title":"a","update_at":1000,"resume":{"personal_info":{},"education":[]}}]})";
        const QByteArray absent = R"({"total_pages":2,"resumes":[{"resume_id":7,"title":"a","update_at":1000,"resume":{"personal_info":{}}}]})";
        const auto a = ListResumesResponseApiModel::fromData(parse(one));
        const auto b = ListResumesResponseApiModel::fromData(parse(one));
        QCOMPARE(a.totalPages, 2);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(a != ListResumesResponseApiModel::fromData(parse(absent)));
        QVERIFY(a.toString().startsWith(QStringLiteral("ListResumesResponseApiModel(totalPages: 2, resumes: [ThreadApiModel(")));
    }

    // A summary without its document carries none; a bad document fails the whole reply.
    void summariesCarryTheirDocument_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("hasResume");
        QTest::newRow("resume missing") << QByteArray(R"({"resume_id":7,"title":"a","update_at":1})") << true << false;
        QTest::newRow("resume null") << QByteArray(R"({"resume_id":7,"title":"a","update_at":1,"resume":null})") << true << false;
        QTest::newRow("resume whole") << QByteArray(R"({"resume_id":7,"title":"a","update_at":1,"resume":)") + kWhole + "}" << true << true;
        QTest::newRow("resume without personal_info") << QByteArray(R"({"resume_id":7,"title":"a","update_at":1,"resume":{}})") << false << false;
        QTest::newRow("a number as a name")
            << QByteArray(R"({"resume_id":7,"title":"a","update_at":1,"resume":{"personal_info":{"name":1}}})") << false << false;
    }
    void summariesCarryTheirDocument()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, reads);
        QFETCH(bool, hasResume);
        const auto result = readReplyData(&ThreadApiModel::fromData, QJsonValue(parse(data)));
        QCOMPARE(result.isOk(), reads);
        if (reads) {
            QCOMPARE(result.value().resume.has_value(), hasResume);
        }
        const QByteArray page = QByteArray(R"({"total_pages":1,"resumes":[)") + data + "]}";
        QCOMPARE(readReplyData(&ListResumesResponseApiModel::fromData, QJsonValue(parse(page))).isOk(), reads);
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeRecords)
#include "tst_resume_records.moc"
