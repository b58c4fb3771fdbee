// AngleRows.h — the two rows of the map-turning dialogs (Rotate, Rotate to
// magnetic north): the map's current angle, and the angle to turn by with
// its arrows, each in degrees beside the counter-clockwise sign.
#pragma once

#include "forms/QtClassDeclarations.h"

class TRealUpDown;

namespace AngleRows {

struct TRows {
    QLabel* CurrentL;
    QLabel* CurrentE;
    QLabel* CurrentDegreeL;
    QLabel* CurrentCcw;
    QLabel* ByL;
    QLineEdit* ByE;
    TRealUpDown* ByB;
    QLabel* ByDegreeL;
    QLabel* ByCcw;
};

// Makes the rows' widgets on form, in this order, and puts them in grid's
// first two rows; the arrows step by step within ±limit, to 0.1°.
TRows Add(QWidget* form, QGridLayout* grid, double limit, double step);
// The labels' texts.
void LoadStrings(const TRows& rows);
// The counter-clockwise signs at form's resolution; a failure is reported
// under form's name.
void LoadPictures(QWidget* form, const TRows& rows);

}
