#include "qml/theme/app_theme.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;

class TestAppTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontScaleMultipliesEveryStyle_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<double>("base");
        QTest::newRow("body medium") << int(TextStyleRole::bodyMedium) << 16.0;
        QTest::newRow("label large") << int(TextStyleRole::labelLarge) << 18.0;
        QTest::newRow("title large") << int(TextStyleRole::titleLarge) << 24.0;
        QTest::newRow("headline medium") << int(TextStyleRole::headlineMedium) << 28.0;
        QTest::newRow("display large") << int(TextStyleRole::displayLarge) << 57.0;
    }
    void fontScaleMultipliesEveryStyle()
    {
        QFETCH(int, role);
        QFETCH(double, base);
        const auto style = TextStyleRole(role);
        QCOMPARE(AppThemeSpec::scaled(style, 1.0).size, base);
        QCOMPARE(AppThemeSpec::scaled(style, 1.5).size, base * 1.5);
        QCOMPARE(AppThemeSpec::scaled(style, 1.5).weight, AppThemeSpec::style(style).weight);

        AppTheme theme;
        theme.setFontScale(1.5);
        QCOMPARE(theme.textStyle(style).pixelSize(), qRound(base * 1.5));
    }

    void fixedFontsIgnoreTheScale()
    {
        AppTheme theme;
        theme.setFontScale(1.5);
        QCOMPARE(theme.fixedFont(14, 600).pixelSize(), 14);
        QCOMPARE(theme.bodyMedium().pixelSize(), 24);
    }

    void displayStylesUseTheSerifFamily()
    {
        QCOMPARE(AppTheme().displaySmall().family(), AppThemeSpec::serifFamily());
        QCOMPARE(AppTheme().bodyMedium().family(), AppThemeSpec::sansFamily());
    }
};

VQ_TEST_GUILESS_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
