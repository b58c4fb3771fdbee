// CsRenumberControls.cpp — the Renumber all Controls dialog.
#include "course/ui/CsRenumberControls.h"

#include <exception>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "course/CsRenumberControls.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

// Asks for a new first control code and whether to close gaps in the numbering, then hands both to
// CsRenumberControls::Renumber. Command drives it all: it needs a map with course data, drops the
// selection, has the course box save its data, shows the form and renumbers after OK. FormShow
// resets the inputs each time, and FormCloseQuery holds OK back while the new code is blank.
TCsRenumberControlsDlg::TCsRenumberControlsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CsRenumberControlsDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    OldFirstCodeL = new QLabel(this);
    OldFirstCodeB = new QLineEdit(this);
    // For display only: FormShow fills it, and Command passes its text to Renumber as the old
    // first code.
    OldFirstCodeB->setEnabled(false);
    NewFirstCodeL = new QLabel(this);
    NewFirstCodeB = new QLineEdit(this);
    grid->addWidget(OldFirstCodeL, 0, 0);
    grid->addWidget(OldFirstCodeB, 0, 1);
    grid->addWidget(NewFirstCodeL, 1, 0);
    grid->addWidget(NewFirstCodeB, 1, 1);
    all->addLayout(grid);
    CloseGapsB = new QCheckBox(this);
    all->addWidget(CloseGapsB);
    all->addLayout(FormButtons::NewRow(this, {&OKBtn, &CancelBtn, &HelpBtn}));
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] {
        if (FormCloseQuery())
            accept();
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCsRenumberControlsDlg.FormCreate"));
}

void TCsRenumberControlsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1333;
    SetFormFontByLanguage(this);
    setWindowTitle(s_RenumberAllControls);
    OldFirstCodeL->setText(s_OldFirstCode + QStringLiteral(":"));
    NewFirstCodeL->setText(s_NewFirstCode + QStringLiteral(":"));
    CloseGapsB->setText(s_CloseNumberingGaps);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCsRenumberControlsDlg::FormShow()
{
    try {
        NewFirstCodeB->clear();
        const TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
        // Falls back to 31 when there is no course data, though Command does not open the form in
        // that case.
        OldFirstCodeB->setText(QString::number(cs ? CsRenumberControls::FirstUsedControlCode(*cs) : 31));
        CloseGapsB->setChecked(false);
        NewFirstCodeB->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsRenumberControlsDlg.FormShow"), QString::fromUtf8(e.what()));
    }
}

bool TCsRenumberControlsDlg::FormCloseQuery()
{
    // Spaces alone count as empty. Any other text passes, so whether it is a usable code is not
    // judged here.
    if (!NewFirstCodeB->text().trimmed().isEmpty())
        return true;
    ErrorMessage(s_NoCode, QString(), HelpContext);
    NewFirstCodeB->setFocus();
    return false;
}

void TCsRenumberControlsDlg::Command()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    if (!cs)
        return;
    try {
        // This and the saving below happen before the form opens, so Cancel does not take them
        // back.
        ObjectIteration::DeselectAllObjects();
        // The listener can be null. Saving comes first so that FormShow and Renumber do not work
        // on course data older than what the box holds.
        if (CsBoxListener)
            CsBoxListener->SaveDataToParamaterStrings();
        if (ShowModal() != QDialog::Accepted)
            return;
        CsRenumberControls::Renumber(*cs, OldFirstCodeB->text(), NewFirstCodeB->text(), CloseGapsB->isChecked());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsRenumberControlsDlg.Command!"), QString::fromUtf8(e.what()));
    }
}

TCsRenumberControlsDlg& CsRenumberControlsDlg()
{
    // One form serves all calls, so anything that must not carry over has to be reset in FormShow.
    static TCsRenumberControlsDlg* dialog = new TCsRenumberControlsDlg;
    return *dialog;
}
