// The object commands on a selection: align and distribute, rotate by a
// typed angle, stretch or shrink, and interpolate, each run as the menu runs
// it (its dialog answered), each one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "shell/MenuState.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Undo.h"
#include "forms/ToolSelector.h"
#include "platform/PlatformModal.h"
#include "print/Layout.h"
#include "print/LayoutMoveImage.h"
#include "support/MapPoints.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/AlignObjects.h"
#include "tools/InterpolateObjectsDlg.h"
#include "tools/RotateObjectsByAngleDlg.h"
#include "tools/StretchOrShrinkObjectsDlg.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

using ZelkTest::P;

// Runs the commands that align, distribute, rotate, stretch and interpolate against a real work
// window and compares the stored vertices with worked-out results. A test adds objects to
// CurrentKmd, marks them with Select, queues a dialog answer where the command opens one, and then
// runs the item through Menu. Stored objects are read back afterwards, since LMain is a shared
// scratch object that the helpers and commands overwrite. A single undo must then bring the
// earlier state back. The answer has to be installed before the menu item runs, because the dialog
// is answered inside that call.
constexpr int32_t LineSym = 101000;

// Adds to the work window the command registrations and the helpers the tests share. Selection,
// LMain, CurrentKmd and the undo state are globals, so a test that changes a map setting or the
// active symbol puts it back itself.
class ObjectCommands : public ZelkTest::TWorkWindowFixture {
protected:
    // Gives the map one line symbol, numbered LineSym, and leaves no symbol active. Only the
    // interpolation test needs an active one and sets it there.
    void AddObjects(TKmd* kmd) override
    {
        ZelkTest::TSymbolRecordBuilder b(stLineSym, LineSym);
        b.As<TLineSym>().LineWidth = 20;
        b.As<TLineSym>().LineColor = 1;
        ASSERT_EQ(ToolTests::AppendBuiltSymbol(kmd, b), LineSym);
        kmd->Symbols->SymIndex = -1;
    }
    void SetUp() override
    {
        TWorkWindowFixture::SetUp();
        RotateObjectsByAngle::InstallDialog();
        AlignObjects::Install();
        StretchOrShrinkObjects::InstallDialog();
        InterpolateObjects::InstallDialog();
    }
    // Undoes the registrations of SetUp before the base class closes the window. The command and
    // query tables outlive one test object, so entries left behind would still be there for
    // whichever test runs next.
    void TearDown() override
    {
        // These are the names as the tables hold them; a command newly registered by SetUp needs
        // its name added here.
        for (const char* n : {"ObjectRotateEnterAngle", "ObjectAlignObjectsHorizontalCoordinate",
                              "ObjectAlignObjectsHorizontalCoordinateCentered", "ObjectAlignObjectsVerticalCoordinate",
                              "ObjectDistributeObjectsHorizontalCoordinate", "ObjectDistributeObjectsVerticalCoordinate",
                              "ObjectStretchOrShrink", "ObjectInterpolateObjects"})
            Commands::FeatureCommands().erase(QString::fromLatin1(n));
        for (const char* n : {"TRotateObjectsByAngleDlg.IsFunctionEnabled", "AlignObjects.IsAlignEnabled",
                              "AlignObjects.IsDistributeEnabled", "TStretchOrShrinkObjectsDlg.IsFunctionEnabled"})
            MenuState::FeatureQueries().erase(QString::fromLatin1(n));
        // The installer is optional, so it is called only where one has been set.
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        TWorkWindowFixture::TearDown();
    }
    // The selection as a click and Shift clicks leave it, in the edit tool's mode.
    void Select(const std::vector<uint32_t>& list)
    {
        // The work mode is closed before WorkMode is overwritten, and opened again only once the
        // new selection stands.
        Work::CloseWorkMode();
        WorkMode = 17;
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        // A single object goes through SelectOne, which is the whole of that path. An empty or
        // longer list goes on below, so Select({}) ends with nothing selected but with the work
        // mode started.
        if (list.size() == 1) {
            SelectOne(list[0]);
            return;
        }
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
        // The extent is computed after the last toggle, so that it covers the whole selection when
        // the work mode starts.
        Check::GetSelectionExtent();
        Work::InitWorkMode();
    }
    // Runs a menu item as the main window does, inside the working bracket.
    void Menu(const char* item)
    {
        // The item name is captured as a plain pointer, which is enough because the callers pass
        // string literals. Settle then lets the window finish before the test reads any result.
        Commands::RunCommand(QStringLiteral("test"), [item] { Commands::FeatureCommand(QString::fromLatin1(item)); });
        Settle();
    }
    // Answers the next dialog of type D with fill, then OK.
    template <class D> void Answer(std::function<void(D&)> fill)
    {
        // The answerer holds its own copy of fill, but whatever fill captured by reference must
        // still exist when the menu item runs. It stays installed until another one replaces it,
        // so later dialogs of type D get the same answer.
        Platform::SetModalAnswerer([fill](QDialog& d) {
            auto* dlg = dynamic_cast<D*>(&d);
            // A dialog of another type is cancelled, so an unexpected one makes the command do
            // nothing and the test's expectations fail. The cast to int gives both returns of the
            // lambda one type, which its deduced return type requires.
            if (!dlg)
                return int(QDialog::Rejected);
            fill(*dlg);
            // Clicking OK rather than returning Accepted sends the input through the dialog's own
            // handling, and result() reports what came of it.
            dlg->OkBtn->click();
            return dlg->result();
        });
    }
    // Builds a graphic point object in LMain and appends it. The angle is in tenths of a degree: a
    // point made with 100 and turned by 45 degrees is expected at 550.
    uint32_t AddPoint(TPoint p, int16_t ang)
    {
        LMain.Init(symGraphicObject, otPoint, 0, ang);
        LMain.AddPoint(p);
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
        // The new object is appended last, so the highest index is its number.
        return CurrentKmd->nIndex;
    }
    std::vector<TPoint> Points(uint32_t l)
    {
        // Only the first nItem entries of Poly are vertices, so the copy stops there.
        const TZelkObject o = Stored(l);
        return {o.Poly.begin(), o.Poly.begin() + o.nItem};
    }
    // Compares rotated vertices. The coordinate part may be off by up to 256 raw units, because
    // rotation rounds, while the flag bits must match exactly. Masking the two parts apart keeps a
    // lost flag from hiding inside the tolerance.
    static void ExpectNear(const std::vector<TPoint>& got, const std::vector<TPoint>& want)
    {
        // Unequal sizes end the helper here, before the loop could index past the end of want.
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x & CoordinateMask, want[k].x & CoordinateMask, 256) << k;
            EXPECT_NEAR(got[k].y & CoordinateMask, want[k].y & CoordinateMask, 256) << k;
            EXPECT_EQ(got[k].x & FlagByteMask, want[k].x & FlagByteMask) << k;
            EXPECT_EQ(got[k].y & FlagByteMask, want[k].y & FlagByteMask) << k;
        }
    }
};

