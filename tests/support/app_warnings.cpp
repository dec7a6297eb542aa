#include "app_warnings.h"

#include <QByteArray>
#include <QTest>

namespace vq::test {

namespace {

QtMessageHandler s_next = nullptr;

bool isDocument(const char *file)
{
    const QByteArray path(file);
    return path.isEmpty() || path.endsWith(".qml") || path.endsWith(".js") || path.endsWith(".mjs");
}

void failingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (failsTheTest(type, context) && QTest::currentTestFunction()) {
        const QByteArray text = QByteArrayLiteral("A ") + (type == QtCriticalMsg ? "critical message" : "warning") + " of "
            + QByteArray(context.category ? context.category : "default") + " fails the test: " + message.toUtf8();
        const bool located = context.file && *context.file;
        QTest::qFail(text.constData(), located ? context.file : nullptr, located ? context.line : 0);
    }
    if (s_next) {
        s_next(type, context, message);
    }
}

} // namespace

bool failsTheTest(QtMsgType type, const QMessageLogContext &context)
{
    if (type != QtWarningMsg && type != QtCriticalMsg) {
        return false;
    }
    const QByteArray category(context.category ? context.category : "default");
    if (category == "qml" || category == "js" || category.startsWith("qt.qml") || category.startsWith("vq.")) {
        return true;
    }
    // The engine reports a document's errors (bindings, scripts, type errors) with the document
    // as the file; C++ code logs under "default" without a file or with a source file's path.
    return category == "default" && context.file && isDocument(context.file);
}

void failOnQmlAndAppWarnings()
{
    const QtMessageHandler previous = qInstallMessageHandler(failingHandler);
    if (previous != failingHandler) {
        s_next = previous;
    }
}

} // namespace vq::test
