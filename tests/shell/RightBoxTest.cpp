// The right dock site: the layout text of each kind of map byte for byte,
// the layout in an offscreen main window with the boxes' empty panels, a
// work panel taking the site and giving it back, and the site's events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QDockWidget>
#include <QMdiArea>
#include <QStyle>
#include <QTimer>

#include "app/MainFm.h"
#include "shell/RightBox.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ui/ExpPartOfMapDlg.h"
#include "forms/Status.h"
#include "foundation/StringX.h"
#include "platform/ui/PlatformDocking.h"
#include "reports/Db.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "support/TestSupport.h"

namespace {

// Joins the lines with CR LF and puts none after the last one, so an expected text must match the
// layout to its final byte. The separator is added only once text holds something, so an empty
// first line would leave no trace.
QByteArray Lines(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* l : lines) {
        if (!text.isEmpty())
            text += "\r\n";
        text += l;
    }
    return text;
}

// A course symbol makes a map a course-setting project that is no exported course map.
void MakeCourseProject(TKmd& kmd) {
    // Both parts are set before a layout is asked for: the flag on the map's course data and a
    // symbol with CsMode 1 in its symbol list. Tests call this on a bare TKmd as well as on the
    // opened map of the fixture.
    kmd.Cs->IsCourseSetting = true;
    PBaseSym s = NewSymbolRecord(1);
    s->SymNum = 701000;
    s->CsMode = 1;
    kmd.Symbols->SymList.Add(s);
}

// The program-wide settings the layout reads, put back after each test.
struct TSavedSettings {
    // These initialisers run before the constructor body, so PortName0 still gets the old port
    // name although the body then replaces it. A setting that a test changes and that is not
    // copied here would leak into the tests after it.
    bool RealTime0 = RealTime, SymFloat = SymBoxFloating, GpsFloat = GPSBoxFloating;
    TCfg Cfg0 = Cfg;
    int32_t WorkMode0 = WorkMode, LastKind = LastDocumentKind;
    QString PortName0 = PortName;
    // The GPS panel starts its source when shown: it finds no device here.
    TSavedSettings() { PortName = QStringLiteral("zelk-test-no-port"); }
    ~TSavedSettings() {
        PortName = PortName0;
        RealTime = RealTime0;
        SymBoxFloating = SymFloat;
        GPSBoxFloating = GpsFloat;
        Cfg = Cfg0;
        WorkMode = WorkMode0;
        LastDocumentKind = LastKind;
    }
};

