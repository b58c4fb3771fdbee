// The hooks the model declares, as the main window installs them at start:
// each is checked through what the program does, never by a hook of the test.
#include <gtest/gtest.h>

#include "reports/CheckColors.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"

#include <QAction>
#include <QLabel>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QInputDialog>
#include <QMenu>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QScopeGuard>
#include <QTest>
#include <cstring>
#include <optional>

#include "shell/Commands.h"
#include "sketch/SketchLayerSys.h"
#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/ui/BackgroundMapOptionsDlg.h"
#include "background/ui/OnlineMapServicesDlg.h"
#include "forms/MessageDialogs.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "shell/NonModalForms.h"
#include "window/WorkModes.h"
#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "shell/Toolbar.h"
#include "background/GeorefRaster.h"
#include "terrain/CsDem.h"
#include "terrain/Dem.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/RouteAnalyzer.h"
#include "course/FeaturesRunnability.h"
#include "course/ImpassableFeatures.h"
#include "course/Preview.h"
#include "course/ui/CsAnalyzeRouteSettingsDlg.h"
#include "devices/GpsRealTime.h"
#include "devices/ui/GpsRealTimeDlg.h"
#include "tools/FeatureMarks.h"
#include "shell/FeatureMenuState.h"
#include "symbols/ui/SymBoxDlg.h"
#include "course/ui/CsBoxDlg.h"
#include "document/Check.h"
#include "render/Redraw.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/Undo.h"
#include "document/Marks.h"
#include "document/Optimize.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/MessageForm.h"
#include "forms/MessageOkCancelDoNotAskAgain.h"
#include "foundation/FileClass.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "forms/Status.h"
#include "platform/PlatformFolders.h"
#include "print/ui/PrintDlg.h"
#include "print/LayoutEdit.h"
#include "print/ui/LayoutEditDlg.h"
#include <QTableWidget>
#include <QDockWidget>
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "tools/DrFillBoundedArea.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "devices/LaserDistanceMeter.h"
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
    TKmd* Open(bool courseSetting, const QString& name = QStringLiteral("hooks.kmd"))
    {
        const QString path = Folder.File(name);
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
    // A line symbol the only one selected: the drawing buttons are enabled.
    void SelectNewLineSymbol()
    {
        TSymbols& symbols = *CurrentKmd->Symbols;
        symbols.ActSym = AddSymbol(otLine, 203000);
        symbols.SymIndex = symbols.SymList.High();
        Toolbar::UpdateToolBar();
    }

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
    // The ring walked outside a command, as the keys and tools walk it: the
    // buttons follow without a toolbar update of the caller.
    Undo::MakeUndo();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    Undo::MakeRedo();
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

// A receiver's sentence reaches the GPS panel and the mark once a map is open.
TEST_F(InstalledHooks, AGpsSentenceReachesThePanelAndTheMark)
{
    const bool savedRealTime = RealTime;
    const auto restore = qScopeGuard([savedRealTime] {
        RealTime = savedRealTime;
        GpsRealTime::ResetRealTimeData();
        EditSys::GpsMarked = false;
    });
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    ASSERT_NE(GpsRealTimeDlg(), nullptr);
    RealTime = true;
    GpsRealTime::ResetRealTimeData();
    // A map in UTM zone 31 placed where the position falls (cs2cs: 166,022.56 / 1.11).
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    cs.IsRealWorldCord = true;
    cs.GridZone = 2031;
    cs.RealWorldOfsX = 166022;
    cs.RealWorldOfsY = 0;
    const QByteArray body = "GPGGA,123519.00,0000.00060,N,00000.00060,E,1,08,0.9,400.0,M,47.0,M,,";
    int sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    const QByteArray checksum = QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
    GpsRealTime::RealTimeData().Receive("$" + body + (checksum == "00" ? "*01" : "*00") + "\r\n");
    EXPECT_TRUE(GpsRealTimeDlg()->SatellitesB->text().isEmpty());
    GpsRealTime::RealTimeData().Receive("$" + body + "*" + checksum + "\r\n");
    EXPECT_TRUE(GpsRealTime::Hooks().DocumentActive());
    EXPECT_FALSE(GpsRealTimeDlg()->SatellitesB->text().isEmpty());
    EXPECT_EQ(GpsRealTime::RealTimeData().BadSentences, 1);
    TPoint mark;
    ASSERT_TRUE(EditSys::GpsPositionHook);
    EXPECT_TRUE(EditSys::GpsPositionHook(mark));
    EXPECT_TRUE(EditSys::GpsMarked);
}

// The cycle of the drawing modes passes over a button the window greys.
TEST_F(InstalledHooks, TheDrawingModeCycleSkipsAGreyedButton)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    SelectNewLineSymbol();
    QAction* curve = Item("CurveBtn");
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->isVisible() && curve->isEnabled());
    // From the last of the cycle it starts again at the curve.
    Work::ChangeDrawMode(wmFreehand);
    EXPECT_EQ(WorkMode, wmCurve);
    curve->setEnabled(false);
    Work::ChangeDrawMode(wmFreehand);
    EXPECT_EQ(WorkMode, wmEllipse);
    curve->setEnabled(true);
    curve->setVisible(false);
    Work::ChangeLineDrawMode(wmRectangleLine);
    EXPECT_EQ(WorkMode, wmStraight);
    EXPECT_EQ(LineMode, wmStraight);
    curve->setVisible(true);
}

// The key's press of a work mode is the press of its button: the mode and
// the pressed button change together.
TEST_F(InstalledHooks, AKeyPressesTheWorkModesButton)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(Work::PressToolButtonHook);
    SelectNewLineSymbol();
    QAction* editPoint = Item("EditPointBtn");
    ASSERT_NE(editPoint, nullptr);
    Item("CurveBtn")->trigger();
    ASSERT_EQ(WorkMode, wmCurve);
    ASSERT_FALSE(editPoint->isChecked());
    Work::PressToolButtonHook(wmSelectObjectAndEditVertex);
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
    EXPECT_TRUE(editPoint->isChecked());
}

