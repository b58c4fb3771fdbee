/*
 * Reads and writes one file in blocks, fixed slots or lines, and words its failures for the user.
 * FilePos is the logical position; line reading fetches ahead into Buffer, so the handle stands
 * beyond FilePos until fSeek drops the read-ahead. Input and output errors in fSeek, fRead and
 * fWrite show a message and throw EFileError, which the copying and slot methods catch.
 * CopyOpenFile writes a new file, flushes it, compares its tail on the disk and only then lets it
 * replace the destination.
 */
#include "foundation/FileClass.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <QThread>

#include "foundation/StringNames.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace {

constexpr uint32_t kCopyBuffer = 8u * 1024 * 1024;
constexpr uint32_t kStreamBuffer = 1024u * 1024;
constexpr uint32_t kFindBuffer = 16u * 1024;
// Has to exceed kLinePiece: ReadLine takes 64 bytes from a buffer of at least 128, so bytes stay
// behind, the last of which may be a CR whose LF is still to come.
constexpr int kRefill = 128;
constexpr int kLinePiece = 64;
constexpr int kBackwardWindow = 256;
const QString kCrLf = QStringLiteral("\r\n");

QString (*MapFileNameHook)() = nullptr;

// Doubles quotes inside the name, so the end of the quoted part stays clear: it's.txt becomes
// 'it''s.txt'.
QString InQuotes(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString MessageOf(const std::exception& e) {
    if (const auto* f = dynamic_cast<const EFileError*>(&e))
        return f->Message();
    return QString::fromLocal8Bit(e.what());
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The folder of a name with its trailing "/", empty for a bare name.
QString FolderWithSlash(const QString& name) { return name.left(name.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

EFileError::EFileError(const QString& message) : std::runtime_error(message.toStdString()), Text(message) {}

TFileClass::~TFileClass() { fClose(); }

QString TFileClass::QuotedName() const { return InQuotes(FileName); }

// Throws, so code after a call runs only on success. The reason is fetched first, because showing
// the message may itself change the last error.
void TFileClass::Fail(const QString& text, const QString& detail, QString reason) {
    if (reason.isEmpty())
        reason = Platform::LastFileErrorText();
    ErrorMessage(text, detail, 0, true);
    throw EFileError(MergeMessageParts(text, detail) + kCrLf + reason);
}

void TFileClass::FailWithReason(const QString& text, const QString& detail) {
    const int error = Platform::LastFileError();
    const QString shown = MergeMessageParts(text, detail) + kCrLf + PlainFileErrorText(error);
    ErrorMessage(shown, QString(), 0, false);
    throw EFileError(shown);
}

// Clearing Buffer keeps bytes of the previous file out of the new one. FilePos and Eof are reset
// by the openers, once they have a handle.
bool TFileClass::fCloseIfFileOpenAndSetFileName(const QString& sFileName) {
    try {
        fClose();
        FileName = sFileName;
        Buffer.clear();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFileClass.fCloseIfFileOpenAndSetFileName"), MessageOf(e));
        return false;
    }
}

bool TFileClass::OpenWith(const QString& sFileName, Platform::TFileHandle (*open)(const QString&), bool readOnly,
                          const QString& failText, const QString& failDetail) {
    if (!fCloseIfFileOpenAndSetFileName(sFileName))
        return false;
    const Platform::TFileHandle h = open(sFileName);
    if (h == Platform::InvalidFileHandle)
        FailWithReason(failText, failDetail);
    iFileHandle = h;
    IsOpen = true;
    ReadOnly = readOnly;
    FilePos = 0;
    Eof = false;
    return true;
}

bool TFileClass::fCreate(const QString& sFileName) {
    return OpenWith(sFileName, Platform::FileCreate, false, s_CannotCreate, InQuotes(sFileName));
}

bool TFileClass::fOpen(const QString& sFileName) {
    return OpenWith(sFileName, Platform::FileOpenReadWrite, false, s_CannotOpen, sFileName);
}

bool TFileClass::fOpenReadOnly(const QString& sFileName) {
    return OpenWith(sFileName, Platform::FileOpenReadOnly, true, s_CannotOpen, sFileName);
}

// Tests for write access by reading the first four bytes and writing the same four back. A file of
// 3 bytes gives a read of 3 and is refused. Unlike fOpen, a failed open or test shows no message.
bool TFileClass::fTryOpen(const QString& sFileName) {
    if (!fCloseIfFileOpenAndSetFileName(sFileName))
        return false;
    const Platform::TFileHandle h = Platform::FileOpenReadWrite(sFileName);
    if (h == Platform::InvalidFileHandle)
        return false;
    char head[4];
    const bool writable = Platform::FileRead(h, head, 4) == 4 && Platform::FileSeek(h, 0) == 0 &&
                          Platform::FileWrite(h, head, 4) == 4 && Platform::FileSeek(h, 0) == 0;
    if (!writable) {
        Platform::FileClose(h);
        return false;
    }
    iFileHandle = h;
    IsOpen = true;
    ReadOnly = false;
    FilePos = 0;
    Eof = false;
    return true;
}

// Brings the handle and FilePos together: fSeek(FilePos) keeps the logical position but drops the
// read-ahead, which is needed between reading lines and handling blocks. FilePos changes only on
// success, so the message shows the old position.
bool TFileClass::fSeek(uint32_t Pos) {
    Buffer.clear();
    if (Platform::FileSeek(iFileHandle, Pos) < 0)
        Fail(s_CannotRead, QStringLiteral("(1)") + kCrLf + QuotedName() + QStringLiteral("Seek: ") + kCrLf +
                               QString::number(FilePos));
    FilePos = Pos;
    Eof = false;
    return true;
}

uint32_t TFileClass::fSize() {
    if (!IsOpen)
        return 0;
    const int64_t size = Platform::FileSize(iFileHandle);
    if (size < 0)
        Fail(s_CannotRead, QStringLiteral(" (4)") + kCrLf + QuotedName() + kCrLf + QStringLiteral("File size:") +
                               QString::number(Platform::FileSizeByName(FileName)));
    // A file of 5 GiB gives 5368709120 - 4294967296 = 1073741824, so the check below fails once
    // FilePos is past 1 GiB.
    const auto low = uint32_t(uint64_t(size) & 0xFFFFFFFFu);
    // A file past 4 GiB shows as its low 32 bits; caught where that falls
    // below what has been read or written already.
    if (low < FilePos)
        Fail(s_CannotRead, QStringLiteral(" (3)") + kCrLf + QuotedName() + kCrLf +
                               QStringLiteral("Problem with 4GB file size!") + kCrLf + QStringLiteral("File size:") +
                               QString::number(Platform::FileSizeByName(FileName)));
    return low;
}

// Delivers all Count bytes or throws; FilePos moves only for a complete read. It ignores Buffer,
// so after reading lines fSeek(FilePos) has to come first.
bool TFileClass::fRead(void* iVar, uint32_t Count) {
    if (!IsOpen)
        return false;
    const int64_t got = Platform::FileRead(iFileHandle, iVar, Count);
    if (got != int64_t(Count))
        Fail(s_CannotRead,
             QStringLiteral(" (2)") + kCrLf + QuotedName() + kCrLf + QStringLiteral("fRead: ") +
                 CardinalToThousandsStr(FilePos) + kCrLf + QStringLiteral("fCount: ") + CardinalToThousandsStr(Count),
             got >= 0 ? QStringLiteral("The file ends before the bytes asked for.") : QString());
    FilePos += Count;
    return true;
}

// Writes at the handle, so an fSeek must come first after reading lines. A partial write counts as
// a failure.
bool TFileClass::fWrite(const void* iVar, uint32_t Count) {
    if (!IsOpen) {
        InternalErrorMessage(QStringLiteral("TFileClass.fWrite: File is not open!") + kCrLf + QuotedName());
        return false;
    }
    if (Platform::FileWrite(iFileHandle, iVar, Count) != int64_t(Count))
        FailWithReason(s_CannotWrite, FileName);
    FilePos += Count;
    return true;
}

void TFileClass::CountWritten(uint32_t Count, int error) {
    if (error != 0) {
        errno = error;   // the reason the box gives is read from it
        FailWithReason(s_CannotWrite, FileName);
    }
    FilePos += Count;
}

// Copies in chunks: 2.5 MiB go as 1, 1 and 0.5. Failures are reported and end here; chunks already
// written stay in the stream.
void TFileClass::fReadToStream(QIODevice& Stream, uint32_t Count) {
    try {
        fSeek(FilePos);
        std::vector<char> buffer(std::min(Count, kStreamBuffer));
        uint32_t left = Count;
        uint32_t chunk;
        do {
            chunk = std::min(left, kStreamBuffer);
            if (chunk == 0)
                break;
            if (!fRead(buffer.data(), chunk))
                throw EFileError(QStringLiteral("File is not open"));
            if (Stream.write(buffer.data(), chunk) != qint64(chunk))
                throw EFileError(QStringLiteral("Could not write to the memory stream"));
            left -= chunk;
        } while (chunk > 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFileClass.fReadToStream"), MessageOf(e));
    }
}

// Unlike fReadToStream it lets exceptions through, also the one for a stream that runs out early;
// chunks written before stay in the file.
bool TFileClass::fWriteFromStream(QIODevice& Stream, uint32_t Count) {
    fSeek(FilePos);
    std::vector<char> buffer(std::min(Count, kStreamBuffer));
    uint32_t left = Count;
    while (left > 0) {
        const uint32_t chunk = std::min(left, kStreamBuffer);
        if (Stream.read(buffer.data(), chunk) != qint64(chunk))
            throw EFileError(QStringLiteral("The memory stream holds fewer bytes than asked"));
        if (!fWrite(buffer.data(), chunk))
            return false;
        left -= chunk;
    }
    return true;
}

// When FindString is found, iVar holds the bytes before it and the position is at its first byte.
// Otherwise iVar holds everything to the end of the file and the position returns to the start.
bool TFileClass::fReadToFindStr(QByteArray& iVar, const QByteArray& FindString) {
    iVar.clear();
    const uint32_t start = FilePos;
    fSeek(start);
    const uint32_t size = fSize();
    uint32_t left = size > start ? size - start : 0;
    std::vector<char> chunk(std::min(left, kFindBuffer));
    while (left > 0) {
        const uint32_t n = std::min(left, kFindBuffer);
        fRead(chunk.data(), n);
        // Only the new bytes, and the tail that a match may start in, need a look.
        const qsizetype from = std::max<qsizetype>(0, iVar.size() - FindString.size() + 1);
        iVar.append(chunk.data(), n);
        left -= n;
        // With a FindString of 5 bytes and 16384 bytes gathered, the next search starts at 16384 -
        // 5 + 1 = 16380, so a match split between two chunks is found.
        const qsizetype at = iVar.indexOf(FindString, from);
        if (at >= 0) {
            iVar.truncate(at);
            fSeek(start + uint32_t(at));
            return true;
        }
    }
    fSeek(start);
    return false;
}

// Reads only when fewer than 128 bytes are left, so a refill ends with at most 127 + 128 = 255.
// Eof means that the file's end has been read into Buffer, where lines may still be waiting.
void TFileClass::Refill(const char* place) {
    if (Buffer.size() >= kRefill)
        return;
    char bytes[kRefill];
    const int64_t got = Platform::FileRead(iFileHandle, bytes, kRefill);
    if (got < 0)
        Fail(s_CannotRead, QString::fromLatin1(place) + kCrLf + QuotedName());
    Buffer.append(bytes, qsizetype(got));
    if (got < kRefill)
        Eof = true;
}

// One line through the read-ahead. The last buffered byte is never taken as a
// line end, so a CR there can still meet the LF that the next refill brings.
bool TFileClass::ReadLine(QByteArray& s, const char* place) {
    // False means only that no file is open. At the end of the file the result is true, with an
    // empty line.
    if (!IsOpen)
        return false;
    s.clear();
    for (;;) {
        Refill(place);
        const qsizetype n = Buffer.size();
        qsizetype k = -1;
        for (qsizetype i = 0; i + 1 < n; ++i)
            if (IsLineEnd(Buffer[i])) {
                k = i;
                break;
            }
        // The search stops one byte early, so k + 1 is in range. For "ab\r\ncd" k is 2 and end is
        // 2: s gets "ab" and FilePos moves by 4.
        if (k >= 0) {
            const qsizetype end = Buffer[k] == '\r' && Buffer[k + 1] == '\n' ? 2 : 1;
            s.append(Buffer.constData(), k);
            Buffer.remove(0, k + end);
            FilePos += uint32_t(k + end);
            return true;
        }
        // The whole rest is the last line. The search did not look at its final byte, so a line
        // end there is dropped here, yet counted in FilePos.
        if (Eof) {
            s.append(Buffer.constData(), n > 0 && IsLineEnd(Buffer[n - 1]) ? n - 1 : n);
            FilePos += uint32_t(n);
            Buffer.clear();
            return true;
        }
        // No line end yet. From a buffer of 128, a line of 200 bytes gives up 64 here; after the
        // refill to 192 its end is at 136, and 64 + 136 make up the 200.
        s.append(Buffer.constData(), kLinePiece);
        Buffer.remove(0, kLinePiece);
        FilePos += kLinePiece;
    }
}

bool TFileClass::fReadLn(QString& s) {
    QByteArray bytes;
    if (!ReadLine(bytes, " (5)"))
        return false;
    s = AnsiCodePage::ToUnicode(bytes);
    return true;
}

bool TFileClass::fReadLnAnsi(QByteArray& s) { return ReadLine(s, " (6)"); }

bool TFileClass::fReadLnUtf8(QString& s) {
    try {
        QByteArray bytes;
        if (!fReadLnAnsi(bytes))
            return false;
        s = QString::fromUtf8(bytes);
        // Takes out a byte order mark, which a UTF-8 file may carry before its first line; U+FEFF
        // elsewhere in the line goes too.
        s.remove(QChar(0xFEFF));
        return true;
    } catch (const EFileError&) {
        ErrorMessage(s_CannotRead, QStringLiteral(" (7)") + kCrLf + QuotedName(), 0, true);
        throw;
    }
}

// Looks back at most 256 bytes from the handle for a line end, returns the text behind it and
// leaves the handle on it for the next call. With "ab\ncd" and the handle at 5, s is "cd" and the
// handle goes to 2; the next call gives "ab" and false. FilePos and Buffer are neither used nor
// updated, so an fSeek belongs between this and the other methods.
bool TFileClass::fReadLnBackward(QByteArray& s, bool bMacLF) {
    if (!IsOpen)
        return false;
    const int64_t p = Platform::FilePosition(iFileHandle);
    int64_t start = p - kBackwardWindow;
    if (start < 0) {
        start = 0;
        // Here Eof says that the window reaches the start of the file, not its end.
        Eof = true;
    }
    const int64_t count = p - start;
    QByteArray text(count, '\0');
    if (p < 0 || Platform::FileSeek(iFileHandle, start) < 0 ||
        Platform::FileRead(iFileHandle, text.data(), size_t(count)) != count)
        Fail(s_CannotRead, QStringLiteral(" (2)") + kCrLf + QuotedName() + kCrLf + QStringLiteral("fRead: ") +
                               CardinalToThousandsStr(uint32_t(std::max<int64_t>(start, 0))) + kCrLf +
                               QStringLiteral("fCount: ") + CardinalToThousandsStr(uint32_t(std::max<int64_t>(count, 0))));
    text.replace('\0', ' ');
    const qsizetype lastLf = text.lastIndexOf('\n');
    const qsizetype lastCr = text.lastIndexOf('\r');
    qsizetype end = bMacLF ? lastCr : lastLf;
    if (!bMacLF && lastLf >= 0 && lastCr > lastLf)
        end = lastCr;
    bool found;
    if (end >= 0) {
        s = text.mid(end + 1);
        Platform::FileSeek(iFileHandle, start + end);
        found = true;
    } else {
        s = text;
        Platform::FileSeek(iFileHandle, 0);
        found = false;
    }
    s.replace("\r", "");
    if (!bMacLF)
        s.replace("\n", "");
    return found;
}

bool TFileClass::fWriteLn(const QByteArray& s) {
    const QByteArray line = s + "\r\n";
    return fWrite(line.constData(), uint32_t(line.size()));
}

bool TFileClass::fWriteLnAnsi(const QByteArray& s) { return fWriteLn(s); }

bool TFileClass::fWriteLnAnsi(const QString& s) { return fWriteLn(AnsiCodePage::FromUnicode(s)); }

bool TFileClass::fWriteLnUtf8(const QString& s) { return fWriteLn(s.toUtf8()); }

// A failure is reported but not returned: after a failed read the result still has iLength bytes,
// zero where nothing arrived.
QByteArray TFileClass::ReadAnsiBuffer(uint32_t iPosition, uint32_t iLength) {
    QByteArray result;
    try {
        result = QByteArray(qsizetype(iLength), '\0');
        fSeek(iPosition);
        fRead(result.data(), iLength);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TFileClass.ReadAnsiBuffer"));
    }
    return result;
}

// Reads a slot as WriteUTF8Buffer fills it: the text ends at the first zero byte, then trailing
// spaces and control characters go. "Map " and four zeros give "Map"; a failure gives an empty
// text.
QString TFileClass::ReadUTF8Buffer(uint32_t iPosition, uint32_t iLength) {
    QString result;
    try {
        QByteArray bytes(qsizetype(iLength), '\0');
        fSeek(iPosition);
        fRead(bytes.data(), iLength);
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        result = QString::fromUtf8(bytes);
        qsizetype n = result.size();
        while (n > 0 && result[n - 1].unicode() <= 32)
            --n;
        result.truncate(n);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TFileClass.ReadUTF8Buffer"));
    }
    return result;
}

// Overwrites the slot in place, so the data behind it stays. With iLength 6, "Map" becomes 3 bytes
// and 3 zeros; with iLength 4, "Mapé" loses the last of its 5 bytes.
bool TFileClass::WriteUTF8Buffer(uint32_t iPosition, uint32_t iLength, const QString& sUnicodeString) {
    try {
        QByteArray bytes = sUnicodeString.toUtf8();
        // Exactly the slot: padded with zero bytes, or cut (even inside a character).
        if (bytes.size() < qsizetype(iLength))
            bytes.append(qsizetype(iLength) - bytes.size(), '\0');
        else
            bytes.truncate(qsizetype(iLength));
        fSeek(iPosition);
        return fWrite(bytes.constData(), iLength);
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TFileClass.WriteUTF8Buffer"));
        return false;
    }
}

// Writes the named file's content at this file's handle, which has to be open for writing. Chunks
// copied before a failure stay written.
bool TFileClass::fCopyFrom(const QString& sFileName) {
    QString readFailure;
    try {
        TFileClass source;
        source.fOpenReadOnly(sFileName);
        uint32_t left = source.fSize();
        std::vector<char> buffer(std::min(left, kCopyBuffer));
        while (left > 0) {
            const uint32_t n = std::min(left, kCopyBuffer);
            if (!source.fRead(buffer.data(), n)) {
                readFailure = QStringLiteral("Could not read from file ") + sFileName;
                throw EFileError(readFailure);
            }
            if (!fWrite(buffer.data(), n))
                throw EFileError(QStringLiteral("File is not open"));
            left -= n;
        }
        return true;
    } catch (const EFileError&) {
        // The failing open, read or write has said so, naming its file.
        return false;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("FileSys.CopyOpenFile") + kCrLf + readFailure);
        return false;
    }
}

// The order matters: copy, flush, compare with the disk, finish, Commit. A return before Commit
// leaves sDest as it was. finish gets the new file's name and may refuse by returning false, which
// is not reported here.
bool TFileClass::CopyOpenFile(const QString& sDest, const std::function<bool(const QString&)>& finish) {
    // Creating the destination would empty the source itself: refuse, also for
    // another spelling of the same file.
    if (sDest == FileName || (IsOpen && Platform::IsSameFile(iFileHandle, sDest))) {
        InternalErrorMessage(QStringLiteral("TFileClass.CopyOpenFile: Destination file name is current file name!"));
        return false;
    }
    // The copy goes to a new file beside sDest that replaces it only once it
    // is complete and on the disk: emptying sDest first would lose the user's
    // file to a crash or a full disk midway.
    Platform::TReplacement dest;
    QString readFailure;
    try {
        // A folder we may not write, a read-only drive or a full disk is the
        // user's to mend: said in plain words, naming the file.
        if (!dest.Begin(sDest)) {
            FileFailureMessage(s_CannotWrite, sDest, dest.ReasonCode());
            return false;
        }
        fSeek(0);
        const uint32_t size = fSize();
        if (Platform::FileCopy(iFileHandle, dest.Handle(), size) != int64_t(size)) {
            FileFailureMessage(s_CannotWrite, sDest, Platform::LastFileError());
            return false;
        }
        // FileCopy does not update FilePos; this puts it and the handle at the end together.
        fSeek(size);
        // Has to come before the check below, which reads the disk itself and could miss data
        // still in the system's cache.
        if (!Platform::FileFlush(dest.Handle())) {
            FileFailureMessage(s_CannotWrite, sDest, Platform::LastFileError());
            return false;
        }
    } catch (const EFileError&) {
        // Reading the work file failed; its box has named it.
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("FileSys.CopyOpenFile (1)") + kCrLf + readFailure + kCrLf + MessageOf(e));
        return false;
    }
    bool onDisk = false;
    try {
        onDisk = CheckIfWrittenToDisk(dest.TempName());
        if (!onDisk) {
            QThread::msleep(500);
            onDisk = CheckIfWrittenToDisk(dest.TempName());
        }
        if (!onDisk)
            InternalErrorMessage(QStringLiteral("Check for saved file (") + kCrLf + sDest +
                                 QStringLiteral(") failed. Please contact ") + QLatin1String(SupportEmailAddress));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("FileSys.CopyOpenFile (2)") + kCrLf + MessageOf(e));
        onDisk = false;
    }
    if (!onDisk)
        return false;
    // After the disk check, which compares the new file's tail with this file's.
    if (finish && !finish(dest.TempName()))
        return false;
    if (!dest.Commit()) {
        FileFailureMessage(s_CannotWrite, sDest, dest.ReasonCode());
        return false;
    }
    return true;
}

// Compares the last cluster of this file with the same bytes of sFileName read
// from the disk itself. Reports nothing.
bool TFileClass::CheckIfWrittenToDisk(const QString& sFileName) {
    try {
        uint32_t cluster = Platform::ClusterSize(sFileName);
        // An unknown cluster size comes back as 0, which would divide by zero below.
        if (cluster == 0)
            cluster = 4096;
        const uint32_t n = fSize();
        // An empty file has no tail, and n - 1 would wrap around, so the size alone decides.
        if (n == 0)
            return Platform::FileSizeByName(sFileName) == 0;
        // With n = 10000 and clusters of 4096, 9999 / 4096 = 2, so the tail starts at 8192 and has
        // 1808 bytes. Thanks to n - 1, a size of 8192 gives a full cluster, not an empty tail.
        const uint32_t tailStart = (n - 1) / cluster * cluster;
        const uint32_t t = n - tailStart;
        QByteArray sourceTail(qsizetype(t), '\0');
        fSeek(tailStart);
        if (!fRead(sourceTail.data(), t))
            return false;
        QByteArray destTail(qsizetype(cluster), '\0');
        int64_t destSize = -1;
        const int64_t got = Platform::ReadFromDisk(sFileName, tailStart, destTail.data(), cluster, cluster, destSize);
        // The size has to match as well: a longer file could hold the same bytes here.
        if (destSize != int64_t(n) || got != int64_t(t))
            return false;
        return std::memcmp(sourceTail.constData(), destTail.constData(), t) == 0;
    } catch (...) {
        SilentErrorLog(QStringLiteral("FileClass.CheckIfWrittenToDisk: ") + CurrentExceptionReason());
        return false;
    }
}

void TFileClass::fFlush() {
    if (IsOpen)
        Platform::FileFlush(iFileHandle);
}

// Does nothing on a closed file, so the destructor may follow an explicit close. FileName stays,
// because fDelete needs it afterwards.
void TFileClass::fClose() {
    if (!IsOpen)
        return;
    Platform::FileClose(iFileHandle);
    iFileHandle = Platform::InvalidFileHandle;
    IsOpen = false;
}

void TFileClass::fDelete() {
    fClose();
    if (!FileName.isEmpty())
        QFile::remove(FileName);
}

// --- plain words for input and output failures

QString PlainFileErrorText(int error) {
    QString text;
    // These are errno values. EWOULDBLOCK counts as in use: a lock asked for without waiting gives
    // it when held elsewhere.
    switch (error) {
    case EACCES:
    case EPERM: text = s_FileAccessDenied; break;
    case EROFS: text = s_ReadOnlyDrive; break;
    case ENOSPC:
    case EDQUOT: text = s_DiskFull; break;
    case ENOENT:
    case ENOTDIR: text = s_FileOrFolderNotFound; break;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: text = s_FileInUse; break;
    case EISDIR: text = s_NotARegularFile; break;
    case EIO: text = s_DiskError; break;
    default: break;
    }
    // Other causes, and any before a language has loaded: the system's words.
    return text.isEmpty() ? Platform::FileErrorText(error) : text;
}

namespace {
QString& ShownWritten() {
    static QString name;
    return name;
}
QString& ShownInstead() {
    static QString name;
    return name;
}
}  // namespace

// While the object lives, messages about the file written name the one shown instead. The previous
// pair is saved first, so objects can nest if they end in reverse order, as scopes do.
TShownFileName::TShownFileName(const QString& written, const QString& shown)
    : PreviousWritten(ShownWritten()), PreviousShown(ShownInstead()) {
    ShownWritten() = written;
    ShownInstead() = shown;
}

TShownFileName::~TShownFileName() {
    ShownWritten() = PreviousWritten;
    ShownInstead() = PreviousShown;
}

QString ShownFileName(const QString& fileName) {
    return !ShownWritten().isEmpty() && fileName == ShownWritten() ? ShownInstead() : fileName;
}

// The first ';' in text marks the place of the quoted name: "Cannot write ;!" gives "Cannot write
// 'a.txt'!". Without one, the name gets its own line.
QString FileFailureText(const QString& text, const QString& fileName, int error) {
    QString shown = text;
    const qsizetype gap = shown.indexOf(QLatin1Char(';'));
    if (gap >= 0)
        shown.replace(gap, 1, InQuotes(ShownFileName(fileName)));
    else
        shown += kCrLf + InQuotes(ShownFileName(fileName));
    return shown + kCrLf + PlainFileErrorText(error);
}

void FileFailureMessage(const QString& text, const QString& fileName, int error) {
    ErrorMessage(FileFailureText(text, fileName, error), QString(), 0, false);
}

// --- free helpers

void SetCurrentMapFileNameHook(QString (*hook)()) { MapFileNameHook = hook; }

bool IsFileLocked(const QString& name) {
    if (!QFileInfo::exists(name))
        return false;
    const Platform::TFileHandle h = Platform::FileOpenReadWrite(name);
    if (h == Platform::InvalidFileHandle)
        return true;
    Platform::FileClose(h);
    return false;
}

// Really changes the working directory, for the whole process, so relative names resolve
// differently afterwards. A bare name gives false.
bool CanChangeToFileFolder(const QString& name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString folder = slash == 0 ? QStringLiteral("/") : name.left(slash);
    if (!QFileInfo(folder).isDir())
        return false;
    return QDir::setCurrent(folder);
}

QString ExpandToFileFolder(const QString& name, const QString& fileName) {
    // A name written on Windows with "\" has a folder of its own as well.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
    return FolderWithSlash(fileName) + name;
}

QString ExpandToMapFolder(const QString& name) {
    return ExpandToFileFolder(name, MapFileNameHook ? MapFileNameHook() : QString());
}

// Shortens only names directly in the map's folder: with "/maps/a.map", "/maps/b.jpg" gives
// "b.jpg", while "/maps/x/b.jpg" stays whole. Folders are compared as text.
QString RelativeToMapFolder(const QString& name) {
    const QString mapFile = MapFileNameHook ? MapFileNameHook() : QString();
    const QString expanded = ExpandToFileFolder(name, mapFile);
    if (FolderWithSlash(expanded) == FolderWithSlash(mapFile))
        return expanded.mid(expanded.lastIndexOf(QLatin1Char('/')) + 1);
    return expanded;
}

// The dot goes too: "Höhe 2.txt" becomes "H_he_2_txt". A character made of two UTF-16 units gives
// two underscores.
QString ReplaceNonAlphanumericChars(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-' ||
                          u == '_';
        if (!keep)
            c = QLatin1Char('_');
    }
    return out;
}

QString ReplaceInvalidFileNameChars(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 32 || u == '"' || u == '/' || u == ':' || u == '<' || u == '>' || u == '\\' || u == '|')
            c = QLatin1Char('_');
    }
    return out;
}

bool CanWriteToFolder(const QString& folder, bool showMessage) {
    // A scratch name of our own, so no file of the user's is emptied.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("zelk_write_test_XXXXXX")));
    probe.setAutoRemove(true);
    // Creating a file settles what permission bits may not show, such as a read-only mount. The
    // probe is deleted with its object.
    if (probe.open()) {
        probe.close();
        return true;
    }
    if (showMessage)
        ErrorMessage(s_AccessDeniedPleaseChooseAnotherFolder, QString(), 0, true);
    return false;
}

int64_t GetFileSize64(const QString& name) { return Platform::FileSizeByName(name); }

// A slash of either kind stands for the root and exists, ASCII letters do not; anything else, such
// as '1', throws EConvertError.
bool DriveExists(QChar drive) {
    if (drive == QLatin1Char('\\') || drive == QLatin1Char('/'))
        return true;
    const char16_t u = drive.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return false;  // this system has one root and no drive letters
    throw EConvertError(QStringLiteral("Not a valid drive ID"));
}
