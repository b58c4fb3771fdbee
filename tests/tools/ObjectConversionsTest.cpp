// The Object menu's symbol and kind changes in a work window: Change Symbol of
// the selection and of all objects, the dialog's checks, Convert into Graphic
// and Image Object, Change Creation Date, each undone byte for byte; and the
// Map menu's conversions that stay hidden.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <cstring>
#include <string>

#include "shell/MenuState.h"
#include "document/ChangeCreationDate.h"
#include "document/ZelkObject.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "render/GraphSys.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/ChangeCreationDateDlg.h"
#include "tools/ChangeSymbolsDlg.h"
#include "tools/ObjectConversions.h"

namespace {

using ZelkTest::Mm;

// Converts objects to other symbols, graphic objects or image objects through the menu commands,
// and checks the result and its undo. The fixture builds a few symbols, and the tests add objects
// that use them, select them and call Run. The state is compared as text: All keeps one entry per
// object number, Live only the objects still there, both taken before the command and again after
// undo or redo. LMain, CurrentKmd and the selection are shared globals, so an object has to be
// stored before it is selected. Pt turns millimetres into raw coordinates and sets no flags by
// itself.
TPoint Pt(double x, double y) { return {int32_t(x * Mm), int32_t(y * Mm)}; }

// An object's stored state, field by field: header values, creation date, coordinates and strings.
using TBytes = std::string;

class ObjectConversionCommands : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        // The base class opens the map first, as the commands and symbols below are added to it.
        ZelkTest::TWorkWindowFixture::SetUp();
        ::ObjectConversions::Install();
        TKmd* kmd = CurrentKmd;
        // Yellow gets the number 2, which the area symbol below uses as its fill colour.
        kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Yellow"), 2, 0, 0, 100, 0, false, 100));
        auto* dashed = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
        dashed->SymNum = 101000;
        dashed->LineColor = 1;
        dashed->LineWidth = 25;
        // Dashes with gaps make one stored line draw as several separate pieces, which the
        // conversion into graphic objects has to create one by one.
        dashed->MainLength = 400;
        dashed->EndLength = 400;
        dashed->MainGap = 200;
        // Each symbol goes through the check before it is appended, and the returned number
        // confirms that the map took it under the number asked for.
        Symbols::CheckSymbol(dashed);
        ASSERT_EQ(Symbols::AppendSymbol(kmd, dashed), 101000);
        // A line in a colour the table does not hold draws nothing.
        auto* unprinted = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
        unprinted->SymNum = 104000;
        unprinted->LineColor = 7;
        unprinted->LineWidth = 25;
        Symbols::CheckSymbol(unprinted);
        ASSERT_EQ(Symbols::AppendSymbol(kmd, unprinted), 104000);
        // The border's symbol first: the area's colour list takes over its colour.
        auto* border = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
        border->SymNum = 103000;
        border->LineColor = 1;
        border->LineWidth = 20;
        Symbols::CheckSymbol(border);
        ASSERT_EQ(Symbols::AppendSymbol(kmd, border), 103000);
        auto* area = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
        area->SymNum = 102000;
        area->FillColor = 2;
        area->FillOn = 1;
        area->BorderOn = 1;
        area->BorderSym = 103000;
        Symbols::CheckSymbol(area);
        // Runs after BorderSym is set and before the area is appended, so the area is stored with
        // its border data already in it.
        Symbols::CopyBorderLineInfoToAreaSymbol(kmd, area);
        ASSERT_EQ(Symbols::AppendSymbol(kmd, area), 102000);
    }
    void TearDown() override
    {
        ::ObjectConversions::Uninstall();
        ZelkTest::ResetBoxes();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // The symbol becomes the active one, as a click in the symbol box makes it.
    void Activate(int32_t sym)
    {
        // The index and the pointer are set together, since both describe the active symbol. The
        // number has to be one the fixture added.
        TSymbols& s = *CurrentKmd->Symbols;
        s.SymIndex = s.SymList.GetSymbolIndexBySymbolNumber(sym);
        s.ActSym = s.SymList.GetSym(s.SymIndex);
    }
    // The object is first created as a plain graphic one and then given its symbol through LMain.
    // It overwrites LMain, so it must not be called between loading an object there and using it.
    uint32_t Add(int32_t sym, uint8_t otp, const std::vector<TPoint>& points)
    {
        const uint32_t l = AddObject(CurrentKmd, otp, points);
        EXPECT_TRUE(CurrentKmd->GetObject(l, LMain, false));
        LMain.Sym = sym;
        EXPECT_TRUE(CurrentKmd->SaveObject(l, false, false));
        return l;
    }
    // Sets the selection state directly, without starting a work mode.
    void Select(const std::vector<uint32_t>& list)
    {
        ObjectIteration::DeselectAllObjects();
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
        // With exactly one object selected, LMain is loaded with it, and the change flag is
        // cleared so that it does not count as edited.
        if (SingleSelectedObject != 0)
            CurrentKmd->GetObject(SingleSelectedObject, LMain, false);
        ObjectChanged = false;
    }
    TBytes Bytes(uint32_t l)
    {
        // Reads into a local object, so taking a snapshot leaves LMain as it is.
        TZelkObject o;
        // GetObjectIndex has to run first, because it fills the MainObjectIndex that IsLive then
        // looks at. A deleted object gives an empty string, which the tests use as the sign that
        // it is gone.
        if (!CurrentKmd->GetObjectIndex(l, false) || !MainObjectIndex.IsLive() || !CurrentKmd->GetObject(l, o, false))
            return {};
        // Undo and redo save with today's modification date: that one is left out.
        QString d = QStringLiteral("#%1 sym %2 otp %3 ang %4 col %5 w %6 f %7 n %8 c %9/%10")
                        .arg(l).arg(o.Sym).arg(o.Otp).arg(o.Ang).arg(o.Col).arg(o.LineWidth).arg(o.DiamFlags)
                        .arg(o.nItem).arg(o.CreationDate1).arg(o.CreationDate2);
        // The raw coordinates go in, flag bits included, so a lost flag also makes two snapshots
        // differ.
        for (uint32_t i = 0; i < o.nItem; ++i)
            d += QStringLiteral(" %1,%2").arg(o.Poly[i].x).arg(o.Poly[i].y);
        // The strings are appended after the placeholders have been filled, so a percent sign in
        // an object's text is not taken for one.
        d += QStringLiteral(" [") + o.Text + QStringLiteral("|") + o.ObjectString + QStringLiteral("]");
        return d.toStdString();
    }
    // Objects are numbered from 1, so number l stands at position l - 1, with an empty string for
    // a deleted one. Use it where no objects are created; otherwise the list is longer after undo.
    std::vector<TBytes> All()
    {
        std::vector<TBytes> all;
        for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
            all.push_back(Bytes(l));
        return all;
    }
    // Live objects of the whole document.
    std::vector<TBytes> Live()
    {
        // Undoing a conversion leaves the numbers of the created objects in the index as dead
        // entries. Dropping the empty strings makes the states before and after comparable, in
        // number order.
        std::vector<TBytes> live;
        for (TBytes& b : All())
            if (!b.empty())
                live.push_back(b);
        return live;
    }
    // Calls the command directly, without asking its enabled query. Tests that care about the
    // query ask it themselves.
    static void Run(const char* item) { Commands::FeatureCommand(QString::fromLatin1(item)); }
};

