// SymbolBuilder.h — symbol records built byte by byte at their documented
// offsets, and a document stand-in with a work file in memory.
#pragma once
#include <cstdint>
#include <cstring>
#include <QByteArray>
#include <QString>
#include <vector>

#include "document/ZelkObject.h"
#include "foundation/StringLists.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "support/SymbolRecordBuilder.h"

namespace SymTest {

// One element: type, colour, widths and coordinates in 0.01 mm.
struct Elt {
    int16_t type;
    int16_t color;
    int16_t lineWidth = 0;
    int16_t diameter = 0;
    std::vector<std::pair<int32_t, int32_t>> points;  // 0.01 mm
    int16_t nPolyOverride = -32768;                    // a count other than the points, to lie
};

class RecordBytes {
public:
    // The record starts as zeros, with the object type at offset 8 and 484 bytes of 255 from
    // offset 184, so fixedSize must be at least 668. Elements are appended behind this fixed part.
    RecordBytes(int otp, int fixedSize) : b(fixedSize, '\0')
    {
        U8(8, uint8_t(otp));
        std::memset(b.data() + 184, 255, 484);
    }

    RecordBytes& I16(int off, int16_t v) { return Put(off, &v, 2); }
    RecordBytes& U16(int off, uint16_t v) { return Put(off, &v, 2); }
    RecordBytes& I32(int off, int32_t v) { return Put(off, &v, 4); }
    RecordBytes& U8(int off, uint8_t v) { return Put(off, &v, 1); }
    RecordBytes& Number(int32_t n) { return I32(4, n); }
    // Writes a length byte and then the characters, without a closing zero: "Arial" at 796 puts 5
    // there and the letters at 797 to 801. With the next field at 828, a font name can have 31
    // characters.
    RecordBytes& ShortString(int off, const char* s)
    {
        const int n = int(std::strlen(s));
        U8(off, uint8_t(n));
        std::memcpy(b.data() + off + 1, s, size_t(n));
        return *this;
    }

    // Appends elements; returns their length in 8-byte units.
    int AppendElements(const std::vector<Elt>& elts)
    {
        std::vector<uint8_t> area;
        int units = 0;
        for (const Elt& e : elts) {
            ZelkTest::TSymbolElement element{e.type, e.color, e.lineWidth, e.diameter, {}};
            for (auto [x, y] : e.points)
                element.Points.push_back(TPoint{x * ZelkTest::UnitsPerHundredth, y * ZelkTest::UnitsPerHundredth});
            // -32768 stands for no override; any other value, a negative one included, is forced
            // into the element.
            if (e.nPolyOverride != -32768)
                element.nPolyOverride = e.nPolyOverride;
            units += ZelkTest::AppendSymbolElement(area, element);
        }
        // Elements go behind whatever the record already holds, so groups must be appended in the
        // order of their length fields. The buffer may move as it grows, which is why Put asks for
        // its address on each write.
        b.append(reinterpret_cast<const char*>(area.data()), qsizetype(area.size()));
        return units;
    }

