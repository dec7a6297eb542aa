#include "in_memory_preferences_store.h"

namespace vq::test {

namespace {
template<typename T>
std::optional<T> typed(const QVariantMap &values, const QString &key)
{
    const QVariant v = values.value(key);
    if (v.metaType() != QMetaType::fromType<T>()) {
        return std::nullopt;
    }
    return v.value<T>();
}
} // namespace

void InMemoryPreferencesStore::checkRead() const
{
    if (failReads) {
        throw PreferencesStoreException(QStringLiteral("store unavailable"));
    }
}

std::optional<QString> InMemoryPreferencesStore::getString(const QString &key)
{
    checkRead();
    return typed<QString>(values, key);
}

std::optional<qint64> InMemoryPreferencesStore::getInt(const QString &key)
{
    checkRead();
    return typed<qint64>(values, key);
}

std::optional<double> InMemoryPreferencesStore::getDouble(const QString &key)
{
    checkRead();
    return typed<double>(values, key);
}

std::optional<bool> InMemoryPreferencesStore::getBool(const QString &key)
{
    checkRead();
    return typed<bool>(values, key);
}

std::optional<QStringList> InMemoryPreferencesStore::getStringList(const QString &key)
{
    checkRead();
    return typed<QStringList>(values, key);
}

bool InMemoryPreferencesStore::containsKey(const QString &key)
{
    checkRead();
    return values.contains(key);
}

QStringList InMemoryPreferencesStore::keys()
{
    checkRead();
    return values.keys();
}

bool InMemoryPreferencesStore::write(const QString &key, const QVariant &value)
{
    if (failWrites) {
        throw PreferencesStoreException(QStringLiteral("write failed"));
    }
    if (refuseWrites) {
        return false;
    }
    ++writeCount;
    if (value.isValid()) {
        values.insert(key, value);
    } else {
        values.remove(key);
    }
    return true;
}

bool InMemoryPreferencesStore::setString(const QString &key, const QString &value)
{
    return write(key, value);
}

bool InMemoryPreferencesStore::setInt(const QString &key, qint64 value)
{
    return write(key, QVariant::fromValue(value));
}

bool InMemoryPreferencesStore::setDouble(const QString &key, double value)
{
    return write(key, value);
}

bool InMemoryPreferencesStore::setBool(const QString &key, bool value)
{
    return write(key, value);
}

bool InMemoryPreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    return write(key, value);
}

bool InMemoryPreferencesStore::remove(const QString &key)
{
    return write(key, QVariant());
}

} // namespace vq::test
