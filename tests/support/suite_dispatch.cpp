// The main of a test program that holds several suites: runs the suite its first argument names,
// with the remaining arguments, as if that suite were a program of its own.

#include "suite_main.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vq::test {
namespace {

std::map<std::string, SuiteEntry> &suites()
{
    static std::map<std::string, SuiteEntry> registered;
    return registered;
}

} // namespace

SuiteRegistration::SuiteRegistration(const char *sourceFile, SuiteEntry entry)
{
    const QByteArray name = QFileInfo(QString::fromLocal8Bit(sourceFile)).completeBaseName().toLocal8Bit();
    // Two suites of one name in a program: the second would never run.
    if (!suites().emplace(name.toStdString(), entry).second) {
        std::fprintf(stderr, "two suites named %s in this program\n", name.constData());
        std::abort();
    }
}

} // namespace vq::test

int main(int argc, char *argv[])
{
    const auto &suites = vq::test::suites();
    const auto suite = argc > 1 ? suites.find(argv[1]) : suites.end();
    if (suite == suites.end()) {
        std::fprintf(stderr, "usage: %s <suite> [Qt Test options]\nsuites:\n", argc > 0 ? argv[0] : "suites");
        for (const auto &[name, entry] : suites)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The suite sees itself as the program: its name (Qt Test's output, the application's name, and
    // the folders derived from it, which must differ between suites running at once), then its options.
    std::string program = QFileInfo(QString::fromLocal8Bit(argv[0])).dir().filePath(QString::fromStdString(suite->first)).toStdString();
    std::vector<char *> args{program.data()};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return suite->second(static_cast<int>(args.size()) - 1, args.data());
}