    QByteArray Finish()
    {
        // The size at offset 0 includes the appended elements, so this has to be the last step. A
        // point symbol without elements gets 800.
        const int32_t size = int32_t(b.size());
        std::memcpy(b.data(), &size, 4);
        return b;
    }
    // The bytes with Size as given, not as long as they are.
    QByteArray FinishWithSize(int32_t size)
    {
        std::memcpy(b.data(), &size, 4);
        return b;
    }

private:
    // Copies the value as it lies in memory; off + n must stay within the record as it is at that
    // moment.
    RecordBytes& Put(int off, const void* v, int n)
    {
        std::memcpy(b.data() + off, v, size_t(n));
        return *this;
    }
    QByteArray b;
};

inline QByteArray PointSymbol(int32_t number, const std::vector<Elt>& elts)
{
    RecordBytes r(1, 800);
    r.Number(number);
    // The argument is evaluated first, so the elements already stand from offset 800 on when their
    // length in 8-byte units is stored at 796.
    r.U16(796, uint16_t(r.AppendElements(elts)));
    return r.Finish();
}

inline QByteArray AreaSymbol(int32_t number, const std::vector<Elt>& structure = {})
{
    RecordBytes r(3, 832);
    r.Number(number);
    r.U16(830, uint16_t(r.AppendElements(structure)));
    return r.Finish();
}

// A line symbol with element groups: primary, secondary, corner, start, end.
inline QByteArray LineSymbol(int32_t number, int16_t lineColor, int16_t lineWidth,
                             const std::vector<std::vector<Elt>>& groups = {}, int16_t nPrimSym = 1,
                             uint8_t useFlags = 15)
{
    RecordBytes r(2, 872);
    r.Number(number);
    r.I16(796, lineColor).I16(798, lineWidth).I16(818, nPrimSym).U8(870, useFlags);
    // The five lengths lie at 860, 862, 864, 866 and 868. The limit keeps a sixth group from
    // overwriting the use flags at 870.
    for (size_t g = 0; g < groups.size() && g < 5; ++g)
        r.U16(860 + 2 * int(g), uint16_t(r.AppendElements(groups[g])));
    return r.Finish();
}

inline QByteArray TextSymbol(int32_t number, const char* font, int16_t fontSize, int16_t fontColor)
{
    RecordBytes r(4, 1036);
    r.Number(number).ShortString(796, font).I16(828, fontColor).I16(830, fontSize).I16(832, 400);
    return r.Finish();
}

inline QByteArray LineTextSymbol(int32_t number, int16_t fontSize, int16_t fontColor)
{
    RecordBytes r(6, 888);
    r.Number(number).ShortString(796, "Arial").I16(828, fontColor).I16(830, fontSize);
    return r.Finish();
}

inline QByteArray RectSymbol(int32_t number, int16_t lineColor, int16_t lineWidth)
{
    RecordBytes r(7, 864);
    r.Number(number).I16(796, lineColor).I16(798, lineWidth);
    return r.Finish();
}

inline PBaseSym Make(const QByteArray& bytes)
{
    PBaseSym sm = SymFromBytes(bytes);
    // A rejected record ends the test here with an exception, so no null symbol gets into a list.
    if (!sm)
        throw std::runtime_error("builder made a record no reader accepts");
    return sm;
}

// A document with a work file in memory.
class FakeDocument : public TSymbolHost {
public:
    // Symbols and Colors are constructed before the members declared below them, so during their
    // construction the host pointer may be kept but not called.
    FakeDocument() : Symbols(this), Colors(this)
    {
        WorkFile = QByteArray(188, '\0');   // header and file-name slot
    }

    TSymbols Symbols;
    TColors Colors;
    QByteArray WorkFile;
    uint32_t FirstBlock = 0;
    bool Changed = false;
    // -1 turns this off. With 200, a write that ends at 200 passes and one that ends at 201 fails.
    int FailWritesFrom = -1;   // fail every write reaching past this position
    // The defaults of 0 and 0 match no write. With 100 and 110, four bytes written at 96 pass, at
    // 98 they fail, and at 110 they pass again.
    uint32_t FailFrom = 0, FailTo = 0;   // fail writes touching [FailFrom, FailTo)
    TNumStringList Colours, Spots;
    std::map<int, TNumStringList> Stored;   // parameter strings by type
    std::vector<TSymbolObjectEntry> Entries;
    std::vector<TZelkObject> Objects;

