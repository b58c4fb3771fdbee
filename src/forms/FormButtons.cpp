// FormButtons.cpp — the buttons at the foot of a form.
#include "forms/FormButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "forms/ZelkVcl.h"
#include "platform/PlatformMessages.h"

namespace FormButtons {

namespace {
// OK, the default, runs onOk; Help, where there is one, shows the help page.
void ConnectOkAndHelp(TOForm* form, QPushButton* ok, QPushButton* help, const std::function<void()>& onOk) {
    ok->setDefault(true);
    // With the form as context object, Qt drops the connection when the form is destroyed. The
    // connection keeps its own copy of onOk, so whatever onOk captures by reference must live as
    // long as the form.
    QObject::connect(ok, &QPushButton::clicked, form, onOk);
    if (help)
        QObject::connect(help, &QPushButton::clicked, form, [form] { form->ShowHelp(); });
}
}

QHBoxLayout* Row(std::initializer_list<QPushButton*> buttons) { return Row(nullptr, buttons); }

// The stretch keeps left at the left edge and pushes the buttons to the right. The new layout has
// no parent yet, so the caller must put it into one.
QHBoxLayout* Row(QWidget* left, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QHBoxLayout* RowAfterControls(std::initializer_list<QWidget*> left, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// The three pointers are results and their old values are overwritten. The form owns the buttons,
// which come without captions or connections; the caller supplies both, for example through
// ConnectOkCancelResult.
QHBoxLayout* NewOkCancelHelpRow(TOForm* form, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help) {
    ok = new QPushButton(form);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    cancel = new QPushButton(form);
    help = new QPushButton(form);
    return Row({ok, cancel, help});
}

void ConnectOkCancelResult(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help, int cancelResult,
                           std::function<bool()> canClose) {
    // An empty canClose accepts at once. Otherwise it is asked at each click, and false keeps the
    // form open.
    QObject::connect(ok, &QPushButton::clicked, form, [form, query = std::move(canClose)] {
        if (!query || query())
            form->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, form, [form, cancelResult] { form->done(cancelResult); });
    if (help)
        QObject::connect(help, &QPushButton::clicked, form, [form] { form->ShowHelp(); });
}

QHBoxLayout* NewRow(QWidget* parent, std::initializer_list<QPushButton**> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Each entry is the address of a caller's pointer, which is filled with the new button as it
    // joins the row, so none may be null.
    for (QPushButton** b : buttons)
        row->addWidget(*b = new QPushButton(parent));
    return row;
}

// OK merely runs onOk, which has to close the form itself if it should close. Cancel ends the form
// with IDCANCEL as its result, so a caller must compare with that and not with QDialog::Rejected.
void ConnectOkCancelHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                         const std::function<void()>& onOk) {
    ConnectOkAndHelp(form, ok, help, onOk);
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->done(Platform::IDCANCEL); });
}

void ConnectOkHelp(TOForm* form, QPushButton* ok, QPushButton* help) {
    ConnectOkAndHelp(form, ok, help, [form] { form->accept(); });
}

void ConnectOkRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                         const std::function<void()>& onOk) {
    ConnectOkAndHelp(form, ok, help, onOk);
    // Unlike ConnectOkCancelHelp, this goes through reject(), so a form that overrides it gets its
    // say.
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->reject(); });
}

void ConnectAcceptRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help) {
    ConnectOkRejectHelp(form, ok, cancel, help, [form] { form->accept(); });
}


}
