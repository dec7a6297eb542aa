// The application's file-open dialog over QtQuick.Dialogs, in a window of its own under the
// offscreen platform: there Qt shows its own QML dialog, which needs QML modules of its own. A
// dialog that cannot load answers with an error, never a crash and never an empty answer that
// reads as a cancel.
#include "qml/dialogs/file_open_dialog.h"
#include "suite_main.h"

#include "await_task.h"

#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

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

// A window whose engine misses what `hidden` names; the dialog shows over its root item.
struct DialogWindow {
    explicit DialogWindow(const QString &hidden = {})
        : notInstalled(hidden)
    {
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

    NotInstalled notInstalled;
    QQuickView view;
    QuickFileOpenDialog dialog{[this] { return view.rootObject(); }};
};

FileOpenRequest resumeRequest()
{
    return {QStringLiteral("选择简历文件"), QStringLiteral("PDF 或 Word 文件"), {QStringLiteral("pdf"), QStringLiteral("docx")}, false};
}

} // namespace

class TestFileOpenDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First in this program: once a module has loaded anywhere in a process, every engine finds
    // it, hidden or not, so these rows run before any dialog has loaded.
    void aDialogThatCannotLoadIsAnError_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("missingModule");
        QTest::addColumn<QString>("warning");
        QTest::newRow("QtQuick.Dialogs not installed")
            << QStringLiteral("QtQuick/Dialogs/qmldir") << QStringLiteral("QtQuick.Dialogs")
            << QStringLiteral("^The file dialog did not load: .*module \"QtQuick.Dialogs\" is not installed");
        QTest::newRow("Qt.labs.folderlistmodel not installed")
            << QStringLiteral("Qt/labs/folderlistmodel/qmldir") << QStringLiteral("Qt.labs.folderlistmodel")
            << QStringLiteral("^The file dialog cannot load: .*module \"Qt.labs.folderlistmodel\" is not installed");
        QTest::newRow("Qt's own dialog missing")
            << QStringLiteral("/QtQuick/Dialogs/quickimpl/qml/") << QString()
            << QStringLiteral("^The file dialog cannot load: .*FileDialog.qml");
    }
    void aDialogThatCannotLoadIsAnError()
    {
        QFETCH(QString, hidden);
        QFETCH(QString, missingModule);
        QFETCH(QString, warning);
        DialogWindow window(hidden);
        QVERIFY(QTest::qWaitForWindowExposed(&window.view));
        QVERIFY2(missingModule.isEmpty() || !window.imports(missingModule),
                 "the module has already loaded in this process: this row must run before any dialog loads");

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const Result<QList<QUrl>> answer = completed(window.dialog.open(resumeRequest()));
        QVERIFY(answer.isError());
        QVERIFY(answer.errorAs<FileDialogUnavailableException>());
        QCOMPARE(answer.errorText(), QStringLiteral("无法打开文件选择"));
        QVERIFY(!window.shownDialog());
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
};

VQ_TEST_MAIN(TestFileOpenDialog)
#include "tst_file_open_dialog.moc"