    TSymbols& HostSymbols() override { return Symbols; }
    TColors& HostColors() override { return Colors; }
    uint32_t SymWorkFileSize() override { return uint32_t(WorkFile.size()); }
    bool SymWorkFileRead(uint32_t pos, void* data, uint32_t count) override
    {
        // The sum is taken in 64 bits, so a position near the top of the 32-bit range cannot wrap
        // round and seem to be inside the file.
        if (uint64_t(pos) + count > uint64_t(WorkFile.size()))
            return false;
        std::memcpy(data, WorkFile.constData() + pos, count);
        return true;
    }
    bool SymWorkFileWrite(uint32_t pos, const void* data, uint32_t count) override
    {
        // Both failure checks come before the resize, so a refused write leaves the file's length
        // and content as they were.
        if (FailWritesFrom >= 0 && int64_t(pos) + count > FailWritesFrom)
            return false;
        if (pos < FailTo && pos + count > FailFrom)
            return false;
        if (uint64_t(pos) + count > uint64_t(WorkFile.size()))
            WorkFile.resize(int(pos + count));
        std::memcpy(WorkFile.data() + pos, data, count);
        return true;
    }
    // FirstBlock is kept apart from the bytes of the work file. Setting it does not touch the
    // header that FileHeaderField reads, so a test can compare the two.
    uint32_t FirstSymbolIndexBlockPosition() override { return FirstBlock; }
    void SetFirstSymbolIndexBlockPosition(uint32_t pos) override { FirstBlock = pos; }
    void SetFileChanged() override { Changed = true; }
    int ObjectCount() override { return int(Entries.size()); }
    bool GetObjectEntry(int l, TSymbolObjectEntry& e) override
    {
        // Object numbers begin at 1: 0 is refused and 1 reads Entries[0]. Entries and Objects run
        // in parallel, so a test that uses both has to fill them alike.
        if (l < 1 || l > int(Entries.size()))
            return false;
        e = Entries[size_t(l - 1)];
        return true;
    }
    bool HostGetObject(int l, TZelkObject& obj) override
    {
        if (l < 1 || l > int(Objects.size()))
            return false;
        obj = Objects[size_t(l - 1)];
        return true;
    }
    bool HostSaveObject(int l, const TZelkObject& obj) override
    {
        // The index entry repeats the object's colour, so both are updated together; l must be a
        // number present in both vectors.
        Objects[size_t(l - 1)] = obj;
        Entries[size_t(l - 1)].Color = int16_t(obj.Col);
        return true;
    }
    TNumStringList& HostColorList() override { return Colours; }
    TNumStringList& HostSpotColorList() override { return Spots; }
    bool SavePStringList(TNumStringList& list, int recType) override
    {
        TNumStringList copy;
        for (int i = 0; i < list.Count(); ++i) {
            // The number goes into the caller's list as well as the copy: the third string of type
            // 9 becomes 9002. Saving a type again replaces its stored list.
            list.SetNum(i, recType * 1000 + i);
            copy.AddNum(list.Strings(i), list.GetNum(i));
        }
        Stored[recType] = copy;
        return true;
    }
    bool LoadPStringList(TNumStringList& list, int recType) override
    {
        // A type that was not saved before gives an empty list, and the result is still true.
        list = Stored[recType];
        return true;
    }

    // Reads the header's first symbol index block field of the work file.
    uint32_t FileHeaderField() const
    {
        uint32_t v;
        std::memcpy(&v, WorkFile.constData() + 8, 4);
        return v;
    }
    uint32_t U32At(uint32_t pos) const
    {
        uint32_t v;
        std::memcpy(&v, WorkFile.constData() + pos, 4);
        return v;
    }
};

inline void AddColour(TNumStringList& list, const QString& name, int number, double c, double m, double y, double k)
{
    list.AddNum(MakeColorString(name, number, c, m, y, k, false, 100), 0);
}

// Makes the fake the current document for the time of a test.
class CurrentDocument {
public:
    explicit CurrentDocument(FakeDocument& doc)
    {
        // The old document and hook are noted before either is replaced, so these objects can be
        // nested as long as the inner one ends first. The lambda captures nothing and finds the
        // document through the static Current, so doc must outlive this object.
        Previous = Current;
        PreviousHook = GetCurrentSymbolHostHook();
        Current = &doc;
        SetCurrentSymbolHostHook([]() -> TSymbolHost* { return Current; });
    }
    ~CurrentDocument()
    {
        SetCurrentSymbolHostHook(PreviousHook);
        Current = Previous;
    }
    static inline FakeDocument* Current = nullptr;

private:
    FakeDocument* Previous;
    TCurrentSymbolHostHook PreviousHook;
};

}
