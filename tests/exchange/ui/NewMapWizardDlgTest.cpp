// NewMapWizardDlgTest.cpp — the new-map wizard driven offscreen as a user
// would: templates written by our own map writer, a Spanish map placed by
// the web map's address and filled from a local feature service; and the
// embedded browser following a page's own moves where it can start.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QAbstractButton>

#include "coords/MagneticDeclination.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/WebMapView.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "exchange/GeodataFixture.h"
#include "exchange/ui/NewMapWizardDlg.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"

#include <unistd.h>
#include <QScopeGuard>
#include "support/TestSupport.h"

using namespace GeodataTest;
using namespace GeodataProcessingData;

namespace {

// Coordinates are metres in the grid asked for. The MultiPolygon has two polygons, each an outer
// ring followed by a hole, and has to become two area objects. The LineString becomes one line
// object.
const char* const Features = R"({"type":"FeatureCollection","features":[
 {"type":"Feature","properties":{"isom_code":"513.000"},"geometry":{"type":"MultiPolygon","coordinates":[
   [[[440000,4474000],[440100,4474000],[440100,4474100]],[[440010,4474010],[440020,4474010],[440020,4474020]]],
   [[[440200,4474000],[440300,4474000],[440300,4474100]],[[440210,4474010],[440220,4474010],[440220,4474020]]]]}},
 {"type":"Feature","properties":{"isom_code":"201.100"},"geometry":{"type":"LineString","coordinates":[[440000,4474000],[440050,4474050]]}}
]})";

// Gives the wizard a symbol folder of its own, filled by Template, and a local server in place of
// the Spanish one. The declination service is marked as down and the browser as unavailable, so
// the tests do not wait for outside services. The settings changed are saved first and put back in
// TearDown, and maps listed in Made are closed there.
class NewMapWizardDlg_ : public TGeodataFixture {
protected:
    void SetUp() override
    {
        TGeodataFixture::SetUp();
        SavedFolder = Cfg.DefaultSymbolFolder;
        SavedDown = MagneticDeclination::WebServiceIsDown;
        SavedForce = TWebMapView::ForceUnavailable;
        MagneticDeclination::WebServiceIsDown = true;
        TWebMapView::ForceUnavailable = true;
        Symbols = Folder.File("symbols");
        QDir().mkpath(Symbols);
        Cfg.DefaultSymbolFolder = Symbols;
        Servers().SpanishServer = Url("");
        Servers().WebMapSite.clear();
    }
    void TearDown() override
    {
        ZelkTest::InstallRecordingAnswerers();
        // The new maps are closed first and the fixture's own map is made current again, before
        // the base tears down. Otherwise the current map could be one that has just been closed.
        for (TKmd* k : Made)
            Files::CloseDocument(k);
        SetCurrentKmd(Kmd);
        Cfg.DefaultSymbolFolder = SavedFolder;
        MagneticDeclination::WebServiceIsDown = SavedDown;
        TWebMapView::ForceUnavailable = SavedForce;
        TGeodataFixture::TearDown();
    }
    // A template of our own writer, its header changed as asked.
    void Template(const QString& name, int16_t version = CurrentZelkFileVersion, uint8_t type = 0)
    {
        const QString file = Symbols + "/" + name;
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // recorded all the same.
        ASSERT_TRUE(WriteNewMapFile(file, false));
        QFile f(file);
        // ReadWrite does not truncate, so everything behind the header stays as the writer left
        // it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        TFileHeader h;
        h.FromBytes(f.read(TFileHeader::Size()));
        h.Version = version;
        h.FileType = type;
        // Reading has moved the position past the header. Without going back, the new header would
        // be written over the data behind it.
        f.seek(0);
        f.write(h.ToBytes());
    }
    static QStringList Listed(const QListWidget* lb)
    {
        QStringList names;
        for (int i = 0; i < lb->count(); ++i)
            names << lb->item(i)->text();
        return names;
    }

    QString Symbols;
    QString SavedFolder;
    bool SavedDown = false, SavedForce = false;
    // Not owned through the vector. A test adds a map as soon as the wizard has made it, so that
    // TearDown closes it even if a later ASSERT ends the test.
    std::vector<TKmd*> Made;
};

