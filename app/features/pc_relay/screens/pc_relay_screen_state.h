#pragma once

#include "pc_relay/view_models/pc_relay_view_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq {

class AppTimer;
class NotificationManager;

// The relay page's own state: it owns the page's view model (refreshing the networks and checking
// the purpose's permissions when made, disposing it when the page goes), copies addresses to the
// clipboard, and runs the written-test pairing's countdown on the view model's clock (a 1-second
// tick while an unexpired pairing is shown) with its hidden fallback box.
class PcRelayScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the relay page's route")

    Q_PROPERTY(vq::PcRelayViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(QString remainingLabel READ remainingLabel NOTIFY countdownChanged)
    Q_PROPERTY(bool pairingExpired READ pairingExpired NOTIFY countdownChanged)
    Q_PROPERTY(bool countdownRunning READ countdownRunning NOTIFY countdownChanged)
    Q_PROPERTY(bool fallbackOpen READ fallbackOpen NOTIFY countdownChanged)

public:
    // `notifications` may be null (then a copy is confirmed by nobody).
    PcRelayScreenState(std::unique_ptr<PcRelayViewModel> viewModel, NotificationManager *notifications,
                       QObject *parent = nullptr);
    ~PcRelayScreenState() override;

    [[nodiscard]] PcRelayViewModel *viewModel() const { return m_viewModel.get(); }
    [[nodiscard]] QString remainingLabel() const;
    [[nodiscard]] bool pairingExpired() const;
    [[nodiscard]] bool countdownRunning() const;
    [[nodiscard]] bool fallbackOpen() const { return m_fallbackOpen; }

    // Puts `text` on the clipboard, then confirms with `confirmation`.
    Q_INVOKABLE void copy(const QString &text, const QString &confirmation);
    // Copies the full pairing address (only ever written to the clipboard).
    Q_INVOKABLE void copyPairingAddress();
    Q_INVOKABLE void toggleFallback();

Q_SIGNALS:
    void countdownChanged();

private:
    void onViewModelChanged();
    void restartCountdown();
    void tick();

    std::unique_ptr<PcRelayViewModel> m_viewModel;
    NotificationManager *m_notifications;
    std::unique_ptr<AppTimer> m_timer;
    QString m_pairingAddress;
    double m_expiresAtMs = -1;
    qint64 m_nowMs = 0;
    bool m_fallbackOpen = false;
};

} // namespace vq
