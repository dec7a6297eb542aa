#include "qml/layout/app_layout.h"
#include "suite_main.h"

#include "await_task.h"

#include <QTest>

#include <limits>

using namespace vq;

class TestAppLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeForWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("0") << 0.0 << int(AppLayoutSize::compact);
        QTest::newRow("699.9") << 699.9 << int(AppLayoutSize::compact);
        QTest::newRow("700") << 700.0 << int(AppLayoutSize::medium);
        QTest::newRow("979.9") << 979.9 << int(AppLayoutSize::medium);
        QTest::newRow("980") << 980.0 << int(AppLayoutSize::expanded);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << int(AppLayoutSize::expanded);
    }
    void sizeForWidth()
    {
        QFETCH(double, width);
        QFETCH(int, size);
        QCOMPARE(int(AppLayout::forWidth(width).size), size);
    }

    void derivedValues_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("sidebar");
        QTest::addColumn<double>("maxContent"); // 0: no limit
        QTest::newRow("compact") << 699.9 << false << 0.0;
        QTest::newRow("medium") << 700.0 << true << 720.0;
        QTest::newRow("expanded") << 980.0 << true << 0.0;
    }
    void derivedValues()
    {
        QFETCH(double, width);
        QFETCH(bool, sidebar);
        QFETCH(double, maxContent);
        const AppLayoutData layout = AppLayout::forWidth(width);
        QCOMPARE(layout.usesSidebarShell(), sidebar);
        QCOMPARE(layout.compactContentMaxWidth().value_or(0), maxContent);
    }

    void dialogBounds_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("maxWidth");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<QSizeF>("bounds");
        QTest::newRow("compact, narrow window") << QSizeF(400, 900) << 560.0 << 760.0 << QSizeF(368, 760);
        QTest::newRow("compact, window below the floor") << QSizeF(250, 900) << 560.0 << 760.0 << QSizeF(280, 760);
        QTest::newRow("expanded, tall window") << QSizeF(1280, 1000) << 560.0 << 760.0 << QSizeF(560, 760);
        QTest::newRow("expanded, short window") << QSizeF(1280, 700) << 560.0 << 760.0 << QSizeF(560, 636);
        QTest::newRow("medium insets") << QSizeF(800, 500) << 920.0 << 760.0 << QSizeF(768, 468);
    }
    void dialogBounds()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, maxWidth);
        QFETCH(double, maxHeight);
        QFETCH(QSizeF, bounds);
        QCOMPARE(AppLayout::dialogBounds(window, maxWidth, maxHeight), bounds);
    }

    void settingsSheet_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<double>("width");
        QTest::newRow("tall window") << QSizeF(1280, 1200) << 720.0 << 640.0;
        QTest::newRow("compact, tiny window") << QSizeF(390, 200) << 240.0 << 390.0;
        QTest::newRow("medium, full width") << QSizeF(800, 600) << 552.0 << 800.0;
        QTest::newRow("compact margins") << QSizeF(390, 600) << 584.0 << 390.0;
    }
    void settingsSheet()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, maxHeight);
        QFETCH(double, width);
        QCOMPARE(AppLayout::settingsSheetMaxHeight(window), maxHeight);
        QCOMPARE(AppLayout::settingsSheetWidth(window, 640), width);
    }

    void presentAdaptiveRunsExactlyOnePresenter_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("ran");
        QTest::newRow("979") << 979.0 << "compact";
        QTest::newRow("980") << 980.0 << "expanded";
    }
    void presentAdaptiveRunsExactlyOnePresenter()
    {
        QFETCH(double, width);
        QFETCH(QString, ran);
        QStringList calls;
        auto result = test::awaitTask(presentAdaptive<QString>(
            AppLayout::forWidth(width),
            [&]() -> QCoro::Task<std::optional<QString>> {
                calls << QStringLiteral("compact");
                co_return QStringLiteral("page result");
            },
            [&]() -> QCoro::Task<std::optional<QString>> {
                calls << QStringLiteral("expanded");
                co_return std::nullopt; // a dismissed dialog
            }));
        QVERIFY(result.has_value());
        QCOMPARE(calls, QStringList{ran});
        QCOMPARE(result->value_or(QStringLiteral("none")), ran == QLatin1String("compact") ? QStringLiteral("page result") : QStringLiteral("none"));
    }
};

VQ_TEST_GUILESS_MAIN(TestAppLayout)
#include "tst_app_layout.moc"