// Each case changes a new map and a set of facts, and the whole text is compared, including
// attribute order and odd spaces. The zone size is the site height for VERT and the site width for
// HORZ.
TEST(RightBoxLayout, TextOfEachKindOfMap) {
    TSavedSettings saved;
    struct Case {
        const char* What;
        std::function<void(TKmd&, RightBox::TLayoutFacts&)> Prepare;
        QByteArray Text;
    };
    const Case cases[] = {
        {"nothing stored: the symbol box alone",
         [](TKmd&, RightBox::TLayoutFacts&) {},
         Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>", R"(<site id="MainFm.LMDDockSite1">)",
                R"(<zone kind="VERT" size="700" dsize="1">)",
                R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" dsize="1.00" visible="1"/>)", "</zone>", "</site>",
                "</sitelist>"})},
        {"database map lower than 268: a negative share becomes 0.10",
         [](TKmd& k, RightBox::TLayoutFacts& f) {
             // The symbol box asks for 268 of 200 pixels, which gives 268 / 200 = 1.34. The
             // database box would get (200 - 268) / 200 = -0.34 and is raised to 0.10. The shares
             // are not scaled back to a sum of 1.
             k.Db->IsDatabase = true;
             f.SiteHeight = 200;
         },
         Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>", R"(<site id="MainFm.LMDDockSite1">)",
                R"(<zone kind="VERT" size="200" dsize="1">)",
                R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" dsize="1.34" visible="1"/>)",
                R"(<zone kind="PANEL" id="DbBoxDlg.DbBoxDockPanel" dsize="0.10" visible="1"/>)", "</zone>", "</site>",
                "</sitelist>"})},
        {"database map across, narrower than h",
         [](TKmd& k, RightBox::TLayoutFacts& f) {
             // With HORZ the h field is measured along the width. 300 does not fit into 250, so
             // the result is an even split of 0.50 each and not 300 / 250 = 1.20.
             k.Db->IsDatabase = true;
             k.DisplayPar = QStringLiteral("\tzHORZ\th300");
             f.SiteWidth = 250;
         },
         Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>", R"(<site id="MainFm.LMDDockSite1">)",
                R"(<zone kind="HORZ" size="250" dsize="1">)",
                R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" dsize="0.50" visible="1"/>)",
                R"(<zone kind="PANEL" id="DbBoxDlg.DbBoxDockPanel" dsize="0.50" visible="1"/>)", "</zone>", "</site>",
                "</sitelist>"})},
        {"course project",
         [](TKmd& k, RightBox::TLayoutFacts&) { MakeCourseProject(k); },
         Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>", R"(<site id="MainFm.LMDDockSite1">)",
                R"(<zone kind="VERT" size="700" dsize="1">)",
                R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" dsize="0.04" visible="1"/>)",
                R"(<zone kind="PANEL" id="CsBoxDlg.CSBoxDockPanel" visible="1" dsize="0.96" />)", "</zone>",
                "</site>", "</sitelist>"})},
        {"course project with real-time GPS",
         [](TKmd& k, RightBox::TLayoutFacts& f) {
             // Real-time GPS adds its zone with 0.24 and leaves the other two shares at 0.04 and
             // 0.96, so the sum is 1.24. In this kind of map visible stands before dsize, and the
             // GPS line has two spaces between them.
             MakeCourseProject(k);
             f.RealTime = true;
         },
         Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>", R"(<site id="MainFm.LMDDockSite1">)",
                R"(<zone kind="VERT" size="700" dsize="1">)",
                R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" dsize="0.04" visible="1"/>)",
                R"(<zone kind="PANEL" id="CsBoxDlg.CSBoxDockPanel" visible="1" dsize="0.96" />)",
                R"(<zone kind="PANEL" id="GpsRealTimeDlg.GPSDockPanel" visible="1"  dsize="0.24" />)", "</zone>",
                "</site>", "</sitelist>"})},
        {"floating symbol box",
         [](TKmd&, RightBox::TLayoutFacts& f) {
             // The rectangle holds left, top, right and bottom, so the text gets width 420 - 100 =
             // 320 and height 650 - 50 = 600. The main site is still written, with an empty zone,
             // although no panel is docked there.
             f.SymBoxFloating = true;
             f.SymBoxPos = TScreenRect{100, 50, 420, 650};
         },
         Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>",
                R"(<site floating="1" left="100" top="50"  width="320" height="600">)",
                R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" visible="1"/>)", "</site>",
                R"(<site id="MainFm.LMDDockSite1">)", R"(<zone kind="VERT" size="700" dsize="1">)", "</zone>",
                "</site>", "</sitelist>"})},
        {"an unknown orientation is vertical, and a GPS box takes its share",
         [](TKmd& k, RightBox::TLayoutFacts& f) {
             // The r field is the height of the GPS box: 140 / 700 = 0.20, and the symbol box
             // takes the remaining 0.80. zDIAG is no known orientation and ends up as VERT.
             k.DisplayPar = QStringLiteral("\tzDIAG\tr140");
             f.RealTime = true;
         },
         Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>", R"(<site id="MainFm.LMDDockSite1">)",
                R"(<zone kind="VERT" size="700" dsize="1">)",
                R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" dsize="0.80" visible="1"/>)",
                R"(<zone kind="PANEL" id="GpsRealTimeDlg.GPSDockPanel" dsize="0.20" visible="1"/>)", "</zone>",
                "</site>", "</sitelist>"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TKmd kmd;
        RightBox::TLayoutFacts facts;
        // The default size is set before Prepare runs, so a case can replace one measure, as the
        // low database map does with its height of 200, and keep the other.
        facts.SiteHeight = 700;
        facts.SiteWidth = 300;
        c.Prepare(kmd, facts);
        EXPECT_EQ(RightBox::MakeRightPanelLayout(kmd, facts).Text, c.Text);
    }
}

