// Objects turned into layout elements, and layouts imported into, saved from
// and deleted in a map.
#include "LayoutFixture.h"

#include <set>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/View.h"
#include "print/LayoutTransfer.h"
#include "render/ConvertIntoGraphicObject.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

using LayoutTest::TLayoutFixture;

// Turns ordinary map objects into layout elements, and carries whole layouts between map files by
// import, template and save. The first fixture gives a map colours and symbols, appends objects
// and reads back the live ones from a given index on; the second builds on it with a source map
// written to disk. A test notes the next free index, runs the command, and compares the objects
// and strings that appeared. Objects pass through the shared LMain and MainObjectIndex, and many
// calls work on the current map, so switching maps in the right order is essential.
class LayoutConversion : public TLayoutFixture {
protected:
    void SetUp() override {
        TLayoutFixture::SetUp();
        // MapIsOpen is shared beyond this test, so its old value is kept here and put back in
        // TearDown.
        SavedMapOpen = MapIsOpen;
        MapIsOpen = true;
        // Layout editing starts switched off; the import tests switch it on themselves.
        Kmd->EditLayout = false;
        Prepare(*Kmd);
    }
    void TearDown() override {
        MapIsOpen = SavedMapOpen;
        TLayoutFixture::TearDown();
    }
    // Three colours, an area symbol of all three, a text and a line text symbol.
    static void Prepare(TKmd& kmd) {
        // Makes the given map current for the set-up and returns to the earlier one at the end, so
        // a second map can be prepared while Kmd is in use.
        TKmd* before = CurrentKmd;
        SetCurrentKmd(&kmd);
        // Name i goes to position i with colour number i + 1, so yellow is number 3 and stands
        // last in the table.
        const char* names[] = {"Black", "Blue", "Yellow"};
        const int cmyk[][4] = {{0, 0, 0, 100}, {100, 0, 0, 0}, {0, 0, 100, 0}};
        for (int i = 0; i < 3; ++i)
            kmd.Colors->InsertColor(i, MakeColorString(QString::fromLatin1(names[i]), i + 1, cmyk[i][0], cmyk[i][1],
                                                       cmyk[i][2], cmyk[i][3], false, 100));
        PBaseSym area = SymTest::Make(SymTest::AreaSymbol(
            401000, {{2, 1, 0, 0, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}}}));
        auto* as = static_cast<TAreaSym*>(area);
        // The fill takes colour 3, the hatching colour 2 and the square of the structure colour 1,
        // so a conversion has to produce elements in all three.
        as->FillOn = 1;
        as->FillColor = 3;
        as->HatchMode = 1;
        as->HatchColor = 2;
        as->HatchLineWidth = 25;
        as->HatchDist = 200;
        as->StructMode = 1;
        as->StructWidth = 300;
        as->StructHeight = 300;
        // Runs after the fields were changed by hand and before the symbol is added to the map.
        Symbols::CheckSymbol(area);
        EXPECT_EQ(Symbols::AppendSymbol(&kmd, area), 401000);
        PBaseSym text = SymTest::Make(SymTest::TextSymbol(701000, "Serif", 120, 2));
        // The weight of 700 and the alignment of 1 come back as b1 and a1 in the converted text's
        // string.
        static_cast<TTextSym*>(text)->Weight = 700;
        static_cast<TTextSym*>(text)->Alignment = 1;
        Symbols::CheckSymbol(text);
        EXPECT_EQ(Symbols::AppendSymbol(&kmd, text), 701000);
        PBaseSym lineText = SymTest::Make(SymTest::LineTextSymbol(702000, 100, 1));
        Symbols::CheckSymbol(lineText);
        EXPECT_EQ(Symbols::AppendSymbol(&kmd, lineText), 702000);
        SetCurrentKmd(before);
    }
    // Builds the object in LMain and appends it to the given map. MainObjectIndex then describes
    // the new object, and its index must be taken at once, before another call changes it. Tests
    // that work on a second map make that map current first. LMain still holds the object
    // afterwards, which one test uses to change and save it again.
    uint32_t Append(TKmd& kmd, int32_t sym, uint8_t otp, std::initializer_list<TPoint> points,
                    const QString& text = QString()) {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        // Without a text, the text fields stay as Init left them.
        if (!text.isEmpty()) {
            LMain.Text = text;
            LMain.nText = uint32_t(text.size());
        }
        EXPECT_TRUE(kmd.AppendObject(0, 0, 1, true, false));
        return MainObjectIndex.Index;
    }
    // Collects the live objects from index from up to the last one, in index order. Deleted
    // entries are skipped, so an empty result after an undo means that everything new is gone.
    std::vector<TZelkObject> Objects(uint32_t from) {
        std::vector<TZelkObject> out;
        for (uint32_t l = from; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            // GetObjectIndex has to come first: it loads the entry that IsLive then looks at.
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && Kmd->GetObject(l, o, false))
                out.push_back(o);
        }
        return out;
    }
    // Layout elements carry their colour as a packed CMYK value and not as a colour number, so
    // expected colours are converted the same way.
    int32_t ColourCmyk(int number) {
        TCmyk c;
        EXPECT_TRUE(Kmd->GetColorInfo(number, c));
        return GraphSys::CmykAsInt(c);
    }
    bool SavedMapOpen = false;
};

