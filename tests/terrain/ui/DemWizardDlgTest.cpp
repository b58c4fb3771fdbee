// The elevation wizard driven through its buttons: an import run of a cone
// writes every product in order and the same files as the run without a
// window; the page sequence of import and product runs; the fields' set-up
// and checks.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <functional>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemWizard.h"
#include "terrain/DemWizardFixture.h"
#include "terrain/ui/DemHillShadingDlg.h"
#include "terrain/ui/DemHypsometricMapDlg.h"
#include "terrain/ui/DemImagePreviewDlg.h"
#include "terrain/ui/DemVegetationHeightDlg.h"
#include "terrain/ui/DemWizardDlg.h"

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file. Callers that
// compare two files therefore also check that the first one is not empty, as two missing files
// would compare equal.
QByteArray ReadAllWz(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 1:10,000 map "m.kmd" as the current document with the wizard installed
// as the program installs it; the listener also records the steps.
class DemWizardDialog : public ::testing::Test {
protected:
    // The listener and MapIsOpen are saved before OpenMap and InstallDemWizardDlg can change them.
    // The recording callbacks go in after the installation, so they sit on top of what the wizard
    // put there.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedListener = DemWizardListener();
        SavedMapIsOpen = MapIsOpen;
        OpenMap(Folder, Kmd);
        InstallDemWizardDlg();
        auto& step = DemWizardListener().Step;
        // At the "Dem" step the parameters are copied out of the dialog in the middle of the run,
        // so a test can still read them after Command has returned.
        step = [this](const QString& s) {
            Steps << s;
            if (s == QLatin1String("Dem"))
                Captured = CaptureRun();
        };
        auto& entire = DemWizardListener().ShowEntireMap;
        // The init-capture copies the present callback before the assignment replaces it. The new
        // one can thus record the call and pass it on; capturing the listener's own member by
        // reference would make it call itself.
        entire = [this, shown = entire] {
            Steps << QStringLiteral("(entire map)");
            shown();
        };
    }
    // Both recording callbacks capture this fixture, so the listener has to be put back before the
    // fixture goes away. The current map is cleared before the maps are released, which keeps the
    // global from pointing at a released one.
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        DeleteDemImagePreviewDlg();
        UninstallDemWizardDlg();
        DemWizardListener() = SavedListener;
        DemImportAscii::ClearAsciiData();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        // Other stays null except in the test that opens a second map for its run without a
        // window.
        if (Other)
            ReleaseMap(Other);
        MapIsOpen = SavedMapIsOpen;
        ZelkTest::ResetBoxes();
    }
    // The map comes back through the reference because ASSERT_TRUE needs a function returning
    // void. Each call also makes its map the current one, so opening a second map redirects
    // whatever works on the current document.
    static void OpenMap(const ZelkTest::TTempFolder& folder, TKmd*& kmd)
    {
        const QString name = folder.File(QStringLiteral("m.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        kmd->ScaleCs->MapScale = 10000;
    }
    // What the run hands to the products, as the wizard filled it.
    struct TCaptured {
        TDemCreateContourLinesRecord Contours;
        TDemCreateHypsometricMapRecord Hypsometric;
        TDemCreateHillShadingRecord Hillshading;
        TDemCreateSlopeGradientRecord Slope;
        QString Dtm;
    };
    // Reads the dialog's live parameter set, so it may run only while DemImportPar is set. The
    // initialisers are matched to TCaptured by position: a new member there needs its value at the
    // same place here.
    static TCaptured CaptureRun()
    {
        const TDemImportParameter& p = *DemWizardDlg().DemImportPar;
        return {p.CreateContourLines, p.CreateHypsometricMap, p.CreateHillshading, p.CreateSlopeGradient,
                p.CreateKmdDem->KmdDtmFilename};
    }
    // A loaded model in the document: rows × cols of 2 m, heights in cm.
    void DocumentDem(const QString& file, uint32_t low, uint32_t high)
    {
        // The heights rise evenly, row by row, from low at index 0 to exactly high at index 399,
        // in whole numbers. With 40000 and 46000, index 200 gives 40000 + 6000 * 200 / 399 =
        // 43007. The product is formed before the division; the other order would flatten small
        // ranges.
        std::vector<uint32_t> h;
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c)
                h.push_back(low + (high - low) * uint32_t(r * 20 + c) / 399);
        TDem& dem = *Kmd->Dem;
        // The cell of 200 is 2 m in centimetres; in the same unit the two coordinates are 600000 m
        // and 200040 m.
        ASSERT_TRUE(dem.SetGrid(60000000, 20004000, 200, 20, 20, h));
        // Saving gives the model a file name, and product runs name their output after it:
        // area_DTM.kmdDem leads to a slope file starting with "area_DTM_".
        ASSERT_TRUE(dem.SaveKmdDem(dem, true, Folder.File(file)));
    }
    TDemWizardDlg& W() { return DemWizardDlg(); }
    // Goes through the button rather than the page logic, because click() on a disabled button
    // does nothing. A page that wrongly disables Next therefore shows up as a page that does not
    // change.
    void Next() { W().NextBtn->click(); }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TKmd* Other = nullptr;
    TDemWizardListener SavedListener;
    bool SavedMapIsOpen = false;
    QStringList Steps;
    TCaptured Captured;
};

