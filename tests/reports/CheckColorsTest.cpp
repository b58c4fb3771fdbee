// Which missing colours the check reports, and the tree it builds.
#include <gtest/gtest.h>

#include "reports/CheckColors.h"
#include "languages/Strings.h"
#include "reports/ReportsFixture.h"

using namespace ReportsTest;

namespace {

class CheckColorsTest : public ReportsMap {};

TEST_F(CheckColorsTest, WhatASymbolReallyUses)
{
    // Colour 1 exists; 5, 6 and 7 do not.
    auto* framed = Symbol<TLineSym>(stLineSym, 101000, {5});
    framed->LineColor = 1;
    framed->FrColor = 5;
    framed->FrWidth = 0;   // no framing drawn: not a user of 5
    auto* structured = Symbol<TAreaSym>(stAreaSym, 102000, {6, 7});
    structured->FillColor = 1;
    structured->StructMode = 1;
    auto* plain = Symbol<TAreaSym>(stAreaSym, 103000, {6});
    plain->FillColor = 1;
    plain->HatchMode = 1;
    plain->HatchColor = 6;
    auto* doubled = Symbol<TLineSym>(stLineSym, 104000, {7});
    doubled->DblMode = 1;
    doubled->DblFillColor = 7;
    doubled->DblFlags = 0;   // no fill: not a user of 7
    Symbol(stPointSym, 105000, {5});
    const CheckColors::TColorsNotFound missing =
        CheckColors::FindColorsNotFound(*Kmd, 0, Kmd->Symbols->SymList.High(), false);
    EXPECT_EQ(missing, (CheckColors::TColorsNotFound{{6, 102000, 103000}, {7, 102000}, {5, 105000}}));
    // A range of symbols checks only those.
    EXPECT_EQ(CheckColors::FindColorsNotFound(*Kmd, 4, 4, false), (CheckColors::TColorsNotFound{{5, 105000}}));
}

TEST_F(CheckColorsTest, GraphicObjectsAndTheTree)
{
    Symbol(stPointSym, 105000, {1});
    EXPECT_TRUE(CheckColors::FindColorsNotFound(*Kmd, 0, 0, true).empty());
    Symbol(stPointSym, 106000, {9})->SetDescription(QStringLiteral("Pit"));
    for (int i = 0; i < 3; ++i)
        GraphicObject(8, i * 51200);
    GraphicObject(1, 0);
    const CheckColors::TColorsNotFound missing = CheckColors::FindColorsNotFound(*Kmd, 0, 1, true);
    EXPECT_EQ(missing, (CheckColors::TColorsNotFound{{9, 106000}, {8, -2, -2, -2}}));
    const Reports::TReportTree tree = CheckColors::ColorsNotFoundTree(*Kmd, missing);
    ASSERT_EQ(tree.size(), 6u);
    EXPECT_EQ(tree[0].Text, "9");
    EXPECT_EQ(tree[1].Text, QStringLiteral("106.000 Pit (0 ") + s_Objects + u')');
    EXPECT_EQ(tree[2].Text, "8");
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(tree[size_t(i)].Text, QStringLiteral("1 ") + s_GraphicObjects);
        EXPECT_EQ(tree[size_t(i)].Depth, 1);
    }
}

}
