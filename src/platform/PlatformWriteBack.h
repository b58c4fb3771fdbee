// PlatformWriteBack.h — large writes that the disk starts taking while they
// are still being written.
#pragma once
#include <cstdint>

class QFileDevice;

namespace Platform {

// Writes count bytes at the file's position in pieces of a few megabytes and
// starts the disk's write of each piece once it is written, so that the
// flush that makes the file durable waits only for the last pieces. False
// when a piece is not written whole.
bool WriteStartingWriteBack(QFileDevice& file, const char* data, int64_t count);

}