TEST_F(DemWizardDialog, ConeImportWritesEveryProductInOrderAndTheSameFilesAsAHeadlessRun)
{
    const QString xyz = Folder.File(QStringLiteral("cone.xyz"));
    if (!ZelkTest::WriteConeXyz(xyz))
        GTEST_SKIP() << "python3 is not installed";
    QList<int> pages;
    // The answerer stands in for the modal loop. It receives the open dialog, works through all
    // its pages in one call, and its return value is taken as the dialog's result. Dialogs other
    // than the wizard are turned down.
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (!dynamic_cast<TDemWizardDlg*>(&d))
            return int(QDialog::Rejected);
        TDemWizardDlg& w = static_cast<TDemWizardDlg&>(d);
        // The page is noted after each step and not just at the end, so a skipped or repeated page
        // is visible in the list compared below.
        pages << w.CurrentPanel;
        Next();   // the analysis
        pages << w.CurrentPanel;
        w.CreateHypsometricMapCb->setChecked(true);
        Next();
        pages << w.CurrentPanel;
        ZelkTest::ResetBoxes();
        // The map is new and has no line symbols. Without the template's symbols the contour page
        // would refuse Next and the run would stay on page 3.
        w.LoadSymbolsFromTemplateBtn->click();
        w.ContourInterval1Cob->setCurrentText(QStringLiteral("2.5"));
        w.ContourInterval2Cob->setCurrentText(QStringLiteral("12.5"));
        w.ContourInterval3Cb->setChecked(false);
        // Smoothed contours are a product of their own: with this box ticked the run reports
        // TpiContourLines after ContourLines. One interval is enough for that, so the other two
        // are switched off.
        w.CreateSmoothedContoursUsingTpiCb->setChecked(true);
        w.TpiContourInterval1Cb->setChecked(true);
        w.TpiContourInterval1Cob->setCurrentText(QStringLiteral("5"));
        w.TpiContourInterval2Cb->setChecked(false);
        w.TpiContourInterval3Cb->setChecked(false);
        Next();
        pages << w.CurrentPanel;
        // No raster of this run becomes a background map; loading one is covered by the test with
        // two imports.
        w.LoadHypsometricMapAsBackgroundMapCb->setChecked(false);
        Next();
        pages << w.CurrentPanel;
        w.LoadHillShadingMapAsBackgroundMapCb->setChecked(false);
        Next();
        pages << w.CurrentPanel;
        w.LoadSlopeGradientMapAsBackgroundMapCb->setChecked(false);
        Next();   // the summary makes everything and closes the wizard
        pages << w.CurrentPanel;
        // The last click has already closed the dialog, so its own result is handed back instead
        // of a made-up one.
        return w.result();
    });
    TDemWizardDlg::Command({xyz}, 0);
    // Page 2 is passed over because the input is not a point cloud, and pages 7 and 8 because
    // neither vegetation classes nor features are part of this run. Page 9 is the summary.
    EXPECT_EQ(pages, QList<int>({0, 1, 3, 4, 5, 6, 9}));
    EXPECT_EQ(Steps, QStringList({"Dem", "ContourLines", "TpiContourLines", "HypsometricMap", "Hillshading",
                                  "SlopeGradient", "Settings", "(entire map)"}));
    // The map had no objects, so the import moved its real-world offset to the area of the cone,
    // which starts at 600000 / 200000.
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 600000);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsY, 200000);
    EXPECT_GT(Kmd->nIndex, 10u);
    // The run leaves its settings in the map as strings of these types. The string is declared
    // inside the loop, so a value read for one type cannot hide a missing one for the next.
    for (int32_t type : {1064, 1066, 1067, 1071, 1083}) {
        QString stored;
        Kmd->LoadPString(stored, type);
        EXPECT_FALSE(stored.isEmpty()) << type;
    }
    // The wizard's files, named after the input and the products.
    ASSERT_EQ(Captured.Dtm, Folder.File(QStringLiteral("cone.kmdDem")));
    const QString wizardFiles[4] = {Captured.Dtm, Captured.Hypsometric.Filename, Captured.Hillshading.Filename,
                                    Captured.Slope.Filename};
    EXPECT_EQ(QFileInfo(Captured.Slope.Filename).fileName(), QStringLiteral("cone_") + s_SlopeGradient +
                                                                 QStringLiteral(".tif"));

    // The same parameter set without a window, into a map of its own.
    ZelkTest::TTempFolder other;
    // Contours are written into the current map, and OpenMap makes Other that map. Kmd keeps the
    // objects of the first run for the count at the end.
    OpenMap(other, Other);
    ASSERT_TRUE(QFile::copy(xyz, other.File(QStringLiteral("cone.xyz"))));
    // The listener is emptied so that this run has no link to the window. Left in place, the "Dem"
    // step would call CaptureRun again and read the dialog's parameters instead of those built
    // here.
    DemWizardListener() = TDemWizardListener();
    {
        TDemImportParameter par;
        TDemCreateKmdDem& b = *par.CreateKmdDem;
        ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {other.File(QStringLiteral("cone.xyz"))}, {}));
        par.IsCreateDem = par.IsCreateContourLines = par.IsCreateHypsometricMap = par.IsCreateHillshading =
            par.IsCreateSlopeGradient = true;
        b.IsGrid = true;
        b.KmdDemFileName = other.File(QStringLiteral("cone.kmdDem"));
        b.SetFileNames(true, false, false);
        // The captured records carry over every setting entered in the wizard, which is what makes
        // the two runs comparable. They also carry the first run's file names, so the raster names
        // are moved to the other folder next; otherwise the second run would overwrite the files
        // it is compared with.
        par.CreateContourLines = Captured.Contours;
        par.CreateHypsometricMap = Captured.Hypsometric;
        par.CreateHillshading = Captured.Hillshading;
        par.CreateSlopeGradient = Captured.Slope;
        for (QString* f : {&par.CreateHypsometricMap.Filename, &par.CreateHillshading.Filename,
                           &par.CreateSlopeGradient.Filename})
            *f = other.File(QFileInfo(*f).fileName());
        // The wizard does this step itself; here it is called by hand. It has to come before
        // CreateAll, while the map is still empty, and it can, since the analysis has already
        // filled the header.
        ASSERT_TRUE(DemWizard::CentreEmptyMapOnDem(*Other, b.Dtm->Header));
        DemWizard::CreateAll(par);
    }
    for (const QString& file : wizardFiles) {
        const QString name = QFileInfo(file).fileName();
        const QByteArray a = ReadAllWz(file), b = ReadAllWz(other.File(name));
        EXPECT_FALSE(a.isEmpty()) << name.toStdString();
        EXPECT_TRUE(a == b) << name.toStdString();
        // A .tfw world file holds the position and cell size of its raster, so comparing it shows
        // that both runs placed the picture alike. The names are copied first because replace()
        // changes the string it is called on.
        if (name.endsWith(QLatin1String(".tif"))) {
            EXPECT_EQ(ReadAllWz(QString(file).replace(QStringLiteral(".tif"), QStringLiteral(".tfw"))),
                      ReadAllWz(other.File(QString(name).replace(QStringLiteral(".tif"), QStringLiteral(".tfw")))));
        }
    }
    EXPECT_EQ(Other->nIndex, Kmd->nIndex);
}

