#include "platform/PlatformWriteBack.h"

#include <algorithm>

#include <QFileDevice>

#include "platform/PlatformFile.h"

namespace Platform {

bool WriteStartingWriteBack(QFileDevice& file, const char* data, int64_t count)
{
    // Small enough for the disk to start early, large enough that the
    // requests stay few.
    constexpr int64_t Piece = int64_t(8) << 20;
    while (count > 0) {
        const int64_t n = std::min(count, Piece);
        const qint64 at = file.pos();
        if (file.write(data, n) != n || !file.flush())
            return false;
        StartWriteBack(TFileHandle(file.handle()), at, n);
        data += n;
        count -= n;
    }
    return true;
}

}
