// ChangeCreationDateDlg.cpp — the dialog of Change Creation Date.
#include "tools/ChangeCreationDateDlg.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/ChangeCreationDate.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "tools/ToolDialogs.h"

// Lets the user pick one date and time and gives it to the selected objects. Command is the way
// in: it tests whether the function is enabled, shows the form modally, and on OK converts the
// picked value with DateTimeToFileDate and passes it to ChangeCreationDate. The constructor only
// builds and wires the controls; their captions come from the string callback, which is set before
// the loader is registered.
TChangeCreationDateDlg::TChangeCreationDateDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ChangeCreationDateDlg"));
    NewDateL = new QLabel(this);
    DatePicker = new QDateTimeEdit(this);
    DatePicker->setCalendarPopup(true);
    DatePicker->setTimeSpec(Qt::LocalTime);
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    OkBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* date = new QHBoxLayout;
    date->addWidget(NewDateL);
    date->addWidget(DatePicker);
    auto* buttons = FormButtons::Row({OkBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addLayout(date);
    all->addLayout(buttons);
    ToolDialogs::ConnectOkCancelHelp(*this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, "TChangeCreationDateDlg.FormCreate");
}

void TChangeCreationDateDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1196;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ChangeCreationDate);
    NewDateL->setText(s_NewDate);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TChangeCreationDateDlg::IsFunctionEnabled() { return ChangeCreationDate::IsFunctionEnabled(); }

void TChangeCreationDateDlg::FormShow()
{
    // Each showing starts from the present local time, so a date picked earlier is not offered
    // again and OK without an edit stamps the objects with the moment the dialog opened.
    DatePicker->setDateTime(QDateTime::currentDateTime());
    OkBtn->setFocus();
}

void TChangeCreationDateDlg::Command()
{
    if (!IsFunctionEnabled() || ShowModal() != QDialog::Accepted)
        return;
    ChangeCreationDate::SetCreationDate(DateTimeToFileDate(DatePicker->dateTime()));
    // The hook may be empty, so it is tested first; it is called after the change, when the undo
    // state can be read.
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

TChangeCreationDateDlg& ChangeCreationDateDlg() { return MessageDialogs::Instance<TChangeCreationDateDlg>(); }