TEST_F(ObjectConversionCommands, ChangeSymbolOfTheSelectionIsOneUndoStep)
{
    // Two of the lines have two vertices and one has three; only the last can become an area, so b
    // alone is expected to change.
    const uint32_t a = Add(103000, otLine, {Pt(0, 0), Pt(20, 0)});
    const uint32_t b = Add(103000, otLine, {Pt(0, 5), Pt(20, 5), Pt(20, 10)});
    const uint32_t shortLine = Add(103000, otLine, {Pt(0, 20), Pt(20, 20)});
    const std::vector<TBytes> before = All();
    Activate(102000);

    // A single two-coordinate line cannot take the area symbol: disabled.
    Select({shortLine});
    EXPECT_FALSE(MenuState::FeatureQueries().at(QStringLiteral("ChangeSymbolSelectedObjectsBtn"))());
    // Among several it stays a line with its old symbol.
    Select({a, b, shortLine});
    // The query accepts the selection because one object in it can take the symbol, although the
    // other two cannot.
    ASSERT_TRUE(MenuState::FeatureQueries().at(QStringLiteral("ChangeSymbolSelectedObjects.IsFunctionEnabled"))());
    Run("ObjectChangeSymbolSelectedObjects");
    EXPECT_EQ(Stored(b).Sym, 102000);
    EXPECT_EQ(Stored(b).Otp, otArea);
    EXPECT_EQ(Stored(a).Sym, 103000);
    EXPECT_EQ(Stored(shortLine).Sym, 103000);
    EXPECT_TRUE(Undo::UndoEnabled);
    // The objects that were passed over stay selected together with the changed one.
    EXPECT_EQ(SelectedObjectCount, 3u);
    const std::vector<TBytes> after = All();

    // Undo must match the state before the command, and redo the state after it, for every object
    // number in the map.
    Undo::MakeUndo();
    EXPECT_EQ(All(), before);
    Undo::MakeRedo();
    EXPECT_EQ(All(), after);

    // One object: a step of its own.
    Activate(101000);
    Select({a});
    Run("ChangeSymbolSelectedObjectsBtn");
    EXPECT_EQ(Stored(a).Sym, 101000);
    Undo::MakeUndo();
    // The state to return to is after, not before: the redone change of b has to remain when this
    // later step is undone.
    EXPECT_EQ(All(), after);
}

