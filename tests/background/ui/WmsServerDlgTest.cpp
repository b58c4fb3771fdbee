/*
 * Runs the server dialog without a user. Each test installs a modal answerer, which is handed the
 * dialog while Command is running; it fills or checks the widgets from inside, and the code it
 * returns stands for the button pressed. The test then looks at Command's result and at the server
 * object that was passed in. The answerer has to be set before Command is called. Captions, the
 * open-map flag and the server list are globals, so the fixture puts them back or empties them
 * after each test.
 */
#include "background/ui/WmsServerDlg.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "document/Files.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "support/TestSupport.h"

namespace {

class WmsServerDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedMapIsOpen = MapIsOpen;
        SavedAdd = s_AddWms;
        SavedEdit = s_EditWmsProperities;
        MapIsOpen = true;
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        MapIsOpen = SavedMapIsOpen;
        s_AddWms = SavedAdd;
        s_EditWmsProperities = SavedEdit;
        // ActServer is a plain pointer to a server owned by ServiceList, so it is dropped before
        // the list destroys its elements.
        WmsWmts.ActServer = nullptr;
        WmsWmts.ServiceList.clear();
        // The handler of the cache test captures a local list by reference and must not outlive
        // that test.
        Platform::SetOpenHandler(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers) ZelkTest::InstallInterfaceAnswerers();
        ZelkTest::ResetBoxes();
    }
    bool SavedMapIsOpen = false;
    QString SavedAdd, SavedEdit;
};

TEST_F(WmsServerDlgTest, CaptionsFollowTheModeAndEntriesAreWrittenBackOnOk) {
    struct Case {
        TWmsServerStatus status;
        const char* typedUrl;
        const char* storedUrl;
    };
    const Case cases[] = {{stAddServer, " https://h/wms ", "https://h/wms?"},
                          {stEditServerProperties, "https://h/x?Service=WMS", "https://h/x?Service=WMS"},
                          {stAddServer, "https://h/wms?map=a", "https://h/wms?map=a"}};
    s_AddWms = "Add server";
    s_EditWmsProperities = "Edit server";
    // One dialog serves all the passes, so anything left over from one pass could show up in the
    // next.
    TWmsServerDlg dlg;
    for (const Case& c : cases) {
        QString caption;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& w = static_cast<TWmsServerDlg&>(d);
            caption = w.windowTitle();
            w.WmsServerNameE->setText(" Swiss ");
            w.WmsServerUrlE->setText(c.typedUrl);
            w.WmsServerPwdE->setText("pw");
            // Index 1 is WMTS; the version "1.0.0" expected below comes with that choice, as the
            // answerer does not set one.
            w.ServiceTypeB->setCurrentIndex(1);
            return int(Platform::IDOK);
        });
        TWmsServer ws;
        if (c.status == stEditServerProperties) ws.Name = "Old";
        ASSERT_TRUE(dlg.Command(ws, c.status));
        EXPECT_EQ(caption, c.status == stAddServer ? s_AddWms : s_EditWmsProperities);
        EXPECT_EQ(ws.Name, "Swiss");
        EXPECT_EQ(ws.url, c.storedUrl);
        EXPECT_EQ(ws.pwd, "pw");
        EXPECT_EQ(ws.serviceType, stWMTS);
        EXPECT_EQ(ws.version, "1.0.0");
        EXPECT_TRUE(dlg.WmsServerPwdE->text().isEmpty()) << "the password stays in the dialog";
    }
    Platform::SetModalAnswerer([](QDialog&) { return int(Platform::IDCANCEL); });
    // After a cancel the server must be untouched: the URL stays "u", without the "?" that writing
    // back adds to an address without a query.
    TWmsServer ws("Keep", "u", "", "1.1.1", "", "", "", "", stWMS);
    EXPECT_FALSE(dlg.Command(ws, stEditServerProperties));
    EXPECT_EQ(ws.url, "u");
    MapIsOpen = false;
    EXPECT_FALSE(dlg.Command(ws, stEditServerProperties));
}

