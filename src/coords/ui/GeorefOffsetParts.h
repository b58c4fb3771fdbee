// GeorefOffsetParts.h — what the placement questions of a georeferenced
// raster and of an elevation model build alike: the rows of the new and the
// existing offset, their proposal, their enabling and their answer, and the
// form's order of groups and buttons.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "background/GeorefRaster.h"
#include "forms/Boxes.h"
#include "forms/QtClassDeclarations.h"

class TOForm;

namespace GeorefOffsetParts {

// The controls of the offset group, as each form names them.
struct TOffsetControls {
    QRadioButton* NewOffset;
    QLabel* EastingL;
    QLineEdit* Easting;
    QLabel* NorthingL;
    QLineEdit* Northing;
    QLabel* AngleL;
    QLineEdit* Angle;
    QLabel* DegreeL;
    QLabel* CcwImg;
    QLabel* MapScaleL;
    QLabel* ScaleL;
    QComboBox* MapScale;
    QRadioButton* ExistingOffset;
    QLabel* ExistingL;
};

// The new offset with easting, northing, angle and scale, then the existing
// offset with its text: the group grid's first six rows.
void LayOutOffset(QGridLayout* grid, const TOffsetControls& c);
// The info text, the size and offset groups and the OK/Cancel/Help row one
// under the other; OK (the default) and Cancel end the form, Help shows its page.
void LayOutForm(TOForm* form, QLabel* info, QGroupBox* size, QGroupBox* offset, QPushButton* ok, QPushButton* cancel,
                QPushButton* help);
// The new offset's fields are open only while it is chosen.
void EnableNewOffset(const TOffsetControls& c);

// The proposal's choice, offsets, angle, scale and the existing offset's text.
template <class TProposal>
void ShowProposal(const TOffsetControls& c, const TProposal& p) {
    (p.ExistingOffset ? c.ExistingOffset : c.NewOffset)->setChecked(true);
    c.Easting->setText(p.EastingOffset);
    c.Northing->setText(p.NorthingOffset);
    c.Angle->setText(p.Angle);
    SetScale(c.MapScale, p.MapScale);
    c.ExistingL->setText(p.ExistingOffsetText);
}

// The texts of the new offset into answer.
void ReadNewOffset(const TOffsetControls& c, GeorefRaster::TAnswer& answer);

}