TEST_F(ObjectConversionCommands, AProtectedTargetSymbolClearsTheSelection)
{
    const uint32_t a = Add(103000, otLine, {Pt(0, 0), Pt(20, 0)});
    const uint32_t b = Add(103000, otLine, {Pt(0, 5), Pt(20, 5)});
    Activate(101000);
    // The protected state is set on the active symbol itself and reset at the end of the test.
    CurrentKmd->Symbols->ActSym->Status = 1;
    // The single object and the pair are both tried. The new symbol is still stored in a; it is
    // the selection that ends up empty.
    for (const std::vector<uint32_t>& selection : {std::vector<uint32_t>{a}, std::vector<uint32_t>{a, b}}) {
        Select(selection);
        Run("ObjectChangeSymbolSelectedObjects");
        EXPECT_EQ(Stored(a).Sym, 101000);
        EXPECT_EQ(SelectedObjectCount, 0u);
    }
    CurrentKmd->Symbols->ActSym->Status = 0;
}

TEST_F(ObjectConversionCommands, ChangeSymbolOfAllObjectsChecksTheDialogAndUndoes)
{
    // Even numbers get 101000 and odd ones 103000, so three of the six match the source symbol.
    // With three vertices each, they can all become areas.
    for (int i = 0; i < 6; ++i)
        Add(i % 2 ? 103000 : 101000, otLine, {Pt(0, i), Pt(20, i), Pt(20, i + 10)});
    const std::vector<TBytes> before = All();
    struct Case {
        const char* what;
        QString from, to;
        bool byLayer;
        QString layer;
        bool refused;
        QString shown;     // a part of the refusal's text
    };
    // The refused cases come first, so the last one also shows that they changed nothing. The
    // dialog takes numbers without the last three digits of the stored form: 101 stands for
    // 101000.
    const Case cases[] = {
        {"source not a symbol number", QStringLiteral("abc"), QStringLiteral("102"), false, {}, true, s_SymNumRange},
        {"target not a symbol number", QStringLiteral("101"), QString(), false, {}, true, s_SymNumRange},
        {"layer missing", QString(), QStringLiteral("102"), true, QStringLiteral("nowhere"), true, s_LayerNotFound},
        {"target symbol missing", QStringLiteral("101"), QStringLiteral("555"), false, {}, true,
         QStringLiteral("555")},
        {"by number", QStringLiteral("101"), QStringLiteral("102"), false, {}, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        bool closes = false;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto* dlg = dynamic_cast<TChangeSymbolsDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            (c.byLayer ? dlg->FromImportedLayerRb : dlg->FromSymbolNumberRb)->setChecked(true);
            dlg->FromSymNumB->setText(c.from);
            dlg->LayerB->setEditText(c.layer);
            dlg->ToSymB->setText(c.to);
            // The dialog's own check is called on the filled fields, and its verdict becomes the
            // result the command sees. Writing to closes is sound because Run returns before this
            // pass ends.
            closes = dlg->FormCloseQuery();
            return int(closes ? QDialog::Accepted : QDialog::Rejected);
        });
        Run("ObjectChangeSymbolCorrespondingSymbol");
        EXPECT_EQ(closes, !c.refused);
        if (c.refused) {
            // Exactly one message per refusal; the check also guards front() on the next line.
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_TRUE(ZelkTest::ShownBoxes().front().Request.Text.contains(c.shown))
                << ZelkTest::ShownBoxes().front().Request.Text.toStdString();
        }
    }
    int areas = 0;
    // Each comparison adds 1 or 0. Only the objects that had 101000, at i = 0, 2 and 4, may now
    // carry the area symbol.
    for (uint32_t l = 1; l <= 6; ++l)
        areas += Stored(l).Sym == 102000;
    EXPECT_EQ(areas, 3);
    EXPECT_TRUE(Undo::UndoEnabled);
    // A single undo reaches the starting state, so the three changes form one step and the
    // refusals added none.
    Undo::MakeUndo();
    EXPECT_EQ(All(), before);
}

