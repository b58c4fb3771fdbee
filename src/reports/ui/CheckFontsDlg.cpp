// CheckFontsDlg.cpp — the fonts-not-found dialog.
#include "forms/FormButtons.h"
#include "reports/ui/CheckFontsDlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/CheckFonts.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"
#include "symbols/Symbols.h"

// Looks for fonts that a map uses but that are not found, and lists them in a read-only text box.
// Install routes two hooks here: one calls the dialog directly, the other goes through
// CheckFonts::Command with the current map. Command stores the file name, collects the lines,
// refreshes the texts and shows the dialog, in that order, since the label above the list contains
// the file name. The dialog is created at the first call and then reused.
TCheckFontsDlg::TCheckFontsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CheckFontsDlg"));
    auto* all = new QVBoxLayout(this);
    FontListL = new QLabel(this);
    FontListB = new QPlainTextEdit(this);
    FontListB->setReadOnly(true);
    FontListB->setLineWrapMode(QPlainTextEdit::NoWrap);
    FontListB->setMinimumSize(420, 200);
    all->addWidget(FontListL);
    all->addWidget(FontListB);
    OkBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({OkBtn, HelpBtn}));
    FormButtons::ConnectOkHelp(this, OkBtn, HelpBtn);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCheckFontsDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCheckFontsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1106;
    SetFormFontByLanguage(this);
    setWindowTitle(s_FontsNotFound);
    // Only the last part of the path is shown, so /maps/town/plan appears as plan. While the
    // constructor runs sFilename is still empty; Command calls this again once the name is known.
    FontListL->setText(s_FileName + QStringLiteral(": ") + QFileInfo(sFilename).fileName() + u'\n'
                       + s_FollowingFonts + u':');
    OkBtn->setText(s_Ok);
    HelpBtn->setText(s_Help);
}

void TCheckFontsDlg::FormShow()
{
    OkBtn->setFocus();
    raise();
    activateWindow();
}

void TCheckFontsDlg::Command(TKmd* kmd, int firstSymbol, int lastSymbol)
{
    if (CheckFonts::bSkipCheckFonts || !kmd)
        return;
    FontListB->clear();
    // Set outside the try block so that the message in the handler can name the map, wherever the
    // failure occurs.
    sFilename = kmd->FileName;
    try {
        const QStringList lines = CheckFonts::FontsNotFound(*kmd, firstSymbol, lastSymbol);
        // With no missing font there is nothing to show, and while a script runs a modal window
        // would hold it up until somebody closed it.
        if (lines.isEmpty() || XmlScriptRunning)
            return;
        FontListB->setPlainText(lines.join(u'\n'));
        // Has to come after sFilename is set and before the window opens, or the label would still
        // name the map checked before.
        FormLoader1LoadStrings(&FormLoader1);
        ShowModal();
    } catch (...) {
        InternalErrorMessage(QStringLiteral("TCheckFontsDlg.Command()\n") + sFilename, CurrentExceptionReason());
    }
}

TCheckFontsDlg& CheckFontsDlg()
{
    static TCheckFontsDlg* dialog = new TCheckFontsDlg;
    return *dialog;
}

namespace CheckFontsUi {

void Install()
{
    CheckFonts::CommandHook = [](TKmd* kmd, int first, int last) { CheckFontsDlg().Command(kmd, first, last); };
    MapLoadColorsAndSymbolsFrom::CheckFontsHook = [](int first, int last) {
        if (MapIsOpen && CurrentKmd)
            CheckFonts::Command(CurrentKmd, first, last);
    };
}

void Uninstall()
{
    CheckFonts::CommandHook = nullptr;
    MapLoadColorsAndSymbolsFrom::CheckFontsHook = nullptr;
}

}
