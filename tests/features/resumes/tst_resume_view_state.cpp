// The resume view's state (working copy, merges of the editors' results), the list editor behind
// the list pages and the list-and-detail dialog, and the portrait: its initial, its address check
// and its picture fetched from a loopback server.

#include "fake_cloud.h"
#include "suite_main.h"

#include "resumes/view/resume_avatar.h"
#include "resumes/view/resume_portrait_item.h"
#include "resumes/view/resume_item_list_editor.h"
#include "resumes/view/resume_variant.h"
#include "resumes/view/resume_view_state.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vq;
using namespace vq::test;

namespace {

Resume sampleResume()
{
    Resume resume;
    resume.metadata.projectsSectionTitle = QStringLiteral("项目经历");
    resume.personalInfo = {QStringLiteral("https://cdn.example.com/a.png"), QStringLiteral("李雷"), QStringLiteral("138"),
                           QStringLiteral("li@example.com"), QString()};
    resume.professionalExperience = QList<ResumeExperienceItem>{
        {QStringLiteral("字节"), QStringLiteral("后端"), QStringLiteral("2020-2023"), QStringLiteral("北京"), QStringLiteral("订单")}};
    resume.customSections = QList<ResumeCustomSectionItem>{{QStringLiteral("证书"), QStringLiteral("CET-6")},
                                                           {QStringLiteral("爱好"), QStringLiteral("跑步")}};
    return resume;
}

QVariantMap customSection(const QString &title, const QString &content)
{
    return {{QStringLiteral("sectionTitle"), title}, {QStringLiteral("sectionContent"), content}};
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A portrait item as QML makes it: in the engine's context, then completed.
std::unique_ptr<ResumePortraitItem> portraitIn(QQmlEngine &engine, const QUrl &source)
{
    auto item = std::make_unique<ResumePortraitItem>();
    QQmlEngine::setContextForObject(item.get(), engine.rootContext());
    item->setSize(QSizeF(40, 40));
    item->setSource(source);
    static_cast<QQmlParserStatus *>(item.get())->componentComplete();
    return item;
}

QImage paintedPortrait(ResumePortraitItem &item)
{
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter);
    return canvas;
}

} // namespace