// Two imports in one program run: the map holds the first run's contours, and
// the second model must still be the whole input; the hill shading ticked to
// be a background map is one, and shown.
TEST_F(DemWizardDialog, ASecondImportMakesTheSameModelAndShowsItsHillShading)
{
    const QString xyz = Folder.File(QStringLiteral("cone.xyz"));
    if (!ZelkTest::WriteConeXyz(xyz))
        GTEST_SKIP() << "python3 is not installed";
    Platform::SetModalAnswerer([&](QDialog& d) {
        // File dialogs are accepted untouched, so whatever name or folder they propose is used.
        if (qobject_cast<QFileDialog*>(&d))
            return int(QDialog::Accepted);
        if (!dynamic_cast<TDemWizardDlg*>(&d))
            return int(QDialog::Rejected);
        TDemWizardDlg& w = static_cast<TDemWizardDlg&>(d);
        Next();   // the analysis
        w.CreateContourLinesCb->setChecked(true);
        w.CreateHypsometricMapCb->setChecked(false);
        w.CreateHillshadingCb->setChecked(true);
        w.CreateSlopeGradientCb->setChecked(false);
        bool symbols = false;
        // The limit of 12 clicks ends the loop if a page keeps refusing Next, so a failure shows
        // up in the checks instead of hanging. Reaching page 9 means that the products have been
        // made.
        for (int guard = 0; guard < 12 && w.CurrentPanel != 9; ++guard) {
            if (w.CurrentPanel == 3) {
                // The new map has no line symbols: the template's, as a mapper would.
                if (!symbols) {
                    symbols = true;
                    w.LoadSymbolsFromTemplateBtn->click();
                    // Drops anything reported while the template was loaded, because every box
                    // still recorded after Command counts as a failure below.
                    ZelkTest::ResetBoxes();
                }
                w.CreateSmoothedContoursUsingTpiCb->setChecked(true);
            }
            if (w.CurrentPanel == 5)
                w.LoadHillShadingMapAsBackgroundMapCb->setChecked(true);
            Next();
        }
        return w.result();
    });
    std::vector<uint32_t> heights[2];
    int32_t rows[2] = {}, columns[2] = {};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ZelkTest::ResetBoxes();
        TDemWizardDlg::Command({xyz}, 0);
        for (const auto& box : ZelkTest::ShownBoxes())
            ADD_FAILURE() << box.Request.Caption.toStdString() << " / " << box.Request.Text.toStdString();
        ASSERT_TRUE(Kmd->Dem->GridMatchesHeader());
        rows[run] = Kmd->Dem->Header.NorthingCount;
        columns[run] = Kmd->Dem->Header.EastingCount;
        // The heights are copied, since the second import replaces the grid in the same document.
        heights[run].assign(Kmd->Dem->Heights.begin(), Kmd->Dem->Heights.end());
        EXPECT_GT(Kmd->nIndex, 0u);
        const QString shading = Folder.File(QStringLiteral("cone_") + s_HillShading + QStringLiteral(".tif"));
        int index = -1;
        ASSERT_TRUE(BackgroundMapOptions::IsFileInBackgroundMapList(*Kmd, shading, index));
        // The default is false, so an entry without the 's' field fails just like one that is
        // switched off.
        EXPECT_TRUE(GetBoolField(Kmd->Bm->BackgroundMapList.Strings(index), QLatin1Char('s'), false));
    }
    // The size is checked against fixed numbers as well as between the runs: two models cut short
    // in the same way would still equal each other.
    EXPECT_EQ(rows[0], 61);
    EXPECT_EQ(columns[0], 61);
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(columns[1], columns[0]);
    EXPECT_TRUE(heights[1] == heights[0]);

    // A line the mapper selected still gives the import extent; with none
    // selected every point is taken.
    const auto shownExtent = [&] {
        // Opens the wizard once more, reads the first page and rejects it, so nothing is imported.
        // The text stays empty unless the choice "within this extent" was already ticked when the
        // dialog opened.
        QString extent;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& w = static_cast<TDemWizardDlg&>(d);
            if (w.ExtentAllPointsWithinThisExtentRb->isChecked())
                extent = w.ExtentMinimumEastingE->text() + QLatin1Char(' ') + w.ExtentMaximumNorthingE->text();
            return int(QDialog::Rejected);
        });
        TDemWizardDlg::Command({xyz}, 0);
        return extent;
    };
    // The guard also clears the selection when an ASSERT below leaves the test early, so no
    // selected object is carried into the clean-up.
    const auto restore = qScopeGuard([] { ObjectIteration::DeselectAllObjects(); });
    uint32_t line = 0;
    // Searches backwards from the newest object. Objects count from 1, which leaves 0 free to mean
    // "none found" and lets the unsigned counter stop. GetObjectIndex fills the global
    // MainObjectIndex, so the type has to be read straight after the call.
    for (uint32_t l = Kmd->nIndex; l >= 1 && line == 0; --l)
        if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.ObjType == 2)
            line = l;
    ASSERT_NE(line, 0u);
    EXPECT_EQ(shownExtent(), QString());
    ObjectIteration::SelectSingleObject(line);
    const QString extent = shownExtent();
    // The contour lies inside the cone's 60 m square.
    const QStringList edges = extent.split(QLatin1Char(' '));
    // An empty extent splits into one empty part, not two, so this stops the test before edges[1]
    // is read. The first part is the minimum easting, the second the maximum northing.
    ASSERT_EQ(edges.size(), 2) << extent.toStdString();
    EXPECT_GE(edges[0].toInt(), 600000);
    EXPECT_LE(edges[0].toInt(), 600060);
    EXPECT_GE(edges[1].toInt(), 200000);
    EXPECT_LE(edges[1].toInt(), 200061);
}

