#pragma once

// Fails the running test on every warning and critical message of QML or of the application,
// whatever its text: a screen's binding that reads a view model already gone, a `console.warn`, a
// detached task that logs its failure. Other messages (Qt's own categories) are left alone.

#include <QtMessageHandler>

namespace vq::test {

// Whether a message of this type and origin fails the running test: a warning or critical one
// of the "qml" and "js" categories (console output), of the engine's "qt.qml…" categories, of the
// engine's own reports of a document's errors (logged under "default" with the document's URL as
// the file, an empty one when it has none), or of the application's "vq." categories.
[[nodiscard]] bool failsTheTest(QtMsgType type, const QMessageLogContext &context);

// From a suite's init(): from now on, every message `failsTheTest` picks fails the test function
// then running (its init and cleanup included), and is printed as any other. Calling it again
// changes nothing. A message the test expects through QTest::ignoreMessage fails it all the same:
// the suites using this expect none.
void failOnQmlAndAppWarnings();

} // namespace vq::test
