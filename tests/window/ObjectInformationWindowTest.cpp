// The object information window and the selected-objects table on screen:
// which one follows the selection, the elevation typed into the window and
// taken back by undo, the coordinate decimals, and Escape while the table fills.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/ObjectInformation.h"
#include "document/Undo.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "support/ui/WorkWindowFixture.h"
#include "window/ObjectInformationDlg.h"
#include "window/SelectedObjectTableDlg.h"

namespace {

using ZelkTest::Mm;

class InformationWindows : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        for (int k = 0; k < 5; ++k)
            Lines.push_back(AddLine(kmd, {k * Mm, 0}, {k * Mm, 3 * Mm}));
    }
    void TearDown() override
    {
        CurrentKmd->ScaleCs->IsRealWorldCord = false;
        CurrentKmd->Symbols->SymEditor = false;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    TObjectInformationDlg& Info() { return ObjectInformationDlg(); }
    TSelectedObjectTableDlg& Table() { return SelectedObjectTableDlg(); }
    void Idle()
    {
        QApplication::processEvents();
        Info().Flush();
    }
    QString InfoValue(int row) { return Info().ObjectInfoGrid->item(row, 1)->text(); }

    std::vector<uint32_t> Lines;
};

TEST_F(InformationWindows, OneObjectShowsTheWindowTwoShowTheTable)
{
    Info().Command();
    EXPECT_FALSE(Info().isVisible());   // nothing selected: nothing opens
    ObjectIteration::ToggleObjectSelection(Lines[1]);
    Info().Command();
    Idle();
    ASSERT_TRUE(Info().isVisible());
    EXPECT_EQ(InfoValue(0), QString::number(Lines[1]));
    // A second object: the window gives way to the table with both.
    ObjectIteration::ToggleObjectSelection(Lines[3]);
    Idle();
    EXPECT_FALSE(Info().isVisible());
    ASSERT_TRUE(Table().isVisible());
    EXPECT_EQ(Table().Rows.IndexList(), (std::vector<uint32_t>{Lines[3], Lines[1]}));
    EXPECT_EQ(Table().RowCount(), 3);
    EXPECT_TRUE(Table().windowTitle().contains(QStringLiteral("(2 ")));
    EXPECT_TRUE(Table().windowFlags() & Qt::WindowStaysOnTopHint);
    // Ctrl+C copies the cell of the pressed column in the current row.
    Table().SelectedObjGrid->setCurrentIndex(Table().SelectedObjGrid->model()->index(1, 0));
    Table().iActCol = 0;
    QTest::keyClick(Table().SelectedObjGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::number(Lines[1]));
    // Back to one object: the table gives way to the window of the one left.
    ObjectIteration::ToggleObjectSelection(Lines[3]);
    Idle();
    EXPECT_FALSE(Table().isVisible());
    ASSERT_TRUE(Info().isVisible());
    EXPECT_EQ(InfoValue(0), QString::number(Lines[1]));
}

TEST_F(InformationWindows, TypedElevationWithADecimalCommaIsSavedAndUndone)
{
    ObjectIteration::SelectSingleObject(Lines[2]);
    Info().Command();
    Idle();
    QTableWidget* grid = Info().ObjectInfoGrid;
    grid->setFocus();
    grid->setCurrentCell(ObjectInformation::ElevationRow, 1);
    grid->editItem(grid->item(ObjectInformation::ElevationRow, 1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("123,5"));
    // Moving to another cell commits the edit.
    grid->setCurrentCell(0, 1);
    Idle();
    EXPECT_DOUBLE_EQ(Stored(Lines[2]).GetHeightMeter(), 123.5);
    EXPECT_EQ(InfoValue(ObjectInformation::ElevationRow), FloatToFixedStr(123.5, 2));
    Undo::MakeUndo();
    Idle();
    EXPECT_DOUBLE_EQ(Stored(Lines[2]).GetHeightMeter(), 0);
    // Letters are not an elevation: the old text comes back, nothing is saved.
    grid->setCurrentCell(ObjectInformation::ElevationRow, 1);
    grid->item(ObjectInformation::ElevationRow, 1)->setText(QStringLiteral("hill"));
    EXPECT_EQ(InfoValue(ObjectInformation::ElevationRow), FloatToFixedStr(0, 2));
    EXPECT_DOUBLE_EQ(Stored(Lines[2]).GetHeightMeter(), 0);
}

TEST_F(InformationWindows, CoordinateDecimalsFollowTheScale)
{
    struct Case { bool realWorld; double scale; bool symbolEditor; const char* label; QString x; };
    TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    const double x = 4.0 * 4000 / 1000;   // the fifth line's x: 4 mm on the map
    const Case cases[] = {
        {true, 4000, false, " [m]:", FloatToFixedStr(4.0 * 4000 / 1000 + cs.RealWorldOfsX, 2)},
        {true, 15000, false, " [m]:", FloatToFixedStr(4.0 * 15000 / 1000 + cs.RealWorldOfsX, 1)},
        {true, 15000, true, " [mm]:", FloatToFixedStr(4, 2)},
    };
    (void)x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        cs.IsRealWorldCord = c.realWorld;
        cs.MapScale = c.scale;
        CurrentKmd->Symbols->SymEditor = c.symbolEditor;
        ObjectIteration::SelectSingleObject(Lines[4]);
        Info().Command();
        Idle();
        EXPECT_TRUE(Info().CoordinatesL->text().endsWith(QString::fromLatin1(c.label)));
        ASSERT_EQ(Info().CoordinateRowCount(), 3);
        EXPECT_EQ(Info().CoordinateCell(1, 1), c.x);
    }
}

TEST_F(InformationWindows, EscapeWhileTheTableFillsClearsTheSelection)
{
    for (uint32_t l : Lines)
        ObjectIteration::ToggleObjectSelection(l);
    ASSERT_FALSE(Table().isVisible());
    // A new abort watch looks at the input at its first poll.
    QCoreApplication::postEvent(&Info(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    Info().Command();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Table().Rows.Count(), 0);
    EXPECT_TRUE(Table().isVisible());
    // The watch hands the held Escape on once the work is done; it arrives
    // here, not in whatever runs next.
    QCoreApplication::processEvents();
    UserAbort = false;
}

}

// Both copy buttons show an icon or a text their font can draw.
TEST_F(InformationWindows, TheCopyButtonsShowWhatTheyDo)
{
    // The interface string as the language file gives it.
    const ZelkTest::TSetFor<QString> copyText(s_ObjectCopy, QStringLiteral("Copy"));
    ObjectIteration::ToggleObjectSelection(Lines[0]);
    Info().Command();
    Idle();
    ASSERT_TRUE(Info().isVisible());
    for (QPushButton* b : {Info().CopyObjectInfoGridBtn, Info().CopyCoordinateInfoGridBtn}) {
        EXPECT_TRUE(b->isVisible());
        if (!b->icon().isNull())
            continue;
        ASSERT_FALSE(b->text().isEmpty());
        const QFontMetrics metrics(b->font());
        for (const char32_t c : b->text().toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c)) << "U+" << std::hex << uint32_t(c);
    }
}