// While the products are made, Cancel and Escape ask the running step to
// stop and leave the wizard open; after the run Cancel is off again.
TEST_F(DemWizardDialog, CancelDuringARunStopsTheStepInsteadOfClosing)
{
    DocumentDem(QStringLiteral("area_DTM.kmdDem"), 40000, 46000);
    const auto restore = qScopeGuard([] { UserAbort = false; });
    bool open = false, stopped = false, escaped = false, offAfter = false;
    int finished = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& w = static_cast<TDemWizardDlg&>(d);
        // Counting the finished signal tells a dialog that closed from one that stayed open. The
        // lambda refers to a local variable and the dialog is not owned by this function, so the
        // connection is cut when the answerer returns.
        const QMetaObject::Connection counting = QObject::connect(&w, &QDialog::finished, [&finished] { ++finished; });
        const auto disconnect = qScopeGuard([counting] { QObject::disconnect(counting); });
        // Puts the wizard into its running state without making any product, so the test decides
        // exactly when the run begins and ends.
        DemWizardListener().DisableButtons();
        EXPECT_TRUE(w.CancelBtn->isEnabled());
        w.CancelBtn->click();
        stopped = UserAbort;
        // Cleared between the two attempts; otherwise the flag set by the click would make the
        // Escape check pass by itself.
        UserAbort = false;
        // QDialog normally answers Escape by rejecting itself, so this key needs a check apart
        // from the Cancel button.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
        escaped = UserAbort;
        open = finished == 0 && w.Running;
        DemWizardListener().Finish();
        // Escape left UserAbort set and nothing here has cleared it since, so !UserAbort also
        // shows that Finish resets the flag. With Running off, the reject() that follows closes
        // the dialog.
        offAfter = !w.CancelBtn->isEnabled() && !w.Running && !UserAbort;
        w.reject();
        return w.result();
    });
    // Takes the route of the menu: the routine is looked up by name, and at() throws if it is not
    // registered. The arguments are no input files and start page 3.
    FeatureMenus::Routines().at(QStringLiteral("TDemWizardDlg.Command"))({QStringList(), 3});
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(open);
    EXPECT_TRUE(offAfter);
}

