#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The captcha's own program: only it loads the web engine, so the application starts and rests
// without one. `arguments` go before the ones of each opening (tests name a stand-in page there).
struct CaptchaWindowProgram {
    QString path;
    QStringList arguments;
};

// One captcha shown in a window of the captcha's own program. After open(), exactly one of
// succeeded(), failed() and dismissed() follows, as the in-window dialog reports it: the page
// passed, the page failed (or the program could not run or ended without a word), or the window
// was closed without an answer. close() closes the window (dismissed()). Deleting the object ends
// the program without a signal; ended() says that the program is gone (after the outcome).
//
// The program writes one line on its standard output when it ends with an answer:
// {"outcome":"success","ticket":…,"randstr":…} or {"outcome":"error","message":…}, and reads
// "close" lines on its standard input.
class CaptchaWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the sign-in screens' services")

public:
    CaptchaWindow(CaptchaWindowProgram program, QString languageCode, bool compact, QObject *parent = nullptr);
    ~CaptchaWindow() override;

    // Starts the program; once only.
    Q_INVOKABLE void open();
    // Asks the program to close its window without an answer.
    Q_INVOKABLE void close();

    // The text of one outcome line (for the program's side).
    static QByteArray successLine(const QString &ticket, const QString &randstr);
    static QByteArray errorLine(const QString &message);

Q_SIGNALS:
    void succeeded(const QString &ticket, const QString &randstr);
    void failed(const QString &message);
    void dismissed();
    // The program has ended (or never started); nothing more follows.
    void ended();

private:
    void readOutput();
    void handleLine(const QByteArray &line);
    void handleFinished(int exitCode, QProcess::ExitStatus status);
    void settle();

    CaptchaWindowProgram m_program;
    QString m_languageCode;
    bool m_compact;
    QProcess *m_process = nullptr;
    QByteArray m_pending;
    bool m_settled = false;
    bool m_closeRequested = false;
};

} // namespace vq
