#include "platform/PlatformWriteBack.h"

#include <algorithm>
#include <cerrno>

#include <QFileDevice>

#include "platform/PlatformFile.h"

namespace Platform {

bool WriteStartingWriteBack(QFileDevice& file, const char* data, int64_t count)
{
    // Small enough for the disk to start early, large enough that the
    // requests stay few; each piece asks the sync behind for one sync.
    constexpr int64_t Piece = TSyncBehind::DefaultEvery;
    TSyncBehind sync;
    const TFileHandle handle = TFileHandle(file.handle());
    bool ok = true;
    while (ok && count > 0) {
        const int64_t n = std::min(count, Piece);
        const qint64 at = file.pos();
        ok = sync.Error() == 0 && file.write(data, n) == n && file.flush();
        if (!ok)
            break;
        // Starting the write-back alone helps little on a disk with a cache
        // of its own; the sync behind is what keeps the closing flush short.
        StartWriteBack(handle, at, n);
        sync.Written(handle, n);
        data += n;
        count -= n;
    }
    const int writeError = errno;
    const int error = sync.Finish();
    errno = error != 0 ? error : writeError;
    return ok && error == 0;
}

}