TEST_F(NewMapWizardDlg_, ASpanishMapIsCreatedPlacedAndFilledFromTheService) {
    // The only template that should be listed; its extension in capitals must not keep it out. Of
    // the other four, one has a newer version, one has another file type and two are left out by
    // name alone.
    Template("ruzadidazazo map isom 2017 15 000.KMD");
    Template("A newer one.kmd", CurrentZelkFileVersion + 1);
    Template("A course project.kmd", CurrentZelkFileVersion, 1);
    Template("Color Swatch.kmd");
    Template("golf course map.kmd");
    Serve("/ZELK.ashx", Features);
    const QString mapFile = Folder.File("madrid.kmd");
    QStringList templates, refused;
    bool crtChecked = true;
    QString extent, grid;
    int pageAfterEarlyNext = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // Another dialog opened on the way would also land here; it is turned down rather than
        // taken for the wizard.
        auto* w = dynamic_cast<TNewMapWizardDlg*>(&d);
        if (!w)
            return int(QDialog::Rejected);
        // The service's host is set: Spain can be chosen.
        w->CountryLb->setCurrentRow(3);
        EXPECT_TRUE(w->SpainGb->isVisibleTo(w));
        EXPECT_TRUE(w->MapTypeButton(60)->isEnabled());
        w->NextBtn->click();
        EXPECT_EQ(w->CurrentPanel, 1);
        templates = Listed(w->LoadSymbolSetFromLB);
        crtChecked = w->UseCrtFileCb->isChecked();
        // The template must be preselected, as the test never chooses one. currentItem is null
        // when nothing is current, hence the fallback to an empty text.
        EXPECT_EQ(w->LoadSymbolSetFromLB->currentItem() ? w->LoadSymbolSetFromLB->currentItem()->text() : "",
                  "ruzadidazazo map isom 2017 15 000.KMD");
        w->FileNameE->setText(mapFile);
        w->MapScaleE->setText("10000");
        w->NextBtn->click();
        EXPECT_EQ(w->CurrentPanel, 2);
        // The last page uses the same button to create the map, so each later click on it is an
        // attempt to create.
        EXPECT_EQ(w->NextBtn->text(), s_Create);
        // Nothing before the web map gave a position.
        w->NextBtn->click();
        pageAfterEarlyNext = w->CurrentPanel;
        // Called as the browser would on a new address. The fragment holds zoom, latitude and
        // longitude: 15, 40.4170 and -3.7000. That longitude lies between 6 and 0 degrees west,
        // which is UTM zone 30, the number looked for in the coordinate system's label.
        w->ebSourceChanged("https://site/#map=15/40.4170/-3.7000&layers=N");
        // The proposals are read now, because the extent is typed over below.
        grid = w->CoordinateSystemL->text();
        extent = w->ExtentMinimumEastingE->text() + " " + w->ExtentMaximumNorthingE->text();
        // The service is asked for this extent.
        w->ExtentMinimumEastingE->setText("439500");
        w->ExtentMaximumEastingE->setText("441000");
        w->ExtentMinimumNorthingE->setText("4473500");
        w->ExtentMaximumNorthingE->setText("4475000");
        w->NextBtn->click();
        return w->result();
    });
    NewMapWizardDlg().Command();
    // Fatal, so that the fixture's own map never gets into Made, where TearDown would close it as
    // one of the wizard's.
    ASSERT_NE(CurrentKmd, Kmd);
    Made.push_back(CurrentKmd);
    // Our own templates of the current version and file type, no excluded names.
    EXPECT_EQ(templates, QStringList{"ruzadidazazo map isom 2017 15 000.KMD"});
    EXPECT_FALSE(crtChecked);
    EXPECT_EQ(pageAfterEarlyNext, 2);
    EXPECT_TRUE(grid.contains("30")) << grid.toStdString();
    EXPECT_NE(extent, "0 0");
    EXPECT_TRUE(QFileInfo(mapFile).isFile());
    const TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    EXPECT_EQ(cs.GridZone, 2030);
    // The offsets match the middle of the typed extent, 440250 east and 4474250 north, taken to
    // whole thousands.
    EXPECT_EQ(cs.RealWorldOfsX, 440000);
    EXPECT_EQ(cs.RealWorldOfsY, 4474000);
    EXPECT_DOUBLE_EQ(cs.MapScale, 10000);
    // A single request: the early Next, refused for want of a position, must not have asked the
    // service.
    ASSERT_EQ(Server.Requests.size(), 1u);
    // The box is minimum east, minimum north, maximum east, maximum north, exactly as typed. The
    // srid is the EPSG code of UTM zone 30 north.
    EXPECT_EQ(Server.Requests[0].Target, "/ZELK.ashx?srid=32630&bbox=439500,4473500,441000,4475000");
    // Two areas with a hole each and a line, with the symbols of the set.
    std::vector<int32_t> symbols;
    TZelkObject o;
    // Object numbers start at 1 and run to nIndex inclusive. Entries that cannot be read or have
    // no symbol are passed over.
    for (uint32_t l = 1; l <= CurrentKmd->nIndex; ++l)
        if (CurrentKmd->GetObject(l, o, false) && o.Sym > 0)
            symbols.push_back(o.Sym);
    // The comparison also fixes the order: the two areas first, then the line, as in the response.
    EXPECT_EQ(symbols, (std::vector<int32_t>{513100, 513100, 201001}));
}

