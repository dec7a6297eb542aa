#pragma once

#include "copilot/home/copilot_entry_actions.h"

#include "navigation/navigator.h"
#include "qml/web/url_launcher.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

// The copilot's entry actions over a navigator that records, a home relay the test scripts and a
// URL opener that records.
class CopilotEntryFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::CopilotEntryActions *actions READ actions NOTIFY rebuilt)
    // Pushed locations as "<location>|<relay purpose or none>"; gone-to locations.
    Q_PROPERTY(QStringList pushed READ pushed NOTIFY recorded)
    Q_PROPERTY(QStringList wentTo READ wentTo NOTIFY recorded)
    Q_PROPERTY(QStringList opened READ opened NOTIFY recorded)
    Q_PROPERTY(int relayStops READ relayStops NOTIFY recorded)
    Q_PROPERTY(QString downloadUrl READ downloadUrl CONSTANT)

public:
    explicit CopilotEntryFixture(QObject *parent = nullptr);
    ~CopilotEntryFixture() override;

    [[nodiscard]] CopilotEntryActions *actions() const { return m_actions.get(); }
    [[nodiscard]] QStringList pushed() const { return m_pushed; }
    [[nodiscard]] QStringList wentTo() const { return m_wentTo; }
    [[nodiscard]] QStringList opened() const { return m_opened; }
    [[nodiscard]] int relayStops() const { return m_stops; }
    [[nodiscard]] static QString downloadUrl() { return CopilotEntryActions::clientDownloadUrl().toString(); }

    // New actions over a home relay: none registered, or one that is (not) relaying, with or
    // without a phone connected.
    Q_INVOKABLE void setRelay(bool registered, bool relaying, bool phoneConnected);

Q_SIGNALS:
    void rebuilt();
    void recorded();

private:
    class Navigation;
    class Relay;
    class Launcher;

    std::unique_ptr<Navigation> m_navigator;
    std::unique_ptr<Relay> m_relay;
    std::unique_ptr<Launcher> m_launcher;
    std::unique_ptr<CopilotEntryActions> m_actions;
    QStringList m_pushed;
    QStringList m_wentTo;
    QStringList m_opened;
    int m_stops = 0;
};

} // namespace vq::test
