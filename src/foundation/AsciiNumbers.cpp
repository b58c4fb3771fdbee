// AsciiNumbers.cpp — fast paths of the number formats, with the general
// formatter where a value could round otherwise.
#include "foundation/AsciiNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/StringX.h"

namespace AsciiNumbers {

void AppendInt(std::string& out, int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, size_t(end - digits));
}

char* TryPointFixed(char* p, double value, int decimals) {
    static constexpr double Pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr uint64_t IntPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    if (decimals < 0 || decimals > 9)
        return nullptr;
    const double scaled = std::fabs(value) * Pow10[decimals];
    // The product is within scaled * 2^-53 of the exact decimal value, and
    // the general formatter's 17 significant digits within half that, so a
    // fraction farther than both from one half rounds as the general
    // formatter rounds. Below 10^14 the number has fewer digits than the
    // formatter keeps (a northing in ten-thousandths of a metre too);
    // halves, near-halves, huge values and NaN are left to it.
    if (!(scaled < 1e14))
        return nullptr;
    const uint64_t whole = uint64_t(scaled);
    const double fraction = scaled - double(whole);
    if (std::fabs(fraction - 0.5) <= std::max(1e-6, scaled * 4.5e-16))
        return nullptr;
    const uint64_t n = whole + (fraction > 0.5 ? 1 : 0);
    if (n != 0 && std::signbit(value))
        *p++ = '-';
    // The usual two and three decimals divide by constants: a division by a
    // variable costs as much as the rest of the number.
    uint64_t integer, rest;
    switch (decimals) {
    case 2: integer = n / 100; rest = n - integer * 100; break;
    case 3: integer = n / 1000; rest = n - integer * 1000; break;
    default: integer = n / IntPow10[decimals]; rest = n - integer * IntPow10[decimals]; break;
    }
    p = std::to_chars(p, p + 16, integer).ptr;
    if (decimals > 0) {
        *p++ = '.';
        for (int k = decimals - 1; k >= 0; --k) {
            p[k] = char('0' + rest % 10);
            rest /= 10;
        }
        p += decimals;
    }
    return p;
}

void AppendPointFixed(std::string& out, double value, int decimals) {
    char text[32];
    if (char* end = TryPointFixed(text, value, decimals)) {
        out.append(text, size_t(end - text));
        return;
    }
    const QByteArray general = FloatToPointStr(value, decimals).toLatin1();
    out.append(general.constData(), size_t(general.size()));
}

}
