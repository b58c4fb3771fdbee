// Which fonts of text symbols and layout texts the check reports as missing.
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "reports/CheckFonts.h"
#include "reports/ReportsFixture.h"
#include "symbols/Config.h"

using namespace ReportsTest;

namespace {

const QString Missing = QStringLiteral("Zelk No Such Face");

class CheckFontsTest : public ReportsMap {
protected:
    void TextSymbol(uint8_t otp, int32_t number, const QString& font, const QString& description)
    {
        TBaseSym* sm = Symbol(otp, number, {1});
        uint8_t* slot = otp == stLineTextSym ? static_cast<TLTextSym*>(sm)->FontName
                                             : static_cast<TTextSym*>(sm)->FontName;
        TextToShortString(slot, 32, font);
        sm->SetDescription(description);
    }
    void LayoutText(const QString& objectString)
    {
        LMain.Init(symLayoutObject, otUnformattedText, 0, 0);
        LMain.AddPoint({0, 0});
        LMain.Text = QStringLiteral("Title");
        LMain.ObjectString = objectString;
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
};

TEST_F(CheckFontsTest, InstalledFacesAndTheirTwins)
{
    // The machine's own fonts, and the common Windows names drawn by their metric twins.
    EXPECT_TRUE(CheckFonts::IsFontInstalled(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(CheckFonts::IsFontInstalled(QStringLiteral("Liberation Sans")));
    EXPECT_TRUE(CheckFonts::IsFontInstalled(QStringLiteral("Arial")));
    EXPECT_TRUE(CheckFonts::IsFontInstalled(QStringLiteral("times new roman")));
    EXPECT_FALSE(CheckFonts::IsFontInstalled(Missing));
}

TEST_F(CheckFontsTest, OneLinePerSymbolAndLayoutText)
{
    TextSymbol(stTextSym, 101000, QStringLiteral("Arial"), QStringLiteral("Name"));
    EXPECT_TRUE(CheckFonts::FontsNotFound(*Kmd, 0, Kmd->Symbols->SymList.High()).isEmpty()) << "all installed";
    TextSymbol(stTextSym, 102005, Missing, QStringLiteral("Hill name"));
    TextSymbol(stMultiTextSym, 103000, Missing, QStringLiteral("Block"));
    TextSymbol(stLineTextSym, 104000, Missing, QStringLiteral("Stream name"));
    LayoutText(Missing);                                          // no size: 12.0
    LayoutText(Missing + MakeStrField(u's', QStringLiteral("9.26")));
    LayoutText(QStringLiteral("DejaVu Sans") + MakeStrField(u's', QStringLiteral("20")));
    const QStringList lines = CheckFonts::FontsNotFound(*Kmd, 0, Kmd->Symbols->SymList.High());
    EXPECT_EQ(lines, (QStringList{
                         Missing + QStringLiteral(" (102.005 Hill name)"),
                         Missing + QStringLiteral(" (103.000 Block)"),
                         Missing + QStringLiteral(" (104.000 Stream name)"),
                         s_LayoutFont + QStringLiteral(": ") + Missing + QStringLiteral(" (12.0)"),
                         s_LayoutFont + QStringLiteral(": ") + Missing + QStringLiteral(" (9.3)"),
                     }));
    // A range of symbols checks only those; layout texts always.
    EXPECT_EQ(CheckFonts::FontsNotFound(*Kmd, 3, 3).size(), 3);
}

TEST_F(CheckFontsTest, RecordsOfOlderLayoutsHoldNoFont)
{
    struct Case { uint8_t otp; int32_t size; bool read; };
    const Case cases[] = {
        {stTextSym, 1035, false}, {stTextSym, 1036, true}, {stMultiTextSym, 1035, false},
        {stLineTextSym, 887, false}, {stLineTextSym, 888, true},
    };
    int32_t number = 200000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TextSymbol(c.otp, number, Missing, QString());
        TBaseSym* sm = Kmd->Symbols->FindSymbol(number);
        const int32_t full = sm->Size;
        sm->Size = c.size;
        const int i = Kmd->Symbols->SymList.High();
        EXPECT_EQ(CheckFonts::FontsNotFound(*Kmd, i, i).size(), c.read ? 1 : 0);
        sm->Size = full;
        number += 1000;
    }
}

}
