#pragma once

#include "updates/domain/app_update_decision.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vq {

class UrlLauncher;

// The update dialog where the application cannot update itself: the message and versions, and
// "立即更新", which sends the user to the download page.
class PlainUpdateContent : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the update prompter")
    Q_PROPERTY(QString messageTitle READ messageTitle CONSTANT)
    Q_PROPERTY(QString messageBody READ messageBody CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(bool forced READ forced CONSTANT)

public:
    PlainUpdateContent(AppUpdateDecision decision, UrlLauncher &urlLauncher, QObject *parent = nullptr);

    [[nodiscard]] QString messageTitle() const { return m_decision.messageTitle; }
    [[nodiscard]] QString messageBody() const { return m_decision.messageBody; }
    [[nodiscard]] QString versionLine() const { return m_decision.versionLine(); }
    [[nodiscard]] bool forced() const { return m_decision.isForced(); }

    // A forced update opens the download page and stays open; an optional one closes, answering
    // true (the prompter then opens the page).
    Q_INVOKABLE void updateNow();
    // Cancel, the back action or Escape: an optional update closes, answering false.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    // Once: the dialog's one answer.
    void closeRequested(bool accepted);

private:
    void answer(bool accepted);

    bool m_answered = false;
    AppUpdateDecision m_decision;
    UrlLauncher &m_urlLauncher;
};

} // namespace vq