TEST(RightBoxLayout, SplitterMinimumByKindOfMap) {
    // The expected minimum grows with the resolution: 268 at 96 dpi becomes 268 * 192 / 96 = 536.
    // A docked symbol box alone needs the scroll bar and 39 pixels more, here 17 + 39 = 56. -1
    // means that the splitter keeps the minimum it has.
    struct Case { const char* What; bool Db, Thematic, RealTime, SymFloating; int Ppi, Min; };
    const Case cases[] = {
        {"database", true, false, false, false, 96, 268},
        {"database at 192 dpi", true, false, false, false, 192, 536},
        {"thematic", false, true, false, false, 96, 248},
        {"docked GPS box", false, false, true, false, 96, 170},
        {"symbol box docked", false, false, false, false, 96, 17 + 39},
        {"nothing docked: unchanged", false, false, false, true, 96, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TKmd kmd;
        kmd.Db->IsDatabase = c.Db;
        kmd.IsThematicMap = c.Thematic;
        RightBox::TLayoutFacts f;
        f.SiteHeight = 700;
        f.Ppi = c.Ppi;
        // A fixed scroll bar width keeps the result independent of the style the test runs under.
        f.ScrollBarWidth = 17;
        f.RealTime = c.RealTime;
        f.SymBoxFloating = c.SymFloating;
        EXPECT_EQ(RightBox::MakeRightPanelLayout(kmd, f).SplitterMinSize, c.Min);
    }
}

// A stored place of the print panel becomes the symbol box's outside the print windows.
TEST(RightBoxLayout, PrintPanelEntryGoesToTheSymbolBox) {
    // Mode 17 turns the print entry into one for the symbol box, and mode 35 leaves it alone. The
    // new name is written into the map's own list, so building a layout can change the map it is
    // given.
    for (const int mode : {17, 35}) {
        SCOPED_TRACE(mode);
        TKmd kmd;
        kmd.DockingPanelList.Add(QStringLiteral("VERT"));
        kmd.DockingPanelList.Add(QStringLiteral("PrintDockPanel\tl0\tt0"));
        RightBox::TLayoutFacts f;
        f.SiteHeight = 700;
        f.WorkMode = mode;
        const QByteArray text = RightBox::MakeRightPanelLayout(kmd, f).Text;
        const bool renamed = mode == 17;
        EXPECT_EQ(text.contains(R"(<zone kind="PANEL" id="SymBoxDlg.SymDockPanel" dsize="1.00" visible="1"/>)"), renamed);
        EXPECT_EQ(kmd.DockingPanelList.Strings(1),
                  renamed ? QStringLiteral("SymDockPanel\tl0\tt0") : QStringLiteral("PrintDockPanel\tl0\tt0"));
    }
    // A list of the symbol box alone gets its orientation back in front.
    TKmd kmd;
    // The first entry of a stored list is the orientation. Here it is missing, so HORZ is taken
    // from the z field and inserted at index 0, which moves the symbol box to index 1. The zone
    // size then is the width, 300.
    kmd.DisplayPar = QStringLiteral("\tzHORZ");
    kmd.DockingPanelList.Add(QStringLiteral("SymDockPanel\tl0\tt0"));
    RightBox::TLayoutFacts f;
    f.SiteHeight = 700;
    f.SiteWidth = 300;
    const RightBox::TLayout l = RightBox::MakeRightPanelLayout(kmd, f);
    EXPECT_TRUE(l.SaveDisplayPar);
    // A fatal check, because the next line reads an entry that would not exist in an empty list.
    ASSERT_EQ(kmd.DockingPanelList.Count(), 2);
    EXPECT_EQ(kmd.DockingPanelList.Strings(0), QStringLiteral("HORZ"));
    EXPECT_TRUE(l.Text.contains(R"(<zone kind="HORZ" size="300" dsize="1">)"));
}

// A stored list from a time without a GPS session still gets the box of a
// new session (the second Connect of a run), once.
TEST(RightBoxLayout, ANewGpsSessionFindsItsPlaceInAStoredList) {
    const QByteArray gps = R"(id="GpsRealTimeDlg.GPSDockPanel")";
    // Both rounds must give exactly one GPS zone: without an entry it is added, and with an entry
    // it is not added a second time.
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        TKmd kmd;
        kmd.DockingPanelList.Add(QStringLiteral("VERT"));
        kmd.DockingPanelList.Add(QStringLiteral("SymDockPanel\tl0\tt0"));
        if (listed)
            kmd.DockingPanelList.Add(QStringLiteral("GPSDockPanel\tl0\tt0"));
        RightBox::TLayoutFacts f;
        f.SiteHeight = 700;
        f.RealTime = true;
        const QByteArray text = RightBox::MakeRightPanelLayout(kmd, f).Text;
        EXPECT_EQ(text.count(gps), 1) << text.toStdString();
        // The same map is laid out again with the session over. The box must go even where the
        // stored list names it, so an entry alone does not bring the panel back.
        f.RealTime = false;
        EXPECT_EQ(RightBox::MakeRightPanelLayout(kmd, f).Text.count(gps), 0);
    }
}

TEST(RightBoxLayout, SingleDialogTexts) {
    // A docked single panel uses the site height, 640, and gets no dsize since it shares the zone
    // with nothing. The empty rectangle and the height 0 have no effect here.
    EXPECT_EQ(RightBox::MakeSingleDialogLayout(RightBox::PrintId, true, 640, {}, 0),
              Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>", R"(<site id="MainFm.LMDDockSite1">)",
                     R"(<zone kind="VERT" size="640" dsize="1">)",
                     R"(<zone kind="PANEL" id="PrintDlg.PrintDockPanel" visible="1"/>)", "</zone>", "</site>",
                     "</sitelist>"}));
    // A floating panel takes its position and width from the rectangle, 330 - 10 = 320, but its
    // height from the last argument: 525 is written, not 500 - 20 = 480.
    EXPECT_EQ(RightBox::MakeSingleDialogLayout(RightBox::ExportId, false, 640, TScreenRect{10, 20, 330, 500}, 525),
              Lines({R"(<?xml version="1.0" encoding="utf-8"?>)", "<sitelist>",
                     R"(<site floating="1" left="10" top="20"  width="320" height="525">)",
                     R"(<zone kind="PANEL" id="ExpGlobalDlg.ExportDockPanel" visible="1"/>)", "</site>",
                     "</sitelist>"}));
}

