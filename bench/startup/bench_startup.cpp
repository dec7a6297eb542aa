// Start-up benchmark: the host program's launch to the first frame that shows its first page, and
// its resident memory some seconds after that frame, signed out (the landing page) and signed in
// (whatever the signed-in start shows), against a bare Qt Quick window. The three are run in turn,
// round after round, so that a machine whose speed drifts slows each of them alike; the medians and
// the ratios to the bare window are printed at the end.
//
// The program must be a build whose cloud is on the loopback (VQ_API_ORIGIN http://127.0.0.1:PORT):
// the benchmark serves the fake cloud on that port itself, so every request of the program stays on
// this machine. The signed-in start needs the login token in the Secret Service:
// bench/startup/run-startup-bench runs everything in a session bus with a keyring of its own.
#include "build_config.h"
#include "storage/secure_token_store.h"
#include "utils/clock.h"

#include "fake_cloud.h"
#include "fake_cloud_onboarding.h"
#include "fake_cloud_user.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <elf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace vq;

namespace {

constexpr auto kMarker = "First page drawn:";
// The end of the app library's path.
constexpr auto kAppLibrary = "/libapp.so";

// One mapping's resident pages, MiB: all of them, and those that are anonymous (for a file: the
// pages the process wrote to, such as relocated pointers, which no longer share the file's).
struct Resident {
    double rss = 0;
    double anonymous = 0;
};

struct Sample {
    double firstPageMs = 0;
    double rssMiB = 0;
    double anonMiB = 0;
    double fileMiB = 0;
    QString page;
    // Resident pages of each mapped file or kind of mapping.
    QHash<QString, Resident> mappings;
    // Under Profile::Tool::pages: the app library's constants on its resident pages.
    QStringList constantsRead;
};

struct Subject {
    QString name;
    QString program;
    bool signedIn = false;
    std::vector<Sample> samples;
};

// Waits in a local event loop (the fake cloud answers meanwhile) until `done` holds or `ms` pass.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Kibibytes of one "Name:   123 kB" line of /proc/PID/status.
double statusKiB(const QByteArray &status, const QByteArray &name)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(name + ':')) {
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble();
        }
    }
    return 0;
}

// Resident pages of each mapped file (by its name), of the heap and stack (by their kind) and of
// all anonymous mappings together.
QHash<QString, Resident> residentMappings(qint64 pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return {};
    }
    QHash<QString, Resident> sizes;
    QString current;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.first().isEmpty()) {
            continue;
        }
        if (!fields.first().endsWith(':')) {
            // A mapping's first line: address range, permissions, offset, device, inode, name.
            current = fields.size() > 5 ? QString::fromUtf8(fields.mid(5).join(' ')) : QStringLiteral("[anonymous]");
            if (current.startsWith(QLatin1Char('/'))) {
                current = current.mid(current.lastIndexOf(QLatin1Char('/')) + 1);
            }
        } else if (fields.first() == "Rss:" && fields.size() > 1) {
            sizes[current].rss += fields.at(1).toDouble() / 1024;
        } else if (fields.first() == "Anonymous:" && fields.size() > 1) {
            sizes[current].anonymous += fields.at(1).toDouble() / 1024;
        }
    }
    return sizes;
}

