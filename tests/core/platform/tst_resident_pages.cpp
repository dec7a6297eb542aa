#include "platform/resident_pages.h"
#include "suite_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <memory>

using namespace vq;

namespace {

constexpr int kPages = 8;

#ifdef Q_OS_LINUX

std::size_t pageSize()
{
    return std::size_t(::sysconf(_SC_PAGESIZE));
}

// How many of the `count` pages from `start` are in memory, by the process's page table.
int residentPages(const void *start, int count)
{
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!pagemap.open(QIODevice::ReadOnly)) {
        return -1;
    }
    int resident = 0;
    for (int i = 0; i < count; ++i) {
        std::uint64_t entry = 0;
        const auto page = std::uintptr_t(start) / pageSize() + std::uintptr_t(i);
        if (!pagemap.seek(qint64(page * sizeof entry)) || pagemap.read(reinterpret_cast<char *>(&entry), sizeof entry) != sizeof entry) {
            return -1;
        }
        resident += int((entry >> 63) & 1);
    }
    return resident;
}

// Reads one byte of every page, so that each is in memory.
int touch(const char *start, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += static_cast<const volatile char *>(start)[std::size_t(i) * pageSize()];
    }
    return sum;
}

#endif

} // namespace

class TestResidentPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A file mapped three times: read only; read only after the process wrote a page of its copy
    // (as the loader does to a library's relocated pointers); writable, only read so far. The
    // first mapping's pages are given back and read the file again; the second keeps its pages and
    // what was written into them; the third, which the process may write to at any time, keeps its
    // pages too.
    void givesBackOnlyPagesTheProcessNeverWrote()
    {
#ifndef Q_OS_LINUX
        QSKIP("Reads the page table of a Linux process");
#else
        // A file with a name, as a library has (an unnamed temporary file is listed otherwise).
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("library.so")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qsizetype size = qsizetype(kPages * pageSize());
        QByteArray content(size, 'f');
        QVERIFY(file.write(content) == size);
        QVERIFY(file.flush());

        auto *clean = static_cast<char *>(::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE, file.handle(), 0));
        auto *written = static_cast<char *>(::mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE, file.handle(), 0));
        auto *writable = static_cast<char *>(::mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE, file.handle(), 0));
        QVERIFY(clean != MAP_FAILED);
        QVERIFY(written != MAP_FAILED);
        QVERIFY(writable != MAP_FAILED);
        touch(clean, kPages);
        touch(written, kPages);
        touch(writable, kPages);
        for (const int writtenPage : {1, 3, 4, 6}) {
            written[pageSize() * std::size_t(writtenPage)] = 'w';
        }
        QCOMPARE(::mprotect(written, std::size_t(size), PROT_READ), 0);
        const auto openFiles = QDir(QStringLiteral("/proc/self/fd")).count();
        QCOMPARE(residentPages(clean, kPages), kPages);
        QCOMPARE(residentPages(written, kPages), kPages);
        QCOMPARE(residentPages(writable, kPages), kPages);

        // Asked through an address inside the file's clean mapping: that mapping alone.
        QCOMPARE(releaseUnwrittenPagesOfFileAt(clean + pageSize() * 5 + 7), std::size_t(size));
        QCOMPARE(residentPages(clean, kPages), 0);
        QCOMPARE(residentPages(written, kPages), kPages);
        QCOMPARE(residentPages(writable, kPages), kPages);
        QCOMPARE(written[pageSize() * 3], 'w');
        QCOMPARE(written[pageSize() * 2], 'f');
        // Nothing it read stays open.
        QCOMPARE(QDir(QStringLiteral("/proc/self/fd")).count(), openFiles);
        // Read again, from the file.
        QCOMPARE(clean[pageSize() * 3], 'f');
        QCOMPARE(residentPages(clean + pageSize() * 3, 1), 1);

        // Asked through the mapping with the written page: the clean one is still the file's.
        touch(clean, kPages);
        QCOMPARE(releaseUnwrittenPagesOfFileAt(written), std::size_t(size));
        QCOMPARE(residentPages(clean, kPages), 0);
        QCOMPARE(written[pageSize() * 3], 'w');

        ::munmap(clean, std::size_t(size));
        ::munmap(written, std::size_t(size));
        ::munmap(writable, std::size_t(size));
#endif
    }

    // Memory of no file (the stack, the heap) is never given back.
    void nothingForMemoryOfNoFile()
    {
        int onTheStack = 1;
        QCOMPARE(releaseUnwrittenPagesOfFileAt(&onTheStack), std::size_t(0));
        QCOMPARE(onTheStack, 1);
        auto onTheHeap = std::make_unique<int>(2);
        QCOMPARE(releaseUnwrittenPagesOfFileAt(onTheHeap.get()), std::size_t(0));
        QCOMPARE(*onTheHeap, 2);
    }
};

VQ_TEST_GUILESS_MAIN(TestResidentPages)
#include "tst_resident_pages.moc"
