// CalcColors.cpp — CMYK and RGB conversions, colour texts, raster filters.
#include "geometry/CalcColors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include <QStringList>

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"

namespace Calc {

namespace {

// A packed colour whose top byte is 128 or more is negative as int32_t; shifting it as unsigned
// moves plain bits without a sign.
inline uint8_t Byte(int32_t v, int shift) { return uint8_t((uint32_t(v) >> shift) & 0xFF); }

// No clamping here: callers pass values already within 0..255. Halves go to the even neighbour, so
// 126.5 gives 126 and 127.5 gives 128.
inline int32_t RoundByte(double v) { return int32_t(RoundEven(v)); }

QString Details(const std::exception& e) { return QString::fromUtf8(e.what()); }

// At most one decimal with "." as the point, a trailing zero and point dropped.
QString TrimmedOneDecimal(double v) { return FloatToTrimmedPointStr(v, 0, 1); }

// The first row stands for all rows, so images are expected to be rectangular. An image without
// rows has 0 columns.
template <typename Image> int32_t ColumnCount(const Image& img) { return img.empty() ? 0 : int32_t(img[0].size()); }

// Counts the cells between this one and the nearest edge: 0 on the outermost ring, and in a 5 x 5
// image cell (1, 3) gives min(1, 3, 3, 1) = 1.
template <typename Image> int32_t DistanceToBorder(const Image& img, int32_t row, int32_t col) {
    const int32_t rows = int32_t(img.size()), cols = ColumnCount(img);
    return std::min({row, rows - 1 - row, col, cols - 1 - col});
}

// The kernel-weighted sum of one cell, leaving cells outside the image out of
// both sums so that the kernel is renormalised at the border.
template <typename Image, typename Value>
bool WeightedCell(const Image& img, const TDoubleImageArray& k, int32_t row, int32_t col, Value value, double& t,
                  double& w) {
    const int32_t rows = int32_t(img.size()), cols = ColumnCount(img);
    // The kernel is square with an odd side 2h + 1, so k[h][h] lies on the cell itself and offsets
    // -h..h cover it exactly.
    const int32_t h = int32_t(k.size()) / 2;
    t = 0;
    w = 0;
    for (int32_t i = -h; i <= h; ++i) {
        const int32_t r = row + i;
        if (r < 0 || r >= rows)
            continue;
        for (int32_t j = -h; j <= h; ++j) {
            const int32_t c = col + j;
            if (c < 0 || c >= cols)
                continue;
            const double weight = k[h + i][h + j];
            w += weight;
            t += value(img[r][c], weight);
        }
    }
    // False means that no weight was gathered; callers divide t by w only after true.
    return w > 0;
}

// Filters a whole image against an untouched copy. Cells nearer to the border
// than the radius use a kernel of their distance (at least 1); the kernels of
// every radius are made once instead of per cell.
template <typename Image, typename Filter> void FilterImage(Image& img, int32_t radius, Filter filter) {
    // The radius must be at least 1, because kernels[1] is read for cells on the outer ring. The
    // public callers return early for smaller values.
    TFilterKernelArray kernels;
    CreateFilterKernels(kernels, radius);
    const Image source = img;
    Image result = img;
    for (int32_t i = 0; i < int32_t(source.size()); ++i)
        for (int32_t j = 0; j < int32_t(source[i].size()); ++j) {
            const int32_t d = DistanceToBorder(source, i, j);
            // With radius 3, a cell at distance 0 or 1 takes kernels[1], one at distance 2 takes
            // kernels[2], and one at 3 or more takes kernels[3]. At distance 0 the 3 x 3 kernel
            // still reaches outside, which WeightedCell evens out.
            const TDoubleImageArray& k = d < radius ? kernels[std::max(d, 1)] : kernels[radius];
            result[i][j] = filter(source, k, i, j);
        }
    // The image changes only here, after each cell has been computed, so an exception during
    // filtering leaves it as it was.
    img.swap(result);
}

} // namespace

// ---- Colour -------------------------------------------------------------

TRgb24Bit MakeRgb24Bit(uint8_t red, uint8_t green, uint8_t blue) {
    TRgb24Bit c;
    c.blue = blue;
    c.green = green;
    c.red = red;
    return c;
}

// Cyan, magenta, yellow and black lie in bytes 0 to 3 from the low end; the result holds red,
// green and blue in bytes 0 to 2. Black lifts each ink towards 1 in proportion to what is left,
// and the channel is the remainder: cyan 128 without black gives red 127, with green and blue at
// 255.
int32_t CmykToRgbSimple(int32_t cmyk) {
    const double k = Byte(cmyk, 24) / 255.0;
    auto channel = [k](uint8_t c) {
        const double v = c / 255.0 * (1 - k) + k;
        // The limit of 1 keeps a floating-point excess from turning the channel negative.
        return RoundByte((1 - std::min(1.0, v)) * 255);
    };
    const int32_t red = channel(Byte(cmyk, 0)), green = channel(Byte(cmyk, 8)), blue = channel(Byte(cmyk, 16));
    return red | (green << 8) | (blue << 16);
}

int32_t CmykToRgb(int32_t cmyk, bool correct) {
    const int32_t rgb = CmykToRgbSimple(cmyk);
    // The curve is applied only when asked for and when a hook is installed; otherwise the plain
    // conversion stands.
    if (!correct || !ScreenColorCurveHook)
        return rgb;
    return ScreenColorCurveHook(rgb);
}

// The simple way puts greys wholly into black and gives other colours no black at all. The other
// way takes out the common dark part as black and scales the rest. Red 100, green 75, blue 0
// becomes 155, 180, 255, 0 the simple way and 0, 64, 255, 155 the other way.
int32_t RgbToCmyk(int32_t color, bool simple) {
    const uint8_t redByte = Byte(color, 0), greenByte = Byte(color, 8), blueByte = Byte(color, 16);
    int32_t c, m, y, k;
    if (simple) {
        if (redByte == greenByte && greenByte == blueByte) {
            c = m = y = 0;
            k = 255 - redByte;
        } else {
            c = 255 - redByte;
            m = 255 - greenByte;
            y = 255 - blueByte;
            k = 0;
        }
    } else {
        const double r = redByte / 255.0, g = greenByte / 255.0, b = blueByte / 255.0;
        const double kk = std::min({1 - r, 1 - g, 1 - b});
        double cc = 0, mm = 0, yy = 0;
        // Pure black has kk = 1, where the divisions below would be 0 / 0; its three inks stay 0.
        if (kk != 1) {
            cc = (1 - r - kk) / (1 - kk);
            mm = (1 - g - kk) / (1 - kk);
            yy = (1 - b - kk) / (1 - kk);
        }
        c = RoundByte(cc * 255);
        m = RoundByte(mm * 255);
        y = RoundByte(yy * 255);
        k = RoundByte(kk * 255);
    }
    return (c & 0xFF) | ((m & 0xFF) << 8) | ((y & 0xFF) << 16) | ((k & 0xFF) << 24);
}

// Values are whole numbers, either the raw byte or its percentage: 255 / 2.55 gives 100 and 128
// gives 50. No percent sign is written, so the text alone does not tell which form it holds.
QString CmykToString(int32_t cmyk, bool underscore, bool percent) {
    const QString sep = underscore ? QStringLiteral("_") : QStringLiteral(" ");
    auto value = [percent](uint8_t b) { return QString::number(percent ? RoundByte(b / 2.55) : int32_t(b)); };
    return QStringLiteral("C=") + value(Byte(cmyk, 0)) + sep + QStringLiteral("M=") + value(Byte(cmyk, 8)) + sep +
           QStringLiteral("Y=") + value(Byte(cmyk, 16)) + sep + QStringLiteral("K=") + value(Byte(cmyk, 24));
}

// The four inputs are already percentages, in the order C, M, Y, K, and are not scaled here.
QString CmykPercentToString(const double cmyk[4], bool underscore) {
    const QString sep = underscore ? QStringLiteral("_") : QStringLiteral(" ");
    return QStringLiteral("C=") + TrimmedOneDecimal(cmyk[0]) + QStringLiteral("%") + sep + QStringLiteral("M=") +
           TrimmedOneDecimal(cmyk[1]) + QStringLiteral("%") + sep + QStringLiteral("Y=") +
           TrimmedOneDecimal(cmyk[2]) + QStringLiteral("%") + sep + QStringLiteral("K=") +
           TrimmedOneDecimal(cmyk[3]) + QStringLiteral("%");
}

// Reads space-separated items by position, not by tag: the first item is always cyan, and its tag
// may be absent. Missing items count as 0 and items after the fourth are ignored. "C=10 M=20"
// gives 10 + 20 * 256 = 5130.
int32_t StringToCmyk(const QString& s) {
    QStringList items = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (items.size() < 4)
        items.append(QStringLiteral("0"));
    static const char* const tags[4] = {"C=", "M=", "Y=", "K="};
    int32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        QString item = items[i];
        item.remove(QLatin1String(tags[i]));
        bool ok = false;
        const int v = item.trimmed().toInt(&ok);
        // Text such as "50%" or a list joined by underscores fails here, and the exception goes to
        // the caller.
        if (!ok)
            throw std::invalid_argument("'" + items[i].toStdString() + "' is not a valid integer value");
        // Only the low 8 bits are kept, so a number cannot spill into the neighbouring ink.
        result |= (v & 0xFF) << (8 * i);
    }
    return result;
}

