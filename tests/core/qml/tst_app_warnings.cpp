// The walk suites' check on what is logged: every warning and critical message of QML (console
// output, a binding's error, the engine's report on an object) and of the application's own
// categories fails the running test whatever it says; Qt's other categories and lower levels do not.
#include "app_warnings.h"
#include "suite_main.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlInfo>
#include <QTest>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcOwn, "vq.AppWarningsCheck")
Q_LOGGING_CATEGORY(lcQtOwn, "qt.network.ssl")
} // namespace

class TestAppWarnings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { vq::test::failOnQmlAndAppWarnings(); }

    void loggedProblemsFailTheTest_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("fails");
        const QString none;
        QTest::newRow("console.warn") << QStringLiteral("Component.onCompleted: console.warn(\"只是提醒\")") << none << true;
        QTest::newRow("console.error") << QStringLiteral("Component.onCompleted: console.error(\"出错了\")") << none << true;
        QTest::newRow("binding error") << QStringLiteral("property int n: missing.count") << none << true;
        QTest::newRow("console.log") << QStringLiteral("Component.onCompleted: console.log(\"qml: QML\")") << none << false;
        QTest::newRow("console.info") << QStringLiteral("Component.onCompleted: console.info(\"QML\")") << none << false;
        QTest::newRow("engine report, no document") << none << QStringLiteral("qmlWarning") << true;
        QTest::newRow("own warning") << none << QStringLiteral("own warning") << true;
        QTest::newRow("own critical") << none << QStringLiteral("own critical") << true;
        QTest::newRow("own info") << none << QStringLiteral("own info") << false;
        QTest::newRow("Qt's own category") << none << QStringLiteral("qt warning") << false;
        QTest::newRow("C++ warning without category") << none << QStringLiteral("plain warning") << false;
    }
    void loggedProblemsFailTheTest()
    {
        QFETCH(QString, document);
        QFETCH(QString, logged);
        QFETCH(bool, fails);
        if (fails) {
            // No check follows: the message itself is the one expected to fail.
            QEXPECT_FAIL("", "this message fails the test", Continue);
        }
        if (!document.isEmpty()) {
            QQmlEngine engine;
            QQmlComponent component(&engine);
            component.setData(("import QtQml\nQtObject {\n" + document + "\n}\n").toUtf8(), QUrl(QStringLiteral("qrc:/check/Logged.qml")));
            const std::unique_ptr<QObject> object(component.create());
            if (!object) {
                QFAIL(qPrintable(component.errorString()));
            }
        } else if (logged == QLatin1String("qmlWarning")) {
            QObject plain;
            qmlWarning(&plain) << "QML 之外的对象";
        } else if (logged == QLatin1String("own warning")) {
            qCWarning(lcOwn) << "视图模型已释放";
        } else if (logged == QLatin1String("own critical")) {
            qCCritical(lcOwn) << "Task x failed: PlatformException(channel_closed)";
        } else if (logged == QLatin1String("own info")) {
            qCInfo(lcOwn) << "QML";
        } else if (logged == QLatin1String("qt warning")) {
            qCWarning(lcQtOwn) << "qml: QML";
        } else {
            qWarning() << "a warning of no category";
        }
        // An expected failure that never came fails the test ("without any subsequent verification").
    }
};

VQ_TEST_MAIN(TestAppWarnings)
#include "tst_app_warnings.moc"
