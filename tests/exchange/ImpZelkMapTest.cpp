// ImpZelkMapTest.cpp — another map of our own, written by our writer, brought
// into the current one: placement, symbols and colours, protect, border
// references, the out-of-area question, a script's differing grids, undo.
#include <gtest/gtest.h>

#include <tuple>
#include <QFile>

#include "course/Cs.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "exchange/ImpZelkMap.h"
#include "exchange/ShapeFixture.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/CrtFile.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

using namespace ShapeTest;
using ZelkTest::Mm;

namespace {

// Imports into the fixture's map Kmd from maps that WriteSource leaves on disk. Command gets its
// settings through DialogHook, where Step alters them as a user would, and reports in LastResult.
// Settings, hook and Act are global, so SetUp saves them and TearDown puts them back.
class ImpZelkMap_ : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        SavedSettings = ImpZelkMap::Settings();
        SavedDialog = ImpZelkMap::DialogHook;
        // The settings outlive a Command call, so each test starts from the defaults; tests that
        // choose no placement depend on that.
        ImpZelkMap::Settings() = ImpZelkMap::TSettings{};
        // The dialog keeps what Step chose and answers OK.
        ImpZelkMap::DialogHook = [this](const ImpZelkMap::TPrepared& p, ImpZelkMap::TSettings& s) {
            // Kept as a copy because the tests look at it after Command has returned.
            Prepared = p;
            if (Step)
                Step(s);
            return Accept;
        };
        // The undo ring of a document window.
        SavedAct = Act;
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        Act = Ring.get();
        // An undo file that is already there is used and left alone. OwnUndoFile records that this
        // fixture made one, and only then does TearDown delete it.
        if (Undo::UndoFileName().isEmpty()) {
            ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
            OwnUndoFile = true;
        }
        Undo::ClearUndo();
    }
    void TearDown() override {
        if (OwnUndoFile)
            Undo::DeleteUndoFile();
        Act = SavedAct;
        ImpZelkMap::DialogHook = SavedDialog;
        ImpZelkMap::Settings() = SavedSettings;
        ObjectIteration::DeselectAllObjects();
        WorkMode = 0;
        Undo::ClearUndo();
        TShapeFixture::TearDown();
    }

    // A new map of ours; Fill adds to it while it is current, then it is saved and closed.
    QString WriteSource(const char* name, const std::function<void(TKmd&)>& fill, double scale = 10000,
                        double angle = 0, int32_t grid = 2032) {
        const QString file = Folder.File(QString::fromLatin1(name));
        EXPECT_TRUE(WriteNewMapFile(file, false));
        TKmd* k = nullptr;
        EXPECT_TRUE(OpenKmd(file, file, false, false, k, true));
        // SaveFileWithName is given a file name but no map, and fill may call code that works on
        // the current map, so k stays current until it is saved.
        SetCurrentKmd(k);
        // Scale, angle and grid zone are what the tests vary; the real-world origin is the same
        // for every source. The parameter strings are written after the fields are set and before
        // the save, so that the file carries them.
        TScaleAndCooSystem& cs = *k->ScaleCs;
        cs.MapScale = scale;
        cs.GridZone = grid;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        cs.RealWorldAngle = angle;
        cs.SaveDataInParameterStrings();
        fill(*k);
        EXPECT_TRUE(Files::SaveFileWithName(file));
        ReleaseMap(k);
        // Kmd is the map the import goes into, so it has to be current again before a test calls
        // Command.
        SetCurrentKmd(Kmd);
        return file;
    }
    // Appends a symbol and expects it to keep the number asked for; a colour of 0 means none is
    // added. Whoever changes a field through the returned pointer must call Symbols::SaveSymbol
    // with the symbol's position in the list, counted from 0, as the symbol was already stored by
    // then.
    static PBaseSym Symbol(TKmd& k, int otp, int32_t number, const char* description = "", int color = 0) {
        PBaseSym s = NewSymbolRecord(otp);
        s->SymNum = number;
        s->SetDescription(QString::fromLatin1(description));
        if (color > 0)
            Symbols::AddColorToList(s, color);
        Symbols::CheckSymbol(s);
        EXPECT_EQ(Symbols::AppendSymbol(&k, s), number);
        return s;
    }
    // Builds the object in the global LMain, which Init clears, and appends it to k. The angle is
    // in tenths of a degree.
    static void Object(TKmd& k, int32_t sym, uint8_t otp, std::vector<TPoint> pts, int16_t ang = 0) {
        LMain.Init(sym, otp, 0, ang);
        for (const TPoint& p : pts)
            LMain.AddPoint(p);
        EXPECT_TRUE(k.AppendObject(0, 0, isNormal, true, true));
    }
    // Adds colours numbered first to last and named after their numbers, so a test can still tell
    // by the name where a colour came from once it has a new number.
    static void Colors(TKmd& k, int first, int last) {
        for (int n = first; n <= last; ++n)
            k.ColorList.AddNum(MakeColorString(QStringLiteral("c") + QString::number(n), n, 0, 0, 0, 100, false, 100), 0);
        k.SavePStringList(k.ColorList, 9);
    }
    uint32_t LiveCount() { return uint32_t(Objects().size()); }

    bool Accept = true;
    std::function<void(ImpZelkMap::TSettings&)> Step;
    ImpZelkMap::TPrepared Prepared;

