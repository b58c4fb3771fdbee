// LengthenLineTextObjectsDlg.cpp — the Lengthen line text objects window.
#include "tools/LengthenLineTextObjectsDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "tools/ToolDialogs.h"

// Builds a window with two alternative choices, a distance in mm or a percentage, and keeps just
// the number field of the checked one editable. Both radio buttons lead to click handlers that set
// the pair of buttons and then call UpdateFields, which derives the enabled state of both rows
// from one button.
TLengthenLineTextObjectsDlg::TLengthenLineTextObjectsDlg(QWidget* parent) : TOForm(parent)
{
    setObjectName(QStringLiteral("LengthenLineTextObjectsDlg"));
    // Its texts are its own: no interface strings.
    setWindowTitle(QStringLiteral("Lengthen Line Text Objects"));
    LengthenOptionGrp = new QGroupBox(QStringLiteral("Lengthen option"), this);
    LengthenByDistanceB = new QRadioButton(QStringLiteral("Lengthen by distance"), LengthenOptionGrp);
    LengthenByDistanceB->setChecked(true);
    LengthenDistanceE = new QSpinBox(LengthenOptionGrp);
    LengthenDistanceE->setRange(0, 1000);
    LengthenDistanceE->setSingleStep(1);
    LengthenDistanceE->setValue(10);
    mmL = new QLabel(QStringLiteral("mm"), LengthenOptionGrp);
    LengthenByPercentB = new QRadioButton(QStringLiteral("Lengthen by percent of current length"), LengthenOptionGrp);
    LengthenPercentE = new QSpinBox(LengthenOptionGrp);
    LengthenPercentE->setRange(0, 500);
    LengthenPercentE->setSingleStep(5);
    LengthenPercentE->setValue(10);
    PercentL = new QLabel(QStringLiteral("%"), LengthenOptionGrp);
    auto* grid = new QGridLayout(LengthenOptionGrp);
    // Spans all three columns, so that its long text does not widen the column of the number
    // field; column 0 serves as the indent of the field rows.
    grid->addWidget(LengthenByDistanceB, 0, 0, 1, 3);
    grid->addWidget(LengthenDistanceE, 1, 1);
    grid->addWidget(mmL, 1, 2);
    grid->addWidget(LengthenByPercentB, 2, 0, 1, 3);
    grid->addWidget(LengthenPercentE, 3, 1);
    grid->addWidget(PercentL, 3, 2);
    grid->setColumnMinimumWidth(0, 16);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    auto* buttons = FormButtons::Row({OkBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(LengthenOptionGrp);
    all->addLayout(buttons);
    // The clicked signal, unlike toggled, is not sent by setChecked, so the handlers can set the
    // buttons without calling themselves again.
    connect(LengthenByDistanceB, &QRadioButton::clicked, this, [this] { LengthenByDistanceBClick(); });
    connect(LengthenByPercentB, &QRadioButton::clicked, this, [this] { LengthenByPercentBClick(); });
    ToolDialogs::ConnectOkCancelHelp(*this, OkBtn, CancelBtn, HelpBtn, QDialog::Rejected);
    // Comes last because it touches both fields and both unit labels; the setChecked above ran
    // before any handler was connected.
    UpdateFields();
}

void TLengthenLineTextObjectsDlg::LengthenByDistanceBClick()
{
    LengthenByDistanceB->setChecked(true);
    // Has to follow the line above: Qt does not let the checked button of an auto-exclusive group
    // be unchecked until another one is checked.
    LengthenByPercentB->setChecked(false);
    UpdateFields();
}

void TLengthenLineTextObjectsDlg::LengthenByPercentBClick()
{
    LengthenByPercentB->setChecked(true);
    LengthenByDistanceB->setChecked(false);
    UpdateFields();
}

void TLengthenLineTextObjectsDlg::UpdateFields()
{
    const bool distance = LengthenByDistanceB->isChecked();
    LengthenDistanceE->setEnabled(distance);
    mmL->setEnabled(distance);
    LengthenPercentE->setEnabled(!distance);
    PercentL->setEnabled(!distance);
}
