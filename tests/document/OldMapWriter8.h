// OldMapWriter8.h — writes map files of versions 6, 7 and 8 byte by byte from
// their record tables, so their reader gets fixtures of our own making.
#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QFile>
#include <QString>

namespace ZelkTest {

// Bytes of a record under construction, written at given offsets.
struct TBytes8 {
    QByteArray B;
    // Zero-filled, so every field the writer leaves alone reads as 0; end links and padding rely
    // on that.
    explicit TBytes8(qsizetype size = 0) : B(size, '\0') {}
    void Put8(qsizetype at, uint8_t v) { B[at] = char(v); }
    // Values go in with the host's byte order and no bounds check: the offset plus the value's
    // size must lie within B.
    void Put16(qsizetype at, int16_t v) { std::memcpy(B.data() + at, &v, 2); }
    void Put32(qsizetype at, int32_t v) { std::memcpy(B.data() + at, &v, 4); }
    void PutDouble(qsizetype at, double v) { std::memcpy(B.data() + at, &v, 8); }
    // A length byte, then the characters without a terminator. The caller keeps s within its
    // field: a colour name at entry offset 8 has 32 bytes before the shares at 40, so 31
    // characters at most.
    void PutShortString(qsizetype at, const QByteArray& s)
    {
        Put8(at, uint8_t(s.size()));
        std::memcpy(B.data() + at + 1, s.constData(), size_t(s.size()));
    }
};

struct TColor8 {
    int16_t Number = 1;
    bool Overprint = false;
    uint8_t Cyan = 0, Magenta = 0, Yellow = 0, Black = 0;   // half percent
    QByteArray Name;
    std::vector<uint8_t> Shares;   // one per separation; the rest 255
};

// Fills an entry of 24 bytes whose name field takes the first 16, so Name holds at most 15
// characters.
struct TSeparation8 {
    QByteArray Name;
    uint8_t Cyan = 0, Magenta = 0, Yellow = 0, Black = 0;
    int16_t Frequency = 0;
    int16_t Angle = 0;
};

struct TObject8 {
    int16_t Sym = 1010;            // old form
    uint8_t Otp = 1;
    std::vector<std::pair<int32_t, int32_t>> Coords;   // with flag bits
    QByteArray Text8;              // 8-bit text
    QString Text16;                // UTF-16 text (flag bit 0)
    int16_t Ang = 0;
    // Lands at record offset 16 and must end before the coordinates at 32: 15 characters at most.
    QByteArray ImpLayer;
    int32_t Len = -1;              // the entry's Len as written; -1: its items
    int16_t EntrySym = -1;         // the entry's symbol field; -1: 1
};

struct TString8 {
    int32_t RecType = 0;
    uint32_t ObjIndex = 0;
    QByteArray Text;
};

// Where the writer put things, for tests that damage them.
struct TLayout8 {
    std::vector<std::pair<uint32_t, uint32_t>> Parts;   // position, size of blocks and first records
};

// The public fields are the input: set them, then call Build or WriteTo. Version is stored as a
// number and changes nothing in how the parts are laid out.
class TOldMapWriter8 {
public:
    explicit TOldMapWriter8(int version, uint8_t fileType = 0) : Version(version), FileType(fileType) {}

    int Version;
    uint8_t FileType;
    std::vector<TColor8> Colors;
    std::vector<TSeparation8> Separations;
    std::optional<int16_t> ColorCount;       // else Colors.size()
    std::optional<int16_t> SeparationCount;  // else Separations.size()
    TBytes8 Setup{1348};
    int32_t SetupSize = 1348;
    std::optional<int32_t> SetupPosition;   // else where the writer puts it
    QByteArray Notes;
    std::vector<QByteArray> Symbols;
    std::vector<TObject8> Objects;
    std::vector<TString8> Strings;
    TLayout8 Layout;

    static constexpr uint32_t HeaderSize = 48;
    // A head of 24 bytes, 256 colours of 72 and 32 separations of 24: 24 + 18432 + 768.
    static constexpr uint32_t SymbolHeaderSize = 19224;