// An offscreen main window with a map open; the boxes not built yet are empty panels.
class RightSite : public ::testing::Test {
protected:
    // The map is opened before the window is built and made current only after the window has
    // settled, so the first show runs without an open map. If an ASSERT fails here, the test body
    // is skipped but TearDown still runs, with Fm possibly empty.
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // At 96 dpi a stored width and the width on screen are the same number, which lets the
        // tests compare the two directly. The value is program-wide, so TearDown sets it back to
        // 0.
        RightBox::PpiOverride = 96;
        const QString name = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        Fm = std::make_unique<TMainFm>();
        Fm->resize(1200, 800);
        Fm->show();
        Settle();
        M = Fm->ZELKMainFMDockmanager;
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
    }
    void TearDown() override {
        // The order matters: the map stops being open and current first, then the window goes, and
        // the map is released last. Events sent while the window is destroyed therefore find no
        // current map, and the window never outlives the map it showed.
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        // The saved docks are program-wide too. If a test stopped between saving and reloading,
        // the next one would start with its site taken by a work panel.
        RightBox::DocksSaved = false;
        RightBox::SavedDocks.clear();
        Fm.reset();
        ReleaseMap(Kmd);
        RightBox::PpiOverride = 0;
        ZelkTest::ResetBoxes();
    }
    // Handling one event can post others, such as a layout request after a resize, so the queue is
    // run several times before geometry is read.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The ids come in the order of the panels on the site, so comparing this list checks the order
    // as well as the presence of panels.
    QStringList Shown() const {
        QStringList ids;
        for (QDockWidget* p : M->SitePanels())
            ids << M->PanelId(p);
        return ids;
    }
    QDockWidget* Panel(const QString& id) const { return M->Panel(id); }

    // Built before SetUp and destroyed after TearDown, so the port name is already replaced when
    // the window is made and the settings come back after it has gone.
    TSavedSettings Saved;
    ZelkTest::TTempFolder Folder;
    // Kmd is freed by ReleaseMap in TearDown, not by a destructor. M is borrowed from the window
    // and must not be used after Fm is reset.
    TKmd* Kmd = nullptr;
    std::unique_ptr<TMainFm> Fm;
    Platform::TDockManager* M = nullptr;
};

TEST_F(RightSite, NothingStoredGivesTheSymbolBoxAndStoresTheWidth) {
    RightBox::SetupRightPanel(0);
    EXPECT_EQ(Shown(), QStringList{RightBox::SymBoxId});
    // With no v field the width is that of the scroll bar plus 131. It is also written to the map,
    // so the next setup reads a stored width instead of the default.
    const int width = RightBox::ScrollBarWidth() + 131;
    EXPECT_EQ(M->SiteWidth(), width);
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('v'), 0), width);
    EXPECT_TRUE(M->HeaderShowing(Panel(RightBox::SymBoxId)));
    EXPECT_EQ(M->LockSet(), unsigned(Platform::dlNone));
    EXPECT_FALSE(RightBox::DockLayoutChanging);
}

TEST_F(RightSite, PanelsInOrderWithTheirShares) {
    Kmd->Db->IsDatabase = true;
    RealTime = true;
    // h is the height of the symbol box, r that of the GPS box and v the width of the site. The
    // database box has no field and gets what is left.
    Kmd->DisplayPar = QStringLiteral("\th300\tr150\tv280");
    RightBox::SetupRightPanel(0);
    Settle();
    ASSERT_EQ(Shown(), (QStringList{RightBox::SymBoxId, RightBox::DbBoxId, RightBox::GpsBoxId}));
    const int H = M->SiteHeight();
    const std::vector<QDockWidget*> panels = M->SitePanels();
    // Qt's separators between the panels take their part of the height.
    const int separators = 2 * Fm->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, Fm.get());
    // The layout text carries shares with two decimals, so the expected ones are rounded the same
    // way. With a height of 700 they would be 0.43, 0.36 and 0.21. Unrounded shares could miss the
    // real heights by more than the 2 pixels allowed below.
    const double shares[] = {std::round(300.0 / H * 100) / 100, std::round((H - 450.0) / H * 100) / 100,
                             std::round(150.0 / H * 100) / 100};
    for (size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(panels[i]->height(), shares[i] * (H - separators), 2);
        EXPECT_TRUE(M->HeaderShowing(panels[i]));
    }
    EXPECT_EQ(M->SiteWidth(), 280);
    // The site's panels go into the map's list, in order, with their places.
    RightBox::UpdateDockingPanelList();
    const TNumStringList& list = Kmd->DockingPanelList;
    // One entry for the orientation and one for each of the three panels. The tops of the second
    // and third panel depend on the window's height, so just the start of their entries is
    // compared.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(0), QStringLiteral("VERT"));
    EXPECT_EQ(list.Strings(1), QStringLiteral("SymDockPanel\tl0\tt0"));
    EXPECT_TRUE(list.Strings(2).startsWith(QStringLiteral("DbBoxDockPanel\tl0\tt")));
    EXPECT_TRUE(list.Strings(3).startsWith(QStringLiteral("GPSDockPanel\tl0\tt")));
}

