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
#include <vector>

#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkVcl.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "print/LayoutMarks.h"
#include "render/GraphSys.h"
#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "symbols/ui/ColorPickerDlg.h"

namespace {

// Kept for the rest of the program run.
TCmyk MarksDlgTrimColour{0, 0, 0, 255}, MarksDlgBleedColour{0, 0, 0, 255};

// The button's own background serves as the colour swatch. QColor::name() gives the #rrggbb form
// that the style sheet accepts.
void MarksDlgShowColour(QPushButton* b, TCmyk c) {
    b->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor::fromRgb(GraphSys::CmykToQRgb(c, false)).name()));
}

// Made once and kept: the trimmed sheet, the margins and the styles stay as
// they were left for the next opening.
class TLayoutAddMarksDlg : public TOForm {
public:
    // Only structure is built here. Captions wait for FormShow, and Kmd is still null. The calls
    // of NameLabel must stay in groups of four, in the order top, bottom, left, right, because
    // FormShow names the labels by their position.
    TLayoutAddMarksDlg() : TOForm(nullptr) {
        setObjectName(QStringLiteral("LayoutAddMarksDlg"));
        HelpContext = 1264;
        auto* v = new QVBoxLayout(this);
        GuidesGb = new QGroupBox;
        auto* gg = new QGridLayout(GuidesGb);
        // Index order in all three groups is top, bottom, left, right. i / 2 is the grid row and
        // (i % 2) * 2 the label's column, with the value beside it: i = 2 (left) lands in row 1,
        // columns 0 and 1.
        for (int i = 0; i < 4; ++i) {
            gg->addWidget(NameLabel(), i / 2, (i % 2) * 2);
            GuideValueL[i] = new QLabel;
            gg->addWidget(GuideValueL[i], i / 2, (i % 2) * 2 + 1);
        }
        v->addWidget(GuidesGb);

        TrimGb = new QGroupBox;
        auto* tg = new QGridLayout(TrimGb);
        for (int i = 0; i < 4; ++i) {
            Trim[i] = new QDoubleSpinBox;
            // setValue clamps to this range and rounds to the decimals, so guide coordinates
            // copied into the boxes pass through both.
            Trim[i]->setRange(-40000, 40000);
            Trim[i]->setDecimals(2);
            tg->addWidget(NameLabel(), i / 2, (i % 2) * 2);
            tg->addWidget(Trim[i], i / 2, (i % 2) * 2 + 1);
        }
        SizeL = new QLabel;
        tg->addWidget(SizeL, 2, 0, 1, 4);
        TrimColorL = new QLabel;
        TrimColourBtn = new QPushButton;
        tg->addWidget(TrimColorL, 3, 0);
        tg->addWidget(TrimColourBtn, 3, 1);
        GetGuidesBtn = new QPushButton;
        tg->addWidget(GetGuidesBtn, 3, 2, 1, 2);
        // Radio buttons with the same parent exclude each other, so the outside button needs no
        // field: TrimInside being unchecked means outside.
        auto* trimOutside = new QRadioButton(QStringLiteral("⌐ ¬"));
        TrimInside = new QRadioButton(QStringLiteral("┌ ┐"));
        trimOutside->setChecked(true);
        TrimStyleGb = new QGroupBox;
        auto* ts = new QHBoxLayout(TrimStyleGb);
        ts->addWidget(trimOutside);
        ts->addWidget(TrimInside);
        tg->addWidget(TrimStyleGb, 4, 0, 1, 3);
        AddTrimBtn = new QPushButton;
        tg->addWidget(AddTrimBtn, 4, 3);
        v->addWidget(TrimGb);

        BleedGb = new QGroupBox;
        auto* bg = new QGridLayout(BleedGb);
        for (int i = 0; i < 4; ++i) {
            Bleed[i] = new QSpinBox;
            // Whole numbers only. The initial 3 holds until the user changes it, since the form is
            // kept between openings.
            Bleed[i]->setRange(0, 100);
            Bleed[i]->setValue(3);
            bg->addWidget(NameLabel(), i / 2, (i % 2) * 2);
            bg->addWidget(Bleed[i], i / 2, (i % 2) * 2 + 1);
        }
        BleedColorL = new QLabel;
        BleedColourBtn = new QPushButton;
        bg->addWidget(BleedColorL, 2, 0);
        bg->addWidget(BleedColourBtn, 2, 1);
        auto* bleedOutside = new QRadioButton(QStringLiteral("⌐ ¬"));
        BleedInside = new QRadioButton(QStringLiteral("┌ ┐"));
        bleedOutside->setChecked(true);
        BleedStyleGb = new QGroupBox;
        auto* bs = new QHBoxLayout(BleedStyleGb);
        bs->addWidget(bleedOutside);
        bs->addWidget(BleedInside);
        bg->addWidget(BleedStyleGb, 3, 0, 1, 3);
        AddBleedBtn = new QPushButton;
        bg->addWidget(AddBleedBtn, 3, 3);
        v->addWidget(BleedGb);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        CloseBtn = new QPushButton;
        HelpBtn = new QPushButton;
        HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
        buttons->addWidget(CloseBtn);
        buttons->addWidget(HelpBtn);
        v->addLayout(buttons);

        // Connected only after every control exists. UpdateEnable touches the labels, buttons and
        // style groups of the whole form, and their pointers have no initial value, so a signal
        // during the building above would reach unset ones.
        for (QDoubleSpinBox* b : Trim)
            QObject::connect(b, &QDoubleSpinBox::valueChanged, this, [this] { UpdateEnable(); });
        for (QSpinBox* b : Bleed)
            QObject::connect(b, &QSpinBox::valueChanged, this, [this] { UpdateEnable(); });
        QObject::connect(GetGuidesBtn, &QPushButton::clicked, this, [this] {
            if (!Kmd)
                return;
            const LayoutMarks::TBox g = LayoutMarks::RulerGuidesExtremes(*Kmd);
            // Ordered to match the indices of Trim. Each setValue that changes a box runs
            // UpdateEnable with a partly filled sheet; the call after the loop runs once all four
            // are in place.
            const double values[4] = {g.Top, g.Bottom, g.Left, g.Right};
            for (int i = 0; i < 4; ++i)
                Trim[i]->setValue(values[i]);
            UpdateEnable();
        });
        QObject::connect(TrimColourBtn, &QPushButton::clicked, this, [this] {
            // The picker works on a copy, so a cancelled choice leaves the kept colour as it was.
            // UpdateEnable then repaints the swatch.
            TCmyk c = MarksDlgTrimColour;
            if (ColorPickerDlg().Command(c, false))
                MarksDlgTrimColour = c;
            UpdateEnable();
        });
        QObject::connect(BleedColourBtn, &QPushButton::clicked, this, [this] {
            TCmyk c = MarksDlgBleedColour;
            if (ColorPickerDlg().Command(c, false))
                MarksDlgBleedColour = c;
            UpdateEnable();
        });
        // The marks come from the four boxes, not directly from the guides, so typed values count
        // as much as fetched ones.
        QObject::connect(AddTrimBtn, &QPushButton::clicked, this, [this] {
            if (Kmd)
                LayoutMarks::AddTrimMarks(*Kmd, Box(), TrimInside->isChecked(), MarksDlgTrimColour);
            UpdateEnable();
        });
        QObject::connect(AddBleedBtn, &QPushButton::clicked, this, [this] {
            if (Kmd)
                LayoutMarks::AddBleedMarks(*Kmd, Box(), Margins(), BleedInside->isChecked(), MarksDlgBleedColour);
            UpdateEnable();
        });
        QObject::connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
        QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    }

