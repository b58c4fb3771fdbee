/*
 * Tests the WMS window against a small HTTP server on the loopback interface, from reading a
 * server's capabilities to adding a layer to the map's background list. The fixture writes server
 * files into the user's folder before it makes the dialog, and replaces the secret store, the HTTP
 * client and other globals until the test is over. The usual path is to show the window, select a
 * server, connect, choose a layer and add it. Tests call the dialog's handlers directly and read
 * the outcome from its controls, the server's request list, the map's records and the recorded
 * boxes.
 */
#include "background/ui/WmsDlg.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "background/BackgroundMapFixture.h"
#include "background/WmsFixture.h"
#include "background/WmsLoopServer.h"
#include "background/WmsHttp.h"
#include "background/WmsMap.h"
#include "background/ui/WmsServerDlg.h"
#include "coords/CooSys.h"
#include "online/Http.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "shell/FeatureMenus.h"

using namespace ZelkTest;

namespace {

// One unnamed group with two named layers fills three grid rows: 0 is the group, 1 is roads, 2 is
// Rivers. The coordinate system stands only on the group, and WMS layers inherit it from their
// parent. Tests rely on these row numbers and on the two picture formats.
const QByteArray WmsDlgTestCapabilities =
    "<?xml version=\"1.0\"?><WMS_Capabilities version=\"1.3.0\"><Capability><Request><GetMap><Format>image/png"
    "</Format><Format>image/jpeg</Format></GetMap></Request><Layer><Title>Group</Title><CRS>EPSG:32632</CRS>"
    "<Layer><Name>roads</Name><Title>Main Roads</Title></Layer><Layer><Name>Rivers</Name><Title>water</Title>"
    "</Layer></Layer></Capability></WMS_Capabilities>";

// A georeferenced map, the window, and two servers in the user's folder, the
// first on the loopback interface.
class WmsDlgTest : public BgTest::TBackgroundMapTest {
protected:
    // The folder is emptied before the server files are written, and the dialog is made last, when
    // the map, the client and the files are in place.
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        SavedStore = std::move(TWmsWmts::SecretStore);
        TWmsWmts::SecretStore = std::make_unique<TFakeSecretStore>();
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        // A proxy taken from the environment could lead the loopback requests elsewhere, so these
        // variables are removed and their old values kept.
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
            SavedEnv.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
        SavedWorkArea = ActiveWorkAreaHook;
        // This fixed size comes back as WIDTH=100&HEIGHT=70 in the GetMap request that the add
        // test checks.
        ActiveWorkAreaHook = [] { return QSize(100, 70); };
        UserFolder = TWmsWmts::GetUserPath(false);
        QDir(UserFolder).removeRecursively();
        QDir().mkpath(UserFolder);
        Kmd = MakeMap("maps/map.kmd");
        ASSERT_NE(Kmd, nullptr);
        // GridZone takes the program's own key and not an EPSG code, so the key is looked up.
        // 32632 is the system the test capabilities offer, which lets a layer fit the map without
        // a complaint.
        int32_t key = 0;
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32632, key));
        Kmd->ScaleCs->GridZone = key;
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->RealWorldOfsX = 500000;
        Kmd->ScaleCs->RealWorldOfsY = 5200000;
        if (!Kmd->View) Kmd->View = std::make_unique<TView>(Kmd);
        // A request with GetCapabilities in its path gets the XML; anything else gets a picture
        // made to suit the request.
        Server.Handler = [](const QString& path) {
            if (path.contains("GetCapabilities")) return TLoopAnswer{"200 OK", "text/xml", WmsDlgTestCapabilities, 0};
            return TLoopAnswer{"200 OK", "image/png", GetMapImage(path), 0};
        };
        WriteServer("Alpha", Server.Base() + "/wms?");
        // The tests select Beta but never connect to it, so nothing has to answer at its address.
        WriteServer("Beta", "http://127.0.0.1:9/none?");
        InstallWmsDlg();
        Dlg = std::make_unique<TWmsDlg>();
    }
    void TearDown() override {
        // The dialog goes first, while the service list and the map it works with still exist.
        Dlg.reset();
        UninstallWmsDlg();
        // Removes only folders below the program's temporary folder. An empty path is ruled out
        // explicitly because QDir takes it as the current directory.
        for (const auto& s : WmsWmts.ServiceList)
            if (!s->TemporaryFolder.isEmpty() && s->TemporaryFolder.startsWith(Platform::TempFolder()))
                QDir(s->TemporaryFolder).removeRecursively();
        // ActServer points to an entry of ServiceList, so it is cleared before the entries go.
        WmsWmts.ActServer = nullptr;
        WmsWmts.ServiceList.clear();
        QDir(UserFolder).removeRecursively();
        TWmsWmts::SecretStore = std::move(SavedStore);
        HttpDlg = std::move(SavedClient);
        // A null value means that the variable was not set before; it then stays unset.
        for (const auto& [name, value] : SavedEnv)
            if (!value.isNull()) qputenv(name.constData(), value);
        MapIsOpen = SavedMapIsOpen;
        ActiveWorkAreaHook = SavedWorkArea;
        Platform::SetOpenHandler(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers) ZelkTest::InstallInterfaceAnswerers();
        TBackgroundMapTest::TearDown();
    }
    // Writes the few entries that describe a WMS 1.3.0 server. The file is closed on return, so a
    // dialog shown afterwards reads it whole. UserFolder must exist already.
    void WriteServer(const QString& name, const QString& url) {
        QFile f(TWmsWmts::IniFileName(UserFolder, name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[WmsServerProperties]\nName=" + name + "\nUrl=" + url + "\nVersion=1.3.0\nServiceType=WMS\n").toUtf8());
    }
    // The server files are read when the window is shown, so the waiting events are handled before
    // a test looks at the list.
    void Show() {
        Dlg->show();
        QCoreApplication::processEvents();
    }
    // Changing the row in code is not a mouse click, so the click handler is called by hand. The
    // index counts rows of the list as shown: 0 is Alpha, 1 is Beta.
    void Select(int row) {
        Dlg->WmsServerListB->setCurrentRow(row);
        Dlg->WmsServerListBClick();
    }

    TKmd* Kmd = nullptr;
    TMapLoopServer Server;
    std::unique_ptr<TWmsDlg> Dlg;
    QString UserFolder;

private:
    std::unique_ptr<TSecretStore> SavedStore;
    std::unique_ptr<THttpClient> SavedClient;
    std::vector<std::pair<QByteArray, QByteArray>> SavedEnv;
    bool SavedMapIsOpen = false;
    std::function<QSize()> SavedWorkArea;
};

TEST_F(WmsDlgTest, ConnectFillsTheGridAndAClickShowsWhatWasRead) {
    Show();
    ASSERT_EQ(Dlg->WmsServerListB->count(), 2);
    EXPECT_EQ(Dlg->WmsLayerGrid->rowCount(), 0);
    EXPECT_FALSE(Dlg->AddLayerBtn->isEnabled());
    Select(0);
    EXPECT_TRUE(Server.Requests.empty()) << "a click asks nothing";
    Dlg->ConnectBtnClick();
    ASSERT_EQ(Server.Requests.size(), 1u);
    ASSERT_EQ(Dlg->WmsLayerGrid->rowCount(), 3);
    // The group layer has no name and cannot be chosen: the first named row is current.
    EXPECT_EQ(Dlg->CurrentLayerRow(), 1);
    Dlg->WmsLayerGrid->selectRow(0);
    EXPECT_EQ(Dlg->CurrentLayerRow(), -1);
    EXPECT_FALSE(Dlg->AddLayerBtn->isEnabled());
    Dlg->WmsLayerGrid->selectRow(2);
    EXPECT_TRUE(Dlg->AddLayerBtn->isEnabled());
    EXPECT_EQ(Dlg->WmsLayerImageFormatB->count(), 2);
    EXPECT_TRUE(Dlg->SrsEpsgL->text().startsWith("EPSG 32632"));
    EXPECT_TRUE(Dlg->WmsUrlL->text().endsWith("Request=GetCapabilities"));
    // Another server and back: the layers read before show again, unasked;
    // also after the window is shown anew, which reads the files again.
    Select(1);
    EXPECT_EQ(Dlg->WmsLayerGrid->rowCount(), 0);
    Select(0);
    EXPECT_EQ(Dlg->WmsLayerGrid->rowCount(), 3);
    Dlg->close();
    Show();
    EXPECT_EQ(Dlg->WmsServerListB->currentRow(), 0);
    EXPECT_EQ(Dlg->WmsLayerGrid->rowCount(), 3);
    EXPECT_EQ(Server.Requests.size(), 1u);
    EXPECT_TRUE(ShownBoxes().empty());
}

// The server of request rule 1 shows row 174 of its grid (the header row
// counted) at the top and current once it lists more than 174 rows; with
// fewer, or on any other server, the grid keeps the row its filling chose.
TEST_F(WmsDlgTest, RuleOneShowsRow174OfALongList) {
    WmsMap::TRequestRules& rules = WmsMap::Rules();
    const QString kept = rules.GridTopRowServerUrl;
    // The rules are global. The guard puts the address back even when an ASSERT leaves the test
    // early.
    const auto back = qScopeGuard([&] { rules.GridTopRowServerUrl = kept; });
    struct Case { const char* what; int layers; bool rule; int current; };
    // Grid rows count from 0 without the header, so row 174 with the header counted is index 173.
    // The group adds a row: 300 layers make 301 rows and index 173 exists, while 150 layers make
    // 151 and the current row stays 1, the first named one. The last case is as long as the first
    // but lacks the rule.
    const Case cases[] = {
        {"rule 1, 300 layers", 300, true, 173},
        {"rule 1, 150 layers", 150, true, 1},
        {"another server, 300 layers", 300, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray caps = "<?xml version=\"1.0\"?><WMS_Capabilities version=\"1.3.0\"><Capability><Request><GetMap>"
                          "<Format>image/png</Format></GetMap></Request><Layer><Title>Group</Title><CRS>EPSG:32632</CRS>";
        for (int i = 0; i < c.layers; ++i)
            caps += "<Layer><Name>l" + QByteArray::number(i) + "</Name><Title>t</Title></Layer>";
        caps += "</Layer></Capability></WMS_Capabilities>";
        Server.Handler = [caps](const QString&) { return TLoopAnswer{"200 OK", "text/xml", caps, 0}; };
        // The rule is tied to the server by its address, so the loopback base switches it on, and
        // the empty string must match no server.
        rules.GridTopRowServerUrl = c.rule ? Server.Base() : QString();
        Dlg = std::make_unique<TWmsDlg>();
        Show();
        Select(0);
        Dlg->ConnectBtnClick();
        ASSERT_EQ(Dlg->WmsLayerGrid->rowCount(), c.layers + 1);
        EXPECT_EQ(Dlg->WmsLayerGrid->currentRow(), c.current);
        Dlg->close();
        // Layers once read are kept with their server, so the list is emptied before the next
        // case; otherwise selecting the server would show the old layers.
        WmsWmts.ActServer = nullptr;
        WmsWmts.ServiceList.clear();
    }
}

TEST_F(WmsDlgTest, SearchFindsLayersByNameAndTitleIgnoringCase) {
    Show();
    Select(0);
    Dlg->ConnectBtnClick();
    Dlg->WmsSearchSb->setText("");
    Dlg->WmsSearchSbChange();
    // An empty search lists every grid row, the unnamed group included.
    EXPECT_EQ(Dlg->WmsSearchLb->count(), 3);
    // The word occurs only in the title "water" of the layer named Rivers, so this covers both the
    // title search and the ignored case. The double click must then lead to grid row 2, clear the
    // search and hide its list.
    Dlg->WmsSearchSb->setText("WATER");
    Dlg->WmsSearchSbChange();
    ASSERT_EQ(Dlg->WmsSearchLb->count(), 1);
    EXPECT_EQ(Dlg->WmsSearchLb->item(0)->text(), "Rivers, water");
    Dlg->WmsSearchLb->setCurrentRow(0);
    Dlg->WmsSearchLbDblClick();
    EXPECT_EQ(Dlg->CurrentLayerRow(), 2);
    EXPECT_TRUE(Dlg->WmsSearchSb->text().isEmpty());
    EXPECT_FALSE(Dlg->WmsSearchLb->isVisible());
}

TEST_F(WmsDlgTest, AddPutsTheLayerUnderTheMapThroughTheMenuRoutine) {
    ASSERT_TRUE(FeatureMenus::HasRoutine("TWmsDlg.Command"));
    Show();
    Select(0);
    Dlg->ConnectBtnClick();
    // The view's stored drawing area is emptied before adding. The picture size expected below is
    // that of the work area hook in SetUp.
    Kmd->View->DrawingAreaRealWorld = LRect{};
    Dlg->LayerAsWmsOnlineRb->setChecked(true);
    // No grid row is selected here: connecting has made the first named row current, which is why
    // the record names roads.
    Dlg->AddLayerBtnClick();
    ASSERT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    const QString record = Kmd->Bm->BackgroundMapList.Strings(0);
    // Field k of a record holds the server's name and field l the layer's. The renaming test
    // relies on the same fields.
    EXPECT_EQ(GetStrField(record, 'k'), "Alpha");
    EXPECT_EQ(GetStrField(record, 'l'), "roads");
    EXPECT_TRUE(Server.Requests.back().contains("REQUEST=GetMap"));
    EXPECT_TRUE(Server.Requests.back().contains("WIDTH=100&HEIGHT=70"));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WmsDlgTest, ControlsFollowTheChosenWayOfAdding) {
    Show();
    Select(0);
    Dlg->ConnectBtnClick();
    // folder tells whether the offline folder button is enabled, extent whether the resolution and
    // extent controls are. Adding online needs neither, a whole offline map needs a folder, and a
    // user-defined extent needs both.
    struct Case {
        QRadioButton* option;
        bool folder, extent;
    } cases[] = {{Dlg->LayerAsWmsOnlineRb, false, false},
                 {Dlg->LayerAsBackgroundMapOfflineRb, true, false},
                 {Dlg->LayerUserDefinedExtentAsBackgroundMapOfflineRb, true, true}};
    for (const Case& c : cases) {
        c.option->setChecked(true);
        EXPECT_EQ(Dlg->WmsOfflineFolderBtn->isEnabled(), c.folder);
        EXPECT_EQ(Dlg->ResolutionB->isEnabled(), c.extent);
        EXPECT_EQ(Dlg->SetExtentToCurrentViewBtn->isEnabled(), c.extent);
    }
    EXPECT_EQ(Dlg->ResolutionB->text(), "0.25");
}

TEST_F(WmsDlgTest, RenamingAServerRewritesTheMapsRecords) {
    // Both records name Alpha in field k, but the second lacks the m1 and l fields that the first
    // one has. Renaming must change the first and leave the second as it is.
    AddRecord(*Kmd, "alpha.png\ts1\tm1\tkAlpha\tlroads");
    AddRecord(*Kmd, "other.png\ts1\tkAlpha");
    Show();
    Select(0);
    // Both answers must be in place before the click, as the handler runs through the warning and
    // the server dialog before it returns. The queue serves the message box, the answerer the
    // dialog.
    QueueAnswers({Platform::IDOK});   // the warning: the map uses the server
    Platform::SetModalAnswerer([](QDialog& d) {
        if (auto* s = dynamic_cast<TWmsServerDlg*>(&d)) {
            s->WmsServerNameE->setText("Gamma");
            return int(Platform::IDOK);
        }
        return int(Platform::IDCANCEL);
    });
    Dlg->EditBtnClick();
    EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(0), 'k'), "Gamma");
    EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(1), 'k'), "Alpha");   // not an online map
    // The file name is derived from the server's name, so renaming must leave a file under the new
    // name and none under the old.
    EXPECT_FALSE(QFileInfo::exists(TWmsWmts::IniFileName(UserFolder, "Alpha")));
    EXPECT_TRUE(QFileInfo::exists(TWmsWmts::IniFileName(UserFolder, "Gamma")));
    ASSERT_EQ(ShownBoxes().size(), 1u);
}