// ---- Raster -------------------------------------------------------------

void CopyBooleanImageArray(const TBooleanImageArray& src, TBooleanImageArray& dst) {
    // The target is not resized: it must already have at least the rows and columns of the source.
    // The two copies below need the same.
    for (size_t i = 0; i < src.size(); ++i)
        for (size_t j = 0; j < src[i].size(); ++j)
            dst[i][j] = src[i][j];
}

void CopyByteImageArray(const TByteImageArray& src, TByteImageArray& dst) {
    for (size_t i = 0; i < src.size(); ++i)
        std::copy(src[i].begin(), src[i].end(), dst[i].begin());
}

void CopyDoubleImageArray(const TDoubleImageArray& src, TDoubleImageArray& dst) {
    for (size_t i = 0; i < src.size(); ++i)
        std::copy(src[i].begin(), src[i].end(), dst[i].begin());
}

void CopyBooleanToByteArray(const TBooleanImageArray& src, TByteImageArray& dst, uint8_t trueValue,
                            uint8_t falseValue) {
    try {
        // Unlike the plain copies, this one sizes the target itself, taking the width from the
        // first source row. Cells that a shorter row lacks stay 0.
        dst.clear();
        const size_t cols = src.empty() ? 0 : src[0].size();
        dst.assign(src.size(), std::vector<uint8_t>(cols, 0));
        for (size_t i = 0; i < src.size(); ++i)
            for (size_t j = 0; j < cols && j < src[i].size(); ++j)
                dst[i][j] = src[i][j] ? trueValue : falseValue;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CopyBooleanToByteArray"), Details(e));
    }
}

