// Replacing a font and a colour in many symbols at once.
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "symbols/Config.h"
#include "symbols/SymbolReplaceColor.h"
#include "symbols/SymbolReplaceFont.h"
#include "symbols/Symbols.h"

using namespace SymTest;

namespace {

// Records which symbol ranges had their objects' extents rebuilt.
class ReplaceDocument : public FakeDocument {
public:
    void UpdateSymInfo(int32_t first, int32_t last) override { Rebuilt.emplace_back(first, last); }
    std::vector<std::pair<int32_t, int32_t>> Rebuilt;
};

class SymbolReplace : public ::testing::Test {
protected:
    void Add(const QByteArray& bytes, uint8_t otp = 0)
    {
        PBaseSym sm = Make(bytes);
        if (otp)
            sm->Otp = otp;
        Symbols::CheckSymbol(sm);
        ASSERT_NE(Symbols::AppendSymbol(&doc, sm), 0);
    }
    PBaseSym Sym(int i) { return doc.Symbols.SymList.GetSym(i); }
    QString Font(int i)
    {
        PBaseSym sm = Sym(i);
        return ShortStringToText(sm->Otp == stLineTextSym ? static_cast<PLTextSym>(sm)->FontName
                                                          : static_cast<PTextSym>(sm)->FontName,
                                 32);
    }

    ReplaceDocument doc;
};

TEST_F(SymbolReplace, FontByExactNameOrSelectionOnlyInTextAndLineTextSymbols)
{
    Add(TextSymbol(1000, "Arial", 100, 1));
    Add(TextSymbol(2000, "arial", 100, 1));
    Add(LineTextSymbol(3000, 100, 1));        // Arial
    Add(TextSymbol(4000, "Arial", 100, 1), stMultiTextSym);
    Add(RectSymbol(5000, 1, 10));
    doc.Symbols.SymIndex = -1;
    EXPECT_EQ(SymbolReplaceFont::ReplaceFont(&doc, 0, QStringLiteral("Arial"), QStringLiteral("Liberation Sans")), 2);
    EXPECT_EQ(Font(0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(Font(1), QStringLiteral("arial"));   // another letter case is another name
    EXPECT_EQ(Font(2), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(Font(3), QStringLiteral("Arial"));   // the second text kind keeps its font
    // The changed symbols' objects are measured again, in one pass.
    ASSERT_EQ(doc.Rebuilt.size(), 1u);
    EXPECT_EQ(doc.Rebuilt[0], std::make_pair(1000, 3000));

    // Selected symbols: the active one counts even without its flag; a name
    // longer than the record holds is cut to 31 characters.
    doc.Symbols.SymIndex = 1;
    const QString longName = QStringLiteral("Liberation Sans Narrow Condensed Bold");
    EXPECT_EQ(SymbolReplaceFont::ReplaceFont(&doc, 1, QString(), longName), 1);
    EXPECT_EQ(Font(1), longName.left(31));
    EXPECT_EQ(Font(0), QStringLiteral("Liberation Sans"));
    // A rectangle symbol is never changed, selected or not.
    doc.Symbols.SymIndex = 4;
    EXPECT_EQ(SymbolReplaceFont::ReplaceFont(&doc, 1, QString(), longName), 0);
}

TEST_F(SymbolReplace, ColourOnlyInSymbolsWhoseListHoldsIt)
{
    Add(TextSymbol(1000, "Arial", 100, 1));   // colour list {1}
    Add(LineSymbol(2000, 2, 20));
    Add(LineSymbol(3000, 1, 20));
    auto* text = static_cast<PTextSym>(Sym(0));
    text->LBColor = 2;   // line below off: not in the colour list
    text->FrColor = 2;
    EXPECT_EQ(SymbolReplaceColor::ReplaceColor(&doc, 0, 2, 7), 1);
    EXPECT_EQ(text->LBColor, 2);
    EXPECT_EQ(static_cast<PLineSym>(Sym(1))->LineColor, 7);
    EXPECT_EQ(Sym(1)->Colors[0], 7);

    // A negative count stands for every colour: every listed field follows.
    text->nColors = -1;
    EXPECT_EQ(SymbolReplaceColor::ReplaceColor(&doc, 0, 2, 8), 1);
    EXPECT_EQ(text->LBColor, 8);
    EXPECT_EQ(text->FrColor, 8);

    // Selected only; replacing a colour by itself stores the matches again.
    doc.Symbols.SymIndex = -1;
    Sym(2)->Selected = 1;
    doc.Changed = false;
    EXPECT_EQ(SymbolReplaceColor::ReplaceColor(&doc, 1, 1, 1), 1);
    EXPECT_TRUE(doc.Changed);
    EXPECT_EQ(static_cast<PLineSym>(Sym(2))->LineColor, 1);
}

}
