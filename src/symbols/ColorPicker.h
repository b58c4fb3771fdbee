// ColorPicker.h — the colour picker's arithmetic: percentages and bytes of a
// CMYK value, the hexagon's comb values, the hex field and RGB back to CMYK.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringX.h"

namespace ColorPicker {

// percent × 2.55, rounded halves to even in double precision (50 gives 127).
uint8_t PercentToByte(double percent);
// byte ÷ 2.55, rounded.
int ByteToPercent(uint8_t value);
TCmyk PercentsToCmyk(double c, double m, double y, double k);

// The CMYK value a click on a comb gives: the table value, its black from
// the intensity (0..100) for every coloured comb, and the centre white or
// black as the hexagon stood.
TCmyk HexaCombValue(int index, int intensity, bool currentIsBlack);

// The hex field keeps only hex digits (upper case) and Ctrl+C, Backspace,
// Ctrl+V and Ctrl+X; a dropped key gives a null character.
QChar FilterHexKey(QChar key);
// Six hex digits into red, green and blue; false for any other text.
bool HexToRgb(const QString& text, int& red, int& green, int& blue);
QString RgbToHex(int red, int green, int blue);

// RGB (red in the low byte) back to CMYK by the standard method.
TCmyk RgbToCmykValue(int32_t rgb);
int32_t CmykValue(const TCmyk& c);
TCmyk CmykFromValue(int32_t value);

}