// Undo repaints the object with its edit marks: the margin grows with the
// marks' size in map units when the view is zoomed out.
TEST_F(InstalledHooks, TheRepaintMarginFollowsTheMarksAtTheZoom)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    const int32_t kept = MarkSizeZelk;
    const auto restore = qScopeGuard([kept] { MarkSizeZelk = kept; });
    MarkSizeZelk = 5000;
    LRect r{0, 0, 1000, 1000};
    LRectInflateByMarkSize(r);
    EXPECT_EQ(r.x1, -5000);
    EXPECT_EQ(r.x2, 6000);
}

// Names kept relative to the map are read from the open map's folder.
TEST_F(InstalledHooks, RelativeNamesLeadToTheOpenMapsFolder)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    EXPECT_EQ(ExpandToMapFolder(QStringLiteral("photo.jpg")), Folder.File(QStringLiteral("photo.jpg")));
    EXPECT_EQ(RelativeToMapFolder(Folder.File(QStringLiteral("photo.jpg"))), QStringLiteral("photo.jpg"));
}

// A ticked "do not ask again" reaches the settings file at once.
TEST_F(InstalledHooks, DoNotAskAgainIsWrittenToTheSettings)
{
    const QString file = Folder.File(QStringLiteral("registry.ini"));
    Platform::SetRegistryFile(file);
    const auto restore = qScopeGuard([] {
        Platform::SetRegistryFile(QString());
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    TMessageOkCancelDoNotAskAgainDlg& dlg = MessageOkCancelDoNotAskAgainDlg();
    Platform::SetModalAnswerer([&dlg](QDialog&) {
        dlg.DoNotAskAgainCb->setChecked(true);
        return int(Platform::IDOK);
    });
    bool showMessage = true;
    dlg.Command(QString(), QStringLiteral("Save ;?"), QStringLiteral("a.kmd"), 0, showMessage);
    EXPECT_FALSE(showMessage);
    Platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(RegistryZelk::ProgramKey() + QStringLiteral("\\Startup")));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("WorkMode")));
}

// Composing a course in a project without courses asks the first course's
// name in an input box and adds the course by the name typed.
TEST_F(InstalledHooks, TheFirstCourseIsAddedByTheNameTyped)
{
    TKmd* kmd = Open(true);
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(kmd->Cs && kmd->Cs->IsCourseSetting);
    ASSERT_EQ(kmd->Cs->CourseCount(), 0);
    const auto restore = qScopeGuard([] {
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    QStringList asked;
    int others = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* box = qobject_cast<QInputDialog*>(&d)) {
            asked << box->windowTitle() << box->labelText() << box->textValue();
            box->setTextValue(QStringLiteral("Long"));
            return int(QDialog::Accepted);
        }
        // The courses dialog, opened to add the course.
        ++others;
        d.show();
        d.hide();
        return int(QDialog::Accepted);
    });
    Fm->Handler(QStringLiteral("DrawingComposeCourse"))();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], s_AddCourse);
    EXPECT_EQ(asked[1], s_Name);
    EXPECT_EQ(asked[2], s_Course + QStringLiteral(" 1"));
    EXPECT_EQ(others, 1);
    EXPECT_EQ(kmd->Cs->CourseCount(), 1);
    EXPECT_GE(kmd->Cs->GetCourseIndexByCourseName(QStringLiteral("Long")), 0);
}

// The Report button of a message window saves its text in a text file named
// after the map and the window's caption.
TEST_F(InstalledHooks, AMessagesReportIsSavedAsATextFile)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    const auto restore = qScopeGuard([] {
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    const QString out = Folder.File(QStringLiteral("report.txt"));
    QStringList suggested;
    TMessageFormDlg& form = MessageFormDlg();
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            suggested = fd->selectedFiles();
            fd->selectFile(out);
            return int(QDialog::Accepted);
        }
        if (&d == &form)
            form.ReportBtn->click();
        return int(Platform::IDOK);
    });
    form.Command(QStringLiteral("Check"), QStringLiteral("first line\r\nsecond line"), 0);
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_EQ(QFileInfo(suggested[0]).fileName(), QStringLiteral("hooks_Check.txt"));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The caption as title, an empty line, the text; UTF-8 with its mark.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "Check\r\n\r\nfirst line\r\nsecond line\r\n"));
}

// The Course Setting menu offers what needs course objects once the
// project has one.
TEST_F(InstalledHooks, TheCourseMenuFollowsTheProjectsCourseObjects)
{
    TKmd* kmd = Open(true);
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(kmd->Cs && kmd->Cs->IsCourseSetting);
    QMenu* menu = Fm->Menu(QStringLiteral("CourseSettingMenu"));
    QAction* export3 = Item("CourseExportXmlIofVersion3");
    ASSERT_TRUE(menu && export3);
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(export3->isEnabled());
    kmd->Cs->ObjectList.Add(QStringLiteral("31"));
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(export3->isEnabled());
    // The exports to GPX, KML and text are the program's own menu items.
    for (const char* routine : {"CsExpGpx.Command", "CsExportKml.Command", "TCsExpTextDlg.Command",
                                "CsExpTextVersion8.Command", "CsExpRelayVariations.Command", "TCsImportCoursesDlg.Command",
                                "TCsExpCdTextDlg.Command", "TCsEditTextControlDescriptionDlg.Command",
                                "TCdPrintDlg.Command"})
        EXPECT_TRUE(FeatureMenus::HasRoutine(QLatin1String(routine))) << routine;
}

