// The hooks the model declares, as the main window installs them at start:
// each is checked through what the program does, never by a hook of the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <cstring>

#include "app/Commands.h"
#include "app/MainFm.h"
#include "app/Toolbar.h"
#include "course/Cs.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "settings/Settings.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "tools/Snapping.h"
#include "window/Work.h"

namespace {

class InstalledHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedAutoBackup = AutoBackup;
        SavedAutoSelectSym = AutoSelectSym;
        SavedModes = {WorkMode, LineMode};
        AutoBackup = false;
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.Path()));
        Fm = std::make_unique<TMainFm>();
    }
    void TearDown() override
    {
        if (CurrentKmd)
            ObjectIteration::DeselectAllObjects();
        for (int guard = 0; guard < 10 && !Fm->MdiArea()->subWindowList().isEmpty(); ++guard) {
            if (CurrentKmd)
                CurrentKmd->FileChanged = false;
            Fm->MdiArea()->subWindowList().front()->close();
            QCoreApplication::processEvents();
        }
        Fm.reset();
        Undo::DeleteUndoFile();
        AutoBackup = SavedAutoBackup;
        AutoSelectSym = SavedAutoSelectSym;
        std::tie(WorkMode, LineMode) = SavedModes;
        ZelkTest::ResetBoxes();
    }
    TKmd* Open(bool courseSetting)
    {
        const QString path = Folder.File(QStringLiteral("hooks.kmd"));
        EXPECT_TRUE(WriteNewMapFile(path, courseSetting));
        EXPECT_TRUE(Files::GetFile(path));
        EXPECT_TRUE(MapIsOpen);
        return CurrentKmd;
    }
    // A symbol of the map's own, appended to its set.
    static PBaseSym AddSymbol(uint8_t otp, int32_t number)
    {
        ZelkTest::TSymbolRecordBuilder b(otp, number);
        std::vector<uint8_t>& bytes = b.Finish();
        PBaseSym sm = AllocSym(int32_t(bytes.size()));
        std::memcpy(sm, bytes.data(), bytes.size());
        Symbols::CheckSymbol(sm);
        EXPECT_EQ(Symbols::AppendSymbol(CurrentKmd, sm), number);
        TSymbols& symbols = *CurrentKmd->Symbols;
        return symbols.SymList.GetSym(symbols.SymList.High());
    }
    // A line of a symbol of its own, 2 mm long, at y = 0.
    static uint32_t AddLine(TKmd* kmd, int32_t sym)
    {
        LMain.Init(sym, otLine, 0, 0);
        LMain.AddPoint(TPoint{0, 0});
        LMain.AddPoint(TPoint{2 * 25600, 0});
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        return kmd->nIndex;
    }
    QAction* Item(const char* name) { return Fm->Action(QString::fromLatin1(name)); }

    std::unique_ptr<TMainFm> Fm;
    ZelkTest::TTempFolder Folder;
    bool SavedAutoBackup = false;
    bool SavedAutoSelectSym = false;
    std::tuple<int32_t, int32_t> SavedModes;
};

// A click on an object takes its symbol into the symbol box as the active one.
TEST_F(InstalledHooks, AClickOnAnObjectMakesItsSymbolActive)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    TSymbols& symbols = *kmd->Symbols;
    AddSymbol(otLine, 201000);
    const PBaseSym line = AddSymbol(otLine, 202000);
    const int lineIndex = symbols.SymList.High();
    symbols.SymIndex = 0;
    symbols.ActSym = symbols.SymList.GetSym(0);
    const uint32_t l = AddLine(kmd, line->SymNum);
    AutoSelectSym = true;
    WorkMode = wmSelectObjectAndEditVertex;
    CursorPosMap = TPoint{25600, 0};
    Check::SelectObjects(LRect{25600, 0, 25600, 0}, 0);
    ASSERT_EQ(SingleSelectedObject, l);
    EXPECT_EQ(symbols.ActSym, line);
    EXPECT_EQ(symbols.SymIndex, lineIndex);
}

// The course-object buttons make their course symbol active before adding.
TEST_F(InstalledHooks, ACourseObjectButtonPicksItsCourseSymbol)
{
    TKmd* kmd = Open(true);
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(kmd->Cs && kmd->Cs->IsCourseSetting);
    kmd->Cs->InitStandardSymbolNumbers();
    AddSymbol(otArea, kmd->Cs->SymbolNumbers.OutOfBoundsArea);
    AddSymbol(otLine, kmd->Cs->SymbolNumbers.OutOfBoundsBoundary);
    Fm->Handler(QStringLiteral("DrawingAddOutOfBoundsArea"))();
    ASSERT_NE(kmd->Symbols->ActSym, nullptr);
    EXPECT_EQ(kmd->Symbols->ActSym->SymNum, kmd->Cs->SymbolNumbers.OutOfBoundsArea);
    Fm->Handler(QStringLiteral("DrawingAddOutOfBoundsBoundary"))();
    EXPECT_EQ(kmd->Symbols->ActSym->SymNum, kmd->Cs->SymbolNumbers.OutOfBoundsBoundary);
}

// Undoing and redoing a step: the two buttons follow each time.
TEST_F(InstalledHooks, TheUndoAndRedoButtonsFollowTheRing)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    QAction* undo = Item("UndoBtn");
    QAction* redo = Item("RedoBtn");
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // A new object stored as the drawing tools store it.
    PrepareObjectChange(0, 0);
    AddLine(kmd, symGraphicObject);
    ASSERT_TRUE(Undo::CanUndo());
    Toolbar::UpdateToolBar();
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

// Composing a course snaps whether the snapping button is on or not.
TEST_F(InstalledHooks, ComposingACourseForcesSnapping)
{
    TKmd* kmd = Open(true);
    ASSERT_NE(kmd, nullptr);
    const bool snapping = SnappingEnabled;
    const auto restore = qScopeGuard([snapping] { SnappingEnabled = snapping; });
    SnappingEnabled = false;
    WorkMode = wmSelectObjectAndEditVertex;
    EXPECT_FALSE(Snapping::IsCourseSettingSnapping());
    WorkMode = wmComposeCourse;
    EXPECT_TRUE(Snapping::IsCourseSettingSnapping());
    EXPECT_TRUE(Snapping::SnappingApplies());
}

// The window repeats the structure of the area symbol whose elements the
// symbol element editor shows; of any other symbol it repeats nothing.
TEST_F(InstalledHooks, TheEditedAreaSymbolReachesTheWindow)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(Work::EditedAreaSymbolHook);
    TSymbols& symbols = *kmd->Symbols;
    const PBaseSym kept = symbols.EditorSym;
    const auto restore = qScopeGuard([&symbols, kept] { symbols.EditorSym = kept; });
    const PBaseSym area = AddSymbol(otArea, 401000);
    const PBaseSym point = AddSymbol(otPoint, 501000);
    ASSERT_EQ(area->Otp, stAreaSym);
    symbols.EditorSym = area;
    EXPECT_EQ(static_cast<const TBaseSym*>(Work::EditedAreaSymbolHook()), area);
    symbols.EditorSym = point;
    EXPECT_EQ(Work::EditedAreaSymbolHook(), nullptr);
}

}
