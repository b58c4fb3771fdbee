// ExtractFeaturesFromRasterThinning.cpp — clean-ups and thinning of boolean
// images, and the height order in which lines on an elevation model are
// traced.
#include "course/ExtractFeaturesFromRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <QFileInfo>
#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Merge.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"

using Calc::TBooleanImageArray;

namespace ExtractFeaturesFromRaster {

namespace {

int32_t ImgRows(const TBooleanImageArray& img) { return int32_t(img.size()); }
int32_t ImgCols(const TBooleanImageArray& img) { return img.empty() ? 0 : int32_t(img[0].size()); }

bool IsInside(const TBooleanImageArray& img, int32_t r, int32_t c)
{
    return r >= 0 && c >= 0 && r < ImgRows(img) && c < int32_t(img[size_t(r)].size());
}

// Pixels outside the image count as clear, so callers may look past the edge without a test of
// their own.
bool IsSet(const TBooleanImageArray& img, int32_t r, int32_t c) { return IsInside(img, r, c) && img[size_t(r)][size_t(c)]; }

// N, NE, E, SE, S, SW, W, NW.
constexpr int32_t RoundRow[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t RoundCol[8] = {0, 1, 1, 1, 0, -1, -1, -1};

}  // namespace

// Fills a clear pixel that lies between set pixels on opposite sides. n sets the size of the patch
// and m how much farther the search reaches: n = 1, m = 1 looks at the eight neighbours and fills
// one pixel. The image changes while it is scanned, so a filled pixel counts for those after it.
void FillPixelGaps(TBooleanImageArray& img, int32_t n, int32_t m)
{
    const int32_t h = ImgRows(img), w = ImgCols(img);
    const int32_t i0 = n / 2, i1 = m + n / 2;
    // The margin of i1 pixels keeps both the search and the patch inside the image.
    for (int32_t r = i1; r < h - i1; ++r)
        for (int32_t c = i1; c < w - i1; ++c) {
            if (img[size_t(r)][size_t(c)])
                continue;
            bool pairs[4] = {false, false, false, false};
            bool gap = false;
            for (int32_t di = 1; di <= i1 && !gap; ++di)
                for (int32_t dj = 1; dj <= i1 && !gap; ++dj) {
                    if (di <= i0 && dj <= i0)
                        continue;
                    // The pairs are NW-SE, NE-SW, W-E and N-S; the drawing below relies on this
                    // order.
                    const bool p[4] = {IsSet(img, r - di, c - dj) && IsSet(img, r + di, c + dj),
                                       IsSet(img, r - di, c + dj) && IsSet(img, r + di, c - dj),
                                       IsSet(img, r, c - dj) && IsSet(img, r, c + dj),
                                       IsSet(img, r - di, c) && IsSet(img, r + di, c)};
                    const int32_t complete = p[0] + p[1] + p[2] + p[3];
                    // One or three complete pairs make a gap. With none, two or four the next
                    // distance is tried.
                    if (complete % 2 == 1) {
                        std::copy(std::begin(p), std::end(p), pairs);
                        gap = true;
                    }
                }
            if (!gap)
                continue;
            // Draws the line of each complete pair through the pixel, 2 * i0 + 1 long. With n = 1,
            // i0 is 0 and the pixel alone is set.
            for (int32_t k = -i0; k <= i0; ++k)
                for (int32_t l = -i0; l <= i0; ++l)
                    if ((pairs[0] && k == l) || (pairs[1] && k == -l) || (pairs[2] && k == 0) || (pairs[3] && l == 0))
                        img[size_t(r + k)][size_t(c + l)] = true;
        }
}

// Peels pixels off the sides of set areas until a full round removes nothing, keeping lines
// connected and their ends in place. The result counts the peeled pixels, not those changed by the
// two clean-ups. The peeling works on a copy, so after an exception there img stands as the
// clean-ups left it.
int64_t RasterThinning(TBooleanImageArray& img, bool isRemoveIsolatedPixels, bool isFillPixelGaps)
{
    int64_t removedAll = 0;
    try {
        if (isRemoveIsolatedPixels) {
            RemoveIsolatedPixels(img, 1, 2);
            RemoveIsolatedPixels(img, 3, 2);
        }
        if (isFillPixelGaps)
            FillPixelGaps(img, 1, 1);
        const int32_t rows = ImgRows(img), cols = ImgCols(img);
        // The flat index below assumes equal rows; a shorter one would be read past its end.
        for (const auto& row : img)
            if (int32_t(row.size()) != cols)
                throw std::invalid_argument("rows of different lengths");
        // A byte a pixel with a clear frame round the image, and the set
        // pixels in a list: each sub-pass looks at those alone.
        const int64_t W = cols + 2;
        // Pixel (r, c) sits at (r + 1) * W + c + 1: with 10 columns W is 12 and pixel (0, 0) is at
        // 13. The frame lets all eight neighbours be read without a range test.
        std::vector<uint8_t> px(size_t(W * (rows + 2)), 0);
        std::vector<int64_t> active;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                if (img[size_t(r)][size_t(c)]) {
                    px[size_t((r + 1) * W + c + 1)] = 1;
                    active.push_back((r + 1) * W + c + 1);
                }
        // N, NE, E, SE, S, SW, W, NW.
        const int64_t step[8] = {-W, -W + 1, 1, W + 1, W, W - 1, -1, -W - 1};
        enum { North, West, South, East };
        std::vector<int64_t> marked;
        for (;;) {
            int64_t removed = 0;
            for (int32_t pass : {North, West, South, East}) {
                // Deletions wait for the end of each sub-pass: the scan order cannot change the result.
                marked.clear();
                for (const int64_t i : active) {
                    // Removed in an earlier sub-pass of this round; the list itself is pruned once
                    // a round.
                    if (!px[size_t(i)])
                        continue;
                    const int32_t r = int32_t(i / W) - 1, c = int32_t(i % W) - 1;
                    const bool N = px[size_t(i - W)], S = px[size_t(i + W)], Wc = px[size_t(i - 1)], E = px[size_t(i + 1)];
                    // Each sub-pass takes pixels that are clear on its own side and backed by a
                    // set pixel on the other. The tests on r and c keep the frame from counting as
                    // a clear side, so the image's edge is not peeled from outside.
                    const bool takes = pass == North ? r > 0 && !N && S
                                       : pass == West ? c > 0 && !Wc && E
                                       : pass == South ? r < rows - 1 && N && !S
                                                       : c < cols - 1 && Wc && !E;
                    if (!takes)
                        continue;
                    bool n[8];
                    int32_t set = 0;
                    for (int32_t k = 0; k < 8; ++k)
                        set += n[k] = px[size_t(i + step[k])];
                    // The end of a line has one set neighbour; leaving it alone keeps lines from
                    // shrinking.
                    if (set < 2)
                        continue;
                    // Changes from clear to set once round; on the image's edge only between cells inside it.
                    const bool edge = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
                    int32_t crossings = 0;
                    for (int32_t k = 0; k < 8; ++k) {
                        const int32_t b = (k + 1) % 8;
                        if (!n[k] && n[b] &&
                            (!edge || (IsInside(img, r + RoundRow[k], c + RoundCol[k]) && IsInside(img, r + RoundRow[b], c + RoundCol[b]))))
                            ++crossings;
                    }
                    // One change from clear to set means that the set neighbours form a single run
                    // and stay connected without this pixel. With just W and SE set there are two
                    // changes, and removing the pixel would break the line.
                    if (crossings == 1)
                        marked.push_back(i);
                }
                for (const int64_t i : marked)
                    px[size_t(i)] = 0;
                removed += int64_t(marked.size());
            }
            removedAll += removed;
            if (removed == 0)
                break;
            std::erase_if(active, [&px](int64_t i) { return !px[size_t(i)]; });
        }
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                img[size_t(r)][size_t(c)] = px[size_t((r + 1) * W + c + 1)];
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.RasterThinning..."),
                             QString::fromUtf8(e.what()));
    }
    return removedAll;
}

// Adds one record for each set pixel: height 4250 at row 3, column 18 becomes "00004250_3_18",
// padded so that text order follows height. Cells that the image does not cover are skipped. The
// list is not cleared first, and the sort takes in whatever it held before.
void GetOrderedHeightsList(const std::vector<std::vector<uint32_t>>& heights, const TBooleanImageArray& img,
                           QStringList& list)
{
    try {
        for (size_t i = 0; i < heights.size(); ++i)
            for (size_t j = 0; j < heights[i].size(); ++j) {
                if (i >= img.size() || j >= img[i].size() || !img[i][j])
                    continue;
                const int32_t h = int32_t(heights[i][j]);
                list.append(QStringLiteral("%1%2_%3_%4")
                                .arg(h < 0 ? QStringLiteral("-") : QString())
                                .arg(qint64(std::llabs(h)), 8, 10, QLatin1Char('0'))
                                .arg(i)
                                .arg(j));
            }
        list.sort();
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.GetOrderedHeightsList (BooleanImageArray)"));
    }
}

namespace {

// Start direction of an end pixel (0 N clockwise to 7 NW), -1 for none.
int32_t StartDirection(const TBooleanImageArray& m, int32_t r, int32_t c)
{
    if (!IsSet(m, r, c))
        return -1;
    auto clear = [&](std::initializer_list<int32_t> ks) {
        for (int32_t k : ks)
            if (IsSet(m, r + RoundRow[k], c + RoundCol[k]))
                return false;
        return true;
    };
    // With the five neighbours from W over N to E clear, the line can leave to SE, S or SW alone.
    // The result is the last of these going clockwise, 5 for SW; the other three cases are the
    // same picture turned. An isolated pixel also ends here with 5.
    if (clear({0, 7, 1, 6, 2}))
        return 5;
    if (clear({4, 5, 3, 6, 2}))
        return 1;
    if (clear({6, 7, 5, 0, 4}))
        return 3;
    if (clear({2, 1, 3, 0, 4}))
        return 7;
    return -1;
}

}  // namespace

// Each end pixel of a thinned line starts a trace. With a raster file in sTemp, or without
// heights, the pixels are taken row by row and get RasterLineSymbol; otherwise they are taken by
// height and get sym. cellPoint is needed whenever sTemp is empty. The result counts the lines
// that were appended.
uint32_t TraceLineVectors(const TBooleanImageArray& img, const QString& sTemp, int32_t sym,
                          const std::vector<std::vector<uint32_t>>* heights,
                          const std::function<TPoint(int32_t row, int32_t col)>& cellPoint)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    uint32_t made = 0;
    try {
        // Tracing reads this copy, so a later change to the caller's image, which may be a shared
        // work array, cannot affect it.
        const TBooleanImageArray copy = img;
        const int32_t rows = ImgRows(copy), cols = ImgCols(copy);
        // One grid for all traces, handed to each FollowPixelRun call, so what one line has used
        // is known to the next.
        TBooleanImageArray visited(size_t(rows), std::vector<bool>(size_t(cols), false));
        auto point = [&](int32_t r, int32_t c) {
            return sTemp.isEmpty() ? cellPoint(r, c) : GetZelkCoordFromRasterPixel(sTemp, rows, cols, r, c);
        };
        auto trace = [&](int32_t r, int32_t c, int32_t d, int32_t symbol) {
            LMain.Init(symbol, otLine, 0, 0);
            LMain.AddPoint(point(r, c));
            FollowPixelRun(
                r, c, d, visited, [&](int32_t i, int32_t j) { return IsSet(copy, i, j); },
                [](int32_t dir, int32_t turn, int32_t& dRow, int32_t& dCol) {
                    // The double modulo keeps the direction in 0..7 for turns either way: 7 turned
                    // by 2 is 1, and 0 turned by -1 is 7.
                    const int32_t nd = ((dir + turn) % 8 + 8) % 8;
                    dRow = RoundRow[nd];
                    dCol = RoundCol[nd];
                    return nd;
                },
                point, LMain);
            const uint32_t n = LMain.nItem;
            const bool keep =
                n > 2 || (n == 2 && Zelk2Mm(Calc::GetPoint2PointDistance(LMain.Poly[0], LMain.Poly[1])) > 100.0);
            // A line of two points is kept if they are more than 100 apart by Zelk2Mm. Longer
            // point lists skip that test, but the minimum line length applies to both. This has to
            // come before Smooth, so that the traced points are measured.
            if (!keep || LMain.GetLineLength() < 100)
                return;
            LMain.Smooth(12, 181, false, -1);
            if (kmd->AppendObject(0, 0, isNormal, true, true))
                ++made;
        };
        if (!sTemp.isEmpty() || !heights) {
            for (int32_t r = 0; r < rows; ++r)
                for (int32_t c = 0; c < cols; ++c) {
                    const int32_t d = StartDirection(copy, r, c);
                    if (d >= 0)
                        trace(r, c, d, RasterLineSymbol);
                }
        } else {
            QStringList list;
            GetOrderedHeightsList(*heights, copy, list);
            // From the end of the ascending list, so of a line's two ends the higher one comes up
            // first and the trace starts there.
            for (qsizetype k = list.size() - 1; k >= 0; --k) {
                const QStringList parts = list[k].split(QLatin1Char('_'));
                if (parts.size() != 3)
                    continue;
                const int32_t r = parts[1].toInt(), c = parts[2].toInt();
                const int32_t d = StartDirection(copy, r, c);
                if (d >= 0)
                    trace(r, c, d, sym);
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.TraceVectors..."), QString::fromUtf8(e.what()));
    }
    return made;
}

namespace {

void SelectObjectsAfter(TKmd& kmd, uint32_t before)
{
    ObjectIteration::DeselectAllObjects();
    // before is the object count from an earlier moment: with 10, the loop starts at object 11.
    // nIndex is read afresh, so objects added since then are included. GetObjectIndex has to run
    // first, as IsLive is asked of the shared MainObjectIndex.
    for (uint32_t l = before + 1; l <= kmd.nIndex; ++l)
        if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive())
            ObjectIteration::ToggleObjectSelection(l);
}

}  // namespace

// Turns each set pixel into a small square, merges the squares into areas, then drops small ones
// and smooths the rest. A negative minAreaM2 or smooth100 switches off its step. The new areas are
// left selected, and their number is the result.
uint32_t TraceAreaVectors(const TBooleanImageArray& img, const QString& sTemp, int32_t sym, int32_t minAreaM2,
                          int32_t smooth100)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    const uint32_t before = kmd->nIndex;
    try {
        const int32_t rows = ImgRows(img), cols = ImgCols(img);
        const TRasterPosition& position = TRasterPosition::Of(sTemp);
        // Just over half a pixel each way, so neighbouring squares overlap and
        // merge; whole hundredths of a millimetre, as the low 8 bits of a
        // coordinate are its flags.
        const int32_t dx = int32_t(std::ceil(position.U * 50.1)) << 8, dy = int32_t(std::ceil(position.V * 50.1)) << 8;
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                if (!img[size_t(r)][size_t(c)])
                    continue;
                const TPoint p = position.PixelCentre(rows, cols, r, c);
                LMain.Init(sym, otArea, 0, 0);
                for (const TPoint q : {TPoint{p.x - dx, p.y - dy}, TPoint{p.x + dx, p.y - dy}, TPoint{p.x + dx, p.y + dy},
                                       TPoint{p.x - dx, p.y + dy}})
                    LMain.AddPoint(q);
                LMain.CloseAreaPoly();
                kmd->AppendObject(0, 0, isNormal, true, true);
            }
        SelectObjectsAfter(*kmd, before);
        // MergeArea is given no objects and works on the selection made just above; a single
        // square needs no merge.
        if (ObjectIteration::SelectedObjectNumbers().size() > 1)
            Merge::MergeArea(false, false);
        // The selection is rebuilt after each step that may add or remove objects, so the next one
        // sees the live ones.
        SelectObjectsAfter(*kmd, before);
        if (minAreaM2 >= 0) {
            const double scale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 1.0;
            // Lengths in hundredths of a millimetre are 1e-5 m, so their squares need 1e10. At a
            // map scale of 10000, an area of 50000 gives 50000 * 1e8 / 1e10 = 500 square metres.
            for (const uint32_t l : ObjectIteration::SelectedObjectNumbers())
                if (kmd->GetLMainObject(l) && LMain.GetAreaSize() * scale * scale / 1e10 < minAreaM2)
                    kmd->DeleteObject(l);
            SelectObjectsAfter(*kmd, before);
        }
        if (smooth100 >= 0)
            for (const uint32_t l : ObjectIteration::SelectedObjectNumbers())
                if (kmd->GetLMainObject(l)) {
                    LMain.Smooth(smooth100, 181, false, -1);
                    // Smooth changes LMain alone; the result must be saved back under the same
                    // number.
                    kmd->SaveObject(l, false, true);
                }
        SelectObjectsAfter(*kmd, before);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.TraceVectors..."), QString::fromUtf8(e.what()));
    }
    return uint32_t(ObjectIteration::SelectedObjectNumbers().size());
}

