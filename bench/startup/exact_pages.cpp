// Preloaded into the program by bench_startup (--startup-order): makes the resident pages of one
// library those its start really reads. Once the library named by VQ_EXACT_PAGES_LIBRARY (the end
// of its path) has been opened, its mappings that hold no page of their own are dropped, read-ahead
// is turned off for them and the file leaves the page cache: from then on a page of it is resident
// only where it has been read, not for being near one (the system maps the cached pages around each
// page it reads in). Its static initialisers have run by then; what they read is read again later
// or was the start's anyway. The pages go as the app gives back its start-up pages
// (releaseUnwrittenPagesOfFileAt): only mappings that hold no page the process wrote.
#include "platform/resident_pages.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns read-ahead off for the library's mappings and returns the path of its file.
std::string readAtRandom(const char *library)
{
    std::FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps) {
        return {};
    }
    std::string path;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char file[4096] = {};
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %4095s", &begin, &end, file) != 3) {
            continue;
        }
        const std::size_t length = std::strlen(file);
        const std::size_t nameLength = std::strlen(library);
        if (length < nameLength || std::strcmp(file + length - nameLength, library) != 0) {
            continue;
        }
        path = file;
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_RANDOM);
    }
    std::fclose(maps);
    return path;
}

void forgetPagesOf(void *handle, const char *library)
{
    link_map *loaded = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &loaded) != 0 || !loaded) {
        return;
    }
    const std::string path = readAtRandom(library);
    // The library's first mapping starts at its load address.
    vq::releaseUnwrittenPagesOfFileAt(reinterpret_cast<const void *>(loaded->l_addr));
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
        forgetPagesOf(handle, library);
    }
    return handle;
}