TEST_F(WmsServerDlgTest, EmptyNameOrUrlKeepsTheDialogOpenAndNameKeysAreFiltered) {
    TWmsServerDlg dlg;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& w = static_cast<TWmsServerDlg&>(d);
        // Real key events are needed here, because setText bypasses a filter on typed keys. The
        // underscore and the dot are dropped while space and hyphen pass, so "a_b.c d-1" becomes
        // "abc d-1"; the URL field drops the space too.
        QTest::keyClicks(w.WmsServerNameE, "a_b.c d-1");
        EXPECT_EQ(w.WmsServerNameE->text(), "abc d-1");
        QTest::keyClicks(w.WmsServerUrlE, "h t");
        EXPECT_EQ(w.WmsServerUrlE->text(), "ht");
        w.WmsServerUrlE->clear();
        // The name is still filled in, so the single box can only concern the URL. The refused OK
        // leaves the result at 0, and the answerer then cancels to end the call.
        w.done(Platform::IDOK);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);  // the URL is missing
        EXPECT_EQ(w.result(), 0);
        return int(Platform::IDCANCEL);
    });
    TWmsServer ws;
    EXPECT_FALSE(dlg.Command(ws, stAddServer));
}

TEST_F(WmsServerDlgTest, EditedWmtsServerShowsItsCacheAndClearsIt) {
    ZelkTest::TTempFolder dir;
    auto server = std::make_unique<TWmsServer>("Tiles", "https://t/", "", "1.0.0", "", "", "", "", stWMTS);
    server->TemporaryFolder = dir.Path() + "/";
    QDir().mkpath(dir.File("layer/TileCache/3"));
    for (const char* name : {"layer/TileCache/3/a.png", "layer/TileCache/3/b.png"}) {
        QFile f(dir.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two files of 1048576 bytes make the "2.00 MB" and the tile count of 2 checked below, so
        // a megabyte is counted as 1024 * 1024 bytes.
        f.write(QByteArray(1048576, 'x'));
    }
    WmsWmts.ServiceList.push_back(std::move(server));
    WmsWmts.ActServer = WmsWmts.ServiceList.back().get();
    QStringList opened;
    Platform::SetOpenHandler([&](const QString& what, QString&) {
        opened << what;
        return true;
    });
    TWmsServerDlg dlg;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& w = static_cast<TWmsServerDlg&>(d);
        EXPECT_TRUE(w.WmtsMemoryCacheGb->isEnabled());
        EXPECT_EQ(w.WmtsNumberOfTilesE->text(), "2");
        EXPECT_EQ(w.WmtsMemoryCacheSizeE->text(), "2.00 MB");
        EXPECT_EQ(w.WmsServerVersionB->currentText(), "1.0.0");
        // The folder is opened before the cache is cleared; the handler records the path, which
        // must be TemporaryFolder with its trailing slash, once.
        w.WmtsFolderEClick();
        w.WmtsClearBtnClick();
        EXPECT_EQ(w.WmtsNumberOfTilesE->text(), "0");
        // Back to WMS: the cache group goes grey and the version follows the service, from 1.0.0
        // to 1.3.0.
        w.ServiceTypeB->setCurrentIndex(0);
        EXPECT_FALSE(w.WmtsMemoryCacheGb->isEnabled());
        EXPECT_EQ(w.WmsServerVersionB->currentText(), "1.3.0");
        return int(Platform::IDCANCEL);
    });
    EXPECT_FALSE(dlg.Command(*WmsWmts.ActServer, stEditServerProperties));
    EXPECT_EQ(opened, QStringList({dir.Path() + "/"}));

    // Adding: the cache stays disabled whatever the service.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& w = static_cast<TWmsServerDlg&>(d);
        w.ServiceTypeB->setCurrentIndex(1);
        EXPECT_FALSE(w.WmtsMemoryCacheGb->isEnabled());
        // The same dialog has just shown the folder of "Tiles", and ActServer still points to that
        // server, yet neither may leak into a new entry.
        EXPECT_TRUE(w.WmtsFolderE->text().isEmpty());
        return int(Platform::IDCANCEL);
    });
    TWmsServer fresh;
    EXPECT_FALSE(dlg.Command(fresh, stAddServer));
}

}