TEST_F(WmsDlgTest, RemovedServerIsNeverActiveAgain) {
    Show();
    Select(0);
    Dlg->RemoveBtnClick();
    // With Alpha gone, Beta moves up to index 0, and ActServer must point to it and no longer to
    // the removed entry. After the second removal the index is -1, the pointer is null, and only
    // adding a server remains possible.
    ASSERT_EQ(WmsWmts.ServiceList.size(), 1u);
    ASSERT_NE(WmsWmts.ActServer, nullptr);
    EXPECT_EQ(WmsWmts.ActServer->Name, "Beta");   // now at the same place
    EXPECT_EQ(Dlg->ServerIndex, 0);
    Dlg->RemoveBtnClick();
    EXPECT_TRUE(WmsWmts.ServiceList.empty());
    EXPECT_EQ(WmsWmts.ActServer, nullptr);
    EXPECT_EQ(Dlg->ServerIndex, -1);
    EXPECT_FALSE(Dlg->ConnectBtn->isEnabled());
    EXPECT_FALSE(Dlg->AddLayerBtn->isEnabled());
    EXPECT_TRUE(Dlg->AddBtn->isEnabled());
    EXPECT_TRUE(QDir(UserFolder).entryList({"*.ini"}, QDir::Files).isEmpty());
}

