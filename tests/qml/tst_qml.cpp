#include "qml/display_settings.h"
#include "qml_modules.h"

#include <QQmlEngine>
#include <QtQuickTest>

extern void qml_register_types_Velmotin_Test();

// Makes the application's QML module and the test helpers importable in every test engine.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        static const bool registered = [] {
            vq::registerQmlModules();
            qml_register_types_Velmotin_Test();
            return true;
        }();
        Q_UNUSED(registered);
        vq::addAppQmlImportPath(*engine);
        vq::applyDisplaySettings(*engine, QStringLiteral("zh"), 1.0);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(vq_qml, QmlTestSetup)

#include "tst_qml.moc"
