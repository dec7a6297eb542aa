#include "resident_pages.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vq {

#ifdef Q_OS_LINUX

namespace {

// One line of /proc/self/maps: "begin-end perms offset device inode path".
struct Mapping {
    unsigned long begin = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    unsigned long long inode = 0;
    char device[16] = {};
};

// The mappings one at a time, read without growing the heap: this runs at rest, and what it
// allocated would stay in the heap after it.
class MappingReader
{
public:
    MappingReader()
        : m_maps(std::fopen("/proc/self/maps", "r"))
    {
    }
    ~MappingReader()
    {
        if (m_maps) {
            std::fclose(m_maps);
        }
    }
    MappingReader(const MappingReader &) = delete;
    MappingReader &operator=(const MappingReader &) = delete;

    bool next(Mapping &mapping)
    {
        char line[4096];
        while (m_maps && std::fgets(line, sizeof line, m_maps)) {
            if (std::sscanf(line, "%lx-%lx %4s %*s %15s %llu", &mapping.begin, &mapping.end, mapping.permissions, mapping.device, &mapping.inode)
                == 5) {
                return true;
            }
        }
        return false;
    }

private:
    std::FILE *m_maps = nullptr;
};

bool sameFile(const Mapping &a, const Mapping &b)
{
    return a.inode == b.inode && std::strcmp(a.device, b.device) == 0;
}

// Whether a page of [begin, end) present in memory is the process's own (a written copy of the
// file's page) rather than the file's; also when the page table cannot be read.
bool holdsWrittenPage(int pagemap, unsigned long begin, unsigned long end, unsigned long page)
{
    std::uint64_t entries[512];
    for (unsigned long at = begin; at < end;) {
        const unsigned long count = std::min<unsigned long>((end - at) / page, std::size(entries));
        const auto bytes = ssize_t(count * sizeof(std::uint64_t));
        if (::pread(pagemap, entries, std::size_t(bytes), off_t(at / page * sizeof(std::uint64_t))) != bytes) {
            return true;
        }
        for (unsigned long i = 0; i < count; ++i) {
            const bool present = (entries[i] >> 63) & 1;
            const bool fileOrShared = (entries[i] >> 61) & 1;
            if (present && !fileOrShared) {
                return true;
            }
        }
        at += count * page;
    }
    return false;
}

} // namespace

std::size_t releaseUnwrittenPagesOfFileAt(const void *address)
{
    const auto at = reinterpret_cast<unsigned long>(address);
    Mapping file;
    bool found = false;
    MappingReader search;
    while (!found && search.next(file)) {
        found = file.begin <= at && at < file.end && file.inode != 0;
    }
    const int pagemap = found ? ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC) : -1;
    if (pagemap < 0) {
        return 0;
    }
    const auto page = static_cast<unsigned long>(::sysconf(_SC_PAGESIZE));
    std::size_t released = 0;
    MappingReader all;
    Mapping mapping;
    while (all.next(mapping)) {
        const bool writable = std::strchr(mapping.permissions, 'w');
        if (!sameFile(mapping, file) || writable || holdsWrittenPage(pagemap, mapping.begin, mapping.end, page)) {
            continue;
        }
        if (::madvise(reinterpret_cast<void *>(mapping.begin), mapping.end - mapping.begin, MADV_DONTNEED) == 0) {
            released += mapping.end - mapping.begin;
        }
    }
    ::close(pagemap);
    return released;
}

#else

std::size_t releaseUnwrittenPagesOfFileAt(const void *)
{
    return 0;
}

#endif

} // namespace vq
