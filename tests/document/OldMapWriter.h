// OldMapWriter.h — writes map files of versions 9, 10, 11 and 12 byte by byte
// from their record tables, so the readers of older versions get fixtures of
// our own making.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QFile>
#include <QString>

#include "foundation/AnsiCodePage.h"

namespace ZelkTest {

// One object as a test describes it. WriteObjects spreads it over two places: Sym and Otp go both
// into the record and into the 40-byte index entry, while Status, ViewType, EncryptedMode,
// ImpLayer and Byte38 go into the entry alone. Counts and lengths are derived from Coords and the
// strings, so a wrong one can only be made by altering the built bytes.
struct TOldObject {
    int32_t Sym = 0;
    uint8_t Otp = 1;
    std::vector<std::pair<int32_t, int32_t>> Coords;   // with flag bits
    QString Text;
    QString ObjectString;          // version 12 only
    uint8_t ObjectStringType = 0;  // version 12 only
    QString DatabaseString;        // version 12 only
    int16_t Ang = 0;
    int32_t Col = 0;
    int16_t LineWidth = 0;
    int16_t DiamFlags = 0;
    // Version 9 records don't get this value; its place stays zero.
    int32_t Height = 0;
    uint8_t Status = 1;
    uint8_t ViewType = 0;
    int16_t ImpLayer = 0;
    uint8_t EncryptedMode = 0;
    uint8_t Byte38 = 0;            // version 11: layout text format place
    int32_t CreationDate1 = 0, CreationDate2 = 0, ModificationDate1 = 0, ModificationDate2 = 0;
};

// Only Text goes into the string's record; RecType and ObjIndex are kept in its index entry.
struct TOldString {
    int32_t RecType = 0;
    uint32_t ObjIndex = 0;
    QString Text;
};

// Where the writer put things, for tests that damage them.
struct TOldMapLayout {
    uint32_t HeaderSize = 0;
    // Positions count from the start of the file. Blocks come in the order symbols, objects,
    // strings, one for each started 256 items, and an empty list adds none.
    std::vector<std::pair<uint32_t, uint32_t>> IndexBlocks;   // position, size
    std::vector<std::pair<uint32_t, uint32_t>> Records;       // first records of each kind
};

// Fill Symbols, Objects and Strings first, then call Build or WriteTo; Layout describes the bytes
// of the latest build and is empty before it.
class TOldMapWriter {
public:
    explicit TOldMapWriter(int version, uint8_t fileType = 0, uint8_t subversion = 6, uint8_t subSubversion = 18)
        : Version(version), FileType(fileType), Subversion(subversion), SubSubversion(subSubversion) {}

    int Version;
    uint8_t FileType;
    uint8_t Subversion;
    uint8_t SubSubversion;
    std::vector<QByteArray> Symbols;   // records in the version's own layout
    std::vector<TOldObject> Objects;
    std::vector<TOldString> Strings;
    TOldMapLayout Layout;

    uint32_t HeaderSize() const { return Version == 12 ? 60 : 48; }

    // Starts B and Layout afresh, so it can be called again after the lists change. The header
    // must exist before the chains are written, because WriteChain puts each chain's first
    // position into it; for an empty list that field stays zero. Strings go last, so cutting the
    // file's end hits them first.
    QByteArray Build()
    {
        B = QByteArray(qsizetype(HeaderSize()), '\0');
        Layout = TOldMapLayout{HeaderSize(), {}, {}};
        Put16(0, 3612);
        Put8(2, FileType);
        Put16(4, int16_t(Version));
        Put8(6, Subversion);
        Put8(7, SubSubversion);
        if (Version == 12)
            Put32(20, 2);
        // File-name slot.
        const QByteArray name("/maps/old.kmd");
        const uint32_t slot = Append(128);
        std::memcpy(B.data() + slot, name.constData(), size_t(name.size()));
        Put32(36, slot);
        Put32(40, 128);
        WriteSymbols();
        WriteObjects();
        WriteStrings();
        return B;
    }

