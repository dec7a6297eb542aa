#pragma once

#include "pc_relay/view_models/pc_relay_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

class AppTimer;

// The state of Home's relay card over the relay controller's view model (never owned): the
// single-flight start behind its gate, the copy link's "已复制" that lasts 2 s after the last copy,
// and the meters' 100-ms tick. Ticks and the copy label run on the view model's clock; the tick
// runs only while the running body is shown.
class HomeRelayCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home screen")

    Q_PROPERTY(vq::PcRelayViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool metersRunning READ metersRunning WRITE setMetersRunning NOTIFY metersRunningChanged)

public:
    static constexpr std::chrono::milliseconds meterInterval{100};
    static constexpr std::chrono::milliseconds copiedFor{2000};

    // `beforeStart` runs before each start and yields whether to go on.
    HomeRelayCard(PcRelayViewModel &viewModel, std::function<QCoro::Task<bool>()> beforeStart, QObject *parent = nullptr);
    ~HomeRelayCard() override;

    [[nodiscard]] PcRelayViewModel *viewModel() const { return m_viewModel; }
    [[nodiscard]] bool starting() const { return m_starting; }
    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] bool metersRunning() const;
    void setMetersRunning(bool running);

    // Runs the gate, then the view model's start; a second press while one runs does nothing.
    QCoro::Task<void> start();
    Q_INVOKABLE void startRelay();
    // Writes the relay's address to the clipboard and shows "已复制" for 2 s after the last copy.
    Q_INVOKABLE void copyAddress();
    // Refreshes the networks unless a relay is starting, running or stopping.
    Q_INVOKABLE void refreshNetworkIfIdle();

Q_SIGNALS:
    void startingChanged();
    void copiedChanged();
    void metersRunningChanged();
    // Every 100 ms while the meters run: each meter takes its source's current level.
    void meterTick();

private:
    QPointer<PcRelayViewModel> m_viewModel;
    std::function<QCoro::Task<bool>()> m_beforeStart;
    std::unique_ptr<AppTimer> m_meterTimer;
    std::unique_ptr<AppTimer> m_copiedTimer;
    bool m_starting = false;
    bool m_copied = false;
};

} // namespace vq