private:
    std::unique_ptr<TAct> Ring;
    TAct* SavedAct = nullptr;
    bool OwnUndoFile = false;
    ImpZelkMap::TSettings SavedSettings;
    std::function<bool(const ImpZelkMap::TPrepared&, ImpZelkMap::TSettings&)> SavedDialog;
};

}  // namespace

TEST_F(ImpZelkMap_, AnOffsetPlacesManyObjectsDeselectedAndOneUndoRemovesThem) {
    const QString src = WriteSource("many.kmd", [](TKmd& k) {
        // Rows of 50 points, 1 mm apart. Object 51, checked below, is the second point of the
        // second row and lies at (1 mm, 1 mm).
        for (int i = 0; i < 1500; ++i)
            Object(k, 101000, otPoint, {{(i % 50) * Mm, (i / 50) * Mm}});
    });
    Step = [](ImpZelkMap::TSettings& s) {
        s.Placement = ImpZelkMap::plOffset;
        s.XOffsetMm = 10.5;
        s.YOffsetMm = -3;
    };
    ImpZelkMap::Command(src, 1000);
    EXPECT_TRUE(Prepared.RealWorldEnabled);
    ASSERT_EQ(ImpZelkMap::LastResult().Imported, 1500u);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 1500u);
    // 1 mm + 10.5 mm; the 10.5 is written as 105 / 10 to stay in whole numbers. In y, 1 mm - 3 mm
    // gives -2 mm.
    EXPECT_EQ(objs[51].Points[0].x, 1 * Mm + Mm * 105 / 10);
    EXPECT_EQ(objs[51].Points[0].y, 1 * Mm - 3 * Mm);
    EXPECT_EQ(SelectedObjectCount, 0u) << "1,000 or more stay deselected";
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
    Undo::MakeUndo();
    EXPECT_EQ(LiveCount(), 0u);
}

// Real-world placement from 1:10,000 into 1:5,000: twice as large, and the
// question of the drawing area is not asked when scales differ.
TEST_F(ImpZelkMap_, RealWorldPlacementScalesAndTurnsOnce) {
    // The source below is 1:10,000 and turned by 10 degrees, so a length on its paper doubles
    // here. Placement is not set in Step: the default is what is tested.
    Kmd->ScaleCs->MapScale = 5000;
    Kmd->ScaleCs->SaveDataInParameterStrings();
    const QString src = WriteSource("scaled.kmd", [](TKmd& k) {
        PBaseSym r = Symbol(k, stPointSym, 101000);
        // The flag is set after the symbol was appended, so it has to be saved again, at position
        // 0, to reach the file.
        r->Flags |= 1;   // turns with the map
        Symbols::SaveSymbol(&k, 0, true);
        Symbol(k, stPointSym, 102000);
        Object(k, 101000, otPoint, {{10 * Mm, 0}});
        Object(k, 102000, otPoint, {{0, 20 * Mm}});
        Object(k, 102000, otPoint, {{1500 * Mm, 0}});   // 3,000 mm: outside
    }, 10000, 10);
    // Turns off the turning of symbols that lack the flag, so that only symbol 101000 may change
    // its angle.
    Step = [](ImpZelkMap::TSettings& s) { s.RotateNorthOriented = false; };
    ImpZelkMap::Command(src, 1000);
    EXPECT_TRUE(Prepared.NorthEnabled);
    EXPECT_EQ(ImpZelkMap::LastResult().Imported, 2u);
    EXPECT_EQ(ImpZelkMap::LastResult().Outside, 1u);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 2u);
    // Turned by -10 degrees, k = 2.
    const double a = -10 * M_PI / 180;
    // 10 mm along x becomes 20 mm turned by -10 degrees, about (19.70 mm, -3.47 mm). The tolerance
    // of 256 map units is 0.01 mm.
    EXPECT_NEAR(objs[0].Points[0].x, 20 * Mm * std::cos(a), 256);
    EXPECT_NEAR(objs[0].Points[0].y, 20 * Mm * std::sin(a), 256);
    // -100 is -10 degrees in tenths; turning twice would give -200.
    EXPECT_EQ(objs[0].Ang, -100) << "a rotatable symbol turns once";
    EXPECT_EQ(objs[1].Ang, 0) << "the north box is off";
    // One warning of the object left out, no out-of-area question.
    ASSERT_EQ(BoxTexts().size(), 1);
    // The message begins with the number of objects left out.
    EXPECT_TRUE(BoxTexts()[0].startsWith("1 ")) << BoxTexts()[0].toStdString();
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
}

