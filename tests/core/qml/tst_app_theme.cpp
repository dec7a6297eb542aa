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