using ZelkTest::Mm;

TEST_F(LayoutConversion, AnAreaOfThreeColoursBecomesElementsPerColourBottomFirst)
{
    const uint32_t area = Append(*Kmd, 401000, otArea, {{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}, {0, 10 * Mm}});
    // The command works on the selection, so the area is selected before asking whether it is
    // enabled.
    ObjectIteration::SelectSingleObject(area);
    ASSERT_TRUE(ConvertIntoLayoutObject::IsFunctionEnabled());
    const std::vector<uint32_t> made = ConvertIntoLayoutObject::Command(*Kmd);
    ASSERT_FALSE(made.empty());
    // The conversion replaces the source: the area must no longer be live.
    EXPECT_FALSE(Kmd->GetObjectIndex(area, false) && MainObjectIndex.IsLive());
    std::vector<int32_t> order;
    for (const TZelkObject& o : Objects(area + 1)) {
        EXPECT_EQ(o.Sym, symLayoutObject);
        // Notes a colour only when it changes. Elements of one colour in a row count once, and
        // interleaved colours would make the list longer than three.
        if (order.empty() || order.back() != o.Col)
            order.push_back(o.Col);
    }
    // Drawing order: the last colour of the table first.
    EXPECT_EQ(order, (std::vector<int32_t>{ColourCmyk(3), ColourCmyk(2), ColourCmyk(1)}));
    // Each element made has its own string in the layout list.
    ASSERT_EQ(Kmd->Layout->ObjectsList.Count(), int(made.size()));
    // Undo puts the area back and takes the elements away.
    Undo::MakeUndo();
    EXPECT_TRUE(Kmd->GetObjectIndex(area, false) && MainObjectIndex.IsLive());
    EXPECT_TRUE(Objects(area + 1).empty());
}

