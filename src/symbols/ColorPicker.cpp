/*
 * Converts colour values between percentages, bytes, packed integers and hex text, without any
 * state of its own. Percentages become bytes through PercentToByte, which the comb values use as
 * well, so rounding is the same everywhere. CmykValue and CmykFromValue are inverses and define
 * the packed byte order that RgbToCmykValue relies on.
 */
#include "symbols/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "geometry/CalcColors.h"
#include "symbols/HexaColorPickerArray.h"

namespace ColorPicker {

uint8_t PercentToByte(double percent)
{
    // The clamp comes before the cast, since converting an out-of-range double to a byte is
    // undefined; 120 percent gives 255.
    return uint8_t(std::clamp(std::nearbyint(percent * 2.55), 0.0, 255.0));
}

int ByteToPercent(uint8_t value)
{
    return int(std::nearbyint(value / 2.55));
}

TCmyk PercentsToCmyk(double c, double m, double y, double k)
{
    return TCmyk{PercentToByte(c), PercentToByte(m), PercentToByte(y), PercentToByte(k)};
}

TCmyk HexaCombValue(int index, int intensity, bool currentIsBlack)
{
    TCmyk v = HexaColorPickerArray::HexaCombColors(index);
    if (index == HexaColorPickerArray::CentreCombIndex) {
        v = TCmyk{0, 0, 0, uint8_t(currentIsBlack ? 255 : 0)};
    } else if (index > 0) {
        // Intensity is the opposite of black: 80 leaves 20 percent black, which is byte 51, and
        // 100 leaves none.
        v.black = PercentToByte(100 - std::clamp(intensity, 0, 100));
    }
    return v;
}

QChar FilterHexKey(QChar key)
{
    const char16_t c = key.unicode();
    if (c == 3 || c == 8 || c == 22 || c == 24)
        return key;
    if (c >= u'a' && c <= u'f')
        return QChar(char16_t(c - u'a' + u'A'));
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))
        return key;
    return QChar();
}

// The outputs are written only on success, so a caller keeps its old values when false comes back.
// FF8000 gives 255, 128 and 0.
bool HexToRgb(const QString& text, int& red, int& green, int& blue)
{
    if (text.size() != 6)
        return false;
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok)
        return false;
    red = int((value >> 16) & 0xFF);
    green = int((value >> 8) & 0xFF);
    blue = int(value & 0xFF);
    return true;
}

QString RgbToHex(int red, int green, int blue)
{
    // Each part is padded to two digits, so 5 becomes 05 and the text keeps its six characters.
    return QStringLiteral("%1%2%3")
        .arg(red & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(green & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(blue & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The bytes are widened to unsigned before shifting, as black from 128 up reaches the sign bit.
// The packed value is then negative, which CmykFromValue undoes by going back to unsigned.
int32_t CmykValue(const TCmyk& c)
{
    return int32_t(uint32_t(c.cyan) | (uint32_t(c.magenta) << 8) | (uint32_t(c.yellow) << 16)
                   | (uint32_t(c.black) << 24));
}

TCmyk CmykFromValue(int32_t value)
{
    const auto v = uint32_t(value);
    return TCmyk{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

TCmyk RgbToCmykValue(int32_t rgb)
{
    return CmykFromValue(Calc::RgbToCmyk(rgb, false));
}

}
