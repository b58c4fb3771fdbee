// ShapeFixture.h — Shapefiles written byte by byte for the tests, and a map
// file of our own opened as the current document with every global the
// import touches put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <QByteArray>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/XmlScriptLog.h"
#include "exchange/ImpShape.h"
#include "foundation/AnsiCodePage.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace ShapeTest {

// Points go from the tests into TShp; RecordContent writes them into a record, and MakeShape reads
// them again for the box in the file headers before WriteShape puts the bytes on disk. There is no
// Z here: heights come from the record's ZMin and ZMax.
struct TXYZ {
    double X = 0, Y = 0;
};

// One record as the writer lays it out.
struct TShp {
    TShp(int32_t type, std::vector<int32_t> parts, std::vector<TXYZ> points, double zMin = 0, double zMax = 0,
         std::vector<QByteArray> values = {})
        : Type(type), Parts(std::move(parts)), Points(std::move(points)), ZMin(zMin), ZMax(zMax),
          Values(std::move(values)) {}
    int32_t Type = 0;
    // Index of each part's first point, written as given and not checked against Points. Leave it
    // empty for types 8, 18 and 28: RecordContent omits their count but would still write the
    // entries.
    std::vector<int32_t> Parts;
    std::vector<TXYZ> Points;
    double ZMin = 0, ZMax = 0;     // Z types: range; PointZ: ZMin is the value
    std::vector<QByteArray> Values;   // one text per dBase field
};

// High byte first: 9994, which is 0x270A, becomes 00 00 27 0A. The cast to unsigned keeps the
// shift well defined for negative values.
inline void PutBe(QByteArray& b, int32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.append(char(uint32_t(v) >> s & 0xFF));
}
inline void PutLe(QByteArray& b, int32_t v) {
    for (int s = 0; s <= 24; s += 8)
        b.append(char(uint32_t(v) >> s & 0xFF));
}
inline void PutLe16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8 & 0xFF));
}
// Copies the bytes in the machine's own order; the format wants low byte first, so this relies on
// a little-endian machine.
inline void PutD(QByteArray& b, double d) {
    char c[8];
    std::memcpy(c, &d, 8);
    b.append(c, 8);
}

// Gives the content alone; MakeShape puts the eight-byte record header in front.
inline QByteArray RecordContent(const TShp& r) {
    QByteArray c;
    PutLe(c, r.Type);
    // The limits start reversed so that the first point replaces all four. A record without points
    // keeps them and writes a reversed box.
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (const TXYZ& p : r.Points) {
        x1 = std::min(x1, p.X), y1 = std::min(y1, p.Y), x2 = std::max(x2, p.X), y2 = std::max(y2, p.Y);
    }
    const bool point = r.Type == 1 || r.Type == 11 || r.Type == 21;
    // Point records have no box and no counts, and need at least one entry in Points. With the
    // type number, type 1 takes 20 bytes, type 21 takes 28 and type 11 takes 36.
    if (point) {
        PutD(c, r.Points[0].X);
        PutD(c, r.Points[0].Y);
        if (r.Type == 11)
            PutD(c, r.ZMin);
        if (r.Type != 1)
            PutD(c, 0);
        return c;
    }
    if (r.Type == 0)
        return c;
    for (double v : {x1, y1, x2, y2})
        PutD(c, v);
    const bool multi = r.Type == 8 || r.Type == 18 || r.Type == 28;
    if (!multi)
        PutLe(c, int32_t(r.Parts.size()));
    PutLe(c, int32_t(r.Points.size()));
    for (int32_t p : r.Parts)
        PutLe(c, p);
    if (r.Type == 31)
        for (size_t k = 0; k < r.Parts.size(); ++k)
            PutLe(c, k == 0 ? 2 : 3);
    for (const TXYZ& p : r.Points) {
        PutD(c, p.X);
        PutD(c, p.Y);
    }
    // The range is followed by one Z for each point, and each gets ZMin even when ZMax differs.
    // Three points add 2 + 3 = 5 doubles, 40 bytes.
    if (r.Type == 13 || r.Type == 15 || r.Type == 18 || r.Type == 31) {
        PutD(c, r.ZMin);
        PutD(c, r.ZMax);
        for (size_t k = 0; k < r.Points.size(); ++k)
            PutD(c, r.ZMin);
    }
    return c;
}

struct TField {
    QByteArray Name;
    int Length = 20;
    char Type = 'C';   // 'N' for a number
};

// The three files of a Shapefile, before they are written.
struct TShapeBytes {
    QByteArray Shp, Shx, Dbf;
};

