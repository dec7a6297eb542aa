#include "qml/display_settings.h"
#include "qml/theme/app_theme.h"
#include "suite_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace vq;

class TestAppTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fifteen styles' base sizes and weights; the scale multiplies the size only.
    void fontScaleMultipliesEveryStyle_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<double>("base");
        QTest::addColumn<int>("weight");
        QTest::newRow("display large") << int(TextStyleRole::displayLarge) << 57.0 << 400;
        QTest::newRow("display medium") << int(TextStyleRole::displayMedium) << 45.0 << 400;
        QTest::newRow("display small") << int(TextStyleRole::displaySmall) << 36.0 << 400;
        QTest::newRow("headline large") << int(TextStyleRole::headlineLarge) << 32.0 << 500;
        QTest::newRow("headline medium") << int(TextStyleRole::headlineMedium) << 28.0 << 500;
        QTest::newRow("headline small") << int(TextStyleRole::headlineSmall) << 18.0 << 400;
        QTest::newRow("title large") << int(TextStyleRole::titleLarge) << 24.0 << 600;
        QTest::newRow("title medium") << int(TextStyleRole::titleMedium) << 20.0 << 600;
        QTest::newRow("title small") << int(TextStyleRole::titleSmall) << 18.0 << 600;
        QTest::newRow("body large") << int(TextStyleRole::bodyLarge) << 18.0 << 500;
        QTest::newRow("body medium") << int(TextStyleRole::bodyMedium) << 16.0 << 500;
        QTest::newRow("body small") << int(TextStyleRole::bodySmall) << 14.0 << 500;
        QTest::newRow("label large") << int(TextStyleRole::labelLarge) << 18.0 << 400;
        QTest::newRow("label medium") << int(TextStyleRole::labelMedium) << 14.0 << 500;
        QTest::newRow("label small") << int(TextStyleRole::labelSmall) << 12.0 << 500;
    }
    void fontScaleMultipliesEveryStyle()
    {
        QFETCH(int, role);
        QFETCH(double, base);
        QFETCH(int, weight);
        const auto style = TextStyleRole(role);
        QCOMPARE(AppThemeSpec::scaled(style, 1.0).size, base);
        QCOMPARE(AppThemeSpec::scaled(style, 1.5).size, base * 1.5);
        QCOMPARE(AppThemeSpec::scaled(style, 1.0).weight, weight);
        QCOMPARE(AppThemeSpec::scaled(style, 1.5).weight, weight);

        AppTheme theme;
        theme.setFontScale(1.5);
        QCOMPARE(theme.textStyle(style).pixelSize(), qRound(base * 1.5));
        QCOMPARE(theme.textStyle(style).weight(), QFont::Weight(weight));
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
        QCOMPARE(AppTheme().displaySmall().family(), QStringLiteral("Noto Serif CJK SC"));
        QCOMPARE(AppTheme().bodyMedium().family(), QStringLiteral("Noto Sans CJK SC"));
    }

    // Each text of the app's QML draws in the theme's faces: the design's family names and texts
    // that name no family never fall back to the system's default font.
    void textsDrawInTheThemesFamilies_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("family");
        QTest::newRow("no family") << QString() << "Noto Sans CJK SC";
        QTest::newRow("no family, bold") << "font.bold: true" << "Noto Sans CJK SC";
        QTest::newRow("MiSans") << R"(font.family: "MiSans")" << "Noto Sans CJK SC";
        QTest::newRow("SourceHanSerifSC") << R"(font.family: "SourceHanSerifSC")" << "Noto Serif CJK SC";
        QTest::newRow("SourceHanSerifSC, bold") << R"(font.family: "SourceHanSerifSC"; font.weight: Font.DemiBold)"
                                               << "Noto Serif CJK SC";
        QTest::newRow("the theme's sans") << R"(font.family: "Noto Sans CJK SC")" << "Noto Sans CJK SC";
    }
    void textsDrawInTheThemesFamilies()
    {
        QFETCH(QString, font);
        QFETCH(QString, family);
        QQmlEngine engine;
        addAppQmlImportPath(engine);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nText { text: \"下一场面试 Next\"; %1 }").arg(font).toUtf8(), QUrl());
        std::unique_ptr<QObject> text(component.create());
        QVERIFY2(text, qPrintable(component.errorString()));
        QCOMPARE(text->property("fontInfo").toMap().value(QStringLiteral("family")).toString(), family);
    }
};

VQ_TEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