// The DEM menu's course-setting items reach their routines: an embedded model
// places an unplaced map, is taken out of the map, and optimising is offered again.
TEST_F(InstalledHooks, AnEmbeddedModelIsTakenOutThroughTheDemMenu)
{
    TKmd* kmd = Open(true);
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(bool(CsDemHooks().TemporaryFolder));
    EXPECT_TRUE(bool(CsAnalyzeRoute::Hooks().GetDemClimbing));
    for (const char* routine : {"TDemInfoDlg.Command", "TDemOptimizeAndEmbedDlg.Command"})
        EXPECT_TRUE(FeatureMenus::HasRoutine(QLatin1String(routine))) << routine;
    TDem source(nullptr);
    ASSERT_TRUE(source.SetGrid(60050000, 20100000, 200, 3, 3, std::vector<uint32_t>(9, 30000)));
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(source));
    // Embedded and loaded into a map without a place: the map takes the model's.
    QString shown;
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown = d.objectName();
        return int(QDialog::Accepted);
    });
    const auto restore = qScopeGuard([] { ZelkTest::InstallRecordingAnswerers(); });
    ASSERT_TRUE(kmd->Dem->EmbedCsDemBinaryIntoKmdFile(cs, true));
    EXPECT_TRUE(shown.isEmpty()) << "a map without objects is placed without asking";
    EXPECT_TRUE(kmd->Dem->IsEmbeddedDemLoaded());
    EXPECT_TRUE(kmd->ScaleCs->IsRealWorldCord);
    EXPECT_EQ(kmd->ScaleCs->RealWorldOfsX, 601000);
    QMenu* menu = Fm->Menu(QStringLiteral("DemMenu"));
    QAction* remove = Item("DemRemoveEmbedded");
    QAction* optimize = Item("DemOptimizeForCourseSetting");
    ASSERT_TRUE(menu && remove && optimize);
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(optimize->isEnabled());
    remove->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(kmd->Dem->IsEmbeddedDem());
    EXPECT_FALSE(kmd->Dem->Loaded);
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(optimize->isEnabled());
}

// Opening a map and loading colours or symbols check the colours in use.
TEST_F(InstalledHooks, TheColourCheckIsInstalled)
{
    EXPECT_NE(CheckColors::CommandHook, nullptr);
    EXPECT_TRUE(bool(MapLoadColorsAndSymbolsFrom::CheckColorsHook));
}

// The Symbol and Map menus learn from the main window what the symbol box
// and the colour table show.
TEST_F(InstalledHooks, TheSymbolMenusSeeTheSymbolBoxAndTheColourTable)
{
    ASSERT_NE(Open(false), nullptr);
    ASSERT_TRUE(bool(FeatureMenuState::SymbolWindowFactsHook));
    EXPECT_FALSE(FeatureMenuState::DocumentFacts(QStringLiteral("MapMenu")).ColorsDlgVisible);
    ASSERT_TRUE(SymBoxDlgExists());
    QWidget* favourites = SymBoxDlg().FavorB;
    ASSERT_NE(favourites, nullptr);
    const bool wasHidden = favourites->isHidden();
    for (bool hidden : {true, false}) {
        favourites->setHidden(hidden);
        EXPECT_EQ(FeatureMenuState::DocumentFacts(QStringLiteral("SymbolMenu")).FavoritesVisible, !hidden);
    }
    favourites->setHidden(wasHidden);
}

// DEM > Open into a map with objects and no place yet: the placement
// dialog asks, and its answer moves the map onto the model.
TEST_F(InstalledHooks, AnOpenedDemPlacesTheMapThroughItsDialog)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    AddLine(kmd, symGraphicObject);
    TDem model(nullptr);
    ASSERT_TRUE(model.SetGrid(60050000, 20100000, 1000, 101, 61, std::vector<uint32_t>(101 * 61, 30000)));
    const QString path = Folder.File(QStringLiteral("placed.kmdDem"));
    ASSERT_TRUE(model.SaveKmdDem(model, false, path));
    QString shown;
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown = d.objectName();
        return int(QDialog::Accepted);
    });
    const auto restore = qScopeGuard([] { ZelkTest::InstallRecordingAnswerers(); });
    kmd->Dem->Filename = path;
    kmd->Dem->LoadKmdDem(false, true);
    EXPECT_EQ(shown, QStringLiteral("DemGeoReferenceDlg"));
    EXPECT_TRUE(kmd->Dem->Loaded);
    EXPECT_EQ(kmd->ScaleCs->RealWorldOfsX, 601000);
    EXPECT_EQ(kmd->ScaleCs->RealWorldOfsY, 201000);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// An entry of Select > Select Group (a submenu the menu keeps hidden)
// selects that group's objects and starts the edit tool on them.
TEST_F(InstalledHooks, SelectGroupTakesTheGroupsObjects)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    const uint32_t first = AddLine(kmd, symGraphicObject);
    AddLine(kmd, symGraphicObject);
    const uint32_t third = AddLine(kmd, symGraphicObject);
    for (uint32_t l : {first, third}) {
        kmd->GetObjectIndex(l, true);
        MainObjectIndex.Group = 1;
        kmd->SaveObjectIndex(l);
    }
    kmd->GroupList.Add(QStringLiteral("Bridges\tn1"));
    WorkMode = wmCurve;
    QMenu* menu = Fm->Menu(QStringLiteral("SelectMenu"));
    QAction* groups = Item("SelectGroup");
    ASSERT_TRUE(menu && groups);
    Q_EMIT menu->aboutToShow();
    ASSERT_NE(groups->menu(), nullptr);
    const QList<QAction*> entries = groups->menu()->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Bridges"));
    ASSERT_TRUE(entries[0]->isEnabled());
    entries[0]->trigger();
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(first));
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(third));
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
}

