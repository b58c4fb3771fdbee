// GpsSys.h — small pieces the GPS parts share: texts for degrees.
#pragma once
#include <QString>

// Degrees, minutes and seconds with the given decimals of the seconds (locale
// decimal separator): wide "47°  30'  0.00"", else "47°30'0.00"". A negative
// value gives negative parts.
QString DegToDegMinSecText(double degrees, int decimals, bool wide);
