// KmdFile.cpp — header, entries and slots of the current map-file format.
#include "document/KmdFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>

#include "foundation/FileClass.h"

#include "document/WorkFile.h"
#include "foundation/Messages.h"

void TFileHeader::Init()
{
    *this = TFileHeader();
    ZELKMark = ZelkFileMark;
}

void TFileHeader::FromBytes(const QByteArray& bytes)
{
    *this = TFileHeader();
    // Bytes past the 60th are ignored, so a caller may pass more than the header.
    std::memcpy(this, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), Size())));
}

QByteArray TFileHeader::ToBytes() const { return RecordToBytes(*this); }

bool TFileHeader::Read(TWorkFile& file)
{
    *this = TFileHeader();
    // Asking for no more than the file holds lets a short file succeed: with 40 bytes, the fields
    // from FileNameSize (offset 40) onward stay zero.
    QByteArray bytes(qsizetype(std::min<uint32_t>(file.Size(), Size())), '\0');
    if (!file.ReadAt(0, bytes.data(), uint32_t(bytes.size()))) {
        InternalErrorMessage(QStringLiteral("TFileHeader.Read()"));
        return false;
    }
    FromBytes(bytes);
    return true;
}

bool TFileHeader::Write(TWorkFile& file) const
{
    if (!file.WriteAt(0, this, Size())) {
        InternalErrorMessage(QStringLiteral("TFileHeader.Write()"));
        return false;
    }
    return true;
}

bool TFileHeader::ReadFromFilename(const QString& fileName)
{
    *this = TFileHeader();
    try {
        TFileClass file;
        if (!file.fOpenReadOnly(fileName))
            throw EFileError(fileName);
        QByteArray bytes(qsizetype(std::min<uint32_t>(file.fSize(), Size())), '\0');
        if (!file.fRead(bytes.data(), uint32_t(bytes.size())))
            throw EFileError(fileName);
        FromBytes(bytes);
        return true;
    } catch (const EFileError&) {
        InternalErrorMessage(QStringLiteral("TFileHeader.ReadFromFilename()\n") + fileName);
        *this = TFileHeader();
        return false;
    }
}

TMapFileAccess ReadHeaderForOpening(const QString& fileName, TFileHeader& header)
{
    // Cleared before the open, so every result other than Ok leaves an all-zero header.
    header = TFileHeader();
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TMapFileAccess::Missing : TMapFileAccess::Unreadable;
    struct stat st {};
    TMapFileAccess result = TMapFileAccess::Ok;
    // Asked of the open descriptor, not the path, so the file checked is the one read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        result = TMapFileAccess::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        result = TMapFileAccess::NotRegular;
    } else {
        QByteArray bytes(qsizetype(TFileHeader::Size()), '\0');
        qsizetype got = 0;
        // pread may deliver fewer bytes than asked, so reading goes on from got. An interrupted
        // call is repeated at the same offset; a return of 0 is the end of the file and keeps Ok.
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                result = TMapFileAccess::Unreadable;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        // After a read error the bytes already received are dropped rather than giving a
        // half-filled header.
        if (result == TMapFileAccess::Ok)
            header.FromBytes(bytes);
    }
    ::close(fd);
    return result;
}

QString TFileHeader::GetFileName(TWorkFile& file) const
{
    // A header without a name slot is a normal case and gives an empty name without a message,
    // unlike a failed read.
    if (FileNamePosition == 0 || FileNameSize == 0)
        return QString();
    QByteArray bytes(qsizetype(FileNameSize), '\0');
    if (!file.ReadAt(FileNamePosition, bytes.data(), FileNameSize)) {
        InternalErrorMessage(QStringLiteral("TFileHeader.GetFileName()"));
        return QString();
    }
    return DecodeUtf8Slot(bytes);
}

uint8_t TObjectIndex::StatusInFile() const
{
    // isDeleted stays as it is whatever the view type. An isNormal object is written as isHidden
    // with vtCsPreview and as isDeleted with vtTemporary; with vtNormal it stays isNormal.
    if (Status == isNormal || Status == isHidden || Status == isDeletedForUndo) {
        if (ViewType == vtCsPreview || ViewType == vtCsPreviewUnmodified)
            return isHidden;
        if (ViewType == vtTemporary)
            return isDeleted;
    }
    return Status;
}

QString DecodeUtf8Slot(const QByteArray& bytes)
{
    // Trimming runs from the end only, so zero padding and trailing blanks go while leading and
    // inner blanks stay. A slot of nothing but padding gives an empty string.
    QString text = QString::fromUtf8(bytes);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 0x20)
        --end;
    text.truncate(end);
    return text;
}