void InvertByteImageArray(TByteImageArray& img) {
    for (auto& row : img)
        for (auto& cell : row)
            cell = uint8_t(255 - cell);
}

double MaxAbsValue(const TDoubleImageArray& d) {
    if (d.empty() || d[0].empty())
        return 0;
    // Starting from a real element is why an empty first row has to return 0 beforehand.
    double m = std::fabs(d[0][0]);
    for (const auto& row : d)
        for (double v : row)
            m = std::max(m, std::fabs(v));
    return m;
}

// Maps the data to 0..1 and drops the signs. A maxValue of 0 means scaling by the largest size
// found; any other value first cuts the data to that size, so no quotient exceeds 1. With maxValue
// 50, -80 is cut to -50 and becomes 1, while 10 becomes 0.2.
void NormalizeData(TDoubleImageArray& d, double maxValue) {
    if (maxValue == 0)
        maxValue = MaxAbsValue(d);
    else
        for (auto& row : d)
            for (double& v : row)
                v = std::clamp(v, -std::fabs(maxValue), std::fabs(maxValue));
    // An image of zeros has nothing to scale (0 / 0); it is left as it is.
    if (maxValue == 0 || !std::isfinite(maxValue))
        return;
    for (auto& row : d)
        for (double& v : row)
            v = std::fabs(v / maxValue);
}

