#pragma once

#include "utils/guarded.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace vq {

class HtmlLoader;

// The one object the captcha page reaches, registered on the page's web channel as
// "CaptchaBridge". It offers the page nothing but postMessage(text).
class CaptchaBridge final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the captcha view model")

public:
    using Handler = std::function<void(const QString &)>;

    explicit CaptchaBridge(Handler handler, QObject *parent = nullptr);

    // A message from the page, handed on unchanged.
    Q_INVOKABLE void postMessage(const QString &message);

private:
    Handler m_handler;
};

// Loads the captcha page and turns what it posts into a pass (ticket and random string) or an
// error text. It decides nothing: the dialog's owner chooses what to do with either.
//
// Every message the page posts ends in exactly one of succeeded() and failed(); a page that cannot
// be loaded ends in failed() with the loader's text. A reload drops a load still under way.
class CaptchaViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created with its page loader by the screen that asks for a code")
    Q_PROPERTY(vq::CaptchaBridge *bridge READ bridge CONSTANT)
    Q_PROPERTY(QString languageCode READ languageCode CONSTANT)

public:
    // The name under which the page finds the bridge.
    static constexpr auto channelName = "CaptchaBridge";

    // `loader` is not owned and must outlive the view model. `languageCode` is the app's current
    // language ("zh" or "en").
    CaptchaViewModel(HtmlLoader &loader, QString languageCode, QObject *parent = nullptr);

    [[nodiscard]] CaptchaBridge *bridge() const { return m_bridge; }
    [[nodiscard]] QString languageCode() const { return m_languageCode; }

    // (Re)loads the page: pageReady() with the HTML to load without a base address, or failed().
    Q_INVOKABLE void handleCaptchaRequest();
    // One message of the page.
    void handleJsMessage(const QString &text);

Q_SIGNALS:
    void pageReady(const QString &html);
    void succeeded(const QString &ticket, const QString &randstr);
    void failed(const QString &message);

private:
    QCoro::Task<void> load(quint64 generation);

    HtmlLoader &m_loader;
    QString m_languageCode;
    CaptchaBridge *m_bridge;
    quint64 m_generation = 0;
    GoneMark m_gone{this};
};

} // namespace vq
