// The spot-colour editor through the test answerer: a new entry's string,
// the name and range checks, renaming with OK and with Cancel, deleting.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SpotColors.h"
#include "symbols/ui/SpotColorsDlg.h"

using namespace SpotColors;

namespace {

// Builds a map file with two spot colours, two colours that mix them and a background map that
// names one of them, then runs the modal dialog on it. Run hands the open dialog to a callback
// that edits cells and returns OK or Cancel, and Stored reads a list back from the map into a
// fresh object, so the tests compare what was saved and not what the dialog held. Links between
// the lists go by name, which is why renaming and deleting have to reach the other two.
class SpotColorsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("spots.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        // An entry is its name followed by tab-separated fields, each a letter and its value, such
        // as n for the number and v for visibility.
        Kmd->SpotColorList.AddNum(QStringLiteral("Blue\tn0\tv1\tc100.0\tm0.0\ty0.0\tk0.0\tf1500.0\ta45.0"), 0);
        Kmd->SpotColorList.AddNum(QStringLiteral("green ink\tn1\tv1\tc60.0\tm0.0\ty100.0\tk0.0\tf1500.0\ta75.0"), 0);
        // AddNum changes the list in memory; without this save Stored would not find the entries.
        Kmd->SavePStringList(Kmd->SpotColorList, SpotColorRecType);
        // A separation is an s field with the spot colour's name and a p field with its
        // percentage: Water takes 50 of Blue and 20 of green ink.
        Kmd->ColorList.AddNum(QStringLiteral("Water\tn1\tc100\tsBlue\tp50\tsgreen ink\tp20"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Forest\tn2\tc60\tsgreen ink\tp100"), 0);
        Kmd->SavePStringList(Kmd->ColorList, ColorRecType);
        Kmd->Bm->BackgroundMapList.AddNum(QStringLiteral("scan.png\tpBlue"), 0);
        // The background maps are saved under record type 8, which Stored(8) reads back later.
        Kmd->SavePStringList(Kmd->Bm->BackgroundMapList, 8);
    }
    void TearDown() override
    {
        // The global pointer is dropped before the map it points to is released.
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(Kmd);
        ZelkTest::InstallInterfaceAnswerers();
    }
    void Run(const std::function<int(TSpotColorsDlg&)>& answer)
    {
        // The answerer holds answer by reference, so it is valid until Run returns; Command has to
        // show the dialog within that time. A dialog of another type is answered with Rejected.
        Platform::SetModalAnswerer([&answer](QDialog& d) {
            auto* dlg = dynamic_cast<TSpotColorsDlg*>(&d);
            return dlg ? answer(*dlg) : int(QDialog::Rejected);
        });
        TSpotColorsDlg::Command();
    }
    QStringList Stored(int type)
    {
        TNumStringList back;
        Kmd->LoadPStringList(back, type);
        QStringList out;
        for (int i = 0; i < back.Count(); ++i)
            out << back.Strings(i);
        return out;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

}

TEST_F(SpotColorsDialog, NewEntryIsStoredInFieldOrder)
{
    Run([](TSpotColorsDlg& d) {
        EXPECT_EQ(d.ListB->rowCount(), 2);
        d.ActRow = 1;
        d.AddBtnClick();
        EXPECT_EQ(d.ActRow, 2);
        // Numbers 0 and 1 are taken, so the new entry gets 2 and becomes the active row.
        EXPECT_EQ(d.Rows[2].Number, "2");
        d.SetCell(2, SpotColors::colName, QStringLiteral("Orange"));
        EXPECT_TRUE(d.CheckCellEditor());
        return int(Platform::IDOK);
    });
    const QStringList spots = Stored(SpotColorRecType);
    ASSERT_EQ(spots.size(), 3);
    // Apart from the name, these are the defaults of a new entry: visible, no ink, frequency
    // 1500.0 and angle 45.0.
    EXPECT_EQ(spots[2], "Orange\tn2\tv1\tc0.0\tm0.0\ty0.0\tk0.0\tf1500.0\ta45.0");
}

TEST_F(SpotColorsDialog, ChecksRefuseWithTheirMessages)
{
    struct Case { int column; const char* text; const QString* message; };
    // A null message marks a value that is accepted. Names are compared without regard to case, a
    // blank counts as empty, and the frequency 10 passes where 5 and 1200 do not.
    const Case cases[] = {
        {SpotColors::colName, "GREEN INK", &s_SpotColorExists}, {SpotColors::colName, " ", &s_SepNameEmpty},
        {SpotColors::colFrequency, "5", &s_MustBetween},        {SpotColors::colFrequency, "1200", &s_MustBetween},
        {SpotColors::colAngle, "400", &s_MustBetween},          {SpotColors::colAngle, "-45", nullptr},
        {SpotColors::colNumber, "1", &s_ColorNumberUsed},       {SpotColors::colCyan, "x", &s_NoNumber},
        {SpotColors::colFrequency, "10", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clearing the boxes for each case makes the first box below belong to this case.
        ZelkTest::ResetBoxes();
        Run([&c](TSpotColorsDlg& d) {
            d.SetCell(0, c.column, QString::fromLatin1(c.text));
            EXPECT_EQ(d.CheckCellEditor(), c.message == nullptr);
            // OK is returned even after a failed check, to show that Command does not store a
            // refused name.
            return int(Platform::IDOK);
        });
        if (c.message) {
            ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
            // The message may go on after a semicolon, so the comparison takes the part before the
            // first one.
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(c.message->section(QLatin1Char(';'), 0, 0)));
            // Nothing was stored.
            EXPECT_TRUE(Stored(SpotColorRecType)[0].startsWith(QStringLiteral("Blue\tn0\tv1")));
        }
    }
    const QString longName = QStringLiteral("A name of twenty chars");
    Run([&longName](TSpotColorsDlg& d) {
        // The 22 characters are cut to MaxNameLength as the cell is set, without a check or a
        // message.
        d.SetCell(0, SpotColors::colName, longName);
        EXPECT_EQ(d.Rows[0].Name.size(), MaxNameLength);
        return int(Platform::IDCANCEL);
    });
}

TEST_F(SpotColorsDialog, RenameReachesColoursAndBackgroundMapsOnOkOnly)
{
    Run([](TSpotColorsDlg& d) {
        d.SetCell(0, SpotColors::colName, QStringLiteral("Cyan ink"));
        EXPECT_TRUE(d.CheckCellEditor());
        return int(Platform::IDCANCEL);
    });
    // After Cancel the colours are read from the file, the background maps and spot colours from
    // memory, where a rename made too early would show.
    EXPECT_EQ(Stored(ColorRecType)[0], "Water\tn1\tc100\tsBlue\tp50\tsgreen ink\tp20");
    EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(0), u'p'), "Blue");
    EXPECT_EQ(GetFirstField(Kmd->SpotColorList.Strings(0)), "Blue");

    // This time no check is called by hand: OK itself has to take over the edited cell.
    Run([](TSpotColorsDlg& d) {
        d.SetCell(0, SpotColors::colName, QStringLiteral("Cyan ink"));
        return int(Platform::IDOK);
    });
    // The name changes inside the separation while its percentage and the second separation keep
    // their places.
    EXPECT_EQ(Stored(ColorRecType)[0], "Water\tn1\tc100\tsCyan ink\tp50\tsgreen ink\tp20");
    EXPECT_EQ(GetStrField(Stored(8)[0], u'p'), "Cyan ink");
    EXPECT_EQ(GetFirstField(Stored(SpotColorRecType)[0]), "Cyan ink");
}

TEST_F(SpotColorsDialog, DeletingDropsTheSeparationsAndVisibilityToggles)
{
    Run([](TSpotColorsDlg& d) {
        d.ActRow = 1;
        // Deleting asks for confirmation, so the answer has to be queued before the click.
        ZelkTest::QueueAnswers({Platform::IDOK});
        d.DeleteBtnClick();
        EXPECT_EQ(d.ListB->rowCount(), 1);
        // A click in the visibility column flips the value, here from 1 to 0.
        d.ListBMouseUp(0, SpotColors::colVisible);
        return int(Platform::IDOK);
    });
    // Each separation goes together with its percentage. Forest loses its sole separation but
    // stays in the list as a colour.
    EXPECT_EQ(Stored(ColorRecType), (QStringList{"Water\tn1\tc100\tsBlue\tp50", "Forest\tn2\tc60"}));
    EXPECT_EQ(GetStrField(Stored(SpotColorRecType)[0], u'v'), "0");
    EXPECT_EQ(Stored(SpotColorRecType).size(), 1);
}
