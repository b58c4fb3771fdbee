// The dialogs the print panel opens — part of map with its named
// rectangles, one page — and the graticule and name-index dialogs, each
// answered by the test.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "exchange/ui/ReferencePointSys.h"
#include "foundation/StringX.h"
#include "print/PrintPartOfMapDlg.h"
#include "print/ui/MapGraticuleDlg.h"
#include "print/ui/MapGraticuleNameIndexDlg.h"
#include "print/ui/MapNameIndexDlg.h"
#include "print/ui/PrintOnePageDlg.h"
#include "print/ui/PrintPanelFixture.h"
#include "print/ui/PrintPartOfMapDlg.h"
#include "shell/Config.h"
#include "languages/Strings.h"

namespace {

using ZelkTest::Mm;

// Opens the print dialogs on a small map and answers each from a callback that runs while the
// dialog is modal. SetUp gives the map a scale of 1:10,000 and a real-world offset, so one
// rectangle can be checked in paper millimetres, in metres and in map units. PartOfMap goes
// through the print panel, hands the part-of-map dialog to the test and passes nested dialogs to
// OtherDialogs. Results are read from the panel's state and from the map's print string, which
// change on OK and not on Cancel.
class PrintDialogs : public PrintTest::TPrintPanelFixture {
protected:
    void SetUp() override {
        PrintTest::TPrintPanelFixture::SetUp();
        TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        cs.GridZone = 32;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 5200000;
        cs.RealWorldAngle = 0;
        // The print string holds the rectangle in millimetres under L, B, R and T; r1 selects part
        // of the map.
        CurrentKmd->PrintPar = QStringLiteral("\tL0.000000\tB0.000000\tR50.000000\tT40.000000\tr1");
    }
    // Opens the part-of-map dialog from the panel; act fills it and gives the result.
    void PartOfMap(const std::function<int(TPrintPartOfMapDlg&)>& act) {
        TPrintDlg& panel = Open();
        int shown = 0;
        Platform::SetModalAnswerer([&](QDialog& d) {
            // One answerer gets every modal dialog, so the type decides: a box opened from inside
            // the part-of-map dialog goes to OtherDialogs, or is rejected when none is set.
            if (auto* dlg = dynamic_cast<TPrintPartOfMapDlg*>(&d)) {
                ++shown;
                return act(*dlg);
            }
            return OtherDialogs ? OtherDialogs(d) : int(QDialog::Rejected);
        });
        panel.PartOfMapSetupBtn->click();
        // Without this check a dialog that never opened would pass, since the expectations inside
        // act would not run.
        EXPECT_EQ(shown, 1);
    }
    // The order is left, bottom, right, top, the same as in Shown, so typed and displayed values
    // can be compared directly.
    static void Fields(TPrintPartOfMapDlg& d, const char* l, const char* b, const char* r, const char* t) {
        d.LeftE->setText(QString::fromLatin1(l));
        d.BottomE->setText(QString::fromLatin1(b));
        d.RightE->setText(QString::fromLatin1(r));
        d.TopE->setText(QString::fromLatin1(t));
    }
    static QStringList Shown(TPrintPartOfMapDlg& d) {
        return {d.LeftE->text(), d.BottomE->text(), d.RightE->text(), d.TopE->text()};
    }
    static QString N(double v) { return FloatToFixedStr(v, 2); }
    // Answers the dialogs the part-of-map dialog opens.
    std::function<int(QDialog&)> OtherDialogs;
    // The result tells whether OK was taken: a refused click leaves the dialog open and its result
    // unchanged.
    static int Ok(TPrintPartOfMapDlg& d) {
        d.OKBtn->click();
        return d.result();
    }
};

}