// A raster in the folder of the map's bounding-features image is placed
// without the georeferencing question; any other first raster asks.
TEST_F(InstalledHooks, TheBoundingFeaturesImageIsPlacedWithoutAsking)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    const TScaleAndCooSystem savedCs = CurrentScaleCs();
    const GeorefRaster::TGeoreference savedGeoref = GeorefRaster::Georef;
    const auto restore = qScopeGuard([savedCs, savedGeoref] {
        CurrentScaleCs() = savedCs;
        GeorefRaster::Georef = savedGeoref;
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    int asked = 0;
    Platform::SetModalAnswerer([&asked](QDialog&) {
        ++asked;
        return int(Platform::IDCANCEL);
    });
    // Real-world coordinates at offset (0, 0) and no background map yet.
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm15000\tr1\ti2032"));
    GeorefRaster::Georef = GeorefRaster::TGeoreference();
    GeorefRaster::Georef.XCord = 612345.6;
    GeorefRaster::Georef.YCord = 5187654.3;
    GeorefRaster::Georef.XPixelSize = GeorefRaster::Georef.YPixelSize = 2;
    QString scan = QStringLiteral("scan.png");
    EXPECT_FALSE(GeorefRaster::Command(scan, 0, 0));
    EXPECT_EQ(asked, 1);
    asked = 0;
    QString image = DrFillBoundedArea::GetAreaBoundingFeaturesTemporaryImagePath(*kmd) + QStringLiteral("bounds.png");
    EXPECT_TRUE(GeorefRaster::Command(image, 0, 0));
    EXPECT_EQ(asked, 0);
}

TEST_F(InstalledHooks, TheRouteAnalysisWorkFolderIsPlacedWithoutAskingAndItsWindowIsTheMenu)
{
    TKmd* kmd = Open(true);
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(kmd->Cs && kmd->Cs->RouteAnalyzer);
    const TScaleAndCooSystem savedCs = CurrentScaleCs();
    const GeorefRaster::TGeoreference savedGeoref = GeorefRaster::Georef;
    const auto restore = qScopeGuard([savedCs, savedGeoref, kmd] {
        CurrentScaleCs() = savedCs;
        GeorefRaster::Georef = savedGeoref;
        kmd->Cs->RouteAnalyzer->tmpPath.clear();
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    int asked = 0;
    Platform::SetModalAnswerer([&asked](QDialog&) {
        ++asked;
        return int(Platform::IDCANCEL);
    });
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm15000\tr1\ti2032"));
    GeorefRaster::Georef = GeorefRaster::TGeoreference();
    GeorefRaster::Georef.XCord = 612345.6;
    GeorefRaster::Georef.YCord = 5187654.3;
    GeorefRaster::Georef.XPixelSize = GeorefRaster::Georef.YPixelSize = 2;
    kmd->Cs->RouteAnalyzer->tmpPath = Folder.File(QStringLiteral("_rte_hooks/"));
    QString image = kmd->Cs->RouteAnalyzer->tmpPath + QStringLiteral("imp.png");
    EXPECT_TRUE(GeorefRaster::Command(image, 0, 0));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(FeatureMenus::Routines().count(QStringLiteral("TMapImpassableFeaturesDlg.Command")), 1u);
}


// The Background Map menu's manager and adjustment, and the loader's hooks, as the program has them.
TEST_F(InstalledHooks, TheBackgroundMapManagerAndAdjustmentAreTheMenus)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    const QString record = QStringLiteral("scan.png\ts1\tx0\ty0");
    kmd->Bm->BackgroundMapList.AddNum(record, kmd->AppendParString(record, 8, 0));
    ASSERT_TRUE(BackgroundMapManagerVisibleHook);
    EXPECT_FALSE(BackgroundMapManagerVisibleHook());
    Fm->Handler(QStringLiteral("BackgroundMapManage"))();
    auto* manager = MessageDialogs::Existing<TBackgroundMapOptionsDlg>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(BackgroundMapManagerVisibleHook());
    EXPECT_EQ(manager->Manager.Cells.size(), 1u);
    EXPECT_TRUE(NonModalForms::IsOneNonModalFormsVisible());
    // The sketch image steps the manager aside and brings it back.
    ASSERT_TRUE(SketchHooks().ShowBackgroundMapDialog);
    SketchHooks().ShowBackgroundMapDialog(false);
    EXPECT_FALSE(BackgroundMapManagerVisibleHook());
    SketchHooks().ShowBackgroundMapDialog(true);
    EXPECT_TRUE(BackgroundMapManagerVisibleHook());
    Fm->Handler(QStringLiteral("BackgroundMapManage"))();
    EXPECT_FALSE(BackgroundMapManagerVisibleHook());
    EXPECT_TRUE(BackgroundMapOptions::Hooks().KmdGeoref);
    ASSERT_TRUE(BackgroundMapOptions::Hooks().TemporaryFolder);
    EXPECT_EQ(BackgroundMapOptions::Hooks().TemporaryFolder(), Config::GetZelkTemporaryPath());
    // One visible raster: the adjustment starts without a dialog; Escape ends it.
    WorkMode = wmSelectObjectAndEditVertex;
    Fm->Handler(QStringLiteral("BackgroundMapAdjust"))();
    EXPECT_EQ(ActTool, 19);
    Work::WorkChar(27, true);
    EXPECT_NE(ActTool, 19);
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
    EXPECT_EQ(kmd->Bm->BackgroundMapList.Strings(0), record);
}
}

namespace {

// The main window on screen; a course map made from the shipped course-setting
// symbol set: a start, five controls and a finish, and course A through them.
class InstalledHooksOnScreen : public InstalledHooks {
protected:
    // The model's side, as the program's start installs it.
    void SetUp() override
    {
        InstalledHooks::SetUp();
        Preview::InstallPreviewHooks();
    }
    void TearDown() override
    {
        InstalledHooks::TearDown();
        UpdateCsPreviewHook = nullptr;
    }
    TKmd* OpenShippedCourseProject()
    {
        const QString path = Folder.File(QStringLiteral("course.kmd"));
        EXPECT_TRUE(QFile::copy(Platform::ProgramDataFolder() + QStringLiteral("/Symbol/Course Setting ISOM 2017 15 000.kmd"),
                                path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Fm->resize(1000, 700);
        Fm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Fm.get()));
        // The start-up's first paint is over before the map opens.
        Settle();
        if (!Files::GetFile(path) || !CurrentKmd || !CurrentKmd->Cs || !CurrentKmd->Cs->IsCourseSetting)
            return nullptr;
        return CurrentKmd;
    }
    TKmd* OpenCourseMap()
    {
        TKmd* kmd = OpenShippedCourseProject();
        if (!kmd)
            return nullptr;
        int32_t symbol[3] = {0, 0, 0};   // start, control, finish
        const TSymList& list = kmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i)
            if (const TBaseSym* s = list.GetSym(i);
                s->CsMode == 1 && s->Otp == otPoint && s->CsObjType <= 2 && symbol[s->CsObjType] == 0)
                symbol[s->CsObjType] = s->SymNum;
        const struct {
            const char* Kind;
            const char* Code;
            int Symbol;
            double X, Y;
        } objects[] = {{"s", "S1", 0, 0, 0},   {"c", "31", 1, 20, 0},  {"c", "32", 1, 40, 25}, {"c", "33", 1, 60, 0},
                       {"c", "34", 1, 80, 25}, {"c", "35", 1, 100, 0}, {"f", "F1", 2, 130, 10}};
        for (const auto& o : objects) {
            LMain.Init(symbol[o.Symbol], otPoint, 0, 0);
            LMain.AddPoint(TPoint{int32_t(o.X * 25600) & CoordinateMask, int32_t(o.Y * 25600) & CoordinateMask});
            QString text = QStringLiteral("\tY") + QLatin1String(o.Kind) + QStringLiteral("\ta") + QLatin1String(o.Code);
            SetFirstField(text, TCs::GetSortStringForObjectList(text));
            LMain.ObjectString = text;
            LMain.ObjectStringType = ostCsObject;
            EXPECT_TRUE(kmd->AppendObject(1, 0, isNormal, false, false));
            if (QLatin1String(o.Code) == QLatin1String("31"))
                FirstControl = MainObjectIndex.Index;
        }
        const QString course = QStringLiteral("A\tsS1\tc31\tc32\tc33\tc34\tc35\tfF1");
        kmd->Cs->CourseList.AddNum(course, kmd->AppendParString(course, 2, 0));
        EXPECT_TRUE(kmd->Cs->LoadCourseSettingAndPreviewObjects(QString()));
        if (TCsBoxDlg* box = CsBoxDlg())
            box->UpdateCourses();
        kmd->View->Offset = TPoint{65 * 25600, 12 * 25600};
        RedrawScreen();
        Settle();
        return kmd;
    }
    // The short timers the last action started run first (the course box's
    // update among them); then until the map windows have painted and what
    // follows a paint has run, with nothing left to start another.
    static void Settle()
    {
        QTest::qWait(55);
        const auto quiet = [] {
            for (TMdiChild* c : Work::Children())
                if (c->PaintRunning() || c->Act.PaintPending)
                    return false;
            return !Main::IsBusy();
        };
        for (int round = 0; round < 100; ++round) {
            QTest::qWaitFor(quiet, ZelkTest::WaitMs);
            QCoreApplication::processEvents();
            if (quiet())
                return;
        }
    }
    // A choice or click given while the program is busy is refused, as it is
    // a user's: the next one waits until it is not.
    static void Ready() { QTest::qWaitFor([] { return !Main::IsBusy(); }, ZelkTest::WaitMs); }
    // Pixels of the map window in the course colour (purple).
    static int CoursePixels()
    {
        const TMdiChild* child = CurrentKmd ? Work::FindChild(CurrentKmd) : nullptr;
        if (!child || !child->WorkWin)
            return -1;
        const QImage image = child->WorkWin->Image.convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 120 && c.blue() > 120 && c.green() < 110 ? 1 : 0;
            }
        return n;
    }
    uint32_t FirstControl = 0;
};

