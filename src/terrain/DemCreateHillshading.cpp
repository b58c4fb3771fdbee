/*
 * Turns an elevation grid into a grey hillshade image and writes it as a georeferenced JPEG or
 * GeoTIFF. The slope at a node comes from its four neighbours, the angle between the surface
 * normal and the light gives the grey, and with four lights the finished greys are stretched over
 * the full range. CalculateHillshading shades at one pixel per grid node and resamples when
 * another pixel size is asked for. Command calls it, writes the image and its world file, and
 * hands over to the shared finishing step. The settings travel as a field string kept with the
 * grid and saved in its document.
 */
#include "terrain/DemCreateHillshading.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <QBuffer>
#include <QImage>
#include <QSaveFile>

#include "background/WorldFile.h"
#include "background/ZelkJpeg.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemFilters.h"
#include "terrain/DemProductRaster.h"

namespace DemCreateHillshading {

namespace {

// The light in the frame of the aspect (radians clockwise from grid east),
// held in single precision as the shading asks; its cosine and sine are
// taken once.
struct TShadeLight {
    // Only the first Count entries are used: one for a chosen azimuth, four for the combined
    // light.
    double CosLight[4] = {}, SinLight[4] = {};
    int Count = 1;
    double SinAlt = 0, CosAlt = 0;
    double Exaggeration = 1;
    // Weights the angle by the steepness of the ground, so that flat ground comes out white.
    bool Method2 = false;
};

// Does the trigonometry once per run, so that shading a node needs no sine or cosine of the light.
TShadeLight MakeShadeLight(const TDemCreateHillShadingRecord& r)
{
    TShadeLight l;
    const auto toRadians = [](double degrees) { return float(degrees * M_PI / 180.0); };
    // Declination acts here as the height of the light above the horizon in degrees. At 90 the
    // cosine is practically zero, so the direction drops out and only steepness counts.
    const float alt = toRadians(r.Declination);
    l.SinAlt = std::sin(double(alt));
    l.CosAlt = std::cos(double(alt));
    l.Exaggeration = r.Exaggeration;
    l.Method2 = !r.IsShadingMethode1;
    if (r.IsDirectionAzimuth) {
        // Azimuths count clockwise from north, the aspect clockwise from east, hence the 90
        // degrees. An azimuth of 315 becomes 225, which is north-west in the frame of the aspect,
        // where y grows southwards.
        const float light = toRadians(r.Azimuth - 90.0);
        l.CosLight[0] = std::cos(double(light));
        l.SinLight[0] = std::sin(double(light));
    } else {
        l.Count = 4;
        // These angles are already in the frame of the aspect. As azimuths they are 225, 270, 315
        // and 360, so the light comes from the south-west round to the north.
        const double frame[4] = {135, 180, 225, 270};
        for (int i = 0; i < 4; ++i) {
            const float light = toRadians(frame[i]);
            l.CosLight[i] = std::cos(double(light));
            l.SinLight[i] = std::sin(double(light));
        }
    }
    return l;
}

// The angle between the normal and the light: with e = pi/2 - atan(x g),
// sin e = 1 / sqrt(1 + x² g²) and cos e = x g / sqrt(1 + x² g²), and the
// aspect atan2(gy, gx) + pi has cosine -gx / g and sine -gy / g, so the
// cosine of the angle is (sin alt + x cos alt (-gx cos l - gy sin l)) / sqrt(1 + x² g²).
uint8_t ShadeOneGrey(const TShadeLight& l, double gx, double gy)
{
    // The squared gradient is taken without the exaggeration, because the second method below
    // needs the true steepness.
    const double g2 = gx * gx + gy * gy;
    const double x = l.Exaggeration;
    const double n = 1.0 / std::sqrt(1.0 + x * x * g2);
    const double xCosAlt = x * l.CosAlt;
    double v = 0;
    for (int i = 0; i < l.Count; ++i) {
        // Rounding can carry the cosine slightly past 1 or -1, where acos would return NaN, so it
        // is clamped first.
        const double a = std::clamp(n * (l.SinAlt + xCosAlt * (-gx * l.CosLight[i] - gy * l.SinLight[i])), -1.0, 1.0);
        v += l.Count == 1 ? std::acos(a) : double(float(std::acos(a)));
    }
    // With four lights the angles are averaged, not the greys, so rounding and clamping to a grey
    // happen once at the end.
    if (l.Count != 1)
        v /= l.Count;
    // The factor is 4 g / (2 pi): 0 on flat ground, which gives grey 255, and about 0.64 for a
    // gradient of 1.
    if (l.Method2)
        v = v * (std::sqrt(g2) / (2 * M_PI)) * 4;
    // A larger angle gives a darker grey. Flat ground under a light at 45 degrees has an angle of
    // 0.785, and 255 - 79 = 176. Angles above about 2.55 radians would fall below zero and are
    // held at black.
    return uint8_t(std::clamp<int64_t>(255 - Calc::RoundEven(100 * v), 0, 255));
}

}  // namespace

// Gives the slope as rise over run, gx growing eastwards and gy southwards. Outside the grid, or
// without a cell size, it returns false and leaves both at zero.
bool GetGradient(const TDem& dem, int32_t row, int32_t col, double& gx, double& gy)
{
    gx = gy = 0;
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    if (dem.Header.Cellsize100 == 0 || row < 0 || col < 0 || row >= rows || col >= cols)
        return false;
    // Heights are in hundredths of a metre, so the run over two cells is too. With cells of 25 m
    // it is 5000, and a height difference of 500 gives a gradient of 0.1.
    const double twoS100 = 2.0 * (dem.Header.Cellsize100 / 100.0) * 100.0;
    // Heights are unsigned, so a falling slope wraps in the subtraction; the cast to a signed
    // number brings the negative difference back. 10000 - 10050 becomes -50.
    const auto diff = [](uint32_t a, uint32_t b) { return double(int32_t(a - b)); };
    // At the border the row or column is clamped, so the node itself stands in for the neighbour
    // it lacks.
    gy = diff(dem.At(std::min(row + 1, rows - 1), col), dem.At(std::max(row - 1, 0), col)) / twoS100;
    gx = diff(dem.At(row, std::min(col + 1, cols - 1)), dem.At(row, std::max(col - 1, 0))) / twoS100;
    return true;
}

// Shades a single gradient with the light built anew on each call. The result is not stretched, so
// with four lights it can differ from the grey the same slope gets in a finished image.
uint8_t ShadeGrey(const TDemCreateHillShadingRecord& r, double gx, double gy)
{
    return ShadeOneGrey(MakeShadeLight(r), gx, gy);
}

namespace {

// Shades the grid into the rows rowAt gives, north first, and stretches the
// four lights' greys.
void ShadeIntoRows(const TDemCreateHillShadingRecord& r, const std::function<uint8_t*(int32_t row)>& rowAt)
{
    const TDem& dem = *r.Dem;
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    const TShadeLight light = MakeShadeLight(r);
    const bool shaded = dem.Header.Cellsize100 != 0;
    // Each row writes only its own slot, so the threads need no lock. The start values 255 and 0
    // are neutral: a row without a shaded node does not affect the overall range.
    std::vector<uint8_t> rowMin(size_t(rows), 255), rowMax(size_t(rows), 0);
    // A node's grey depends only on the two height differences around it,
    // and the few thousand pairs of a terrain repeat over a million nodes:
    // each small pair is shaded once and looked up after. The threads share
    // the table; two that shade the same pair store the same grey.
    constexpr int32_t Near = 128;
    // Greys end at 255, so this value cannot be mistaken for one.
    constexpr uint16_t Unshaded = 0xFFFF;
    // One entry for each pair of differences from -128 to 127, 65536 in all. Relaxed access is
    // enough because an entry stands alone and no other data is published through it.
    std::vector<std::atomic<uint16_t>> shadeOf(shaded ? size_t(4 * Near * Near) : 0);
    for (auto& g : shadeOf)
        g.store(Unshaded, std::memory_order_relaxed);
    const auto shadeRow = [&](int32_t row) {
        uint8_t* line = rowAt(row);
        if (!shaded) {
            std::fill_n(line, cols, uint8_t(255));   // no gradient anywhere: white, outside the stretch
            return;
        }
        uint8_t lo = 255, hi = 0;
        // The neighbours as GetGradient takes them, read straight from the rows.
        const uint32_t* h = dem.Heights.data();
        const uint32_t* north = h + size_t(std::max(row - 1, 0)) * size_t(cols);
        const uint32_t* south = h + size_t(std::min(row + 1, rows - 1)) * size_t(cols);
        const uint32_t* here = h + size_t(row) * size_t(cols);
        // Constant for the whole grid, which is what lets the table be keyed by the raw height
        // differences instead of the gradients.
        const double perTwoCells = 1.0 / (2.0 * (dem.Header.Cellsize100 / 100.0) * 100.0);
        for (int32_t c = 0; c < cols; ++c) {
            const int32_t w = c > 0 ? c - 1 : 0, e = c + 1 < cols ? c + 1 : cols - 1;
            int32_t dy = int32_t(south[c] - north[c]), dx = int32_t(here[e] - here[w]);
            // A node without a height is drawn as none, outside the stretch;
            // beside one, the difference is taken on the side with heights,
            // so the edge of the data is no cliff.
            if (!(south[c] && north[c] && here[e] && here[w] && here[c])) {
                // A height of 0 marks a node without data.
                if (here[c] == 0) {
                    line[c] = 255;
                    continue;
                }
                // A one-sided difference spans one cell but is later divided by two cells, so it
                // is doubled. With 1200 ahead, 1000 here and nothing behind, it gives 400. With
                // neither neighbour present the axis counts as flat.
                const auto oneSided = [own = here[c]](uint32_t ahead, uint32_t behind) {
                    if (ahead && behind)
                        return int32_t(ahead - behind);
                    if (ahead)
                        return 2 * int32_t(ahead - own);
                    return behind ? 2 * int32_t(own - behind) : 0;
                };
                dy = oneSided(south[c], north[c]);
                dx = oneSided(here[e], here[w]);
            }
            const auto shade = [&] { return ShadeOneGrey(light, double(dx) * perTwoCells, double(dy) * perTwoCells); };
            uint8_t p;
            if (dx >= -Near && dx < Near && dy >= -Near && dy < Near) {
                // The row of the table is dy, the column dx: the pair -128, -128 lands on entry 0
                // and 127, 127 on entry 65535. A changed Near must keep this index and the table
                // size in step.
                std::atomic<uint16_t>& known = shadeOf[size_t((dy + Near) * 2 * Near + dx + Near)];
                const uint16_t g = known.load(std::memory_order_relaxed);
                if (g != Unshaded) {
                    p = uint8_t(g);
                } else {
                    p = shade();
                    known.store(p, std::memory_order_relaxed);
                }
            } else {
                p = shade();
            }
            line[c] = p;
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        rowMin[size_t(row)] = lo;
        rowMax[size_t(row)] = hi;
    };
    DemFilters::ParallelRowBlocks(rows, r.Progress, shadeRow);
    // A single light keeps its absolute greys. The test for no rows must come before the minimum
    // and maximum below, which would otherwise be read from empty lists.
    if (r.IsDirectionAzimuth || rows == 0)
        return;
    const int32_t lo = *std::min_element(rowMin.begin(), rowMin.end());
    const int32_t hi = *std::max_element(rowMax.begin(), rowMax.end());
    // Equal greys have no range to stretch: they stay as they are.
    if (hi <= lo)
        return;
    // With greys from 80 to 200, 140 becomes 60 * 255 / 120 = 127.5, rounded to 128. Nodes without
    // data pass through this table as well: their 255 is never below the highest grey, so the
    // clamp keeps them white.
    uint8_t stretch[256];
    for (int32_t p = 0; p < 256; ++p)
        stretch[p] = uint8_t(std::clamp<int64_t>(Calc::RoundEven(double(p - lo) * 255.0 / (hi - lo)), 0, 255));
    // A second pass is needed because the darkest and lightest grey are known only after the whole
    // grid is shaded.
    DemFilters::ParallelRows(rows, [&](int32_t a, int32_t b) {
        for (int32_t row = a; row < b; ++row) {
            uint8_t* line = rowAt(row);
            for (int32_t c = 0; c < cols; ++c)
                line[c] = stretch[line[c]];
        }
    });
}

}  // namespace

// Resizes the array to the grid itself, so its former content and size do not matter.
bool ShadeGrid(const TDemCreateHillShadingRecord& r, Calc::TByteImageArray& greys)
{
    greys.assign(size_t(r.Dem->Rows()), std::vector<uint8_t>(size_t(r.Dem->Columns()), 255));
    ShadeIntoRows(r, [&greys](int32_t row) { return greys[size_t(row)].data(); });
    return true;
}

// The caller provides the memory: at least one byte per column in each row, with rows stride bytes
// apart. Padding bytes between rows are left untouched.
bool ShadeImage(const TDemCreateHillShadingRecord& r, uint8_t* bits, size_t stride)
{
    ShadeIntoRows(r, [bits, stride](int32_t row) { return bits + size_t(row) * stride; });
    return true;
}

// Maps the stored interpolation number to a method. The default setting 4 gives bicubic, and a
// number not listed here falls back to bilinear.
TResampler ResamplerOf(int32_t mode)
{
    switch (mode) {
    case 2:
    case 4:
    case 7:
        return TResampler::Bicubic;
    case 5:
        return TResampler::Nearest;
    default:
        return TResampler::Bilinear;
    }
}

namespace {

double HillCubicWeight(double x)
{
    // Catmull-Rom (a = -0.5).
    x = std::fabs(x);
    // The weights of four neighbours add up to 1, so even areas keep their grey. Halfway between
    // two pixels they are -0.0625, 0.5625, 0.5625 and -0.0625.
    if (x < 1)
        return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2)
        return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

}  // namespace

// Scales a grey image to fit the new size, centred and with its proportions kept; what it does not
// cover becomes white. The target rows are packed without padding, while a sourceStride of 0 means
// a packed source. Width and height must be at least 1, since the scale divides by them.
void ResampleGreys(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t newWidth,
                   int32_t newHeight, TResampler resampler, size_t sourceStride)
{
    const size_t stride = sourceStride ? sourceStride : size_t(width);
    // The smaller ratio is used for both directions. Taking 100 x 50 to 201 x 100 gives k = 2 and
    // side margins of half a pixel, which leaves the last column white.
    const double k = std::fabs(std::min(double(newHeight) / height, double(newWidth) / width));
    const double offX = (newWidth - width * k) / 2, offY = (newHeight - height * k) / 2;
    const double right = offX + width * k, bottom = offY + height * k;
    const auto at = [&](int32_t y, int32_t x) {
        // Positions beyond the image repeat its edge pixel, so the filters can reach past the
        // border without a case of their own.
        return double(src[size_t(std::clamp(y, 0, height - 1)) * stride + size_t(std::clamp(x, 0, width - 1))]);
    };
    DemFilters::ParallelRows(newHeight, [&](int32_t a, int32_t b) {
        for (int32_t y = a; y < b; ++y) {
            uint8_t* out = dst + size_t(y) * size_t(newWidth);
            const double cy = y + 0.5;
            // Maps pixel centre to pixel centre. At k = 2 without a margin, target pixel 0 has its
            // centre at 0.5, which is source position -0.25.
            const double sy = (cy - offY) / k - 0.5;
            for (int32_t x = 0; x < newWidth; ++x) {
                const double cx = x + 0.5;
                if (cx < offX || cx >= right || cy < offY || cy >= bottom) {
                    out[x] = 255;
                    continue;
                }
                const double sx = (cx - offX) / k - 0.5;
                double v;
                if (resampler == TResampler::Nearest) {
                    // Adding the half back picks the source pixel in which the target centre lies.
                    v = at(int32_t(std::floor(sy + 0.5)), int32_t(std::floor(sx + 0.5)));
                } else if (resampler == TResampler::Bilinear) {
                    const int32_t x0 = int32_t(std::floor(sx)), y0 = int32_t(std::floor(sy));
                    const double fx = sx - x0, fy = sy - y0;
                    v = (at(y0, x0) * (1 - fx) + at(y0, x0 + 1) * fx) * (1 - fy) +
                        (at(y0 + 1, x0) * (1 - fx) + at(y0 + 1, x0 + 1) * fx) * fy;
                } else {
                    const int32_t x0 = int32_t(std::floor(sx)), y0 = int32_t(std::floor(sy));
                    const double fx = sx - x0, fy = sy - y0;
                    v = 0;
                    // Rows and columns from one before to two after the base pixel cover the full
                    // reach of the cubic weight, which is zero from a distance of 2.
                    for (int32_t j = -1; j <= 2; ++j) {
                        double rowSum = 0;
                        for (int32_t i = -1; i <= 2; ++i)
                            rowSum += at(y0 + j, x0 + i) * HillCubicWeight(i - fx);
                        v += rowSum * HillCubicWeight(j - fy);
                    }
                }
                // Negative cubic weights can overshoot: 0, 255, 255, 0 gives about 287 in the
                // middle, which must be held at 255 before the narrowing to a byte.
                out[x] = uint8_t(std::clamp<int64_t>(Calc::RoundEven(v), 0, 255));
            }
        }
    });
}

// Decides both the image format and the world file's extension in Command; a name that does not
// match is written as GeoTIFF.
bool IsJpegName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

}  // namespace DemCreateHillshading

// The size of one image pixel on the ground in metres. Without a grid the entered resolution is
// returned even when the cell size was chosen.
double TDemCreateHillShadingRecord::PixelSize() const
{
    return IsResolutionCellSize && Dem ? Dem->Header.Cellsize100 / 100.0 : Resolution;
}

// Use the bitmap only after true: when resampling fails it still holds the image at cell size.
// Errors are reported here, so a caller need not add a message.
bool TDemCreateHillShadingRecord::CalculateHillshading(QImage& bitmap) const
{
    using namespace DemCreateHillshading;
    if (!DemProductRaster::CheckGridLoaded(Dem, s_CreateHillshadingCaption))
        return false;
    const int32_t rows = Dem->Rows(), cols = Dem->Columns();
    try {
        DemBmp2Tiff::Init8bitGrayscaleBmp(bitmap, cols, rows);
        if (bitmap.isNull() || bitmap.width() != cols || bitmap.height() != rows)
            throw std::bad_alloc();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateHillshading.CalculateHillshading.CreateGrayscaleBitmap"),
                             ExceptionText(e));
        return false;
    }
    try {
        // Shaded straight into the bitmap's rows.
        if (!ShadeImage(*this, bitmap.bits(), size_t(bitmap.bytesPerLine())))
            return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateHillshading.CalculateHillshading"), ExceptionText(e));
        return false;
    }
    if (IsResolutionCellSize)
        return true;
    const auto tooBig = [](double w, double h) {
        ErrorMessage(s_HillShading + QStringLiteral(": ") + s_BitmapIsTooBig,
                     QString::number(w, 'f', 0) + QStringLiteral(" x ") + QString::number(h, 'f', 0), 0);
        return false;
    };
    // Pixels per grid cell: cells of 25 m at a resolution of 10 m give 2.5, so 400 columns become
    // 1000 pixels. A resolution of zero or less gives infinity, which is refused below as too big.
    const double f = Resolution > 0 ? (Dem->Header.Cellsize100 / 100.0) / Resolution : HUGE_VAL;
    // The cap at 1e12 keeps the value within integer range for the rounding, and the lower bound
    // leaves at least one pixel when the resolution is coarser than the whole grid.
    const double newHeight = std::max<double>(1, double(Calc::RoundEven(std::min(rows * f, 1e12))));
    const double newWidth = std::max<double>(1, double(Calc::RoundEven(std::min(cols * f, 1e12))));
    if (!std::isfinite(f) || newWidth > MaxResampledSide || newHeight > MaxResampledSide)
        return tooBig(std::isfinite(f) ? newWidth : HUGE_VAL, std::isfinite(f) ? newHeight : HUGE_VAL);
    try {
        const int32_t w = int32_t(newWidth), h = int32_t(newHeight);
        std::vector<uint8_t> drawn;
        try {
            drawn.resize(size_t(w) * size_t(h));
        } catch (const std::bad_alloc&) {
            return tooBig(w, h);
        }
        ResampleGreys(bitmap.constBits(), cols, rows, drawn.data(), w, h, ResamplerOf(InterpolationMode),
                      size_t(bitmap.bytesPerLine()));
        // Through the JPEG codec at quality 100, as the written image will be.
        QByteArray coded;
        {
            QBuffer buffer(&coded);
            buffer.open(QIODevice::WriteOnly);
            ZelkJpeg::TJpegWriter writer;
            bool ok = writer.JpegWriteBegin(buffer, w, h, 100, 300, true);
            for (int32_t y = 0; ok && y < h; ++y)
                ok = writer.JpegWriteRow(drawn.data() + size_t(y) * size_t(w));
            // JpegWriteEnd stands first in the condition so that the writer is also ended after a
            // failed row.
            if (!writer.JpegWriteEnd() || !ok)
                throw std::runtime_error("the JPEG coding failed");
        }
        // Swapping with an empty vector really releases the memory, which clear would not, before
        // the decoder needs room for an image of the same size.
        std::vector<uint8_t>().swap(drawn);
        std::vector<uint8_t> decoded;
        int32_t dw = 0, dh = 0;
        if (!ZelkJpeg::DecodeJpegToGray(reinterpret_cast<const uint8_t*>(coded.constData()), size_t(coded.size()),
                                        decoded, dw, dh) ||
            dw != w || dh != h)
            throw std::runtime_error("the JPEG decoding failed");
        QImage result;
        DemBmp2Tiff::Init8bitGrayscaleBmp(result, w, h);
        if (result.isNull())
            return tooBig(w, h);
        // Copied row by row because the rows of a QImage can be padded while the decoded pixels
        // are packed.
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(decoded.data() + size_t(y) * size_t(w), w, result.scanLine(y));
        bitmap = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        // Must stay ahead of the general handler, since bad_alloc is itself a std::exception;
        // running out of memory is reported as an image that is too big.
        return tooBig(newWidth, newHeight);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateHillshading.CalculateHillshading.Interpolation"),
                             ExceptionText(e));
        return false;
    }
}

