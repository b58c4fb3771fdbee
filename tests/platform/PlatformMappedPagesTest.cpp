// A private file mapping gives its pages back only while none was written,
// and reads the file's bytes again afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>
#include <QFile>

#include "platform/PlatformMappedPages.h"
#include "support/TestSupport.h"

namespace {

// Pages of the range resident in this process (the kernel's page map).
size_t ResidentPages(const char* p, size_t pages, size_t page)
{
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return size_t(-1);
    size_t resident = 0;
    for (size_t i = 0; i < pages; ++i) {
        uint64_t e = 0;
        if (::pread(fd, &e, sizeof e, off_t((uintptr_t(p) / page + i) * sizeof e)) == ssize_t(sizeof e) &&
            (e >> 63) != 0)
            ++resident;
    }
    ::close(fd);
    return resident;
}

}  // namespace

TEST(PlatformMappedPages, GivesBackOnlyPagesNoWriteCopied)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    constexpr size_t pages = 8;
    ZelkTest::TTempFolder folder;
    const QString name = folder.File(QStringLiteral("grid.bin"));
    QByteArray bytes(qsizetype(pages * page), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* base = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(base, MAP_FAILED);
    char* p = static_cast<char*>(base);
    volatile char sum = 0;
    for (size_t i = 0; i < pages * page; i += page)
        sum = char(sum + p[i]);
    ASSERT_EQ(ResidentPages(p, pages, page), pages);

    struct Case { const char* what; size_t from, bytes; bool given; size_t residentAfter; };
    const Case cases[] = {
        // Less than one whole page: nothing to give.
        {"a page less a byte", 1, page - 1, false, pages},
        // Whole pages inside the range only: the partial ones at both ends stay.
        {"one page and a byte on each side", page - 1, page + 2, true, pages - 1},
        {"the whole mapping", 0, pages * page, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < pages * page; i += page)
            sum = char(sum + p[i]);
        EXPECT_EQ(Platform::GiveBackUnwrittenPages(p + c.from, c.bytes), c.given);
        EXPECT_EQ(ResidentPages(p, pages, page), c.residentAfter);
        EXPECT_EQ(std::memcmp(p, bytes.constData(), pages * page), 0);
    }

    EXPECT_TRUE(Platform::MappedPagesUnwritten(p + 1, 1));
    EXPECT_TRUE(Platform::MappedPagesUnwritten(p, pages * page));
    // One written byte: the mapping's copy of that page must stay, and any
    // range touching that page, even by a byte, is written.
    p[3 * page + 5] = 'w';
    EXPECT_TRUE(Platform::MappedPagesUnwritten(p, 3 * page));
    EXPECT_FALSE(Platform::MappedPagesUnwritten(p + 3 * page - 1, 2));
    EXPECT_FALSE(Platform::MappedPagesUnwritten(p + 4 * page - 1, 1));
    EXPECT_TRUE(Platform::MappedPagesUnwritten(p + 4 * page, 1));
    EXPECT_FALSE(Platform::GiveBackUnwrittenPages(p, pages * page));
    EXPECT_EQ(p[3 * page + 5], 'w');
    EXPECT_EQ(std::memcmp(p, bytes.constData(), 3 * page + 5), 0);
    ::munmap(base, pages * page);

    // Memory of the process's own is not a file's mapping.
    std::vector<char> own(pages * page, 'x');
    EXPECT_FALSE(Platform::GiveBackUnwrittenPages(own.data(), own.size()));
    EXPECT_FALSE(Platform::MappedPagesUnwritten(own.data() + page, page));
    EXPECT_EQ(own[page], 'x');
}

// A buffer of our own gives back the whole pages its range holds, which
// read as zeros after; the bytes of the pages cut at either end stay.
TEST(PlatformMappedPages, OwnBufferGivesBackItsWholePagesOnly)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    constexpr size_t pages = 4;
    void* base = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(base, MAP_FAILED);
    char* p = static_cast<char*>(base);

    struct Case { const char* what; size_t from, bytes; size_t given; size_t firstZero, endZero; };
    const Case cases[] = {
        {"no byte", 0, 0, 0, 0, 0},
        {"a page less a byte", 0, page - 1, 0, 0, 0},
        {"one page from a page's start", 0, page, page, 0, page},
        {"one page from a byte in", 1, page, 0, 0, 0},
        {"to a byte short of the third page's end", 1, 3 * page - 2, page, page, 2 * page},
        {"to the third page's end", 1, 3 * page - 1, 2 * page, page, 3 * page},
        {"the whole buffer", 0, pages * page, pages * page, 0, pages * page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(p, 'b', pages * page);
        EXPECT_EQ(Platform::GiveBackOwnPages(p + c.from, c.bytes), c.given);
        EXPECT_EQ(ResidentPages(p, pages, page), pages - c.given / page);
        for (size_t i = 0; i < pages * page; ++i)
            if (p[i] != (i >= c.firstZero && i < c.endZero ? 0 : 'b')) {
                ADD_FAILURE() << "byte " << i << " is " << int(p[i]);
                break;
            }
    }
    EXPECT_EQ(Platform::GiveBackOwnPages(nullptr, pages * page), 0u);
    ::munmap(base, pages * page);
}
