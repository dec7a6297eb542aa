#pragma once

#include "storage/preferences_store.h"

#include <QVariantMap>

namespace vq::test {

// The preferences store in memory. A test can make it refuse writes (answer false) or fail
// (throw PreferencesStoreException) on reads or writes.
class InMemoryPreferencesStore final : public PreferencesStore
{
public:
    std::optional<QString> getString(const QString &key) override;
    std::optional<qint64> getInt(const QString &key) override;
    std::optional<double> getDouble(const QString &key) override;
    std::optional<bool> getBool(const QString &key) override;
    std::optional<QStringList> getStringList(const QString &key) override;
    bool containsKey(const QString &key) override;
    QStringList keys() override;

    bool setString(const QString &key, const QString &value) override;
    bool setInt(const QString &key, qint64 value) override;
    bool setDouble(const QString &key, double value) override;
    bool setBool(const QString &key, bool value) override;
    bool setStringList(const QString &key, const QStringList &value) override;
    bool remove(const QString &key) override;

    QVariantMap values;
    bool refuseWrites = false;
    bool failReads = false;
    bool failWrites = false;
    int writeCount = 0;

private:
    void checkRead() const;
    bool write(const QString &key, const QVariant &value);
};

} // namespace vq::test