// Opening the shipped course-setting project and leaving it at once asks
// nothing: the panels it brings up change nothing of the map.
TEST_F(InstalledHooksOnScreen, OpeningACourseProjectLeavesItUnchanged)
{
    TKmd* kmd = OpenShippedCourseProject();
    ASSERT_NE(kmd, nullptr);
    EXPECT_FALSE(kmd->FileChanged) << "by the open";
    Settle();
    EXPECT_FALSE(kmd->FileChanged) << "by the panels after it";
}

// The user chooses course A in the course box and presses Preview: the map
// shows the numbered course at once, the drawing tool gives way to the edit
// tool, the marks of a selection go with it and the cursor comes back.
TEST_F(InstalledHooksOnScreen, ThePreviewButtonDrawsTheCourseOnTheMap)
{
    TKmd* kmd = OpenCourseMap();
    ASSERT_NE(kmd, nullptr);
    TCsBoxDlg* box = CsBoxDlg();
    ASSERT_NE(box, nullptr);
    QComboBox* courses = box->CourseSelB;
    ASSERT_EQ(courses->count(), 4);
    // Chosen from the list as a click on its last entry does.
    Ready();
    courses->setCurrentIndex(3);
    Q_EMIT courses->activated(3);
    ASSERT_EQ(kmd->Cs->SelectedCourseIndex, 0);
    // A drawing tool runs, as after the opening of a course map.
    Commands::RunTool(wmCurve, -1);
    ASSERT_LE(WorkMode, wmStairway);
    const int before = CoursePixels();
    ASSERT_GT(before, 0);

    Ready();
    QTest::mouseClick(box->PreviewBtn, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(kmd->Cs->IsPreview);
    EXPECT_GT(CoursePixels(), before + 200) << "the connection lines and numbers";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
    EXPECT_EQ(ActTool, 13);

    // Off again: the course objects as they were.
    Ready();
    QTest::mouseClick(box->PreviewBtn, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(kmd->Cs->IsPreview);
    EXPECT_LT(CoursePixels(), before + 100);

    // A click on the first control: the edit tool selects and marks it; the
    // preview deselects it and takes its marks away.
    TWorkWin* map = Work::FindChild(kmd)->WorkWin;
    const QPoint control = Zelk2ScreenPoint(TPoint{20 * 25600, 0});
    QTest::mouseMove(map, control);
    Ready();
    QTest::mouseClick(map, Qt::LeftButton, {}, control);
    Settle();
    ASSERT_EQ(SingleSelectedObject, FirstControl);
    ASSERT_TRUE(EditSys::ObjectMarked);
    Ready();
    QTest::mouseClick(box->PreviewBtn, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(kmd->Cs->IsPreview);
    EXPECT_EQ(SingleSelectedObject, 0u);
    EXPECT_FALSE(EditSys::ObjectMarked);
    EXPECT_GT(CoursePixels(), before + 200);
}

// Map > Optimize/Repair with the course preview shown: the preview is built
// again on the reloaded map.
TEST_F(InstalledHooksOnScreen, OptimizeBuildsThePreviewAgain)
{
    TKmd* kmd = OpenCourseMap();
    ASSERT_NE(kmd, nullptr);
    TCsBoxDlg* box = CsBoxDlg();
    ASSERT_NE(box, nullptr);
    Ready();
    box->CourseSelB->setCurrentIndex(3);
    Q_EMIT box->CourseSelB->activated(3);
    Ready();
    QTest::mouseClick(box->PreviewBtn, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(kmd->Cs->IsPreview);
    const int shown = CoursePixels();

    Item("MapOptimizeRepair")->trigger();
    Settle();
    ASSERT_EQ(CurrentKmd, kmd);
    EXPECT_TRUE(kmd->Cs->IsPreview);
    EXPECT_GT(kmd->Cs->PreviewList.Count(), 0);
    EXPECT_EQ(CoursePixels(), shown);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes().front().Request.Text.toStdString();
}

// The same with the print panel open: it is closed before the work file is
// replaced, and the status bar's hint is gone after the run.
TEST_F(InstalledHooksOnScreen, OptimizeClosesThePrintPanel)
{
    Fm->resize(1000, 700);
    Fm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Fm.get()));
    Settle();
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    AddLine(kmd, symGraphicObject);
    Settle();
    Item("FilePrint")->trigger();
    Settle();
    ASSERT_TRUE(PrintPanelExists() && PrintPanel().IsPanelVisible());

    // Seen as the work file is replaced (the program leaves this one empty).
    std::optional<bool> shownAtTheReplacement;
    Optimize::Hooks().HideNonModalWindows = [&] { shownAtTheReplacement = PrintPanel().IsPanelVisible(); };
    const auto restore = qScopeGuard([] { Optimize::Hooks().HideNonModalWindows = nullptr; });
    Item("MapOptimizeRepair")->trigger();
    Settle();
    ASSERT_EQ(CurrentKmd, kmd);
    ASSERT_TRUE(shownAtTheReplacement.has_value());
    EXPECT_FALSE(*shownAtTheReplacement);
    EXPECT_FALSE(PrintPanel().IsPanelVisible());
    EXPECT_TRUE(StatusBarControls()->LeftStatus->text().isEmpty()) << StatusBarControls()->LeftStatus->text().toStdString();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes().front().Request.Text.toStdString();
}

}

// The tools answer for their buttons through the queries they install with
// the window: rotate by angle and interpolate follow the selection.
// The preferences' choice of WGS 84 in the status bar reaches the coordinates panel.
TEST_F(InstalledHooks, TheStatusBarAddsWgs84AsThePreferencesSay)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    const int32_t savedFormat = StatusbarShowCoordinate;
    const TPoint savedCursor = CursorPosMap;
    const auto restore = qScopeGuard([&] {
        StatusbarShowCoordinate = savedFormat;
        CursorPosMap = savedCursor;
    });
    kmd->ScaleCs->GridZone = 14001;   // Swiss grid CH1903 / LV03
    kmd->ScaleCs->IsRealWorldCord = true;
    kmd->ScaleCs->RealWorldOfsX = 683186;
    kmd->ScaleCs->RealWorldOfsY = 247157;
    CursorPosMap = TPoint{0, 0};
    auto shown = [] {
        RefreshCoordsOnStatusBar();
        return StatusBarControls()->CenterStatus->text();
    };
    StatusbarShowCoordinate = 0;
    EXPECT_FALSE(shown().contains(u'/')) << shown().toStdString();
    StatusbarShowCoordinate = 1;
    const QString text = shown();
    const QStringList parts = text.split(QStringLiteral("  /  "));
    ASSERT_EQ(parts.size(), 2) << text.toStdString();
    const QStringList geo = parts[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(geo.size(), 2) << text.toStdString();
    EXPECT_TRUE(geo[0].endsWith(u'N') && geo[1].endsWith(u'E')) << text.toStdString();
    EXPECT_NEAR(geo[0].chopped(1).toDouble(), 47.37, 0.0005) << text.toStdString();
    EXPECT_NEAR(geo[1].chopped(1).toDouble(), 8.54, 0.0005) << text.toStdString();
}

TEST_F(InstalledHooks, TheToolsAnswerForTheirButtons)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    AddLine(kmd, symGraphicObject);
    AddLine(kmd, symGraphicObject);
    ObjectIteration::DeselectAllObjects();
    SelectNewLineSymbol();
    QAction* rotate = Item("RotateByAngleBtn");
    QAction* interpolate = Item("InterpolateObjectsBtn");
    ASSERT_TRUE(rotate && interpolate);
    EXPECT_FALSE(rotate->isEnabled());
    EXPECT_FALSE(interpolate->isEnabled());
    Selection::SelectAllObjectsCommand();
    Toolbar::UpdateToolBar();
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_TRUE(rotate->isEnabled());
    EXPECT_TRUE(interpolate->isEnabled());
}