TEST_F(NewMapWizardDlg_, WithoutTheServiceSpainIsOffAndTheHintNamesTheSetting) {
    // Undoes the address set in SetUp. It has to happen before Command, since the wizard decides
    // from it whether Spain can be chosen.
    Servers().SpanishServer.clear();
    QString hint;
    bool enabled = true;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* w = dynamic_cast<TNewMapWizardDlg*>(&d);
        if (!w)
            return int(QDialog::Rejected);
        w->CountryLb->setCurrentRow(3);
        enabled = w->MapTypeButton(60)->isEnabled();
        hint = w->MapTypeButton(60)->toolTip();
        w->NextBtn->click();   // no map type: refused
        EXPECT_EQ(w->CurrentPanel, 0);
        return int(QDialog::Rejected);
    });
    NewMapWizardDlg().Command();
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(hint.contains("Geodata\\SpanishGeodataServer"));
    // No map was made, so the fixture's own is still the current one and nothing needs closing.
    EXPECT_EQ(CurrentKmd, Kmd);
}

TEST_F(NewMapWizardDlg_, PageZeroRulesOfTheCountries) {
    const QString savedKey = GoogleApiKey;
    QStringList errors;
    // Three states: -1 if the answerer never got that far, otherwise 0 or 1 from acceptDrops.
    int swedenDrops = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* w = dynamic_cast<TNewMapWizardDlg*>(&d);
        if (!w)
            return int(QDialog::Rejected);
        // The elevation service needs its key.
        EXPECT_FALSE(w->CreateContoursFromGoogleMapsApiCb->isEnabled());
        // Maastokartta turns the Finnish point-cloud products off.
        w->CountryLb->setCurrentRow(1);
        w->MapTypeButton(32)->click();
        // The first check is on the tick and the second on a different box being greyed: the map
        // type does both to these products.
        EXPECT_FALSE(w->FI_CreateContoursFromLidarCb->isChecked());
        EXPECT_FALSE(w->FI_CreateVegetationBaseMapCb->isEnabled());
        // Sweden takes point clouds and GeoPackages dropped on it, nothing else.
        w->CountryLb->setCurrentRow(4);
        swedenDrops = w->acceptDrops();
        // Sorted by extension whatever its case: .LAZ and .las go to the point clouds, .gpkg to
        // the topographic data, and the text file is dropped without a trace in either list.
        w->DropFiles({"/data/a.LAZ", "/data/b.las", "/data/t.gpkg", "/data/notes.txt"});
        EXPECT_EQ(w->SE_LidarFullFilenameSl, (QStringList{"/data/a.LAZ", "/data/b.las"}));
        EXPECT_EQ(w->SE_TopodataFullFilenameSl, QStringList{"/data/t.gpkg"});
        EXPECT_TRUE(w->SE_LidarFilesRemoveBtn->isEnabled());
        // Only the selected row is removed, and the list of full paths must follow the list box:
        // a.LAZ goes, b.las stays.
        w->SE_LidarLb->item(0)->setSelected(true);
        w->SE_FilesRemoveBtnClick(0);
        EXPECT_EQ(w->SE_LidarFullFilenameSl, QStringList{"/data/b.las"});
        // Basisplan: the cadastral survey on, the elevation and image options off;
        // without a chosen municipality the page refuses to go on.
        w->CountryLb->setCurrentRow(5);
        // Both boxes are first set to the opposite of what is expected, so that the checks below
        // show the effect of the map type and not a default.
        w->CH_ImportSwissTLM3DAmtlicheVermessungCb->setChecked(false);
        w->CH_LoadSWISSIMAGECb->setChecked(true);
        w->MapTypeButton(22)->click();
        EXPECT_TRUE(w->CH_ImportSwissTLM3DAmtlicheVermessungCb->isChecked());
        EXPECT_FALSE(w->CH_LoadSWISSIMAGECb->isChecked());
        w->NextBtn->click();
        EXPECT_EQ(w->CurrentPanel, 0);
        // Accepting drops was switched on for Sweden and has to be off again for another country.
        EXPECT_FALSE(w->acceptDrops());
        return int(QDialog::Rejected);
    });
    // The answerer runs only inside Command, so clearing the key here is early enough for its
    // first check. The key is global and is put back straight after.
    GoogleApiKey.clear();
    NewMapWizardDlg().Command();
    GoogleApiKey = savedKey;
    EXPECT_EQ(swedenDrops, 1);
    for (const auto& b : ZelkTest::ShownBoxes())
        errors << b.Request.Text;
    // Other boxes may have been shown as well; it is enough that the refusal is among them.
    EXPECT_FALSE(errors.filter("NextBtnClick: Please select an item!").isEmpty()) << errors.join('|').toStdString();
}