TEST_F(ImpZelkMap_, AnOffsetBeyondTheDrawingAreaAsksUnlessAScriptRuns) {
    // Shifted by 1900 mm, the 200 mm line ends at 2100 mm, which is beyond the drawing area.
    const QString src = WriteSource("wide.kmd", [](TKmd& k) { Object(k, 101000, otLine, {{0, 0}, {200 * Mm, 0}}); });
    Step = [](ImpZelkMap::TSettings& s) {
        s.Placement = ImpZelkMap::plOffset;
        s.XOffsetMm = 1900;
    };
    // The answer is queued before Command, which shows the question and needs the reply while it
    // runs.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    ImpZelkMap::Command(src, 1000);
    ASSERT_EQ(BoxTexts().size(), 1);
    // The source's own extent, on paper.
    EXPECT_TRUE(BoxTexts()[0].contains("x2=201mm"))
        << BoxTexts()[0].toStdString();
    // Cancel has to come before anything is appended: the index is still empty, not filled with
    // deleted entries.
    EXPECT_TRUE(ImpZelkMap::LastResult().Cancelled);
    EXPECT_EQ(Kmd->nIndex, 0u);

    // A script takes the settings as they stand and asks nothing.
    ZelkTest::ResetBoxes();
    // Under a script the settings count as they are in Settings(), so the placement is set there
    // and not through Step.
    ImpZelkMap::Settings().Placement = ImpZelkMap::plOffset;
    ImpZelkMap::Settings().XOffsetMm = 1900;
    XmlScriptRunning = true;
    ImpZelkMap::Command(src, 1000);
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(ImpZelkMap::LastResult().Imported, 1u);
}

TEST_F(ImpZelkMap_, DifferingGridsUnderAScriptGoOnWithAWarning) {
    // The last argument gives this source grid zone 2033, where the other sources have 2032.
    const QString src = WriteSource("grid.kmd", [](TKmd& k) { Object(k, 101000, otPoint, {{0, 0}}); }, 10000, 0, 2033);
    XmlScriptRunning = true;
    // The log is opened before the import and read before End, so that it holds the warning that
    // would otherwise be a message box.
    XmlScriptLog::Begin();
    ImpZelkMap::Command(src, 1000);
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(ImpZelkMap::LastResult().Imported, 1u);
    EXPECT_TRUE(XmlScriptLog::Lines().join('\n').contains("WARNING")) << XmlScriptLog::Lines().join('\n').toStdString();
    XmlScriptLog::End();
    // Without a script the user is asked; Cancel imports nothing.
    XmlScriptRunning = false;
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    ImpZelkMap::Command(src, 1000);
    EXPECT_EQ(BoxTexts().size(), 1);
    // The one object is from the import under the script; the cancelled one added nothing.
    EXPECT_EQ(Kmd->nIndex, 1u);
}

TEST_F(ImpZelkMap_, SymbolOptionsOneAndTwo) {
    // Against the source below, 101000 and 101500 clash in symbol type, 103000 is the same in both
    // maps, and 102000 is missing here.
    Symbol(*Kmd, stAreaSym, 101000, "area");
    Symbol(*Kmd, stPointSym, 103000, "same");
    Symbol(*Kmd, stAreaSym, 101500, "sub area");
    const QString src = WriteSource("syms.kmd", [](TKmd& k) {
        Symbol(k, stLineSym, 101000, "line");
        Symbol(k, stPointSym, 102000, "new");
        Symbol(k, stPointSym, 103000, "same");
        Symbol(k, stLineSym, 101500, "sub line");
        Object(k, 101000, otLine, {{0, 0}, {Mm, 0}});
        Object(k, 102000, otPoint, {{0, 0}});
        Object(k, 103000, otPoint, {{0, 0}});
        Object(k, 101500, otLine, {{0, 0}, {Mm, 0}});
    });
    struct Case { int option; std::vector<int32_t> syms; std::vector<int32_t> added; };
    const Case cases[] = {
        // Option 1: 101 exists as an area symbol (line and area match), so it stays.
        {1, {101000, 102000, 103000, 101500}, {102000}},
        // Option 2: the differing 101 and 101.5 come as 101.001 and 101.501
        // (two numbers of one thousand); the identical 103 is taken as it is.
        {2, {101001, 102000, 103000, 101501}, {101001, 101501}},
    };
    // The second case runs on the map the first one left. Symbol 102000 is there by then and
    // identical, so option 2 takes it as it is and adds only the two renumbered symbols.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const int before = Kmd->Symbols->SymList.Count();
        const uint32_t n0 = Kmd->nIndex;
        Step = [&](ImpZelkMap::TSettings& s) {
            s.Placement = ImpZelkMap::plOffset;
            s.SymbolOption = c.option;
        };
        ImpZelkMap::Command(src, 1000);
        const auto objs = Objects();
        // Nothing is deleted in this test, so the index count before the import is also the
        // position of the first new object in the list.
        ASSERT_EQ(objs.size(), n0 + 4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(objs[n0 + i].Sym, c.syms[i]);
        ASSERT_EQ(Kmd->Symbols->SymList.Count(), before + int(c.added.size()));
        // New symbols go to the end of the list, in the order of the source.
        for (size_t i = 0; i < c.added.size(); ++i)
            EXPECT_EQ(Kmd->Symbols->SymList.GetSym(before + int(i))->SymNum, c.added[i]);
    }
}