TEST_F(InstalledHooks, StreetViewScanAndOnlineMapsAreTheButtonAndMenus)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("Scan.Command")));
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TOnlineMapServicesDlg.Command")));
    QAction* streetView = Item("OpenGoogleStreetViewBtn");
    ASSERT_NE(streetView, nullptr);
    Toolbar::UpdateToolBar();
    EXPECT_FALSE(streetView->isEnabled()) << "no coordinate system";
    kmd->ScaleCs->GridZone = 14002;
    kmd->ScaleCs->IsRealWorldCord = true;
    Toolbar::UpdateToolBar();
    EXPECT_TRUE(streetView->isEnabled());
    streetView->trigger();
    EXPECT_EQ(ActTool, 34);
    Work::CloseWorkMode();
    // The web view's window, kept in the list of tool windows.
    const bool hadSandboxSetting = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (!hadSandboxSetting)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QStringList navigated;
    TOnlineMapServicesDlg::NavigateHook = [&navigated](const QString& a) { navigated << a; };
    const auto restore = qScopeGuard([hadSandboxSetting] {
        TOnlineMapServicesDlg::NavigateHook = nullptr;
        delete MessageDialogs::Existing<TOnlineMapServicesDlg>();
        if (!hadSandboxSetting)
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    });
    Fm->Handler(QStringLiteral("OnlineMapServicesMenuItem"))();
    auto* online = MessageDialogs::Existing<TOnlineMapServicesDlg>();
    ASSERT_NE(online, nullptr);
    EXPECT_TRUE(online->isVisible());
    EXPECT_EQ(navigated.size(), 1);
    NonModalForms::CloseVisibleNonModalForms();
    EXPECT_FALSE(online->isVisible());
}