TEST_F(DemWizardDialog, ProductCommandsStartOnTheirPageAndGoStraightToTheSummary)
{
    DocumentDem(QStringLiteral("area_DTM.kmdDem"), 40000, 46000);
    const QString dem = Kmd->Dem->Filename;
    for (int panel : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(panel);
        // The starting values are all the wrong answers, so the checks fail if the dialog never
        // opens.
        bool back = true, cancel = false;
        int page = -1;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& w = static_cast<TDemWizardDlg&>(d);
            page = w.CurrentPanel;
            back = w.BackBtn->isEnabled();
            cancel = w.CancelBtn->isEnabled();
            w.BackBtn->click();   // stays
            EXPECT_EQ(w.CurrentPanel, panel);
            w.CancelBtn->click();
            return w.result();
        });
        const size_t objects = Kmd->nIndex;
        FeatureMenus::Routines().at(QStringLiteral("TDemWizardDlg.Command"))({QStringList(), panel});
        EXPECT_EQ(page, panel);
        EXPECT_FALSE(back);
        EXPECT_TRUE(cancel);
        EXPECT_TRUE(Steps.isEmpty());
        EXPECT_EQ(Kmd->nIndex, objects);
        EXPECT_EQ(Kmd->Dem->Filename, dem);
    }
    // Next on the slope page asks for the name and makes the product.
    int files = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // A product run asks once for its file name, while an import run takes its names without
        // asking; hence exactly one file dialog is expected.
        if (qobject_cast<QFileDialog*>(&d)) {
            ++files;
            return int(QDialog::Accepted);
        }
        auto& w = static_cast<TDemWizardDlg&>(d);
        w.LoadSlopeGradientMapAsBackgroundMapCb->setChecked(false);
        Next();
        EXPECT_EQ(w.CurrentPanel, 9);
        return w.result();
    });
    TDemWizardDlg::Command({}, 6);
    EXPECT_EQ(files, 1);
    // There is no "Dem" step: the product is made from the model already in the document, which
    // must still be loaded under its old name afterwards.
    EXPECT_EQ(Steps, QStringList({"SlopeGradient", "Settings", "(entire map)"}));
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("area_DTM_") + s_SlopeGradient + QStringLiteral(".tif"))));
    EXPECT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(Kmd->Dem->Filename, dem);
}

TEST_F(DemWizardDialog, ImportRunsPassOverTheLasAndVegetationPagesAndKeepWhatWasEntered)
{
    QByteArray text = "ncols 4\nnrows 4\nxllcorner 600000\nyllcorner 200000\ncellsize 5\n";
    for (int r = 0; r < 4; ++r)
        text += "400 401 402 403\n";
    QFile f(Folder.File(QStringLiteral("a.asc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    QList<int> pages;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& w = static_cast<TDemWizardDlg&>(d);
        Next();
        EXPECT_EQ(QFileInfo(w.FilenameB->text()).fileName(), QStringLiteral("a.kmdDem"));
        w.ExtractFeaturesCb->setChecked(true);
        w.CreateHypsometricMapCb->setChecked(false);
        w.CreateHillshadingCb->setChecked(false);
        Next();
        pages << w.CurrentPanel;   // contours, never the LAS page
        w.ContourInterval1Cob->setCurrentText(QStringLiteral("2"));
        // With unsmoothed contours switched off the page accepts Next, although no line symbols
        // were loaded into this map.
        w.CreateNotSmoothedContoursCb->setChecked(false);
        w.BackBtn->click();
        pages << w.CurrentPanel;
        Next();
        pages << w.CurrentPanel;
        EXPECT_EQ(w.ContourInterval1Cob->currentText(), QStringLiteral("2"));
        Next();
        pages << w.CurrentPanel;   // slope
        w.CliffMinAreaE->setText(QStringLiteral("7"));
        w.LoadSlopeGradientMapAsBackgroundMapCb->setChecked(false);
        Next();
        pages << w.CurrentPanel;   // features: no DSM, so no vegetation page
        w.BackBtn->click();
        pages << w.CurrentPanel;
        EXPECT_EQ(w.CliffMinAreaE->text(), QStringLiteral("7"));
        w.CancelBtn->click();
        return w.result();
    });
    TDemWizardDlg::Command({Folder.File(QStringLiteral("a.asc"))}, 0);
    // In order: 1 to 3 passes over page 2; back to 1 and forward to 3 again; 3 to 6 because pages
    // 4 and 5 were unticked; 6 to 8 passes over page 7; then back to 6.
    EXPECT_EQ(pages, QList<int>({3, 1, 3, 6, 8, 6}));
    // Cancelling after five pages of entries leaves neither a step nor a file: the pages just fill
    // in parameters until the summary is reached.
    EXPECT_TRUE(Steps.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("a.kmdDem"))));

    // Two inputs name the model after the map.
    ASSERT_TRUE(QFile::copy(Folder.File(QStringLiteral("a.asc")), Folder.File(QStringLiteral("b.asc"))));
    QString proposed;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& w = static_cast<TDemWizardDlg&>(d);
        Next();
        proposed = QFileInfo(w.FilenameB->text()).fileName();
        return int(QDialog::Rejected);
    });
    TDemWizardDlg::Command({Folder.File(QStringLiteral("a.asc")), Folder.File(QStringLiteral("b.asc"))}, 0);
    EXPECT_EQ(proposed, QStringLiteral("m.kmdDem"));
}

