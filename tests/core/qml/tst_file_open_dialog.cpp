// The application's file-open dialogs, in a window of its own under the offscreen platform: the
// platform's through QtQuick.Dialogs (there Qt shows its own QML dialog, which needs QML modules
// of its own), and the application's own, which this build shows, as a screen reader and the
// keyboard use it. A dialog that cannot load answers with an error, never a crash and never an
// empty answer that reads as a cancel.
#include "qml/dialogs/file_open_dialog.h"
#include "suite_main.h"

#include "accessibility.h"
#include "await_task.h"
#include "qml/display_settings.h"

#include <QDir>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

extern void qml_register_types_Velmotin_Core();

using namespace vq;
using namespace vq::test;

namespace {

// Hides from one engine every file whose address contains `part`, as if it were not installed.
class NotInstalled final : public QQmlAbstractUrlInterceptor
{
public:
    explicit NotInstalled(QString part)
        : m_part(std::move(part))
    {
    }
    QUrl intercept(const QUrl &url, DataType) override
    {
        if (m_part.isEmpty() || !url.toString().contains(m_part)) {
            return url;
        }
        return QUrl(QStringLiteral("qrc:/not-installed/") + url.fileName());
    }

private:
    QString m_part;
};

// A window whose engine misses what `hidden` names; the dialog (of `kind`) shows over its root item.
// HOME points at `path` while this lives: the application's own dialog opens in the home folder.
class HomeAt
{
public:
    explicit HomeAt(const QString &path)
        : m_previous(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(path));
    }
    ~HomeAt() { qputenv("HOME", m_previous); }
    HomeAt(const HomeAt &) = delete;
    HomeAt &operator=(const HomeAt &) = delete;

private:
    QByteArray m_previous;
};

struct DialogWindow {
    explicit DialogWindow(const QString &hidden = {}, FileDialogKind kind = FileDialogKind::Platform)
        : notInstalled(hidden)
        , dialog([this] { return view.rootObject(); }, kind)
    {
        vq::addAppQmlImportPath(*view.engine());
        view.engine()->addUrlInterceptor(&notInstalled);
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nItem { width: 640; height: 480 }\n", QUrl(QStringLiteral("qrc:/file-dialog-window.qml")));
        auto *root = qobject_cast<QQuickItem *>(component.create());
        view.setContent(QUrl(), &component, root);
        view.resize(640, 480);
        view.show();
    }
    ~DialogWindow() { view.engine()->removeUrlInterceptor(&notInstalled); }

    // Whether `module` can be imported in this window's engine.
    bool imports(const QString &module)
    {
        QQmlComponent probe(view.engine());
        probe.setData(QStringLiteral("import QtQml\nimport %1\nQtObject {}\n").arg(module).toUtf8(),
                      QUrl(QStringLiteral("qrc:/import-probe.qml")));
        return probe.isReady();
    }
    // How many of Qt's own dialogs the window holds, shown or not.
    int quickDialogs() const
    {
        const QList<QObject *> objects = view.findChildren<QObject *>();
        return int(std::count_if(objects.begin(), objects.end(), [](QObject *object) { return object->inherits("QQuickFileDialogImpl"); }));
    }
    // Qt's own dialog, once it has been made and shown.
    QObject *shownDialog() const
    {
        const QList<QObject *> objects = view.findChildren<QObject *>();
        for (QObject *object : objects) {
            if (object->inherits("QQuickFileDialogImpl") && object->property("visible").toBool()) {
                return object;
            }
        }
        return nullptr;
    }

    // Has the window lay itself out and draw one more frame.
    bool drawnFrame()
    {
        QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
        view.update();
        return frames.wait(5000);
    }
    // The application's dialog, once it has been made and opened (its item shows in the window's
    // overlay, a child item of the content).
    QObject *shownOwnDialog() const { return findOpenPopupIn(view, QStringLiteral("file-open-dialog")); }
    // The item named `name` shown in the window (the dialog's items show in the window's overlay).
    QQuickItem *item(const QString &name) const { return findShownItem(view.contentItem(), name); }
    QString focused() const { return view.activeFocusItem() ? view.activeFocusItem()->objectName() : QString(); }

