// A signed-in start of the whole application over the fake cloud: a new account without resumes is
// taken from Home into the first-run flow after Home's first frame; an account the cloud no longer
// shows the flow stays on Home.
#include "app_router.h"
#include "app_start.h"
#include "app_warnings.h"
#include "qml_modules.h"
#include "quick_items.h"
#include "suite_main.h"

#include "fake_cloud_onboarding.h"
#include "fake_cloud_user.h"

#include <QColor>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;

class TestOnboardingStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    // A warning or critical message of QML or of the application while it starts, opens the flow
    // or is taken down fails the test, whatever it says.
    void init()
    {
        test::failOnQmlAndAppWarnings();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
    }

    void signedInStart_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("location");
        QTest::newRow("new account") << true << QStringLiteral("/onboarding");
        QTest::newRow("flow no longer shown") << false << QStringLiteral("/");
    }
    void signedInStart()
    {
        QFETCH(bool, shown);
        QFETCH(QString, location);
        QTemporaryDir folder;
        test::FakeCloud cloud;
        test::ClientExpectations expectations;
        expectations.appVersion = QStringLiteral(VQ_APP_VERSION);
        expectations.buildNumber = QStringLiteral(VQ_APP_BUILD_NUMBER);
        cloud.setExpectations(expectations);
        auto &users = cloud.area<test::FakeUserCloud>();
        const QString userId = users.addAccount(QStringLiteral("+8613912345678"), QStringLiteral("onboarding-password"));
        cloud.area<test::FakeOnboardingCloud>().setShowOnboarding(shown);
        auto tokens = std::make_shared<test::InMemorySecureTokenStore>();
        tokens->stored = users.issueToken(userId);

        QQuickView view;
        AppRoot *root = nullptr;
        QVERIFY(test::startApplication(view, test::environmentOver(cloud, folder.path(), tokens), root));

        QTRY_COMPARE(root->router()->location(), QStringLiteral("/"));
        QTRY_COMPARE(cloud.requestsTo("GET", QString::fromLatin1(test::FakeOnboardingCloud::statePath)).size(), 1);
        QTRY_COMPARE(root->router()->location(), location);
        if (shown) {
            // The flow's own screen: the first of three progress segments filled, and "跳过".
            QTRY_VERIFY(test::findShownItem(view.contentItem(), QStringLiteral("onboarding-import-page")));
            for (int i = 0; i < 3; ++i) {
                QQuickItem *segment = test::findShownItem(view.contentItem(), QStringLiteral("onboarding-progress-segment-%1").arg(i));
                QVERIFY(segment);
                QCOMPARE(segment->property("color").value<QColor>(), i == 0 ? QColor(0x17, 0x12, 0x0E) : QColor(0xE0, 0xD9, 0xD1));
            }
            QQuickItem *skip = test::findShownItem(view.contentItem(), QStringLiteral("onboarding-skip"));
            QVERIFY(skip);
            QCOMPARE(skip->property("text").toString(), QStringLiteral("跳过"));
        }
        if (!shown) {
            // The cloud's "no" ends the decision: the resumes are not asked for it.
            QTRY_COMPARE(cloud.requestsTo("GET", QStringLiteral("/api/resumes")).size(), 1);
        }
    }
};

VQ_TEST_MAIN(TestOnboardingStart)
#include "tst_onboarding_start.moc"
