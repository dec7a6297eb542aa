// Preloaded into the program by bench_startup (--startup-order): makes the resident pages of one
// library those its start really reads. Once the library named by VQ_EXACT_PAGES_LIBRARY (the end
// of its path) has been opened, its mappings that hold no page of their own are dropped, read-ahead
// is turned off for them and the file leaves the page cache: from then on a page of it is resident
// only where it has been read, not for being near one (the system maps the cached pages around each
// page it reads in). Its static initialisers have run by then; what they read is read again later
// or was the start's anyway.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether [begin, end) holds a page written by the process (relocated pointers): such a mapping
// keeps its pages, which no longer come from the file.
bool holdsOwnPages(std::uintptr_t begin, std::uintptr_t end)
{
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY);
    if (pagemap < 0) {
        return true;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    bool own = false;
    for (std::uintptr_t at = begin; at < end && !own; at += std::uintptr_t(page)) {
        std::uint64_t entry = 0;
        if (::pread(pagemap, &entry, sizeof entry, off_t(at / std::uintptr_t(page) * sizeof entry)) != sizeof entry) {
            own = true;
        }
        const bool present = (entry >> 63) & 1;
        const bool fileOrShared = (entry >> 61) & 1;
        own = own || (present && !fileOrShared);
    }
    ::close(pagemap);
    return own;
}

void forgetPagesOf(const char *library)
{
    std::FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps) {
        return;
    }
    std::string path;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char permissions[8] = {};
        char file[4096] = {};
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %4095s", &begin, &end, permissions, file) != 4) {
            continue;
        }
        const std::size_t length = std::strlen(file);
        const std::size_t nameLength = std::strlen(library);
        if (length < nameLength || std::strcmp(file + length - nameLength, library) != 0) {
            continue;
        }
        path = file;
        void *start = reinterpret_cast<void *>(begin);
        ::madvise(start, end - begin, MADV_RANDOM);
        if (permissions[1] != 'w' && !holdsOwnPages(begin, end)) {
            ::madvise(start, end - begin, MADV_DONTNEED);
        }
    }
    std::fclose(maps);
    if (!path.empty()) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

} // namespace

extern "C" void *dlopen(const char *file, int mode)
{
    using Open = void *(*)(const char *, int);
    static const Open next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    void *handle = next(file, mode);
    const char *library = std::getenv("VQ_EXACT_PAGES_LIBRARY");
    if (handle && file && library && *library && std::strstr(file, library)) {
        forgetPagesOf(library);
    }
    return handle;
}
