#pragma once

#include "auth/domain/country_code.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vq {

class CountryCodeRepository;

// Dialling-code entries for the picker's rows.
class CountryCodeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the country code view model")

public:
    enum Role {
        // "+86"
        DialCodeRole = Qt::UserRole + 1,
        EnglishNameRole,
        ChineseNameRole,
        // "CN": the identity of an entry (dial codes repeat).
        RegionCodeRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Replaces every entry (a model reset).
    void setEntries(QList<CountryCode> entries);
    [[nodiscard]] const QList<CountryCode> &entries() const { return m_entries; }

private:
    QList<CountryCode> m_entries;
};

// The picker's list and its search. Each picker creates its own and drops it when it closes.
class CountryCodeViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the country code picker's owner")
    Q_PROPERTY(vq::CountryCodeListModel *filtered READ filteredModel CONSTANT)

public:
    // Loads the entries at once; `repository` is only read here.
    explicit CountryCodeViewModel(const CountryCodeRepository &repository, QObject *parent = nullptr);

    [[nodiscard]] const QList<CountryCode> &countryCodes() const { return m_all; }
    [[nodiscard]] const QList<CountryCode> &filteredCountryCodes() const { return m_filtered->entries(); }
    [[nodiscard]] CountryCodeListModel *filteredModel() const { return m_filtered; }

    // Keeps, in list order, the entries whose English name contains `query` ignoring letter case,
    // whose Chinese name contains it as typed, or whose dial code contains it as typed. The query
    // is not trimmed: an empty one keeps everything.
    Q_INVOKABLE void search(const QString &query);

Q_SIGNALS:
    void changed();

private:
    QList<CountryCode> m_all;
    CountryCodeListModel *m_filtered;
};

} // namespace vq
