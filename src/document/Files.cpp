// Files.cpp — temporary map documents and readers of unopened map files.
#include "document/Files.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <unordered_set>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "coords/ScaleAndCooSystem.h"
#include "document/Kmd.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"

namespace {

// Builds and removes scratch map documents, reads single values from map files without opening
// them as documents, and clears scratch files. A successful CreateTempKmdFile is undone by
// ResetToSaveKmdAndDeleteTempKmdFile, which makes the saved document current again. The readers
// share TUnopenedFile: its constructor opens the file and reads the header, the header's version
// decides how to read on, and WalkStringIndex hands index entries to a lambda that picks the
// wanted record types. Exceptions end in the public functions, which show a message.
constexpr int32_t MapNotesRecType = 1061;
constexpr int32_t ScaleRecType = 1039;
constexpr int32_t TranslationRecType = 55;
constexpr int32_t OldInfoRecType = 11;
constexpr uint32_t OldInfoSlot = 200;
// Bounds a length that comes straight from the file header, so a damaged value cannot ask for a
// huge read.
constexpr uint32_t MaxOldInfoTextLength = 32768;

// The versions whose index strings are decoded as UTF-8; GetFileInfo handles versions 6 to 10
// separately.
bool IsStringFileVersion(int16_t version) { return version == 11 || version == 12 || version == CurrentZelkFileVersion; }

// A map file opened read-only with its header.
struct TUnopenedFile {
    QFile File;
    TFileHeader Header;
    qint64 Size = 0;

    // Throws when the file cannot be used, so an object that exists has an open file, a header and
    // a size.
    explicit TUnopenedFile(const QString& fileName)
    {
        // Regular files only, opened without blocking: a FIFO named like a
        // map would wait for a writer, a device would never end.
        const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        // The type is checked on the open descriptor, not on the name, so the file tested is the
        // one that is read.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
            || !File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            // AutoCloseHandle applies only once File.open has succeeded; until then the descriptor
            // has to be closed by hand.
            if (fd >= 0)
                ::close(fd);
            throw std::runtime_error("not a map file that can be read");
        }
        Header.FromBytes(File.read(TFileHeader::Size()));
        Size = File.size();
    }
    // What lies of the range inside the file: a damaged length reads no further.
    QByteArray Read(uint32_t pos, uint32_t len)
    {
        if (!File.seek(pos))
            throw std::runtime_error("cannot seek");
        // With a size of 1000, a read of 50 bytes at 990 gives 10, and one at 1200 gives none.
        // Callers must therefore expect fewer bytes than they asked for.
        return File.read(std::min<qint64>(len, std::max<qint64>(0, Size - qint64(pos))));
    }
    // f(entry, firstOfTypeInBlock) for every entry in use that starts inside
    // the file, block by block along the chain. A link back ends the chain.
    template <typename F>
    void WalkStringIndex(F f)
    {
        uint32_t pos = Header.FirstStringIndexBlockPosition;
        std::unordered_set<uint32_t> visited;
        // Without the set of visited positions, a block that links back to an earlier one would
        // keep the loop running for ever.
        while (pos != 0 && qint64(pos) < Size && visited.insert(pos).second) {
            TStringIndexBlockFile block;
            const QByteArray bytes = Read(pos, sizeof block);
            // A block cut off by the end of the file ends the walk quietly; what earlier blocks
            // delivered stays valid.
            if (bytes.size() != qsizetype(sizeof block))
                break;
            std::memcpy(&block, bytes.constData(), sizeof block);
            // The set starts afresh in each block, so the first-of-type flag is true once per
            // block, not once per file. A caller that assigns on it ends up with the value from
            // the last block that has one.
            std::unordered_set<int32_t> seen;
            for (const TStringIndex& e : block.Table) {
                if (e.Pos == 0 || qint64(e.Pos) >= Size)
                    continue;
                f(e, seen.insert(e.RecType).second);
            }
            pos = block.NextBlock;
        }
    }
    QString Text(const TStringIndex& e) { return DecodeUtf8Slot(Read(e.Pos, e.Len)); }
};

QString AnsiText(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return AnsiCodePage::ToUnicode(bytes);
}