// Option 3 at the top: colours 1-10 of the source clash with 1-20 of the map
// and come first as 21-30; symbols follow their colours; the border of an
// area follows its renumbered line; protect turns normal into protected.
TEST_F(ImpZelkMap_, AllSymbolsAndColorsRenumberedAtTheTop) {
    Colors(*Kmd, 1, 20);
    Symbol(*Kmd, stLineSym, 201000, "mine");
    const QString src = WriteSource("all.kmd", [](TKmd& k) {
        Colors(k, 1, 10);
        // 201000 is also in use in the map, so this line must get another number, while 202000 and
        // 203000 are free and can keep theirs.
        Symbol(k, stLineSym, 201000, "border");
        auto* a = static_cast<TAreaSym*>(Symbol(k, stAreaSym, 202000, "area"));
        a->BorderOn = 1;
        a->BorderSym = 201000;
        // BorderOn and BorderSym were set after the symbol was appended; saving position 1 again
        // puts them into the file.
        Symbols::SaveSymbol(&k, 1, true);
        PBaseSym h = Symbol(k, stPointSym, 203000, "hidden");
        h->Status = 2;
        Symbols::SaveSymbol(&k, 2, true);
    });
    Step = [](ImpZelkMap::TSettings& s) {
        s.SymbolOption = 3;
        s.ColorOption = 0;
        s.ProtectSymbols = true;
    };
    ImpZelkMap::Command(src, 1000);
    ASSERT_EQ(Kmd->ColorList.Count(), 30);
    // The numbers go on after the map's highest, 20, so c1 becomes 21 and c10 becomes 30. The
    // names prove that the first ten rows are the source's colours in their old order.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(GetIntField(Kmd->ColorList.Strings(i), 'n', 0), 21 + i);
        EXPECT_EQ(Kmd->ColorList.Strings(i).section('\t', 0, 0), QStringLiteral("c") + QString::number(i + 1));
    }
    const TSymList& list = Kmd->Symbols->SymList;
    ASSERT_EQ(list.Count(), 4);
    // At the top: the source's symbols at their source positions.
    EXPECT_EQ(list.GetSym(0)->SymNum, 201001);
    EXPECT_EQ(list.GetSym(1)->SymNum, 202000);
    EXPECT_EQ(list.GetSym(2)->SymNum, 203000);
    EXPECT_EQ(list.GetSym(3)->GetDescription(), "mine");
    // The border is a reference by number. Left at 201000 it would point at the map's own line
    // symbol, "mine".
    EXPECT_EQ(static_cast<const TAreaSym*>(list.GetSym(1))->BorderSym, 201001);
    // Status 1 is protected and 2 is hidden; only a normal symbol is changed by the protect
    // option.
    EXPECT_EQ(list.GetSym(0)->GetStatus(), 1);
    EXPECT_EQ(list.GetSym(2)->GetStatus(), 2) << "hidden stays hidden";
    EXPECT_FALSE(list.GetSym(1)->IsStatusMarked());
}

