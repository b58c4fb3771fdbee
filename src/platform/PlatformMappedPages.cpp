#include "platform/PlatformMappedPages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Platform {

#if defined(__linux__)
namespace {

// The kernel's page map: per page, bit 63 present, bit 62 swapped, bit 61 a
// file's page (in a private mapping: not copied by a write).
constexpr uint64_t PagePresent = uint64_t(1) << 63;
constexpr uint64_t PageSwapped = uint64_t(1) << 62;
constexpr uint64_t PageOfFile = uint64_t(1) << 61;

// True when every page from first (count pages) is the file's own: present
// and the file's, or not present and never swapped out (a written page of a
// private mapping is anonymous and, without swap, stays present).
bool AllPagesUnwritten(uintptr_t first, size_t count, size_t page)
{
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<uint64_t> entries(std::min<size_t>(count, 65536));
    bool unwritten = true;
    for (size_t done = 0; unwritten && done < count;) {
        const size_t n = std::min(entries.size(), count - done);
        const off_t at = off_t((first / page + done) * sizeof(uint64_t));
        const ssize_t got = ::pread(fd, entries.data(), n * sizeof(uint64_t), at);
        if (got != ssize_t(n * sizeof(uint64_t))) {
            unwritten = false;
            break;
        }
        for (size_t i = 0; i < n && unwritten; ++i) {
            const uint64_t e = entries[i];
            unwritten = (e & PagePresent) ? (e & PageOfFile) != 0 : (e & PageSwapped) == 0;
        }
        done += n;
    }
    ::close(fd);
    return unwritten;
}

// The whole pages within the range; false when there is none.
bool WholePages(const void* data, size_t bytes, uintptr_t& begin, uintptr_t& end, size_t& page)
{
    if (!data || bytes == 0)
        return false;
    page = size_t(::sysconf(_SC_PAGESIZE));
    begin = (uintptr_t(data) + page - 1) & ~uintptr_t(page - 1);
    end = (uintptr_t(data) + bytes) & ~uintptr_t(page - 1);
    return end > begin;
}

}  // namespace
#endif

bool GiveBackUnwrittenPages(const void* data, size_t bytes)
{
#if defined(__linux__)
    uintptr_t begin = 0, end = 0;
    size_t page = 0;
    if (!WholePages(data, bytes, begin, end, page) || !AllPagesUnwritten(begin, (end - begin) / page, page))
        return false;
    // Unwritten pages of a private file mapping come back from the file.
    return ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

bool MappedPagesUnwritten(const void* data, size_t bytes)
{
#if defined(__linux__)
    if (!data || bytes == 0)
        return false;
    // Every page the range touches, the partial ones too.
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = uintptr_t(data) & ~uintptr_t(page - 1);
    const uintptr_t end = (uintptr_t(data) + bytes + page - 1) & ~uintptr_t(page - 1);
    return AllPagesUnwritten(begin, (end - begin) / page, page);
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

size_t GiveBackOwnPages(void* data, size_t bytes)
{
#if defined(__linux__)
    uintptr_t begin = 0, end = 0;
    size_t page = 0;
    if (!WholePages(data, bytes, begin, end, page))
        return 0;
    // Private anonymous pages come back zeroed: the caller wants none of their bytes.
    return ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0 ? size_t(end - begin) : 0;
#else
    (void)data;
    (void)bytes;
    return 0;
#endif
}

}
