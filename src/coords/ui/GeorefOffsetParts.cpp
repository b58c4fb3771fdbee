// GeorefOffsetParts.cpp — the shared rows of the placement questions.
#include "coords/ui/GeorefOffsetParts.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include "forms/FormButtons.h"
#include "forms/ZelkVcl.h"
#include "platform/PlatformMessages.h"

namespace GeorefOffsetParts {

// Lays out, enables and reads the offset rows that placement forms share, working on the form's
// own controls through the pointers in TOffsetControls. The rows end at grid row 5, so a form adds
// its own from row 6 on. ReadNewOffset hands the fields on as unparsed text, which is why a form
// has to check them before it reads them.
void LayOutOffset(QGridLayout* grid, const TOffsetControls& c) {
    grid->addWidget(c.NewOffset, 0, 0, 1, 4);
    grid->addWidget(c.EastingL, 1, 1);
    grid->addWidget(c.Easting, 1, 2);
    grid->addWidget(c.NorthingL, 2, 1);
    grid->addWidget(c.Northing, 2, 2);
    grid->addWidget(c.AngleL, 3, 1);
    grid->addWidget(c.Angle, 3, 2);
    auto* degrees = new QHBoxLayout;
    degrees->addWidget(c.DegreeL);
    degrees->addWidget(c.CcwImg);
    grid->addLayout(degrees, 3, 3);
    grid->addWidget(c.MapScaleL, 4, 1);
    auto* scale = new QHBoxLayout;
    scale->addWidget(c.ScaleL);
    scale->addWidget(c.MapScale, 1);
    grid->addLayout(scale, 4, 2);
    grid->addWidget(c.ExistingOffset, 5, 0, 1, 2);
    grid->addWidget(c.ExistingL, 5, 2, 1, 2);
}

void LayOutForm(TOForm* form, QLabel* info, QGroupBox* size, QGroupBox* offset, QPushButton* ok, QPushButton* cancel,
                QPushButton* help) {
    auto* all = new QVBoxLayout(form);
    all->addWidget(info);
    all->addWidget(size);
    all->addWidget(offset);
    all->addLayout(FormButtons::Row({ok, cancel, help}));
    // The result goes through the virtual done, so a form that overrides it can check its fields
    // and stay open.
    FormButtons::ConnectOkCancelHelp(form, ok, cancel, help, [form] { form->done(Platform::IDOK); });
}

void EnableNewOffset(const TOffsetControls& c) {
    const bool newOffset = c.NewOffset->isChecked();
    // CcwImg and ExistingL are not in this list and keep their state.
    for (QWidget* w : std::initializer_list<QWidget*>{c.EastingL, c.Easting, c.NorthingL, c.Northing, c.AngleL, c.Angle,
                                                      c.DegreeL, c.MapScaleL, c.ScaleL, c.MapScale})
        w->setEnabled(newOffset);
}

// Writes four texts only; the choice and the rest of answer are left to the caller.
void ReadNewOffset(const TOffsetControls& c, GeorefRaster::TAnswer& answer) {
    answer.EastingOffset = c.Easting->text();
    answer.NorthingOffset = c.Northing->text();
    answer.Angle = c.Angle->text();
    answer.MapScale = c.MapScale->currentText();
}

}