TEST_F(ObjectConversionCommands, ConvertIntoGraphicObjectsDrawsEachPrimitive)
{
    const uint32_t dashed = Add(101000, otLine, {Pt(0, 0), Pt(20, 0)});
    const uint32_t area = Add(102000, otArea, {Pt(0, 10), Pt(10, 10), Pt(10, 20), Pt(0, 20), Pt(0, 10)});
    // The conversion creates new objects, so the snapshot keeps only live ones; a full list would
    // be longer after undo.
    const std::vector<TBytes> before = Live();
    const uint32_t n = CurrentKmd->nIndex;

    Select({dashed});
    Run("ObjectConvertIntoGraphicObject");
    // The source object is deleted and its pieces are appended after n, which is how the loop
    // below finds them.
    EXPECT_TRUE(Bytes(dashed).empty());
    const uint32_t dashes = CurrentKmd->nIndex - n;
    EXPECT_GE(dashes, 3u);
    EXPECT_EQ(SelectedObjectCount, dashes);
    for (uint32_t l = n + 1; l <= CurrentKmd->nIndex; ++l) {
        const TZelkObject o = Stored(l);
        EXPECT_EQ(o.Sym, symGraphicObject);
        EXPECT_EQ(o.Otp, otLine);
        // The pieces carry the symbol's colour 1 and width 25 themselves, as a graphic object has
        // no symbol to take them from.
        EXPECT_EQ(o.Col, 1);
        EXPECT_EQ(o.LineWidth, 25);
        EXPECT_TRUE(ObjectIteration::IsObjectSelected(l));
    }

    // Fill and border: the bottom colour (yellow) comes first.
    const uint32_t m = CurrentKmd->nIndex;
    Select({area});
    Run("ToGraphicsBtn");
    // At least two objects are needed, or the first and last checked below would be the same one.
    ASSERT_GT(CurrentKmd->nIndex, m + 1);
    EXPECT_EQ(Stored(m + 1).Col, 2);
    EXPECT_EQ(Stored(m + 1).Otp, otArea);
    EXPECT_EQ(Stored(CurrentKmd->nIndex).Col, 1);
    EXPECT_EQ(Stored(CurrentKmd->nIndex).Otp, otLine);

    // A graphic object is no object to convert: unchanged and unselected.
    Select({m + 1});
    const TBytes graphic = Bytes(m + 1);
    Run("ObjectConvertIntoGraphicObject");
    EXPECT_EQ(Bytes(m + 1), graphic);
    EXPECT_EQ(SelectedObjectCount, 0u);

    // Two undos for three commands: the attempt on a graphic object changed nothing and must not
    // have added a step.
    Undo::MakeUndo();
    Undo::MakeUndo();
    EXPECT_EQ(Live(), before);

    // An object that draws nothing is kept, alone or among others.
    const uint32_t unprinted = Add(104000, otLine, {Pt(0, 30), Pt(20, 30)});
    const TBytes kept = Bytes(unprinted);
    Select({unprinted});
    Run("ObjectConvertIntoGraphicObject");
    EXPECT_EQ(Bytes(unprinted), kept);
    const uint32_t k = CurrentKmd->nIndex;
    // The dashed line is live again after the undos above, so this selection mixes one object that
    // can be drawn with one that cannot.
    Select({unprinted, dashed});
    Run("ObjectConvertIntoGraphicObject");
    EXPECT_EQ(Bytes(unprinted), kept);
    EXPECT_TRUE(Bytes(dashed).empty());
    EXPECT_GT(CurrentKmd->nIndex, k);
    // Undo and redo must bring back and remove the dashed line without touching the one that was
    // kept.
    Undo::MakeUndo();
    EXPECT_EQ(Bytes(unprinted), kept);
    EXPECT_FALSE(Bytes(dashed).empty());
    Undo::MakeRedo();
    EXPECT_EQ(Bytes(unprinted), kept);
    EXPECT_TRUE(Bytes(dashed).empty());
}