TEST_F(RightSite, CourseProjectHidesHeadersAndLocksTheSite) {
    MakeCourseProject(*Kmd);
    RightBox::SetupRightPanel(0);
    ASSERT_EQ(Shown(), (QStringList{RightBox::SymBoxId, RightBox::CsBoxId}));
    for (QDockWidget* p : M->SitePanels())
        EXPECT_FALSE(M->HeaderShowing(p));
    // The lock set is compared as a whole, so an extra lock fails as well as a missing one.
    // Without a course project the same check expects dlNone.
    EXPECT_EQ(M->LockSet(), unsigned(Platform::dlDockIn | Platform::dlUndockFrom | Platform::dlPanelClose));
    EXPECT_FALSE(Panel(RightBox::CsBoxId)->features() & QDockWidget::DockWidgetClosable);
    // The site is as wide as the course-setting box needs: with the route
    // panel offered and closed, 284. The splitter's minimum was taken before
    // the box stored that state; the next layout takes it up.
    EXPECT_EQ(M->SiteWidth(), 284);
    EXPECT_EQ(Fm->SymSplitter.MinSize, 268);
}

TEST_F(RightSite, WorkPanelTakesTheSiteAndGivesItBackAsItWas) {
    Kmd->Db->IsDatabase = true;
    RightBox::SetupRightPanel(0);
    // The geometry is read only after the pending layout events, otherwise the rectangles kept for
    // the comparison could be those of a half-finished layout.
    Settle();
    std::vector<QRect> before;
    for (QDockWidget* p : M->SitePanels())
        before.push_back(p->geometry());
    ASSERT_EQ(before.size(), 2u);

    QDockWidget* work = RightBox::NewPanel(Fm.get(), RightBox::SymEditId, QStringLiteral("Work"), nullptr);
    // Saving comes before SingleDialogShowing, which replaces the panels on the site. In the other
    // order the saved state would be that of the work panel, and the reload could not bring the
    // two boxes back.
    RightBox::SaveCurrentDocks();
    RightBox::SingleDialogShowing(RightBox::SymEditId, 0);
    RightBox::SetDpiAwareRightDockPanelWidth(268);
    Settle();
    EXPECT_EQ(Shown(), QStringList{RightBox::SymEditId});
    EXPECT_GE(M->SiteWidth(), 268);
    EXPECT_FALSE(Fm->SymSplitter.Visible);
    // Meanwhile the layout stays the work panel's.
    RightBox::SetupRightPanel(0);
    EXPECT_EQ(Shown(), QStringList{RightBox::SymEditId});

    // The work panel is hidden before the reload, so that it is no longer on the site when the
    // saved panels return.
    work->hide();
    RightBox::ReloadCurrentDocks();
    Settle();
    EXPECT_FALSE(RightBox::DocksSaved);
    std::vector<QRect> after;
    for (QDockWidget* p : M->SitePanels())
        after.push_back(p->geometry());
    EXPECT_EQ(after, before);
    EXPECT_EQ(M->LockSet(), unsigned(Platform::dlNone));
    // The panel belongs to the window, which TearDown destroys, but the registration is
    // program-wide and would otherwise stay behind with this id.
    RightBox::UnregisterPanel(RightBox::SymEditId);
}

