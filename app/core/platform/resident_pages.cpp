#include "resident_pages.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <vector>

namespace vq {

#ifdef Q_OS_LINUX

namespace {

struct Mapping {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool writable = false;
    QByteArray file; // device and inode
};

// Whether a page of [begin, end) present in memory is the process's own (a written copy of the
// file's page) rather than the file's; also when the page table cannot be read.
bool holdsWrittenPage(QFile &pagemap, std::uintptr_t begin, std::uintptr_t end, std::uintptr_t page)
{
    const qsizetype count = qsizetype((end - begin) / page);
    std::vector<std::uint64_t> entries(std::size_t(count), 0);
    const qint64 bytes = qint64(entries.size() * sizeof(std::uint64_t));
    if (!pagemap.seek(qint64(begin / page * sizeof(std::uint64_t)))
        || pagemap.read(reinterpret_cast<char *>(entries.data()), bytes) != bytes) {
        return true;
    }
    for (const std::uint64_t entry : entries) {
        const bool present = (entry >> 63) & 1;
        const bool fileOrShared = (entry >> 61) & 1;
        if (present && !fileOrShared) {
            return true;
        }
    }
    return false;
}

} // namespace

std::size_t releaseUnwrittenPagesOfFileAt(const void *address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!maps.open(QIODevice::ReadOnly) || !pagemap.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // "begin-end perms offset device inode path"
    std::vector<Mapping> mappings;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(4) == "0") {
            continue;
        }
        const QList<QByteArray> range = fields.at(0).split('-');
        mappings.push_back({std::uintptr_t(range.value(0).toULongLong(nullptr, 16)), std::uintptr_t(range.value(1).toULongLong(nullptr, 16)),
                            fields.at(1).contains('w'), fields.at(3) + ' ' + fields.at(4)});
    }
    const auto at = std::uintptr_t(address);
    QByteArray file;
    for (const Mapping &mapping : mappings) {
        if (mapping.begin <= at && at < mapping.end) {
            file = mapping.file;
        }
    }
    if (file.isEmpty()) {
        return 0;
    }
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    std::size_t released = 0;
    for (const Mapping &mapping : mappings) {
        if (mapping.file != file || mapping.writable || holdsWrittenPage(pagemap, mapping.begin, mapping.end, page)) {
            continue;
        }
        if (::madvise(reinterpret_cast<void *>(mapping.begin), mapping.end - mapping.begin, MADV_DONTNEED) == 0) {
            released += mapping.end - mapping.begin;
        }
    }
    return released;
}

#else

std::size_t releaseUnwrittenPagesOfFileAt(const void *)
{
    return 0;
}

#endif

} // namespace vq