TEST_F(DemWizardDialog, InputListsFollowTheirRules)
{
    TDemWizardDlg& w = W();
    // Command is not used here, so the parameter set that the dialog's methods work on is made by
    // hand and dropped again at the end.
    w.DemImportPar = std::make_unique<TDemImportParameter>();
    const QString a = Folder.File(QStringLiteral("a.xyz")), b = Folder.File(QStringLiteral("b.xyz"));
    // The two lists treat repeats differently. The terrain list keeps the same file twice, while
    // the surface list drops a repeat and ignores case, so b.xyz and B.XYZ count as one.
    w.AddDemFiles({a, a});
    EXPECT_EQ(w.DtmImportFilesLb->count(), 2);
    w.AddDsmFiles({b});
    w.AddDsmFiles({Folder.File(QStringLiteral("B.XYZ"))});
    EXPECT_EQ(w.DsmImportFilesLb->count(), 1);
    EXPECT_TRUE(w.DsmImportFilesLb->isEnabled());
    // A point cloud among the terrain inputs switches the separate surface list off.
    w.AddDemFiles({Folder.File(QStringLiteral("c.laz"))});
    EXPECT_FALSE(w.DsmImportFilesLb->isEnabled());
    // One entry left: Remove takes it whether selected or not.
    w.DtmImportFilesLb->clear();
    w.AddDemFiles({a});
    w.DtmImportFilesLb->clearSelection();
    EXPECT_TRUE(w.RemoveBtn->isEnabled());
    w.RemoveBtn->click();
    EXPECT_EQ(w.DtmImportFilesLb->count(), 0);
    // Feet and millimetres exclude each other.
    w.ConvertHeightValuesFromFeetToMetersCb->click();
    // click() is used because setChecked() does not emit clicked(). Feet goes on first, ticking
    // millimetres takes it off, and ticking feet again takes millimetres off.
    w.ConvertHeightValuesFromMmToMetersCb->click();
    EXPECT_FALSE(w.ConvertHeightValuesFromFeetToMetersCb->isChecked());
    w.ConvertHeightValuesFromFeetToMetersCb->click();
    EXPECT_FALSE(w.ConvertHeightValuesFromMmToMetersCb->isChecked());
    // One existing point cloud selected: its header can be shown; the viewer
    // button waits for a viewer named in the settings.
    const QString las = Folder.File(QStringLiteral("c.las"));
    QFile cloud(las);
    ASSERT_TRUE(cloud.open(QIODevice::WriteOnly));
    // Four bytes are enough: the button depends on the file's existence and kind, and the header
    // is not read here.
    cloud.write("LASF");
    cloud.close();
    w.DtmImportFilesLb->clear();
    w.AddDemFiles({las});
    EXPECT_TRUE(w.LasInfoBtn->isEnabled());
    const QString savedViewer = TDemWizardDlg::LasViewerProgram();
    TDemWizardDlg::LasViewerProgram().clear();
    // Changing the setting does not tell the dialog, so the buttons are updated by hand after each
    // change.
    w.UpdateEnable();
    EXPECT_FALSE(w.LasViewBtn->isEnabled());
    TDemWizardDlg::LasViewerProgram() = QStringLiteral("/bin/true");
    w.UpdateEnable();
    EXPECT_TRUE(w.LasViewBtn->isEnabled());
    TDemWizardDlg::LasViewerProgram() = savedViewer;
    // A height tile without a map grid: the coordinate dialog is cancelled,
    // so neither it nor the files after it are added.
    const auto savedHook = CooSystem::CommandHook;
    int asked = 0;
    // The hook counts the request and sets no coordinate system, which the wizard takes as a
    // cancelled dialog. The result is one question, one message, and a list that ends with a.xyz.
    CooSystem::CommandHook = [&asked](bool) { ++asked; };
    ZelkTest::ResetBoxes();
    w.DtmImportFilesLb->clear();
    w.AddDemFiles({a, Folder.File(QStringLiteral("n47e011.hgt")), b});
    CooSystem::CommandHook = savedHook;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    ASSERT_EQ(w.DtmImportFilesLb->count(), 1);
    EXPECT_EQ(w.DtmImportFilesLb->item(0)->text(), QStringLiteral("a.xyz"));
    w.DemImportPar.reset();
}

