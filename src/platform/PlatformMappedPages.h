// PlatformMappedPages.h — giving back the memory of a file read through a
// private mapping once it has been read.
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

}