TEST_F(RightSite, PartOfMapPanelTakesTheSiteAndGivesItBack) {
    Kmd->Db->IsDatabase = true;
    RightBox::SetupRightPanel(0);
    Settle();
    std::vector<QRect> before;
    for (QDockWidget* p : M->SitePanels())
        before.push_back(p->geometry());
    ASSERT_EQ(before.size(), 2u);
    TExpPartOfMapDlg* dlg = ExpPartOfMapDlgInstance();
    ASSERT_NE(dlg, nullptr);
    // The dialog does by itself what the work panel test does step by step: Command saves the
    // docks and takes the site, and the cancel button gives it back. The rectangles must match
    // exactly, not just the list of panels.
    dlg->Command();
    Settle();
    EXPECT_EQ(Shown(), QStringList{RightBox::ExpPartOfMapId});
    EXPECT_TRUE(RightBox::DocksSaved);
    EXPECT_TRUE(RightBox::IsPrintOrExportPanelVisible());
    EXPECT_GE(M->SiteWidth(), 274);
    dlg->CancelBtn->click();
    Settle();
    EXPECT_FALSE(RightBox::DocksSaved);
    EXPECT_FALSE(RightBox::IsPrintOrExportPanelVisible());
    std::vector<QRect> after;
    for (QDockWidget* p : M->SitePanels())
        after.push_back(p->geometry());
    EXPECT_EQ(after, before);
}

// Widths are stored at 96 dpi; each routine reads v with its own default.
TEST_F(RightSite, StoredWidthsAt96DpiAndTheDefaultsOfEachRoutine) {
    // At 192 dpi a stored 150 is shown as 150 * 2 = 300 pixels, and a site dragged to 500 is
    // stored as 250. Setup must not write the scaled 300 back, or the width would double each time
    // the map is opened.
    RightBox::PpiOverride = 192;
    Kmd->DisplayPar = QStringLiteral("\tv150");
    RightBox::SetupRightPanel(0);
    EXPECT_EQ(M->SiteWidth(), 300);
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('v'), 0), 150);
    M->SetSiteWidth(500);
    Fm->SymSplitterMoved();
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('v'), 0), 250);
    EXPECT_EQ(M->SiteWidth(), 500);
    RightBox::PpiOverride = 96;
    // The site change and the reload of saved docks: 268.
    DeleteField(Kmd->DisplayPar, QLatin1Char('v'));
    Fm->LMDDockSite1Change();
    EXPECT_EQ(M->SiteWidth(), 268);
    // The site is moved off 268 first, so the check after the reload cannot pass on a width left
    // over from the step before.
    M->SetSiteWidth(200);
    RightBox::SaveCurrentDocks();
    RightBox::ReloadCurrentDocks();
    EXPECT_EQ(M->SiteWidth(), 268);
    // The splitter moved with no v: 27 is the width it compares with.
    DeleteField(Kmd->DisplayPar, QLatin1Char('v'));
    // Cleared so that the flag shows this move alone. The site is wider than 27, so the move
    // counts as a change and its width is stored in v.
    Kmd->FileChanged = false;
    Fm->SymSplitterMoved();
    EXPECT_TRUE(Kmd->FileChanged);
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('v'), 0), M->SiteWidth());
}

TEST_F(RightSite, PrintPanelIsRebuiltForAMapOfAnotherKind) {
    // The registered hooks are kept and put back at the end, since the registry outlives this
    // test. The hooks below refer to the local list of calls and must not stay registered once it
    // has gone.
    const RightBox::TPanelHooks real = RightBox::PanelHooks(RightBox::PrintId);
    QDockWidget* print = RightBox::NewPanel(Fm.get(), RightBox::PrintId, QStringLiteral("Print"), nullptr);
    QStringList calls;
    RightBox::TPanelHooks hooks;
    hooks.Visible = [print] { return !print->isHidden(); };
    hooks.Close = [print, &calls] {
        calls << QStringLiteral("close");
        print->hide();
        // Closing has to give the site back itself, as the Command hook below saved the docks when
        // it took the site.
        RightBox::ReloadCurrentDocks();
    };
    hooks.Command = [&calls] {
        calls << QStringLiteral("command");
        RightBox::SaveCurrentDocks();
        RightBox::SingleDialogShowing(RightBox::PrintId, 565);
    };
    hooks.ReloadData = [&calls] { calls << QStringLiteral("reload"); };
    RightBox::RegisterPanel(RightBox::PrintId, nullptr, hooks);

    RightBox::SetupRightPanel(0);
    hooks.Command();
    EXPECT_TRUE(RightBox::IsPrintOrExportPanelVisible());
    // The same kind of map: the panel only reloads.
    LastDocumentKind = 2;
    RightBox::CheckRightDockingPanels();
    EXPECT_EQ(calls, (QStringList{"command", "reload"}));
    // A course project after a plain map: closed, laid out anew, opened again.
    MakeCourseProject(*Kmd);
    EXPECT_TRUE(RightBox::IsDocumentKindChanged());
    RightBox::CheckRightDockingPanels();
    // The order matters: close first restores the old site, the new layout is then built on it,
    // and command saves that one. This is why closing the panel later brings back the course boxes
    // and not those of the plain map.
    EXPECT_EQ(calls, (QStringList{"command", "reload", "close", "command"}));
    EXPECT_EQ(Shown(), QStringList{RightBox::PrintId});
    // Closing it brings the course-setting layout back.
    hooks.Close();
    EXPECT_EQ(Shown(), (QStringList{RightBox::SymBoxId, RightBox::CsBoxId}));
    EXPECT_FALSE(RightBox::IsPrintOrExportPanelVisible());

    RightBox::UnregisterPanel(RightBox::PrintId);
    RightBox::RegisterPanel(RightBox::PrintId, nullptr, real);
}

