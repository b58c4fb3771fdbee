// FormButtons.cpp — the buttons at the foot of a form.
#include "forms/FormButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "forms/ZelkVcl.h"
#include "platform/PlatformMessages.h"

namespace FormButtons {

QHBoxLayout* Row(std::initializer_list<QPushButton*> buttons) { return Row(nullptr, buttons); }

QHBoxLayout* Row(QWidget* left, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void ConnectOkCancelHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                         const std::function<void()>& onOk) {
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form, onOk);
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->done(Platform::IDCANCEL); });
    QObject::connect(help, &QPushButton::clicked, form, [form] { form->ShowHelp(); });
}

void ConnectAcceptRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help) {
    ConnectRejectHelp(form, ok, cancel, help, [form] { form->accept(); });
}

void ConnectRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                       const std::function<void()>& onOk) {
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form, onOk);
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->reject(); });
    QObject::connect(help, &QPushButton::clicked, form, [form] { form->ShowHelp(); });
}

void ConnectOkHelp(TOForm* form, QPushButton* ok, QPushButton* help) {
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form, [form] { form->done(Platform::IDOK); });
    QObject::connect(help, &QPushButton::clicked, form, [form] { form->ShowHelp(); });
}

void ConnectOkCancel(TOForm* form, QPushButton* ok, QPushButton* cancel, const std::function<void()>& onOk) {
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form, onOk);
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->done(Platform::IDCANCEL); });
}

QHBoxLayout* SplitRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : left)
        row->addWidget(b);
    row->addStretch();
    for (QPushButton* b : right)
        row->addWidget(b);
    return row;
}

}
