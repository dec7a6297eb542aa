#include "l10n/app_localizations.h"
#include "l10n/localization.h"
#include "suite_main.h"

#include "utils/exceptions.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;

class TestAppLocalizations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageDecides_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("localeName");
        QTest::newRow("zh") << "zh" << "zh";
        QTest::newRow("zh_CN") << "zh_CN" << "zh";
        QTest::newRow("zh-TW") << "zh-TW" << "zh";
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("en_US") << "en_US" << "en";
        QTest::newRow("fr resolves to English") << "fr" << "en";
        QTest::newRow("no language is the default") << "" << "zh";
    }
    void languageDecides()
    {
        QFETCH(QString, code);
        QFETCH(QString, localeName);
        QCOMPARE(AppLocalizations::resolve(code).localeName(), localeName);
    }

    void loadRejectsUnsupportedLanguages()
    {
        QCOMPARE(AppLocalizations::load(QStringLiteral("zh_CN")).localeName(), QStringLiteral("zh"));
        QVERIFY(AppLocalizations::isSupported(QStringLiteral("en_GB")));
        QVERIFY(!AppLocalizations::isSupported(QStringLiteral("fr")));
        QVERIFY_THROWS_EXCEPTION(StateException, AppLocalizations::load(QStringLiteral("fr")));
    }

    void englishCountsHaveTwoForms()
    {
        const auto en = AppLocalizations::resolve(QStringLiteral("en"));
        const auto zh = AppLocalizations::resolve(QStringLiteral("zh"));
        auto lines = [](const AppLocalizations &l, int n) {
            return l.pickCount(n, QStringLiteral("简历中的 %1 行").arg(n), QStringLiteral("1 line from your resume"),
                               QStringLiteral("%1 lines from your resume").arg(n));
        };
        QCOMPARE(lines(en, 1), QStringLiteral("1 line from your resume"));
        QCOMPARE(lines(en, 3), QStringLiteral("3 lines from your resume"));
        QCOMPARE(lines(en, 0), QStringLiteral("0 lines from your resume"));
        QCOMPARE(lines(zh, 1), QStringLiteral("简历中的 1 行"));
        QCOMPARE(en.pick(QStringLiteral("重试"), QStringLiteral("Retry")), QStringLiteral("Retry"));
    }

    void localizationNotifiesOnlyOnAChange()
    {
        Localization localization;
        QSignalSpy changed(&localization, &Localization::changed);
        localization.setLanguageCode(QStringLiteral("zh_CN"));
        QCOMPARE(changed.count(), 0);
        localization.setLanguageCode(QStringLiteral("en"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!localization.isZh());
    }
};

VQ_TEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