TEST_F(ObjectCommands, AlignTakesTheFirstObjectsCoordinate)
{
    struct Case {
        const char* what;
        const char* item;
        std::vector<std::vector<TPoint>> objects;
        // The expected vertices stand in the same order as objects. The first entry is the same in
        // both lists, as the first object is the one the others follow.
        std::vector<std::vector<TPoint>> want;
    };
    // In the first case the reference x is 10: the second line moves by 10 - 30 = -20, so 35
    // becomes 15, and the third by 10 - 5 = 5, so 8 becomes 13. In the centred case the first
    // extent has its centre at 15, the second at 32 and the third at 1, giving moves of -17 and
    // 14. In the last case the line at 5 moves by 4.99 instead of 5, which puts its ends at 9.99
    // and 12.99.
    const Case cases[] = {
        {"horizontal: the x of the first vertex", "ObjectAlignObjectsHorizontalCoordinate",
         {{P(10, 10), P(20, 10)}, {P(30, 20), P(35, 25)}, {P(5, 30), P(8, 31)}},
         {{P(10, 10), P(20, 10)}, {P(10, 20), P(15, 25)}, {P(10, 30), P(13, 31)}}},
        {"centred: the x of the extent centre", "ObjectAlignObjectsHorizontalCoordinateCentered",
         {{P(10, 10), P(20, 10)}, {P(30, 20), P(34, 25)}, {P(0, 30), P(2, 31)}},
         {{P(10, 10), P(20, 10)}, {P(13, 20), P(17, 25)}, {P(14, 30), P(16, 31)}}},
        {"vertical: the y of the first vertex", "ObjectAlignObjectsVerticalCoordinate",
         {{P(10, 10), P(20, 12)}, {P(30, 20), P(35, 25)}},
         {{P(10, 10), P(20, 12)}, {P(30, 10), P(35, 15)}}},
        {"a flagged first vertex: the offsets are cut to whole 0.01 mm", "ObjectAlignObjectsHorizontalCoordinate",
         {{P(10, 10, VirtualGapFlag), P(20, 10)}, {P(30, 20), P(35, 25)}, {P(5, 30, LeftSidelineGapFlag), P(8, 31)}},
         {{P(10, 10, VirtualGapFlag), P(20, 10)}, {P(10, 20), P(15, 25)}, {P(10, 30, LeftSidelineGapFlag), P(13, 31)}}},
        {"a flag more on a moved vertex than on the first's ends 0.01 mm short",
         "ObjectAlignObjectsHorizontalCoordinate", {{P(10, 10), P(20, 10)}, {P(5, 30, LeftSidelineGapFlag), P(8, 31)}},
         {{P(10, 10), P(20, 10)}, {P(9.99, 30, LeftSidelineGapFlag), P(12.99, 31)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> list;
        for (const auto& o : c.objects)
            list.push_back(AddObject(CurrentKmd, otLine, o));
        // The stored objects are copied before the command, so that undo is checked against what
        // was really stored and not against the input points.
        std::vector<TZelkObject> before;
        for (const uint32_t l : list)
            before.push_back(Stored(l));
        Select(list);
        ASSERT_TRUE(AlignObjects::IsAlignEnabled());
        Menu(c.item);
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(i);
            const std::vector<TPoint> got = Points(list[i]);
            ASSERT_EQ(got.size(), c.want[i].size());
            // The comparison is exact, flags included: an alignment only shifts whole objects, so
            // there is no rounding to allow for beyond the cut that the table already shows.
            for (size_t k = 0; k < got.size(); ++k)
                EXPECT_EQ(got[k], c.want[i][k]) << k;
        }
        EXPECT_EQ(SelectedObjectCount, list.size());
        EXPECT_TRUE(Undo::UndoEnabled);
        // One undo has to bring back all moved objects; a command that saved a step per object
        // would fail here.
        Undo::MakeUndo();
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(Points(list[i]), std::vector<TPoint>(before[i].Poly.begin(), before[i].Poly.begin() + before[i].nItem));
        // The first object did not move, yet it was part of the step.
        EXPECT_EQ(SelectedObjectCount, list.size());
        EXPECT_TRUE(ObjectIteration::IsObjectSelected(list[0]));
    }
    // With a single object there is nothing to align to or to spread, so both queries must refuse.
    Select({AddObject(CurrentKmd, otLine, {P(10, 0), P(11, 0)})});
    EXPECT_FALSE(AlignObjects::IsAlignEnabled());
    EXPECT_FALSE(AlignObjects::IsDistributeEnabled());
}

TEST_F(ObjectCommands, DistributeSpacesCentresEvenlyBetweenTheOuterTwo)
{
    struct Case {
        const char* what;
        const char* item;
        std::vector<double> centres;   // of 2 mm wide lines, in x (or y)
        std::vector<double> want;
    };
    // The outer two by position keep their places and the rest are spread by rank, not by
    // selection order. In the second case the sorted centres 0, 1, 2, 39, 40 go to 0, 10, 20, 30,
    // 40, so the line at 39 lands on 30 and the one at 2 on 20.
    const Case cases[] = {
        {"three in x", "ObjectDistributeObjectsHorizontalCoordinate", {0, 30, 10}, {0, 30, 15}},
        {"five in x, in any order", "ObjectDistributeObjectsHorizontalCoordinate", {40, 1, 0, 39, 2},
         {40, 10, 0, 30, 20}},
        {"three in y", "ObjectDistributeObjectsVerticalCoordinate", {5, 25, 6}, {5, 25, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool vertical = std::strstr(c.item, "Vertical") != nullptr;
        std::vector<uint32_t> list;
        // Each line reaches 1 mm to either side of its centre along the tested axis and lies at 50
        // mm on the other one.
        for (double v : c.centres)
            list.push_back(vertical ? AddObject(CurrentKmd, otLine, {P(50, v - 1), P(50, v + 1)})
                                    : AddObject(CurrentKmd, otLine, {P(v - 1, 50), P(v + 1, 50)}));
        Select(list);
        Menu(c.item);
        for (size_t i = 0; i < list.size(); ++i) {
            const TPoint centre = Stored(list[i]).GetCentroidFromCoordinatesExtent();
            // The tolerance of 0.011 mm lets a centre be one step of 0.01 mm off. The other axis
            // has no tolerance, since distributing must not touch it.
            EXPECT_NEAR((vertical ? centre.y : centre.x) / double(Mm), c.want[i], 0.011) << i;
            EXPECT_EQ(vertical ? centre.x : centre.y, 50 * Mm) << i;
        }
        Undo::MakeUndo();
        for (size_t i = 0; i < list.size(); ++i) {
            const TPoint centre = Stored(list[i]).GetCentroidFromCoordinatesExtent();
            EXPECT_NEAR((vertical ? centre.y : centre.x) / double(Mm), c.centres[i], 0.011) << i;
        }
    }
}

TEST_F(ObjectCommands, RotateByAngleTurnsAboutTheRightCentre)
{
    // One line: about the centre of its extent.
    const uint32_t line = AddObject(CurrentKmd, otLine, {P(10, 10), P(30, 10)});
    Select({line});
    Answer<TRotateObjectsByAngleDlg>([](TRotateObjectsByAngleDlg& d) { d.AngleE->setText(QStringLiteral("90")); });
    Menu("ObjectRotateEnterAngle");
    // The extent's centre is (20, 10). A positive angle turns counterclockwise, so the end 10 mm
    // to the left goes 10 mm below the centre, to (20, 0), and the right end goes to (20, 20).
    ExpectNear(Points(line), {P(20, 0), P(20, 20)});
    Undo::MakeUndo();
    EXPECT_EQ(Points(line), (std::vector<TPoint>{P(10, 10), P(30, 10)}));

    // One point: it stays, its angle grows.
    const uint32_t a = AddPoint(P(10, 40), 100);
    Select({a});
    Answer<TRotateObjectsByAngleDlg>([](TRotateObjectsByAngleDlg& d) { d.AngleE->setText(QStringLiteral("45")); });
    Menu("ObjectRotateEnterAngle");
    EXPECT_EQ(Points(a), std::vector<TPoint>{P(10, 40)});
    // 45 degrees add 450 to the starting 100. This turn is not undone, so the point enters the
    // cases below with the angle 550.
    EXPECT_EQ(Stored(a).Ang, 550);

    // Several points: the dialog offers their own centres; with them each
    // turns in place, with the common centre they move round it.
    const uint32_t b = AddPoint(P(30, 40), 0);
    struct Case {
        const char* what;
        bool own;
        std::vector<TPoint> wantA, wantB;
    };
    // The common centre of the two points is (20, 40). Turning by 90 degrees takes the left point
    // from 10 mm left of it to 10 mm below, (20, 30), and the right one to (20, 50).
    const Case cases[] = {{"own centres", true, {P(10, 40)}, {P(30, 40)}},
                          {"common centre", false, {P(20, 30)}, {P(20, 50)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select({a, b});
        bool offered = false;
        Answer<TRotateObjectsByAngleDlg>([&](TRotateObjectsByAngleDlg& d) {
            // The button is read before the answer changes it, so offered holds the choice the
            // dialog opened with.
            offered = d.OwnCenterB->isChecked();
            d.AngleE->setText(QStringLiteral("90"));
            (c.own ? d.OwnCenterB : d.CommonCenterB)->setChecked(true);
        });
        // The angle is read anew for each case and must grow by 900 with either centre: moving
        // round the common centre also turns the symbol itself.
        const int16_t angA = Stored(a).Ang;
        Menu("ObjectRotateEnterAngle");
        EXPECT_TRUE(offered);
        ExpectNear(Points(a), c.wantA);
        ExpectNear(Points(b), c.wantB);
        EXPECT_EQ(Stored(a).Ang, angA + 900);
        EXPECT_TRUE(Undo::UndoEnabled);
        Undo::MakeUndo();
        EXPECT_EQ(Points(a), std::vector<TPoint>{P(10, 40)});
        EXPECT_EQ(Points(b), std::vector<TPoint>{P(30, 40)});
        EXPECT_EQ(Stored(a).Ang, angA);
    }

    // -360 and 360 pass the check, 360.01 does not and leaves the dialog open.
    struct Check {
        const char* text;
        bool accepted;
    };
    const Check checks[] = {{"-360", true}, {"360", true}, {"360.01", false}};
    for (const Check& k : checks) {
        ZelkTest::ResetBoxes();
        // The close check is called on the dialog directly, without showing it, so no modal answer
        // is involved. The boxes are reset before each value so that only its own message counts.
        TRotateObjectsByAngleDlg& d = RotateObjectsByAngleDlg();
        d.AngleE->setText(QString::fromLatin1(k.text));
        EXPECT_EQ(d.FormCloseQuery(), k.accepted) << k.text;
        EXPECT_EQ(ZelkTest::ShownBoxes().empty(), k.accepted) << k.text;
        // The test for a shown box also guards back(), which must not be called on an empty list.
        if (!k.accepted && !ZelkTest::ShownBoxes().empty()) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.contains(d.AngleL->text())) << k.text;
        }
    }
}

// With only layout images selected, they turn and no map object changes.
TEST_F(ObjectCommands, RotateByAngleTurnsSelectedLayoutImagesOnly)
{
    // The image has to be a real file in the test folder, made by an external program. If that
    // program is missing or fails, the test is skipped instead of failing.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty() || QProcess::execute(convert, {QStringLiteral("-size"), QStringLiteral("20x10"),
                                                          QStringLiteral("xc:red"), Folder.File("a.png")}) != 0)
        GTEST_SKIP() << "ImageMagick missing";
    TKmd& kmd = *CurrentKmd;
    ASSERT_TRUE(kmd.Layout);
    // This line stays unselected and serves as the control: its vertices must be the same after
    // the command.
    const uint32_t line = AddObject(&kmd, otLine, {P(10, 10), P(30, 10)});
    Select({});
    // The destructor puts the image selection and layout state back however the test ends,
    // including an ASSERT that returns early. It is declared before the first change to that
    // state, so nothing is changed without it.
    struct TBack {
        TKmd& K;
        ~TBack()
        {
            ObjectIteration::DeselectAllObjects();
            LayoutMoveImage::MoveImageList.clear();
            LayoutMoveImage::MoveImageMode = 0;
            LayoutMoveImage::MoveImageListOwner = nullptr;
            EditSys::ImageMarksShown = false;
            K.Layout->ObjectsList.Clear();
            K.EditLayout = false;
        }
    } back{kmd};
    kmd.EditLayout = true;
    // The fields are separated by tabs, each led by its one-letter key, with the file name first.
    // The angles a and b differ, so the test can tell adding 90 to each from setting both to one
    // value.
    const QString image = QStringLiteral("a.png\tr1\ts1\tx10\ty10\ta10\tb20");
    kmd.Layout->ObjectsList.AddNum(image, kmd.AppendParString(image, 27, 0));
    kmd.Layout->AddImageToSelection(0);
    ASSERT_TRUE(kmd.Layout->IsImageSelected());
    EXPECT_TRUE(TRotateObjectsByAngleDlg::IsFunctionEnabled());
    Answer<TRotateObjectsByAngleDlg>([](TRotateObjectsByAngleDlg& d) { d.AngleE->setText(QStringLiteral("90")); });
    Menu("ObjectRotateEnterAngle");
    // Reads the current string on each call, so the same lambda serves after the command and after
    // undo. A missing field gives -1, which none of the expectations below accept.
    const auto field = [&](char c) { return GetFloatField(kmd.Layout->ObjectsList.Strings(0), QLatin1Char(c), -1); };
    EXPECT_DOUBLE_EQ(field('a'), 100);
    EXPECT_DOUBLE_EQ(field('b'), 110);
    EXPECT_DOUBLE_EQ(field('x'), 10) << "turned about its own centre";
    // The command must not fall back to map objects when the selection holds images only.
    EXPECT_EQ(Points(line), (std::vector<TPoint>{P(10, 10), P(30, 10)}));
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_DOUBLE_EQ(field('a'), 10);
    EXPECT_DOUBLE_EQ(field('b'), 20);
}

TEST_F(ObjectCommands, StretchScalesAboutEachObjectsOwnCentre)
{
    // The corner, curve and dash flags sit on different vertices, so a flag that is lost or moved
    // shows up. The last vertex repeats the first to close the area.
    const std::vector<TPoint> square{P(10, 10, 0, CornerFlag), P(20, 10), P(20, 20, Bez1Flag), P(10, 20, 0, DashFlag),
                                     P(10, 10, 0, CornerFlag)};
    // The square's centre is x = 15. Doubling the width takes 10 to 15 - 10 = 5 and 20 to 15 + 10
    // = 25; y and all flags stay.
    const std::vector<TPoint> wide{P(5, 10, 0, CornerFlag), P(25, 10), P(25, 20, Bez1Flag), P(5, 20, 0, DashFlag),
                                   P(5, 10, 0, CornerFlag)};
    TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    // The coordinate system belongs to the map the test works on, so both values are kept here and
    // written back at the end.
    const bool realWorld = cs.IsRealWorldCord;
    const double angle = cs.RealWorldAngle;
    struct Case {
        const char* what;
        double turn;   // the map's real-world angle, degrees
    };
    const Case cases[] = {{"a plain map", 0}, {"a map turned by 2 degrees", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A turn of 0 also switches real-world coordinates off. The expected vertices are the same
        // in both cases, so the stretch must run along the paper's axes even when the map's angle
        // is 2 degrees.
        cs.IsRealWorldCord = c.turn != 0;
        cs.RealWorldAngle = c.turn;
        const uint32_t l = AddObject(CurrentKmd, otArea, square);
        Select({l});
        ASSERT_TRUE(TStretchOrShrinkObjectsDlg::IsFunctionEnabled());
        Answer<TStretchOrShrinkObjectsDlg>([](TStretchOrShrinkObjectsDlg& d) {
            d.HorStretchE->setText(QStringLiteral("200"));
            d.VerStretchE->setText(QStringLiteral("100"));
        });
        Menu("ObjectStretchOrShrink");
        EXPECT_EQ(Points(l), wide);
        // The angle of the map must read the same after the command as before it.
        EXPECT_EQ(cs.RealWorldAngle, c.turn);
        Undo::MakeUndo();
        EXPECT_EQ(Points(l), square);
    }
    // Several objects each about their own centre: their centres stay; one
    // that would leave the drawing area stays as it was; the angle comes back.
    cs.IsRealWorldCord = true;
    cs.RealWorldAngle = 2;
    const uint32_t a = AddObject(CurrentKmd, otArea, square);
    const uint32_t b = AddObject(CurrentKmd, otLine, {P(40, 10), P(50, 20)});
    // Stretched by 2 about its centre at 0, this line would reach from -3000 to 3000 mm. It must
    // stay unchanged without keeping the other two from being stretched.
    const uint32_t huge = AddObject(CurrentKmd, otLine, {P(-1500, 0), P(1500, 0)});
    Select({a, b, huge});
    // Called directly, the function takes factors, whereas the dialog takes percentages: 2 and 1
    // match the 200 and 100 typed above.
    StretchOrShrinkObjects::StretchObjects(2, 1);
    EXPECT_EQ(Points(a), wide);
    // The centre is (45, 15), so the ends go from 5 mm to 10 mm on either side, to 35 and 55, and
    // y stays.
    EXPECT_EQ(Points(b), (std::vector<TPoint>{P(35, 10), P(55, 20)}));
    EXPECT_EQ(Points(huge), (std::vector<TPoint>{P(-1500, 0), P(1500, 0)}));
    EXPECT_EQ(cs.RealWorldAngle, 2);
    EXPECT_TRUE(Undo::UndoEnabled);
    Undo::MakeUndo();
    EXPECT_EQ(Points(a), square);
    EXPECT_EQ(Points(b), (std::vector<TPoint>{P(40, 10), P(50, 20)}));
    cs.IsRealWorldCord = realWorld;
    cs.RealWorldAngle = angle;
}

TEST_F(ObjectCommands, InterpolateMakesObjectsBetweenTwo)
{
    std::vector<TPoint> first, second;
    for (int k = 0; k < 10; ++k) {
        first.push_back(P(k * 2, 0));
        // Only the second line carries flags, in a pattern of corner, dash and none, which makes
        // it clear which line the new objects copy theirs from.
        second.push_back(P(k * 2, 40, 0, k % 3 == 0 ? CornerFlag : k % 3 == 1 ? DashFlag : 0));
    }
    struct Case {
        const char* what;
        int32_t n;
        std::vector<double> at;   // y of the new objects in the order made
    };
    // The new objects are made starting from the second line at y = 40. With n = 3 the gap is
    // split into four steps of 10, which gives 30, 20, 10; with n = 0 none are made.
    const Case cases[] = {{"one, halfway", 1, {20}}, {"three", 3, {30, 20, 10}}, {"none", 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l1 = AddObject(CurrentKmd, otLine, first);
        const uint32_t l2 = AddObject(CurrentKmd, otLine, second);
        // LMain is loaded, changed and saved for one object before the next is loaded, as both
        // share it. The second line gets an angle, a database string and a server number, so that
        // the checks below can tell what is interpolated and what must not be copied.
        CurrentKmd->GetObject(l1, LMain, false);
        LMain.Ang = 0;
        CurrentKmd->SaveObject(l1, false, false);
        CurrentKmd->GetObject(l2, LMain, false);
        LMain.Ang = 900;
        LMain.DatabaseString = QStringLiteral("id=7");
        LMain._ServerObjectId = 12;
        CurrentKmd->SaveObject(l2, false, false);
        Select({l1, l2});
        // The menu item needs an active symbol, the one the new objects take.
        CurrentKmd->Symbols->SymIndex = 0;
        // SymIndex and ActSym describe the same active symbol and are set together, and cleared
        // together at the end of the pass.
        CurrentKmd->Symbols->ActSym = CurrentKmd->Symbols->SymList.GetSym(0);
        EXPECT_TRUE(InterpolateObjects::IsFunctionEnabled());
        const uint32_t before = CurrentKmd->nIndex;
        Answer<TInterpolateObjectsDlg>([&c](TInterpolateObjectsDlg& d) {
            d.NumberE->setText(QString::number(c.n));
        });
        Menu("ObjectInterpolateObjects");
        ASSERT_EQ(CurrentKmd->nIndex, before + c.at.size());
        EXPECT_EQ(SelectedObjectCount, 2 + c.at.size());
        for (size_t i = 0; i < c.at.size(); ++i) {
            // New objects are appended one after another, so their numbers follow directly on the
            // index noted before the command.
            const uint32_t l = before + 1 + uint32_t(i);
            const TZelkObject o = Stored(l);
            EXPECT_EQ(o.Sym, LineSym);
            EXPECT_EQ(o._ServerObjectId, -1);
            EXPECT_TRUE(o.DatabaseString.isEmpty());
            // The angle runs with the position between 0 at the first line and 900 at the second:
            // y = 30 gives 30 / 40 * 900 = 675.
            EXPECT_EQ(o.Ang, int16_t(std::lround(c.at[i] / 40 * 900)));
            EXPECT_TRUE(ObjectIteration::IsObjectSelected(l));
            ASSERT_EQ(o.nItem, 10u);
            for (uint32_t k = 0; k < 10; ++k)
                EXPECT_EQ(o.Poly[k], P(k * 2, c.at[i], 0, second[k].y & FlagByteMask)) << k;
        }
        // With no new objects there is nothing to take back, so undo is tried only in the other
        // cases. An undone object keeps its index entry, which is why its status is tested and not
        // the index count.
        if (!c.at.empty()) {
            Undo::MakeUndo();
            for (size_t i = 0; i < c.at.size(); ++i)
                EXPECT_NE(CurrentKmd->Entry(before + 1 + uint32_t(i))->Status, isNormal);
        }
        CurrentKmd->Symbols->SymIndex = -1;
        CurrentKmd->Symbols->ActSym = nullptr;
    }
    // Unequal vertex counts or types: the command is not offered.
    const uint32_t l1 = AddObject(CurrentKmd, otLine, first);
    const uint32_t l2 = AddObject(CurrentKmd, otLine, {P(0, 1), P(1, 1)});
    // This area has the same ten vertices as the second line, so in the pair with l1 only the type
    // differs; l2 differs from l1 only in its count.
    const uint32_t l3 = AddObject(CurrentKmd, otArea, second);
    // A symbol is made active here so that the refusals come from the objects and not from a
    // missing symbol.
    CurrentKmd->Symbols->SymIndex = 0;
    CurrentKmd->Symbols->ActSym = CurrentKmd->Symbols->SymList.GetSym(0);
    Select({l1, l2});
    EXPECT_FALSE(InterpolateObjects::IsFunctionEnabled());
    Select({l1, l3});
    EXPECT_FALSE(InterpolateObjects::IsFunctionEnabled());
    CurrentKmd->Symbols->SymIndex = -1;
    CurrentKmd->Symbols->ActSym = nullptr;
}

}
