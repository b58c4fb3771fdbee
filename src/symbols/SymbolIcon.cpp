// SymbolIcon.cpp — icon colours, the shared icon bitmap, default icons and the
// editor's pixel operations.
#include "symbols/SymbolIcon.h"

#include <algorithm>
#include <cstring>
#include <QPainter>

#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "geometry/CalcColors.h"
#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"

namespace SymbolIcon {

namespace {

// The cube levels are 0, 64, 128, 192 and 256; 256 does not fit a byte, so the last becomes 255.
int Level(int value) { return value >= 256 ? 255 : value; }

// One buffer for the whole program: each FillIconDib overwrites the icon before it, so a picture
// has to be taken with IconDibImage before the next fill.
std::array<uint8_t, IconDibBytes> SharedDib{};

QString Reason(const std::exception& e) { return QString::fromUtf8(e.what()); }

void SetCells(QImage& image, int line0, int line1, int col0, int col1)
{
    for (int y = line0; y <= line1; ++y)
        for (int x = col0; x <= col1; ++x)
            image.setPixel(x, y, 0xFF000000u);
}

bool Inside(QPoint p) { return p.x() >= 0 && p.x() < IconSize && p.y() >= 0 && p.y() < IconSize; }

}  // namespace

// The index is a base-5 number, red × 25 + green × 5 + blue. Index 27 has the digits 1, 0, 2 and
// so the levels 64, 0, 128: 0x400080 in pixel order, 0x800040 as a canvas colour.
uint32_t IconIndexToColor(int index, bool pixelOrder)
{
    if (index < 0 || index > 124)
        return 0xFFFFFF;
    const uint32_t r = uint32_t(Level(index / 25 * 64));
    const uint32_t g = uint32_t(Level(index % 25 / 5 * 64));
    const uint32_t b = uint32_t(Level(index % 5 * 64));
    return pixelOrder ? (r << 16) | (g << 8) | b : (b << 16) | (g << 8) | r;
}

// Adding 32 rounds to the nearest level: 0..31 gives digit 0, 32..95 gives 1 and 224..255 gives 4,
// so the index never exceeds 124. Level 255 gives 287 / 64 = 4 again, so a cube colour keeps its
// index on the way through IconIndexToColor and back.
uint8_t ColorToIconIndex(uint32_t pixel)
{
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    return uint8_t((r + 32) / 64 * 25 + (g + 32) / 64 * 5 + (b + 32) / 64);
}

// The second and fourth byte stay, so an alpha value survives: 0xFF123456 becomes 0xFF563412.
uint32_t SwapRedBlue(uint32_t color)
{
    return (color & 0xFF00FF00u) | ((color & 0xFF) << 16) | ((color >> 16) & 0xFF);
}

// A channel of 100 gives (100 + 32) / 64 = 2 and comes back as 128. The result is opaque whatever
// the alpha of rgb.
QRgb SnapToCube(QRgb rgb) { return IndexToRgb(RgbToIndex(rgb)); }

std::array<uint8_t, IconDibBytes>& IconDib() { return SharedDib; }

void CreateIconDib() { SharedDib.fill(0xFF); }

void DeleteIconDib() { SharedDib.fill(0); }

// Nothing is flipped here, because IconBits and the bitmap both begin with the bottom row. A null
// record leaves the previous icon in place.
void FillIconDib(const TBaseSym* sm)
{
    if (!sm)
        return;
    for (int j = 0; j < IconSize; ++j)
        for (int k = 0; k < IconSize; ++k) {
            const uint32_t c = IconIndexToColor(sm->IconBits[j * IconSize + k], true);
            uint8_t* p = &SharedDib[size_t(j * IconDibRowBytes + k * 3)];
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
        }
}

QImage IconDibImage()
{
    // Format_BGR888 keeps the bytes blue, green, red as the bitmap stores them.
    const QImage bottomUp(SharedDib.data(), IconSize, IconSize, IconDibRowBytes, QImage::Format_BGR888);
    // bottomUp only refers to SharedDib; mirroring gives the picture pixels of its own, so a later
    // FillIconDib does not change it.
    return bottomUp.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
}

void DrawIconOnCanvas(const TBaseSym* sm, QImage& canvas, int x, int y, bool frame)
{
    try {
        if (!sm || canvas.isNull())
            return;
        for (int row = 0; row < IconSize; ++row)
            for (int col = 0; col < IconSize; ++col) {
                // Stored row 0 is the bottom row and lands on y + 21. Each pixel is tested against
                // the canvas, so an icon partly outside is clipped.
                const int px = x + col, py = y + 21 - row;
                if (px >= 0 && py >= 0 && px < canvas.width() && py < canvas.height())
                    canvas.setPixel(px, py, IndexToRgb(sm->IconBits[row * IconSize + col]));
            }
        if (frame) {
            QPainter p(&canvas);
            p.setPen(QColor(128, 128, 128));
            // The outline of drawRect reaches one pixel beyond its size: it runs from x - 1 to x +
            // 22 and leaves the 22 icon columns free.
            p.drawRect(x - 1, y - 1, 23, 23);
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("SymbolIcon.DrawIconOnCanvas: ") + Reason(e));
    }
}

QImage IconToImage(const uint8_t* bits)
{
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    for (int row = 0; row < IconSize; ++row)
        for (int col = 0; col < IconSize; ++col)
            image.setPixel(col, 21 - row, IndexToRgb(bits[row * IconSize + col]));
    return image;
}

void ImageToIcon(const QImage& image, uint8_t* bits)
{
    for (int line = 0; line < IconSize; ++line)
        for (int col = 0; col < IconSize; ++col)
            bits[(21 - line) * IconSize + col] = RgbToIndex(image.pixel(col, line));
}

QImage DefaultIconPicture(int symbolType)
{
    if (symbolType < 1 || symbolType > 7)
        return QImage();
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    switch (symbolType) {
    case stPointSym: {
        // Odd widths centre every row on column 10: width 5 fills columns 8..12, width 9 fills
        // 6..14. Over rows 6..14 this makes a disc.
        static const int widths[] = {5, 7, 9, 9, 9, 9, 9, 7, 5};
        for (int i = 0; i < 9; ++i)
            SetCells(image, 6 + i, 6 + i, 10 - widths[i] / 2, 10 + widths[i] / 2);
        break;
    }
    case stLineSym: SetCells(image, 9, 12, 0, 21); break;
    case stAreaSym: SetCells(image, 0, 21, 0, 21); break;
    case stTextSym:
    case stMultiTextSym:
        SetCells(image, 4, 5, 5, 16);
        SetCells(image, 6, 17, 10, 11);
        break;
    case stLineTextSym:
        SetCells(image, 4, 17, 6, 7);
        SetCells(image, 16, 17, 6, 15);
        break;
    case stRectSym:
        SetCells(image, 3, 4, 3, 18);
        SetCells(image, 17, 18, 3, 18);
        SetCells(image, 3, 18, 3, 4);
        SetCells(image, 3, 18, 17, 18);
        break;
    }
    return image;
}

QImage ColorizePicture(const QImage& picture, QRgb color)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    // White would vanish against the white ground of the picture, so it is drawn black.
    if ((color & 0xFFFFFFu) == 0xFFFFFFu)
        color = 0xFF000000u;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) & 0xFFFFFFu) == 0)
                out.setPixel(x, y, 0xFF000000u | color);
    return out;
}

