#include "auth/view_models/country_code_view_model.h"
#include "suite_main.h"

#include "auth/data/country_code_repository.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace vq;

namespace {

QStringList regions(const QList<CountryCode> &entries)
{
    QStringList out;
    for (const CountryCode &entry : entries) {
        out.append(entry.regionCode);
    }
    return out;
}

} // namespace

class TestCountryCodeViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theList()
    {
        const LocalCountryCodeRepository repository;
        const QList<CountryCode> entries = repository.getCountryCodes();
        QCOMPARE(entries.size(), 56);
        QCOMPARE(entries.constFirst(), chinaCountryCode());
        QCOMPARE(chinaCountryCode(),
            (CountryCode { QStringLiteral("+86"), QStringLiteral("China"), QStringLiteral("中国"), QStringLiteral("CN") }));
        QCOMPARE(entries.constLast().regionCode, QStringLiteral("MM"));
        // Region codes tell entries apart; dial codes do not (+1 twice).
        const QStringList regionCodes = regions(entries);
        QCOMPARE(QSet<QString>(regionCodes.cbegin(), regionCodes.cend()).size(), 56);
        for (const CountryCode &entry : entries) {
            QVERIFY2(entry.dialCode.startsWith(QLatin1Char('+')), qPrintable(entry.regionCode));
        }
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("+1") << "+1" << QStringList { "US", "CA" };
        QTest::newRow("CH") << "CH" << QStringList { "CN", "CL" };
        QTest::newRow("ch") << "ch" << QStringList { "CN", "CL" };
        QTest::newRow("国") << "国" << QStringList { "CN", "US", "FR", "GB", "DE", "TH", "KR" };
        QTest::newRow("86") << "86" << QStringList { "CN", "TW" };
        QTest::newRow("+86") << "+86" << QStringList { "CN" };
        QTest::newRow("no entry") << "zzz" << QStringList {};
        QTest::newRow("a blank keeps names with blanks") << " " << QStringList { "HK", "ZA", "NZ", "KR", "LK" };
        QTest::newRow("untrimmed query") << " china" << QStringList {};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);

        const LocalCountryCodeRepository repository;
        CountryCodeViewModel viewModel(repository);
        QAbstractItemModelTester tester(viewModel.filteredModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&viewModel, &CountryCodeViewModel::changed);

        viewModel.search(query);
        QCOMPARE(regions(viewModel.filteredCountryCodes()), expected);
        QCOMPARE(viewModel.filteredModel()->rowCount(), expected.size());
        QCOMPARE(viewModel.countryCodes().size(), 56); // the full list stays
        QCOMPARE(changed.count(), 1);

        viewModel.search(QString());
        QCOMPARE(viewModel.filteredCountryCodes().size(), 56);
    }

    // The picker's rows read the entry's fields by role.
    void rowsByRole()
    {
        const LocalCountryCodeRepository repository;
        CountryCodeViewModel viewModel(repository);
        QAbstractItemModelTester tester(viewModel.filteredModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        viewModel.search(QStringLiteral("Canada"));
        const CountryCodeListModel *model = viewModel.filteredModel();
        const QModelIndex row = model->index(0);
        QCOMPARE(model->data(row, CountryCodeListModel::DialCodeRole).toString(), QStringLiteral("+1"));
        QCOMPARE(model->data(row, CountryCodeListModel::EnglishNameRole).toString(), QStringLiteral("Canada"));
        QCOMPARE(model->data(row, CountryCodeListModel::ChineseNameRole).toString(), QStringLiteral("加拿大"));
        QCOMPARE(model->data(row, CountryCodeListModel::RegionCodeRole).toString(), QStringLiteral("CA"));
        QCOMPARE(model->roleNames().value(CountryCodeListModel::RegionCodeRole), QByteArray("regionCode"));
    }
};

VQ_TEST_GUILESS_MAIN(TestCountryCodeViewModel)
#include "tst_country_code_view_model.moc"
