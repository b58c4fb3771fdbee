// OvershootDlg.cpp — the Remove Overshoots and Undershoots command and its dialog.
#include "geometry/ui/OvershootDlg.h"

#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "geometry/Overshoot.h"
#include "geometry/ui/WaitCursorCommand.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "settings/Settings.h"
#include "tools/ToolDialogs.h"

namespace {

// Asks for two options and a tolerance in millimetres, then runs the overshoot removal with them.
// Command hands the removal routine a callback that shows the dialog; FormShow fills the controls
// from the global settings, and an accepted answer goes back into those settings before the
// callback returns true. The callback itself passes on nothing but yes or no, so the settings
// carry the values. InstallDialog ties Command and its enabling query to the menu item by name.
constexpr double MaxTolerance = 10.0;

}

TOvershootDlg::TOvershootDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("OvershootDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    RemoveOvershootsB = new QCheckBox(this);
    RemoveOvershootsB->setObjectName(QStringLiteral("RemoveOvershootsB"));
    RemoveUndershootsB = new QCheckBox(this);
    RemoveUndershootsB->setObjectName(QStringLiteral("RemoveUndershootsB"));
    ToleranceL = new QLabel(this);
    ToleranceE = new QLineEdit(this);
    ToleranceE->setObjectName(QStringLiteral("ToleranceE"));
    ToleranceB = new TRealUpDown(this);
    ToleranceB->setObjectName(QStringLiteral("ToleranceB"));
    ToleranceB->MinValue = 0;
    ToleranceB->MaxValue = MaxTolerance;
    // Two decimals match the setting, which is kept as whole hundredths of a millimetre; a finer
    // step would be lost when Command rounds.
    ToleranceB->Decimals = 2;
    ToleranceB->Increment = 0.1;
    ToleranceB->SetAssociate(ToleranceE);
    UnitL = new QLabel(QStringLiteral("mm"), this);
    grid->addWidget(RemoveOvershootsB, 0, 0, 1, 4);
    grid->addWidget(RemoveUndershootsB, 1, 0, 1, 4);
    grid->addWidget(ToleranceL, 2, 0);
    grid->addWidget(ToleranceE, 2, 1);
    grid->addWidget(ToleranceB, 2, 2);
    grid->addWidget(UnitL, 2, 3);
    all->addLayout(grid);
    OKBtn = new QPushButton(this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    all->addLayout(buttons);
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    // The handler writes through the widget pointers, so it is set once all the widgets exist and
    // before the loader is registered.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TOvershootDlg.FormCreate");
}

void TOvershootDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1219;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TopologyRemoveOvershootsUndershoots);
    RemoveOvershootsB->setText(s_RemoveOvershoots + QLatin1Char(':'));
    RemoveUndershootsB->setText(s_RemoveUndershoots + QLatin1Char(':'));
    ToleranceL->setText(s_Tolerance + QLatin1Char(':'));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TOvershootDlg::FormShow()
{
    try {
        RemoveOvershootsB->setChecked(RemoveOvershoots);
        RemoveUndershootsB->setChecked(RemoveUndershoots);
        // The setting counts hundredths: 35 shows as 0.35 mm. A stored 1500 would be 15 mm and is
        // shown as 10, which an OK then saves as 1000.
        const double value = std::clamp(OvershootTolerance / 100.0, 0.0, MaxTolerance);
        ToleranceB->SetValue(value);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("OvershootDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

bool TOvershootDlg::FormCloseQuery()
{
    return CheckRealUpDown(ToleranceB, ToleranceL, UnitL);
}

void TOvershootDlg::Command()
{
    // Run puts up the wait cursor only after this callback has returned true, so the dialog itself
    // is used with the normal cursor. Returning false leaves all three settings as they were.
    WaitCursorCommand::Run(Overshoot::RemoveOvershootsCommand, [this] {
        // A tolerance the check refused keeps the dialog open.
        int result = ShowModal();
        if (result != QDialog::Accepted || !FormCloseQuery())
            return false;
        RemoveOvershoots = RemoveOvershootsB->isChecked();
        RemoveUndershoots = RemoveUndershootsB->isChecked();
        // Rounds instead of truncating, because the product can fall just short of a whole number:
        // 0.29 * 100 gives 28.999... in a double, which a plain cast would turn into 28.
        OvershootTolerance = int32_t(std::nearbyint(ToleranceB->Value() * 100));
        return true;
    });
}

TOvershootDlg& OvershootDlg()
{
    // Built at the first call and then kept, so later calls reuse the same widgets. The first call
    // needs a running QApplication, as any QWidget does.
    static TOvershootDlg* dlg = new TOvershootDlg;
    return *dlg;
}

namespace Overshoot {

void InstallDialog()
{
    ToolDialogs::InstallCommand(QStringLiteral("TopologyRemoveOvershootsAndUndershootsMenuItem"),
                                [] { OvershootDlg().Command(); }, QStringLiteral("CheckOvershootSelection"),
                                CheckOvershootSelection);
}

void UninstallDialog()
{
    // Both names must equal those given in InstallDialog, since they are the keys of the entries
    // to remove.
    ToolDialogs::UninstallCommand(QStringLiteral("TopologyRemoveOvershootsAndUndershootsMenuItem"),
                                  QStringLiteral("CheckOvershootSelection"));
}

}