    TKmd* Kmd = nullptr;

protected:
    // Runs at each showing, because the form outlives a single opening and Kmd may be another
    // document by then. The guide values are read here only; UpdateEnable asks just for their
    // number.
    void FormShow() override {
        setWindowTitle(s_AddMarksAndBleeds);
        GuidesGb->setTitle(s_ExistingRulerGuides);
        TrimGb->setTitle(s_TrimMarks);
        BleedGb->setTitle(s_BleedMarks);
        TrimStyleGb->setTitle(s_Style);
        BleedStyleGb->setTitle(s_Style);
        TrimColorL->setText(s_Color + QStringLiteral(": "));
        BleedColorL->setText(s_Color + QStringLiteral(": "));
        GetGuidesBtn->setText(s_GetRulerGuidesCoordinates);
        AddTrimBtn->setText(s_Add);
        AddBleedBtn->setText(s_Add);
        CloseBtn->setText(s_Close);
        HelpBtn->setText(s_Help);
        const QString names[4] = {s_Top, s_Bottom, s_Left, s_Right};
        // Labels 0 to 3 belong to the guides, 4 to 7 to the trim group and 8 to 11 to the bleed
        // group. Label 6 gives 6 % 4 = 2, the left edge of the trimmed sheet.
        for (size_t i = 0; i < NameLabels.size(); ++i)
            NameLabels[i]->setText(names[i % 4] + QLatin1Char(':'));
        if (Kmd) {
            const LayoutMarks::TBox g = LayoutMarks::RulerGuidesExtremes(*Kmd);
            const double values[4] = {g.Top, g.Bottom, g.Left, g.Right};
            for (int i = 0; i < 4; ++i)
                GuideValueL[i]->setText(QString::number(values[i], 'f', 2));
        }
        UpdateEnable();
    }

private:
    // The label has no parent until addWidget hands it to the group box, which then owns it. The
    // vector only remembers it for FormShow.
    QLabel* NameLabel() {
        NameLabels.push_back(new QLabel);
        return NameLabels.back();
    }
    // The values are passed by position, so the order of Trim must match the member order of TBox.
    // The same holds for Margins.
    LayoutMarks::TBox Box() const {
        return LayoutMarks::TBox{Trim[0]->value(), Trim[1]->value(), Trim[2]->value(), Trim[3]->value()};
    }
    LayoutMarks::TBox Margins() const {
        return LayoutMarks::TBox{double(Bleed[0]->value()), double(Bleed[1]->value()), double(Bleed[2]->value()),
                                 double(Bleed[3]->value())};
    }
    // Works out size, enabling and swatches afresh from the controls and the document, so it may
    // be called after any change. Without a document the guide count is 0.
    void UpdateEnable() {
        const LayoutMarks::TBox t = Box();
        // Height is top minus bottom, as y grows upwards: top 297, bottom 0, left 0 and right 210
        // show 210.00 by 297.00. Edges entered the wrong way round show a negative size.
        SizeL->setText(s_Width + QStringLiteral(": ") + QString::number(t.Right - t.Left, 'f', 2) + QStringLiteral(" mm   ") +
                       s_Height + QStringLiteral(": ") + QString::number(t.Top - t.Bottom, 'f', 2) + QStringLiteral(" mm"));
        const int guides = Kmd ? LayoutMarks::RulerGuideCount(*Kmd) : 0;
        const LayoutMarks::TEnabling e = LayoutMarks::Enabling(guides, t, Margins());
        GetGuidesBtn->setEnabled(e.GetGuides);
        AddTrimBtn->setEnabled(e.Trim);
        TrimStyleGb->setEnabled(e.Trim);
        AddBleedBtn->setEnabled(e.Bleed);
        BleedStyleGb->setEnabled(e.Bleed);
        MarksDlgShowColour(TrimColourBtn, MarksDlgTrimColour);
        MarksDlgShowColour(BleedColourBtn, MarksDlgBleedColour);
    }

    QGroupBox *GuidesGb, *TrimGb, *BleedGb, *TrimStyleGb, *BleedStyleGb;
    QLabel* GuideValueL[4];
    QDoubleSpinBox* Trim[4];
    QSpinBox* Bleed[4];
    QLabel *SizeL, *TrimColorL, *BleedColorL;
    QPushButton *TrimColourBtn, *BleedColourBtn, *GetGuidesBtn, *AddTrimBtn, *AddBleedBtn, *CloseBtn, *HelpBtn;
    QRadioButton *TrimInside, *BleedInside;
    std::vector<QLabel*> NameLabels;
};

// The document is set before ShowModal, since FormShow reads it, and taken back afterwards: the
// kept form must not hold a pointer to a document that may be closed before the next opening. The
// redraw brings added marks onto the screen.
void MarksDlgCommand() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    TLayoutAddMarksDlg& dlg = MessageDialogs::Instance<TLayoutAddMarksDlg>();
    dlg.Kmd = kmd;
    dlg.ShowModal();
    dlg.Kmd = nullptr;
    RedrawScreen();
}

}

void InstallLayoutAddMarksDlg() {
    Commands::FeatureCommands()[QStringLiteral("LayoutAddMarksandBleeds")] = MarksDlgCommand;
}