// The route panel's settings button opens the settings dialog, and the
// courses' climb comes from the elevation model, as the program has them.
TEST_F(InstalledHooks, RouteAnalysisSettingsAndClimbAreInstalled)
{
    Open(true);
    EXPECT_TRUE(CsAnalyzeRoute::Hooks().GetDemClimbing);
    EXPECT_EQ(CsAnalyzeRoute::GetDemClimbing(0), 0);   // no course yet
    EXPECT_TRUE(CsAnalyzeRoute::Hooks().ReadGraphFile);   // stored graphs are read
    EXPECT_TRUE(Redraw::AnalysisHooks.IsSelectedRunnabilitySymbol);
    EXPECT_TRUE(Redraw::AnalysisHooks.SetRunnabilityFeaturesMapRendering);
    // The runnability images' folder is the current project's.
    ASSERT_TRUE(GeorefRaster::TmpRunnabilityPathHook);
    CurrentKmd->Cs->FeaturesRunnability->sTempImagePath = QStringLiteral("/tmp/_run_x/");
    EXPECT_EQ(GeorefRaster::TmpRunnabilityPathHook(), QStringLiteral("/tmp/_run_x/"));
    CurrentKmd->Cs->FeaturesRunnability->sTempImagePath.clear();
    int asked = 0;
    Platform::SetModalAnswerer([&asked](QDialog& d) {
        asked += dynamic_cast<TCsAnalyzeRouteSettingsDlg*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(CsAnalyzeRoute::AnalyzeRouteSettingsCommand());
    Platform::SetModalAnswerer(nullptr);
    ZelkTest::InstallRecordingAnswerers();
    if (ZelkTest::InstallInterfaceAnswerers)
        ZelkTest::InstallInterfaceAnswerers();
    EXPECT_EQ(asked, 1);
    Fm.reset();   // the main window takes its entries with it
    EXPECT_FALSE(CsAnalyzeRoute::Hooks().SettingsCommand);
    EXPECT_FALSE(ImpassableFeatures::OpenRouteAnalyzerSettingsLaterHook);
    EXPECT_FALSE(CsAnalyzeRoute::Hooks().ReadGraphFile);
    EXPECT_FALSE(GeorefRaster::TmpRunnabilityPathHook);
    EXPECT_FALSE(Redraw::AnalysisHooks.SetRunnabilityFeaturesMapRendering);
    Fm = std::make_unique<TMainFm>();
}

// A set no rule recognises is judged by the closest standard, told once per
// map; the box's Yes opens the route analyzer settings once the work is
// over, its No opens nothing.
TEST_F(InstalledHooks, TheAssumedStandardIsToldOnceAndItsYesOpensTheRouteSettings)
{
    ASSERT_TRUE(ImpassableFeatures::OpenRouteAnalyzerSettingsLaterHook);
    int opened = 0;
    Platform::SetModalAnswerer([&opened](QDialog& d) {
        opened += dynamic_cast<TCsAnalyzeRouteSettingsDlg*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    const auto restore = qScopeGuard([] {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    const auto line = [](int32_t number, bool dbl) {
        ZelkTest::TSymbolRecordBuilder b(stLineSym, number);
        TLineSym& l = b.As<TLineSym>();
        l.LineWidth = dbl ? 0 : 18;
        l.LineColor = dbl ? 1 : 3;
        l.nColors = 1;
        l.Colors[0] = l.LineColor;
        if (dbl) {
            l.DblMode = 1;
            l.DblWidth = 60;
            l.DblLeftWidth = l.DblRightWidth = 14;
            l.DblLeftColor = l.DblRightColor = 1;
        }
        return b;
    };
    const struct {
        int Answer;
        int Opened;
    } cases[] = {{Platform::IDYES, 1}, {Platform::IDNO, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        TKmd* kmd = Open(false, QStringLiteral("older-%1.kmd").arg(c.Answer));
        ASSERT_NE(kmd, nullptr);
        kmd->ColorList.AddNum(QStringLiteral("Brown\tn3\tc0\tm56\ty100\tk18"), 0);
        for (const auto& [number, dbl] : {std::pair{101000, false}, {201000, false}, {203000, false}, {503000, true}}) {
            ZelkTest::TSymbolRecordBuilder b = line(number, dbl);
            std::vector<uint8_t>& bytes = b.Finish();
            PBaseSym sm = AllocSym(int32_t(bytes.size()));
            std::memcpy(sm, bytes.data(), bytes.size());
            Symbols::CheckSymbol(sm);
            ASSERT_EQ(Symbols::AppendSymbol(kmd, sm), number);
        }
        for (const int32_t number : {401000, 526000, 527000, 528000})
            AddSymbol(otArea, number);
        kmd->BuildSymTable();
        ASSERT_EQ(kmd->Symbols->GetIofSpecification(false), spUndefined);
        ASSERT_NE(kmd->Symbols->GetIofSpecificationOrClosest(), spUndefined);
        ZelkTest::ResetBoxes();
        opened = 0;
        ZelkTest::QueueAnswers({c.Answer});
        ImpassableFeatures::UpdateImpassableSymList(kmd);
        ImpassableFeatures::UpdateImpassableSymList(kmd);   // told once
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const Platform::TMessageBoxRequest& box = ZelkTest::ShownBoxes()[0].Request;
        EXPECT_TRUE(box.Text.contains(QStringLiteral("ISOM"))) << box.Text.toStdString();
        EXPECT_TRUE(box.Text.endsWith(QStringLiteral("Open them now?"))) << box.Text.toStdString();
        EXPECT_EQ(box.Style & 0xF, int(Platform::MB_YESNO)) << "a question with Yes and No";
        EXPECT_EQ(opened, 0) << "not while the impassable features are being listed";
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, c.Opened);
    }
}

namespace {

// Layout > Edit Layout docks the editor; undo refills its list, and after
// Map > Optimize/Repair the editor is there again on the new work file.
TEST_F(InstalledHooksOnScreen, TheLayoutEditorFollowsUndoAndOptimize)
{
    Fm->resize(1000, 700);
    Fm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Fm.get()));
    Settle();
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    AddLine(kmd, symLayoutObject);
    Settle();
    Item("LayoutEdit")->trigger();
    Settle();
    ASSERT_TRUE(kmd->EditLayout);
    TLayoutEditDlg* panel = LayoutEditPanel();
    ASSERT_FALSE(panel->LayoutEditDockPanel->isHidden());
    EXPECT_EQ(panel->LayoutObjectsListB->rowCount(), 1);
    EXPECT_EQ(kmd->Symbols->ActSym, &LayoutEdit::LayoutPseudoSymbol());
    ASSERT_NE(Item("StraightBtn"), nullptr);
    EXPECT_TRUE(Item("StraightBtn")->isEnabled());

    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    AddLine(kmd, symLayoutObject);
    Settle();
    EXPECT_EQ(panel->LayoutObjectsListB->rowCount(), 2);
    Item("FileUndo")->trigger();
    Settle();
    EXPECT_EQ(panel->LayoutObjectsListB->rowCount(), 1);

    Item("MapOptimizeRepair")->trigger();
    Settle();
    ASSERT_EQ(CurrentKmd, kmd);
    EXPECT_TRUE(kmd->EditLayout);
    EXPECT_FALSE(LayoutEditPanel()->LayoutEditDockPanel->isHidden());
    EXPECT_EQ(LayoutEditPanel()->LayoutObjectsListB->rowCount(), 1);
    EXPECT_EQ(kmd->Symbols->ActSym, &LayoutEdit::LayoutPseudoSymbol());

    LayoutEditPanel()->CloseBtn->click();
    Settle();
    EXPECT_FALSE(kmd->EditLayout);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << ZelkTest::ShownBoxes().front().Request.Text.toStdString();
}

}

// A text the laser rangefinder stored is typed with the text tool.
TEST_F(InstalledHooks, ALaserTextIsTypedWithTheTextTool)
{
    TKmd* kmd = Open(false);
    ASSERT_NE(kmd, nullptr);
    ASSERT_TRUE(LaserDistanceMeter::DrawHooks().StartTyping);
    LMain.Init(symGraphicObject, otLineText, 0, 0);
    LMain.AddPoint(TPoint{0, 0});
    LMain.AddPoint(TPoint{25600, 0});
    LaserDistanceMeter::DrawHooks().StartTyping();
    EXPECT_TRUE(WrTextActive);
    WrText::WrTextClose();
    EXPECT_FALSE(WrTextActive);
    LMain.nItem = 0;
}

namespace {

// A course-setting map without an elevation model of its own takes the one
// embedded in a map it shows as background map, once its window has painted.
TEST_F(InstalledHooksOnScreen, ACourseMapTakesTheModelOfItsBackgroundMap)
{
    const QString lenderName = Folder.File(QStringLiteral("lender.kmd"));
    ASSERT_TRUE(WriteNewMapFile(lenderName, false));
    TKmd* lender = nullptr;
    ASSERT_TRUE(OpenKmd(BackgroundMapOptions::RasterKey(lenderName), BackgroundMapOptions::RasterKey(lenderName), true,
                        false, lender, true));
    TDem grid(nullptr);
    grid.SetGrid(50000000, 20000000, 100, 4, 3, {10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 10000, 20000,
                                                30000, 40000});
    TCsDem cs;
    ASSERT_TRUE(cs.ConvertFromKmdDem(grid));
    ASSERT_TRUE(lender->Dem->EmbedCsDemBinaryIntoKmdFile(cs, false));
    TKmd* kmd = OpenShippedCourseProject();
    ASSERT_NE(kmd, nullptr);
    ASSERT_FALSE(kmd->Dem->Loaded);
    const QString record = lenderName + QStringLiteral("\ts1");
    kmd->Bm->BackgroundMapList.AddNum(record, kmd->AppendParString(record, 8, 0));
    ASSERT_TRUE(TDem::BackgroundMapDocumentsHook);
    EXPECT_EQ(TDem::BackgroundMapDocumentsHook(kmd), (std::vector<TKmd*>{kmd, lender}));
    RedrawScreen();
    Settle();
    EXPECT_TRUE(kmd->Dem->Loaded);
    EXPECT_EQ(kmd->Dem->BackgroundMapEmbeddedDemKmdPointer, lender);
    // The background map hidden: the model goes with it.
    kmd->Bm->BackgroundMapList.SetStrings(0, lenderName + QStringLiteral("\ts0"));
    RedrawScreen();
    Settle();
    EXPECT_FALSE(kmd->Dem->Loaded);
    kmd->FileChanged = false;
    for (QMdiSubWindow* w : Fm->MdiArea()->subWindowList())
        w->close();
    ReleaseMap(lender);
}

}
