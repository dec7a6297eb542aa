#include "captcha_window.h"

#include "auth/data/auth_logging.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vq {

namespace {

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

CaptchaWindow::CaptchaWindow(CaptchaWindowProgram program, QString languageCode, bool compact, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
    , m_languageCode(std::move(languageCode))
    , m_compact(compact)
{
}

CaptchaWindow::~CaptchaWindow()
{
    if (m_process) {
        // Gone without a word: the window goes too.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

QByteArray CaptchaWindow::successLine(const QString &ticket, const QString &randstr)
{
    return line({{QStringLiteral("outcome"), QStringLiteral("success")},
                 {QStringLiteral("ticket"), ticket},
                 {QStringLiteral("randstr"), randstr}});
}

QByteArray CaptchaWindow::errorLine(const QString &message)
{
    return line({{QStringLiteral("outcome"), QStringLiteral("error")}, {QStringLiteral("message"), message}});
}

void CaptchaWindow::open()
{
    if (m_process || m_settled) {
        return;
    }
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &CaptchaWindow::readOutput);
    connect(m_process, &QProcess::finished, this, &CaptchaWindow::handleFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcCaptchaWindow).noquote() << "The captcha program did not start:" << m_process->errorString();
            const QString reason = m_process->errorString();
            settle();
            Q_EMIT failed(QStringLiteral("Captcha window failed to start: ") + reason);
            Q_EMIT ended();
        }
    });
    connect(m_process, &QProcess::started, this, [this] {
        if (m_closeRequested) {
            m_process->write("close\n");
        }
    });
    QStringList arguments = m_program.arguments;
    arguments << QStringLiteral("--language") << m_languageCode;
    if (m_compact) {
        arguments << QStringLiteral("--compact");
    }
    m_process->start(m_program.path, arguments);
}

void CaptchaWindow::close()
{
    if (!m_process || m_settled) {
        return;
    }
    if (m_process->state() == QProcess::Running) {
        m_process->write("close\n");
    } else {
        // Still starting: said once it runs.
        m_closeRequested = true;
    }
}

void CaptchaWindow::readOutput()
{
    m_pending += m_process->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray text = m_pending.left(end);
        m_pending.remove(0, end + 1);
        handleLine(text);
    }
}

void CaptchaWindow::handleLine(const QByteArray &text)
{
    if (m_settled) {
        return;
    }
    const QJsonObject message = QJsonDocument::fromJson(text).object();
    const QString outcome = message.value(QStringLiteral("outcome")).toString();
    if (outcome == QLatin1String("success")) {
        settle();
        Q_EMIT succeeded(message.value(QStringLiteral("ticket")).toString(), message.value(QStringLiteral("randstr")).toString());
    } else if (outcome == QLatin1String("error")) {
        settle();
        Q_EMIT failed(message.value(QStringLiteral("message")).toString());
    } else {
        qCWarning(lcCaptchaWindow) << "Unexpected line from the captcha program:" << text.left(200);
    }
}

void CaptchaWindow::handleFinished(int exitCode, QProcess::ExitStatus status)
{
    readOutput();
    if (!m_settled) {
        settle();
        if (status == QProcess::NormalExit && exitCode == 0) {
            Q_EMIT dismissed();
        } else {
            qCWarning(lcCaptchaWindow) << "The captcha program ended without an answer, exit code" << exitCode;
            Q_EMIT failed(QStringLiteral("Captcha window ended unexpectedly"));
        }
    }
    Q_EMIT ended();
}

void CaptchaWindow::settle()
{
    m_settled = true;
}

} // namespace vq