TEST_F(LayoutConversion, TextsKeepTheirSymbolsFontAndLineTextsTurn)
{
    const uint32_t text = Append(*Kmd, 701000, otUnformattedText, {{0, 0}}, "North");
    // The base line runs straight up, which gives the converted text its angle.
    const uint32_t lineText = Append(*Kmd, 702000, otLineText, {{0, 0}, {0, 10 * Mm}}, "River");
    ObjectIteration::DeselectAllObjects();
    // Toggling adds to the selection, so both texts are converted by a single command.
    ObjectIteration::ToggleObjectSelection(text);
    ObjectIteration::ToggleObjectSelection(lineText);
    ConvertIntoLayoutObject::Command(*Kmd);
    const std::vector<TZelkObject> made = Objects(lineText + 1);
    ASSERT_EQ(made.size(), 2u);
    // The two results are told apart by their text, so the test does not depend on the order in
    // which they were made.
    const TZelkObject& t = made[0].Text == "North" ? made[0] : made[1];
    const TZelkObject& r = made[0].Text == "North" ? made[1] : made[0];
    // The symbol's size of 120 becomes 12.0 points in the string, so sizes are held in tenths.
    EXPECT_EQ(t.ObjectString, "Serif\ta1\ts12.0\tb1\ti0");
    EXPECT_EQ(t.Col, ColourCmyk(2));
    EXPECT_EQ(r.Otp, otUnformattedText);
    // Angles are in tenths of a degree: the upward line gives 90 degrees, stored as 900.
    EXPECT_EQ(r.Ang, 900);
    EXPECT_EQ(r.nItem, 5u);
    // -256 clears the low eight bits of a coordinate, so only the position itself is compared.
    EXPECT_EQ(r.Poly[0].x & -256, 0);
    EXPECT_EQ(r.ObjectString, "Arial\ta0\ts10.0\tb0\ti0");
}

TEST_F(LayoutConversion, GraphicAndUnsymbolisedObjects)
{
    // Four different components make a value that matches none of the three table colours.
    Cfg.ColorUnsymbolizedObjects = GraphSys::CmykAsInt(TCmyk{1, 2, 3, 4});
    const uint32_t graphic = Append(*Kmd, symGraphicObject, otLine, {{0, 0}, {Mm, 0}});
    // LMain still holds the line just appended. Only its colour is changed, and SaveObject writes
    // it back under the same index.
    LMain.Col = 2;
    Kmd->SaveObject(graphic, false, false);
    const uint32_t plain = Append(*Kmd, -1, otLine, {{0, 0}, {0, Mm}});
    // The two objects are converted one after the other, so made[0] belongs to the graphic object
    // and made[1] to the plain one.
    ObjectIteration::SelectSingleObject(graphic);
    ConvertIntoLayoutObject::Command(*Kmd);
    ObjectIteration::SelectSingleObject(plain);
    ConvertIntoLayoutObject::Command(*Kmd);
    const std::vector<TZelkObject> made = Objects(plain + 1);
    ASSERT_EQ(made.size(), 2u);
    // The graphic object's 2 is a colour number and must come out as that colour's CMYK value.
    EXPECT_EQ(made[0].Col, ColourCmyk(2));
    EXPECT_EQ(made[1].Col, Cfg.ColorUnsymbolizedObjects);
    EXPECT_EQ(made[1].LineWidth, 100);
    Cfg.ColorUnsymbolizedObjects = 0;
}

