#pragma once

#include "onboarding/view/onboarding_drops.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vq {

class FileOpenDialog;
class NotificationManager;
class OnboardingFlowViewModel;

// What the import page does besides drawing: picks a resume through the file dialog or takes a
// dropped one, checks it and starts its import in the flow. One pick or drop at a time; the texts
// of refused files go to the snack bar.
class OnboardingImportPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding screen")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    struct Services {
        NotificationManager *notifications = nullptr;
        FileOpenDialog *fileDialog = nullptr;
    };

    OnboardingImportPageState(OnboardingFlowViewModel &flow, Services services, QObject *parent = nullptr);
    ~OnboardingImportPageState() override;

    // A pick or a drop is being handled.
    [[nodiscard]] bool busy() const { return m_busy; }

    // The button: opens the file dialog for a PDF or Word file. Ignored while busy.
    Q_INVOKABLE void pick();
    // Files dropped on the page. Ignored while busy.
    Q_INVOKABLE void drop(const QList<QUrl> &urls);

    QCoro::Task<void> pickResume();
    QCoro::Task<void> dropResume(QList<OnboardingDroppedItem> items);

Q_SIGNALS:
    void busyChanged();
    // A text was put in the snack bar.
    void messageShown(const QString &text);

private:
    void setBusy(bool busy);
    void showMessage(const QString &text);

    QPointer<OnboardingFlowViewModel> m_flow;
    Services m_services;
    bool m_busy = false;
};

} // namespace vq
