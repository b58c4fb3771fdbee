// PlatformWriteBack.h — large writes that the disk takes while they are
// still being written.
#pragma once
#include <cstdint>

class QFileDevice;

namespace Platform {

// Writes count bytes at the file's position in pieces of a few megabytes:
// the disk's write of each piece starts once it is written, and a thread of
// its own makes the pieces durable a few megabytes behind the writer, so
// that the flush that makes the file durable waits only for the last
// pieces. False when a piece is not written whole or a sync behind failed
// (errno then says why): the system tells a failed write-back once, so the
// file's closing flush may not.
bool WriteStartingWriteBack(QFileDevice& file, const char* data, int64_t count);

}
