// FileClass.h — buffered access to one file through a system handle. Every
// reader and writer of the program's own files works through TFileClass.
//
// Failures: a failed open, read, write or seek shows an error box naming the
// file (ErrorMessage, help context 0) and then throws EFileError, which travels
// on to the caller; the caller's own handler usually reports it once more. The
// composite operations that say so catch it themselves and return a flag.
#pragma once
#include <functional>
#include <cstdint>
#include <stdexcept>
#include <QByteArray>
#include <QString>

#include "platform/PlatformFile.h"

class QIODevice;

// The failure of a file operation, raised after its error box was shown.
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& message);
    QString Message() const { return Text; }
private:
    QString Text;
};

// Named in the report of a copy that did not reach the disk.
inline constexpr char SupportEmailAddress[] = "support@zelk.example";

class TFileClass {
public:
    TFileClass() = default;
    ~TFileClass();
    TFileClass(const TFileClass&) = delete;
    TFileClass& operator=(const TFileClass&) = delete;

    // Logical position: where the next read or line read belongs. Line reads
    // run ahead into Buffer, so the handle may stand further on; call
    // fSeek(fPos()) before switching from line reads to block reads or writes.
    uint32_t FilePos = 0;
    bool Eof = false;
    // Read-ahead of the line readers, at most 255 bytes.
    QByteArray Buffer;
    Platform::TFileHandle iFileHandle = Platform::InvalidFileHandle;
    QString FileName;
    bool IsOpen = false;
    bool ReadOnly = false;

    // Create (or empty) for reading and writing, nobody else may open it.
    bool fCreate(const QString& sFileName);
    // Open an existing file for reading and writing, nobody else may open it.
    bool fOpen(const QString& sFileName);
    // Open for reading; others may read it too but nobody may write it.
    bool fOpenReadOnly(const QString& sFileName);
    // As fOpen, and proves the file writable by writing its first 4 bytes
    // back; false without a box when it is not.
    bool fTryOpen(const QString& sFileName);

    bool fSeek(uint32_t Pos);
    uint32_t fPos() const { return FilePos; }
    // Low 32 bits of the size; 0 when not open. Files of 4 GiB or more lie
    // outside what this class handles.
    uint32_t fSize();
    bool fEof() const { return Eof && Buffer.isEmpty(); }

    // Block access at the handle's position. fRead is false when not open.
    bool fRead(void* iVar, uint32_t Count);
    bool fWrite(const void* iVar, uint32_t Count);
    // Count bytes the caller wrote to iFileHandle itself (on another thread,
    // with Platform::FileWrite): moves FilePos on, or, with the system's
    // error number the write met, fails as fWrite does.
    void CountWritten(uint32_t Count, int error);

    // Memory-stream transfer from and to FilePos (a QBuffer, usually).
    void fReadToStream(QIODevice& Stream, uint32_t Count);
    bool fWriteFromStream(QIODevice& Stream, uint32_t Count);
    // Reads forward to the next FindString, which the next read then starts
    // with; false (position back where it was) when it does not come.
    bool fReadToFindStr(QByteArray& iVar, const QByteArray& FindString);

    // Text lines ended by CR LF, CR or LF. fReadLn decodes the bytes as ANSI
    // (Windows-1252), fReadLnAnsi keeps them, fReadLnUtf8 decodes UTF-8 and
    // drops every U+FEFF. Read while fEof() is false.
    bool fReadLn(QString& s);
    bool fReadLnAnsi(QByteArray& s);
    bool fReadLnUtf8(QString& s);
    // The line before the handle's position, for reading a file from its end
    // (fSeek(fSize()) first). bMacLF: lines end with CR alone.
    bool fReadLnBackward(QByteArray& s, bool bMacLF);

    // Each writes the line and CR LF.
    bool fWriteLn(const QByteArray& s);
    bool fWriteLnAnsi(const QByteArray& s);
    bool fWriteLnAnsi(const QString& s);
    bool fWriteLnUtf8(const QString& s);