// Imported colours join the colour layers where the map has them, in the
// order of the colour table; a map without colour layers gets none.
TEST_F(ImpZelkMap_, ImportedColoursJoinTheColourLayers) {
    Colors(*Kmd, 1, 20);
    const QString src = WriteSource("colours.kmd", [](TKmd& k) { Colors(k, 1, 10); });
    Step = [](ImpZelkMap::TSettings& s) {
        s.SymbolOption = 3;
        s.ColorOption = 0;
    };
    ASSERT_TRUE(Kmd->Layers);
    // The map has no colour layers at this point, and the import must not start them although it
    // adds ten colours.
    ImpZelkMap::Command(src, 1000);
    EXPECT_EQ(Kmd->Layers->ColorLayerCount(), 0);
    // There are 30 colours now, 20 of the map and 10 imported, and each gets a layer.
    Kmd->Layers->AddAllColorLayers();
    ASSERT_EQ(Kmd->Layers->ColorLayerCount(), 30);
    ImpZelkMap::Command(src, 1000);
    ASSERT_EQ(Kmd->Layers->ColorLayerCount(), 40);
    // The second import puts its ten colours first in the table, so their layers must come first
    // too. The numbers are compared with the table itself, whatever numbers the import chose.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GetFirstField(Kmd->Layers->LayerList.Strings(i)),
                  QString::number(GetIntField(Kmd->ColorList.Strings(i), 'n', 0)))
            << "colour " << i;
}

// Groups get free numbers, saved selections follow the objects' new indices
// under numbers after the map's own (2 at least).
TEST_F(ImpZelkMap_, GroupsAndSavedSelectionsAreRenumbered) {
    // Takes group number 1, so that the source's group 1 clashes and has to become 2.
    Kmd->GroupList.Add("mine\tn1");
    Kmd->SavePStringList(Kmd->GroupList, 23);
    Object(*Kmd, 101000, otPoint, {{0, 0}});
    const QString src = WriteSource("groups.kmd", [](TKmd& k) {
        Object(k, 101000, otPoint, {{0, 0}});
        Object(k, 101000, otPoint, {{Mm, 0}});
        Object(k, 101000, otPoint, {{2 * Mm, 0}});
        // GetObjectIndex loads the entry into the global MainObjectIndex, and SaveObjectIndex
        // writes it back; without the second call the group would be lost.
        for (uint32_t l : {2u, 3u}) {
            ASSERT_TRUE(k.GetObjectIndex(l, false));
            MainObjectIndex.Group = 1;
            k.SaveObjectIndex(l);
        }
        k.GroupList.Add("pair\tn1");
        k.SavePStringList(k.GroupList, 23);
        // Names the objects by index: the first and third of the source. The second selection has
        // no object list.
        k.SelectionList.Add("two\tn1\to;1;3;");
        k.SelectionList.Add("none\tn2");
        k.SavePStringList(k.SelectionList, 19);
    });
    Step = [](ImpZelkMap::TSettings& s) { s.Placement = ImpZelkMap::plOffset; };
    ImpZelkMap::Command(src, 1000);
    // The map held one object already, so source object n becomes n + 1: the group's 2 and 3 are
    // now 3 and 4, and the selection's 1 and 3 are 2 and 4.
    ASSERT_EQ(Kmd->nIndex, 4u);
    ASSERT_EQ(Kmd->GroupList.Count(), 2);
    EXPECT_EQ(Kmd->GroupList.Strings(1), "pair\tn2");
    for (uint32_t l : {3u, 4u}) {
        ASSERT_TRUE(Kmd->GetObjectIndex(l, false));
        EXPECT_EQ(MainObjectIndex.Group, 2) << l;
    }
    ASSERT_EQ(Kmd->SelectionList.Count(), 1) << "a selection without objects is left out";
    // The map has no selections of its own, yet the number given is 2 and not 1.
    EXPECT_EQ(GetIntField(Kmd->SelectionList.Strings(0), 'n', 0), 2);
    EXPECT_EQ(GetStrField(Kmd->SelectionList.Strings(0), 'o'), ";2;4;");
}

// A control of the other map becomes a course-setting object of this
// course-setting map, numbered after its own code less one: 45 stays 45.
TEST_F(ImpZelkMap_, AControlBecomesACourseSettingObjectKeepingItsNumber) {
    // The symbol is only in this map. The source has just an object with the number 702000, so
    // what makes it a control is found here.
    PBaseSym control = Symbol(*Kmd, stPointSym, 702000, "control");
    control->CsMode = 1;
    control->CsObjType = 1;
    Symbols::SaveSymbol(Kmd, 0, true);
    Kmd->Cs->IsCourseSetting = true;
    const QString src = WriteSource("controls.kmd", [](TKmd& k) {
        // LMain is filled by hand because Object() takes no object string, and the code 45 is
        // carried in that string as field a.
        LMain.Init(702000, otPoint, 0, 0);
        LMain.AddPoint({5 * Mm, 5 * Mm});
        LMain.ObjectString = QStringLiteral("\ta45");
        EXPECT_TRUE(k.AppendObject(0, 0, isNormal, true, true));
    });
    Step = [](ImpZelkMap::TSettings& s) { s.Placement = ImpZelkMap::plOffset; };
    ImpZelkMap::Command(src, 1000);
    ASSERT_EQ(ImpZelkMap::LastResult().Imported, 1u);
    EXPECT_TRUE(Prepared.CourseSetting);
    const uint32_t l = Kmd->nIndex;
    ASSERT_TRUE(Kmd->GetObjectIndex(l, false));
    EXPECT_EQ(MainObjectIndex.ViewType, 1) << "a course-setting object";
    EXPECT_EQ(GetStrField(Kmd->GetObjectString(l), 'a'), "45") << "not the first free code";
    // The last used code moves along with the import, so it stands at the imported code and not at
    // its old value.
    EXPECT_EQ(Kmd->Cs->LastUsedControlCode, 45);
    Kmd->Cs->IsCourseSetting = false;
}

