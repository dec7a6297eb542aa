#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace vq::host {

// The signals by which a desktop session or a terminal ends a program (SIGTERM, SIGINT, SIGHUP),
// turned into `received` on the main thread, so that the program ends as it does from the tray
// instead of being cut off in the middle of what it does. Each signal asks once: a second one of
// the same kind ends the process at once, as it would have without this object. One object per
// process; the signals take their default action again once it is gone.
class EndSignals final : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

    // False when the signals could not be taken (they then end the process as usual).
    [[nodiscard]] bool installed() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received();

private:
    void drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vq::host