// Builds a square of side 2 * radius + 1 with the radius as standard deviation. For radius 1 the
// weights come to about 0.204 in the centre, 0.124 at the sides and 0.075 in the corners.
void SetGaussianKernel(TDoubleImageArray& k, int32_t radius) {
    try {
        if (radius < 0)
            throw std::invalid_argument("negative radius");
        const int32_t size = 2 * radius + 1;
        k.assign(size, std::vector<double>(size, 0.0));
        // A zero deviation would divide by zero below, so radius 0 is the single weight 1, which
        // leaves a cell unchanged.
        if (radius == 0) {
            k[0][0] = 1;
            return;
        }
        const double r = radius;
        const double norm = std::sqrt(2 * M_PI) * r;
        double sum = 0;
        for (int32_t i = 0; i < size; ++i)
            for (int32_t j = 0; j < size; ++j) {
                const double dy = i - radius, dx = j - radius;
                k[i][j] = std::exp(-(dx * dx + dy * dy) / (2 * r * r)) / norm;
                sum += k[i][j];
            }
        // Dividing by the sum makes the weights add up to 1, so a uniform area keeps its value;
        // the constant factor norm cancels out here.
        for (auto& row : k)
            for (double& v : row)
                v /= sum;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Calc.SetGaussianKernel\n") + Details(e));
    }
}

// The index is the radius: n = 3 gives kernels 0 to 3 with sides 1, 3, 5 and 7. A negative n
// leaves one empty kernel.
void CreateFilterKernels(TFilterKernelArray& kernels, int32_t n) {
    kernels.clear();
    kernels.resize(std::max(n, 0) + 1);
    for (int32_t r = 0; r <= n; ++r)
        SetGaussianKernel(kernels[r], r);
}

int32_t GetDistanceToBorder(const TBooleanImageArray& img, int32_t row, int32_t col) {
    return DistanceToBorder(img, row, col);
}

int32_t GetDistanceToBorder(const TByteImageArray& img, int32_t row, int32_t col) {
    return DistanceToBorder(img, row, col);
}

bool LowPassFilter(const TBooleanImageArray& img, const TDoubleImageArray& k, int32_t row, int32_t col) {
    double t, w;
    if (!WeightedCell(img, k, row, col, [](bool cell, double weight) { return cell ? weight : 0.0; }, t, w))
        return false;
    // The share t / w lies in 0..1 and rounds to 0 or 1, so a cell is set when more than half the
    // weight around it is set. With radius 1 a lone cell (0.204) vanishes, and a hole whose eight
    // neighbours are set (0.796) is filled.
    return RoundEven(t / w) > 0.6;
}

uint8_t LowPassFilterByte(const TByteImageArray& img, const TDoubleImageArray& k, int32_t row, int32_t col) {
    double t, w;
    if (!WeightedCell(img, k, row, col, [](uint8_t cell, double weight) { return weight * cell; }, t, w))
        return 0;
    return uint8_t(std::clamp<int64_t>(RoundEven(t / w), 0, 255));
}

double LowPassFilter(const TDoubleImageArray& img, const TDoubleImageArray& k, int32_t row, int32_t col) {
    double t, w;
    if (!WeightedCell(img, k, row, col, [](double cell, double weight) { return weight * cell; }, t, w))
        return 0;
    return t / w;
}