TEST_F(WmsDlgTest, OfflineFolderIsStoredWithTheMapAndReset) {
    Show();
    const QString chosen = Folder.File("offline");
    QDir().mkpath(chosen);
    // Replaces the folder picker. chosen is captured by reference, so the picker may run only
    // while this test's body does.
    Dlg->ChooseFolder = [&](const QString&, QString& folder) {
        folder = chosen;
        return true;
    };
    Dlg->WmsOfflineFolderBtnClick();
    EXPECT_EQ(Dlg->WmsOfflineFolderE->text(), chosen + u'/');
    // The folder is kept in the first field of the map's WmsPar, with a slash at its end. Deleting
    // empties that field, and the edit box then falls back to the map file's own folder.
    EXPECT_EQ(GetFirstField(Kmd->WmsPar), chosen + u'/');
    Dlg->WmsOfflineFolderDeleteBtnClick();
    EXPECT_TRUE(GetFirstField(Kmd->WmsPar).isEmpty());
    EXPECT_EQ(Dlg->WmsOfflineFolderE->text(), QFileInfo(Kmd->FileName).absolutePath() + u'/');
}

TEST_F(WmsDlgTest, UrlLabelOpensOnlyWebAddresses) {
    QStringList opened;
    // Records what would be opened instead of opening it. The label's text is set directly, so no
    // server has to be selected.
    Platform::SetOpenHandler([&](const QString& what, QString&) {
        opened << what;
        return true;
    });
    for (const char* text : {"file:///etc/passwd", "javascript:alert(1)", "/home/user", "https://h/wms?x=1",
                             "http://h/wms"}) {
        Dlg->WmsUrlL->setText(QString::fromLatin1(text));
        Dlg->WmsUrlLClick();
    }
    EXPECT_EQ(opened, (QStringList{"https://h/wms?x=1", "http://h/wms"}));
}

}

