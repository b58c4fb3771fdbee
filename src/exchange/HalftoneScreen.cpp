/*
 * Builds a rotated halftone grid once and then stamps it onto image strips. SetHalftoneScreen
 * computes the cell vector and a list of dot pixels sorted from the centre outwards;
 * ApplyHalftoneScreen walks the cells that can touch a strip and inks a pixel when it is dark
 * enough for the dot's rank. The screen lives in static state, so it has to be set before strips
 * are screened and must stay the same for all strips of one image.
 */
#include "exchange/HalftoneScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/Calc.h"

namespace HalftoneScreen {

namespace {

THalftoneState& State() {
    static THalftoneState state;
    return state;
}

std::vector<THalftoneDot>& DotList() {
    static std::vector<THalftoneDot> list;
    return list;
}

// Number of leading dots that can ever turn black: dot k needs 255 - byte > k × step.
size_t& UsableDots() {
    static size_t n = 0;
    return n;
}

}  // namespace

const THalftoneState& Screen() { return State(); }

const std::vector<THalftoneDot>& HalftoneDotList() { return DotList(); }

void SetHalftoneScreen(double CellSize, double Angle) {
    THalftoneState& s = State();
    std::vector<THalftoneDot>& list = DotList();
    s = THalftoneState{};
    list.clear();
    UsableDots() = 0;
    if (!std::isfinite(CellSize) || CellSize <= 0)
        return;
    CellSize = std::min(CellSize, MaxHalftoneCell);
    if (!std::isfinite(Angle))
        Angle = 0;
    // Into [0, 90): the grid is the same after a quarter turn.
    Angle = std::fmod(Angle, 90.0);
    // fmod keeps the sign, so -30 arrives here as -30 and becomes 60. ApplyHalftoneScreen needs
    // sine and cosine not to be negative when it picks the corners that bound the grid.
    while (Angle >= 90)
        Angle -= 90;
    while (Angle < 0)
        Angle += 90;
    const double a = Angle / 180 * std::numbers::pi;
    // The cell vector is rounded to whole pixels so that every cell repeats the same dots. Size 10
    // at 45 degrees gives (7, 7), hence f = 9.90 and Step = 256 / 98 = 2.61.
    s.dx = int32_t(Calc::RoundEven(CellSize * std::cos(a)));
    s.dy = int32_t(Calc::RoundEven(CellSize * std::sin(a)));
    if (s.dx == 0 && s.dy == 0) {
        s = THalftoneState{};
        return;
    }
    s.f = std::sqrt(double(s.dx) * s.dx + double(s.dy) * s.dy);
    s.Step = 256 / (s.f * s.f);
    s.Cos = s.dx / s.f;
    s.Sin = s.dy / s.f;

    // The four quadrants fill from the centre outwards, the key offsets 0 to 3
    // interleaving them at nearly equal distances.
    const int32_t n = int32_t(std::ceil(s.f)) / 2;
    list.reserve(size_t(4) * size_t(n + 1) * size_t(n + 1));
    for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j) {
            const int32_t d = i * i + j * j;
            // For i = j = 0 the four pixels are (0, 0), (0, -1), (-1, -1) and (-1, 0) with keys 0
            // to 3: the 2 × 2 block around the centre.
            list.push_back({d, PackDotOffset(j, i)});
            list.push_back({d + 1, PackDotOffset(j, -i - 1)});
            list.push_back({d + 2, PackDotOffset(-j - 1, -i - 1)});
            list.push_back({d + 3, PackDotOffset(-j - 1, i)});
        }
    // Stable, so that equal keys keep the order they were added in and every
    // run gives the same dots.
    std::stable_sort(list.begin(), list.end(),
                     [](const THalftoneDot& a, const THalftoneDot& b) { return a.Key < b.Key; });
    // Ink is at most 255, so later dots could never pass the test. With Step 2.61 the list holds
    // 144 dots, of which 98 are usable, the area of the cell.
    size_t usable = 0;
    while (usable < list.size() && double(usable) * s.Step < 255)
        ++usable;
    UsableDots() = usable;
}

void ApplyHalftoneScreen(uint8_t* Strip, int32_t Width, int32_t Rows, int32_t FirstRow) {
    if (!Strip || Width <= 0 || Rows <= 0)
        return;
    const THalftoneState& s = State();
    const size_t rowBytes = size_t(3) * size_t(Width);
    if (s.f > 0) {
        const int32_t c = int32_t(std::ceil(s.f));
        const double y0 = FirstRow;
        auto u = [&s](double x, double y) { return double(Calc::RoundEven(s.Cos * x - s.Sin * y)); };
        auto v = [&s](double x, double y) { return double(Calc::RoundEven(s.Sin * x + s.Cos * y)); };
        // Each bound comes from the corner of the widened strip where u or v is smallest or
        // largest.
        const int64_t firstCol = int64_t(std::floor(u(-c, y0 + Rows + c) / s.f));
        const int64_t firstRow = int64_t(std::floor(v(-c, y0 - c) / s.f));
        const int64_t lastCol = int64_t(std::ceil(u(Width + c, y0 - c) / s.f));
        const int64_t lastRow = int64_t(std::ceil(v(Width + c, y0 + Rows + c) / s.f));
        // Cos × f is dx and Sin × f is dy, so this is a whole-number position, and rounding only
        // removes floating-point error. That is why neighbouring strips meet on one grid.
        int64_t rowX = Calc::RoundEven(s.Cos * double(firstCol) * s.f + s.Sin * double(firstRow) * s.f);
        int64_t rowY = Calc::RoundEven(-s.Sin * double(firstCol) * s.f + s.Cos * double(firstRow) * s.f) - FirstRow;
        const THalftoneDot* dots = DotList().data();
        const size_t usable = UsableDots();
        for (int64_t gr = firstRow; gr <= lastRow; ++gr) {
            int64_t X = rowX, Y = rowY;
            for (int64_t gc = firstCol; gc <= lastCol; ++gc) {
                // No dot lies farther than c from its centre, so cells beyond that margin cannot
                // reach the strip.
                if (X >= -c && X <= int64_t(Width) + c && Y >= -c && Y <= int64_t(Rows) + c) {
                    for (size_t k = 0; k < usable; ++k) {
                        const int64_t px = X + DotX(dots[k].Offset), py = Y + DotY(dots[k].Offset);
                        if (px < 0 || px >= Width || py < 0 || py >= Rows)
                            continue;
                        uint8_t& b = Strip[size_t(py) * rowBytes + size_t(3) * size_t(px)];
                        // With Step 2.61 a byte of 128 means ink 127 and passes for k up to 48: 49
                        // of 98 dots, half the cell. A pixel already inked by a neighbouring cell
                        // stays 0.
                        if (double(255 - b) > double(k) * s.Step)
                            b = 0;
                    }
                }
                X += s.dx;
                Y -= s.dy;
            }
            rowX += s.dy;
            rowY += s.dx;
        }
    }
    // What the dots did not ink is paper.
    uint8_t* p = Strip;
    uint8_t* const end = Strip + rowBytes * size_t(Rows);
    for (; p < end; p += 3)
        if (p[0] != 0)
            p[0] = p[1] = p[2] = 255;
}

}