namespace {

// Radius 1 decides an inner cell by its 3 x 3 neighbourhood alone: the 512
// answers of the general filter are looked up instead of summed for each
// cell, which takes a 75-million-cell image from seconds to a fraction.
// The cells are read as bytes: bit access costs more than the filter.
void LowPassFilterRadius1(const TByteImageArray& source, TBooleanImageArray& out) {
    TFilterKernelArray kernels;
    CreateFilterKernels(kernels, 1);
    const TDoubleImageArray& k = kernels[1];
    bool answer[512];
    TBooleanImageArray window(3, std::vector<bool>(3, false));
    for (int32_t m = 0; m < 512; ++m) {
        // Bit b stands for row b / 3 and column b % 3 of the window. The column packing further
        // down must follow the same layout, or the table answers for the wrong pattern.
        for (int32_t b = 0; b < 9; ++b)
            window[size_t(b / 3)][size_t(b % 3)] = (m >> b) & 1;
        answer[m] = LowPassFilter(window, k, 1, 1);
    }
    const int32_t rows = int32_t(source.size()), cols = ColumnCount(source);
    // Same decision as LowPassFilter, made on bytes where any non-zero value counts as set. It
    // handles cells whose neighbourhood is cut off by the edge, which the table cannot describe.
    auto border = [&](int32_t r, int32_t c) {
        double t, w;
        if (!WeightedCell(source, k, r, c, [](uint8_t cell, double weight) { return cell ? weight : 0.0; }, t, w))
            return false;
        return RoundEven(t / w) > 0.6;
    };
    out.assign(size_t(rows), std::vector<bool>(size_t(std::max(cols, 0)), false));
    // Column c of three rows as bits 0, 3 and 6: a cell's index is the
    // column before it, its own shifted by one and the next by two.
    std::vector<uint16_t> column(size_t(std::max(cols, 0)));
    for (int32_t r = 0; r < rows; ++r) {
        std::vector<bool>& line = out[size_t(r)];
        // Outer rows have no complete neighbourhood, and with fewer than three columns no cell has
        // one. This also guarantees that column[1] exists below.
        if (r == 0 || r + 1 == rows || cols < 3) {
            for (int32_t c = 0; c < cols; ++c)
                line[size_t(c)] = border(r, c);
            continue;
        }
        const uint8_t *up = source[size_t(r - 1)].data(), *mid = source[size_t(r)].data(),
                      *down = source[size_t(r + 1)].data();
        for (int32_t c = 0; c < cols; ++c)
            column[size_t(c)] = uint16_t(uint32_t(up[c] != 0) | (uint32_t(mid[c] != 0) << 3) | (uint32_t(down[c] != 0) << 6));
        line[0] = border(r, 0);
        // Columns 0 and 1 are placed one step too far right, because the loop shifts the window
        // left before its first lookup.
        uint32_t m = (uint32_t(column[0]) << 1) | (uint32_t(column[1]) << 2);
        for (int32_t c = 1; c + 1 < cols; ++c) {
            // The shift drops the oldest column, but its bits 3 and 6 slide into bits 2 and 5, the
            // right column of the row above. The mask clears bits 2, 5 and 8 before the new column
            // goes in.
            m = ((m >> 1) & 0b011011011u) | (uint32_t(column[size_t(c + 1)]) << 2);
            line[size_t(c)] = answer[m];
        }
        line[size_t(cols - 1)] = border(r, cols - 1);
    }
}

} // namespace

