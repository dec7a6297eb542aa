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
    // The 56 entries in their order, each with its dial code, names and region; China, the
    // default, first.
    void theList_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("dialCode");
        QTest::addColumn<QString>("englishName");
        QTest::addColumn<QString>("chineseName");
        QTest::addColumn<QString>("regionCode");
        QTest::newRow("1 CN") << 0 << "+86" << "China" << "中国" << "CN";
        QTest::newRow("2 HK") << 1 << "+852" << "Hong Kong" << "香港" << "HK";
        QTest::newRow("3 MO") << 2 << "+853" << "Macau" << "澳门" << "MO";
        QTest::newRow("4 TW") << 3 << "+886" << "Taiwan" << "台湾" << "TW";
        QTest::newRow("5 US") << 4 << "+1" << "USA" << "美国" << "US";
        QTest::newRow("6 CA") << 5 << "+1" << "Canada" << "加拿大" << "CA";
        QTest::newRow("7 EG") << 6 << "+20" << "Egypt" << "埃及" << "EG";
        QTest::newRow("8 ZA") << 7 << "+27" << "South Africa" << "南非" << "ZA";
        QTest::newRow("9 GR") << 8 << "+30" << "Greece" << "希腊" << "GR";
        QTest::newRow("10 NL") << 9 << "+31" << "Netherlands" << "荷兰" << "NL";
        QTest::newRow("11 BE") << 10 << "+32" << "Belgium" << "比利时" << "BE";
        QTest::newRow("12 FR") << 11 << "+33" << "France" << "法国" << "FR";
        QTest::newRow("13 ES") << 12 << "+34" << "Spain" << "西班牙" << "ES";
        QTest::newRow("14 PT") << 13 << "+351" << "Portugal" << "葡萄牙" << "PT";
        QTest::newRow("15 LU") << 14 << "+352" << "Luxembourg" << "卢森堡" << "LU";
        QTest::newRow("16 IE") << 15 << "+353" << "Ireland" << "爱尔兰" << "IE";
        QTest::newRow("17 IS") << 16 << "+354" << "Iceland" << "冰岛" << "IS";
        QTest::newRow("18 AL") << 17 << "+355" << "Albania" << "阿尔巴尼亚" << "AL";
        QTest::newRow("19 MT") << 18 << "+356" << "Malta" << "马耳他" << "MT";
        QTest::newRow("20 CY") << 19 << "+357" << "Cyprus" << "塞浦路斯" << "CY";
        QTest::newRow("21 FI") << 20 << "+358" << "Finland" << "芬兰" << "FI";
        QTest::newRow("22 BG") << 21 << "+359" << "Bulgaria" << "保加利亚" << "BG";
        QTest::newRow("23 HU") << 22 << "+36" << "Hungary" << "匈牙利" << "HU";
        QTest::newRow("24 IT") << 23 << "+39" << "Italy" << "意大利" << "IT";
        QTest::newRow("25 RO") << 24 << "+40" << "Romania" << "罗马尼亚" << "RO";
        QTest::newRow("26 CH") << 25 << "+41" << "Switzerland" << "瑞士" << "CH";
        QTest::newRow("27 AT") << 26 << "+43" << "Austria" << "奥地利" << "AT";
        QTest::newRow("28 GB") << 27 << "+44" << "UK" << "英国" << "GB";
        QTest::newRow("29 DK") << 28 << "+45" << "Denmark" << "丹麦" << "DK";
        QTest::newRow("30 SE") << 29 << "+46" << "Sweden" << "瑞典" << "SE";
        QTest::newRow("31 NO") << 30 << "+47" << "Norway" << "挪威" << "NO";
        QTest::newRow("32 PL") << 31 << "+48" << "Poland" << "波兰" << "PL";
        QTest::newRow("33 DE") << 32 << "+49" << "Germany" << "德国" << "DE";
        QTest::newRow("34 PE") << 33 << "+51" << "Peru" << "秘鲁" << "PE";
        QTest::newRow("35 MX") << 34 << "+52" << "Mexico" << "墨西哥" << "MX";
        QTest::newRow("36 AR") << 35 << "+54" << "Argentina" << "阿根廷" << "AR";
        QTest::newRow("37 BR") << 36 << "+55" << "Brazil" << "巴西" << "BR";
        QTest::newRow("38 CL") << 37 << "+56" << "Chile" << "智利" << "CL";
        QTest::newRow("39 CO") << 38 << "+57" << "Colombia" << "哥伦比亚" << "CO";
        QTest::newRow("40 VE") << 39 << "+58" << "Venezuela" << "委内瑞拉" << "VE";
        QTest::newRow("41 MY") << 40 << "+60" << "Malaysia" << "马来西亚" << "MY";
        QTest::newRow("42 AU") << 41 << "+61" << "Australia" << "澳大利亚" << "AU";
        QTest::newRow("43 ID") << 42 << "+62" << "Indonesia" << "印度尼西亚" << "ID";
        QTest::newRow("44 PH") << 43 << "+63" << "Philippines" << "菲律宾" << "PH";
        QTest::newRow("45 NZ") << 44 << "+64" << "New Zealand" << "新西兰" << "NZ";
        QTest::newRow("46 SG") << 45 << "+65" << "Singapore" << "新加坡" << "SG";
        QTest::newRow("47 TH") << 46 << "+66" << "Thailand" << "泰国" << "TH";
        QTest::newRow("48 JP") << 47 << "+81" << "Japan" << "日本" << "JP";
        QTest::newRow("49 KR") << 48 << "+82" << "South Korea" << "韩国" << "KR";
        QTest::newRow("50 VN") << 49 << "+84" << "Vietnam" << "越南" << "VN";
        QTest::newRow("51 TR") << 50 << "+90" << "Turkey" << "土耳其" << "TR";
        QTest::newRow("52 IN") << 51 << "+91" << "India" << "印度" << "IN";
        QTest::newRow("53 PK") << 52 << "+92" << "Pakistan" << "巴基斯坦" << "PK";
        QTest::newRow("54 AF") << 53 << "+93" << "Afghanistan" << "阿富汗" << "AF";
        QTest::newRow("55 LK") << 54 << "+94" << "Sri Lanka" << "斯里兰卡" << "LK";
        QTest::newRow("56 MM") << 55 << "+95" << "Myanmar" << "缅甸" << "MM";
    }
    void theList()
    {
        QFETCH(int, index);
        QFETCH(QString, dialCode);
        QFETCH(QString, englishName);
        QFETCH(QString, chineseName);
        QFETCH(QString, regionCode);

        const LocalCountryCodeRepository repository;
        const QList<CountryCode> entries = repository.getCountryCodes();
        QCOMPARE(entries.size(), 56);
        QCOMPARE(entries.at(index), (CountryCode { dialCode, englishName, chineseName, regionCode }));
        QCOMPARE(chinaCountryCode(),
            (CountryCode { QStringLiteral("+86"), QStringLiteral("China"), QStringLiteral("中国"), QStringLiteral("CN") }));
        // Region codes tell entries apart; dial codes do not (+1 twice).
        const QStringList regionCodes = regions(entries);
        QCOMPARE(QSet<QString>(regionCodes.cbegin(), regionCodes.cend()).size(), 56);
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
