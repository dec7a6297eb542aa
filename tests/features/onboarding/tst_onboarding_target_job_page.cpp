// The onboarding target-job page on its own, in a window over a flow on the fake cloud: presets
// filling the box, the paste key taken over for the whole page, screenshots picked, pasted and
// dropped with their thumbnails and limits, the resume pill, "开始准备" and both layouts.

#include "accessibility.h"
#include "onboarding_flow_rig.h"
#include "quick_items.h"
#include "suite_main.h"

#include "onboarding/view/onboarding_target_job_page_state.h"

#include "jd_analysis/services/jd_image_intake.h"
#include "qml/display_settings.h"
#include "qml_modules.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoro/QCoroSignal>

using namespace vq;
using namespace vq::test;

namespace {

QByteArray pictureBytes(const char *format, QSize size = QSize(40, 60), QColor color = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

JdPickedImage pngPicture(QSize size = QSize(40, 60), QColor color = Qt::darkCyan)
{
    return {QStringLiteral("shot.png"), pictureBytes("PNG", size, color), QStringLiteral("image/png")};
}

// Opened by the test when a held pick may answer.
class TargetJobGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

class ScriptedPicker final : public JdImagePicker
{
public:
    QCoro::Task<std::optional<JdPickedImage>> pickFromFiles() override
    {
        ++opened;
        if (hold) {
            co_await qCoro(&gate, &TargetJobGate::opened);
        }
        if (unreadable) {
            throw JdImageReadException();
        }
        co_return std::optional<JdPickedImage>(next);
    }
    QCoro::Task<std::optional<JdPickedImage>> pickFromGallery() override { return pickFromFiles(); }

    std::optional<JdPickedImage> next = pngPicture();
    bool unreadable = false;
    bool hold = false;
    int opened = 0;
    TargetJobGate gate;
    void release() { Q_EMIT gate.opened(); }
};

class ScriptedClipboard final : public JdClipboardReader
{
public:
    QCoro::Task<std::optional<QString>> readText() override
    {
        ++textReads;
        co_return std::optional<QString>(text);
    }
    QCoro::Task<std::optional<JdPickedImage>> readImage() override
    {
        ++imageReads;
        co_return std::optional<JdPickedImage>(image);
    }

    std::optional<QString> text;
    std::optional<JdPickedImage> image;
    int textReads = 0;
    int imageReads = 0;
};

// The page in a window of `size` over a started flow, with scripted screenshot sources.
struct TargetJobWindow {
    explicit TargetJobWindow(QSize size = QSize(390, 844))
    {
        flow = rig.startedFlow();
        // The screen owns its flow, as here: never the engine.
        QQmlEngine::setObjectOwnership(flow.get(), QQmlEngine::CppOwnership);
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        auto *component = new QQmlComponent(view.engine(), &view);
        component->setData("import QtQuick\nimport Velmotin.Onboarding\nOnboardingTargetJobPage {}\n",
                           QUrl(QStringLiteral("qrc:/tests/OnboardingTargetJobHost.qml")));
        if (!component->isReady()) {
            qWarning("%s", qPrintable(component->errorString()));
            return;
        }
        QObject *root = component->createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue(flow.get())}});
        if (!root) {
            qWarning("%s", qPrintable(component->errorString()));
            return;
        }
        view.setContent(component->url(), component, root);
        state = root->property("pageState").value<OnboardingTargetJobPageState *>();
        state->setSources(&picker, &clipboard);
        view.show();
        view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    [[nodiscard]] QQuickItem *page() const { return view.rootObject(); }
    [[nodiscard]] QQuickItem *item(const QString &name) const { return findShownItem(view.contentItem(), name); }
    [[nodiscard]] QQuickItem *box() const { return item(QStringLiteral("onboarding-jd-text")); }
    [[nodiscard]] QQuickItem *startButton() const { return item(QStringLiteral("onboarding-start")); }
    [[nodiscard]] QString jdError() const
    {
        QQuickItem *error = item(QStringLiteral("onboarding-jd-error"));
        return error ? error->property("text").toString() : QString();
    }
    [[nodiscard]] QString snack() const
    {
        QQuickItem *text = item(QStringLiteral("onboarding-target-job-snack-text"));
        return text ? text->property("text").toString() : QString();
    }
    [[nodiscard]] QList<QQuickItem *> thumbnails() const
    {
        QList<QQuickItem *> found;
        QQuickItem *row = item(QStringLiteral("onboarding-jd-thumbnails"));
        for (QQuickItem *child : row ? row->childItems() : QList<QQuickItem *>()) {
            if (child->objectName() == QLatin1String("onboarding-jd-thumbnail") && child->isVisible()) {
                found.append(child);
            }
        }
        return found;
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Files (and folders) dropped on the JD box: what its drop area hands the page, while the
    // area takes drops.
    void drop(const QStringList &paths)
    {
        QQuickItem *area = findShownItem(view.contentItem(), QStringLiteral("onboarding-jd-drop"));
        QVERIFY(area);
        if (!area->isEnabled()) {
            return;
        }
        QList<QUrl> urls;
        for (const QString &path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        state->dropUrls(urls);
    }

    // Typed into the focused item, one character at a time.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_X;
            QTest::sendKeyEvent(QTest::Press, &view, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, &view, key, QString(c), Qt::NoModifier);
        }
    }

