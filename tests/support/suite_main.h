#pragma once

// The entry point of a Qt Test suite. Most suites are compiled into a few shared test programs
// (VQ_GROUPED_TESTS): there a suite registers its entry under its file's name and the program runs
// the one named by its first argument (`suites_features_home tst_home_screen -v2`). A suite built
// on its own gets Qt Test's ordinary main.

#include <QTest>

namespace vq::test {

using SuiteEntry = int (*)(int argc, char *argv[]);

// Registers a suite's entry under the base name of `sourceFile` (tst_home_screen.cpp → tst_home_screen).
struct SuiteRegistration {
    SuiteRegistration(const char *sourceFile, SuiteEntry entry);
};

} // namespace vq::test

#ifdef VQ_GROUPED_TESTS

// Qt Test's main, as a function: the application object, then the suite.
#define VQ_SUITE_ENTRY_(TestObject, ...)                                                           \
    namespace {                                                                                    \
    int vqRun##TestObject(int argc, char *argv[])                                                  \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    const vq::test::SuiteRegistration vqRegister##TestObject(__FILE__, &vqRun##TestObject);        \
    }

#define VQ_TEST_MAIN(TestObject) VQ_SUITE_ENTRY_(TestObject, QTEST_MAIN_SETUP())
#define VQ_TEST_GUILESS_MAIN(TestObject) VQ_SUITE_ENTRY_(TestObject, QTEST_QAPP_SETUP(QCoreApplication))

#else

#define VQ_TEST_MAIN(TestObject) QTEST_MAIN(TestObject)
#define VQ_TEST_GUILESS_MAIN(TestObject) QTEST_GUILESS_MAIN(TestObject)

#endif
