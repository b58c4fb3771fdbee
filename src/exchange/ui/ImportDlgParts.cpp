// ImportDlgParts.cpp — the shared parts of the DXF and shape import dialogs.
#include "exchange/ui/ImportDlgParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "coords/ScaleAndCooSystemSys.h"
#include "forms/ZelkVcl.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace ImportDlgParts {

void AddSizeGroup(QWidget* dialog, QBoxLayout* layout, const QString& title, const QString& first,
                  QLabel*& firstValue, const QString& second, QLabel*& secondValue) {
    auto* size = new QGroupBox(title, dialog);
    auto* grid = new QGridLayout(size);
    firstValue = new QLabel(size);
    secondValue = new QLabel(size);
    grid->addWidget(new QLabel(first + QLatin1Char(':'), size), 0, 0);
    grid->addWidget(firstValue, 0, 1);
    grid->addWidget(new QLabel(second + QLatin1Char(':'), size), 1, 0);
    grid->addWidget(secondValue, 1, 1);
    layout->addWidget(size);
}

QComboBox* MapScaleBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    QStringList scales;
    ScaleAndCooSystemSys::FillMapScaleList(scales);
    box->addItems(scales);
    return box;
}

void AddButtonBox(TOForm* form, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    auto* buttons = new QDialogButtonBox(form);
    ok = buttons->addButton(s_Ok, QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(s_Cancel, QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(s_Help, QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    QObject::connect(ok, &QPushButton::clicked, form, [form] { form->done(Platform::IDOK); });
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->done(Platform::IDCANCEL); });
    QObject::connect(help, &QPushButton::clicked, form, [form] { form->ShowHelp(); });
}

}
