#pragma once

#include "auth/domain/country_code.h"

#include <QList>

namespace vq {

// The dialling codes the login screen offers.
class CountryCodeRepository
{
public:
    virtual ~CountryCodeRepository();

    virtual QList<CountryCode> getCountryCodes() const = 0;
};

// The fixed list of 56 countries and regions, China (+86) first; built afresh on every call.
class LocalCountryCodeRepository final : public CountryCodeRepository
{
public:
    QList<CountryCode> getCountryCodes() const override;
};

} // namespace vq