class TestResumeViewState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The maps QML sees carry every field; reading them back gives the same resume, absent lists
    // staying absent (not empty).
    void variantRoundTripKeepsAbsentLists()
    {
        const Resume resume = sampleResume();
        const QVariantMap map = resume_variant::toVariant(resume);
        QVERIFY(map.value(QStringLiteral("education")).isNull());
        QCOMPARE(map.value(QStringLiteral("personalInfo")).toMap().value(QStringLiteral("avatar")).toString(),
                 QStringLiteral("https://cdn.example.com/a.png"));
        QCOMPARE(resume_variant::resumeFrom(map), resume);
        QCOMPARE(resume_variant::resumeFrom(QVariant::fromValue(resume)), resume);
    }

    // An equal resume keeps the working copy with its edits; a different one discards it.
    void ownerResumeReplacesTheWorkingCopyOnlyWhenDifferent()
    {
        ResumeViewState state;
        state.setEditable(true);
        state.setResume(sampleResume());
        state.savePersonalInfo(QVariantMap{{QStringLiteral("name"), QStringLiteral("韩梅梅")}});
        QCOMPARE(state.workingCopy().personalInfo.name, QStringLiteral("韩梅梅"));

        state.setResume(QVariant(resume_variant::toVariant(sampleResume())));
        QCOMPARE(state.workingCopy().personalInfo.name, QStringLiteral("韩梅梅"));

        Resume other = sampleResume();
        other.projects = QList<ResumeProjectItem>();
        state.setResume(other);
        QCOMPARE(state.workingCopy(), other);
        QCOMPARE(state.shown().value(QStringLiteral("personalInfo")).toMap().value(QStringLiteral("name")).toString(),
                 QStringLiteral("李雷"));
    }

    // A read-only view shows the owner's resume, not the working copy.
    void readOnlyShowsTheOwnersResume()
    {
        ResumeViewState state;
        state.setResume(sampleResume());
        state.savePersonalInfo(QVariantMap{{QStringLiteral("name"), QStringLiteral("韩梅梅")}});
        QCOMPARE(state.shown().value(QStringLiteral("personalInfo")).toMap().value(QStringLiteral("name")).toString(),
                 QStringLiteral("李雷"));
    }

    void mergesExchangeExactlyOnePart_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("experience emptied") << "experience";
        QTest::newRow("projects created") << "projects";
        QTest::newRow("custom section appended") << "custom";
    }
    void mergesExchangeExactlyOnePart()
    {
        QFETCH(QString, edit);
        ResumeViewState state;
        state.setEditable(true);
        state.setResume(sampleResume());
        QSignalSpy edited(&state, &ResumeViewState::edited);
        Resume expected = sampleResume();
        if (edit == QLatin1String("experience")) {
            state.saveExperiences(QVariantList());
            expected.professionalExperience = QList<ResumeExperienceItem>();
        } else if (edit == QLatin1String("projects")) {
            state.saveProjects(QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("砺言")}, {QStringLiteral("role"), QStringLiteral("负责人")}}});
            expected.projects = QList<ResumeProjectItem>{{QStringLiteral("砺言"), {}, {}, QStringLiteral("负责人"), {}}};
        } else {
            state.addCustomSection(customSection(QStringLiteral("语言"), QStringLiteral("英语")));
            expected.customSections->append({QStringLiteral("语言"), QStringLiteral("英语")});
        }
        QCOMPARE(state.workingCopy(), expected);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(resume_variant::resumeFrom(edited.at(0).at(0)), expected);
    }

    // An emptied list hides its section in the expanded layout too.
    void expandedSectionsFollowTheWorkingCopy()
    {
        ResumeViewState state;
        state.setEditable(true);
        state.setResume(sampleResume());
        auto ids = [&state] {
            QStringList out;
            for (const QVariant &section : state.expandedSections()) {
                out.append(section.toMap().value(QStringLiteral("id")).toString());
            }
            return out;
        };
        QCOMPARE(ids(), (QStringList{QStringLiteral("personal-info"), QStringLiteral("experience"), QStringLiteral("custom-0"),
                                     QStringLiteral("custom-1")}));
        state.saveExperiences(QVariantList());
        QCOMPARE(ids(), (QStringList{QStringLiteral("personal-info"), QStringLiteral("custom-0"), QStringLiteral("custom-1")}));
    }

    // A result for a custom section no longer in the working copy changes nothing and reports
    // nothing, from a page (replace, remove) or a dialog.
    void resultForAVanishedCustomSectionIsDropped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("page save") << "replace";
        QTest::newRow("page delete") << "remove";
        QTest::newRow("dialog save") << "dialog-save";
        QTest::newRow("dialog delete") << "dialog-delete";
    }
    void resultForAVanishedCustomSectionIsDropped()
    {
        QFETCH(QString, how);
        ResumeViewState state;
        state.setEditable(true);
        state.setResume(sampleResume());
        const QVariantMap opened = customSection(QStringLiteral("证书"), QStringLiteral("CET-6"));
        // An earlier edit replaced it by a different text.
        QVERIFY(state.replaceCustomSection(opened, customSection(QStringLiteral("证书"), QStringLiteral("CET-6, 软考"))));
        const Resume before = state.workingCopy();
        QSignalSpy edited(&state, &ResumeViewState::edited);
        bool applied = true;
        if (how == QLatin1String("replace")) {
            applied = state.replaceCustomSection(opened, customSection(QStringLiteral("x"), QStringLiteral("y")));
        } else if (how == QLatin1String("remove")) {
            applied = state.removeCustomSection(opened);
        } else if (how == QLatin1String("dialog-save")) {
            applied = state.applyCustomSectionResult(
                opened, QVariantMap{{QStringLiteral("section"), customSection(QStringLiteral("x"), QStringLiteral("y"))},
                                    {QStringLiteral("deleted"), false}});
        } else {
            applied = state.applyCustomSectionResult(
                opened, QVariantMap{{QStringLiteral("section"), QVariant::fromValue(nullptr)}, {QStringLiteral("deleted"), true}});
        }
        QVERIFY(!applied);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(state.workingCopy(), before);
    }

    // Of two identical sections, deleting removes the first; a dialog for a new section appends
    // (creating the list when absent).
    void customSectionDialogResults()
    {
        ResumeViewState state;
        state.setEditable(true);
        Resume twins = sampleResume();
        twins.customSections = QList<ResumeCustomSectionItem>{{QStringLiteral("A"), QStringLiteral("1")},
                                                              {QStringLiteral("B"), QStringLiteral("2")},
                                                              {QStringLiteral("A"), QStringLiteral("1")}};
        state.setResume(twins);
        QVERIFY(state.applyCustomSectionResult(customSection(QStringLiteral("A"), QStringLiteral("1")),
                                               QVariantMap{{QStringLiteral("deleted"), true}}));
        QCOMPARE(*state.workingCopy().customSections,
                 (QList<ResumeCustomSectionItem>{{QStringLiteral("B"), QStringLiteral("2")}, {QStringLiteral("A"), QStringLiteral("1")}}));

        Resume bare;
        state.setResume(bare);
        QVERIFY(state.applyCustomSectionResult(QVariant::fromValue(nullptr),
                                               QVariantMap{{QStringLiteral("section"), customSection(QStringLiteral("新"), QString())},
                                                           {QStringLiteral("deleted"), false}}));
        QCOMPARE(*state.workingCopy().customSections, (QList<ResumeCustomSectionItem>{{QStringLiteral("新"), QString()}}));
    }

    // The page's list: deleting the second of three renumbers the third; an empty list stays
    // empty; an added blank entry is saved blank.
    void pageListEditor()
    {
        ResumeItemListEditor editor;
        editor.setKind(ResumeItemListEditor::Kind::Project);
        editor.setSectionTitle(QStringLiteral("Projects"));
        editor.load(QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("A")}}, QVariantMap{{QStringLiteral("name"), QStringLiteral("B")}},
                                 QVariantMap{{QStringLiteral("name"), QStringLiteral("C")}}});
        QVERIFY(!editor.hasChanges());
        editor.removeAt(1);
        QVERIFY(editor.hasChanges());
        QCOMPARE(editor.count(), 2);
        QCOMPARE(editor.items().at(1).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("C"));

        ResumeItemListEditor empty;
        empty.load(QVariantList());
        QCOMPARE(empty.count(), 0);
        QCOMPARE(empty.result(), QVariantList());
        empty.addItem();
        QCOMPARE(empty.result().size(), 1);
        QCOMPARE(empty.result().at(0).toMap(), resume_variant::blankItem(resume_variant::ItemKind::experience));
    }

    // The dialog's list: an empty list shows one blank entry titled "<section> 1", left out of the
    // result while untouched; typed into, or added with Add, an entry is kept.
    void dialogListEditorStandIn()
    {
        ResumeItemListEditor editor;
        editor.setKeepsOneItem(true);
        editor.setKind(ResumeItemListEditor::Kind::Project);
        editor.setSectionTitle(QStringLiteral("Projects"));
        editor.load(QVariantList());
        QCOMPARE(editor.count(), 1);
        QCOMPARE(editor.selectedIndex(), 0);
        QCOMPARE(editor.titleAt(0), QStringLiteral("Projects 1"));
        QCOMPARE(editor.result(), QVariantList());

        editor.addItem();
        QCOMPARE(editor.selectedIndex(), 1);
        QCOMPARE(editor.result().size(), 1);

        editor.select(0);
        editor.updateSelected(QStringLiteral("role"), QStringLiteral("负责人"));
        QCOMPARE(editor.result().size(), 2);
        QCOMPARE(editor.subtitleAt(0), QStringLiteral("负责人"));
    }

    // Delete of the only entry leaves a fresh blank one; Save then gives []. With A and B, deleting
    // A shows B.
    void dialogDelete()
    {
        ResumeItemListEditor editor;
        editor.setKeepsOneItem(true);
        editor.setSectionTitle(QStringLiteral("Experience"));
        editor.load(QVariantList{QVariantMap{{QStringLiteral("company"), QStringLiteral("A")}}});
        editor.deleteSelected();
        QCOMPARE(editor.count(), 1);
        QCOMPARE(editor.selectedItem().value(QStringLiteral("company")).toString(), QString());
        QCOMPARE(editor.result(), QVariantList());

        editor.load(QVariantList{QVariantMap{{QStringLiteral("company"), QStringLiteral("A")}},
                                 QVariantMap{{QStringLiteral("company"), QStringLiteral("B")}, {QStringLiteral("duration"), QStringLiteral("2021")}}});
        editor.deleteSelected();
        QCOMPARE(editor.selectedItem().value(QStringLiteral("company")).toString(), QStringLiteral("B"));
        QCOMPARE(editor.result().size(), 1);
        QCOMPARE(editor.subtitleAt(0), QStringLiteral("2021"));
        editor.select(0);
        editor.updateSelected(QStringLiteral("position"), QStringLiteral("后端"));
        QCOMPARE(editor.subtitleAt(0), QStringLiteral("后端 · 2021"));
        editor.updateSelected(QStringLiteral("company"), QString());
        QCOMPARE(editor.titleAt(0), QStringLiteral("Experience 1"));
    }

    void avatarInitial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("empty") << QString() << QStringLiteral("?");
        QTest::newRow("lower case") << QStringLiteral("alice") << QStringLiteral("A");
        QTest::newRow("chinese") << QStringLiteral("李雷") << QStringLiteral("李");
        QTest::newRow("combining mark") << QStringLiteral("e\u0301mile") << QStringLiteral("E\u0301");
        // A family emoji: four people joined by zero-width joiners, one character on screen.
        QTest::newRow("emoji sequence") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 Li")
                                        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("rare character") << QStringLiteral("\U00020BB7明") << QStringLiteral("\U00020BB7");
    }
    void avatarInitial()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QCOMPARE(resumeAvatarInitial(name), initial);
    }

    void avatarSource_data()
    {
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<bool>("loads");
        QTest::newRow("https") << "https://cdn.example.com/me.png" << true;
        QTest::newRow("loopback http") << "http://127.0.0.1:8080/me.png" << true;
        QTest::newRow("remote http") << "http://cdn.example.com/me.png" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("qrc") << "qrc:/Velmotin/Core/qml/assets/vasterquill_app_logo.jpg" << false;
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("relative") << "me.png" << false;
        QTest::newRow("user info") << "https://user:pw@cdn.example.com/me.png" << false;
    }
    void avatarSource()
    {
        QFETCH(QString, avatar);
        QFETCH(bool, loads);
        QCOMPARE(!resumeAvatarSource(avatar).isEmpty(), loads);
    }

    // A wide picture is cut to its middle square and drawn in a circle; a missing one ends in
    // Error without a word on the console (the initial shows instead); no address, no request.
    void portraitFromTheServer()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        FakeCloud cloud;
        QImage wide(100, 60, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QPainter(&wide).fillRect(0, 0, 20, 60, Qt::green);
        Route picture;
        picture.path = QStringLiteral("/avatars/{name}");
        picture.auth = Auth::None;
        picture.apiHeaders = false;
        picture.anyHeaders = true;
        cloud.route(picture, [&wide](Exchange &exchange) {
            if (exchange.request().path.endsWith(QStringLiteral("/a.png"))) {
                reply::status(200, pngOf(wide), "image/png")(exchange);
            } else {
                reply::status(404, "missing", "text/plain")(exchange);
            }
        });
        QQmlEngine engine;

        std::unique_ptr<ResumePortraitItem> shown = portraitIn(engine, QUrl(cloud.url(QStringLiteral("/avatars/a.png"))));
        QCOMPARE(shown->status(), ResumePortraitItem::Status::Loading);
        QTRY_COMPARE(shown->status(), ResumePortraitItem::Status::Ready);
        const QImage drawn = paintedPortrait(*shown);
        QCOMPARE(QColor(drawn.pixel(20, 20)), QColor(Qt::red));
        // The green strip on the left lies outside the middle square.
        QCOMPARE(QColor(drawn.pixel(3, 20)).green(), 0);
        QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(drawn.pixel(39, 39)), 0);

        std::unique_ptr<ResumePortraitItem> missing = portraitIn(engine, QUrl(cloud.url(QStringLiteral("/avatars/none.png"))));
        QTRY_COMPARE(missing->status(), ResumePortraitItem::Status::Error);
        QCOMPARE(qAlpha(paintedPortrait(*missing).pixel(20, 20)), 0);

        const qsizetype requests = cloud.requests().size();
        std::unique_ptr<ResumePortraitItem> none = portraitIn(engine, QUrl());
        QCOMPARE(none->status(), ResumePortraitItem::Status::Null);
        QCOMPARE(cloud.requests().size(), requests);
    }
};

VQ_TEST_MAIN(TestResumeViewState)
#include "tst_resume_view_state.moc"