// The open map imported into itself: what it held comes once more, and the
// import does not read what it appends.
TEST_F(ImpZelkMap_, TheOpenMapIntoItselfDoublesOnce) {
    Object(*Kmd, 101000, otPoint, {{0, 0}});
    Object(*Kmd, 101000, otPoint, {{Mm, 0}});
    Step = [](ImpZelkMap::TSettings& s) {
        s.Placement = ImpZelkMap::plOffset;
        s.YOffsetMm = 5;
    };
    // The source is the file of the map that is open as the target. If the loop over the source
    // followed its growing index, the copies would be copied as well and the count would pass 2.
    ImpZelkMap::Command(MapName, 1000);
    EXPECT_EQ(ImpZelkMap::LastResult().Imported, 2u);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 4u);
    // The fourth object is the copy of the second, (1 mm, 0), moved up by 5 mm.
    EXPECT_EQ(objs[3].Points[0].y, 5 * Mm);
    EXPECT_EQ(CurrentKmd, Kmd);
}

// Layout images move with the objects; other layout entries stay behind.
TEST_F(ImpZelkMap_, LayoutImagesMoveWithTheObjects) {
    ShapeTest::WriteBytes(Folder.File("logo.png"), QByteArray("png"));
    const QString src = WriteSource("layout.kmd", [](TKmd& k) {
        Object(k, 101000, otPoint, {{0, 0}});
        // The entry with r1 is the image, which is imported; the one with r0 has to stay behind.
        k.Layout->ObjectsList.Add("logo.png\tr1\tx10.00\ty20.00");
        k.Layout->ObjectsList.Add("frame\tr0\tx1.00\ty1.00");
        k.SavePStringList(k.Layout->ObjectsList, 27);
    });
    Step = [](ImpZelkMap::TSettings& s) {
        s.Placement = ImpZelkMap::plOffset;
        s.XOffsetMm = 5;
        s.YOffsetMm = -2.5;
    };
    ImpZelkMap::Command(src, 1000);
    ASSERT_EQ(Kmd->Layout->ObjectsList.Count(), 1);
    const QString e = Kmd->Layout->ObjectsList.Strings(0);
    EXPECT_EQ(e.section('\t', 0, 0), "logo.png");
    // The offset is added in millimetres to both fields: 10 + 5 = 15 and 20 - 2.5 = 17.5, so y
    // runs the same way as in the map.
    EXPECT_DOUBLE_EQ(GetFloatField(e, 'x', 0), 15);
    EXPECT_DOUBLE_EQ(GetFloatField(e, 'y', 0), 17.5);
}

