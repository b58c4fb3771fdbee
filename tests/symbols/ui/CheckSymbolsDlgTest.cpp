// The Check Symbols dialog after a map opens: shown only with missing
// references, never during an unattended run.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "document/WorkState.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/ui/CheckSymbolsDlg.h"
#include "symbols/ui/SymbolDlgFixture.h"

namespace {

// Opens the Check Symbols command on a small map and counts how often its dialog appears.
// UnattendedRun is shared by the whole program, so TearDown switches it off again even when a test
// stops early.
class CheckSymbolsDialog : public ZelkTest::TSymbolDlgFixture {
protected:
    void TearDown() override
    {
        UnattendedRun = false;
        TSymbolDlgFixture::TearDown();
    }
};

TEST_F(CheckSymbolsDialog, ShowsTheLinesUnlessUnattended)
{
    const QByteArray area = SymTest::AreaSymbol(401000);
    AddSymbol(std::vector<uint8_t>(area.begin(), area.end()));
    auto* sm = static_cast<PAreaSym>(Kmd->Symbols->SymList.GetSym(0));
    int shown = 0;
    QString text;
    // The answerer stands in for the user and sees each modal dialog. It counts them and copies
    // the text, as the widgets are to be read while the dialog is up.
    Platform::SetModalAnswerer([&](QDialog& d) {
        ++shown;
        text = static_cast<TCheckSymbolsDlg&>(d).SymbolsNotFoundMemo->toPlainText();
        EXPECT_EQ(static_cast<TCheckSymbolsDlg&>(d).HelpContext, 1095);
        return int(QDialog::Accepted);
    });
    CheckSymbolsDlg().Command();
    EXPECT_EQ(shown, 0);   // nothing missing
    sm->BorderOn = 1;
    sm->BorderSym = 999000;
    // The border is missing by now, so only the unattended run can keep the count at 0.
    UnattendedRun = true;
    CheckSymbolsDlg().Command();
    EXPECT_EQ(shown, 0);
    UnattendedRun = false;
    CheckSymbolsDlg().Command();
    EXPECT_EQ(shown, 1);
    // The empty quotes hold the description of 401.000, which has none.
    EXPECT_EQ(text, QStringLiteral("[border 999.000 of 401.000 '' missing]"));
}

}