TEST_F(ObjectConversionCommands, ConvertIntoImageObjectsCarriesTheColourItself)
{
    const uint32_t graphic = AddObject(CurrentKmd, otLine, {Pt(0, 0), Pt(20, 0)});   // colour 1
    const uint32_t lost = AddObject(CurrentKmd, otLine, {Pt(0, 5), Pt(20, 5)});
    ASSERT_TRUE(CurrentKmd->GetObject(lost, LMain, false));
    LMain.Col = 9;   // no such colour
    ASSERT_TRUE(CurrentKmd->SaveObject(lost, false, false));
    // The area still has a symbol, unlike the two graphic lines, so it takes the path that draws
    // new objects.
    const uint32_t area = Add(102000, otArea, {Pt(0, 10), Pt(10, 10), Pt(10, 20), Pt(0, 20), Pt(0, 10)});
    const std::vector<TBytes> before = Live();

    // One graphic object: in place, geometry kept.
    Select({graphic});
    Run("ObjectConvertIntoImageObjectMenuItem");
    TZelkObject o = Stored(graphic);
    EXPECT_EQ(o.Sym, symImageObject);
    TCmyk black;
    ASSERT_TRUE(CurrentKmd->GetColorInfo(1, black));
    // For an image object Col holds the colour value packed into an integer, where a graphic
    // object holds a number in the colour table. That is why a colour missing from the table
    // cannot be converted.
    EXPECT_EQ(o.Col, GraphSys::CmykAsInt(black));
    EXPECT_EQ(Stored(graphic).nItem, 2u);
    Undo::MakeUndo();
    EXPECT_EQ(Live(), before);

    // Several: the missing colour stays graphic and unselected, the area is drawn.
    const uint32_t n = CurrentKmd->nIndex;
    Select({graphic, lost, area});
    Run("ObjectConvertIntoImageObjectMenuItem");
    EXPECT_EQ(Stored(graphic).Sym, symImageObject);
    EXPECT_EQ(Stored(lost).Sym, symGraphicObject);
    EXPECT_FALSE(ObjectIteration::IsObjectSelected(lost));
    // The area is replaced by the objects numbered above n, while the graphic line keeps its
    // number and changes in place.
    EXPECT_TRUE(Bytes(area).empty());
    ASSERT_GT(CurrentKmd->nIndex, n);
    for (uint32_t l = n + 1; l <= CurrentKmd->nIndex; ++l) {
        EXPECT_EQ(Stored(l).Sym, symImageObject);
        EXPECT_TRUE(ObjectIteration::IsObjectSelected(l));
    }
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(graphic));
    // Taken after all the checks, so that redo is compared with a state already found to be right.
    const std::vector<TBytes> after = Live();
    Undo::MakeUndo();
    EXPECT_EQ(Live(), before);
    Undo::MakeRedo();
    EXPECT_EQ(Live(), after);
}