bool TDemCreateHillShadingRecord::Command()
{
    if (!CurrentKmd)
        return false;
    QImage bitmap;
    if (!CalculateHillshading(bitmap))
        return false;
    const double p = PixelSize();
    const double s = Dem->Header.Cellsize100 / 100.0;
    // The header's limits are node centres, so the outer corner of the image lies half a cell
    // further out. A first node at 600000 m with cells of 25 m puts the west edge at 599987.5.
    const double west = Dem->Header.EastingMin100 / 100.0 - s / 2, north = Dem->Header.NorthingMax100 / 100.0 + s / 2;
    const bool jpeg = DemCreateHillshading::IsJpegName(Filename);
    bool refused = false;
    // The old image's background map lets its file go just before the new one takes the name.
    const auto beforeNaming = [this, &refused] {
        refused = BeforeNaming && !BeforeNaming();
        if (!refused)
            DemProductRaster::ReleaseBackgroundMapOf(Filename);
        return !refused;
    };
    try {
        bool written = false;
        if (jpeg) {
            // QSaveFile writes to a temporary file and replaces the target only on commit, so an
            // existing image survives a failure or a refusal.
            QSaveFile file(Filename);
            if (file.open(QIODevice::WriteOnly)) {
                ZelkJpeg::TJpegWriter writer;
                bool ok = writer.JpegWriteBegin(file, bitmap.width(), bitmap.height(), 100, 300, true);
                for (int y = 0; ok && y < bitmap.height(); ++y)
                    ok = writer.JpegWriteRow(bitmap.constScanLine(y));
                // The order matters: the hook is asked, and the old background map released, only
                // when the coding has succeeded, and commit follows only on consent.
                written = writer.JpegWriteEnd() && ok && beforeNaming() && file.commit();
            }
        } else {
            written = DemBmp2Tiff::WriteGeoTiff(Filename, bitmap, p, west, north, beforeNaming);
        }
        if (refused)
            return false;
        if (!written) {
            ErrorMessage(FillSemicolonPlaceholders(s_CannotWrite, Filename, QString()), QString(), 0);
            return false;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateHillshading.Command.ExportHillSahding"), ExceptionText(e));
        return false;
    }
    // A world file names the centre of the upper left pixel, hence half a pixel inwards from the
    // corner. The y step is negative because rows run southwards.
    const bool worldFile = WorldFile::WriteWorldFile(Filename, jpeg ? QStringLiteral(".jgw") : QStringLiteral(".tfw"), p,
                                                     0, 0, -p, west + p / 2, north - p / 2);
    return DemProductRaster::FinishRaster(worldFile, QStringLiteral("DemCreateHillshading.Command.CreateWorldFile"),
                                          Progress, LoadAsBackgroundMap, Filename,
                                          QStringLiteral("DemCreateHillshading.Command.LoadBackgroundMap"));
}

void TDemCreateHillShadingRecord::LoadDataFromParameterStrings()
{
    const QString where = QStringLiteral("DemCreateHillshading.LoadDataFromParameterStrings");
    DemProductRaster::ReadSettings(Dem, &TDem::HillshadingPs, where, [this](const QString& ps) {
        // The field stores the opposite of the member, here and when saving, so a string without
        // it selects the first method.
        IsShadingMethode1 = !GetBoolField(ps, QLatin1Char('m'), false);
        IsResolutionCellSize = GetBoolField(ps, QLatin1Char('c'), true);
        // Without a stored resolution the cell size of the grid is offered.
        Resolution = GetDoubleField(ps, QLatin1Char('r'), Dem->Header.Cellsize100 / 100.0);
        InterpolationMode = GetIntField(ps, QLatin1Char('i'), 4);
        Azimuth = GetIntField(ps, QLatin1Char('a'), 315);
        IsDirectionAzimuth = GetBoolField(ps, QLatin1Char('z'), true);
        Declination = GetIntField(ps, QLatin1Char('d'), 45);
        Exaggeration = GetIntField(ps, QLatin1Char('e'), 4);
        LoadAsBackgroundMap = GetBoolField(ps, QLatin1Char('l'), true);
    });
}

// The field letters must match those read in LoadDataFromParameterStrings, or a setting falls back
// to its default on loading.
void TDemCreateHillShadingRecord::SaveDataInParamaterStrings()
{
    if (!Dem)
        return;
    try {
        QString ps;
        SetBoolField(ps, QLatin1Char('m'), !IsShadingMethode1);
        SetBoolField(ps, QLatin1Char('c'), IsResolutionCellSize);
        SetFloatField(ps, QLatin1Char('r'), Resolution, 2);
        SetIntField(ps, QLatin1Char('i'), InterpolationMode);
        SetIntField(ps, QLatin1Char('a'), Azimuth);
        SetBoolField(ps, QLatin1Char('z'), IsDirectionAzimuth);
        SetIntField(ps, QLatin1Char('d'), Declination);
        SetIntField(ps, QLatin1Char('e'), Exaggeration);
        SetBoolField(ps, QLatin1Char('l'), LoadAsBackgroundMap);
        // The grid's own copy is updated first, so that a grid without a document still keeps the
        // settings for the next load.
        Dem->HillshadingPs = ps;
        if (Dem->Kmd)
            Dem->Kmd->SavePStringType(ps, 1066);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DemCreateHillshading.SaveDataInParamaterStrings"), ExceptionText(e));
    }
}
