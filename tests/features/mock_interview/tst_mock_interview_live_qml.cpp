#include "qml/display_settings.h"
#include "qml_modules.h"

#include <QQmlEngine>
#include <QtQuickTest>

extern void qml_register_types_Velmotin_MockTest();

// Makes the application's QML modules and the mock-interview fixture importable in every engine.
class MockLiveQmlSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        static const bool registered = [] {
            vq::registerQmlModules();
            qml_register_types_Velmotin_MockTest();
            return true;
        }();
        Q_UNUSED(registered);
        vq::addAppQmlImportPath(*engine);
        vq::applyDisplaySettings(*engine, QStringLiteral("zh"), 1.0);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(mock_interview_live, MockLiveQmlSetup)

#include "tst_mock_interview_live_qml.moc"
