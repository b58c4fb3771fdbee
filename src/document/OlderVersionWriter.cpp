/*
 * Builds a map file in one forward pass: room for the header, a slot holding the file name, then
 * symbols, objects and strings, each reached through a chain of index blocks. Begin has to succeed
 * before anything is appended. The block being filled is held in memory and reaches the file when
 * the next one starts or the matching Finish method runs, so the Finish calls belong before
 * Commit. A file that is not committed is aborted by the destructor.
 */
#include "document/OlderVersionWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <QFileInfo>

#include "document/BufferedReplacement.h"
#include "document/Files.h"
#include "document/MapSubsetWriter.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"

namespace Convert12 {

namespace {

// Written while still in the cache: much faster here than large buffers.
constexpr size_t OutputBufferBytes = 1u << 20;
// The offset of the next block in 4 bytes, then 256 symbol offsets of 4 bytes each.
constexpr uint32_t SymbolIndexBlockSize = 4 + 1024;
constexpr int HelpCompatibilityCheck = 1111;
// 15 steps of 64 bytes, so a record cut here still has a whole number of steps.
constexpr int AnsiStringLimit = 960;

void HourGlass(bool on)
{
    if (Files::FilesHooks().HourGlass)
        Files::FilesHooks().HourGlass(on);
}

// Puts value in place of the first semicolon: "a ; b" with "x" gives "a x b". Without a semicolon
// the value follows after a space.
QString FillGap(const QString& text, const QString& value)
{
    const qsizetype gap = text.indexOf(QLatin1Char(';'));
    return gap < 0 ? text + QLatin1Char(' ') + value : text.left(gap) + value + text.mid(gap + 1);
}

}

std::function<void(const QString& caption, const QString& text, int helpContext)>& MessageFormHook()
{
    static std::function<void(const QString&, const QString&, int)> hook;
    return hook;
}

// Pads with zeros to a multiple of 64 and keeps at least two zero bytes at the end: 62 bytes give
// 64, 63 give 128. An empty text gives 64 zeros, which AppendString drops.
QByteArray Utf8StringRecord(const QString& s)
{
    QByteArray b = s.toUtf8();
    const qsizetype len = (b.size() + 2 + 63) / 64 * 64;
    b.append(QByteArray(len - b.size(), '\0'));
    return b;
}

// Same padding as the UTF-8 record, but capped: 958 bytes get two zeros, 959 get one, and 960 or
// more fill the record with none.
QByteArray AnsiStringRecord(const QString& s)
{
    QByteArray b = AnsiCodePage::FromUnicode(s);
    if (b.size() > AnsiStringLimit)
        return b.left(AnsiStringLimit);
    const qsizetype len = std::min<qsizetype>((b.size() + 2 + 63) / 64 * 64, AnsiStringLimit);
    b.append(QByteArray(len - b.size(), '\0'));
    return b;
}

// The new file beside the target.
class TOlderVersionWriter::TTarget : public TBufferedReplacement {
public:
    TTarget() : TBufferedReplacement(OutputBufferBytes) {}
};

TOlderVersionWriter::TOlderVersionWriter(const QString& unit, int version, uint32_t headerSize)
    : Unit(unit), Version(version), HeaderSize(headerSize)
{
}

TOlderVersionWriter::~TOlderVersionWriter()
{
    // An uncommitted file goes; the target stays as it was.
    if (File)
        File->Out.Abort();
    ObjectIndexReplacementList.Reset();
    EndBusy();
}

// The flag pairs each switching on with one switching off, so TellUser and the destructor can both
// call this.
void TOlderVersionWriter::EndBusy()
{
    if (Busy)
        HourGlass(false);
    Busy = false;
}

bool TOlderVersionWriter::Begin(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Read-only means no write permission for the owner, whoever runs us.
    if (info.exists()
        && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner) || IsFileLocked(fileName))) {
        ErrorMessage(FillGap(s_ReadOnlyWrite, fileName), QString(), 0, false);
        return false;
    }
    ObjectIndexReplacementList.Reset();
    HourGlass(true);
    Busy = true;
    FileName = fileName;
    auto file = std::make_unique<TTarget>();
    if (!file->Out.Begin(fileName)) {
        FileFailureMessage(s_CannotWrite, fileName, file->Out.ReasonCode());
        return false;
    }
    // Kept only once the output has begun, so the destructor has nothing to abort after a failed
    // start; it still ends the busy state.
    File = std::move(file);
    File->AppendZeros(HeaderSize);
    const QByteArray name = fileName.toUtf8();
    FileNameSize = FileNameSlotSize(uint32_t(name.size()));
    QByteArray slot(qsizetype(FileNameSize), '\0');
    std::memcpy(slot.data(), name.constData(), size_t(name.size()));
    File->Append(slot.constData(), size_t(slot.size()));
    return true;
}

uint32_t TOlderVersionWriter::End() const { return File->End(); }
void TOlderVersionWriter::Append(const void* data, size_t count) { File->Append(data, count); }
void TOlderVersionWriter::AppendZeros(size_t count) { File->AppendZeros(count); }
void TOlderVersionWriter::WriteAt(uint32_t pos, const void* data, size_t count) { File->WriteAt(pos, data, count); }