// rgb is written only on success, so a caller's default stands otherwise. The colour number at
// position n is looked up in the colour table, where the first entry with that number decides.
bool SymbolColorRgb(TSymbolHost* doc, const TBaseSym* sm, int n, QRgb& rgb)
{
    if (!doc || !sm || n < 0 || n >= 14)
        return false;
    // nColors is -1 once a record uses more than 14 colours; the list is full then.
    const int count = sm->nColors < 0 ? 14 : sm->nColors;
    if (n >= count)
        return false;
    const TNumStringList& list = doc->HostColorList();
    for (int i = 0; i < list.Count(); ++i) {
        if (GetIntField(list.Strings(i), QLatin1Char('n'), 0) != sm->Colors[n])
            continue;
        const TCmyk c = GetCmykField(list.Strings(i));
        // The four parts are packed into one word, cyan in the lowest byte and black in the
        // highest. The converted colour has red lowest, hence the swap for Qt.
        const int32_t cmyk = int32_t(uint32_t(c.cyan) | uint32_t(c.magenta) << 8 | uint32_t(c.yellow) << 16 |
                                     uint32_t(c.black) << 24);
        const uint32_t canvas = uint32_t(Calc::CmykToRgb(cmyk, false));
        rgb = 0xFF000000u | SwapRedBlue(canvas & 0xFFFFFFu);
        return true;
    }
    return false;
}

// Without a document or a colour that can be found, the picture stays black. A type without a
// picture leaves IconBits untouched.
bool MakeDefaultIcon(TSymbolHost* doc, TBaseSym* sm)
{
    if (!sm)
        return false;
    const QImage picture = DefaultIconPicture(sm->Otp);
    if (picture.isNull())
        return false;
    QRgb color = 0xFF000000u;
    if (!SymbolColorRgb(doc, sm, 0, color))
        color = 0xFF000000u;
    ImageToIcon(ColorizePicture(picture, color), sm->IconBits);
    return true;
}

void AddDefaultSymbolIconForNewSymbol()
{
    try {
        TSymbolHost* doc = CurrentSymbolHost();
        if (!doc || !doc->HostSymbols().EditorSym)
            return;
        MakeDefaultIcon(doc, doc->HostSymbols().EditorSym);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TSymbolIconDlg.AddDefaultSymbolIconForNewSymbol: ") + Reason(e));
    }
}