// Clearing the site leaves real-time GPS running; the user's close ends it.
TEST_F(RightSite, GpsPanelClosedBySiteOrUser) {
    RealTime = true;
    RightBox::SetupRightPanel(0);
    ASSERT_TRUE(Shown().contains(RightBox::GpsBoxId));
    RightBox::HideRightPanel(false);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_TRUE(RealTime);
    // The flag must not stay set once the site is cleared, because the user's close further down
    // has to be told apart from this one.
    EXPECT_FALSE(RightBox::ClosingDockPanels);
    RightBox::SetupRightPanel(0);
    ASSERT_TRUE(Shown().contains(RightBox::GpsBoxId));
    // close() sends the panel a close event, as its close button does. Real-time GPS ends and the
    // symbol box stays alone on the site.
    Panel(RightBox::GpsBoxId)->close();
    EXPECT_FALSE(RealTime);
    EXPECT_EQ(Shown(), QStringList{RightBox::SymBoxId});
}

TEST_F(RightSite, ResetWithoutAMapAsksForARestart) {
    RightBox::SetupRightPanel(0);
    // The last document window closed.
    MapIsOpen = false;
    RightBox::HideRightPanel(true);
    // Both flags are set to the state Reset has to undo, so the checks after it cannot pass on
    // values that were false from the start.
    SymBoxFloating = true;
    RightBox::DocksSaved = true;
    TDocking::Reset();
    EXPECT_FALSE(SymBoxFloating);
    EXPECT_FALSE(RightBox::DocksSaved);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("TDocking.Reset: Please restart ZELK!")));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("DockPanel.Count=0")));
    // With a map the site comes back usable, and the stored sizes are gone.
    ZelkTest::ResetBoxes();
    MapIsOpen = true;
    Kmd->DisplayPar = QStringLiteral("\tv500\th90");
    TDocking::Reset();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(HasField(Kmd->DisplayPar, QLatin1Char('h')));
    // The stored 500 is gone and v holds the default width again, which shows that the site was
    // laid out anew and not just cleared.
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('v'), 0), RightBox::ScrollBarWidth() + 131);
}

// The left part is half of what the other two leave, rounded down: (1000 - 263 - 180) / 2 = 278
// and (501 - 443) / 2 = 29. For 300 the rest is -143, which becomes 0.
TEST(MainFmEvents, StatusLeftWidth) {
    struct Case { int Status, Center, View, Left; };
    // Wider than the centre panel but not than both: no negative width.
    const Case cases[] = {{1000, 263, 180, 278}, {263, 263, 180, 0}, {200, 263, 180, 0}, {501, 263, 180, 29},
                          {300, 263, 180, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        EXPECT_EQ(TMainFm::LeftStatusWidth(c.Status, c.Center, c.View), c.Left);
    }
}

TEST_F(RightSite, SiteChangeKeepsTheSymbolBoxHeightAtLeast27) {
    Kmd->Db->IsDatabase = true;
    RealTime = true;
    RightBox::SetupRightPanel(0);
    QDockWidget* sym = Panel(RightBox::SymBoxId);
    // A header and the widget's own minimum height would both keep the panel from shrinking below
    // 27. They are taken away so that the requested 5 pixels can take effect, and the fatal check
    // below makes sure they did.
    M->ShowHeader(sym, false);
    sym->widget()->setMinimumHeight(0);
    M->SetLeadingZoneSize(5);
    ASSERT_LT(sym->height(), 27);
    Fm->LMDDockSite1Change();
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('h'), 0), 27);
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('r'), 0), Panel(RightBox::GpsBoxId)->height());
    // The limit of 27 applies to the stored h alone. The top kept for the GPS box follows the
    // real, smaller height of the symbol box.
    EXPECT_EQ(Cfg.GPSBoxDlgPosition.Top, sym->height());
    // While a layout is built the change is not stored.
    Kmd->DisplayPar.clear();
    RightBox::DockLayoutChanging = true;
    Fm->LMDDockSite1Change();
    RightBox::DockLayoutChanging = false;
    EXPECT_TRUE(Kmd->DisplayPar.isEmpty());
}