inline TShapeBytes MakeShape(const std::vector<TShp>& records, const std::vector<TField>& fields,
                             uint8_t ldid = 0x57) {
    TShapeBytes out;
    QByteArray body;
    std::vector<std::pair<int32_t, int32_t>> index;
    // The header takes its type from the first record, so a null record put first makes the whole
    // file type 0, as an empty list does.
    int32_t type = records.empty() ? 0 : records[0].Type;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool first = true;
    for (size_t i = 0; i < records.size(); ++i) {
        const QByteArray c = RecordContent(records[i]);
        // Taken before the record is appended, so the offset points at its header. Both numbers
        // count 16-bit words: a first point record lies at 50 with length 10, and the next one at
        // (100 + 28) / 2 = 64.
        index.emplace_back(int32_t((100 + body.size()) / 2), int32_t(c.size() / 2));
        PutBe(body, int32_t(i + 1));
        PutBe(body, int32_t(c.size() / 2));
        body += c;
        for (const TXYZ& p : records[i].Points) {
            // The first point of the file sets the box; started from the zeros above, it would
            // stretch to the origin.
            if (first)
                x1 = x2 = p.X, y1 = y2 = p.Y, first = false;
            x1 = std::min(x1, p.X), y1 = std::min(y1, p.Y), x2 = std::max(x2, p.X), y2 = std::max(y2, p.Y);
        }
    }
    // Uses type and the box by reference, so it must be called after the loop has finished them.
    // It yields 100 bytes, and the size passed in has to include them.
    auto header = [&](int64_t size) {
        QByteArray h;
        PutBe(h, 9994);
        h.append(20, '\0');
        PutBe(h, int32_t(size / 2));
        PutLe(h, 1000);
        PutLe(h, type);
        for (double v : {x1, y1, x2, y2, 0.0, 0.0, 0.0, 0.0})
            PutD(h, v);
        return h;
    };
    out.Shp = header(100 + body.size()) + body;
    out.Shx = header(100 + 8 * int64_t(index.size()));
    for (const auto& [o, l] : index) {
        PutBe(out.Shx, o);
        PutBe(out.Shx, l);
    }
    // The 1 is for the mark written as a blank before each row; a single field of 20 gives 21.
    int recordLength = 1;
    for (const TField& f : fields)
        recordLength += f.Length;
    QByteArray& d = out.Dbf;
    d.append(char(3));
    d.append(3, char(1));
    PutLe(d, int32_t(records.size()));
    PutLe16(d, 32 + 32 * int(fields.size()) + 1);
    PutLe16(d, recordLength);
    d.append(17, '\0');
    d.append(char(ldid));
    d.append(2, '\0');
    for (const TField& f : fields) {
        // At most ten bytes of name in eleven, so a zero always ends it.
        QByteArray name = f.Name.left(10);
        name.append(11 - name.size(), '\0');
        d += name;
        d.append(f.Type);
        d.append(4, '\0');
        d.append(char(f.Length));
        d.append(char(0));
        d.append(14, '\0');
    }
    d.append(char(0x0D));
    for (const TShp& r : records) {
        d.append(' ');
        for (size_t k = 0; k < fields.size(); ++k) {
            // A row with fewer values than fields gets blanks, and a longer text is cut, so each
            // row has exactly recordLength bytes.
            QByteArray v = k < r.Values.size() ? r.Values[k] : QByteArray();
            v = v.left(fields[k].Length);
            v.append(fields[k].Length - v.size(), ' ');
            d += v;
        }
    }
    d.append(char(0x1A));
    return out;
}