// The page's own script moves the map; the wizard's fields follow.
TEST_F(NewMapWizardDlg_, TheBrowserReportsFragmentChanges) {
    // Takes back what SetUp forced, as this test needs the real browser. It must come before
    // IsAvailable is asked.
    TWebMapView::ForceUnavailable = SavedForce;
    // As root the browser's sandbox would end the program: this test turns it off.
    const bool hadSandboxSetting = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (geteuid() == 0 && !hadSandboxSetting)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Runs on every way out, including the skips and a failed ASSERT below, which return from the
    // middle of the test.
    const auto restore = qScopeGuard([hadSandboxSetting] {
        if (!hadSandboxSetting)
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    });
    if (!TWebMapView::IsAvailable())
        GTEST_SKIP() << "Qt WebEngine cannot start here (no renderer program, or built without it)";
    Template("Ruzadidazazo Map ISOM 2017 15 000.kmd");
    // The script changes only the fragment, 200 ms after the page has loaded. No new page is
    // fetched, so the wizard can learn of the move only from the changed address.
    ZelkTest::TFakeResponse page = ZelkTest::TFakeResponse::Ok("<!doctype html><html><body>map<script>setTimeout(function(){location.hash='map=14/47.0/8.0';},200);</script></body></html>");
    page.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    Server.Routes["/"] = page;
    Servers().WebMapSite = Url("");
    // The site is kept without a slash at its end, whatever Url gives for an empty path.
    while (Servers().WebMapSite.endsWith('/'))
        Servers().WebMapSite.chop(1);
    QString easting;
    bool started = false;
    int panel = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* w = dynamic_cast<TNewMapWizardDlg*>(&d);
        if (!w)
            return int(QDialog::Rejected);
        w->MapTypeButton(11)->click();   // worldwide: no start position
        w->NextBtn->click();
        w->FileNameE->setText(Folder.File("web.kmd"));
        w->NextBtn->click();
        panel = w->CurrentPanel;
        w->show();   // the answerer stands in for the modal loop: the page runs in a shown window
        QElapsedTimer t;
        t.start();
        // Ends as soon as the zoom from the page's fragment has arrived, or when the time is up.
        // Each round handles events for at most 50 ms, without which neither the browser nor the
        // wizard would get on.
        while (t.elapsed() < ZelkTest::WaitMs && w->Position.ZoomLevel != 14) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // Remembers that the page was asked for at all. This later separates a browser that
            // does not load here, which is a skip, from one that loads but whose move is not
            // followed, which is a failure.
            started = started || !Server.Requests.empty();
        }
        easting = w->ExtentMinimumEastingE->text();
        return int(QDialog::Rejected);
    });
    NewMapWizardDlg().Command();
    if (CurrentKmd != Kmd)
        Made.push_back(CurrentKmd);
    // Closed with the wizard: no page is left for the application's end.
    EXPECT_EQ(NewMapWizardDlg().findChild<QWidget*>(QStringLiteral("WebMapViewBrowser")), nullptr);
    // Checked before the skip, so that a wizard that did not reach its last page fails the test
    // instead of passing for a browser that would not start.
    ASSERT_EQ(panel, 2);
    if (!started)
        GTEST_SKIP() << "Qt WebEngine did not load the page here";
    // The wizard object outlives its dialog run, so the position can still be read here. Zoom 14
    // and latitude 47.0 come from the page's fragment.
    EXPECT_EQ(NewMapWizardDlg().Position.ZoomLevel, 14);
    EXPECT_DOUBLE_EQ(NewMapWizardDlg().Position.WgsLatitude, 47.0);
    // The extent field has to follow the position too; it was read before the wizard closed.
    EXPECT_NE(easting, "0");
}

}  // namespace
