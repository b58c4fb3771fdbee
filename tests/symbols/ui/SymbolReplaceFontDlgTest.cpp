// The Replace Font dialog on a map: the old fonts listed once whatever their
// letter case, the pop-up's use starting with the selected symbols.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "symbols/SymbolBuilder.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "symbols/ui/SymbolReplaceFontDlg.h"

namespace {

class ReplaceFontDialog : public ZelkTest::TSymbolDlgFixture {};

TEST_F(ReplaceFontDialog, ListsEachFontOnceAndThePopUpTakesTheSelection)
{
    for (const QByteArray& b : {SymTest::RectSymbol(301000, 0, 10)})
        AddSymbol(std::vector<uint8_t>(b.begin(), b.end()));
    EXPECT_FALSE(TSymbolReplaceFontDlg::IsFunctionEnabled());   // no text symbol to change
    for (const QByteArray& b : {SymTest::TextSymbol(101000, "DejaVu Sans", 100, 0),
                                SymTest::TextSymbol(102000, "dejavu sans", 100, 0)})
        AddSymbol(std::vector<uint8_t>(b.begin(), b.end()));
    EXPECT_TRUE(TSymbolReplaceFontDlg::IsFunctionEnabled());
    Select(102000);
    QStringList oldFonts;
    int option = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TSymbolReplaceFontDlg&>(d);
        for (int i = 0; i < dlg.OldFontB->count(); ++i)
            oldFonts << dlg.OldFontB->itemText(i);
        option = dlg.Option();
        EXPECT_FALSE(dlg.OldFontB->isEnabled());   // no font to look for with the selection
        const int liberation = dlg.NewFontB->findText(QStringLiteral("Liberation Serif"));
        dlg.NewFontB->setCurrentIndex(std::max(liberation, 0));
        return int(QDialog::Accepted);
    });
    SymbolReplaceFontDlg().Command(true);
    EXPECT_EQ(oldFonts, (QStringList{QStringLiteral("DejaVu Sans")}));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(option, 1);
    auto font = [this](int32_t n) {
        return ShortStringToText(static_cast<const TTextSym*>(Kmd->Symbols->FindSymbol(n))->FontName, 32);
    };
    EXPECT_NE(font(102000), QStringLiteral("dejavu sans"));
    EXPECT_EQ(font(101000), QStringLiteral("DejaVu Sans"));
    // From the menu the first option again.
    Platform::SetModalAnswerer([&](QDialog& d) {
        option = static_cast<TSymbolReplaceFontDlg&>(d).Option();
        return int(QDialog::Rejected);
    });
    SymbolReplaceFontDlg().Command(false);
    EXPECT_EQ(option, 0);
}

}