namespace {

// What an import leaves in the map: each entry and record as bytes, the
// records' modification dates masked.
struct TImported {
    uint32_t Count = 0, FileSize = 0;
    int Symbols = 0;
    // An entry holds the position and length of its record, so equal entries also mean that both
    // files are laid out alike.
    std::vector<QByteArray> Entries, Records;
};

// Every kind of object an import meets, across three index blocks: points
// turned, lines with flags no stored object keeps, areas with holes, a
// graphic object in an import layer, an unknown symbol, an object string, a
// rectangle, a text, a group, a hidden and a deleted object.
void FillVariedSource(TKmd& k) {
    for (int n = 1; n <= 3; ++n)
        k.ColorList.AddNum(MakeColorString(QStringLiteral("c") + QString::number(n), n, 0, 0, 0, 100, false, 100), 0);
    k.SavePStringList(k.ColorList, 9);
    // Symbol() is a protected member of the fixture and out of reach here. The flag for 102000 is
    // set before the symbol is appended, so no second save is needed.
    for (const auto& [otp, number, color] : {std::tuple{stPointSym, 101000, 1}, {stPointSym, 102000, 0},
                                             {stLineSym, 103000, 2}, {stAreaSym, 104000, 0}}) {
        PBaseSym s = NewSymbolRecord(otp);
        s->SymNum = number;
        if (color > 0)
            Symbols::AddColorToList(s, color);
        if (number == 102000)
            s->Flags |= 1;   // turns with the map
        Symbols::CheckSymbol(s);
        EXPECT_EQ(Symbols::AppendSymbol(&k, s), number);
    }
    k.GroupList.Add("pair\tn1");
    k.SavePStringList(k.GroupList, 23);
    const int16_t layer = int16_t(GetImpLayerNumber(QStringLiteral("roads"), true));
    // 600 objects in rows of 30, 3 mm apart, so that neighbours stay clear of each other. The last
    // digit of i picks the kind, which gives 60 of each.
    for (int i = 0; i < 600; ++i) {
        const int32_t x = (i % 30) * 3 * Mm, y = (i / 30) * 3 * Mm;
        // Init would wipe a colour, line width, text or object string. It is therefore skipped
        // when the caller has already prepared LMain for this symbol and type and no point has
        // been added yet.
        auto add = [&](int32_t sym, uint8_t otp, std::vector<TPoint> pts, int16_t ang = 0, int16_t impLayer = 0,
                       uint8_t status = isNormal) {
            if (LMain.Sym != sym || LMain.Otp != otp || LMain.nItem != 0)
                LMain.Init(sym, otp, 0, ang);
            for (const TPoint& p : pts)
                LMain.AddPoint(p);
            EXPECT_TRUE(k.AppendObject(0, impLayer, status, true, true));
        };
        // Makes sure that nothing left in LMain from the object before passes for a prepared one
        // in add.
        LMain.Init(0, 0, 0, 0);
        switch (i % 10) {
        // 450 is 45 degrees in tenths. Only object i = 50 is hidden.
        case 0: add(101000, otPoint, {{x, y}}, 450, 0, i == 50 ? isHidden : isNormal); break;
        case 1: add(102000, otPoint, {{x, y}}, 900); break;
        // A hole flag on a line and three Bezier flags in a row are not a regular curve, so both
        // ways of importing have to clean the flags up alike.
        case 2: add(103000, otLine, {{x, y | HoleFlag}, {(x + Mm) | Bez1Flag, y}, {(x + 2 * Mm) | Bez1Flag, y}, {(x + 3 * Mm) | Bez1Flag, y}}); break;
        // Three points of the outline, then three of the hole; the flag on y of the fourth point
        // marks where the hole begins.
        case 3: add(104000, otArea, {{x, y}, {x + 2 * Mm, y}, {x + 2 * Mm, y + 2 * Mm}, {x + Mm / 2, (y + Mm / 2) | HoleFlag},
                                     {x + Mm, y + Mm / 2}, {x + Mm, y + Mm}}); break;
        case 4:
            LMain.Init(symGraphicObject, otLine, 0, 0);
            LMain.Col = 2;
            LMain.LineWidth = 35;
            add(symGraphicObject, otLine, {{x, y}, {x + Mm, y + Mm}}, 0, layer);
            break;
        // No symbol 999000 exists in the source, so the object refers to a number that neither map
        // knows.
        case 5: add(999000, otLine, {{x, y}, {x, y + Mm}}); break;
        case 6:
            LMain.Init(103000, otLine, 0, 0);
            LMain.ObjectString = QStringLiteral("q1");
            add(103000, otLine, {{x, y}, {x + Mm, y}});
            break;
        case 7: add(104000, otRectangle, {{x, y}, {x + Mm, y}, {x + Mm, y + Mm}, {x, y + Mm}}); break;
        case 8:
            LMain.Init(999000, otUnformattedText, 0, 0);
            LMain.Text = QStringLiteral("ab");
            add(999000, otUnformattedText, {{x, y}});
            break;
        default:
            add(101000, otPoint, {{x, y}});
            ASSERT_TRUE(k.GetObjectIndex(k.nIndex, false));
            MainObjectIndex.Group = 1;
            k.SaveObjectIndex(k.nIndex);
            // Deleted only after the group was saved, so the index has a gap with a filled entry
            // in it.
            if (i == 79)
                k.DeleteObject(k.nIndex);
        }
    }
}

}  // namespace