    bool WriteTo(const QString& fileName)
    {
        const QByteArray bytes = Build();
        QFile f(fileName);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    // String record bytes as the version stores them.
    QByteArray StringRecord(const QString& s) const
    {
        QByteArray text = Version >= 11 ? s.toUtf8() : AnsiCodePage::FromUnicode(s);
        // A longer text is cut to exactly 960 bytes and gets neither padding nor a closing zero.
        // One of exactly 960 bytes still takes the padding below and becomes 1024.
        if (Version <= 10 && text.size() > 960)
            return text.left(960);
        // Rounds up to a multiple of 64 with room for at least two zero bytes: 62 bytes of text
        // give 64, but 63 give 128.
        const qsizetype len = (text.size() + 2 + 63) / 64 * 64;
        text.append(QByteArray(len - text.size(), '\0'));
        return text;
    }

private:
    QByteArray B;

    // The Put methods overwrite bytes that must already exist, so Append has to make the room
    // first.
    void Put8(qsizetype at, uint8_t v) { B[at] = char(v); }
    void Put16(qsizetype at, int16_t v) { std::memcpy(B.data() + at, &v, 2); }
    void Put32(qsizetype at, uint32_t v) { std::memcpy(B.data() + at, &v, 4); }
    // Returns a position rather than a pointer, since growing B may move its storage.
    uint32_t Append(qsizetype n)
    {
        const uint32_t at = uint32_t(B.size());
        B.append(QByteArray(n, '\0'));
        return at;
    }
    uint32_t AppendBytes(const QByteArray& bytes)
    {
        const uint32_t at = Append(bytes.size());
        std::memcpy(B.data() + at, bytes.constData(), size_t(bytes.size()));
        return at;
    }

    // Blocks of `slots` entries of `entrySize` bytes after a 4-byte next link.
    template <typename F>
    void WriteChain(size_t count, uint32_t headerField, uint32_t slots, uint32_t entrySize, F&& writeItem)
    {
        // Zero means no block yet; it can't be a real position because the header lies there.
        uint32_t block = 0;
        for (size_t i = 0; i < count; ++i) {
            if (i % slots == 0) {
                const uint32_t size = 4 + slots * entrySize;
                const uint32_t at = Append(size);
                Layout.IndexBlocks.push_back({at, size});
                // The first block is linked from the header, each later one from the first four
                // bytes of the block before it.
                Put32(block == 0 ? headerField : block, at);
                block = at;
            }
            // The whole block is reserved before its items append their records behind it. Object
            // 257, counted from 0, is slot 1 of the second block, so its entry starts at 4 + 40 =
            // 44 in that block.
            writeItem(i, block + 4 + uint32_t(i % slots) * entrySize);
        }
    }

    void WriteSymbols()
    {
        WriteChain(Symbols.size(), 8, 256, 4, [&](size_t i, uint32_t entry) {
            const uint32_t at = AppendBytes(Symbols[i]);
            if (i == 0)
                Layout.Records.push_back({at, uint32_t(Symbols[i].size())});
            Put32(entry, at);
        });
    }

    static QByteArray Packed(const QString& s)
    {
        if (s.isEmpty())
            return {};
        // Counts 8-byte items in groups of eight, with at least one zero character at the end: 4
        // characters give 8 items (64 bytes), 32 characters give 16 (128 bytes).
        const qsizetype items = ((2 * s.size() + 64) / 64) * 8;
        QByteArray b(items * 8, '\0');
        std::memcpy(b.data(), s.utf16(), size_t(2 * s.size()));
        return b;
    }

    void WriteObjects()
    {
        WriteChain(Objects.size(), 12, 256, 40, [&](size_t i, uint32_t entry) {
            const TOldObject& o = Objects[i];
            const QByteArray text = Packed(o.Text);
            const QByteArray objectString = Version == 12 ? Packed(o.ObjectString) : QByteArray();
            const QByteArray database = Version == 12 ? Packed(o.DatabaseString) : QByteArray();
            const uint32_t headerSize = Version == 12 ? 56 : 40;
            // Four coordinates without strings take 56 + 32 = 88 bytes in version 12 and 40 + 32 =
            // 72 in the others.
            const uint32_t len = headerSize + 8 * uint32_t(o.Coords.size()) + uint32_t(text.size())
                                 + uint32_t(objectString.size() + database.size());
            const uint32_t at = Append(len);
            if (i == 0)
                Layout.Records.push_back({at, len});
            Put32(at, uint32_t(o.Sym));
            Put8(at + 4, o.Otp);
            Put16(at + 6, o.Ang);
            if (Version == 12) {
                Put32(at + 8, uint32_t(o.Col));
                Put16(at + 12, o.LineWidth);
                Put16(at + 14, o.DiamFlags);
                Put32(at + 16, uint32_t(-1));
                Put32(at + 20, uint32_t(o.Height));
                Put32(at + 24, uint32_t(o.CreationDate1));
                Put32(at + 28, uint32_t(o.CreationDate2));
                Put32(at + 36, uint32_t(o.ModificationDate1));
                Put32(at + 40, uint32_t(o.ModificationDate2));
                Put32(at + 44, uint32_t(o.Coords.size()));
                // The string lengths are stored in 8-byte items, not in bytes or characters.
                Put16(at + 48, int16_t(text.size() / 8));
                Put16(at + 50, int16_t(objectString.size() / 8));
                Put16(at + 52, int16_t(database.size() / 8));
                Put8(at + 54, o.ObjectStringType);
            } else {
                Put32(at + 8, uint32_t(o.Coords.size()));
                Put16(at + 12, int16_t(text.size() / 8));
                Put32(at + 16, uint32_t(o.Col));
                Put16(at + 20, o.LineWidth);
                Put16(at + 22, o.DiamFlags);
                if (Version >= 10)
                    Put32(at + 28, uint32_t(o.Height));   // version 11 Height, version 10 _Res2
            }
            uint32_t p = at + headerSize;
            for (const auto& c : o.Coords) {
                Put32(p, uint32_t(c.first));
                Put32(p + 4, uint32_t(c.second));
                p += 8;
            }
            // The strings follow each other without separators, so their order must match the
            // order of the counts above; an empty one takes no room.
            for (const QByteArray* s : {&text, &objectString, &database}) {
                std::memcpy(B.data() + p, s->constData(), size_t(s->size()));
                p += uint32_t(s->size());
            }
            // The first 16 bytes of the entry stay zero, whatever the coordinates are.
            Put32(entry + 16, at);
            Put32(entry + 20, len);
            Put32(entry + 24, uint32_t(o.Sym));
            Put8(entry + 28, o.Otp);
            Put8(entry + 29, o.EncryptedMode);
            Put8(entry + 30, o.Status);
            Put8(entry + 31, o.ViewType);
            Put16(entry + 32, -1);
            Put16(entry + 36, o.ImpLayer);
            if (Version == 11)
                Put8(entry + 38, o.Byte38);
        });
    }

    void WriteStrings()
    {
        WriteChain(Strings.size(), 32, 256, 16, [&](size_t i, uint32_t entry) {
            const QByteArray record = StringRecord(Strings[i].Text);
            const uint32_t at = AppendBytes(record);
            if (i == 0)
                Layout.Records.push_back({at, uint32_t(record.size())});
            Put32(entry, at);
            // This is the padded length, not that of the text.
            Put32(entry + 4, uint32_t(record.size()));
            Put32(entry + 8, uint32_t(Strings[i].RecType));
            Put32(entry + 12, Strings[i].ObjIndex);
        });
    }
};

// Symbol records byte by byte: a record of size bytes with the head fields.
class TOldSymbolBytes {
public:
    // The size covers head and type part together and must reach past every offset the setters
    // write, as none of them enlarges B.
    TOldSymbolBytes(int version, uint8_t otp, int32_t symNum, int32_t size) : Version(version)
    {
        B = QByteArray(size, '\0');
        Put32(0, uint32_t(size));
        Put32(4, uint32_t(symNum));
        Put8(8, otp);
    }
    int Version;
    // Length of the part before the type's own data. Part relies on it: offset 800 becomes 576 up
    // to version 10 and stays 800 later.
    int32_t Head() const { return Version <= 10 ? 572 : 796; }
    // An offset of the current record's type part, placed where this version keeps it.
    qsizetype Part(qsizetype currentOffset) const { return currentOffset - 796 + Head(); }

