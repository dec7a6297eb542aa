#pragma once

#include <QList>
#include <QString>
#include <QtMessageHandler>

namespace vq::test {

struct LogLine {
    QtMsgType type;
    QString category;
    QString message;
};

// Records every log line (all categories and levels switched on) while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] const QList<LogLine> &lines() const;
    [[nodiscard]] QList<LogLine> linesOf(const QString &category) const;
    [[nodiscard]] bool contains(const QString &text) const;
    // True when any line of any category mentions `secret`.
    [[nodiscard]] bool mentions(const QString &secret) const { return contains(secret); }

private:
    QtMessageHandler m_previous;
};

} // namespace vq::test