TEST_F(PrintDialogs, SwitchingUnitsShowsTheSameRectangleInMetresAndBack) {
    PartOfMap([&](TPrintPartOfMapDlg& d) {
        EXPECT_TRUE(d.RealWorldB->isChecked());   // the map has real-world coordinates
        d.RectangleRb->click();
        d.PaperB->click();
        EXPECT_EQ(Shown(d), (QStringList{N(0), N(0), N(50), N(40)}));
        // The quarter millimetre shows that decimals survive: 60.25 mm is 602.5 m east of the
        // offset 600000.
        Fields(d, "10", "20", "60.25", "50");
        d.RealWorldB->click();
        // 1 mm at 1:10,000 is 10 m.
        EXPECT_EQ(Shown(d), (QStringList{N(600100), N(5200200), N(600602.5), N(5200500)}));
        EXPECT_EQ(d.UnitL[4]->text(), QStringLiteral("m"));
        // Switching back must give the typed values again, without a rounding drift from the trip
        // through metres.
        d.PaperB->click();
        EXPECT_EQ(Shown(d), (QStringList{N(10), N(20), N(60.25), N(50)}));
        return Ok(d);
    });
    // The rectangle is in map units, the R field below in millimetres with six decimals, and x,
    // here equal to the left edge, with two.
    EXPECT_EQ(PrintState().PrintRect, (LRect{10 * Mm, 20 * Mm, 60 * Mm + Mm / 4, 50 * Mm}));
    EXPECT_EQ(GetStrField(CurrentKmd->PrintPar, QLatin1Char('R')), QStringLiteral("60.250000"));
    EXPECT_EQ(GetStrField(CurrentKmd->PrintPar, QLatin1Char('x')), QStringLiteral("10.00"));
}

// Half of 1.01 is 0.505, which is taken as 0.50, so the left edge is 20 - 0.50 = 19.50. The right
// edge is the left plus the full width, 20.51, so the width is kept and the odd hundredth falls on
// the right.
TEST_F(PrintDialogs, ACentreReferencePointTakesHalfTheWidthDownToAWholeHundredth) {
    PartOfMap([&](TPrintPartOfMapDlg& d) {
        d.PaperB->click();
        d.ReferencePointRb->click();
        // The middle cell of the selector.
        d.ReferencePointPbMouseDown(d.ReferencePointPb->Scaled(20), d.ReferencePointPb->Scaled(20));
        EXPECT_EQ(d.referencePointIndex, 4);
        d.XE->setText(QStringLiteral("20"));
        d.YE->setText(QStringLiteral("20"));
        d.WidthE->setText(QStringLiteral("1.01"));
        d.HeightE->setText(QStringLiteral("1.01"));
        // Changing to the rectangle view works out the four edges from the point and the size.
        d.RectangleRb->click();
        EXPECT_EQ(d.LeftE->text(), N(19.5));
        EXPECT_EQ(d.RightE->text(), N(20.51));
        return Ok(d);
    });
    EXPECT_EQ(GetStrField(CurrentKmd->PrintPar, QLatin1Char('p')), QStringLiteral("4"));
}

