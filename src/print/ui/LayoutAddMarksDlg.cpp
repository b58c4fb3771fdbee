// LayoutAddMarksDlg.cpp — Layout > Add Marks and Bleeds: the trimmed sheet
// from the ruler guides or typed, the bleed margins, and the Add buttons.
#include "print/ui/LayoutUi.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "print/LayoutMarks.h"
#include "render/GraphSys.h"
#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "symbols/ui/ColorPickerDlg.h"

namespace {

// Kept for the rest of the program run.
LayoutMarks::TBox MarksDlgTrim;
TCmyk MarksDlgTrimColour{0, 0, 0, 255}, MarksDlgBleedColour{0, 0, 0, 255};

void MarksDlgShowColour(QPushButton* b, TCmyk c) {
    b->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor::fromRgb(GraphSys::CmykToQRgb(c, false)).name()));
}

void MarksDlgCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    QDialog dlg(ShellWindow());
    dlg.setObjectName(QStringLiteral("LayoutAddMarksDlg"));
    dlg.setWindowTitle(s_AddMarksAndBleeds);
    auto* v = new QVBoxLayout(&dlg);

    const LayoutMarks::TBox guides = LayoutMarks::RulerGuidesExtremes(*kmd);
    auto* guideGroup = new QGroupBox(s_ExistingRulerGuides);
    auto* gg = new QGridLayout(guideGroup);
    const QString names[4] = {s_Top, s_Bottom, s_Left, s_Right};
    const double guideValues[4] = {guides.Top, guides.Bottom, guides.Left, guides.Right};
    for (int i = 0; i < 4; ++i) {
        gg->addWidget(new QLabel(names[i] + QLatin1Char(':')), i / 2, (i % 2) * 2);
        gg->addWidget(new QLabel(QString::number(guideValues[i], 'f', 2)), i / 2, (i % 2) * 2 + 1);
    }
    v->addWidget(guideGroup);

    auto* trimGroup = new QGroupBox(s_TrimMarks);
    auto* tg = new QGridLayout(trimGroup);
    QDoubleSpinBox* trim[4];
    const double trimValues[4] = {MarksDlgTrim.Top, MarksDlgTrim.Bottom, MarksDlgTrim.Left, MarksDlgTrim.Right};
    for (int i = 0; i < 4; ++i) {
        trim[i] = new QDoubleSpinBox;
        trim[i]->setRange(-40000, 40000);
        trim[i]->setDecimals(2);
        trim[i]->setValue(trimValues[i]);
        tg->addWidget(new QLabel(names[i] + QLatin1Char(':')), i / 2, (i % 2) * 2);
        tg->addWidget(trim[i], i / 2, (i % 2) * 2 + 1);
    }
    auto* size = new QLabel;
    tg->addWidget(size, 2, 0, 1, 4);
    auto* trimColour = new QPushButton;
    tg->addWidget(new QLabel(s_Color + QStringLiteral(": ")), 3, 0);
    tg->addWidget(trimColour, 3, 1);
    auto* getGuides = new QPushButton(s_GetRulerGuidesCoordinates);
    tg->addWidget(getGuides, 3, 2, 1, 2);
    auto* trimOutside = new QRadioButton(QStringLiteral("⌐ ¬"));
    auto* trimInside = new QRadioButton(QStringLiteral("┌ ┐"));
    trimOutside->setChecked(true);
    auto* trimStyle = new QGroupBox(s_Style);
    auto* ts = new QHBoxLayout(trimStyle);
    ts->addWidget(trimOutside);
    ts->addWidget(trimInside);
    tg->addWidget(trimStyle, 4, 0, 1, 3);
    auto* addTrim = new QPushButton(s_Add);
    tg->addWidget(addTrim, 4, 3);
    v->addWidget(trimGroup);

    auto* bleedGroup = new QGroupBox(s_BleedMarks);
    auto* bg = new QGridLayout(bleedGroup);
    QSpinBox* bleed[4];
    for (int i = 0; i < 4; ++i) {
        bleed[i] = new QSpinBox;
        bleed[i]->setRange(0, 100);
        bleed[i]->setValue(3);
        bg->addWidget(new QLabel(names[i] + QLatin1Char(':')), i / 2, (i % 2) * 2);
        bg->addWidget(bleed[i], i / 2, (i % 2) * 2 + 1);
    }
    auto* bleedColour = new QPushButton;
    bg->addWidget(new QLabel(s_Color + QStringLiteral(": ")), 2, 0);
    bg->addWidget(bleedColour, 2, 1);
    auto* bleedOutside = new QRadioButton(QStringLiteral("⌐ ¬"));
    auto* bleedInside = new QRadioButton(QStringLiteral("┌ ┐"));
    bleedOutside->setChecked(true);
    auto* bleedStyle = new QGroupBox(s_Style);
    auto* bs = new QHBoxLayout(bleedStyle);
    bs->addWidget(bleedOutside);
    bs->addWidget(bleedInside);
    bg->addWidget(bleedStyle, 3, 0, 1, 3);
    auto* addBleed = new QPushButton(s_Add);
    bg->addWidget(addBleed, 3, 3);
    v->addWidget(bleedGroup);
    auto* close = new QPushButton(s_Close);
    v->addWidget(close, 0, Qt::AlignRight);

    auto box = [&] {
        return LayoutMarks::TBox{trim[0]->value(), trim[1]->value(), trim[2]->value(), trim[3]->value()};
    };
    auto margins = [&] {
        return LayoutMarks::TBox{double(bleed[0]->value()), double(bleed[1]->value()), double(bleed[2]->value()),
                                 double(bleed[3]->value())};
    };
    auto update = [&] {
        const LayoutMarks::TBox t = box();
        size->setText(s_Width + QStringLiteral(": ") + QString::number(t.Right - t.Left, 'f', 2) + QStringLiteral(" mm   ") +
                      s_Height + QStringLiteral(": ") + QString::number(t.Top - t.Bottom, 'f', 2) + QStringLiteral(" mm"));
        const LayoutMarks::TEnabling e = LayoutMarks::Enabling(LayoutMarks::RulerGuideCount(*kmd), t, margins());
        getGuides->setEnabled(e.GetGuides);
        addTrim->setEnabled(e.Trim);
        trimStyle->setEnabled(e.Trim);
        addBleed->setEnabled(e.Bleed);
        bleedStyle->setEnabled(e.Bleed);
        MarksDlgShowColour(trimColour, MarksDlgTrimColour);
        MarksDlgShowColour(bleedColour, MarksDlgBleedColour);
    };
    for (QDoubleSpinBox* b : trim)
        QObject::connect(b, &QDoubleSpinBox::valueChanged, &dlg, update);
    for (QSpinBox* b : bleed)
        QObject::connect(b, &QSpinBox::valueChanged, &dlg, update);
    QObject::connect(getGuides, &QPushButton::clicked, &dlg, [&] {
        const LayoutMarks::TBox g = LayoutMarks::RulerGuidesExtremes(*kmd);
        const double values[4] = {g.Top, g.Bottom, g.Left, g.Right};
        for (int i = 0; i < 4; ++i)
            trim[i]->setValue(values[i]);
        update();
    });
    QObject::connect(trimColour, &QPushButton::clicked, &dlg, [&] {
        TCmyk c = MarksDlgTrimColour;
        if (ColorPickerDlg().Command(c, false))
            MarksDlgTrimColour = c;
        update();
    });
    QObject::connect(bleedColour, &QPushButton::clicked, &dlg, [&] {
        TCmyk c = MarksDlgBleedColour;
        if (ColorPickerDlg().Command(c, false))
            MarksDlgBleedColour = c;
        update();
    });
    QObject::connect(addTrim, &QPushButton::clicked, &dlg, [&] {
        LayoutMarks::AddTrimMarks(*kmd, box(), trimInside->isChecked(), MarksDlgTrimColour);
        update();
    });
    QObject::connect(addBleed, &QPushButton::clicked, &dlg, [&] {
        LayoutMarks::AddBleedMarks(*kmd, box(), margins(), bleedInside->isChecked(), MarksDlgBleedColour);
        update();
    });
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
    update();
    Platform::RunModal(dlg);
    MarksDlgTrim = box();
    RedrawScreen();
}

}

void InstallLayoutAddMarksDlg() {
    Commands::FeatureCommands()[QStringLiteral("LayoutAddMarksandBleeds")] = MarksDlgCommand;
}
