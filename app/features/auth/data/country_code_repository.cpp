#include "country_code_repository.h"

namespace vq {

CountryCodeRepository::~CountryCodeRepository() = default;

QList<CountryCode> LocalCountryCodeRepository::getCountryCodes() const
{
    return {
        chinaCountryCode(),
        { QStringLiteral("+852"), QStringLiteral("Hong Kong"), QStringLiteral("香港"), QStringLiteral("HK") },
        { QStringLiteral("+853"), QStringLiteral("Macau"), QStringLiteral("澳门"), QStringLiteral("MO") },
        { QStringLiteral("+886"), QStringLiteral("Taiwan"), QStringLiteral("台湾"), QStringLiteral("TW") },
        { QStringLiteral("+1"), QStringLiteral("USA"), QStringLiteral("美国"), QStringLiteral("US") },
        { QStringLiteral("+1"), QStringLiteral("Canada"), QStringLiteral("加拿大"), QStringLiteral("CA") },
        { QStringLiteral("+20"), QStringLiteral("Egypt"), QStringLiteral("埃及"), QStringLiteral("EG") },
        { QStringLiteral("+27"), QStringLiteral("South Africa"), QStringLiteral("南非"), QStringLiteral("ZA") },
        { QStringLiteral("+30"), QStringLiteral("Greece"), QStringLiteral("希腊"), QStringLiteral("GR") },
        { QStringLiteral("+31"), QStringLiteral("Netherlands"), QStringLiteral("荷兰"), QStringLiteral("NL") },
        { QStringLiteral("+32"), QStringLiteral("Belgium"), QStringLiteral("比利时"), QStringLiteral("BE") },
        { QStringLiteral("+33"), QStringLiteral("France"), QStringLiteral("法国"), QStringLiteral("FR") },
        { QStringLiteral("+34"), QStringLiteral("Spain"), QStringLiteral("西班牙"), QStringLiteral("ES") },
        { QStringLiteral("+351"), QStringLiteral("Portugal"), QStringLiteral("葡萄牙"), QStringLiteral("PT") },
        { QStringLiteral("+352"), QStringLiteral("Luxembourg"), QStringLiteral("卢森堡"), QStringLiteral("LU") },
        { QStringLiteral("+353"), QStringLiteral("Ireland"), QStringLiteral("爱尔兰"), QStringLiteral("IE") },
        { QStringLiteral("+354"), QStringLiteral("Iceland"), QStringLiteral("冰岛"), QStringLiteral("IS") },
        { QStringLiteral("+355"), QStringLiteral("Albania"), QStringLiteral("阿尔巴尼亚"), QStringLiteral("AL") },
        { QStringLiteral("+356"), QStringLiteral("Malta"), QStringLiteral("马耳他"), QStringLiteral("MT") },
        { QStringLiteral("+357"), QStringLiteral("Cyprus"), QStringLiteral("塞浦路斯"), QStringLiteral("CY") },
        { QStringLiteral("+358"), QStringLiteral("Finland"), QStringLiteral("芬兰"), QStringLiteral("FI") },
        { QStringLiteral("+359"), QStringLiteral("Bulgaria"), QStringLiteral("保加利亚"), QStringLiteral("BG") },
        { QStringLiteral("+36"), QStringLiteral("Hungary"), QStringLiteral("匈牙利"), QStringLiteral("HU") },
        { QStringLiteral("+39"), QStringLiteral("Italy"), QStringLiteral("意大利"), QStringLiteral("IT") },
        { QStringLiteral("+40"), QStringLiteral("Romania"), QStringLiteral("罗马尼亚"), QStringLiteral("RO") },
        { QStringLiteral("+41"), QStringLiteral("Switzerland"), QStringLiteral("瑞士"), QStringLiteral("CH") },
        { QStringLiteral("+43"), QStringLiteral("Austria"), QStringLiteral("奥地利"), QStringLiteral("AT") },
        { QStringLiteral("+44"), QStringLiteral("UK"), QStringLiteral("英国"), QStringLiteral("GB") },
        { QStringLiteral("+45"), QStringLiteral("Denmark"), QStringLiteral("丹麦"), QStringLiteral("DK") },
        { QStringLiteral("+46"), QStringLiteral("Sweden"), QStringLiteral("瑞典"), QStringLiteral("SE") },
        { QStringLiteral("+47"), QStringLiteral("Norway"), QStringLiteral("挪威"), QStringLiteral("NO") },
        { QStringLiteral("+48"), QStringLiteral("Poland"), QStringLiteral("波兰"), QStringLiteral("PL") },
        { QStringLiteral("+49"), QStringLiteral("Germany"), QStringLiteral("德国"), QStringLiteral("DE") },
        { QStringLiteral("+51"), QStringLiteral("Peru"), QStringLiteral("秘鲁"), QStringLiteral("PE") },
        { QStringLiteral("+52"), QStringLiteral("Mexico"), QStringLiteral("墨西哥"), QStringLiteral("MX") },
        { QStringLiteral("+54"), QStringLiteral("Argentina"), QStringLiteral("阿根廷"), QStringLiteral("AR") },
        { QStringLiteral("+55"), QStringLiteral("Brazil"), QStringLiteral("巴西"), QStringLiteral("BR") },
        { QStringLiteral("+56"), QStringLiteral("Chile"), QStringLiteral("智利"), QStringLiteral("CL") },
        { QStringLiteral("+57"), QStringLiteral("Colombia"), QStringLiteral("哥伦比亚"), QStringLiteral("CO") },
        { QStringLiteral("+58"), QStringLiteral("Venezuela"), QStringLiteral("委内瑞拉"), QStringLiteral("VE") },
        { QStringLiteral("+60"), QStringLiteral("Malaysia"), QStringLiteral("马来西亚"), QStringLiteral("MY") },
        { QStringLiteral("+61"), QStringLiteral("Australia"), QStringLiteral("澳大利亚"), QStringLiteral("AU") },
        { QStringLiteral("+62"), QStringLiteral("Indonesia"), QStringLiteral("印度尼西亚"), QStringLiteral("ID") },
        { QStringLiteral("+63"), QStringLiteral("Philippines"), QStringLiteral("菲律宾"), QStringLiteral("PH") },
        { QStringLiteral("+64"), QStringLiteral("New Zealand"), QStringLiteral("新西兰"), QStringLiteral("NZ") },
        { QStringLiteral("+65"), QStringLiteral("Singapore"), QStringLiteral("新加坡"), QStringLiteral("SG") },
        { QStringLiteral("+66"), QStringLiteral("Thailand"), QStringLiteral("泰国"), QStringLiteral("TH") },
        { QStringLiteral("+81"), QStringLiteral("Japan"), QStringLiteral("日本"), QStringLiteral("JP") },
        { QStringLiteral("+82"), QStringLiteral("South Korea"), QStringLiteral("韩国"), QStringLiteral("KR") },
        { QStringLiteral("+84"), QStringLiteral("Vietnam"), QStringLiteral("越南"), QStringLiteral("VN") },
        { QStringLiteral("+90"), QStringLiteral("Turkey"), QStringLiteral("土耳其"), QStringLiteral("TR") },
        { QStringLiteral("+91"), QStringLiteral("India"), QStringLiteral("印度"), QStringLiteral("IN") },
        { QStringLiteral("+92"), QStringLiteral("Pakistan"), QStringLiteral("巴基斯坦"), QStringLiteral("PK") },
        { QStringLiteral("+93"), QStringLiteral("Afghanistan"), QStringLiteral("阿富汗"), QStringLiteral("AF") },
        { QStringLiteral("+94"), QStringLiteral("Sri Lanka"), QStringLiteral("斯里兰卡"), QStringLiteral("LK") },
        { QStringLiteral("+95"), QStringLiteral("Myanmar"), QStringLiteral("缅甸"), QStringLiteral("MM") },
    };
}

} // namespace vq