TEST_F(DemWizardDialog, ContourFieldsRoundTripTheirIntervals)
{
    DocumentDem(QStringLiteral("z_DTM.kmdDem"), 0, 81240);
    // The grid takes unsigned heights, so a minimum below zero, here -3.5 m, has to be written
    // into the header directly.
    Kmd->Dem->Header.HeightMin100 = -350;
    TDemWizardDlg& w = W();
    w.DemImportPar = std::make_unique<TDemImportParameter>();
    w.isImportCommand = false;
    w.CurrentPanel = 3;
    DemWizard::UseDocumentDem(*w.DemImportPar, *Kmd);
    w.SetupPage(3);
    EXPECT_EQ(w.MinimalContourB->text(), QStringLiteral("0"));
    // The highest point is 81240 cm, or 812.4 m, and the field shows the whole metres below it.
    // The lowest, at -3.5 m, is shown as 0.
    EXPECT_EQ(w.MaximalContourB->text(), QStringLiteral("812"));
    w.LoadSymbolsFromTemplateBtn->click();
    ASSERT_GT(w.ContourSymbolCb[0]->count(), 0);
    // A chosen symbol survives the template loaded again.
    w.ContourSymbolCb[0]->setCurrentIndex(w.ContourSymbolCb[0]->findData(10051000));
    // The second box is emptied on purpose: loading the template fills a box without a choice and
    // leaves the first one as it was.
    w.ContourSymbolCb[1]->setCurrentIndex(-1);
    w.LoadSymbolsFromTemplateBtn->click();
    EXPECT_EQ(w.ContourSymbolCb[0]->currentData().toInt(), 10051000);
    EXPECT_EQ(w.ContourSymbolCb[1]->currentData().toInt(), 10051000);

    struct Case {
        const char* entered;
        uint32_t level;
        double exact;
        const char* shown;
    };
    // An interval is kept twice, as whole centimetres and as an exact value. 0.125 m is 12.5 cm:
    // the level is cut to 12 and the exact value stays 12.5. IntervalText needs both to show 0.125
    // again instead of 0.12; whole values get two decimals.
    const Case cases[] = {{"1.25", 125, 125.0, "1.25"}, {"0.125", 12, 12.5, "0.125"}, {"5", 500, 500.0, "5.00"}};
    const TDemCreateContourLinesRecord& r = w.DemImportPar->CreateContourLines;
    for (const Case& c : cases) {
        w.CreateNotSmoothedContoursCb->setChecked(true);
        w.ContourInterval1Cob->setCurrentText(QString::fromLatin1(c.entered));
        ASSERT_TRUE(w.CheckPage(3, false)) << c.entered;
        EXPECT_EQ(r.EquidistanceLevel1, c.level) << c.entered;
        EXPECT_EQ(r.EquidistanceOriginal, c.exact) << c.entered;
        EXPECT_EQ(TDemWizardDlg::IntervalText(r.EquidistanceLevel1, r.EquidistanceOriginal),
                  QString::fromLatin1(c.shown));
    }
    // Smoothed level 3 alone: its value is the exact first one.
    w.CreateNotSmoothedContoursCb->setChecked(false);
    w.CreateSmoothedContoursUsingTpiCb->setChecked(true);
    w.TpiContourInterval1Cb->setChecked(false);
    w.TpiContourInterval2Cb->setChecked(false);
    w.TpiContourInterval3Cb->setChecked(true);
    w.TpiContourInterval3Cob->setCurrentText(QStringLiteral("25"));
    ASSERT_TRUE(w.CheckPage(3, false));
    EXPECT_EQ(r.EquidistanceTpiOriginal, 2500.0);
    EXPECT_EQ(r.EquidistanceTpiLevel1, 0u);
    // This 1 is typed but not checked, so it never reaches the record. Setting the page up again
    // overwrites it with the stored 2500, shown as 25.00.
    w.TpiContourInterval3Cob->setCurrentText(QStringLiteral("1"));
    w.SetupPage(3);
    EXPECT_EQ(w.TpiContourInterval3Cob->currentText(), QStringLiteral("25.00"));
    w.DemImportPar.reset();
}

TEST_F(DemWizardDialog, RasterPagesCheckTheirRanges)
{
    DocumentDem(QStringLiteral("r_DTM.kmdDem"), 100, 900);
    TDemWizardDlg& w = W();
    w.DemImportPar = std::make_unique<TDemImportParameter>();
    w.isImportCommand = true;   // no save dialogs
    DemWizard::UseDocumentDem(*w.DemImportPar, *Kmd);
    w.SetupPage(5);
    struct Case {
        const char* azimuth;
        const char* declination;
        const char* resolution;   // null: the cell size
        bool accepted;
    };
    // The limits themselves are valid: azimuth from -360 to 360, declination up to 90 and
    // resolution from 0.01. The refused rows lie just beyond one limit each, so each refusal has a
    // single cause.
    const Case cases[] = {
        {"-360", "45", nullptr, true}, {"360", "90", nullptr, true}, {"361", "45", nullptr, false},
        {"0", "91", nullptr, false},   {"0", "45", "0.005", false},  {"0", "45", "0.01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.azimuth << " " << c.declination << " " << (c.resolution ? c.resolution : ""));
        ZelkTest::ResetBoxes();
        w.AzimuthB->setText(QString::fromLatin1(c.azimuth));
        w.DeclinationB->setText(QString::fromLatin1(c.declination));
        (c.resolution ? w.InterpolationRb : w.DemCellSizeRb)->setChecked(true);
        if (c.resolution)
            w.ResolutionE->setText(QString::fromLatin1(c.resolution));
        EXPECT_EQ(w.CheckPage(5, false), c.accepted);
        // A refused page explains itself in exactly one box, and an accepted one stays silent.
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.accepted ? 0u : 1u);
    }
    EXPECT_TRUE(w.DemImportPar->CreateHillshading.Filename.endsWith(QStringLiteral("r_DTM_") + s_HillShading +
                                                                     QStringLiteral(".jpg")));
    EXPECT_FALSE(w.HillShadingPreviewBtn->isEnabled());
    // Without its picture a hint shows the option's text.
    auto* hint = w.findChild<QToolButton*>(QStringLiteral("Slope1HintBtn"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->toolTip(), s_SlopeContinuous);
    hint->click();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // The class editor's Remove: not for the first class, not with two left.
    w.SetupPage(7);
    // A reference to the list the editor works on, so its size follows each click on Remove.
    auto& classes = w.DemImportPar->ClassifyVegetationHeight.ClassList;
    ASSERT_GT(classes.size(), 2u);
    w.VegetationClassesB->setCurrentRow(0);
    EXPECT_FALSE(w.VegetationRemoveClassBtn->isEnabled());
    w.VegetationClassesB->setCurrentRow(1);
    EXPECT_TRUE(w.VegetationRemoveClassBtn->isEnabled());
    // Row 1 is selected again after each removal, because the button depends on the selected row.
    // When the loop ends row 1 is still selected, so the button can be off just because two
    // classes are left.
    while (classes.size() > 2)
        w.VegetationRemoveClassBtn->click(), w.VegetationClassesB->setCurrentRow(1);
    EXPECT_FALSE(w.VegetationRemoveClassBtn->isEnabled());
    w.DemImportPar.reset();
}

}  // namespace