TEST_F(PrintDialogs, ChecksKeepTheDialogOpen) {
    PartOfMap([&](TPrintPartOfMapDlg& d) {
        d.PaperB->click();
        d.RectangleRb->click();
        struct Case {
            const char* what;
            const char* l;
            const char* r;
            const char* overlap;
        };
        // Each row breaks one rule and keeps the other values valid: equal left and right edges,
        // an edge at 2500 mm, an overlap of 101, and text that is no number.
        const Case cases[] = {{"zero width", "10", "10", "10"}, {"outside", "0", "2500", "10"},
                              {"overlap", "0", "10", "101"}, {"no number", "x", "10", "10"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Message boxes and the result are cleared for each row, since the same dialog serves
            // them all and an earlier refusal would otherwise count again.
            ZelkTest::ResetBoxes();
            Fields(d, c.l, "0", c.r, "10");
            d.HorOvlE->setText(QString::fromLatin1(c.overlap));
            d.setResult(0);
            EXPECT_EQ(Ok(d), 0);
            EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
        }
        return int(QDialog::Rejected);
    });
}

TEST_F(PrintDialogs, SavingOverANameAndCancellingKeepsItAndCancelDiscardsAll) {
    // Added before the dialog opens, because the dialog fills its own list from the map at that
    // moment.
    CurrentKmd->PrintAndExportRectangleList.Add(PrintPartOfMap::RectangleString("Home", LRect{0, 0, Mm, Mm}));
    const TNumStringList before = CurrentKmd->PrintAndExportRectangleList;
    PartOfMap([&](TPrintPartOfMapDlg& d) {
        EXPECT_EQ(d.LoadNameCb->count(), 1);
        d.PaperB->click();
        d.RectangleRb->click();
        Fields(d, "5", "5", "25", "25");
        // The spaces around the name are ignored when it is compared, so this is the existing
        // "Home" and the question about replacing it appears.
        d.SaveNameE->setText(QStringLiteral(" Home "));
        ZelkTest::QueueAnswers({Platform::IDCANCEL});
        d.SaveBtn->click();
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(PrintPartOfMap::RectangleOf(d.printRectangleList.Strings(0)), (LRect{0, 0, Mm, Mm}));
        // After the refusal the focus is back in the name field, ready for another name.
        EXPECT_EQ(d.focusWidget(), d.SaveNameE);
        // OK replaces it in place; a new name is appended.
        ZelkTest::QueueAnswers({Platform::IDOK});
        d.SaveBtn->click();
        EXPECT_EQ(PrintPartOfMap::RectangleOf(d.printRectangleList.Strings(0)), (LRect{5 * Mm, 5 * Mm, 25 * Mm, 25 * Mm}));
        d.SaveNameE->setText(QStringLiteral("Away"));
        // No answer is queued, as a new name needs no question; the saved entry also becomes the
        // selected one.
        d.SaveBtn->click();
        EXPECT_EQ(d.printRectangleList.Count(), 2);
        EXPECT_EQ(d.LoadNameCb->currentText(), QStringLiteral("Away"));
        d.LoadNameCb->setCurrentIndex(0);
        d.DeleteBtn->click();
        EXPECT_EQ(d.printRectangleList.Count(), 1);
        // The dialog edited printRectangleList, a copy, so the replacement, the addition and the
        // deletion all vanish with Cancel.
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(CurrentKmd->PrintAndExportRectangleList.Count(), 1);
    EXPECT_EQ(CurrentKmd->PrintAndExportRectangleList.Strings(0), before.Strings(0));
    EXPECT_EQ(GetStrField(CurrentKmd->PrintPar, QLatin1Char('L')), QStringLiteral("0.000000"));
}

// Loading only copies a stored rectangle into the fields. Saving adds the current fields to the
// dialog's list, and OK then writes both the list, as strings of type 29, and the last typed
// rectangle as the print rectangle.
TEST_F(PrintDialogs, OkStoresTheNamedRectanglesAndLoadShowsOne) {
    CurrentKmd->PrintAndExportRectangleList.Add(PrintPartOfMap::RectangleString("Home", LRect{0, 0, Mm, 2 * Mm}));
    PartOfMap([&](TPrintPartOfMapDlg& d) {
        d.PaperB->click();
        d.RectangleRb->click();
        d.LoadBtn->click();
        EXPECT_EQ(Shown(d), (QStringList{N(0), N(0), N(1), N(2)}));
        d.SaveNameE->setText(QStringLiteral("Second"));
        Fields(d, "1", "1", "3", "3");
        d.SaveBtn->click();
        return Ok(d);
    });
    TNumStringList stored;
    CurrentKmd->LoadPStringList(stored, 29);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(GetFirstField(stored.Strings(1)), QStringLiteral("Second"));
    EXPECT_EQ(PrintState().PrintRect, (LRect{Mm, Mm, 3 * Mm, 3 * Mm}));
}

// The other map's offset lies 1,000 m further east, which at 1:10,000 is 100 mm on paper, so its
// rectangle moves 100 mm to the right. At 1:15,000 the scales differ and the rectangle is taken
// without a shift.
TEST_F(PrintDialogs, ImportedRectanglesShiftByTheMapDistanceOfTheOffsetsOnlyAtTheSameScale) {
    struct Case {
        const char* what;
        double scale;
        int32_t dx;
    };
    const Case cases[] = {{"same scale, 1,000 m east", 10000, 100 * Mm}, {"another scale", 15000, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept because the other map is opened in between; it is made current again before the
        // panel opens.
        TKmd* current = CurrentKmd;
        const QString other = Folder.File(QStringLiteral("other%1.kmd").arg(++n));
        ASSERT_TRUE(WriteNewMapFile(other, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(other, other, false, false, kmd, true));
        // A copy of the current map's system, so only the scale and the easting offset differ.
        TScaleAndCooSystem cs = *current->ScaleCs;
        cs.MapScale = c.scale;
        cs.RealWorldOfsX += 1000;
        kmd->AppendParString(cs.SaveToParameterString(), PSTRING_TYPE_SCALE_AND_COO_SYSTEM, 0);
        kmd->AppendParString(PrintPartOfMap::RectangleString("Far", LRect{0, 0, 10 * Mm, 10 * Mm}), 29, 0);
        // The strings were added to the open map's work file; copying it over the named file lets
        // the import find them there.
        ASSERT_TRUE(kmd->WorkFile.CopyTo(other));
        ReleaseMap(kmd);
        SetCurrentKmd(current);
        PartOfMap([&](TPrintPartOfMapDlg& d) {
            d.ImportFromFile(other);
            const int i = d.printRectangleList.IndexOfFirst(QStringLiteral("Far"));
            // A fatal assertion cannot be used in a lambda that returns a value, so the index is
            // tested again before it is used.
            EXPECT_GE(i, 0);
            if (i >= 0) {
                EXPECT_EQ(PrintPartOfMap::RectangleOf(d.printRectangleList.Strings(i)),
                          (LRect{c.dx, 0, c.dx + 10 * Mm, 10 * Mm}));
            }
            return int(QDialog::Rejected);
        });
        // Closes the panel, so the next row opens it afresh.
        PrintPanel().CancelBtnClick();
    }
}

// An imported name that is in use leads to a question; No means that the rectangle is to be
// renamed. The rename dialog is shown again until the name is free, so "Taken" is refused and
// "Near" accepted.
TEST_F(PrintDialogs, ARenameToANameInUseIsRefusedAndAskedAgain) {
    CurrentKmd->PrintAndExportRectangleList.Add(PrintPartOfMap::RectangleString("Far", LRect{}));
    CurrentKmd->PrintAndExportRectangleList.Add(PrintPartOfMap::RectangleString("Taken", LRect{}));
    TKmd* current = CurrentKmd;
    const QString other = Folder.File(QStringLiteral("clash.kmd"));
    ASSERT_TRUE(WriteNewMapFile(other, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(other, other, false, false, kmd, true));
    kmd->AppendParString(PrintPartOfMap::RectangleString("Far", LRect{0, 0, Mm, Mm}), 29, 0);
    ASSERT_TRUE(kmd->WorkFile.CopyTo(other));
    ReleaseMap(kmd);
    SetCurrentKmd(current);
    // One name for each expected rename, in the order they are given.
    QStringList names{QStringLiteral("Taken"), QStringLiteral("Near")};
    int renames = 0;
    PartOfMap([&](TPrintPartOfMapDlg& d) {
        ZelkTest::ResetBoxes();
        ZelkTest::QueueAnswers({Platform::IDNO});
        OtherDialogs = [&](QDialog& box) {
            auto* input = qobject_cast<QInputDialog*>(&box);
            if (!input)
                return int(QDialog::Rejected);
            ++renames;
            if (renames == 1) {
                // The first proposal is the clashing name with a number added.
                EXPECT_EQ(input->textValue(), QStringLiteral("Far_1"));
            }
            input->setTextValue(names.takeFirst());
            return int(QDialog::Accepted);
        };
        d.ImportFromFile(other);
        EXPECT_EQ(renames, 2);
        // The question, then the refusal of "Taken".
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
        EXPECT_GE(d.printRectangleList.IndexOfFirst(QStringLiteral("Near")), 0);
        // "Far" and "Taken" stay and "Near" is added.
        EXPECT_EQ(d.LoadNameCb->count(), 3);
        return int(QDialog::Rejected);
    });
}

// An area whose sides run along the axes gives its exact corners, even when it starts at the upper
// right and repeats its first point. A rotated one has no such corners, so the extent from the
// object index is used.
TEST_F(PrintDialogs, TheSelectedObjectGivesTheRectangle) {
    const uint32_t area = AddObject(CurrentKmd, otArea,
                                    {{50 * Mm, 40 * Mm}, {50 * Mm, 0}, {0, 0}, {0, 40 * Mm}, {50 * Mm, 40 * Mm}});
    const uint32_t rotated =
        AddObject(CurrentKmd, otArea, {{10 * Mm, 0}, {20 * Mm, 10 * Mm}, {10 * Mm, 20 * Mm}, {0, 10 * Mm}, {10 * Mm, 0}});
    struct Case {
        const char* what;
        uint32_t object;
        bool corners;
    };
    for (const Case& c : {Case{"closed area of 5 vertices", area, true}, Case{"rotated rectangle", rotated, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CurrentKmd->GetObjectIndex(c.object, false));
        // Copied at once, because MainObjectIndex is global and later object lookups can change
        // it.
        const LRect extent = MainObjectIndex.rc;
        SingleSelectedObject = c.object;
        SelectedObjectCount = 1;
        PartOfMap([&](TPrintPartOfMapDlg& d) {
            d.SetFromSelectedObjectBtn->click();
            EXPECT_EQ(d.printRect, (c.corners ? LRect{0, 0, 50 * Mm, 40 * Mm} : extent));
            return int(QDialog::Rejected);
        });
        PrintPanel().CancelBtnClick();
    }
    // The selection is global as well and must not reach the next test.
    SingleSelectedObject = 0;
    SelectedObjectCount = 0;
}

TEST_F(PrintDialogs, OnePageInMetresPutsTheLowerLeftCornerThereAtThePrintersPageSize) {
    // r2 selects one page and a5000 the print scale, which differs from the map's 1:10,000.
    CurrentKmd->PrintPar = QStringLiteral("\tr2\ta5000");
    TPrintDlg& panel = Open();
    int shown = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* dlg = dynamic_cast<TPrintOnePageDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        ++shown;
        EXPECT_EQ(dlg->mmL1->text(), QStringLiteral("m"));
        // 100 m east and 250 m north of the offset are 10 mm and 25 mm on the map; the page then
        // extends right and up from this corner.
        dlg->LeftE->setText(QStringLiteral("600100"));
        dlg->BottomE->setText(QStringLiteral("5200250"));
        dlg->OKBtn->click();
        return dlg->result();
    });
    panel.OnePageBtn->click();
    EXPECT_EQ(shown, 1);
    // 150 × 200 mm of paper at 1:5,000 are 75 × 100 mm of the 1:10,000 map.
    EXPECT_EQ(PrintState().PrintRect, (LRect{10 * Mm, 25 * Mm, 85 * Mm, 125 * Mm}));
    EXPECT_TRUE(panel.OnePageB->isChecked());
    EXPECT_EQ(GetStrField(CurrentKmd->PrintPar, QLatin1Char('B')), QStringLiteral("25.000000"));
}

// The corner is far beyond the allowed range, so OK leaves the result at 0 and Command reports
// false. The -1 it starts from tells a refused OK from an answerer that never ran.
TEST_F(PrintDialogs, OnePageOutOfRangeStaysOpen) {
    TPrintOnePageDlg& dlg = PrintOnePageDlg();
    int result = -1;
    Platform::SetModalAnswerer([&](QDialog&) {
        dlg.LeftE->setText(QStringLiteral("30000000"));
        dlg.setResult(0);
        dlg.OKBtn->click();
        result = dlg.result();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(TPrintOnePageDlg::Command());
    EXPECT_EQ(result, 0);
}

// Negative corners in millimetres are taken; one out of range is refused with
// the range, not as a number it is not.
TEST_F(PrintDialogs, OnePageTakesNegativeCornersAndNamesTheRangeOfOneTooFar) {
    // Switches the fields from metres to millimetres, the unit the limits below are in.
    CurrentKmd->ScaleCs->IsRealWorldCord = false;
    // A refusal says the range only when the value is a number.
    struct Case { const char* left; const char* bottom; bool taken; bool range; };
    // The left value is valid throughout, so the bottom value alone decides: -2025.5 shows that
    // decimals are taken, -9000 lies below the limit of -8000, and x is no number.
    const Case cases[] = {
        {"-150", "-2025", true, false},
        {"-150", "-2025.5", true, false},
        {"-150", "-9000", false, true},
        {"-150", "x", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        ZelkTest::ResetBoxes();
        TPrintOnePageDlg& dlg = PrintOnePageDlg();
        int result = -1;
        Platform::SetModalAnswerer([&](QDialog&) {
            dlg.LeftE->setText(QLatin1String(c.left));
            dlg.BottomE->setText(QLatin1String(c.bottom));
            dlg.setResult(0);
            dlg.OKBtn->click();
            result = dlg.result();
            return result ? result : int(QDialog::Rejected);
        });
        EXPECT_EQ(TPrintOnePageDlg::Command(), c.taken);
        EXPECT_EQ(result != 0, c.taken);
        if (c.taken) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        } else {
            // Fatal, because the next line reads the first box.
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("-8000")), c.range)
                << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        }
    }
    ZelkTest::ResetBoxes();
}

// An integer zero cannot carry a sign, so the minus typed before 0 degrees has to move to the
// minutes: -0 and 30 become -30. Minutes that are already negative stay as they are, -15 and not
// 15, and a refused input leaves the text untouched.
TEST_F(PrintDialogs, GraticuleMinusZeroDegreesMakeTheMinutesNegative) {
    TMapGraticuleDlg& dlg = MapGraticuleDlg();
    struct Case {
        const char* what;
        const char* deg;
        const char* min;
        bool accepted;
        const char* minAfter;
    };
    const Case cases[] = {{"-0 and 30", " -0 ", "30", true, "-30"},
                          {"-0 and -15", "-0", "-15", true, "-15"},
                          {"0 and 30", "0", "30", true, "30"},
                          {"degrees out of range", "91", "0", false, "0"},
                          {"minutes out of range", "10", "60", false, "60"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        int result = -1;
        Platform::SetModalAnswerer([&](QDialog&) {
            dlg.MinLatDegE->setText(QString::fromLatin1(c.deg));
            dlg.MinLatMinE->setText(QString::fromLatin1(c.min));
            dlg.setResult(0);
            dlg.OKBtn->click();
            result = dlg.result();
            return result;
        });
        dlg.ShowModal();
        EXPECT_EQ(result == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dlg.MinLatMinE->text(), QString::fromLatin1(c.minAfter));
        EXPECT_EQ(ZelkTest::ShownBoxes().empty(), c.accepted);
    }
}

// The index starts at the upper left corner of the map, moved left and up to the next grid line so
// that the whole map is covered. In millimetres with a 40 mm grid, a left edge at -55 goes to -80
// and a top edge at 85 to 120. In metres the grid counts from the real-world offset, so 599450
// goes to 599000.
TEST_F(PrintDialogs, NameIndexOffsetsMoveOutwardsOntoTheMapsGrid) {
    AddLine(CurrentKmd, TPoint{-55 * Mm, -20 * Mm}, TPoint{100 * Mm, 85 * Mm});
    TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    cs.RealWorldGridDistance = 500;
    cs.GridDistance = 40;
    LRect rc;
    // The expected values come from the map's own extent, which may reach beyond the end points of
    // the line.
    ASSERT_TRUE(CurrentKmd->MapExtent(rc, false));
    TMapNameIndexDlg& dlg = MapNameIndexDlg();
    EXPECT_FALSE(dlg.PartOfMapRb->isEnabled());
    auto value = [](QLineEdit* e) {
        double v = 0;
        EXPECT_TRUE(TryTextToFloatNoThousands(e->text(), v));
        return v;
    };
    for (bool realWorld : {true, false}) {
        SCOPED_TRACE(realWorld ? "real world" : "paper");
        cs.IsRealWorldCord = realWorld;
        // Clicked again in each round, because the click fills the fields in the units now set.
        dlg.EntireMapRb->click();
        const double d = realWorld ? 500 : 40;
        const TFPoint corner = realWorld ? Zelk2RealWorld(cs, TPoint{rc.x1, rc.y2})
                                         : TFPoint{Zelk2Mm(rc.x1), Zelk2Mm(rc.y2)};
        const double ofsX = realWorld ? cs.RealWorldOfsX : 0, ofsY = realWorld ? cs.RealWorldOfsY : 0;
        const double h = value(dlg.HorOfsE), v = value(dlg.VerOfsE);
        // The two limits together allow exactly one grid line: not inside the map, and less than
        // one step outside it.
        EXPECT_LE(h, corner.x);
        EXPECT_GT(h, corner.x - d);
        EXPECT_GE(v, corner.y);
        EXPECT_LT(v, corner.y + d);
        // The remainder to the nearest multiple is close to 0 on both sides of a grid line, so a
        // tiny rounding error does not appear as almost a full step.
        EXPECT_NEAR(std::remainder(h - ofsX, d), 0, 1e-6);
        EXPECT_NEAR(std::remainder(v - ofsY, d), 0, 1e-6);
        EXPECT_EQ(value(dlg.HorDistE), d);
        EXPECT_EQ(dlg.mmL1->text(), realWorld ? QStringLiteral("m") : QStringLiteral("mm"));
    }
}

// The grid controls and the number field of the fourth style exclude each other, so both are
// checked after each click; a control left enabled from the previous style would show here.
TEST_F(PrintDialogs, GraticuleNameIndexEnablesTheGridOnlyForTheGridStyles) {
    TMapGraticuleNameIndexDlg& dlg = MapGraticuleNameIndexDlg();
    dlg.Style0B->click();
    EXPECT_TRUE(dlg.GridB->isEnabled());
    EXPECT_TRUE(dlg.OriginLonDegE->isEnabled());
    EXPECT_FALSE(dlg.Style4IntUpDown->isEnabled());
    dlg.Style4wgs84dmsB->click();
    EXPECT_FALSE(dlg.GridB->isEnabled());
    EXPECT_TRUE(dlg.Style4IntUpDown->isEnabled());
    EXPECT_EQ(dlg.Style4IntUpDown->value(), 2);
    dlg.Style2B->click();
}

// A print to a PDF file of an untitled map proposes a visible name in the maps
// folder, not ".pdf" in the root folder.
TEST(PrintPdfProposal, FollowsTheMapAndStaysVisibleWhenUntitled)
{
    // A map with a name keeps its folder and base name, and only the extension changes.
    EXPECT_EQ(PrintPanelSys::PdfProposal(QStringLiteral("/maps/Forest.kmd")), QStringLiteral("/maps/Forest.pdf"));
    const QString saved = s_Untitled;
    // The guard puts the global string back however the test ends; it needs a name, since an
    // unnamed one would restore at once.
    const auto restore = qScopeGuard([&] { s_Untitled = saved; });
    // A fixed text makes the result independent of the loaded language.
    s_Untitled = QStringLiteral("Untitled");
    const QString untitled = PrintPanelSys::PdfProposal(QString());
    EXPECT_EQ(untitled, Config::GetMapPath() + s_Untitled + QStringLiteral(".pdf"));
    EXPECT_FALSE(QFileInfo(untitled).fileName().startsWith(u'.'));
    EXPECT_NE(QFileInfo(untitled).absolutePath(), QStringLiteral("/"));
}
