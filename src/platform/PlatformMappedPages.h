// PlatformMappedPages.h — giving back the memory of a file read through a
// private mapping once it has been read, and of a buffer of our own once
// its bytes are no longer wanted.
#pragma once
#include <cstddef>

namespace Platform {

// Gives back the resident pages of the whole pages within [data, data +
// bytes) of a private file mapping, when none of them was written: the
// mapping stays and reads its pages from the file (the system's cache) again
// when touched. False, and nothing given back, when a page was written, the
// range is no such mapping, or the system cannot tell (then the pages keep
// what they hold).
bool GiveBackUnwrittenPages(const void* data, size_t bytes);
// True when no page that [data, data + bytes) touches was written since it
// was mapped privately from a file: the range holds the file's bytes. False
// when one was, or the system cannot tell.
bool MappedPagesUnwritten(const void* data, size_t bytes);
// Gives back the resident pages of the whole pages within [data, data +
// bytes) of the process's own memory (a buffer it keeps but no longer reads):
// they read as zeros when next touched, the bytes of the pages cut at either
// end keep what they hold. Returns the bytes given back, 0 when the range
// holds no whole page or the system refused.
size_t GiveBackOwnPages(void* data, size_t bytes);

}
