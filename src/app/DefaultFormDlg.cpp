/*
 * Builds a dialog with a load button, three radio buttons and the OK, Cancel and Help row, and
 * routes its closing through one input check. The constructor makes the widgets without button
 * captions for the row, sets the loader's string callback and then calls FormCreate, which hands
 * the loader on. The captions come from that callback. OK goes through accept to done, where
 * FormCloseQuery can keep the dialog open.
 */
#include "app/DefaultFormDlg.h"

#include <exception>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

TDefaultFormDlg::TDefaultFormDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("DefaultFormDlg"));
    GroupBoxGb = new QGroupBox(this);
    GroupBoxGb->setObjectName(QStringLiteral("GroupBoxGb"));
    LoadBtn = new QPushButton(QStringLiteral("Load..."), GroupBoxGb);
    LoadBtn->setObjectName(QStringLiteral("LoadBtn"));
    (new QVBoxLayout(GroupBoxGb))->addWidget(LoadBtn);
    RadioGroupRg = new QGroupBox(this);
    RadioGroupRg->setObjectName(QStringLiteral("RadioGroupRg"));
    RadioGroupItems = new QButtonGroup(RadioGroupRg);
    auto* radios = new QVBoxLayout(RadioGroupRg);
    for (const char* item : {"A", "B", "C"}) {
        auto* b = new QRadioButton(QString::fromLatin1(item), RadioGroupRg);
        // The id is the count before the button is added, so A, B and C get 0, 1 and 2.
        RadioGroupItems->addButton(b, int(RadioGroupItems->buttons().size()));
        radios->addWidget(b);
    }
    OkBtn = new QPushButton(this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto* all = new QVBoxLayout(this);
    all->addWidget(GroupBoxGb);
    all->addWidget(RadioGroupRg);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    // Set before FormCreate, so that the loader already has its callback when SetFormLoader
    // receives it.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// An exception here is reported and not passed on, so the constructor still completes.
void TDefaultFormDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TDefaultFormDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1000;
    SetFormFontByLanguage(this);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TDefaultFormDlg::IsFunctionEnabled() { return MapIsOpen; }

void TDefaultFormDlg::Command() {}

bool TDefaultFormDlg::FormCloseQuery() { return true; }

// QDialog sends both accept and reject through done. Only Accepted is checked, so Cancel closes
// whatever the input is.
void TDefaultFormDlg::done(int result) {
    // OK closes only valid input.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    TOForm::done(result);
}

TDefaultFormDlg& DefaultFormDlg() { return MessageDialogs::Instance<TDefaultFormDlg>(); }
