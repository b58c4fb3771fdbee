// OlderVersionWriter.h — what the writers of map files of versions 9 to 12
// share: the new file beside its target, put in its place only when it is
// complete; the chains of symbol, object and string index blocks; the lines
// of features the older version loses and the closing message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/KmdFile.h"

class TKmd;
class TZelkObject;
struct TMainObjectIndex;

namespace Convert12 {

// The message form that shows a long text under a caption (the interface
// installs it); without it the text goes into an information box.
std::function<void(const QString& caption, const QString& text, int helpContext)>& MessageFormHook();

class TOlderVersionWriter {
public:
    // unit names the writer in messages ("Convert12.MakeZelk12File").
    TOlderVersionWriter(const QString& unit, int version, uint32_t headerSize);
    ~TOlderVersionWriter();
    TOlderVersionWriter(const TOlderVersionWriter&) = delete;
    TOlderVersionWriter& operator=(const TOlderVersionWriter&) = delete;

    const QString Unit;
    const int Version;
    const uint32_t HeaderSize;
    QStringList Lost;              // lines of features the file does not hold

    // Refuses a target that exists and cannot be written (s_ReadOnlyWrite),
    // else starts the new file with headerSize zero bytes and the file-name
    // slot holding fileName. Empties the replacement list.
    bool Begin(const QString& fileName);

    uint32_t End() const;
    void Append(const void* data, size_t count);
    void AppendZeros(size_t count);
    void WriteAt(uint32_t pos, const void* data, size_t count);

    // One symbol record (Size bytes); empty records are not written.
    void AppendSymbol(const QByteArray& record);
    void FinishSymbols();
    // One object: header and items at the end of the file, entry in the
    // current block (Pos and Len set here). Returns the object's number in
    // the new file.
    uint32_t AppendObject(const void* header, size_t headerSize, const void* items, size_t itemBytes,
                          TObjectIndex entry);
    void FinishObjects();
    // One string record, already encoded and padded; empty text is not written.
    void AppendString(const QByteArray& record, int32_t recType, uint32_t objIndex);
    void FinishStrings();

    // Chain starts; 0 while a section is empty.
    uint32_t FirstSymbolBlock = 0;
    uint32_t FirstObjectBlock = 0;
    uint32_t FirstStringBlock = 0;
    uint32_t FileNameSize = 0;

    // Puts the new file in the target's place; false (reported) when that fails.
    bool Commit();
    // The box for a failure that ended the writing, naming the file: a write
    // the disk refused in plain words, anything else as an internal error.
    void ReportFailure(const std::exception& e) const;
    // The closing message: the information box, or the compatibility form
    // with the lost-feature lines.
    void TellUser();

private:
    void EndBusy();
    class TTarget;
    bool Busy = false;
    QString FileName;
    std::unique_ptr<TTarget> File;
    uint32_t SymbolBlock = 0;
    uint32_t SymbolCount = 0;
    std::vector<uint32_t> SymbolTable;
    uint32_t ObjectBlock = 0;
    uint32_t ObjectCount = 0;
    TObjectIndexBlockFile Objects;
    uint32_t StringBlock = 0;
    uint32_t StringCount = 0;
    TStringIndexBlockFile Strings;
};

// Each live object of the document that an older version can hold (valid
// vertex count, no course-setting route), read with its strings unpacked and
// its entry; write returns whether it was written.
void WriteObjects(TKmd& doc, TOlderVersionWriter& w,
                  const std::function<bool(TZelkObject& object, const TMainObjectIndex& entry)>& write);
// An object's entry in the older file: extent, symbol, kind, status, view,
// colour and import layer of its entry in the document; the rest starts empty.
TObjectIndex OlderObjectEntry(const TMainObjectIndex& index);
// The lost-feature lines every older version has: sketch features, projects
// of the mobile data transfer, an embedded elevation model.
void AddCommonLosses(TKmd& doc, TOlderVersionWriter& w);

// A parameter string as versions 11 and 12 store it: UTF-8 padded with zero
// bytes to a multiple of 64, at least two of them.
QByteArray Utf8StringRecord(const QString& s);
// As versions 9 and 10 store it: in the 8-bit code page, padded like the
// above up to 960 bytes; a longer one is cut to 960 bytes without a zero.
QByteArray AnsiStringRecord(const QString& s);
using TStringRecordEncoder = QByteArray (*)(const QString& s);

// One string of a list of the given type into the file, encoded by record.
// objIndex is the document's index of the object the string belongs to (0:
// none): the string carries the object's new index, in its field indexField
// too where the version keeps it there (QChar() where not), or is kept as a
// deleted one when its object was not written. A saved selection keeps the
// objects written and is kept as deleted when none was.
void AppendListString(TOlderVersionWriter& w, TStringRecordEncoder record, int32_t type, QString text,
                      uint32_t objIndex, QChar indexField);

}
