// EnlargeSymDlg.cpp — the Enlarge/Reduce dialog and command.
#include "symbols/ui/EnlargeSymDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/EnlargeSym.h"
#include "symbols/ImageObjects.h"

// The OK button is wired with FormCloseQuery as its check. Captions are left to
// FormLoader1LoadStrings, so only the percent sign has its text here.
TEnlargeSymDlg::TEnlargeSymDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("EnlargeSymDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FactorL = new QLabel(this);
    FactorE = new QLineEdit(this);
    FactorE->setObjectName(QStringLiteral("FactorE"));
    FactorB = new TRealUpDown(this);
    FactorB->setObjectName(QStringLiteral("FactorB"));
    // The limits are percentages; after the division in Command they stand for factors from 0.2 to
    // 5.
    FactorB->MinValue = 20;
    FactorB->MaxValue = 500;
    FactorB->Decimals = 1;
    FactorB->Increment = 1;
    FactorB->SetAssociate(FactorE);
    PercentL = new QLabel(QStringLiteral("%"), this);
    AllSymB = new QCheckBox(this);
    AllSymB->setObjectName(QStringLiteral("AllSymB"));
    grid->addWidget(FactorL, 0, 0);
    grid->addWidget(FactorE, 0, 1);
    grid->addWidget(FactorB, 0, 2);
    grid->addWidget(PercentL, 0, 3);
    grid->addWidget(AllSymB, 1, 0, 1, 4);
    all->addLayout(grid);
    all->addLayout(FormButtons::NewOkCancelHelpRow(this, OkBtn, CancelBtn, HelpBtn));
    FormButtons::ConnectOkCancelResult(this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                       [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TEnlargeSymDlg.FormCreate"));
}

void TEnlargeSymDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1079;
    SetFormFontByLanguage(this);
    setWindowTitle(s_EnlargeSymbol);
    FactorL->setText(s_Factor + QLatin1Char(':'));
    AllSymB->setText(s_AllSym);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The dialog object is reused, so each showing starts again from 100 %, which changes no size, and
// from the narrower scope. The box for all symbols is disabled when the lowest bit of FileType is
// set: 1 and 3 disable it, 0 and 2 leave it enabled.
void TEnlargeSymDlg::FormShow()
{
    FactorB->SetValue(100);
    AllSymB->setChecked(false);
    AllSymB->setEnabled(!(CurrentKmd && (CurrentKmd->FileHeader.FileType & 1)));
}

bool TEnlargeSymDlg::FormCloseQuery() { return CheckRealUpDown(FactorB, FactorL, PercentL); }

void TEnlargeSymDlg::Command()
{
    if (!CurrentKmd)
        return;
    // A cancelled dialog is left without checking the factor. After OK it is checked once more, so
    // a refused value does not reach the scaling.
    if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 150 in the field gives a factor of 1.5. The check mark counts only while its box is enabled.
    EnlargeSym::EnlargeSymbols(CurrentKmd, FactorB->Value() / 100, AllSymB->isChecked() && AllSymB->isEnabled());
    RedrawScreen();
    QApplication::restoreOverrideCursor();
}

// One dialog, created at first use and kept; FormShow resets its fields.
TEnlargeSymDlg& EnlargeSymDlg()
{
    static TEnlargeSymDlg* dlg = new TEnlargeSymDlg;
    return *dlg;
}

namespace EnlargeSymUi {

namespace {

// Becomes null by itself when the window is destroyed, which ShowImageObjectChecks tests before
// searching it.
QPointer<QWidget> Owner;
// Kept so that Uninstall can undo the connection to the menu.
QMetaObject::Connection MenuOpening;
// Each of these two strings serves both as the key in the command table and as the object name by
// which the menu's actions are found, so the two uses must stay the same.
const QString ProtectedItem = QStringLiteral("SymbolImageObjectsProtectedMenuItem");
const QString HiddenItem = QStringLiteral("SymbolImageObjectsHiddenMenuItem");

// Sets the marks from the current document; without one, or without image objects, both are
// cleared. Every action with the name is updated, not just the first found.
void ShowImageObjectChecks()
{
    if (!Owner)
        return;
    const TImageObjects* io = CurrentKmd ? CurrentKmd->ImageObjects.get() : nullptr;
    for (auto [name, on] : {std::pair{ProtectedItem, io && io->IsProtected()}, {HiddenItem, io && io->IsHidden()}})
        for (QAction* a : Owner->findChildren<QAction*>(name)) {
            a->setCheckable(true);
            a->setChecked(on);
        }
}

void Toggle(int32_t bit)
{
    if (!CurrentKmd || !CurrentKmd->ImageObjects)
        return;
    // Flips one bit and keeps the other: status 1 with bit 2 gives 3, so both arguments below are
    // nonzero; bit 1 applied to 3 leaves 2, so the first becomes zero. The marks are refreshed
    // after the change so that they show the new state.
    const int32_t s = CurrentKmd->ImageObjects->Status ^ bit;
    ImageObjectSys::ChangeCurrentStatus(s & 1, s & 2);
    ShowImageObjectChecks();
}

} // namespace

void ToggleImageObjectsProtected() { Toggle(1); }
void ToggleImageObjectsHidden() { Toggle(2); }

// The commands are entered even without a window; only the menu connection needs one. With the
// owner as its context, that connection also ends when the owner is destroyed.
void Install(QWidget* owner)
{
    Owner = owner;
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("SymbolEnlargeReduce")] = [] { EnlargeSymDlg().Command(); };
    c[ProtectedItem] = ToggleImageObjectsProtected;
    c[HiddenItem] = ToggleImageObjectsHidden;
    if (!owner)
        return;
    if (QMenu* menu = owner->findChild<QMenu*>(QStringLiteral("SymbolMenu")))
        MenuOpening = QObject::connect(menu, &QMenu::aboutToShow, owner, [] { ShowImageObjectChecks(); });
}

// Removes the same three keys that Install enters. Disconnecting is harmless if no menu was found,
// as the connection is then simply empty.
void Uninstall()
{
    for (const QString& name : {QStringLiteral("SymbolEnlargeReduce"), ProtectedItem, HiddenItem})
        Commands::FeatureCommands().erase(name);
    QObject::disconnect(MenuOpening);
    Owner = nullptr;
}

}
