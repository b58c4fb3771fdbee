// A small map for the whole-map commands: objects of several kinds, a sketch
// stroke, a georeference, background maps, a layout image, bookmarks and
// print rectangles, opened as the current document with an undo ring; and a
// picture of all of it that Undo must give back unchanged.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <QStringList>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "print/Layout.h"
#include "sketch/SketchLayerSys.h"
#include "support/TestSupport.h"

namespace WholeMapTest {

// The document as the commands change it and Undo must restore it.
struct TPicture {
    // Objects has one row per index entry, Sketch one per stroke point, and Lists holds the rows
    // of four lists run together, so the order within each counts in the comparison.
    QStringList Objects, Sketch, Lists;
    QString Settings;
    bool operator==(const TPicture&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TPicture; without it a failed comparison would print raw bytes instead of readable rows.
inline void PrintTo(const TPicture& p, std::ostream* os)
{
    *os << p.Objects.join(QLatin1Char('\n')).toStdString() << "\n" << p.Sketch.join(QLatin1Char('|')).toStdString()
        << "\n" << p.Lists.join(QLatin1Char('|')).toStdString() << "\n" << p.Settings.toStdString();
}

inline QStringList Strings(const TNumStringList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Strings(i);
    return out;
}

// Counts the index entries written while it lives.
class TSaveCounter {
public:
    // The hook is a plain function pointer, so the lambda can capture nothing and the count has to
    // be static. Each new counter sets it to zero, and counters must end in reverse order of
    // creation for the right hook to come back.
    TSaveCounter() : Previous(ObjectEntryChangedHook)
    {
        Count() = 0;
        ObjectEntryChangedHook = [](TKmd&, uint32_t) { ++Count(); };
    }
    ~TSaveCounter() { ObjectEntryChangedHook = Previous; }
    int Saved() const { return Count(); }

private:
    // Shared by all instances, so two counters alive together would read the same number.
    static int& Count()
    {
        static int n = 0;
        return n;
    }
    void (*Previous)(TKmd&, uint32_t);
};

class TWholeMap : public ::testing::Test {
protected:
    // The map must be open and current, and the undo ring and file in place, before anything is
    // appended. If an ASSERT fails here, GoogleTest skips the test body but still runs TearDown,
    // which therefore does not use the Kmd member.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        WasOpen = MapIsOpen;
        MapIsOpen = true;
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.GridDistance = 500;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 5200000;
        cs.RealWorldAngle = 0;
        // Picture reads the settings from a parameter string rather than from these fields, so
        // they are written out before a test takes its first picture.
        cs.SaveDataInParameterStrings();
        // Tests address objects by index in the order appended here: the lines are 1 to 3 and the
        // point is 4. One millimetre is 25600 units, so the first line starts 10 mm right of and
        // above the origin.
        Line(-2, {{256000, 256000}, {512000, 768000}}, 30);
        Line(-3, {{-256000, 512000}, {0, 0}, {256000, -512000}}, 1);
        Line(-4, {{1024000, 1024000}, {1280000, 1024000}}, 10);
        Point(-1, {2560000, -2560000}, 450);
        Kmd->SketchLayer->CheckLayer();
        Kmd->SketchLayer->InitCurrentFeature();
        for (TPoint p : {TPoint{25600, 25600}, TPoint{51200, 76800}})
            Kmd->SketchLayer->AppendPoint(p);
        Kmd->SketchLayer->AppendFeature();
        AddString(Kmd->Bm->BackgroundMapList, QStringLiteral("photo.png\tx10.5\ty-20\tu0.1\tv0.1\ta0\tb0\ts1"), 8);
        AddString(Kmd->Bm->BackgroundMapList, QStringLiteral("base.kmd\tx3\ty4\ts1"), 8);
        AddString(Kmd->Layout->ObjectList, QStringLiteral("logo.png\tr1\tx30\ty40\tu0.1\tv0.1"), 27);
        AddString(Kmd->Layout->ObjectList, QStringLiteral("Title\tr0\tx1\ty2"), 27);
        Kmd->View->BookmarkList.Add(QStringLiteral("home\tx1\ty2\tz1"));
        AddString(Kmd->PrintAndExportRectangleList, QStringLiteral("Page\tl256000\tb512000\tr2560000\tt5120000"), 29);
        // A row with a name but no rectangle values, so the commands also meet an entry that has
        // nothing to convert.
        AddString(Kmd->PrintAndExportRectangleList, QStringLiteral("Empty"), 29);
        // Comes last so that building the map leaves no undo step: a test's MakeUndo then takes
        // back its own command, and CanUndo is false until one has run.
        Undo::ClearUndo();
    }
    void TearDown() override
    {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        // These are globals, so they are put back for the next test even if this one stopped
        // halfway.
        Undo::UndoEnabled = true;
        Undo::UndoRedoRunning = false;
        // Act points into Ring, which dies with the fixture, so it is cleared first.
        Act = nullptr;
        MapIsOpen = WasOpen;
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            // With the use count at 1 a single release is the last one. The loop relies on that to
            // take the map off the list and come to an end.
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
        ZelkTest::ResetBoxes();
    }
    void AddString(TNumStringList& list, const QString& s, int recType)
    {
        // The list keeps the number AppendParString returns beside the text, which ties the row to
        // its stored parameter string.
        list.AddNum(s, Kmd->AppendParString(s, recType, 0));
    }
    void Line(int32_t sym, const std::vector<TPoint>& points, int16_t width)
    {
        LMain.Init(sym, otLine, 0, 0);
        for (TPoint p : points)
            LMain.AddPoint(p);
        LMain.LineWidth = width;
        // AppendObject is passed no object; the one built in LMain is what it stores. A failed
        // ASSERT leaves only this helper, not SetUp.
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    void Point(int32_t sym, TPoint p, int16_t angle)
    {
        LMain.Init(sym, otPoint, 0, angle);
        LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    // Coordinates, angle and width of object l.
    QString Object(uint32_t l)
    {
        TZelkObject o;
        // A deleted or unreadable object still yields a row, so the rows stay aligned with the
        // index numbers.
        if (!Kmd->Entry(l)->IsLive() || !Kmd->GetObject(l, o, false))
            return QStringLiteral("-");
        QString t = QStringLiteral("%1 sym %2 ang %3 w %4:").arg(l).arg(o.Sym).arg(o.Ang).arg(o.LineWidth);
        for (uint32_t i = 0; i < o.GetNumberOfCoordinates(); ++i)
            t += QStringLiteral(" %1,%2").arg(o.Poly[i].x).arg(o.Poly[i].y);
        return t;
    }
    TPoint First(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        return o.Poly[0];
    }
    TPicture Picture()
    {
        TPicture p;
        // Object indexes start at 1 and nIndex itself is included.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            p.Objects << Object(l);
        for (const auto& layer : Kmd->SketchLayer->SketchLayers)
            for (const TSketchFeature& f : *layer.SketchFeaturesList)
                for (uint32_t i = 0; i < f.nPoints; ++i)
                    p.Sketch << QStringLiteral("%1,%2").arg(f.sketchpoints[i].x).arg(f.sketchpoints[i].y);
        p.Lists << Strings(Kmd->Bm->BackgroundMapList) << Strings(Kmd->Layout->ObjectList)
                << Strings(Kmd->View->BookmarkList) << Strings(Kmd->PrintAndExportRectangleList);
        Kmd->LoadPString(p.Settings, 1039);
        return p;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring;
    bool WasOpen = false;
};

}