// The scale field of a scale and coordinate-system string, as whole text.
QString ScaleText(const QString& s) { return QString::number(std::llround(GetFloatField(s, QLatin1Char('m'), 0))); }

void ReportReader(const QString& where, const QString& fileName, const std::exception& e)
{
    InternalErrorMessage(where, QLatin1Char('\n') + fileName + QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
}

}

namespace Files {

bool CreateTempKmdFile(const QString& TemplateName, QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd)
{
    try {
        SetCurrentKmd(SavedKmd);
        // TempName is also an output: an empty or taken name is replaced, and the caller needs the
        // new one for the clean-up.
        if (TempName.isEmpty() || QFileInfo::exists(TempName)) {
            // The temporary file is deleted at the end of this block, which leaves a unique name
            // with no file behind it.
            QTemporaryFile unique(Platform::TempFolder() + QStringLiteral("/zelk_XXXXXX.kmd"));
            if (!unique.open())
                throw std::runtime_error("no temporary name");
            TempName = unique.fileName();
        }
        if (!QFileInfo::exists(TemplateName))
            return false;
        if (!OpenKmd(TemplateName, TempName, true, false, TempKmd, true))
            return false;
        SetCurrentKmd(TempKmd);
        SetKmdBackgroundMapOffsetShift(TempKmd);
        // The header must take the new name before the copy, or the file at TempName would carry
        // the old one. A failure here leaves TempKmd open and current, so the caller still has to
        // reset.
        if (!TempKmd->SaveFileNameInHeader(TempName) || !TempKmd->WorkFile.CopyTo(TempName))
            throw std::runtime_error("cannot write the temporary map");
        // Without a saved document the template's own scale and coordinate system stay. The values
        // are set after the copy above, so they are not part of what it wrote.
        if (SavedKmd) {
            TempKmd->ScaleCs->CopyScaleCsFrom(*SavedKmd->ScaleCs);
            TempKmd->ScaleCs->SaveDataInParameterStrings();
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CreateTempKmdFile"), QLatin1Char('\n') + TemplateName + QLatin1Char('\n') + TempName
                                                                      + QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool ResetToSaveKmdAndDeleteTempKmdFile(const QString& TempName, TKmd*& SavedKmd, TKmd*& TempKmd)
{
    try {
        // Switching back first keeps the current document from pointing at one that is about to be
        // released.
        SetCurrentKmd(SavedKmd);
        if (TempKmd && TempKmd->WorkFile.IsOpen())
            ReleaseMap(TempKmd);
        TempKmd = nullptr;
        QFile::remove(TempName);
        const QFileInfo info(TempName);
        // Only the last suffix is replaced: zelk_ab.kmd leads to zelk_ab.tmp in the same folder.
        QFile::remove(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tmp"));
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ResetToSaveKmdAndDeleteTempKmdFile") + TempName,
                             QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// Versions 6 to 10 are read as well, but give no Translation, and 6 to 8 no Scale either. The
// older formats append to Info, while the UTF-8 formats replace it. True means only that the file
// could be read; the outputs may be unchanged.
bool GetFileInfo(const QString& FileName, QStringList& Info, QStringList& Translation, QString& Scale)
{
    try {
        TUnopenedFile f(FileName);
        const int16_t version = f.Header.Version;
        if (version >= 6 && version <= 8) {
            // These versions keep one information text behind the header.
            const uint32_t length = f.Header.CryptInfoSize;
            if (length >= 1 && length <= MaxOldInfoTextLength) {
                QByteArray bytes = f.Read(f.Header.CryptInfoPosition, length);
                const qsizetype zero = bytes.indexOf('\0');
                if (zero >= 0)
                    bytes.truncate(zero);
                Info.append(QString::fromUtf8(bytes));
            }
        } else if (version == 9 || version == 10) {
            f.WalkStringIndex([&](const TStringIndex& e, bool first) {
                if (e.RecType == OldInfoRecType && e.Len <= OldInfoSlot) {
                    QByteArray slot = f.Read(e.Pos, e.Len);
                    slot.resize(OldInfoSlot, '\0');
                    // A shorter record is padded with zeros and the last byte is forced to zero,
                    // so strlen stops inside the slot. A record that fills all 200 bytes yields at
                    // most 199.
                    slot[OldInfoSlot - 1] = '\0';
                    Info.append(AnsiCodePage::ToUnicode(slot.constData(), qsizetype(std::strlen(slot.constData()))));
                } else if (e.RecType == ScaleRecType && first) {
                    Scale = ScaleText(AnsiText(f.Read(e.Pos, e.Len)));
                }
            });
        } else if (IsStringFileVersion(version)) {
            f.WalkStringIndex([&](const TStringIndex& e, bool first) {
                if (e.RecType == MapNotesRecType && first)
                    Info = f.Text(e).split(QLatin1Char('\n'));
                else if (e.RecType == ScaleRecType && first)
                    Scale = ScaleText(f.Text(e));
                else if (e.RecType == TranslationRecType)
                    Translation.append(f.Text(e).trimmed());
            });
        }
        return true;
    } catch (const std::exception& e) {
        ReportReader(QStringLiteral("TFiles.GetFileInfo"), FileName, e);
        return false;
    }
}

bool GetFileInfo(const QString& FileName, QString& Scale)
{
    QStringList info, translation;
    return GetFileInfo(FileName, info, translation, Scale);
}

bool GetParStringFromFile(const QString& FileName, int32_t RecType, QString& Value)
{
    try {
        TUnopenedFile f(FileName);
        // For any other version Value stays as it was and the result is still true, so callers
        // should preset Value to tell a missing record apart.
        if (IsStringFileVersion(f.Header.Version))
            f.WalkStringIndex([&](const TStringIndex& e, bool) {
                if (e.RecType == RecType)
                    Value = f.Text(e);
            });
        return true;
    } catch (const std::exception& e) {
        ReportReader(QStringLiteral("TFiles.GetParStringFromFile"), FileName, e);
        return false;
    }
}

bool GetParStringListFromFile(const QString& FileName, int32_t RecType, TNumStringList& List)
{
    try {
        TUnopenedFile f(FileName);
        // List is not cleared first, and strings added before a read error remain in it although
        // the result is then false.
        if (IsStringFileVersion(f.Header.Version))
            f.WalkStringIndex([&](const TStringIndex& e, bool) {
                if (e.RecType == RecType)
                    List.Add(f.Text(e));
            });
        return true;
    } catch (const std::exception& e) {
        ReportReader(QStringLiteral("TFiles.GetParStringListFromFile"), FileName, e);
        return false;
    }
}

void DeleteAllTemporaryFiles()
{
    try {
        const QString folder = Platform::TempFolder();
        // QDir takes an empty path as the current directory, so without this test the patterns
        // below would delete files there.
        if (folder.isEmpty())
            return;
        const QDir temp(folder);
        auto deleteMatching = [](const QDir& dir, const QString& pattern) {
            for (const QFileInfo& info : dir.entryInfoList({pattern}, QDir::Files)) {
                if (!QFile::remove(info.filePath()))
                    InternalErrorMessage(QStringLiteral("Files.DeleteAllTemporaryFiles: Delete file failed!"),
                                         QStringLiteral("\n\"") + info.filePath() + QLatin1Char('"'));
            }
        };
        deleteMatching(temp, QStringLiteral("zelk*.tmp"));
        deleteMatching(temp, QStringLiteral("*.gpx"));
        deleteMatching(QDir(temp.filePath(QStringLiteral("ZELK_Update"))), QStringLiteral("*.exe"));
        // Numbers are padded to four digits, starting with ZelkRouting0000.gpx. The loop ends at
        // the first one that is missing or cannot be deleted, so 10000 is only an upper limit.
        for (int n = 0; n < 10000; ++n) {
            const QString name = temp.filePath(QStringLiteral("ZelkRouting%1.gpx").arg(n, 4, 10, QLatin1Char('0')));
            if (!QFileInfo::exists(name) || !QFile::remove(name))
                break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Files.DeleteAllTemporaryFiles"), QString::fromLocal8Bit(e.what()));
    }
}

}
