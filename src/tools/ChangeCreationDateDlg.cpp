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
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(date);
    all->addLayout(buttons);
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TChangeCreationDateDlg.FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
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
    DatePicker->setDateTime(QDateTime::currentDateTime());
    OkBtn->setFocus();
}

void TChangeCreationDateDlg::Command()
{
    if (!IsFunctionEnabled() || ShowModal() != QDialog::Accepted)
        return;
    ChangeCreationDate::SetCreationDate(DateTimeToFileDate(DatePicker->dateTime()));
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

TChangeCreationDateDlg& ChangeCreationDateDlg() { return MessageDialogs::Instance<TChangeCreationDateDlg>(); }
