/*
 * Drags lines with the street view tool in a work window and checks the addresses it hands to the
 * browser. The fixture gives the map a real-world position, collects the addresses through a hook
 * and starts the tool by switching the work mode. Pictures of the window taken before and after
 * show whether a drag leaves anything drawn.
 */
#include "background/ui/StreetViewTool.h"

#include <gtest/gtest.h>

#include "background/StreetView.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "online/Homepage.h"
#include "settings/Settings.h"
#include "support/ui/WorkWindowFixture.h"

namespace {

class StreetViewToolTest : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        TWorkWindowFixture::SetUp();
        SavedUrl = ViewUrl;
        InstallStreetViewTool();
        // The default template test depends on this position: a line that starts at Pixel(0, 0)
        // must give a latitude beginning with 46.95.
        CurrentKmd->ScaleCs->GridZone = 14002;
        CurrentKmd->ScaleCs->IsRealWorldCord = true;
        CurrentKmd->ScaleCs->RealWorldOfsX = 2600000;
        CurrentKmd->ScaleCs->RealWorldOfsY = 1200000;
        OpenUrlInBrowserHook = [this](const QString& a) { Opened << a; };
        // The order matters: the old mode is closed while WorkMode still names it, and
        // InitWorkMode then starts the one newly set.
        Work::CloseWorkMode();
        WorkMode = wmStreetView;
        Work::InitWorkMode();
        Settle();
    }
    void TearDown() override {
        OpenUrlInBrowserHook = nullptr;
        ViewUrl = SavedUrl;
        UninstallStreetViewTool();
        ZelkTest::ResetBoxes();
        // The drag state is global, so it is reset here to keep a half-finished drag out of the
        // next test.
        MapGoogleStreetView::State() = MapGoogleStreetView::TState();
        TWorkWindowFixture::TearDown();
    }
    QImage Shot() { return Child->WorkWin->grab().toImage(); }

    QString SavedUrl;
    QStringList Opened;
};

}

TEST_F(StreetViewToolTest, DraggedLinesOpenTheirHeadingAndLeaveNothingDrawn) {
    ASSERT_EQ(ActTool, MapGoogleStreetView::ToolNumber);
    ViewUrl = QStringLiteral("https://sv.example/{direction}");
    const QPoint c = Pixel(0, 0);
    const QImage before = Shot();
    // Headings run clockwise from north, while y grows downwards on the screen: (0, -60) points up
    // and gives 0, (60, 0) points right and gives 90. The last case is a drag without length,
    // which counts as heading 0.
    const struct {
        QPoint To;
        const char* Address;
    } cases[] = {
        {c + QPoint(0, -60), "https://sv.example/0"},
        {c + QPoint(60, 0), "https://sv.example/90"},
        {c + QPoint(0, 60), "https://sv.example/180"},
        {c + QPoint(-60, 0), "https://sv.example/270"},
        {c, "https://sv.example/0"},
    };
    for (const auto& k : cases) {
        Opened.clear();
        // The halfway point adds a move in mid-drag, so the line is drawn more than once before
        // the release.
        Drag({c, c + (k.To - c) / 2, k.To});
        EXPECT_EQ(Opened, QStringList{QString::fromLatin1(k.Address)});
        EXPECT_EQ(Shot(), before) << "the XOR line is taken off again";
        EXPECT_EQ(ActTool, MapGoogleStreetView::ToolNumber) << "the tool stays for the next line";
    }
}

TEST_F(StreetViewToolTest, TheDefaultTemplateAndOnlyWebAddresses) {
    ViewUrl.clear();
    const QPoint c = Pixel(0, 0);
    Drag({c, c + QPoint(40, 0)});
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_TRUE(Opened[0].startsWith(QStringLiteral("https://"))) << Opened[0].toStdString();
    EXPECT_TRUE(Opened[0].contains(QStringLiteral("cbll=46.95"))) << Opened[0].toStdString();
    EXPECT_TRUE(Opened[0].endsWith(QStringLiteral("cbp=11,90,0,0,0"))) << Opened[0].toStdString();
    Opened.clear();
    ZelkTest::ResetBoxes();
    ViewUrl = QStringLiteral("file:///tmp/{latitude}");
    Drag({c, c + QPoint(40, 0)});
    EXPECT_TRUE(Opened.isEmpty());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("file:///tmp/")));
}

TEST_F(StreetViewToolTest, ClosingEndsTheTool) {
    const QPoint c = Pixel(0, 0);
    const QImage before = Shot();
    // The mode is closed while the button is still down. The line must vanish at once, and the
    // release that comes afterwards must not open an address.
    Press(c);
    Move(c + QPoint(30, 30));
    Settle();
    Work::CloseWorkMode();
    Settle();
    EXPECT_EQ(ActTool, 0);
    EXPECT_FALSE(MapGoogleStreetView::State().Dragging);
    EXPECT_EQ(Shot(), before);
    Release(c + QPoint(30, 30));
    EXPECT_TRUE(Opened.isEmpty());
}