    void Put8(qsizetype at, uint8_t v) { B[at] = char(v); }
    void Put16(qsizetype at, int16_t v) { std::memcpy(B.data() + at, &v, 2); }
    void Put32(qsizetype at, uint32_t v) { std::memcpy(B.data() + at, &v, 4); }

    void SetDescription(const QString& s)
    {
        if (Version <= 10) {
            // One length byte and at most 31 text bytes fill 56 to 87, right up to the icon at 88.
            const QByteArray b = AnsiCodePage::FromUnicode(s).left(31);
            Put8(56, uint8_t(b.size()));
            std::memcpy(B.data() + 57, b.constData(), size_t(b.size()));
        } else {
            // At most 64 UTF-16 units, 128 bytes, end at 184 where the icon begins; a shorter text
            // is closed by the zeros already there.
            std::memcpy(B.data() + 56, s.utf16(), size_t(2 * std::min<qsizetype>(s.size(), 64)));
        }
    }
    void SetTreeGroups(uint16_t first, uint16_t second)
    {
        if (Version <= 10) {
            // Only the low byte is kept here, so group 256 would be stored as 0.
            Put8(24, uint8_t(first));
            Put8(25, uint8_t(second));
        } else {
            Put16(668, int16_t(first));
            Put16(670, int16_t(second));
        }
    }
    // Fills all 484 icon bytes with one value, ending at 572, the end of the head, or at 668,
    // where the tree groups of later versions start.
    void SetIcon(uint8_t v) { std::memset(B.data() + (Version <= 10 ? 88 : 184), v, 484); }

    QByteArray B;
};

}
