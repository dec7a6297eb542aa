#include "country_code_view_model.h"

#include "auth/data/country_code_repository.h"

namespace vq {

int CountryCodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CountryCodeListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const CountryCode &entry = m_entries.at(index.row());
    switch (role) {
    case DialCodeRole:
        return entry.dialCode;
    case EnglishNameRole:
        return entry.englishName;
    case ChineseNameRole:
        return entry.chineseName;
    case RegionCodeRole:
        return entry.regionCode;
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryCodeListModel::roleNames() const
{
    return {
        { DialCodeRole, "dialCode" },
        { EnglishNameRole, "englishName" },
        { ChineseNameRole, "chineseName" },
        { RegionCodeRole, "regionCode" },
    };
}

void CountryCodeListModel::setEntries(QList<CountryCode> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

CountryCodeViewModel::CountryCodeViewModel(const CountryCodeRepository &repository, QObject *parent)
    : QObject(parent)
    , m_all(repository.getCountryCodes())
    , m_filtered(new CountryCodeListModel(this))
{
    m_filtered->setEntries(m_all);
    Q_EMIT changed();
}

void CountryCodeViewModel::search(const QString &query)
{
    const QString lowered = query.toLower();
    QList<CountryCode> kept;
    for (const CountryCode &entry : std::as_const(m_all)) {
        if (entry.englishName.toLower().contains(lowered) || entry.chineseName.contains(query) || entry.dialCode.contains(query)) {
            kept.append(entry);
        }
    }
    m_filtered->setEntries(std::move(kept));
    Q_EMIT changed();
}

} // namespace vq