// A WMTS server that offers its layer only in Web Mercator, on a map in UTM:
// Add refuses with the systems named, an ordinary box, no internal error.
TEST_F(WmsDlgTest, AWmtsLayerInAnotherSystemIsRefusedWithTheSystemsNamed) {
    // The layer links to a single tile matrix set, web, whose system is EPSG:3857, while the
    // fixture's map is in 32632. One level with one tile is enough, since adding must stop at the
    // difference between the systems.
    const QByteArray caps =
        "<?xml version=\"1.0\"?><Capabilities xmlns=\"http://www.opengis.net/wmts/1.0\" "
        "xmlns:ows=\"http://www.opengis.net/ows/1.1\" version=\"1.0.0\"><Contents><Layer>"
        "<ows:Title>Ortho</ows:Title><ows:Identifier>ortho</ows:Identifier><Style isDefault=\"true\">"
        "<ows:Identifier>default</ows:Identifier></Style><Format>image/png</Format><TileMatrixSetLink>"
        "<TileMatrixSet>web</TileMatrixSet></TileMatrixSetLink><ResourceURL format=\"image/png\" resourceType=\"tile\" "
        "template=\"http://127.0.0.1:9/{TileMatrix}/{TileRow}/{TileCol}.png\"/></Layer><TileMatrixSet>"
        "<ows:Identifier>web</ows:Identifier><ows:SupportedCRS>urn:ogc:def:crs:EPSG::3857</ows:SupportedCRS>"
        "<TileMatrix><ows:Identifier>0</ows:Identifier><ScaleDenominator>559082264.0287178</ScaleDenominator>"
        "<TopLeftCorner>-20037508.3427892 20037508.3427892</TopLeftCorner><TileWidth>256</TileWidth>"
        "<TileHeight>256</TileHeight><MatrixWidth>1</MatrixWidth><MatrixHeight>1</MatrixHeight></TileMatrix>"
        "</TileMatrixSet></Contents></Capabilities>";
    Server.Handler = [caps](const QString&) { return TLoopAnswer{"200 OK", "text/xml", caps, 0}; };
    // WriteServer writes only WMS entries, so the WMTS file is made here. It is closed by hand
    // because f lives on to the end of the test, and Show must find the text on disk.
    QFile f(TWmsWmts::IniFileName(UserFolder, "Gamma"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("[WmsServerProperties]\nName=Gamma\nUrl=" + Server.Base() + "/wmts/caps.xml\nVersion=1.0.0\n"
             "ServiceType=WMTS\n").toUtf8());
    f.close();
    Show();
    // The row is looked up by name, so the test does not depend on how the list is ordered; -1
    // means that the server is missing.
    int row = -1;
    for (int i = 0; i < Dlg->WmsServerListB->count(); ++i)
        if (Dlg->WmsServerListB->item(i)->text().contains("Gamma"))
            row = i;
    ASSERT_GE(row, 0);
    Select(row);
    Dlg->ConnectBtnClick();
    // Connecting already tells the map's system is not among the server's.
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains("EPSG:32632")) << ShownBoxes()[0].Request.Text.toStdString();
    // Drops the box that came from connecting, so that the count after the add covers the refusal
    // alone.
    ResetBoxes();
    ASSERT_GE(Dlg->WmsLayerGrid->rowCount(), 1);
    // The refusal can be tested only with a layer chosen, so the last row is selected if
    // connecting has left none current.
    if (Dlg->CurrentLayerRow() < 0)
        Dlg->WmsLayerGrid->selectRow(Dlg->WmsLayerGrid->rowCount() - 1);
    Dlg->LayerAsWmsOnlineRb->setChecked(true);
    Dlg->AddLayerBtnClick();
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    const QString text = ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains("EPSG:3857")) << text.toStdString();
    EXPECT_TRUE(text.contains("EPSG:32632")) << text.toStdString();
    EXPECT_FALSE(text.contains("Internal error")) << text.toStdString();
}
