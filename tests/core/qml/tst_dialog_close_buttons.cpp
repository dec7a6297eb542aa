// Every dialog and settings sheet of the application, as its QML is built into the program: the
// two frames give each close button the localized close label as its tooltip (tst_dialog_frames
// shows it drawn), so a dialog goes without one only by giving its frame another. This reads each
// declaration of a frame, or of a component built on one, in every QML file of the application's
// modules, and names each close tooltip that is not the close label.
#include "suite_main.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The application's QML files by path, their comments blanked out (strings kept, positions kept).
QHash<QString, QString> applicationQml()
{
    QHash<QString, QString> files;
    QDirIterator it(QStringLiteral(":/Velmotin"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        QString text = QString::fromUtf8(file.readAll());
        QChar quote;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (!quote.isNull()) {
                if (c == QLatin1Char('\\')) {
                    ++i;
                } else if (c == quote) {
                    quote = QChar();
                }
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
                quote = c;
            } else if (text.mid(i, 2) == QLatin1String("//")) {
                for (; i < text.size() && text.at(i) != QLatin1Char('\n'); ++i) {
                    text[i] = QLatin1Char(' ');
                }
            } else if (text.mid(i, 2) == QLatin1String("/*")) {
                for (; i < text.size() && text.mid(i, 2) != QLatin1String("*/"); ++i) {
                    if (text.at(i) != QLatin1Char('\n')) {
                        text[i] = QLatin1Char(' ');
                    }
                }
                if (i < text.size()) {
                    text[i] = text[i + 1] = QLatin1Char(' ');
                }
            }
        }
        files.insert(path, text);
    }
    return files;
}

// The index just past the brace that closes the one at `open`, strings skipped; -1 if none.
qsizetype closingBrace(const QString &text, qsizetype open)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}') && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// The type of a file's root object: the first object declaration after the imports.
QString rootType(const QString &text)
{
    static const QRegularExpression declaration(QStringLiteral(R"(^([A-Z][\w.]*)\s*\{)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = declaration.match(text);
    return match.hasMatch() ? match.captured(1).section(QLatin1Char('.'), -1) : QString();
}

int lineAt(const QString &text, qsizetype position)
{
    return int(text.left(position).count(QLatin1Char('\n'))) + 1;
}

} // namespace

class TestDialogCloseButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyDialogKeepsTheCloseLabel()
    {
        const QHash<QString, QString> files = applicationQml();
        QVERIFY2(files.size() > 100, qPrintable(QStringLiteral("%1 QML files found").arg(files.size())));

        // The frames, and every component whose root is a frame (a dialog declared in a file of
        // its own, used elsewhere with its own bindings).
        QSet<QString> frames{QStringLiteral("AdaptiveAppDialog"), QStringLiteral("ConstrainedSettingsSheet")};
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = files.cbegin(); it != files.cend(); ++it) {
                const QString type = QFileInfo(it.key()).completeBaseName();
                if (!frames.contains(type) && frames.contains(rootType(it.value()))) {
                    frames.insert(type);
                    grew = true;
                }
            }
        }

        // The close labels: the toolkit's, localized, or the Chinese one of a screen that speaks
        // only Chinese.
        const QSet<QString> closeLabels{QStringLiteral(R"(L.t("关闭", "Close"))"), QStringLiteral(R"("关闭")")};
        static const QRegularExpression declaration(QStringLiteral(R"((?<![\w.])([A-Z]\w*)\s*\{)"));
        static const QRegularExpression closeToolTip(QStringLiteral(R"((?:^|[\s;{])closeToolTip\s*:\s*([^\n;]*))"));
        int declarations = 0;
        QStringList wrong;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString &text = it.value();
            const bool isFrame = QFileInfo(it.key()).completeBaseName() == QLatin1String("AdaptiveAppDialog");
            for (QRegularExpressionMatchIterator found = declaration.globalMatch(text); found.hasNext();) {
                const QRegularExpressionMatch match = found.next();
                if (!frames.contains(match.captured(1))) {
                    continue;
                }
                ++declarations;
                const qsizetype open = match.capturedEnd() - 1;
                const qsizetype end = closingBrace(text, open);
                QVERIFY2(end > 0, qPrintable(QStringLiteral("%1:%2: unclosed").arg(it.key()).arg(lineAt(text, open))));
                // The declaration's own bindings: the nested objects blanked out.
                QString body = text.mid(open + 1, end - open - 2);
                for (qsizetype i = 0; i < body.size(); ++i) {
                    if (body.at(i) == QLatin1Char('{')) {
                        const qsizetype nestedEnd = closingBrace(body, i);
                        for (qsizetype j = i; j < (nestedEnd > 0 ? nestedEnd : body.size()); ++j) {
                            body[j] = QLatin1Char(' ');
                        }
                    }
                }
                const QRegularExpressionMatch binding = closeToolTip.match(body);
                if (binding.hasMatch() && !closeLabels.contains(binding.captured(1).trimmed())) {
                    wrong << QStringLiteral("%1:%2: %3 { closeToolTip: %4 }")
                                 .arg(it.key())
                                 .arg(lineAt(text, open + 1 + binding.capturedStart(1)))
                                 .arg(match.captured(1), binding.captured(1).trimmed());
                }
            }
            // The frame's own default.
            if (isFrame) {
                static const QRegularExpression property(QStringLiteral(R"(property\s+string\s+closeToolTip\s*:\s*([^\n;]*))"));
                const QRegularExpressionMatch own = property.match(text);
                if (!own.hasMatch() || !closeLabels.contains(own.captured(1).trimmed())) {
                    wrong << it.key() + QStringLiteral(": the frame's closeToolTip is ") + (own.hasMatch() ? own.captured(1) : QStringLiteral("empty"));
                }
            }
        }
        // The application declares some fifty dialogs and two settings sheets.
        QVERIFY2(declarations >= 50, qPrintable(QStringLiteral("%1 dialog declarations found").arg(declarations)));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("close buttons without the close label:\n") + wrong.join(QLatin1Char('\n'))));
    }
};

VQ_TEST_GUILESS_MAIN(TestDialogCloseButtons)
#include "tst_dialog_close_buttons.moc"
