#pragma once

#include "preferences_store.h"

#include <QJsonObject>
#include <QJsonValue>

namespace vq {

// The preferences store as one JSON object in one file. The file is read on first use; every
// write that changes it replaces it atomically (temporary file + rename), so a crash leaves the old
// or the new file, never a torn one; a value the file already holds is not written again. A file that does not parse is moved aside as "<name>.corrupt-<time>" and
// the store starts empty, so the next write cannot destroy what may still be recovered by hand.
class JsonFilePreferencesStore final : public PreferencesStore
{
public:
    // The name of the file in the application-support folder; an older build's file has the same.
    static constexpr auto fileName = "shared_preferences.json";

    explicit JsonFilePreferencesStore(QString filePath);

    [[nodiscard]] const QString &filePath() const { return m_filePath; }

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

private:
    const QJsonObject &values();
    QJsonValue value(const QString &key);
    bool write(const QString &key, const QJsonValue &value);
    void load();
    void persist(const QJsonObject &values);

    QString m_filePath;
    QJsonObject m_values;
    bool m_loaded = false;
};

} // namespace vq