    NotInstalled notInstalled;
    QQuickView view;
    QuickFileOpenDialog dialog;
};

// A folder with a resume, a note, a hidden file and a folder holding an older resume.
struct ResumeFolder {
    ResumeFolder()
    {
        write(QStringLiteral("简历.pdf"));
        write(QStringLiteral("作品集.PDF"));
        write(QStringLiteral("notes.txt"));
        write(QStringLiteral(".draft.pdf"));
        QDir(dir.path()).mkdir(QStringLiteral("旧简历"));
        write(QStringLiteral("旧简历/2023.docx"));
    }
    void write(const QString &name) const
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write("%PDF-1.4\n");
        }
    }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    QTemporaryDir dir;
};

// The rows the application's dialog shows to a screen reader, in order: each as its name and
// description.
QStringList shownRows(QQuickView &view)
{
    QStringList rows;
    for (QAccessibleInterface *node : [&] {
             QList<QAccessibleInterface *> found;
             std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *at) {
                 if (!at || !at->isValid() || at->state().invisible) {
                     return;
                 }
                 if (at->role() == QAccessible::ListItem) {
                     found << at;
                 }
                 for (int i = 0; i < at->childCount(); ++i) {
                     visit(at->child(i));
                 }
             };
             visit(QAccessible::queryAccessibleInterface(&view));
             return found;
         }()) {
        rows << node->text(QAccessible::Name) + u'|' + node->text(QAccessible::Description);
    }
    return rows;
}

FileOpenRequest resumeRequest()
{
    return {QStringLiteral("选择简历文件"), QStringLiteral("PDF 或 Word 文件"), {QStringLiteral("pdf"), QStringLiteral("docx")}, false};
}

} // namespace

class TestFileOpenDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qml_register_types_Velmotin_Core(); }

    // This build has no platform dialog Qt reaches: it shows the application's own.
    void thisBuildShowsTheApplicationsDialog() { QCOMPARE(platformFileDialogKind(), FileDialogKind::Application); }

    // First in this program: once a module has loaded anywhere in a process, every engine finds
    // it, hidden or not, so these rows run before any dialog has loaded.
    void aDialogThatCannotLoadIsAnError_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("missingModule");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("kind");
        const int platform = int(FileDialogKind::Platform);
        const int application = int(FileDialogKind::Application);
        QTest::newRow("QtQuick.Dialogs not installed")
            << QStringLiteral("QtQuick/Dialogs/qmldir") << QStringLiteral("QtQuick.Dialogs")
            << QStringLiteral("^The file dialog did not load: .*module \"QtQuick.Dialogs\" is not installed") << platform;
        QTest::newRow("the application's dialog: Qt.labs.folderlistmodel not installed")
            << QStringLiteral("Qt/labs/folderlistmodel/qmldir") << QStringLiteral("Qt.labs.folderlistmodel")
            << QStringLiteral("^The file dialog did not load: .*module \"Qt.labs.folderlistmodel\" is not installed") << application;
        QTest::newRow("Qt.labs.folderlistmodel not installed")
            << QStringLiteral("Qt/labs/folderlistmodel/qmldir") << QStringLiteral("Qt.labs.folderlistmodel")
            << QStringLiteral("^The file dialog cannot load: .*module \"Qt.labs.folderlistmodel\" is not installed") << platform;
        QTest::newRow("Qt's own dialog missing")
            << QStringLiteral("/QtQuick/Dialogs/quickimpl/qml/") << QString()
            << QStringLiteral("^The file dialog cannot load: .*FileDialog.qml") << platform;
    }
    void aDialogThatCannotLoadIsAnError()
    {
        QFETCH(QString, hidden);
        QFETCH(QString, missingModule);
        QFETCH(QString, warning);
        QFETCH(int, kind);
        DialogWindow window(hidden, FileDialogKind(kind));
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        QVERIFY2(missingModule.isEmpty() || !window.imports(missingModule),
                 "the module has already loaded in this process: this row must run before any dialog loads");

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const Result<QList<QUrl>> answer = completed(window.dialog.open(resumeRequest()));
        QVERIFY(answer.isError());
        QVERIFY(answer.errorAs<FileDialogUnavailableException>());
        QCOMPARE(answer.errorText(), QStringLiteral("无法打开文件选择"));
        QVERIFY(!window.shownDialog());
        QVERIFY(!window.shownOwnDialog());
    }

    // Without a window there is nothing to show the dialog over.
    void withoutAWindowIsAnError()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem {}\n", QUrl(QStringLiteral("qrc:/windowless.qml")));
        std::unique_ptr<QObject> item(component.create());
        QuickFileOpenDialog dialog([&item] { return qobject_cast<QQuickItem *>(item.get()); });
        QTest::ignoreMessage(QtWarningMsg, "No window to show the file dialog over");
        const Result<QList<QUrl>> answer = completed(dialog.open(resumeRequest()));
        QVERIFY(answer.errorAs<FileDialogUnavailableException>());

        QuickFileOpenDialog unanchored([] { return nullptr; });
        QTest::ignoreMessage(QtWarningMsg, "No window to show the file dialog over");
        QVERIFY(completed(unanchored.open(resumeRequest())).errorAs<FileDialogUnavailableException>());
    }

    // Qt's own dialog opens over the window with the request's title; closing it is a cancel, and
    // the dialog goes (each pick would otherwise leave one behind in the window).
    void cancelledIsAnEmptyAnswer()
    {
        DialogWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QObject *shown = nullptr;
        QTRY_VERIFY((shown = window.shownDialog()) != nullptr);
        QCOMPARE(shown->property("title").toString(), QStringLiteral("选择简历文件"));
        QVERIFY(!opening->done);
        QVERIFY(QMetaObject::invokeMethod(shown, "reject"));
        QTRY_VERIFY(opening->done);
        QVERIFY(opening->value->isOk());
        QCOMPARE(opening->value->value(), QList<QUrl>{});
        QTRY_COMPARE(window.quickDialogs(), 0);
    }

    // The file chosen in it is the answer.
    void aChosenFileIsTheAnswer()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("简历.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();

        DialogWindow window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QObject *shown = nullptr;
        QTRY_VERIFY((shown = window.shownDialog()) != nullptr);
        QVERIFY(shown->setProperty("currentFolder", QUrl::fromLocalFile(folder.path())));
        QVERIFY(shown->setProperty("selectedFile", QUrl::fromLocalFile(path)));
        QVERIFY(QMetaObject::invokeMethod(shown, "accept"));
        QTRY_VERIFY(opening->done);
        QVERIFY(opening->value->isOk());
        QCOMPARE(opening->value->value(), QList<QUrl>{QUrl::fromLocalFile(path)});
        QTRY_COMPARE(window.quickDialogs(), 0);
    }

    // The application's dialog as a screen reader reads and works it, in the application's
    // language: the folder's path (its first step, "/", named "根目录"), the folders first, then
    // the files of the requested types whatever their case, no hidden ones, each a row named by
    // its name with a press; "取消", and "打开" unavailable until a file is chosen; the types. A
    // press on a folder opens it, on a step of the path goes back, on a file chooses it (selected),
    // and "打开" answers with it. Nothing of it reads English.
    void ownDialogByScreenReader()
    {
        const ScreenReaderOn reader;
        const ResumeFolder folder;
        const HomeAt home(folder.dir.path());
        DialogWindow window({}, FileDialogKind::Application);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QTRY_VERIFY(window.shownOwnDialog());
        QVERIFY(window.shownOwnDialog()->property("modal").toBool());
        QTRY_COMPARE(shownRows(window.view), (QStringList{QStringLiteral("旧简历|文件夹"), QStringLiteral("作品集.PDF|9 B"), QStringLiteral("简历.pdf|9 B")}));
        const QStringList crumbs = folder.dir.path().split(u'/', Qt::SkipEmptyParts);
        const QString here = QStringLiteral("file-open-crumb-%1").arg(crumbs.size());
        QStringList wrong = accessibleTableMismatches(window.view.contentItem(), {
            {QStringLiteral("file-open-crumb-0"), QAccessible::Button, QStringLiteral("根目录"), {kPress}},
            {here, QAccessible::Button, crumbs.last(), {kPress}},
            {QStringLiteral("file-open-row-旧简历"), QAccessible::ListItem, QStringLiteral("旧简历"), {kPress}},
            {QStringLiteral("file-open-row-简历.pdf"), QAccessible::ListItem, QStringLiteral("简历.pdf"), {kPress}, {QStringLiteral("selectable"), QStringLiteral("!selected")}},
            {QStringLiteral("file-open-cancel"), QAccessible::Button, QStringLiteral("取消"), {kPress}},
            {QStringLiteral("file-open-accept"), QAccessible::Button, QStringLiteral("打开"), {}, {QStringLiteral("disabled")}},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY(readsWholeText(window.view.contentItem(), QStringLiteral("选择简历文件")));
        QVERIFY(readsWholeText(window.view.contentItem(), QStringLiteral("可选类型：.pdf、.docx")));
        for (const QString &english : {QStringLiteral("Filter"), QStringLiteral("Open"), QStringLiteral("Cancel"), QStringLiteral("File types")}) {
            QVERIFY2(!readsText(window.view.contentItem(), english), qPrintable(english));
        }
        QVERIFY(unnamedNodes(window.view.contentItem()).isEmpty());

        QVERIFY(actOn(window.item(QStringLiteral("file-open-row-旧简历")), kPress));
        QTRY_COMPARE(shownRows(window.view), QStringList{QStringLiteral("2023.docx|9 B")});
        QVERIFY(actOn(window.item(here), kPress));
        QTRY_VERIFY(window.item(QStringLiteral("file-open-row-简历.pdf")));
        QVERIFY(actOn(window.item(QStringLiteral("file-open-row-简历.pdf")), kPress));
        QTRY_VERIFY(accessibleOf(window.item(QStringLiteral("file-open-row-简历.pdf")))->state().selected);
        QVERIFY(!accessibleOf(window.item(QStringLiteral("file-open-accept")))->state().disabled);
        QVERIFY(!opening->done);
        QVERIFY(actOn(window.item(QStringLiteral("file-open-accept")), kPress));
        QTRY_VERIFY(opening->done);
        QCOMPARE(opening->value->value(), QList<QUrl>{folder.url(QStringLiteral("简历.pdf"))});
        QVERIFY(!window.shownOwnDialog());
    }

    // The folder's path reads as steps side by side, in order: each as wide as its name and arrow
    // with its padding, none over another, the folder shown at the end in view; a screen reader
    // finds each step where it is drawn, at both widths of the window.
    void thePathsStepsStandSideBySide_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 720);
        QTest::newRow("narrow") << QSize(390, 844);
    }
    void thePathsStepsStandSideBySide()
    {
        QFETCH(QSize, size);
        const ScreenReaderOn reader;
        const ResumeFolder folder;
        const HomeAt home(folder.dir.path());
        DialogWindow window({}, FileDialogKind::Application);
        window.view.resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QTRY_VERIFY(window.shownOwnDialog());
        const QStringList names = QStringList{QStringLiteral("/")} + folder.dir.path().split(u'/', Qt::SkipEmptyParts);
        // What is wrong with the path as laid out now; empty when nothing is.
        const auto wrong = [&]() -> QString {
            QQuickItem *path = window.item(QStringLiteral("file-open-path"));
            if (!path) {
                return QStringLiteral("no path shown");
            }
            qreal end = 0;
            for (int i = 0; i < names.size(); ++i) {
                QQuickItem *crumb = window.item(QStringLiteral("file-open-crumb-%1").arg(i));
                auto *label = crumb ? crumb->property("contentItem").value<QQuickItem *>() : nullptr;
                if (!crumb || !label || crumb->property("text").toString() != names[i]) {
                    return QStringLiteral("no step %1 \"%2\"").arg(i).arg(names[i]);
                }
                const QString where = QStringLiteral("step %1 \"%2\" at x %3, %4 wide").arg(i).arg(names[i]).arg(crumb->x()).arg(crumb->width());
                // Its name (and, after the first, the arrow before it) with 8 of padding on each side.
                if (label->implicitWidth() <= 0 || crumb->width() < label->implicitWidth() + 16) {
                    return where + QStringLiteral(": narrower than its name and arrow (%1) with their padding").arg(label->implicitWidth());
                }
                if (crumb->x() < end) {
                    return where + QStringLiteral(": over the step before it, which ends at %1").arg(end);
                }
                end = crumb->x() + crumb->width();
                const QRect onScreen = accessibleOf(crumb)->rect();
                if (onScreen.width() <= 0 || onScreen.height() <= 0) {
                    return where + QStringLiteral(": a screen reader finds it at (%1,%2 %3×%4)")
                                       .arg(onScreen.x()).arg(onScreen.y()).arg(onScreen.width()).arg(onScreen.height());
                }
            }
            // The folder shown ends the path, in view.
            QQuickItem *last = window.item(QStringLiteral("file-open-crumb-%1").arg(names.size() - 1));
            const QRectF inPath = last->mapRectToItem(path, QRectF(0, 0, last->width(), last->height()));
            if (inPath.left() < -0.5 || inPath.right() > path->width() + 0.5) {
                return QStringLiteral("the folder shown at %1–%2 of a path %3 wide").arg(inPath.left()).arg(inPath.right()).arg(path->width());
            }
            return {};
        };
        QTRY_VERIFY2(wrong().isEmpty(), qPrintable(wrong()));
        QVERIFY(QMetaObject::invokeMethod(window.shownOwnDialog(), "close"));
        QTRY_VERIFY(opening->done);
    }

    // By the keyboard: the dialog opens on the list's first row; Down and Up move through the
    // rows, Tab leaves the list from the current row and Shift+Tab comes back to it; Enter on a
    // folder opens it on its first row and Backspace goes back; Enter on a file answers with it. The next pick
    // opens in the folder the last one showed.
    void ownDialogByKeyboard()
    {
        const ResumeFolder folder;
        const HomeAt home(folder.dir.path());
        DialogWindow window({}, FileDialogKind::Application);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QTRY_COMPARE(window.focused(), QStringLiteral("file-open-row-旧简历"));
        QTest::keyClick(&window.view, Qt::Key_Down);
        QCOMPARE(window.focused(), QStringLiteral("file-open-row-作品集.PDF"));
        QTest::keyClick(&window.view, Qt::Key_Tab);
        QCOMPARE(window.focused(), QStringLiteral("file-open-cancel"));
        QTest::keyClick(&window.view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window.focused(), QStringLiteral("file-open-row-作品集.PDF"));
        QTest::keyClick(&window.view, Qt::Key_Up);
        QCOMPARE(window.focused(), QStringLiteral("file-open-row-旧简历"));
        QTest::keyClick(&window.view, Qt::Key_Return);
        QTRY_COMPARE(window.focused(), QStringLiteral("file-open-row-2023.docx"));
        QTest::keyClick(&window.view, Qt::Key_Return);
        QTRY_VERIFY(opening->done);
        QCOMPARE(opening->value->value(), QList<QUrl>{folder.url(QStringLiteral("旧简历/2023.docx"))});

        auto again = launch(window.dialog.open(resumeRequest()));
        QTRY_COMPARE(window.focused(), QStringLiteral("file-open-row-2023.docx"));
        QTest::keyClick(&window.view, Qt::Key_Backspace);
        QTRY_VERIFY(window.item(QStringLiteral("file-open-row-简历.pdf")));
        QTest::keyClick(&window.view, Qt::Key_Escape);
        QTRY_VERIFY(again->done);
        QVERIFY(again->value->isOk());
        QCOMPARE(again->value->value(), QList<QUrl>{});
    }

    // Other programs change the folder while the dialog shows it (a file written at the top of the
    // list, then removed again, many times over): its rows are read anew each time, under the
    // keyboard's row and while the rows below the view are still being made, and nothing warns
    // (Qt would warn of a row that keeps the focus it can no longer take from Tab, and of a row
    // still being made that the list has lost).
    void aFolderChangedByOthersWarnsNothing()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&dir](const QString &name) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0;
        };
        // More rows than the list shows: the ones below it are made while the list stands still.
        for (int i = 10; i < 50; ++i) {
            QVERIFY(write(QStringLiteral("简历-%1.pdf").arg(i)));
        }
        const HomeAt home(dir.path());
        DialogWindow window({}, FileDialogKind::Application);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QTRY_COMPARE(window.focused(), QStringLiteral("file-open-row-简历-10.pdf"));
        QTest::keyClick(&window.view, Qt::Key_Down);
        QCOMPARE(window.focused(), QStringLiteral("file-open-row-简历-11.pdf"));
        for (int round = 0; round < 12; ++round) {
            QVERIFY(write(QStringLiteral("0-%1.pdf").arg(round)));
            QTRY_VERIFY(window.item(QStringLiteral("file-open-row-0-%1.pdf").arg(round)));
            QVERIFY(QFile::remove(dir.filePath(QStringLiteral("0-%1.pdf").arg(round))));
            QTRY_VERIFY(!window.item(QStringLiteral("file-open-row-0-%1.pdf").arg(round)) && window.item(QStringLiteral("file-open-row-简历-10.pdf")));
        }
        // The keyboard is still on a row of the list.
        QTRY_VERIFY(window.focused().startsWith(QStringLiteral("file-open-row-")));
        QTest::keyClick(&window.view, Qt::Key_Escape);
        QTRY_VERIFY(opening->done);
    }

    // Another program changes the folder shown (a download lands, a file is saved next to the
    // resume): the rows that stay keep their place in the list as they are (the list is not made
    // anew, which would drop the row a pointer is over), and the new entries come in among them.
    void theRowsThatStayAreNotMadeAnew()
    {
        const ResumeFolder folder;
        const HomeAt home(folder.dir.path());
        DialogWindow window({}, FileDialogKind::Application);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QTRY_VERIFY(window.item(QStringLiteral("file-open-row-简历.pdf")));
        const QPointer<QQuickItem> folderRow = window.item(QStringLiteral("file-open-row-旧简历"));
        const QPointer<QQuickItem> resumeRow = window.item(QStringLiteral("file-open-row-简历.pdf"));
        // Before every row of the list: a folder sorts first, and "0" before the names.
        QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("0 下载")));
        folder.write(QStringLiteral("0 offer.pdf"));
        QTRY_VERIFY(window.item(QStringLiteral("file-open-row-0 offer.pdf")));
        QTRY_VERIFY(window.item(QStringLiteral("file-open-row-0 下载")));
        QVERIFY2(folderRow && resumeRow, "a row that stayed in the folder was made anew");
        QCOMPARE(window.item(QStringLiteral("file-open-row-旧简历")), folderRow.data());
        QCOMPARE(window.item(QStringLiteral("file-open-row-简历.pdf")), resumeRow.data());
        QVERIFY(QMetaObject::invokeMethod(window.shownOwnDialog(), "close"));
        QTRY_VERIFY(opening->done);
    }

    // A folder pressed while another program adds entries before it stays under the pointer
    // until the release, which opens that folder: the list takes the change in once the press is
    // over.
    void aPressedRowStaysUnderThePointerUntilItsRelease()
    {
        const ResumeFolder folder;
        QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("作品")));
        const HomeAt home(folder.dir.path());
        DialogWindow window({}, FileDialogKind::Application);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        auto opening = launch(window.dialog.open(resumeRequest()));
        QQuickItem *aimed = nullptr;
        QTRY_VERIFY((aimed = window.item(QStringLiteral("file-open-row-作品"))) != nullptr);
        QVERIFY(window.drawnFrame());
        const QPoint pointer = aimed->mapToScene(QPointF(aimed->width() / 2, aimed->height() / 2)).toPoint();
        // The folder's own listing, which the dialog's rows follow.
        QObject *listing = nullptr;
        for (QObject *object : window.shownOwnDialog()->findChildren<QObject *>()) {
            if (object->inherits("QQuickFolderListModel")) {
                listing = object;
            }
        }
        QVERIFY(listing);
        const int entries = listing->property("count").toInt();
        QTest::mousePress(&window.view, Qt::LeftButton, {}, pointer);
        QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("0 下载")));
        folder.write(QStringLiteral("0 offer.pdf"));
        QTRY_COMPARE(listing->property("count").toInt(), entries + 2);
        QVERIFY(window.drawnFrame());
        // The row a release there would reach: the one drawn under the pointer.
        QQuickItem *under = nullptr;
        for (QQuickItem *row : window.item(QStringLiteral("file-open-list"))->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (row->isVisible() && row->objectName().startsWith(QLatin1String("file-open-row-"))
                && row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).contains(pointer)) {
                under = row;
            }
        }
        QVERIFY2(under && under->objectName() == QStringLiteral("file-open-row-作品"),
                 qPrintable(QStringLiteral("under the pointer while pressed: ") + (under ? under->objectName() : QStringLiteral("nothing"))));
        QTest::mouseRelease(&window.view, Qt::LeftButton, {}, pointer);
        QTRY_COMPARE(window.shownOwnDialog()->property("folder").toUrl(), folder.url(QStringLiteral("作品")));
        QVERIFY(QMetaObject::invokeMethod(window.shownOwnDialog(), "close"));
        QTRY_VERIFY(opening->done);
    }

    // With several files allowed, each press adds a file to the choice or takes it out again, and
    // "打开" answers with those chosen, in the order they were chosen.
    void ownDialogChoosesSeveralFiles()
    {
        const ScreenReaderOn reader;
        const ResumeFolder folder;
        const HomeAt home(folder.dir.path());
        DialogWindow window({}, FileDialogKind::Application);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        FileOpenRequest request{QStringLiteral("导入文件"), QString(), {QStringLiteral("pdf"), QStringLiteral("txt")}, true};
        auto opening = launch(window.dialog.open(request));
        QTRY_VERIFY(window.item(QStringLiteral("file-open-row-notes.txt")));
        for (const QString &name : {QStringLiteral("notes.txt"), QStringLiteral("简历.pdf"), QStringLiteral("作品集.PDF"), QStringLiteral("notes.txt")}) {
            QVERIFY(actOn(window.item(QStringLiteral("file-open-row-") + name), kPress));
        }
        QVERIFY(!accessibleOf(window.item(QStringLiteral("file-open-row-notes.txt")))->state().selected);
        QVERIFY(actOn(window.item(QStringLiteral("file-open-accept")), kPress));
        QTRY_VERIFY(opening->done);
        QCOMPARE(opening->value->value(), (QList<QUrl>{folder.url(QStringLiteral("简历.pdf")), folder.url(QStringLiteral("作品集.PDF"))}));
    }
};

VQ_TEST_MAIN(TestFileOpenDialog)
#include "tst_file_open_dialog.moc"
