// DirectAreaObjectsCcwDlg.cpp — the dialog of Direct Area Objects CCW.
#include "tools/DirectAreaObjectsCcwDlg.h"

#include <exception>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/DirectAreaObjectsCcw.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "tools/ToolDialogs.h"

// Offers three sets of area objects and passes the chosen one to DirectAreaObjectsCcw::Direct. The
// constructor builds the widgets without texts, and FormLoader1LoadStrings fills them in. Command
// runs the form modally: FormShow resets the choice, FormCloseQuery tests it on OK, and the work
// starts after the form has closed with Accepted. Install connects Command and its enabling test
// to the menu item, and Uninstall takes both out under the same names.
TDirectAreaObjectsCcwDlg::TDirectAreaObjectsCcwDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("DirectAreaObjectsCcwDlg"));
    ChooseAreaObjectsGB = new QGroupBox(this);
    AllAreaObjectsRb = new QRadioButton(ChooseAreaObjectsGB);
    AllAreaObjectsFromSelectedSymbolsRb = new QRadioButton(ChooseAreaObjectsGB);
    AllSelectedAreaObjectsRb = new QRadioButton(ChooseAreaObjectsGB);
    auto* group = new QButtonGroup(this);
    auto* items = new QVBoxLayout(ChooseAreaObjectsGB);
    for (QRadioButton* b : {AllAreaObjectsRb, AllAreaObjectsFromSelectedSymbolsRb, AllSelectedAreaObjectsRb}) {
        group->addButton(b);
        items->addWidget(b);
    }
    AllAreaObjectsRb->setChecked(true);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(ChooseAreaObjectsGB);
    all->addLayout(buttons);
    // The closure passes FormCloseQuery as the test for closing, so the choice is checked while
    // the form is still open and can be corrected.
    ToolDialogs::ConnectOkCancelHelp(*this, OKBtn, CancelBtn, HelpBtn, QDialog::Rejected,
                                     [this] { return FormCloseQuery(); });
    // Assigned before the loader is registered, so that the handler is already in place when
    // registration runs.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TDirectAreaObjectsCcwDlg.FormCreate");
}

void TDirectAreaObjectsCcwDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // FormCloseQuery passes this number on with its error message, so it has to be set before the
    // form is used.
    HelpContext = 1217;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TopologyChangeAreaObjectsToCcw);
    ChooseAreaObjectsGB->setTitle(s_ChooseAreaObjects + QLatin1Char(':'));
    AllAreaObjectsRb->setText(s_AllAreaObjects);
    AllAreaObjectsFromSelectedSymbolsRb->setText(s_AllAreaObjectsFromSelectedSymbols);
    AllSelectedAreaObjectsRb->setText(s_AllSelectedAreaObjects);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TDirectAreaObjectsCcwDlg::IsFunctionEnabled() { return DirectAreaObjectsCcw::IsFunctionEnabled(); }

// Maps the radio buttons to the ca constants. With neither of the two narrower choices checked the
// result is caAll, so there is no undefined state.
int32_t TDirectAreaObjectsCcwDlg::Choice() const
{
    return AllAreaObjectsFromSelectedSymbolsRb->isChecked() ? DirectAreaObjectsCcw::caSelectedSymbols
           : AllSelectedAreaObjectsRb->isChecked()          ? DirectAreaObjectsCcw::caSelectedObjects
                                                            : DirectAreaObjectsCcw::caAll;
}

bool TDirectAreaObjectsCcwDlg::FormCloseQuery()
{
    QString reason;
    // CanCarryOut gets the current choice and fills reason when it refuses; that text becomes the
    // message.
    if (DirectAreaObjectsCcw::CanCarryOut(Choice(), reason))
        return true;
    ErrorMessage(reason, QString(), HelpContext);
    return false;
}

void TDirectAreaObjectsCcwDlg::FormShow()
{
    // The choice goes back to all area objects on each showing, so a narrower choice from an
    // earlier run is not carried over.
    AllAreaObjectsRb->setChecked(true);
    OKBtn->setFocus();
}

void TDirectAreaObjectsCcwDlg::Command()
{
    try {
        // Tested here as well as for the menu item, so a call that does not come through an
        // enabled menu also stops.
        if (!IsFunctionEnabled())
            return;
        if (ShowModal() == QDialog::Accepted)
            DirectAreaObjectsCcw::Direct(Choice());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDirectAreaObjectsCcwDlg.Command"), QString::fromLocal8Bit(e.what()));
    }
}

TDirectAreaObjectsCcwDlg& DirectAreaObjectsCcwDlg() { return MessageDialogs::Instance<TDirectAreaObjectsCcwDlg>(); }

namespace DirectAreaObjectsCcwDialog {

void Install()
{
    // The menu item name and the function name are the keys that Uninstall uses; a change to
    // either must be made in both places.
    ToolDialogs::InstallCommand(QStringLiteral("TopologyDirectAreaObjectsCcwMenuItem"),
                                [] { DirectAreaObjectsCcwDlg().Command(); },
                                QStringLiteral("TDirectAreaObjectsCcwDlg.IsFunctionEnabled"),
                                TDirectAreaObjectsCcwDlg::IsFunctionEnabled);
}

void Uninstall()
{
    ToolDialogs::UninstallCommand(QStringLiteral("TopologyDirectAreaObjectsCcwMenuItem"),
                                  QStringLiteral("TDirectAreaObjectsCcwDlg.IsFunctionEnabled"));
}

}