TEST_F(ObjectConversionCommands, CreationDateOfOneOrSeveralObjects)
{
    const uint32_t a = Add(103000, otLine, {Pt(0, 0), Pt(20, 0)});
    const uint32_t b = Add(103000, otLine, {Pt(0, 5), Pt(20, 5)});
    const uint32_t c = Add(103000, otLine, {Pt(0, 9), Pt(20, 9)});
    const std::vector<TBytes> before = All();
    // Bytes leaves the modification date out, so it is noted separately here.
    const double modifiedB = Stored(b).GetModificationDate();
    // A date three years ahead cannot be confused with the creation date the objects have just
    // been given.
    const QDateTime future = QDateTime::currentDateTime().addYears(3);
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* dlg = dynamic_cast<TChangeCreationDateDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The picker starts at now.
        EXPECT_LT(std::abs(dlg->DatePicker->dateTime().secsTo(QDateTime::currentDateTime())), 60);
        dlg->DatePicker->setDateTime(future);
        return int(QDialog::Accepted);
    });
    const double want = DateTimeToFileDate(future);

    Select({b, c});
    Run("ObjectChangeCreationDateMenuItem");
    EXPECT_NEAR(Stored(b).GetCreationDate(), want, 1e-5);
    EXPECT_NEAR(Stored(c).GetCreationDate(), want, 1e-5);
    // Changing several objects keeps their modification dates, while changing one object, further
    // down, sets its date to now.
    EXPECT_EQ(Stored(b).GetModificationDate(), modifiedB);
    // The first line was not selected and must not get the new date.
    EXPECT_NE(Stored(a).GetCreationDate(), Stored(b).GetCreationDate());

    Select({a});
    Run("ObjectChangeCreationDateMenuItem");
    EXPECT_NEAR(Stored(a).GetCreationDate(), want, 1e-5);
    EXPECT_NEAR(Stored(a).GetModificationDate(), DateTimeToFileDate(QDateTime::currentDateTime()), 1e-3);

    // Nothing selected: nothing changes.
    Select({});
    // The snapshot is taken after Select, so only an effect of the command itself could make a
    // difference.
    const std::vector<TBytes> changed = All();
    Run("ObjectChangeCreationDateMenuItem");
    EXPECT_EQ(All(), changed);

    // One step stands for the pair and one for the single object. The run without a selection adds
    // none, or two undos would not reach the first state.
    Undo::MakeUndo();
    Undo::MakeUndo();
    EXPECT_EQ(All(), before);
}

TEST_F(ObjectConversionCommands, TheDormantConversionsStayHiddenAndChangeNothing)
{
    Add(103000, otLine, {Pt(0, 0), Pt(20, 0)});
    const std::vector<TBytes> before = All();
    // The commands are run by name, as no menu entry leads to them; they must leave the objects
    // alone and show no message.
    for (const char* item : {"MapConvertAreaOrLineObjectsToPointObjects", "MapConvertTextToPointObjects",
                             "MapConvertTextObjectsFromOemToUnicode"})
        Run(item);
    EXPECT_EQ(All(), before);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
