// The symbol selector: its choice read from and written to field s of a
// parameter string, only line and area symbols listed.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "foundation/StringX.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "symbols/ui/SymbolSelectorDlg.h"

namespace {

// Feeds parameter strings to the selector, ticks boxes through the modal answerer and compares the
// string it writes back. The map holds three line or area symbols among five, so the rows are
// 101000, 301000 and 102000, in list order and not sorted by number.
class SymbolSelector : public ZelkTest::TSymbolDlgFixture {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        for (const QByteArray& b : {SymTest::LineSymbol(101000, 0, 20), SymTest::PointSymbol(201000, {}),
                                    SymTest::AreaSymbol(301000), SymTest::TextSymbol(401000, "Arial", 100, 0),
                                    SymTest::LineSymbol(102000, 0, 20)})
            AddSymbol(std::vector<uint8_t>(b.begin(), b.end()));
    }
};

TEST_F(SymbolSelector, ChoiceRoundTripFirstEntryDecides)
{
    struct Case {
        const char* what;
        const char* before;
        std::vector<bool> shown;   // the rows' boxes as shown
        int click;                 // a row clicked, -1 none
        const char* after;
    };
    // In the second case 301000 comes first with -1, so its later 0 is ignored and row 1 is
    // ticked; 102000 has no flag and stays unticked. The click then turns 101000 to -1, and
    // 999000, which the map lacks, is not written.
    const Case cases[] = {
        {"empty: every line and area symbol unchecked", "main", {false, false, false}, -1,
         "\ts101000|0|301000|0|102000|0"},
        {"a number twice: the first flag holds; a gone symbol drops out",
         "x\ts301000|-1|301000|0|999000|-1|102000", {false, true, false}, 0, "\ts101000|-1|301000|-1|102000|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString par = QString::fromLatin1(c.before);
        std::vector<bool> shown;
        QColor chosenColour;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dlg = static_cast<TSymbolSelectorDlg&>(d);
            for (QCheckBox* box : dlg.CheckBoxList)
                shown.push_back(box->isChecked());
            if (c.click >= 0)
                dlg.CheckBoxList[size_t(c.click)]->click();
            // Read after the click, so it shows the row's colour in its new state: green when
            // ticked, white otherwise.
            if (!dlg.CheckBoxList.empty())
                chosenColour = dlg.CheckBoxList[0]->palette().color(QPalette::Window);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(SymbolSelectorDlg().Command(par));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(par, QString::fromLatin1(c.after));
        EXPECT_EQ(chosenColour, c.click == 0 ? QColor(192, 220, 192) : QColor(Qt::white));
    }
    // Cancel gives false and leaves the string.
    QString par = QStringLiteral("keep");
    // Replaces the answerer of the loop, whose captured locals no longer exist.
    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(SymbolSelectorDlg().Command(par));
    EXPECT_EQ(par, QStringLiteral("keep"));
}

}