    void pasteKey() { QTest::keySequence(&view, QKeySequence(QKeySequence::Paste)); }

    OnboardingFlowRig rig;
    std::unique_ptr<OnboardingFlowViewModel> flow;
    ScriptedPicker picker;
    ScriptedClipboard clipboard;
    QQuickView view;
    OnboardingTargetJobPageState *state = nullptr;
};

struct Files {
    QTemporaryDir dir;
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qWarning("cannot make %s", qPrintable(path));
        }
        return path;
    }
    QString folder(const QString &name)
    {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }
};

} // namespace

class TestOnboardingTargetJobPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }

    // The page as a screen reader meets it: each control's role, name, actions and state; the
    // presets are a single choice whose chosen tile reads checked, and the press chooses it.
    void pageByScreenReader()
    {
        const ScreenReaderOn screenReader;
        TargetJobWindow page;
        const QStringList press{kPress};
        const auto preset = [&press](const char *id, const char *label, bool chosen) {
            return AccessibleRow{QStringLiteral("onboarding-preset-") + QLatin1String(id), QAccessible::RadioButton, QString::fromUtf8(label), press,
                                 {QStringLiteral("focusable"), QStringLiteral("checkable"), chosen ? QStringLiteral("checked") : QStringLiteral("!checked")}};
        };
        QList<AccessibleRow> table{
            {QStringLiteral("onboarding-target-job-title"), QAccessible::Heading, QStringLiteral("你要面什么岗位？"), {}, {}},
            preset("backend-engineer", "后端开发", false),
            preset("frontend-engineer", "前端开发", false),
            preset("product-manager", "产品经理", false),
            preset("growth-operations", "增长运营", false),
            preset("autonomous-driving-algorithm-engineer", "自动驾驶算法", false),
            preset("ai-application-engineer", "AI 应用开发", false),
            {QStringLiteral("onboarding-upload-link"), QAccessible::Button, QStringLiteral("上传截图"), press, {QStringLiteral("focusable")}},
            {QStringLiteral("onboarding-jd-text"), QAccessible::EditableText, QStringLiteral("岗位 JD"), {}, {QStringLiteral("focusable")}},
            {QStringLiteral("onboarding-free-line"), QAccessible::StaticText, QStringLiteral("贴上 JD，免费分析这个岗位重点考什么"), {}, {}},
            {QStringLiteral("onboarding-start"), QAccessible::Button, QStringLiteral("开始准备"), press, {QStringLiteral("disabled")}},
        };
        QStringList wrong = accessibleTableMismatches(page.view.contentItem(), table);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(page.box()->property("placeholderText").toString(), QStringLiteral("粘贴 JD 文字或截图"));

        QVERIFY(actOn(page.item(QStringLiteral("onboarding-preset-product-manager")), kPress));
        QTRY_VERIFY(page.item(QStringLiteral("onboarding-preset-product-manager"))->property("selected").toBool());
        table[3] = preset("product-manager", "产品经理", true);
        table.last() = {QStringLiteral("onboarding-start"), QAccessible::Button, QStringLiteral("开始准备"), press, {QStringLiteral("focusable"), QStringLiteral("!disabled")}};
        wrong = accessibleTableMismatches(page.view.contentItem(), table);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A preset fills the box with its text, caret at the start and scrolled to the top, and is
    // shown selected; typing in the box takes the selection away. Tiles are radio buttons, one chosen.
    void presetFillsTheBoxAndEditingClearsIt()
    {
        TargetJobWindow page;
        ScreenReaderOn screenReader;
        QQuickItem *box = page.box();
        QVERIFY(box);
        page.click(box);
        const QString longText = QStringLiteral("很长的一段 JD\n").repeated(80);
        page.type(longText.left(20));
        page.flow->updateJdDraft(longText);
        QTRY_COMPARE(box->property("text").toString(), longText);
        QQuickItem *scroll = page.item(QStringLiteral("onboarding-jd-scroll"));
        scroll->setProperty("contentY", 400);

        QQuickItem *tile = page.item(QStringLiteral("onboarding-preset-backend-engineer"));
        QVERIFY(tile);
        QCOMPARE(tile->property("text").toString(), QStringLiteral("后端开发"));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(tile);
        QCOMPARE(node->role(), QAccessible::RadioButton);
        QVERIFY(node->state().checkable);
        QVERIFY(!node->state().checked);
        QVERIFY(actOn(tile, kPress));

        QCOMPARE(page.flow->selectedPresetId(), std::optional<QString>(QStringLiteral("backend-engineer")));
        QVERIFY(box->property("text").toString().startsWith(QStringLiteral("岗位名称：后端开发工程师")));
        QCOMPARE(box->property("text").toString(), page.flow->jdDraft());
        QCOMPARE(box->property("cursorPosition").toInt(), 0);
        QCOMPARE(scroll->property("contentY").toReal(), 0.0);
        QVERIFY(tile->property("selected").toBool());
        QVERIFY(QAccessible::queryAccessibleInterface(tile)->state().checked);

        // The other tiles, in their order, by click too.
        const QStringList labels{QStringLiteral("前端开发"), QStringLiteral("产品经理"), QStringLiteral("增长运营"),
                                 QStringLiteral("自动驾驶算法"), QStringLiteral("AI 应用开发")};
        const QStringList ids{QStringLiteral("frontend-engineer"), QStringLiteral("product-manager"), QStringLiteral("growth-operations"),
                              QStringLiteral("autonomous-driving-algorithm-engineer"), QStringLiteral("ai-application-engineer")};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QQuickItem *other = page.item(QStringLiteral("onboarding-preset-") + ids.at(i));
            QVERIFY(other);
            QCOMPARE(other->property("text").toString(), labels.at(i));
        }
        page.click(page.item(QStringLiteral("onboarding-preset-product-manager")));
        QCOMPARE(page.flow->selectedPresetId(), std::optional<QString>(QStringLiteral("product-manager")));
        QVERIFY(!tile->property("selected").toBool());

        page.click(page.item(QStringLiteral("onboarding-jd-box")));
        QTRY_VERIFY(box->hasActiveFocus());
        page.type(QStringLiteral("x"));
        QCOMPARE(page.flow->selectedPresetId(), std::nullopt);
        QVERIFY(page.flow->jdDraft().contains(QLatin1Char('x')));
        QVERIFY(!page.item(QStringLiteral("onboarding-preset-product-manager"))->property("selected").toBool());
    }

    // "开始准备" is enabled exactly when the flow can submit: blank text or an upload running keep
    // it at 45 % and deaf to taps; a failed upload does not block it.
    void startButtonFollowsTheFlow()
    {
        TargetJobWindow page;
        QQuickItem *button = page.startButton();
        QVERIFY(button);
        QCOMPARE(button->opacity(), 0.45);

        page.click(page.box());
        page.type(QStringLiteral("   "));
        QCOMPARE(page.flow->jdDraft(), QStringLiteral("   "));
        QCOMPARE(button->opacity(), 0.45);
        QVERIFY(!button->isEnabled());
        page.click(button);
        QCOMPARE(page.flow->step(), OnboardingStep::importResume);

        page.type(QStringLiteral("负责支付系统"));
        QCOMPARE(button->opacity(), 1.0);

        page.rig.jds().setHoldUploads(true);
        page.click(page.item(QStringLiteral("onboarding-upload-link")));
        QCOMPARE(page.picker.opened, 1);
        QTRY_COMPARE(page.flow->jdImages().size(), 1);
        QTRY_COMPARE(page.rig.jds().heldUploads().size(), 1);
        QVERIFY(page.item(QStringLiteral("onboarding-jd-thumbnail-uploading")));
        QCOMPARE(button->opacity(), 0.45);
        page.click(button);
        QCOMPARE(page.rig.count("POST", QStringLiteral("/api/jd-analysis/analyze")), 0);

        page.rig.jds().answerHeldUploads();
        QTRY_VERIFY(page.flow->jdImages().first().imageKey.has_value());
        QTRY_COMPARE(button->opacity(), 1.0);
        QVERIFY(!page.item(QStringLiteral("onboarding-jd-thumbnail-uploading")));
        {
            ScreenReaderOn screenReader;
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(node->text(QAccessible::Name), QStringLiteral("开始准备"));
            QVERIFY(!node->state().disabled);
        }
        page.box()->forceActiveFocus();
        page.click(button);
        QTRY_COMPARE(page.flow->step(), OnboardingStep::analysis);
        QVERIFY(!page.box()->hasActiveFocus());
        QCOMPARE(page.rig.count("POST", QStringLiteral("/api/jd-analysis/analyze")), 1);
    }

    // "开始准备" tells screen readers the state it is drawn in: disabled at 45 % without a job
    // description (and deaf to their press), enabled once there is one.
    void startButtonTellsScreenReadersItsState()
    {
        const ScreenReaderOn screenReader;
        TargetJobWindow page;
        QQuickItem *button = page.startButton();
        QVERIFY(button);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
        QVERIFY(node->state().disabled);
        actOn(button, kPress);
        QCOMPARE(page.flow->step(), OnboardingStep::importResume);
        QCOMPARE(page.rig.count("POST", QStringLiteral("/api/jd-analysis/analyze")), 0);
        page.click(page.box());
        page.type(QStringLiteral("负责支付系统"));
        QCOMPARE(button->opacity(), 1.0);
        QVERIFY(!node->state().disabled);
    }

    // Screenshots dropped on the box: every readable PNG or JPEG, up to the limit of three, whose
    // refusal shows above the button; other files show their refusal in the snack bar once. The
    // name is the file's own, whatever dots its folders carry.
    void droppedScreenshots_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("attached");
        QTest::addColumn<QString>("jdError");
        QTest::addColumn<QString>("snack");
        QTest::newRow("four pngs") << QStringList{"a.png", "b.png", "c.png", "d.png"} << 3 << "最多上传 3 张截图" << QString();
        QTest::newRow("folder, gif, png") << QStringList{"folder/", "anim.gif", "shot.png"} << 1 << QString()
                                          << "只支持 PNG、JPG 格式的截图";
        QTest::newRow("in a dotted folder") << QStringList{"my.docs/scan.png"} << 1 << QString() << QString();
        QTest::newRow("capital extension and a jpeg") << QStringList{"SHOT.PNG", "photo.jpeg"} << 2 << QString() << QString();
        QTest::newRow("unreadable png") << QStringList{"broken.png", "fine.jpg"} << 1 << QString()
                                        << "无法读取这张图片，请换一张截图重试。";
    }
    void droppedScreenshots()
    {
        QFETCH(QStringList, names);
        QFETCH(int, attached);
        QFETCH(QString, jdError);
        QFETCH(QString, snack);
        TargetJobWindow page;
        Files files;
        QStringList paths;
        QList<QByteArray> readable;
        int colour = 0;
        for (const QString &name : names) {
            if (name.endsWith(QLatin1Char('/'))) {
                paths.append(files.folder(name.chopped(1)));
            } else if (name == QLatin1String("broken.png")) {
                paths.append(files.file(name, "not a picture"));
            } else {
                const bool jpeg = name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg"));
                const char *format = name.endsWith(QLatin1String(".gif")) ? "PNG" : jpeg ? "JPG" : "PNG";
                const QByteArray bytes = pictureBytes(format, QSize(30 + colour, 50), QColor::fromHsv(40 * colour, 200, 200));
                ++colour;
                paths.append(files.file(name, bytes));
                if (!name.endsWith(QLatin1String(".gif"))) {
                    readable.append(bytes);
                }
            }
        }
        page.drop(paths);
        QTRY_COMPARE(page.flow->jdImages().size(), attached);
        QTRY_COMPARE(page.thumbnails().size(), attached);
        for (int i = 0; i < attached; ++i) {
            QCOMPARE(page.flow->jdImages().at(i).bytes, readable.at(i));
        }
        QTRY_COMPARE(page.jdError(), jdError);
        if (snack.isEmpty()) {
            QCOMPARE(page.snack(), QString());
        } else {
            QTRY_COMPARE(page.snack(), snack);
        }
    }

    // Drops count only while the page's route is the current one.
    void dropsIgnoredOffRoute()
    {
        TargetJobWindow page;
        Files files;
        page.page()->setProperty("routeCurrent", false);
        page.drop({files.file(QStringLiteral("a.png"), pictureBytes("PNG"))});
        page.page()->setProperty("routeCurrent", true);
        page.drop({files.file(QStringLiteral("b.png"), pictureBytes("PNG", QSize(8, 8)))});
        QTRY_COMPARE(page.flow->jdImages().size(), 1);
        QCOMPARE(page.flow->jdImages().first().bytes, pictureBytes("PNG", QSize(8, 8)));
    }

    // With three screenshots (one failed) the link reads "上传截图 3/3", muted and inert, and the
    // add tile is gone; removing one brings both back. Thumbnails decode at 72 × the pixel ratio.
    void threeScreenshotsAndThumbnails()
    {
        TargetJobWindow page;
        QQuickItem *link = page.item(QStringLiteral("onboarding-upload-link"));
        QVERIFY(link);
        QCOMPARE(link->property("text").toString(), QStringLiteral("上传截图"));
        QVERIFY(!page.item(QStringLiteral("onboarding-jd-thumbnails")));

        page.picker.next = pngPicture(QSize(400, 800));
        page.click(link);
        QTRY_COMPARE(page.thumbnails().size(), 1);
        QTRY_COMPARE(link->property("text").toString(), QStringLiteral("上传截图 1/3"));
        QCOMPARE(page.item(QStringLiteral("onboarding-add-image"))->property("text").toString(), QStringLiteral("再加一张"));
        // The thumbnails are made again as the list changes: looked up each time.
        const auto image = [&page] {
            const QList<QQuickItem *> shown = page.thumbnails();
            return shown.isEmpty() ? nullptr : findShownItem(shown.first(), QStringLiteral("onboarding-jd-thumbnail-image"));
        };
        QTRY_VERIFY(!page.flow->jdImages().first().uploading);
        QVERIFY(image());
        const int physical = qRound(72 * page.view.devicePixelRatio());
        QCOMPARE(image()->property("sourceSize").toSize().width(), physical);
        QTRY_COMPARE(image()->property("status").toInt(), 1); // Image.Ready
        // Decoded at the thumbnail's width, not the picture's 400 × 800.
        QCOMPARE(image()->implicitWidth(), physical / page.view.devicePixelRatio());
        QCOMPARE(image()->implicitHeight(), 2 * physical / page.view.devicePixelRatio());

        page.rig.jds().setUploadStatus(500);
        page.click(page.item(QStringLiteral("onboarding-add-image")));
        QCOMPARE(page.picker.opened, 2);
        QTRY_COMPARE(page.thumbnails().size(), 2);
        QTRY_VERIFY(page.flow->jdImages().at(1).failed);
        QTRY_COMPARE(page.jdError(), QStringLiteral("截图上传失败，请删掉后重新添加"));
        page.rig.jds().setUploadStatus(204);
        page.click(page.item(QStringLiteral("onboarding-add-image")));
        QTRY_COMPARE(page.thumbnails().size(), 3);

        QCOMPARE(link->property("text").toString(), QStringLiteral("上传截图 3/3"));
        QVERIFY(!link->isEnabled());
        QQuickItem *linkText = findShownItem(link, QStringLiteral("onboarding-upload-link-text"));
        QVERIFY(linkText);
        QCOMPARE(linkText->property("color").value<QColor>(), QColor(QStringLiteral("#736C64")));
        QVERIFY(!page.item(QStringLiteral("onboarding-add-image")));
        page.click(link);
        QCOMPARE(page.picker.opened, 3);

        {
            ScreenReaderOn screenReader;
            QQuickItem *remove = findShownItem(page.thumbnails().at(0), QStringLiteral("onboarding-jd-thumbnail-remove"));
            QVERIFY(remove);
            QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), QStringLiteral("删除这张截图"));
            QVERIFY(actOn(remove, kPress));
        }
        QTRY_COMPARE(page.thumbnails().size(), 2);
        QCOMPARE(link->property("text").toString(), QStringLiteral("上传截图 2/3"));
        QVERIFY(link->isEnabled());
        QCOMPARE(linkText->property("color").value<QColor>(), QColor(QStringLiteral("#B0512E")));
        QVERIFY(page.item(QStringLiteral("onboarding-add-image")));
        page.click(findShownItem(page.thumbnails().at(0), QStringLiteral("onboarding-jd-thumbnail-remove")));
        QTRY_COMPARE(page.thumbnails().size(), 1);
    }

    // One pick at a time; an unreadable picture shows the snack bar and attaches nothing.
    void picking()
    {
        TargetJobWindow page;
        page.picker.hold = true;
        QQuickItem *link = page.item(QStringLiteral("onboarding-upload-link"));
        page.click(link);
        page.click(link);
        QCOMPARE(page.picker.opened, 1);
        QVERIFY(page.state->picking());
        page.picker.release();
        QTRY_COMPARE(page.flow->jdImages().size(), 1);
        QVERIFY(!page.state->picking());

        page.picker.hold = false;
        page.picker.unreadable = true;
        page.click(page.item(QStringLiteral("onboarding-add-image")));
        QTRY_COMPARE(page.snack(), QStringLiteral("无法读取这张图片，请换一张截图重试。"));
        QCOMPARE(page.flow->jdImages().size(), 1);

        // Cancelled: nothing.
        page.picker.unreadable = false;
        page.picker.next.reset();
        page.click(page.item(QStringLiteral("onboarding-add-image")));
        QTRY_COMPARE(page.picker.opened, 3);
        QTRY_VERIFY(!page.state->picking());
        QCOMPARE(page.flow->jdImages().size(), 1);
    }

    // The paste key: with the box focused, its own paste; elsewhere the text lands at the box's
    // selection (or its end) and the box takes focus. Blank text is never pasted: the clipboard's
    // picture is attached instead, from the box or elsewhere.
    void pasteTakeover()
    {
        TargetJobWindow page;
        QQuickItem *box = page.box();
        QVERIFY(!box->hasActiveFocus());
        // Elsewhere, before the box has had a caret: at its end.
        page.clipboard.text = QStringLiteral("职责");
        page.pasteKey();
        QTRY_COMPARE(page.flow->jdDraft(), QStringLiteral("职责"));
        QVERIFY(box->hasActiveFocus());
        QCOMPARE(box->property("cursorPosition").toInt(), 2);
        QCOMPARE(box->property("text").toString(), QStringLiteral("职责"));

        // In the box: its own paste, of what the system clipboard holds.
        QGuiApplication::clipboard()->setText(QStringLiteral("与测试"));
        page.clipboard.text = QStringLiteral("与测试");
        QSignalSpy pasted(page.state, &OnboardingTargetJobPageState::textPasted);
        QTest::keyClick(&page.view, Qt::Key_Home);
        page.pasteKey();
        QTRY_COMPARE(pasted.size(), 1);
        QCOMPARE(pasted.first().at(1).toBool(), true);
        QTRY_COMPARE(page.flow->jdDraft(), QStringLiteral("与测试职责"));

        // Elsewhere again, with a selection in the box: replaces it.
        QMetaObject::invokeMethod(box, "select", Q_ARG(int, 0), Q_ARG(int, 3));
        QMetaObject::invokeMethod(page.page(), "clearFocus");
        QVERIFY(!box->hasActiveFocus());
        page.clipboard.text = QStringLiteral("负责");
        page.pasteKey();
        QTRY_COMPARE(page.flow->jdDraft(), QStringLiteral("负责职责"));
        QCOMPARE(pasted.last().at(1).toBool(), false);
        QVERIFY(box->hasActiveFocus());
        QCOMPARE(box->property("cursorPosition").toInt(), 2);

        // Blank text, from the box and from elsewhere: the picture instead, the text untouched.
        QGuiApplication::clipboard()->setText(QStringLiteral("  \n "));
        page.clipboard.text = QStringLiteral("  \n ");
        page.clipboard.image = pngPicture();
        page.pasteKey();
        QTRY_COMPARE(page.flow->jdImages().size(), 1);
        QMetaObject::invokeMethod(page.page(), "clearFocus");
        page.clipboard.text.reset();
        page.pasteKey();
        QTRY_COMPARE(page.flow->jdImages().size(), 2);
        QCOMPARE(page.flow->jdDraft(), QStringLiteral("负责职责"));
        QCOMPARE(page.clipboard.imageReads, 2);

        // Off its route the page leaves the key alone.
        page.page()->setProperty("routeCurrent", false);
        const int reads = page.clipboard.textReads;
        page.pasteKey();
        QCOMPARE(page.clipboard.textReads, reads);
    }

    // The pill names the resume and its state; only a failed import makes it a button, which
    // starts over.
    void resumePill()
    {
        TargetJobWindow page;
        QVERIFY(!page.item(QStringLiteral("onboarding-resume-pill")));
        completed(page.flow->importResume(page.rig.file(QStringLiteral("cv.pdf")), QStringLiteral("我的简历.pdf")));
        QQuickItem *pill = page.item(QStringLiteral("onboarding-resume-pill"));
        QVERIFY(pill);
        QVERIFY(pill->property("text").toString().startsWith(QStringLiteral("我的简历.pdf")));
        QCOMPARE(pill->property("statusText").toString(), QStringLiteral("正在导入"));
        QVERIFY(!pill->isEnabled());
        QVERIFY(page.rig.finishImport(*page.flow));
        QTRY_COMPARE(pill->property("statusText").toString(), QStringLiteral("正在免费分析"));
    }

    void resumePillAfterAFailedImport()
    {
        TargetJobWindow page;
        page.rig.imports().setUploadStatus(500);
        completed(page.flow->importResume(page.rig.file(QStringLiteral("cv.pdf")), QStringLiteral("cv.pdf")));
        QTRY_VERIFY(page.flow->importError().has_value());
        QQuickItem *pill = page.item(QStringLiteral("onboarding-resume-pill"));
        QCOMPARE(pill->property("statusText").toString(), QStringLiteral("导入失败"));
        QCOMPARE(pill->property("text").toString(), QStringLiteral("cv.pdf 导入失败 重新导入"));
        QVERIFY(pill->isEnabled());
        page.click(pill);
        QTRY_COMPARE(page.flow->step(), OnboardingStep::importResume);
    }

    // Two columns from 980 × 560: the intro left of the box, the actions under the box; below,
    // one column with the actions under the scrolling area and the free line while it fits.
    void layouts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("two");
        QTest::addColumn<bool>("freeLine");
        QTest::newRow("1280 x 720") << QSize(1280, 720) << true << true;
        QTest::newRow("980 x 560") << QSize(980, 560) << true << true;
        QTest::newRow("979 x 560") << QSize(979, 560) << false << true;
        QTest::newRow("390 x 844") << QSize(390, 844) << false << true;
        QTest::newRow("390 x 300") << QSize(390, 300) << false << false;
    }
    void layouts()
    {
        QFETCH(QSize, size);
        QFETCH(bool, two);
        QFETCH(bool, freeLine);
        TargetJobWindow page(size);
        QTRY_COMPARE(page.page()->property("twoColumns").toBool(), two);
        QQuickItem *intro = page.item(QStringLiteral("onboarding-target-job-intro"));
        QQuickItem *box = page.item(QStringLiteral("onboarding-jd-box"));
        QQuickItem *actions = page.item(QStringLiteral("onboarding-target-job-actions"));
        const QRectF introRect = intro->mapRectToScene(intro->boundingRect());
        const QRectF boxRect = box->mapRectToScene(box->boundingRect());
        const QRectF actionsRect = actions->mapRectToScene(actions->boundingRect());
        QCOMPARE(introRect.right() < boxRect.left(), two);
        QVERIFY(actionsRect.top() >= boxRect.bottom() || !two);
        QVERIFY(boxRect.height() >= 140);
        QCOMPARE(bool(page.item(QStringLiteral("onboarding-free-line"))), freeLine);
        if (!two) {
            QCOMPARE(actionsRect.bottom(), size.height() - 12.0);
        }
        QCOMPARE(page.item(QStringLiteral("onboarding-target-job-title"))->property("size").toReal(), 54.0);
    }
};

VQ_TEST_MAIN(TestOnboardingTargetJobPage)
#include "tst_onboarding_target_job_page.moc"