QRgb GetFixedIconColor(int entry)
{
    static const QRgb table[26] = {
        qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 0, 0),     qRgb(255, 0, 0),     qRgb(192, 0, 0),     qRgb(255, 128, 0),
        qRgb(128, 128, 0),   qRgb(255, 255, 0),   qRgb(192, 192, 0),   qRgb(255, 192, 0),
        qRgb(0, 128, 0),     qRgb(0, 255, 0),     qRgb(0, 192, 0),     qRgb(128, 255, 128),
        qRgb(0, 0, 128),     qRgb(0, 0, 255),     qRgb(0, 128, 255),   qRgb(0, 192, 255),
        qRgb(0, 128, 128),   qRgb(0, 255, 255),   qRgb(128, 0, 128),   qRgb(255, 0, 255),
        qRgb(255, 0, 128),   qRgb(255, 128, 64),
    };
    // An entry outside the table gives white.
    return entry >= 0 && entry < 26 ? table[entry] : qRgb(255, 255, 255);
}

void RotateCounterclockwise(QImage& icon)
{
    // The source is a copy, since cells are overwritten before their old value is needed. The new
    // top left cell (0, 0) comes from (21, 0), the old top right.
    const QImage old = icon.copy();
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x)
            icon.setPixel(x, y, old.pixel(21 - y, x));
}

void RotateClockwise(QImage& icon)
{
    const QImage old = icon.copy();
    // The old top left cell (0, 0) goes to (21, 0), the top right.
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x)
            icon.setPixel(x, y, old.pixel(y, 21 - x));
}

std::vector<QPoint> ShapeCells(TDrawingTool tool, QPoint a, QPoint b)
{
    std::vector<QPoint> cells;
    const int x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const int y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    switch (tool) {
    case dtLine: {
        // Bresenham from a, the end cell included.
        int x = a.x(), y = a.y();
        const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
        const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
        // err weighs the steps in x against those in y. From (0, 0) to (3, 1) it starts at 3 - 1 =
        // 2 and the cells are (0, 0), (1, 0), (2, 1), (3, 1); equal ends give one cell.
        int err = dx + dy;
        for (;;) {
            cells.emplace_back(x, y);
            if (x == b.x() && y == b.y())
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        break;
    }
    case dtRect:
    case dtFullRect:
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (tool == dtFullRect || y == y0 || y == y1 || x == x0 || x == x1)
                    cells.emplace_back(x, y);
        break;
    case dtCircle:
    case dtFullCircle: {
        // Cell centres inside the ellipse through the outer edges of the corner cells.
        const double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
        // Counting whole cells keeps both radii at 0.5 or more, so the division below is defined
        // even for a single cell. In a 4 × 4 box the corner cell gives 0.75² + 0.75² = 1.125 and
        // drops out, while its neighbour gives 0.625 and stays.
        const double rx = (x1 - x0 + 1) / 2.0, ry = (y1 - y0 + 1) / 2.0;
        auto inside = [&](int x, int y) {
            if (x < x0 || x > x1 || y < y0 || y > y1)
                return false;
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            // The small allowance keeps cells that lie exactly on the ellipse despite rounding.
            return u * u + v * v <= 1.0 + 1e-9;
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!inside(x, y))
                    continue;
                // The outline consists of the inside cells with at least one of their four
                // neighbours outside.
                if (tool == dtFullCircle || !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                    !inside(x, y + 1))
                    cells.emplace_back(x, y);
            }
        break;
    }
    default: break;
    }
    // The shape is computed from the unclipped corners and cut to the icon afterwards, so dragging
    // beyond the edge does not distort it.
    cells.erase(std::remove_if(cells.begin(), cells.end(), [](QPoint p) { return !Inside(p); }), cells.end());
    return cells;
}

void FloodFill(QImage& icon, QPoint cell, QRgb color)
{
    if (!Inside(cell))
        return;
    const QRgb from = icon.pixel(cell);
    color |= 0xFF000000u;
    // Without this the filled cells would still match from, and the loop would never end.
    if (from == color)
        return;
    std::vector<QPoint> todo{cell};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        // A cell can be on the stack several times; once coloured it no longer matches and is
        // skipped. Only side neighbours are pushed, so the fill does not pass diagonal gaps.
        if (!Inside(p) || icon.pixel(p) != from)
            continue;
        icon.setPixel(p, color);
        todo.emplace_back(p.x() + 1, p.y());
        todo.emplace_back(p.x() - 1, p.y());
        todo.emplace_back(p.x(), p.y() + 1);
        todo.emplace_back(p.x(), p.y() - 1);
    }
}

void SnapImage(QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, SnapToCube(image.pixel(x, y)));
}

}