// Builds the path without extension to which the thinning outputs add their suffixes. A raster
// named in sTemp goes before the model. "site.v2.tif" loses just ".tif", and a name without a
// folder is placed beside the current document.
QString ThinningFileBase(const QString& sTemp, const TDem* dem)
{
    const QString path = sTemp.isEmpty() ? (dem ? dem->Filename : QString()) : GetFirstField(sTemp);
    QString base = path;
    const QFileInfo info(path);
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    if (base.isEmpty())
        base = QStringLiteral("dem");   // a model made in memory
    if (!base.contains(QLatin1Char('/')) && !base.contains(QLatin1Char('\\')) && CurrentKmd)
        base = QFileInfo(CurrentKmd->FileName).path() + QLatin1Char('/') + base;
    return base;
}

// Needs a current document with a background map manager, otherwise false. An entry for the same
// file is unloaded if its flag is set, then hidden, and only after that is the file opened anew.
bool ShowRasterAsBackgroundMap(const QString& file)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Bm)
        return false;
    int index = -1;
    // A file shown before is decoded again: its raster in memory is the old one.
    if (BackgroundMapOptions::IsFileInBackgroundMapList(*kmd, file, index) && index >= 0) {
        // The record is fetched while index still refers to the entry, before the list is changed.
        const QString record = kmd->Bm->BackgroundMapList.Strings(index);
        if (GetBoolField(record, QLatin1Char('s'), false))
            BackgroundMapOptions::UnloadBackgroundMap(*kmd, record);
        BackgroundMapOptions::HideBackgroundMap(*kmd, index);
    }
    return BackgroundMapOptions::NewBackgroundMap(file, true);
}