// Adds a source map on disk to the colours, symbols and helpers of the conversion fixture.
class LayoutImport : public LayoutConversion {
protected:
    // A second map with two layout lines around (50 mm, 50 mm) and a shown picture.
    QString Source(bool placed) {
        const QString file = Folder.File(QStringLiteral("source/source.kmd"));
        // The folder has to exist before the map, and later the picture, can be written into it.
        QDir().mkpath(QFileInfo(file).absolutePath());
        TKmd* src = nullptr;
        EXPECT_TRUE(WriteNewMapFile(file, false) && OpenKmd(file, file, false, false, src, true));
        // An empty name tells the caller that there is no source; the failed expectation has
        // already been recorded.
        if (!src)
            return {};
        // SaveFile below takes no map and works on the current one, so the source has to be
        // current until it is saved.
        SetCurrentKmd(src);
        Append(*src, symLayoutObject, otLine, {{40 * Mm, 40 * Mm}, {60 * Mm, 40 * Mm}});
        Append(*src, symLayoutObject, otLine, {{40 * Mm, 60 * Mm}, {60 * Mm, 60 * Mm}});
        Append(*src, 401000, otLine, {{0, 0}, {Mm, Mm}});   // no layout object: stays behind
        if (placed) {
            // The same offset and scale that the placed round gives Kmd, so the two maps agree on
            // where a point lies.
            src->ScaleCs->IsRealWorldCord = true;
            src->ScaleCs->RealWorldOfsX = 600000;
            src->ScaleCs->MapScale = 10000;
            // Puts the coordinate settings into the parameter strings, so they are part of the
            // file when it is saved.
            src->ScaleCs->SaveDataInParameterStrings();
        }
        const QString picture = Picture(QStringLiteral("source/logo.png"));
        // Without a picture the source simply has no image string; the checks on the two lines
        // still apply.
        if (!picture.isEmpty()) {
            const QString s = QStringLiteral("logo.png\tr1\ts1\tx50.000000\ty50.000000\tu0.1\tv0.1");
            // AppendParString supplies the string number under which the picture's entry is put at
            // the head of the list.
            src->Layout->ObjectsList.InsertNum(0, s, src->AppendParString(s, 27, 0));
            src->SavePStringList(src->Layout->ObjectsList, 27);
        }
        const bool open = MapIsOpen;
        MapIsOpen = true;
        EXPECT_TRUE(Files::SaveFile(false));
        MapIsOpen = open;
        // Kmd becomes current before the source is released, so the current map is not the one
        // being given up.
        SetCurrentKmd(Kmd);
        src->Usage = 1;
        ReleaseMap(src);
        return file;
    }
};

TEST_F(LayoutImport, PlacedAlikeKeepsPlacesOtherwiseCentres)
{
    // The first round places both maps alike, the second uses plain paper coordinates; each round
    // writes its source anew.
    for (const bool placed : {true, false}) {
        const QString file = Source(placed);
        if (placed) {
            Kmd->ScaleCs->IsRealWorldCord = true;
            Kmd->ScaleCs->RealWorldOfsX = 600000;
            Kmd->ScaleCs->MapScale = 10000;
        } else {
            Kmd->ScaleCs->IsRealWorldCord = false;
        }
        Kmd->View->Offset = TPoint{0, 0};
        // Whatever the import creates gets an index from here on.
        const uint32_t first = Kmd->nIndex + 1;
        Kmd->EditLayout = true;
        ASSERT_TRUE(LayoutTransfer::ImportFromFile(*Kmd, file));
        const std::vector<TZelkObject> made = Objects(first);
        ASSERT_EQ(made.size(), 2u) << placed;
        const int32_t x = made[0].Poly[0].x & -256, y = made[0].Poly[0].y & -256;
        // Otherwise the source's extent (-0.5 .. 60.5 mm, the other object
        // included) is centred on the view centre (0, 0).
        EXPECT_EQ(x, placed ? 40 * Mm : 10 * Mm) << placed;
        EXPECT_EQ(y, placed ? 40 * Mm : 10 * Mm) << placed;
        // The middle of -0.5 and 60.5 is 30 mm, so centring on 0 shifts everything by -30: 40
        // becomes 10 and 60 becomes 30.
        EXPECT_EQ(made[1].Poly[0].y & -256, placed ? 60 * Mm : 30 * Mm) << placed;
        // The two imported elements are left selected; the object that stayed behind is not among
        // them.
        EXPECT_EQ(SelectedObjectCount, 2u);
        // The element strings follow their objects; the picture is found beside the source.
        int elements = 0, images = 0;
        // Sorts the strings into pictures and elements. The field n holds the object's index, and
        // a string without one reads as 0 and is not counted as new.
        for (int i = 0; i < Kmd->Layout->ObjectsList.Count(); ++i) {
            const QString& s = Kmd->Layout->ObjectsList.Strings(i);
            if (LayoutObjects::IsRasterImageObject(s)) {
                ++images;
                EXPECT_TRUE(GetFirstField(s).contains(QLatin1String("source"))) << s.toStdString();
            } else if (GetIntField(s, 'n', 0) >= int(first))
                ++elements;
        }
        EXPECT_EQ(elements, 2);
        // One undo takes the import away.
        Undo::MakeUndo();
        EXPECT_TRUE(Objects(first).empty());
        // Empties the list and stores it empty, so the second round counts only its own strings.
        Kmd->Layout->ObjectsList.Clear();
        Kmd->SavePStringList(Kmd->Layout->ObjectsList, 27);
        (void)images;
    }
}

