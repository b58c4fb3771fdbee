// SavedCopy.cpp — what a saved copy of the work file must not carry.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "document/Kmd.h"
#include "foundation/Messages.h"

namespace {

// pwrite may write less than asked, so the loop goes on from the bytes already done. An
// interrupted call is repeated, and a result of zero counts as failure so the loop can't run
// forever.
bool WriteFully(int fd, uint64_t pos, const void* data, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, static_cast<const char*>(data) + done, n - done, off_t(pos + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += size_t(w);
    }
    return true;
}

}

// Entries are read from the open map but written into the copy at the same file positions, so the
// copy must have the same layout as the map.
bool TKmd::WipeUndoDataInSavedCopy(const QString& savedCopy)
{
    const int fd = ::open(QFile::encodeName(savedCopy).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        InternalErrorMessage(QStringLiteral("Index.WipeUndoDataInSavedCopy"), savedCopy);
        return false;
    }
    bool ok = true;
    bool wrote = false;
    std::vector<char> zeros;
    for (uint32_t l = 1; l <= nIndex && ok; ++l) {
        const TObjectIndex* e = Entry(l);
        if (!e || e->Status != isDeletedForUndo)
            continue;
        // A free entry keeps where its space lies and nothing of the object.
        TObjectIndex free;
        free.Pos = e->Pos;
        free.Len = e->Len;
        free.Status = isDeleted;
        // Each block holds 256 entries of 40 bytes. Object 300 lies in block 1 at place 43, which
        // is 1720 bytes after that block's BlockFilePos.
        const uint32_t at = Block((l - 1) / 256)->BlockFilePos + 40 * ((l - 1) % 256);
        ok = WriteFully(fd, at, &free, sizeof free);
        // The object's data is overwritten with zeros over its whole length; an entry without a
        // position or length has none to overwrite.
        if (ok && e->Pos != 0 && e->Len != 0) {
            zeros.assign(e->Len, 0);
            ok = WriteFully(fd, e->Pos, zeros.data(), zeros.size());
        }
        wrote = true;
    }
    // A copy in which nothing was replaced needs no flush.
    if (ok && wrote)
        ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        InternalErrorMessage(QStringLiteral("Index.WipeUndoDataInSavedCopy"), savedCopy);
    return ok;
}
