// GraphFont.h — fonts made for measuring and drawing map text.
#pragma once
#include <QFont>
#include <QString>

// The family that stands for faceName here: the face itself when installed,
// else its metric twin (Arial → Liberation Sans, Times New Roman → Liberation
// Serif, Courier New → Liberation Mono), else the name as given.
QString GraphFontFamily(const QString& faceName);

// A font whose character height is size device units (1 when size is 0),
// bold when weight is above 550. Escapement and orientation are tenths of a
// degree; measuring ignores them.
QFont CreateGraphFont(const QString& faceName, int size, int weight, int escapement, int orientation, bool italic);