// The constants (objects of the library's read-only sections) of the library whose path ends in
// `library`, mapped by the process `pid`, that lie on a page of it now resident, by their symbols'
// names in the order of their addresses.
QStringList constantsOnResidentPages(qint64 pid, const QString &library)
{
    // The file offsets of the library's resident pages.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile pagemap(QStringLiteral("/proc/%1/pagemap").arg(pid));
    if (!maps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly)) {
        return {};
    }
    constexpr quint64 page = 4096;
    QSet<quint64> resident;
    QString path;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields.at(5).endsWith(library.toUtf8())) {
            continue;
        }
        path = QString::fromUtf8(fields.at(5));
        const QList<QByteArray> range = fields.at(0).split('-');
        const quint64 begin = range.value(0).toULongLong(nullptr, 16);
        const quint64 end = range.value(1).toULongLong(nullptr, 16);
        const quint64 offset = fields.at(2).toULongLong(nullptr, 16);
        for (quint64 at = begin; at < end; at += page) {
            quint64 entry = 0;
            if (pagemap.seek(qint64(at / page * sizeof entry)) && pagemap.read(reinterpret_cast<char *>(&entry), sizeof entry) == sizeof entry
                && (entry >> 63 & 1)) {
                resident.insert(offset + at - begin);
            }
        }
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray elf = file.readAll();
    const auto at = [&elf](quint64 offset, quint64 size) { return offset + size <= quint64(elf.size()) ? elf.constData() + offset : nullptr; };
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(at(0, sizeof(Elf64_Ehdr)));
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64) {
        return {};
    }
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(at(header->e_shoff, quint64(header->e_shnum) * sizeof(Elf64_Shdr)));
    if (!sections) {
        return {};
    }
    std::vector<std::pair<quint64, QString>> constants;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_SYMTAB || sections[i].sh_link >= header->e_shnum) {
            continue;
        }
        const Elf64_Shdr &names = sections[sections[i].sh_link];
        const auto *symbols = reinterpret_cast<const Elf64_Sym *>(at(sections[i].sh_offset, sections[i].sh_size));
        const char *strings = at(names.sh_offset, names.sh_size);
        if (!symbols || !strings) {
            continue;
        }
        for (quint64 k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym &symbol = symbols[k];
            if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_size == 0 || symbol.st_shndx == SHN_UNDEF
                || symbol.st_shndx >= header->e_shnum || symbol.st_name >= names.sh_size) {
                continue;
            }
            const Elf64_Shdr &home = sections[symbol.st_shndx];
            if (!(home.sh_flags & SHF_ALLOC) || (home.sh_flags & (SHF_WRITE | SHF_EXECINSTR)) || home.sh_type != SHT_PROGBITS) {
                continue;
            }
            const quint64 offset = home.sh_offset + (symbol.st_value - home.sh_addr);
            for (quint64 p = offset / page * page; p < offset + symbol.st_size; p += page) {
                if (resident.contains(p)) {
                    constants.emplace_back(symbol.st_value, QString::fromUtf8(strings + symbol.st_name));
                    break;
                }
            }
        }
    }
    std::sort(constants.begin(), constants.end());
    QStringList read;
    QSet<QString> named;
    for (const auto &[address, name] : constants) {
        if (!named.contains(name)) {
            named.insert(name);
            read.push_back(name);
        }
    }
    return read;
}

// The names of `mappings`, largest resident size first.
QStringList largestFirst(const QHash<QString, Resident> &mappings)
{
    QStringList names = mappings.keys();
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) { return mappings[a].rss > mappings[b].rss; });
    return names;
}

// The process and every process below it.
std::vector<qint64> processTree(qint64 pid)
{
    std::vector<qint64> all{pid};
    for (std::size_t i = 0; i < all.size(); ++i) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(all[i]));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray &child : children.readAll().simplified().split(' ')) {
                if (!child.isEmpty()) {
                    all.push_back(child.toLongLong());
                }
            }
        }
    }
    return all;
}

// Ends the subject's program (the process whose executable is `program`, the subject's own or one
// below it, as under heaptrack) as the system asks a program to end.
void terminateProgram(qint64 root, const QString &program)
{
    const QString executable = QFileInfo(program).canonicalFilePath();
    for (const qint64 pid : processTree(root)) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == executable) {
            ::kill(pid_t(pid), SIGTERM);
        }
    }
}

// A start under a profiler, which writes into `file` once the program has been asked to end:
// heaptrack (what the program had allocated at rest, as what it never freed) or callgrind (every
// function the start ran); or with exact_pages preloaded, after which the app library's resident
// constants are those the start read.
struct Profile {
    enum class Tool { none, heap, calls, pages };
    Tool tool = Tool::none;
    QString file;
};

