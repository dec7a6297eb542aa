#include "json_file_preferences_store.h"

#include "local_logging.h"

#include "utils/json_integer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>

namespace vq {

QString PreferencesStoreException::toString() const
{
    return QStringLiteral("PreferencesStoreException: ") + message();
}

PreferencesStore::~PreferencesStore() = default;

JsonFilePreferencesStore::JsonFilePreferencesStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

void JsonFilePreferencesStore::load()
{
    QFile file(m_filePath);
    if (!file.exists()) {
        m_loaded = true;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw PreferencesStoreException(QStringLiteral("cannot read preferences: ") + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        m_values = document.object();
        m_loaded = true;
        return;
    }

    // Keep the unreadable file for recovery instead of overwriting it with the next write.
    const QString aside = m_filePath + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    if (!QFile::rename(m_filePath, aside)) {
        throw PreferencesStoreException(QStringLiteral("preferences file does not parse and cannot be moved aside"));
    }
    qCWarning(lcPreferencesStore).noquote() << "Preferences file did not parse; moved aside to" << QFileInfo(aside).fileName()
                                            << "and started empty";
    m_values = {};
    m_loaded = true;
}

const QJsonObject &JsonFilePreferencesStore::values()
{
    if (!m_loaded) {
        load();
    }
    return m_values;
}

QJsonValue JsonFilePreferencesStore::value(const QString &key)
{
    return values().value(key);
}

std::optional<QString> JsonFilePreferencesStore::getString(const QString &key)
{
    const QJsonValue v = value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<qint64> JsonFilePreferencesStore::getInt(const QString &key)
{
    // Whole numbers within the doubles' exact integers (±2^53), as a store of numbers holds them.
    constexpr qint64 kExactLimit = qint64(1) << 53;
    return jsonIntegerInRange(value(key), JsonFraction::refuse, -kExactLimit, kExactLimit);
}

std::optional<double> JsonFilePreferencesStore::getDouble(const QString &key)
{
    const QJsonValue v = value(key);
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<bool> JsonFilePreferencesStore::getBool(const QString &key)
{
    const QJsonValue v = value(key);
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<QStringList> JsonFilePreferencesStore::getStringList(const QString &key)
{
    const QJsonValue v = value(key);
    if (!v.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const auto &item : v.toArray()) {
        if (!item.isString()) {
            return std::nullopt;
        }
        list.append(item.toString());
    }
    return list;
}

bool JsonFilePreferencesStore::containsKey(const QString &key)
{
    return values().contains(key);
}

QStringList JsonFilePreferencesStore::keys()
{
    return values().keys();
}

bool JsonFilePreferencesStore::setString(const QString &key, const QString &value)
{
    return write(key, value);
}

bool JsonFilePreferencesStore::setInt(const QString &key, qint64 value)
{
    return write(key, QJsonValue(value));
}

bool JsonFilePreferencesStore::setDouble(const QString &key, double value)
{
    if (!std::isfinite(value)) {
        throw PreferencesStoreException(QStringLiteral("cannot store a non-finite number"));
    }
    return write(key, value);
}

bool JsonFilePreferencesStore::setBool(const QString &key, bool value)
{
    return write(key, value);
}

bool JsonFilePreferencesStore::setStringList(const QString &key, const QStringList &value)
{
    return write(key, QJsonArray::fromStringList(value));
}

bool JsonFilePreferencesStore::remove(const QString &key)
{
    if (!values().contains(key)) {
        return true;
    }
    return write(key, QJsonValue(QJsonValue::Undefined));
}

bool JsonFilePreferencesStore::write(const QString &key, const QJsonValue &value)
{
    // A value the file already holds is not written again: starts store several settings again
    // with the values they read, and each write replaces the whole file.
    if (!value.isUndefined() && values().contains(key) && values().value(key) == value) {
        return true;
    }
    QJsonObject next = values();
    if (value.isUndefined()) {
        next.remove(key);
    } else {
        next.insert(key, value);
    }
    // Memory follows the file: a failed write leaves both as they were.
    persist(next);
    m_values = std::move(next);
    return true;
}

void JsonFilePreferencesStore::persist(const QJsonObject &values)
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        throw PreferencesStoreException(QStringLiteral("cannot create the preferences folder"));
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw PreferencesStoreException(QStringLiteral("cannot write preferences: ") + file.errorString());
    }
    file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        throw PreferencesStoreException(QStringLiteral("cannot write preferences: ") + file.errorString());
    }
}

} // namespace vq
