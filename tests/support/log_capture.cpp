#include "log_capture.h"

#include <QLoggingCategory>

#include <algorithm>

namespace vq::test {

namespace {
QList<LogLine> s_lines;

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_lines.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
}
} // namespace

LogCapture::LogCapture()
{
    s_lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("vq.*=true"));
    m_previous = qInstallMessageHandler(record);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
    s_lines.clear();
}

const QList<LogLine> &LogCapture::lines() const
{
    return s_lines;
}

QList<LogLine> LogCapture::linesOf(const QString &category) const
{
    QList<LogLine> out;
    for (const auto &line : s_lines) {
        if (line.category == category) {
            out.append(line);
        }
    }
    return out;
}

bool LogCapture::contains(const QString &text) const
{
    return std::ranges::any_of(s_lines, [&text](const LogLine &line) { return line.message.contains(text); });
}

} // namespace vq::test