// Without a grid in the document each product command says so in one box and
// opens nothing: the wizard would otherwise run to its end and make nothing.
TEST_F(DemWizardDialog, ProductCommandsRefuseAMapWithoutAModel)
{
    int dialogs = 0;
    Platform::SetModalAnswerer([&](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    // Binds the page number by value and returns a call without arguments, so wizard pages and
    // separate dialogs fit into one table.
    const auto wizard = [](int panel) {
        return [panel] { FeatureMenus::Routines().at(QStringLiteral("TDemWizardDlg.Command"))({QStringList(), panel}); };
    };
    const std::pair<QString, std::function<void()>> commands[] = {
        {s_CreateContourLinesCaption, wizard(3)},
        {s_CreateHypsometricMapCaption, wizard(4)},
        {s_CreateHillshadingCaption, wizard(5)},
        {s_CalculateSlopeGradient, wizard(6)},
        {s_ClassifyVegetationHeight, wizard(7)},
        {s_ExtractFeatures, wizard(8)},
        {s_CreateHypsometricMapCaption, [] { EXPECT_FALSE(TDemHypsometricMapDlg::Command()); }},
        {s_CreateHillshadingCaption, [] { EXPECT_FALSE(TDemHillShadingDlg::Command()); }},
        {s_ClassifyVegetationHeight, [] { EXPECT_FALSE(TDemVegetationHeightDlg::Command()); }},
    };
    for (const auto& [product, run] : commands) {
        SCOPED_TRACE(product.toStdString());
        ZelkTest::ResetBoxes();
        run();
        EXPECT_EQ(dialogs, 0);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, product + QStringLiteral(": ") + s_NoDemLoaded);
        EXPECT_TRUE(Steps.isEmpty());
    }
    // The folder still holds nothing but the map, so no command left an output file behind before
    // refusing.
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files), QStringList({QStringLiteral("m.kmd")}));
}

// A map without line symbols is told once, in words, on leaving the contour page.
TEST_F(DemWizardDialog, ContourPageOfAMapWithoutLineSymbolsSaysSoOnce)
{
    // A model is needed here, or the command would refuse at once and the contour page would never
    // open.
    DocumentDem(QStringLiteral("area_DTM.kmdDem"), 40000, 46000);
    const QString kept[3] = {s_SymbolNotFound, s_LineSymbols, s_SymNumNotCorr};
    const auto restore = qScopeGuard([&kept] {
        s_SymbolNotFound = kept[0];
        s_LineSymbols = kept[1];
        s_SymNumNotCorr = kept[2];
    });
    // The interface texts are global variables, so they get fixed values for the comparison and
    // the guard puts the old ones back. The third text is set too: if the page used it, the box
    // would not match.
    s_SymbolNotFound = QStringLiteral("Symbol not found");
    s_LineSymbols = QStringLiteral("Line symbols");
    s_SymNumNotCorr = QStringLiteral("The symbol number is not correct.");
    int panel = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& w = static_cast<TDemWizardDlg&>(d);
        EXPECT_EQ(w.ContourSymbolCb[0]->count(), 0);
        Next();
        panel = w.CurrentPanel;
        w.CancelBtn->click();
        return w.result();
    });
    TDemWizardDlg::Command({}, 3);
    EXPECT_EQ(panel, 3);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, QStringLiteral("Symbol not found\r\nLine symbols"));
    EXPECT_TRUE(Steps.isEmpty());
}

// A map saved in a folder proposes its model there; a map not yet saved has
// no folder and proposes it beside its input, never the folder the program
// was started from.
TEST_F(DemWizardDialog, TheModelIsProposedInTheMapsFolderOrBesideItsInput)
{
    const QString input = Folder.File(QStringLiteral("input/points.xyz"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(input).absolutePath()));
    const QString kept = Kmd->FileName;
    const auto back = qScopeGuard([&] { Kmd->FileName = kept; });
    TDemWizardDlg& w = W();
    w.DemImportPar = std::make_unique<TDemImportParameter>();
    // The input is entered directly and the file itself is not created; its folder is all that the
    // proposal needs.
    w.DtmPaths = {input};
    struct Case { const char* what; QString map; QString folder; };
    // The third map has a title but no folder. Taken as a relative path it would resolve to the
    // current directory, so such a name has to count as not yet saved.
    const Case cases[] = {
        {"saved map", Folder.File(QStringLiteral("map.kmd")), QFileInfo(Folder.File(QStringLiteral("map.kmd"))).absolutePath()},
        {"new map", QString(), QFileInfo(input).absolutePath()},
        {"new map with a title", QStringLiteral("Map 1"), QFileInfo(input).absolutePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kmd->FileName = c.map;
        // The same parameter set serves all three cases, so each set-up has to work out the
        // proposal anew and not keep the previous folder.
        w.SetupPage(1);
        EXPECT_EQ(QFileInfo(w.DemImportPar->CreateKmdDem->KmdDemFileName).absolutePath(), c.folder);
        EXPECT_EQ(QFileInfo(w.FilenameB->text()).fileName(), QStringLiteral("points.kmdDem"));
    }
}