void LowPassFilterArray(TBooleanImageArray& img, int32_t radius) {
    if (radius <= 0)
        return;
    try {
        if (radius == 1) {
            // The byte copy holds the input, so img can be rebuilt as the output while the filter
            // reads.
            TByteImageArray cells(img.size());
            for (size_t r = 0; r < img.size(); ++r)
                cells[r].assign(img[r].begin(), img[r].end());
            LowPassFilterRadius1(cells, img);
            return;
        }
        FilterImage(img, radius, [](const TBooleanImageArray& src, const TDoubleImageArray& k, int32_t i, int32_t j) {
            return LowPassFilter(src, k, i, j);
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Calc.LowPassFilterArray (TBooleanImageArray)\n") + Details(e));
    }
}

// Radius 1 only, for callers that already hold bytes; out is sized by the filter, whatever it held
// before.
void LowPassFilterArray(const TByteImageArray& cells, TBooleanImageArray& out) {
    try {
        LowPassFilterRadius1(cells, out);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Calc.LowPassFilterArray (TByteImageArray, radius 1)\n") + Details(e));
    }
}

void LowPassFilterArray(TByteImageArray& img, int32_t radius) {
    if (radius <= 0)
        return;
    try {
        FilterImage(img, radius, [](const TByteImageArray& src, const TDoubleImageArray& k, int32_t i, int32_t j) {
            return LowPassFilterByte(src, k, i, j);
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Calc.LowPassFilterArray (TByteImageArray)\n") + Details(e));
    }
}

// lastIndex is inclusive. Among equal values the lowest index wins, and a lastIndex of 0 or less
// gives 0 without reading the array.
int32_t GetIndexOfMaximum(const int32_t* values, int32_t lastIndex) {
    int32_t best = 0;
    for (int32_t i = 1; i <= lastIndex; ++i)
        if (values[i] > values[best])
            best = i;
    return best;
}

// Finds the most frequent byte value in each of eight directions within a ring around the cell. Up
// means smaller row numbers. A tie yields the smaller value, and a sector without cells yields 0,
// the same as a sector full of zeros.
void GetModeBy8Sectors(const TByteImageArray& img, int32_t row, int32_t col, int32_t minRadius, int32_t maxRadius,
                       int32_t& modeUp, int32_t& modeRight, int32_t& modeDown, int32_t& modeLeft,
                       int32_t& modeUpLeft, int32_t& modeUpRight, int32_t& modeDownRight, int32_t& modeDownLeft) {
    modeUp = modeRight = modeDown = modeLeft = modeUpLeft = modeUpRight = modeDownRight = modeDownLeft = 0;
    enum { Up, Right, Down, Left, UpLeft, UpRight, DownRight, DownLeft };
    int32_t hist[8][256] = {};
    const int32_t rows = int32_t(img.size()), cols = ColumnCount(img);
    for (int32_t i = -maxRadius; i <= maxRadius; ++i)
        for (int32_t j = -maxRadius; j <= maxRadius; ++j) {
            if (i == 0 && j == 0)
                continue;
            // The distance is rounded before the comparison: offset (1, 1), at 1.41, still belongs
            // to a ring from 1 to 1.
            if (!IsDistanceInRange(i, j, minRadius, maxRadius))
                continue;
            if (row + i < 0 || row + i >= rows || col + j < 0 || col + j >= cols)
                continue;
            const uint8_t v = img[row + i][col + j];
            const int32_t ai = std::abs(i), aj = std::abs(j);
            // The straight sectors are quarter wedges without their diagonals, so a cell with
            // equal offsets enters none of them.
            if (i < 0 && aj < ai)
                ++hist[Up][v];
            else if (ai < aj && j > 0)
                ++hist[Right][v];
            else if (i > 0 && aj < ai)
                ++hist[Down][v];
            else if (ai < aj && j < 0)
                ++hist[Left][v];
            // The diagonal sectors are whole quadrants without the axes, counted in addition to
            // the wedges. Offset (-3, 1) counts for Up and UpRight, (-2, 2) for UpRight only, and
            // (-2, 0) for Up only.
            if (i < 0 && j < 0)
                ++hist[UpLeft][v];
            else if (i < 0 && j > 0)
                ++hist[UpRight][v];
            else if (i > 0 && j > 0)
                ++hist[DownRight][v];
            else if (i > 0 && j < 0)
                ++hist[DownLeft][v];
        }
    // Each histogram is indexed by cell value, so the index of its largest count is the mode
    // itself.
    modeUp = GetIndexOfMaximum(hist[Up], 255);
    modeRight = GetIndexOfMaximum(hist[Right], 255);
    modeDown = GetIndexOfMaximum(hist[Down], 255);
    modeLeft = GetIndexOfMaximum(hist[Left], 255);
    modeUpLeft = GetIndexOfMaximum(hist[UpLeft], 255);
    modeUpRight = GetIndexOfMaximum(hist[UpRight], 255);
    modeDownRight = GetIndexOfMaximum(hist[DownRight], 255);
    modeDownLeft = GetIndexOfMaximum(hist[DownLeft], 255);
}

} // namespace Calc
