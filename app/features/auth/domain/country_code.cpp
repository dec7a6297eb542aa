#include "country_code.h"

namespace vq {

const CountryCode &chinaCountryCode()
{
    static const CountryCode china { QStringLiteral("+86"), QStringLiteral("China"), QStringLiteral("中国"), QStringLiteral("CN") };
    return china;
}

} // namespace vq
