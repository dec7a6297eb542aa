#pragma once

#include "utils/exceptions.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vq {

// The store could not be read or written (the file is unreachable, a write failed).
class PreferencesStoreException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] QString toString() const override;
};

// The platform's key-value preferences store: texts, integers, doubles, booleans and text lists
// under text keys, persisted per user. Reads of a value of another type answer "absent". Writes
// answer false when the store refuses them and throw PreferencesStoreException when it fails.
class PreferencesStore
{
public:
    virtual ~PreferencesStore();

    [[nodiscard]] virtual std::optional<QString> getString(const QString &key) = 0;
    [[nodiscard]] virtual std::optional<qint64> getInt(const QString &key) = 0;
    [[nodiscard]] virtual std::optional<double> getDouble(const QString &key) = 0;
    [[nodiscard]] virtual std::optional<bool> getBool(const QString &key) = 0;
    [[nodiscard]] virtual std::optional<QStringList> getStringList(const QString &key) = 0;
    [[nodiscard]] virtual bool containsKey(const QString &key) = 0;
    [[nodiscard]] virtual QStringList keys() = 0;

    virtual bool setString(const QString &key, const QString &value) = 0;
    virtual bool setInt(const QString &key, qint64 value) = 0;
    virtual bool setDouble(const QString &key, double value) = 0;
    virtual bool setBool(const QString &key, bool value) = 0;
    virtual bool setStringList(const QString &key, const QStringList &value) = 0;
    // Removing an absent key succeeds.
    virtual bool remove(const QString &key) = 0;
};

} // namespace vq