    // Reserves both headers as zeros, then appends each part and patches its position into the
    // reserved space. M and Layout start anew, so a repeated call gives the same bytes.
    QByteArray Build()
    {
        M = TBytes8(HeaderSize + SymbolHeaderSize);
        Layout = TLayout8{};
        M.Put16(0, 3612);
        M.Put8(2, FileType);
        M.Put16(4, int16_t(Version));
        WriteSymbolHeader();
        // The block is appended even when SetupPosition overrides the stored position; otherwise
        // that position is 48 + 19224 = 19272.
        const uint32_t setup = Append(Setup.B);
        M.Put32(16, SetupPosition.value_or(int32_t(setup)));
        M.Put32(20, SetupSize);
        // Without notes both header fields stay 0.
        if (!Notes.isEmpty()) {
            M.Put32(24, int32_t(Append(Notes)));
            M.Put32(28, int32_t(Notes.size()));
        }
        WriteSymbols();
        WriteObjects();
        WriteStrings();
        return M.B;
    }

    bool WriteTo(const QString& fileName)
    {
        const QByteArray bytes = Build();
        QFile f(fileName);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private:
    TBytes8 M;

    // Returns the offset at which the bytes start. Offsets stay valid when M grows, while pointers
    // into its data may not.
    uint32_t Append(const QByteArray& bytes)
    {
        const uint32_t at = uint32_t(M.B.size());
        M.B.append(bytes);
        return at;
    }
    uint32_t Append(qsizetype n) { return Append(QByteArray(n, '\0')); }

    void WriteSymbolHeader()
    {
        const uint32_t h = HeaderSize;
        M.Put16(h, ColorCount.value_or(int16_t(Colors.size())));
        M.Put16(h + 2, SeparationCount.value_or(int16_t(Separations.size())));
        // The cap keeps a 257th colour from running into the separations, which start at 24 + 256
        // * 72 = 18456.
        for (size_t i = 0; i < Colors.size() && i < 256; ++i) {
            const TColor8& c = Colors[i];
            const qsizetype e = h + 24 + 72 * qsizetype(i);
            M.Put16(e, c.Number);
            M.Put16(e + 2, c.Overprint ? 1 : 0);
            M.Put8(e + 4, c.Cyan);
            M.Put8(e + 5, c.Magenta);
            M.Put8(e + 6, c.Yellow);
            M.Put8(e + 7, c.Black);
            M.PutShortString(e + 8, c.Name);
            for (int j = 0; j < 32; ++j)
                M.Put8(e + 40 + j, size_t(j) < c.Shares.size() ? c.Shares[size_t(j)] : 255);
        }
        for (size_t j = 0; j < Separations.size() && j < 32; ++j) {
            const TSeparation8& s = Separations[j];
            const qsizetype e = h + 18456 + 24 * qsizetype(j);
            M.PutShortString(e, s.Name);
            M.Put8(e + 16, s.Cyan);
            M.Put8(e + 17, s.Magenta);
            M.Put8(e + 18, s.Yellow);
            M.Put8(e + 19, s.Black);
            M.Put16(e + 20, s.Frequency);
            M.Put16(e + 22, s.Angle);
        }
    }

    // Blocks of 256 entries of entrySize bytes after a 4-byte next link.
    template <typename F>
    void WriteChain(size_t count, uint32_t headerField, uint32_t entrySize, F&& writeItem)
    {
        // Offset of the current block, 0 before the first. With a count of 0 no block is made and
        // the header field stays 0.
        uint32_t block = 0;
        for (size_t i = 0; i < count; ++i) {
            if (i % 256 == 0) {
                const uint32_t size = 4 + 256 * entrySize;
                const uint32_t at = Append(size);
                Layout.Parts.push_back({at, size});
                // The first block is linked from the header, each later one from the first four
                // bytes of the block before it; the last link stays 0 and ends the chain.
                M.Put32(block == 0 ? headerField : block, int32_t(at));
                block = at;
            }
            // With 24-byte entries, i = 257 is slot 1 of the second block, at block + 4 + 24.
            writeItem(i, block + 4 + uint32_t(i % 256) * entrySize);
        }
    }

    void WriteSymbols()
    {
        WriteChain(Symbols.size(), 8, 4, [&](size_t i, uint32_t entry) {
            const uint32_t at = Append(Symbols[i]);
            if (i == 0)
                Layout.Parts.push_back({at, uint32_t(Symbols[i].size())});
            M.Put32(entry, int32_t(at));
        });
    }

    // Whole 8-byte units, terminator included: "Hill" takes 5 bytes padded to 8 as 8-bit text, but
    // 10 padded to 16 as UTF-16.
    static QByteArray TextUnits(const TObject8& o)
    {
        QByteArray t;
        if (!o.Text16.isEmpty())
            t = QByteArray(reinterpret_cast<const char*>(o.Text16.utf16()), 2 * o.Text16.size()) + QByteArray(2, '\0');
        else if (!o.Text8.isEmpty())
            t = o.Text8 + QByteArray(1, '\0');
        // The outer remainder keeps a text that already fills its units, or an empty one, from
        // gaining another unit.
        t.append(QByteArray((8 - t.size() % 8) % 8, '\0'));
        return t;
    }

    void WriteObjects()
    {
        WriteChain(Objects.size(), 12, 24, [&](size_t i, uint32_t entry) {
            const TObject8& o = Objects[i];
            const QByteArray text = TextUnits(o);
            // Three coordinates and the 8-bit text "Hill" make 4 items, hence a record of 32 + 32
            // bytes.
            const uint32_t items = uint32_t(o.Coords.size()) + uint32_t(text.size() / 8);
            TBytes8 r(32 + 8 * qsizetype(items));
            r.Put16(0, o.Sym);
            r.Put8(2, o.Otp);
            r.Put8(3, o.Text16.isEmpty() ? 0 : 1);
            r.Put16(4, int16_t(o.Coords.size()));
            r.Put16(6, int16_t(text.size() / 8));
            r.Put16(8, o.Ang);
            if (!o.ImpLayer.isEmpty())
                r.PutShortString(16, o.ImpLayer);
            qsizetype p = 32;
            for (const auto& c : o.Coords) {
                r.Put32(p, c.first);
                r.Put32(p + 4, c.second);
                p += 8;
            }
            std::memcpy(r.B.data() + p, text.constData(), size_t(text.size()));
            const uint32_t at = Append(r.B);
            if (i == 0)
                Layout.Parts.push_back({at, uint32_t(r.B.size())});
            M.Put32(entry + 16, int32_t(at));
            // An override of Len reaches the index entry alone; the record itself keeps its true
            // counts.
            M.Put16(entry + 20, int16_t(o.Len >= 0 ? o.Len : int32_t(items)));
            M.Put16(entry + 22, o.EntrySym >= 0 ? o.EntrySym : 1);
        });
    }

    void WriteStrings()
    {
        WriteChain(Strings.size(), 32, 16, [&](size_t i, uint32_t entry) {
            // The stored size counts the terminator, so an empty text still makes a record of 1
            // byte.
            const QByteArray record = Strings[i].Text + QByteArray(1, '\0');
            const uint32_t at = Append(record);
            if (i == 0)
                Layout.Parts.push_back({at, uint32_t(record.size())});
            M.Put32(entry, int32_t(at));
            M.Put32(entry + 4, int32_t(record.size()));
            M.Put32(entry + 8, Strings[i].RecType);
            M.Put32(entry + 12, int32_t(Strings[i].ObjIndex));
        });
    }
};

// An old symbol record: size bytes with the head fields; offsets of the type
// part given as in the current record land 448 bytes lower.
class TOldSymbol8 : public TBytes8 {
public:
    TOldSymbol8(uint16_t otp, int16_t oldNumber, int16_t size) : TBytes8(size)
    {
        Put16(0, size);
        Put16(2, oldNumber);
        Put16(4, int16_t(otp));
    }
    static qsizetype Part(qsizetype currentOffset) { return currentOffset - 448; }
    // The field runs from 52 to the icon at 84, which leaves room for 31 characters after the
    // length byte.
    void SetDescription(const QByteArray& s) { PutShortString(52, s); }
    // A plain icon: every byte of every row v.
    void SetIconBytes(uint8_t v)
    {
        // Rows lie 12 bytes apart with 11 set and the twelfth left alone. The last write ends at
        // 84 + 252 + 11, so the record needs at least 347 bytes.
        for (int r = 0; r < 22; ++r)
            std::memset(B.data() + 84 + 12 * r, v, 11);
    }
    // A circle element of 3 units at the current offset: diameter and line width.
    void PutCircle(qsizetype currentOffset, int16_t diameter, int16_t lineWidth)
    {
        // Offsets below 448 would fall before the record: 548 becomes 100.
        const qsizetype e = Part(currentOffset);
        Put16(e, 3);
        Put16(e + 6, lineWidth);
        Put16(e + 8, diameter);
        Put16(e + 10, 1);
    }
};

}