inline void WriteBytes(const QString& name, const QByteArray& b) {
    QFile f(name);
    // A failure leaves only this function; WriteShape carries on and still returns the .shp name.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// base: the folder and name without extension.
inline QString WriteShape(const QString& base, const TShapeBytes& b, bool withDbf = true) {
    WriteBytes(base + ".shp", b.Shp);
    WriteBytes(base + ".shx", b.Shx);
    // Leaving the table out does not remove a .dbf that an earlier call wrote under the same base.
    if (withDbf)
        WriteBytes(base + ".dbf", b.Dbf);
    return base + ".shp";
}

// A map file opened as the current document, with real-world coordinates in
// UTM zone 32N (key 2032), scale 1:10,000, offset 500,000 / 6,000,000.
class TShapeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // The old values are saved before the first ASSERT below, because TearDown also runs after
        // a failed SetUp and would otherwise put back defaults.
        SavedCurrent = CurrentKmd;
        SavedOpen = MapIsOpen;
        SavedXml = XmlScriptRunning;
        SavedHook = ImpShape::DialogHook;
        // Each test starts without an earlier import's field choice.
        SavedLayerFields = {ImpShape::ShpLastLayerField, ImpShape::ShpLastLayerField2};
        ImpShape::ShpLastLayerField.clear();
        ImpShape::ShpLastLayerField2.clear();
        SavedCodePage = AnsiCodePage::CodePage();
        MapName = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(MapName, false));
        ASSERT_TRUE(OpenKmd(MapName, MapName, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.GridZone = 2032;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        cs.RealWorldAngle = 0;
        cs.SaveDataInParameterStrings();
        // The dialog takes what the test put into Answer.
        ImpShape::DialogHook = [this](const ImpShape::TPrepared& p, ImpShape::TSettings& s) {
            // Copied before the answer is given, so a test that refuses the dialog can still look
            // at what it was offered.
            Prepared = p;
            if (!Accept)
                return false;
            // The offered field is stored in Answer itself, so a second import in the same test
            // reuses it instead of taking the new offer.
            Answer.LayerField1 = Answer.LayerField1.isEmpty() ? s.LayerField1 : Answer.LayerField1;
            // A value of 1000 in Answer means taking the offered system together with its datum;
            // any other value keeps the test's own pair.
            if (Answer.ShapeCoordinateSystem == 1000) {
                Answer.ShapeCoordinateSystem = s.ShapeCoordinateSystem;
                Answer.GeographicDatum = s.GeographicDatum;
            }
            // Replaces all the settings, so any other value the import had offered is lost unless
            // Answer holds it too.
            s = Answer;
            return true;
        };
    }
    void TearDown() override {
        ImpShape::EndXmlScript();
        ImpShape::DialogHook = SavedHook;
        ImpShape::ShpLastLayerField = SavedLayerFields.first;
        ImpShape::ShpLastLayerField2 = SavedLayerFields.second;
        XmlScriptRunning = SavedXml;
        AnsiCodePage::SetCodePage(SavedCodePage);
        // The current document is switched back before Kmd is released, so the global does not
        // point at a released map.
        SetCurrentKmd(SavedCurrent);
        MapIsOpen = SavedOpen;
        ReleaseMap(Kmd);
        UserAbort = false;
        ZelkTest::ResetBoxes();
    }

    // The live objects of the document, read whole.
    struct TObj {
        uint8_t Otp;
        int32_t Sym;
        int16_t Ang;
        int16_t Layer;
        double HeightM;
        std::vector<TPoint> Points;
    };
    std::vector<TObj> Objects() {
        std::vector<TObj> out;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l) {
            if (!Kmd->GetObjectIndex(l, false))
                continue;
            // The layer comes from the shared index entry and not from the object, so it is copied
            // while entry l is the one just fetched.
            const int16_t layer = MainObjectIndex.ImpLayer;
            TZelkObject o;
            if (!Kmd->GetObject(l, o, false))
                continue;
            // Height is divided by 256 and then by 1000 to get metres: 25,600,000 becomes 100.
            TObj t{o.Otp, o.Sym, o.Ang, layer, o.Height / 256.0 / 1000.0, {}};
            for (uint32_t i = 0; i < o.nItem; ++i)
                t.Points.push_back(o.Poly[i]);
            out.push_back(t);
        }
        return out;
    }
    QString LayerName(int16_t n) {
        // A layer number that is not in the list gives a negative index and so an empty name;
        // otherwise the name is the text before the first tab.
        const int i = GetImpLayerListIndex(n);
        return i < 0 ? QString() : Kmd->ImpLayerList.Strings(i).section(QLatin1Char('\t'), 0, 0);
    }
    QStringList BoxTexts() const {
        QStringList l;
        for (const auto& b : ZelkTest::ShownBoxes())
            l << b.Request.Text;
        return l;
    }

    ZelkTest::TTempFolder Folder;
    QString MapName;
    TKmd* Kmd = nullptr;
    bool Accept = true;
    ImpShape::TSettings Answer;
    // Holds the offer of the latest dialog, and stays at its defaults when the import never called
    // the hook.
    ImpShape::TPrepared Prepared;

private:
    TKmd* SavedCurrent = nullptr;
    bool SavedOpen = false;
    bool SavedXml = false;
    QByteArray SavedCodePage;
    std::function<bool(const ImpShape::TPrepared&, ImpShape::TSettings&)> SavedHook;
    std::pair<QString, QString> SavedLayerFields;
};

}