// Most objects are copied as their records lie; the long way (which a
// symbol table that changes nothing forces) must give the same map, byte
// for byte, for every placement and symbol option.
TEST_F(ImpZelkMap_, RecordsCopiedAsTheyLieGiveWhatDecodingGives) {
    const QString src = WriteSource("varied.kmd", FillVariedSource);
    const QString crt = Folder.File(QStringLiteral("none.crt"));
    {
        // The block ends the life of f, which closes the file, so the line is on disk before the
        // import reads it.
        QFile f(crt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("998.000 997.000\n");
    }
    // The table is global and an import with UseCrt fills it, so it is put back at the end.
    const std::vector<CrtFile::TCrtSymbol> savedCrt = CrtFile::CrtSymbolTable;
    // Scale and angle are those of the target map; the source stays at 1:10,000 and 0 degrees.
    struct TCase {
        ImpZelkMap::TPlacement placement;
        double scale, angle;
    };
    int made = 0;
    // Runs one import into a map made for it alone and returns what is in it. Both ways must start
    // from the same empty state, as numbers, positions and file size all depend on what was there
    // before; the counter keeps the file names apart.
    auto import = [&](const TCase& c, int option, bool decoded) {
        const QString file = Folder.File(QStringLiteral("dest%1.kmd").arg(++made));
        EXPECT_TRUE(WriteNewMapFile(file, false));
        TKmd* k = nullptr;
        EXPECT_TRUE(OpenKmd(file, file, false, false, k, true));
        SetCurrentKmd(k);
        TScaleAndCooSystem& cs = *k->ScaleCs;
        cs.MapScale = c.scale;
        cs.GridZone = 2032;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        cs.RealWorldAngle = c.angle;
        cs.SaveDataInParameterStrings();
        // Clashes with the source's 101000, so that the symbol options have something to decide.
        Symbol(*k, stPointSym, 101000, "mine");
        Step = [&](ImpZelkMap::TSettings& s) {
            s.Placement = c.placement;
            s.XOffsetMm = 12.34;
            s.YOffsetMm = -5.5;
            s.SymbolOption = option;
            // The table names only 998 and 997, which the source does not use. It changes no
            // symbol, but its presence sends every object the long way.
            s.UseCrt = decoded;
            s.CrtFile = crt;
        };
        ImpZelkMap::Command(src, 1000);
        TImported out;
        out.Count = k->nIndex;
        out.FileSize = k->WorkFile.Size();
        out.Symbols = k->Symbols->SymList.Count();
        // Object indices start at 1, and deleted entries would be compared as well.
        for (uint32_t l = 1; l <= k->nIndex; ++l) {
            const TObjectIndex e = *k->Entry(l);
            out.Entries.push_back(RecordToBytes(e));
            QByteArray r(qsizetype(e.Len), '\0');
            EXPECT_TRUE(k->WorkFile.ReadAt(e.Pos, r.data(), e.Len));
            // The eight bytes from 36 on hold the dates, which may differ between two runs. They
            // are replaced by as many zeros, so the length stays the same.
            r.replace(36, 8, QByteArray(8, '\0'));
            out.Records.push_back(r);
        }
        // The selection and the undo steps concern k, so they are dropped before it is released.
        ObjectIteration::DeselectAllObjects();
        Undo::ClearUndo();
        SetCurrentKmd(Kmd);
        ReleaseMap(k);
        return out;
    };
    // The first three keep size and direction, so the points are at most shifted. In the last one
    // everything is doubled and turned, so each point has to be worked out anew.
    for (const TCase& c : {TCase{ImpZelkMap::plMouse, 10000, 0}, TCase{ImpZelkMap::plOffset, 10000, 0},
                           TCase{ImpZelkMap::plRealWorld, 10000, 0}, TCase{ImpZelkMap::plRealWorld, 5000, 10}}) {
        for (int option = 0; option <= 3; ++option) {
            SCOPED_TRACE(testing::Message() << "placement " << c.placement << ", scale " << c.scale << ", option " << option);
            const TImported copied = import(c, option, false);
            const TImported decoded = import(c, option, true);
            // Two empty maps would agree as well; the source's 600 objects, one of them deleted,
            // must for the greater part arrive.
            EXPECT_GT(copied.Count, 500u);
            EXPECT_EQ(copied.Count, decoded.Count);
            EXPECT_EQ(copied.FileSize, decoded.FileSize);
            EXPECT_EQ(copied.Symbols, decoded.Symbols);
            // The first object that differs, in full.
            for (size_t l = 0; l < std::min(copied.Entries.size(), decoded.Entries.size()); ++l)
                if (copied.Entries[l] != decoded.Entries[l] || copied.Records[l] != decoded.Records[l]) {
                    // One object in full is enough to see which bytes differ, so the loop stops
                    // there; l counts from 0 and the object index from 1.
                    ADD_FAILURE() << "object " << l + 1 << "\n entry  " << copied.Entries[l].toHex().toStdString()
                                  << "\n decoded " << decoded.Entries[l].toHex().toStdString() << "\n record "
                                  << copied.Records[l].toHex().toStdString() << "\n decoded "
                                  << decoded.Records[l].toHex().toStdString();
                    break;
                }
        }
    }
    CrtFile::CrtSymbolTable = savedCrt;
}
