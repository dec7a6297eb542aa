#pragma once

#include <QString>

namespace vq {

// One entry of the dialling-code picker. Entries are told apart by `regionCode` (ISO 3166-1
// alpha-2): dial codes repeat (+1 serves the USA and Canada).
struct CountryCode {
    // "+" followed by the country calling code, e.g. "+86".
    QString dialCode;
    // Shown when the interface language is not Chinese.
    QString englishName;
    // Shown when the interface language is Chinese.
    QString chineseName;
    QString regionCode;

    friend bool operator==(const CountryCode &, const CountryCode &) = default;
};

// The default entry, first in the list: China (+86).
const CountryCode &chinaCountryCode();

} // namespace vq