    // Fixed-size slots: bytes, or UTF-8 text padded with zero bytes.
    QByteArray ReadAnsiBuffer(uint32_t iPosition, uint32_t iLength);
    QString ReadUTF8Buffer(uint32_t iPosition, uint32_t iLength);
    bool WriteUTF8Buffer(uint32_t iPosition, uint32_t iLength, const QString& sUnicodeString);

    // Appends another file's contents at the handle's position.
    bool fCopyFrom(const QString& sFileName);
    // Copies the whole open file to a new file sDest and checks that the copy
    // reached the disk. False when sDest is this very file.
    // The whole file into a new file that replaces sDest once it is complete
    // and on the disk. finish, when given, may still change the new file
    // (named by its argument) before it replaces sDest; false stops the copy.
    bool CopyOpenFile(const QString& sDest, const std::function<bool(const QString&)>& finish = {});
    bool CheckIfWrittenToDisk(const QString& sFileName);

    void fFlush();
    void fClose();
    // Closes, then deletes FileName.
    void fDelete();
    bool fCloseIfFileOpenAndSetFileName(const QString& sFileName);

private:
    bool OpenWith(const QString& sFileName, Platform::TFileHandle (*open)(const QString&), bool readOnly,
                  const QString& failText, const QString& failDetail);
    // Shows the box and throws; reason (the system's error text when empty)
    // goes into the exception's message only.
    [[noreturn]] void Fail(const QString& text, const QString& detail, QString reason = QString());
    // The same for a failed open, create or write: the box also says why.
    [[noreturn]] void FailWithReason(const QString& text, const QString& detail);
    QString QuotedName() const;
    void Refill(const char* place);
    bool ReadLine(QByteArray& s, const char* place);
};

// Input and output failures as the user reads them: what failed, on which
// file, and why in plain words, not as an internal error.

// The plain words for the system's error number of a file operation.
QString PlainFileErrorText(int error);
// text (an interface string with a gap, s_CannotWrite …) with the quoted file
// name in its gap and, on a line of its own, why (PlainFileErrorText).
QString FileFailureText(const QString& text, const QString& fileName, int error);
// The same in an error box (help context 0).
void FileFailureMessage(const QString& text, const QString& fileName, int error);
// While one lives, the file failures of written name the file shown instead:
// a map written under a work name of its own is the user's file to them.
class TShownFileName {
public:
    TShownFileName(const QString& written, const QString& shown);
    ~TShownFileName();
    TShownFileName(const TShownFileName&) = delete;
    TShownFileName& operator=(const TShownFileName&) = delete;

private:
    QString PreviousWritten, PreviousShown;
};
// The name a message about fileName gives the user.
QString ShownFileName(const QString& fileName);

// Free helpers on file and folder names. Folders are separated by "/".

// The file exists and another opener holds it (or it cannot be written).
bool IsFileLocked(const QString& name);
// Makes the folder of name the current directory when it exists.
bool CanChangeToFileFolder(const QString& name);
// A bare name (no "/" or "\") is taken to lie in the folder of the current
// document's map file, or of fileName.
QString ExpandToMapFolder(const QString& name);
QString ExpandToFileFolder(const QString& name, const QString& fileName);
// The bare name when the file lies in the map file's folder, else the full name.
QString RelativeToMapFolder(const QString& name);
QString ReplaceNonAlphanumericChars(const QString& text);
QString ReplaceInvalidFileNameChars(const QString& text);
// Proves the folder writable with a scratch file of our own; an error box
// when showMessage is set and it is not.
bool CanWriteToFolder(const QString& folder, bool showMessage);
int64_t GetFileSize64(const QString& name);
// "\" and "/" (the root) exist; drive letters do not exist here. Any other
// character throws EConvertError "Not a valid drive ID".
bool DriveExists(QChar drive);

// The map file of the current document, supplied by the document unit; the
// name helpers above see an empty name until it is installed.
void SetCurrentMapFileNameHook(QString (*hook)());