// Does the clean-ups and thinning on img in place and writes a picture after each stage. A failed
// write or display makes the result false, but the later stages still run, so img is thinned all
// the same.
bool RasterThinningWithFiles(TBooleanImageArray& img, const QString& sTemp, const TDem* dem, const QString& base,
                             bool isRemoveIsolatedPixels, bool isFillPixelGaps, bool show)
{
    auto png = [&](const QString& file) {
        // Without a raster file the picture takes its position from the model, otherwise from
        // sTemp.
        return sTemp.isEmpty() && dem ? DemBmp2Tiff::CopyBooleanArrayTo1bitPng(img, *dem, file)
                                      : DemBmp2Tiff::CopyBooleanArrayTo1bitPng(img, sTemp, file);
    };
    bool ok = true;
    const int32_t rows = ImgRows(img), cols = ImgCols(img);
    LongWork::ShowProgressOnStatusBar(QStringLiteral("Thinning..."), QString(), rows * cols, 100, false);
    try {
        if (isRemoveIsolatedPixels) {
            RemoveIsolatedPixels(img, 1, 2);
            RemoveIsolatedPixels(img, 3, 2);
            // The write stands before && ok, so an earlier failure does not suppress it.
            ok = png(base + QStringLiteral("_RemovePixel_3_2.png")) && ok;
        }
        if (isFillPixelGaps) {
            FillPixelGaps(img, 1, 1);
            ok = png(base + QStringLiteral("_FillPixel_1_1.png")) && ok;
        }
        // Both flags are false because the clean-ups have been done above, where their pictures
        // could be written in between.
        RasterThinning(img, false, false);
        // TmpByteArray is a shared work array, and its previous content is replaced here.
        BooleanToByteArray(img, TmpByteArray);
        const QString file = base + QStringLiteral("_Thinning.tif");
        const bool written = sTemp.isEmpty() && dem ? DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(TmpByteArray, *dem, file)
                                                    : DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(TmpByteArray, sTemp, file);
        // Showing is tried only after a successful write and when show is set.
        if (!written || (show && !ShowRasterAsBackgroundMap(file))) {
            InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.CalculateChannel.LoadBackgroundMap"));
            ok = false;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExtractFeaturesFromRasterDlg.RasterThinning..."), QString::fromUtf8(e.what()));
        ok = false;
    }
    // Outside the try block, so the progress bar is closed after an exception as well.
    LongWork::CloseProgress();
    return ok;
}

}  // namespace ExtractFeaturesFromRaster