// The imported strings come first, in the source's order, each with its own
// fields; the map's own strings follow.
TEST_F(LayoutImport, ImportedStringsLeadInTheSourcesOrder)
{
    // Gives the target map an element of its own, whose string must end up behind the imported
    // ones.
    Append(*Kmd, symLayoutObject, otLine, {{0, 0}, {Mm, 0}});
    const QStringList own = Listed();
    ASSERT_EQ(own.size(), 1);

    const QString file = Folder.File(QStringLiteral("ordered.kmd"));
    TKmd* src = nullptr;
    ASSERT_TRUE(WriteNewMapFile(file, false) && OpenKmd(file, file, false, false, src, true));
    SetCurrentKmd(src);
    for (int i = 0; i < 3; ++i)
        Append(*src, symLayoutObject, otLine, {{0, i * Mm}, {Mm, i * Mm}});
    TNumStringList& list = src->Layout->ObjectsList;
    ASSERT_EQ(list.Count(), 3);
    // Hides the middle string before the picture goes in. The picture takes position 1 and pushes
    // the hidden string to position 2, where the check below looks for s0.
    QString hidden = list.Strings(1);
    SetStrField(hidden, QLatin1Char('s'), QStringLiteral("0"));
    list.SetStrings(1, hidden);
    const QString picture = QStringLiteral("logo.png\tr1\ts0\tx5.000000\ty5.000000\tu0.1\tv0.1");
    // The picture goes in with -1 in place of a string number, and the whole list is then saved.
    list.InsertNum(1, picture, -1);
    src->SavePStringList(list, 27);
    std::vector<int> sourceOrder;   // object of each string, 0 for the picture
    for (int i = 0; i < list.Count(); ++i)
        sourceOrder.push_back(LayoutObjects::IsRasterImageObject(list.Strings(i)) ? 0
                                                                                  : GetIntField(list.Strings(i), 'n', 0));
    MapIsOpen = true;
    ASSERT_TRUE(Files::SaveFile(false));
    SetCurrentKmd(Kmd);
    src->Usage = 1;
    ReleaseMap(src);

    Kmd->EditLayout = true;
    const uint32_t first = Kmd->nIndex + 1;
    ASSERT_TRUE(LayoutTransfer::ImportFromFile(*Kmd, file));
    const QStringList got = Listed();
    // Four strings come from the source, three lines and the picture, and one was there before.
    ASSERT_EQ(got.size(), int(sourceOrder.size()) + 1);
    for (size_t i = 0; i < sourceOrder.size(); ++i) {
        const QString& s = got[int(i)];
        if (sourceOrder[i] == 0) {
            EXPECT_TRUE(LayoutObjects::IsRasterImageObject(s)) << s.toStdString();
            continue;
        }
        // Object k of the source is the k-th new one.
        EXPECT_EQ(GetIntField(s, 'n', 0), int(first) + sourceOrder[i] - 1) << i;
        // Only the string at position 2 was hidden in the source, and it must arrive hidden.
        EXPECT_EQ(GetStrField(s, 's'), i == 2 ? QStringLiteral("0") : QStringLiteral("1")) << i;
    }
    EXPECT_EQ(GetIntField(got.back(), 'n', 0), GetIntField(own[0], 'n', 0));
    // The new order must also be the stored one, not just the one in memory.
    EXPECT_EQ(Stored(), got);
}