// A record under 4 bytes is dropped and takes no index slot. Symbol 257 (SymbolCount 256) starts a
// second block, whose offset goes into the first 4 bytes of the block before.
void TOlderVersionWriter::AppendSymbol(const QByteArray& record)
{
    if (record.size() < 4)
        return;
    if (SymbolCount % 256 == 0) {
        const uint32_t block = End();
        AppendZeros(SymbolIndexBlockSize);
        // Offset 0 stands for no block yet; the header and name slot come first in the file.
        if (SymbolBlock == 0) {
            FirstSymbolBlock = block;
        } else {
            WriteAt(SymbolBlock, &block, 4);
            WriteAt(SymbolBlock + 4, SymbolTable.data(), 1024);
        }
        SymbolBlock = block;
        SymbolTable.assign(256, 0);
    }
    // Taken after any new index block is appended, since that block moves the end of the file.
    SymbolTable[SymbolCount % 256] = End();
    Append(record.constData(), size_t(record.size()));
    ++SymbolCount;
}

// The last block's link keeps the zeros it was appended with, which ends the chain.
void TOlderVersionWriter::FinishSymbols()
{
    if (SymbolBlock != 0)
        WriteAt(SymbolBlock + 4, SymbolTable.data(), 1024);
}

// Pos and Len of entry are overwritten here; its other fields are stored as given. Returns the
// object's number counted from 1.
uint32_t TOlderVersionWriter::AppendObject(const void* header, size_t headerSize, const void* items, size_t itemBytes,
                                           TObjectIndex entry)
{
    if (ObjectCount % ObjectsPerIndexBlock == 0) {
        const uint32_t block = End();
        AppendZeros(sizeof(TObjectIndexBlockFile));
        if (ObjectBlock == 0) {
            FirstObjectBlock = block;
        } else {
            // The link is set before the full block is written, so a single write stores both.
            Objects.pNextIndexBlock = block;
            WriteAt(ObjectBlock, &Objects, sizeof Objects);
        }
        ObjectBlock = block;
        Objects = TObjectIndexBlockFile();
    }
    entry.Pos = End();
    entry.Len = uint32_t(headerSize + itemBytes);
    Append(header, headerSize);
    Append(items, itemBytes);
    // The block's entries are kept here and written once it is full: one
    // write a block instead of one an object.
    Objects.TableObjectIndex[ObjectCount % ObjectsPerIndexBlock] = entry;
    return ++ObjectCount;
}

void TOlderVersionWriter::FinishObjects()
{
    if (ObjectBlock != 0)
        WriteAt(ObjectBlock, &Objects, sizeof Objects);
}

// A record that is empty or starts with a zero byte is skipped without using an index entry. The
// stored length includes the padding.
void TOlderVersionWriter::AppendString(const QByteArray& record, int32_t recType, uint32_t objIndex)
{
    if (record.isEmpty() || record.front() == '\0')
        return;
    if (StringCount % StringsPerIndexBlock == 0) {
        const uint32_t block = End();
        AppendZeros(sizeof(TStringIndexBlockFile));
        if (StringBlock == 0) {
            FirstStringBlock = block;
        } else {
            Strings.NextBlock = block;
            WriteAt(StringBlock, &Strings, sizeof Strings);
        }
        StringBlock = block;
        Strings = TStringIndexBlockFile();
    }
    Strings.Table[StringCount % StringsPerIndexBlock] = TStringIndex{End(), uint32_t(record.size()), recType, objIndex};
    Append(record.constData(), size_t(record.size()));
    ++StringCount;
}

void TOlderVersionWriter::FinishStrings()
{
    if (StringBlock != 0)
        WriteAt(StringBlock, &Strings, sizeof Strings);
}

// On failure File stays set, so the destructor aborts it; on success it is released and nothing
// more can be appended.
bool TOlderVersionWriter::Commit()
{
    File->Flush();
    if (!File->Out.Commit()) {
        FileFailureMessage(s_CannotWrite, FileName, File->Out.ReasonCode());
        return false;
    }
    File.reset();
    return true;
}

void TOlderVersionWriter::ReportFailure(const std::exception& e) const
{
    // A refused write carries its own reason code and is shown as a file failure; any other
    // exception is reported as an internal error with the unit and file name.
    if (const auto* refused = dynamic_cast<const EReplacementWriteFailed*>(&e)) {
        FileFailureMessage(s_CannotWrite, FileName, refused->Error);
        return;
    }
    InternalErrorMessage(Unit, QLatin1Char('\n') + FileName + QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
}

void TOlderVersionWriter::TellUser()
{
    // The busy cursor goes before a message waits for the user.
    EndBusy();
    const QString confirmation = FillGap(s_EarlierFormatConfirmation, QString::number(Version));
    if (Lost.isEmpty()) {
        InfoMessage(confirmation, QString(), 0);
        return;
    }
    const QString text = confirmation + QStringLiteral("\n\n") + FillGap(s_ZELKFeaturesLost, QStringLiteral("2018"))
                         + QStringLiteral(":\n") + Lost.join(QLatin1Char('\n'));
    if (MessageFormHook())
        MessageFormHook()(s_CompatibilityCheck, text, HelpCompatibilityCheck);
    else
        InfoMessage(text, QString(), HelpCompatibilityCheck);
}

}