TEST_F(RightSite, SplitterSizesAndMoves) {
    RightBox::SetupRightPanel(0);
    Fm->SymSplitter.MinSize = 100;
    const int site = M->SiteWidth();
    struct Case { int Size; bool Accepted; };
    // Both ends of the range count as accepted: from MinSize up to the window's width less 50. In
    // a window 1200 wide, 1150 is taken and 1151 refused.
    for (const Case c : {Case{99, false}, Case{100, true}, Case{Fm->width() - 50, true}, Case{Fm->width() - 49, false}}) {
        SCOPED_TRACE(c.Size);
        int n = c.Size;
        EXPECT_EQ(Fm->SymSplitterCanResize(n), c.Accepted);
        // The size is passed by reference. A refused one is replaced by the present width of the
        // site, so the splitter stays where it is.
        EXPECT_EQ(n, c.Accepted ? c.Size : site);
    }
    // Back at the stored width: nothing saved, nothing rebuilt.
    Kmd->FileChanged = false;
    Fm->SymSplitterMoved();
    EXPECT_FALSE(Kmd->FileChanged);
    M->SetSiteWidth(400);
    Fm->SymSplitterMoved();
    EXPECT_TRUE(Kmd->FileChanged);
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('v'), 0), 400);
    EXPECT_EQ(M->SiteWidth(), 400);
}

// A drag over the empty site opens it; the first timer run after the drag closes it.
TEST_F(RightSite, DragOverTheEmptySite) {
    RightBox::SetupRightPanel(0);
    RightBox::HideRightPanel(false);
    ASSERT_EQ(M->SitePanelCount(), 0);
    ASSERT_EQ(M->SiteWidth(), 0);
    Fm->CurrentlyTryingToDock = true;
    Fm->LMDDockSite1DockOver();
    // Filled by the call below. Over an empty site the four zone sides and the tabs are offered.
    unsigned areas = 0;
    Fm->RightDockSiteUpdateHotSpots(areas);
    using namespace Platform;
    EXPECT_EQ(areas, unsigned(hsaZoneLeft | hsaZoneTop | hsaZoneRight | hsaZoneBottom | hsaTabs));
    EXPECT_EQ(M->SiteWidth(), 250);
    EXPECT_TRUE(Fm->HideUnusedDockTimer->isActive());
    // The timer's handler is called directly, so the test need not wait 750 ms. While the drag
    // lasts it leaves the site open and the timer running, so a later run can still close it.
    Fm->HideUnusedDockTimerTimer();
    EXPECT_EQ(M->SiteWidth(), 250);
    EXPECT_TRUE(Fm->HideUnusedDockTimer->isActive());
    Fm->CurrentlyTryingToDock = false;
    Fm->HideUnusedDockTimerTimer();
    EXPECT_EQ(M->SiteWidth(), 0);
    EXPECT_FALSE(Fm->HideUnusedDockTimer->isActive());
    // Over a site with panels only its edges take the panel.
    RightBox::SetupRightPanel(0);
    // areas still holds the zone bits from before. The exact comparison shows that they are
    // replaced by the site's edges and not added to.
    Fm->RightDockSiteUpdateHotSpots(areas);
    EXPECT_EQ(areas, unsigned(hsaSiteLeft | hsaSiteTop | hsaSiteRight | hsaSiteBottom));
    // Stopped so that no run of the timer can fall into the events handled after the test.
    Fm->HideUnusedDockTimer->stop();
}

TEST_F(RightSite, ViewTimerRunsEverySecond) {
    EXPECT_EQ(Fm->ViewTimer->interval(), 1000);
    EXPECT_TRUE(Fm->ViewTimer->isActive());
    EXPECT_EQ(Fm->HideUnusedDockTimer->interval(), 750);
}

}  // namespace

namespace {

TEST_F(RightSite, StatusBarCentresItsPanelsAndHintsTheCells) {
    TStatusBarControls* c = StatusBarControls();
    ASSERT_NE(c, nullptr);
    Fm->StatusResize();
    // The width is worked out from the bar's present size by the function tested above, so this
    // checks that the resize handler passes the right three widths and applies the result.
    EXPECT_EQ(c->LeftStatus->minimumWidth(),
              TMainFm::LeftStatusWidth(c->Bar->width(), c->CenterStatus->width(), c->ViewStatusCb->width()));
    ASSERT_NE(c->HideStatusGrid, nullptr);
    // Not each column has a hint: 3 gives an empty text, while 1 gives one with a colon and a
    // space in it.
    EXPECT_TRUE(Fm->HideStatusGridGridHint(3).isEmpty());
    EXPECT_TRUE(Fm->HideStatusGridGridHint(1).contains(QStringLiteral(": ")));
}

}  // namespace