// One start of the subject, on its own or under a profiler.
std::optional<Sample> runOnce(const Subject &subject, int settleMs, int timeoutMs, bool mappings, const Profile &profile = {})
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fresh profile each time: no preferences of an earlier run.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // The single-instance lock lives there: a program started by someone else is no "other instance".
    QDir(home.path()).mkdir(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QProcess process;
    process.setProcessEnvironment(environment);
    switch (profile.tool) {
    case Profile::Tool::none:
        process.setProgram(subject.program);
        break;
    case Profile::Tool::pages:
        environment.insert(QStringLiteral("LD_PRELOAD"), profile.file);
        environment.insert(QStringLiteral("VQ_EXACT_PAGES_LIBRARY"), QString::fromLatin1(kAppLibrary));
        process.setProcessEnvironment(environment);
        process.setProgram(subject.program);
        break;
    case Profile::Tool::heap:
        process.setProgram(QStringLiteral("heaptrack"));
        process.setArguments({QStringLiteral("-o"), profile.file, subject.program});
        break;
    case Profile::Tool::calls:
        // Mangled names: those the linker reads.
        process.setProgram(QStringLiteral("valgrind"));
        process.setArguments({QStringLiteral("--tool=callgrind"), QStringLiteral("--demangle=no"), QStringLiteral("--dump-line=no"),
                              QStringLiteral("--callgrind-out-file=") + profile.file, subject.program});
        break;
    }
    process.setStandardOutputFile(QProcess::nullDevice());
    Sample sample;
    bool drawn = false;
    QElapsedTimer clock;
    QByteArray pending;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        pending += process.readAllStandardError();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            const qsizetype at = line.indexOf(kMarker);
            if (!drawn && at >= 0) {
                sample.firstPageMs = double(clock.nsecsElapsed()) / 1e6;
                sample.page = QString::fromUtf8(line.mid(at + qsizetype(qstrlen(kMarker)))).trimmed();
                drawn = true;
            }
        }
    });
    clock.start();
    process.start();
    if (!process.waitForStarted(timeoutMs)) {
        std::fprintf(stderr, "%s: cannot start %s\n", qPrintable(subject.name), qPrintable(subject.program));
        return std::nullopt;
    }
    const bool ok = waitUntil([&] { return drawn || process.state() == QProcess::NotRunning; }, timeoutMs) && drawn;
    if (ok) {
        const qint64 shownAt = clock.elapsed();
        waitUntil([&] { return process.state() == QProcess::NotRunning; }, int(settleMs - (clock.elapsed() - shownAt)));
        for (const qint64 pid : processTree(process.processId())) {
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (status.open(QIODevice::ReadOnly)) {
                const QByteArray text = status.readAll();
                sample.rssMiB += statusKiB(text, "VmRSS") / 1024;
                sample.anonMiB += statusKiB(text, "RssAnon") / 1024;
                sample.fileMiB += statusKiB(text, "RssFile") / 1024;
            }
        }
        if (mappings) {
            sample.mappings = residentMappings(process.processId());
        }
        if (profile.tool == Profile::Tool::pages) {
            sample.constantsRead = constantsOnResidentPages(process.processId(), QString::fromLatin1(kAppLibrary));
        }
    }
    const bool ended = process.state() == QProcess::NotRunning;
    switch (profile.tool) {
    case Profile::Tool::none:
    case Profile::Tool::pages:
        process.kill();
        process.waitForFinished(5000);
        break;
    case Profile::Tool::heap:
        // heaptrack writes the rest of its file once the program has gone.
        terminateProgram(process.processId(), subject.program);
        process.waitForFinished(timeoutMs);
        break;
    case Profile::Tool::calls:
        // The program runs as valgrind's own process, which writes its file as it ends.
        process.terminate();
        process.waitForFinished(timeoutMs);
        break;
    }
    if (!ok || ended) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(subject.name),
                     ok ? "the program ended before its memory was read" : "no first page within the time-out");
        return std::nullopt;
    }
    return sample;
}