TEST_F(LayoutImport, ATemplateBecomesCentredElementsUnderOneUndo)
{
    const QString file = Folder.File(QStringLiteral("template.kmd"));
    TKmd* t = nullptr;
    ASSERT_TRUE(WriteNewMapFile(file, false) && OpenKmd(file, file, false, false, t, true));
    // The text needs its symbol and colours in the template itself. Prepare returns to the earlier
    // map, so the template is made current only afterwards.
    Prepare(*t);
    SetCurrentKmd(t);
    // Four upright lines without a symbol, at x = 0, 1, 2 and 3 mm.
    for (int i = 0; i < 4; ++i)
        Append(*t, -1, otLine, {{i * Mm, 0}, {i * Mm, 4 * Mm}});
    Append(*t, 701000, otUnformattedText, {{2 * Mm, 5 * Mm}}, "N");
    MapIsOpen = true;
    ASSERT_TRUE(Files::SaveFile(false));
    // Keeps the file's bytes for the comparison at the end: using a template must not change it.
    const QByteArray before = [&file] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    SetCurrentKmd(Kmd);
    t->Usage = 1;
    ReleaseMap(t);

    Kmd->EditLayout = true;
    // The view centre lies far from the template's own coordinates, so elements left in place
    // would be noticed.
    Kmd->View->Offset = TPoint{100 * Mm, 100 * Mm};
    const uint32_t first = Kmd->nIndex + 1;
    ASSERT_TRUE(LayoutTransfer::AddNorthArrowOrScaleBarFromFile(*Kmd, file));
    // A message box shown during the import counts as a failure, and its text is reported.
    for (const auto& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
    const std::vector<TZelkObject> made = Objects(first);
    // Four lines and a text give at least five elements; an object may turn into more than one.
    ASSERT_GE(made.size(), 5u);
    // Starts inside out, so the first point sets both sides.
    LRect rc{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TZelkObject& o : made) {
        EXPECT_EQ(o.Sym, symLayoutObject);
        for (uint32_t i = 0; i < o.nItem; ++i) {
            rc.x1 = std::min(rc.x1, o.Poly[i].x & -256);
            rc.x2 = std::max(rc.x2, o.Poly[i].x & -256);
        }
    }
    // The sum is formed in 64 bits so that it cannot overflow. The centre may be off by up to 1
    // mm.
    EXPECT_NEAR((int64_t(rc.x1) + rc.x2) / 2, 100 * Mm, Mm);
    EXPECT_EQ(SelectedObjectCount, made.size());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    Undo::MakeUndo();
    EXPECT_TRUE(Objects(first).empty());
}

TEST_F(LayoutImport, SavedLayoutHoldsOnlyTheElements)
{
    Append(*Kmd, symLayoutObject, otLine, {{0, 0}, {Mm, 0}});
    // The ordinary area sits between the two elements, so saving has to pick out objects and not
    // just copy a range.
    Append(*Kmd, 401000, otArea, {{0, 0}, {Mm, 0}, {Mm, Mm}});
    Append(*Kmd, symLayoutObject, otLine, {{0, Mm}, {Mm, Mm}});
    const QString file = Folder.File(QStringLiteral("saved.kmd"));
    ASSERT_TRUE(LayoutTransfer::SaveToFile(*Kmd, file));
    TKmd* saved = nullptr;
    ASSERT_TRUE(OpenKmd(file, file, true, false, saved, true));
    int layout = 0, others = 0;
    // Object indices start at 1 and nIndex is the last one in use; entries that are missing or
    // deleted are passed over.
    for (uint32_t l = 1; l <= saved->nIndex; ++l)
        if (const TObjectIndex* e = saved->Entry(l); e && e->IsLive())
            ++(e->Sym == symLayoutObject ? layout : others);
    EXPECT_EQ(layout, 2);
    EXPECT_EQ(others, 0);
    // The strings must match the objects: one for each of the two elements.
    EXPECT_EQ(saved->Layout->ObjectsList.Count(), 2);
    saved->Usage = 1;
    ReleaseMap(saved);

    // Deleting the layout leaves no layout string.
    ASSERT_TRUE(Kmd->Layout->Delete());
    EXPECT_TRUE(Stored().isEmpty());
}

}