// The functions of `library` (the end of its path) that a callgrind profile saw run, by their
// mangled names, in the order the profile first names them.
QStringList functionsRun(const QString &profile, const QString &library)
{
    QFile file(profile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Callgrind names an object or a function once in full, as "(id) name", then by "(id)" alone.
    static const QRegularExpression entry(QStringLiteral("^(ob|cob|fn|cfn)=(?:\\((\\d+)\\))? ?(.*)$"));
    // A recursion depth ("'2") callgrind adds to a name.
    static const QRegularExpression depth(QStringLiteral("'\\d+$"));
    QHash<QString, QString> objects;
    QHash<QString, QString> functions;
    QString object;
    QStringList run;
    QSet<QString> seen;
    while (!file.atEnd()) {
        const QRegularExpressionMatch match = entry.match(QString::fromUtf8(file.readLine()).trimmed());
        if (!match.hasMatch()) {
            continue;
        }
        const QString kind = match.captured(1);
        const QString id = match.captured(2);
        const QString named = match.captured(3);
        const bool isObject = kind.endsWith(QLatin1String("ob"));
        QHash<QString, QString> &names = isObject ? objects : functions;
        if (!id.isEmpty() && !named.isEmpty()) {
            names.insert(id, named);
        }
        const QString name = id.isEmpty() ? named : names.value(id);
        if (kind == QLatin1String("ob")) {
            object = name;
        } else if (kind == QLatin1String("fn") && object.endsWith(library)) {
            const QString symbol = QString(name).remove(depth);
            // An address stands for code without a symbol.
            if (!symbol.startsWith(QLatin1String("0x")) && !seen.contains(symbol)) {
                seen.insert(symbol);
                run.push_back(symbol);
            }
        }
    }
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template<typename F>
std::vector<double> column(const Subject &subject, F field)
{
    std::vector<double> values;
    for (const Sample &sample : subject.samples) {
        values.push_back(field(sample));
    }
    return values;
}

// Sets the stored login token (or removes it); false when the Secret Service cannot be reached.
bool storeToken(const std::optional<QString> &token)
{
    SystemClock clock;
    KeychainSecureTokenStore store(clock);
    try {
        if (token) {
            QCoro::waitFor(store.write(*token));
        } else {
            QCoro::waitFor(store.remove());
        }
        return true;
    } catch (const std::exception &) {
        // SecureTokenStoreException: no Secret Service, or it failed.
        return false;
    }
}

// Each mapping's median resident size per subject, and the difference to the bare window's, for
// the `count` mappings that differ most.
void printMappingDifferences(const std::vector<Subject> &subjects, int count)
{
    QSet<QString> names;
    for (const Subject &subject : subjects) {
        for (const Sample &sample : subject.samples) {
            for (auto it = sample.mappings.cbegin(); it != sample.mappings.cend(); ++it) {
                names.insert(it.key());
            }
        }
    }
    struct Row {
        QString name;
        std::vector<double> rss;
        std::vector<double> anonymous;
        double largestDifference = 0;
    };
    std::vector<Row> rows;
    std::vector<double> totals(subjects.size(), 0);
    for (const QString &name : names) {
        Row row{name, {}, {}, 0};
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            row.rss.push_back(median(column(subjects[i], [&](const Sample &s) { return s.mappings.value(name).rss; })));
            row.anonymous.push_back(median(column(subjects[i], [&](const Sample &s) { return s.mappings.value(name).anonymous; })));
            totals[i] += row.rss.back();
            if (i > 0) {
                row.largestDifference = std::max(row.largestDifference, std::abs(row.rss.back() - row.rss.front()));
            }
        }
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.largestDifference > b.largestDifference; });
    std::printf("\nresident MiB by mapping (medians; in brackets the anonymous pages), the %d that differ most from the bare window's\n", count);
    std::printf("  %-44s", "mapping");
    for (const Subject &subject : subjects) {
        std::printf(" %22s", qPrintable(subject.name));
    }
    for (std::size_t i = 1; i < subjects.size(); ++i) {
        std::printf("   Δ %-9s", qPrintable(subjects[i].name.mid(subjects[i].name.lastIndexOf(QLatin1Char(' ')) + 1)));
    }
    std::printf("\n");
    for (int r = 0; r < count && r < int(rows.size()); ++r) {
        const Row &row = rows[std::size_t(r)];
        std::printf("  %-44s", qPrintable(row.name.left(44)));
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            std::printf("        %6.1f (%6.1f)", row.rss[i], row.anonymous[i]);
        }
        for (std::size_t i = 1; i < subjects.size(); ++i) {
            std::printf("   %+11.1f", row.rss[i] - row.rss.front());
        }
        std::printf("\n");
    }
    std::printf("  %-44s", "(sum of the medians)");
    for (const double total : totals) {
        std::printf("        %6.1f         ", total);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Launch to first page and resident memory at rest, against a bare Qt Quick window."));
    parser.addHelpOption();
    const QString here = QCoreApplication::applicationDirPath();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Rounds (each runs every subject once)."), QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption settleOption(QStringLiteral("settle"), QStringLiteral("Seconds after the first page before the memory is read."),
                                          QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption programOption(QStringLiteral("program"), QStringLiteral("The host program."), QStringLiteral("path"),
                                           QDir(here).filePath(QStringLiteral("../velmotin")));
    const QCommandLineOption bareOption(QStringLiteral("bare"), QStringLiteral("The bare window."), QStringLiteral("path"),
                                        QDir(here).filePath(QStringLiteral("bare_quick_window")));
    const QCommandLineOption signedOutOnly(QStringLiteral("signed-out-only"), QStringLiteral("Leave out the signed-in start."));
    const QCommandLineOption mappingsOption(QStringLiteral("mappings"),
                                            QStringLiteral("Print the largest resident mappings of the last round, and the mappings "
                                                           "that differ most from the bare window's (medians over the rounds)."),
                                            QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption heapOption(QStringLiteral("heap-profile"),
                                        QStringLiteral("After the rounds, start each subject once more under heaptrack and write its "
                                                       "allocations at rest into this folder (heaptrack_print -l shows them)."),
                                        QStringLiteral("folder"));
    const QCommandLineOption orderOption(
        QStringLiteral("startup-order"),
        QStringLiteral("After the rounds, start the program once more signed out and signed in under callgrind, and write the "
                       "functions of the app library those starts ran into this file (the order the release build links them in)."),
        QStringLiteral("file"));
    parser.addOptions({runsOption, settleOption, programOption, bareOption, signedOutOnly, mappingsOption, heapOption, orderOption});
    parser.process(application);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int settleMs = int(parser.value(settleOption).toDouble() * 1000);
    constexpr int timeoutMs = 60000;

    const QUrl origin(QStringLiteral(VQ_API_ORIGIN));
    if (origin.scheme() != QLatin1String("http") || origin.host() != QLatin1String("127.0.0.1") || origin.port() <= 0) {
        std::fprintf(stderr,
                     "This build talks to %s. Build with -DVQ_API_ORIGIN=http://127.0.0.1:PORT (and the analytics endpoint on "
                     "it), as bench/startup/run-startup-bench does, so that the program's requests stay on this machine.\n",
                     VQ_API_ORIGIN);
        return 2;
    }
    test::FakeCloud cloud(quint16(origin.port()));
    test::ClientExpectations expectations;
    expectations.appVersion = QStringLiteral(VQ_APP_VERSION);
    expectations.buildNumber = QStringLiteral(VQ_BUILD_NUMBER);
    cloud.setExpectations(expectations);
    cloud.setViolationHandler([](const QString &text) { std::fprintf(stderr, "fake cloud: %s\n", qPrintable(text)); });
    if (!cloud.isListening()) {
        std::fprintf(stderr, "Cannot serve the fake cloud on port %d\n", origin.port());
        return 1;
    }
    cloud.seedDemo();
    auto &users = cloud.area<test::FakeUserCloud>();
    const QString account = users.addAccount(QStringLiteral("+8613900139000"), QStringLiteral("bench-password"));
    const QString token = users.issueToken(account);
    // An account past the first-run flow: the signed-in start shows Home, as it does on every
    // start but the first.
    cloud.area<test::FakeOnboardingCloud>().setShowOnboarding(account, false);

    std::vector<Subject> subjects{
        {QStringLiteral("bare window"), parser.value(bareOption), false, {}},
        {QStringLiteral("app, signed out"), parser.value(programOption), false, {}},
    };
    if (!parser.isSet(signedOutOnly)) {
        if (storeToken(token) && storeToken(std::nullopt)) {
            subjects.push_back({QStringLiteral("app, signed in"), parser.value(programOption), true, {}});
        } else {
            std::fprintf(stderr, "No Secret Service: the signed-in start is left out (bench/startup/run-startup-bench provides one).\n");
        }
    }

    const int mappingCount = parser.value(mappingsOption).toInt();
    std::printf("%d rounds, memory read %.1f s after the first page; platform %s\n", runs, settleMs / 1000.0,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))));
    for (int round = 1; round <= runs; ++round) {
        for (Subject &subject : subjects) {
            if (subject.program == parser.value(programOption)) {
                storeToken(subject.signedIn ? std::optional(token) : std::nullopt);
            }
            const std::optional<Sample> sample = runOnce(subject, settleMs, timeoutMs, mappingCount > 0);
            if (!sample) {
                return 1;
            }
            std::printf("  round %d  %-16s first page %7.1f ms  RSS %6.1f MiB (anon %5.1f, file %5.1f)  %s\n", round,
                        qPrintable(subject.name), sample->firstPageMs, sample->rssMiB, sample->anonMiB, sample->fileMiB,
                        qPrintable(sample->page));
            if (round == runs) {
                const QStringList names = largestFirst(sample->mappings);
                for (int i = 0; i < mappingCount && i < names.size(); ++i) {
                    const Resident &resident = sample->mappings[names[i]];
                    std::printf("      %6.1f MiB (anon %5.1f)  %s\n", resident.rss, resident.anonymous, qPrintable(names[i]));
                }
            }
            std::fflush(stdout);
            subject.samples.push_back(*sample);
        }
    }
    storeToken(std::nullopt);

    const Subject &bare = subjects.front();
    const double bareMs = median(column(bare, [](const Sample &s) { return s.firstPageMs; }));
    const double bareMiB = median(column(bare, [](const Sample &s) { return s.rssMiB; }));
    std::printf("\nmedians                 first page     RSS      anon     file   ratio time  ratio RSS\n");
    for (const Subject &subject : subjects) {
        const double ms = median(column(subject, [](const Sample &s) { return s.firstPageMs; }));
        const double mib = median(column(subject, [](const Sample &s) { return s.rssMiB; }));
        // The ratio of each round's pair, then their median: robust against a drifting machine.
        std::vector<double> timeRatios;
        std::vector<double> memoryRatios;
        for (std::size_t i = 0; i < subject.samples.size(); ++i) {
            timeRatios.push_back(subject.samples[i].firstPageMs / bare.samples[i].firstPageMs);
            memoryRatios.push_back(subject.samples[i].rssMiB / bare.samples[i].rssMiB);
        }
        std::printf("  %-20s %8.1f ms %6.1f MiB %6.1f %8.1f     %5.2f×     %5.2f×\n", qPrintable(subject.name), ms, mib,
                    median(column(subject, [](const Sample &s) { return s.anonMiB; })),
                    median(column(subject, [](const Sample &s) { return s.fileMiB; })), median(timeRatios), median(memoryRatios));
    }
    std::printf("(ratios: the median of each round's ratio to the bare window; ratio of the medians: time %.2f×, RSS %.2f× signed out)\n",
                median(column(subjects[1], [](const Sample &s) { return s.firstPageMs; })) / bareMs,
                median(column(subjects[1], [](const Sample &s) { return s.rssMiB; })) / bareMiB);

    if (mappingCount > 0) {
        printMappingDifferences(subjects, mappingCount);
    }
    if (parser.isSet(heapOption)) {
        const QDir folder(parser.value(heapOption));
        folder.mkpath(QStringLiteral("."));
        std::printf("\nheap profiles at rest (heaptrack_print -l FILE: what each start still held when it was ended)\n");
        for (const Subject &subject : subjects) {
            if (subject.program == parser.value(programOption)) {
                storeToken(subject.signedIn ? std::optional(token) : std::nullopt);
            }
            const QString name = QString(subject.name).replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
            // heaptrack adds the extension of its compression.
            for (const QString &old : folder.entryList({name + QStringLiteral(".*")}, QDir::Files)) {
                QFile::remove(folder.filePath(old));
            }
            if (!runOnce(subject, settleMs, timeoutMs, false, {Profile::Tool::heap, folder.absoluteFilePath(name)})) {
                return 1;
            }
            const QStringList written = folder.entryList({name + QStringLiteral(".*")}, QDir::Files);
            std::printf("  %-20s %s\n", qPrintable(subject.name),
                        written.isEmpty() ? "(heaptrack wrote nothing)" : qPrintable(folder.absoluteFilePath(written.first())));
        }
        storeToken(std::nullopt);
    }
    if (parser.isSet(orderOption)) {
        // Each start of the app once under callgrind (the functions it runs), once more with only
        // the pages it reads resident (the constants it reads).
        const QString exactPages = QDir(here).filePath(QStringLiteral("libstartup_exact_pages.so"));
        QTemporaryDir profiles;
        QStringList functions;
        QStringList constants;
        QSet<QString> ordered;
        const auto add = [&ordered](QStringList &into, const QStringList &symbols) {
            for (const QString &symbol : symbols) {
                if (!ordered.contains(symbol)) {
                    ordered.insert(symbol);
                    into.push_back(symbol);
                }
            }
        };
        for (const Subject &subject : subjects) {
            if (subject.program != parser.value(programOption)) {
                continue;
            }
            storeToken(subject.signedIn ? std::optional(token) : std::nullopt);
            const QString file = profiles.filePath(QStringLiteral("callgrind.out"));
            // Under callgrind the program runs some fifty times slower: what it does in the first
            // seconds after its first page takes a minute there.
            if (!runOnce(subject, std::max(settleMs, 60000), 20 * timeoutMs, false, {Profile::Tool::calls, file})) {
                return 1;
            }
            const QStringList run = functionsRun(file, QString::fromLatin1(kAppLibrary));
            QFile::remove(file);
            const std::optional<Sample> pages = runOnce(subject, settleMs, timeoutMs, false, {Profile::Tool::pages, exactPages});
            if (!pages) {
                return 1;
            }
            std::printf("  %-20s %lld functions of the app library ran, %lld of its constants were read\n", qPrintable(subject.name),
                        static_cast<long long>(run.size()), static_cast<long long>(pages->constantsRead.size()));
            add(functions, run);
            add(constants, pages->constantsRead);
        }
        storeToken(std::nullopt);
        QFile out(parser.value(orderOption));
        if (functions.isEmpty() || constants.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "No start-up order written to %s\n", qPrintable(parser.value(orderOption)));
            return 1;
        }
        out.write("# The app library's functions that its start runs, then the constants it reads, signed out\n"
                  "# (the landing) and then signed in (Home); the release build lays them out first and together.\n"
                  "# Written by bench/startup/run-startup-bench --runs 1 --startup-order app/shell/startup_order.txt\n");
        out.write(functions.join(QLatin1Char('\n')).toUtf8() + '\n');
        out.write(constants.join(QLatin1Char('\n')).toUtf8() + '\n');
        std::printf("%lld functions and %lld constants written to %s\n", static_cast<long long>(functions.size()),
                    static_cast<long long>(constants.size()), qPrintable(out.fileName()));
    }
    return 0;
}
