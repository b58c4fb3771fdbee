// GeneralizeBuildings.cpp — rectangles of the same area for building
// outlines, and the thinning of their vertices with its report.
#include "document/GeneralizeBuildings.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdDatabase.h"
#include "document/KmdFeatures.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/RectifyObjects.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/SymbolSys.h"

namespace GeneralizeBuildings {

namespace {

// Simplifies building outlines, either by putting rectangles of a given share of their area in
// their place or by thinning their vertices and writing a report. The two
// GeneralizeSelectedObjects overloads are the entry points. For objects changed one by one,
// ChangeSingleSelected or ChangeEachSelected loads each into the shared LMain, lets a callback
// rewrite it and saves it if the callback agrees. Merging several areas takes another path:
// ReplaceAllPolyWithOneRectangle measures them, deletes them and appends new rectangles. The
// settings travel in the document's parameter string.
constexpr double Pi = 3.14159265358979323846;
// 1800/π, for angles in tenths of a degree: 0.1745 radians gives about 100, which is 10°.
constexpr double TenthsPerRadian = 572.9577951308232;
// Map units² per (0.01 mm)².
constexpr double UnitArea = 65536;

QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

int64_t Round(double v) { return Calc::RoundEven(v); }

// Keeps undo off for a scope, also when an exception leaves it. The end sets the flag to true
// whatever it was before, so use it where undo is on.
struct TUndoOff {
    TUndoOff() { Undo::UndoEnabled = false; }
    ~TUndoOff() { Undo::UndoEnabled = true; }
};

// Hooks are optional; one that is not set is passed over.
void Call(void (*hook)())
{
    if (hook)
        hook();
}

// The single selected object through change (false: leave it unsaved), in one
// undo step, marked again afterwards.
template <class TChange>
void ChangeSingleSelected(TKmd& kmd, TChange change)
{
    const uint32_t l = SingleSelectedObject;
    // A failed read returns before the marks are removed or an undo step is begun.
    if (!kmd.GetObject(l, LMain, false))
        return;
    EditSys::UnmarkObject();
    // Takes the undo copy, so it must come before change rewrites the object.
    PrepareObjectChange(l, 0);
    if (change(l))
        kmd.SaveObject(l, true, true);
    Call(Hooks().UpdateObject);
    EditSys::MarkObject();
}

// Each selected object through change (false: leave it unsaved), all in one
// undo step.
template <class TChange>
void ChangeEachSelected(TKmd& kmd, TChange change)
{
    // The indexes are taken once, so the loop does not depend on the selection while objects are
    // being saved.
    const std::vector<uint32_t> list = ObjectIteration::SelectedIndexes();
    // Stores the undo data for the whole selection, so it has to run before TUndoOff switches
    // recording off.
    PrepareObjectChange(0, SelectedObjectCount);
    {
        TUndoOff undoOff;
        // Declared after undoOff and so destroyed before it: the batch is finished while undo is
        // still off, and UpdateMulti runs after both.
        TKmd::TObjectBatch batch(kmd);
        for (const uint32_t l : list)
            if (kmd.GetObject(l, LMain, false) && change(l))
                kmd.SaveObject(l, false, true);
    }
    Call(Hooks().UpdateMulti);
}

bool LineOrArea(const TZelkObject& o) { return o.Otp == otLine || o.Otp == otArea; }

// Sizes w by h of the area t (map units²) for the side ratio: from the
// square's side, in steps of 10 map units down while too big, then up while
// too small.
void FitSizes(double t, double ratio, int64_t& w, int64_t& h)
{
    // For t = 10000 and ratio 2 it starts at 200 by 100, shrinks to 140 by 70 (9800, too small)
    // and grows one step to 160 by 80. The result therefore covers at least t, not exactly t.
    const double s = std::sqrt(t);
    w = Round(s * ratio);
    h = Round(s);
    // The step in w that goes with 10 in h, so the ratio is roughly kept. For very narrow shapes
    // it rounds to 0, and h alone changes.
    const int64_t dw = Round(ratio * 10);
    // A side that reaches nothing ends the shrinking: the growing brings it back.
    while (double(w) * double(h) > t && h > 10 && w > dw)
        h -= 10, w -= dw;
    // Rounding can give 0 for a tiny side. With both at least 1, the growing loop is sure to end
    // because h rises by 10 each time.
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    while (double(w) * double(h) < t)
        h += 10, w += dw;
}

}

THooks& Hooks()
{
    // Created on first use and shared by all callers, so a hook set through the returned reference
    // stays set.
    static THooks hooks;
    return hooks;
}

TSettings LoadDataFromParameterStrings(const TKmd& kmd)
{
    TSettings s;
    try {
        // The field letters must match those in SaveDataToParameterStrings. A missing field takes
        // the default given here, such as 100 percent for the area factor and 1 for the number of
        // rectangles.
        const QString& ps = kmd.GeneralizePar;
        s.GenType = GetIntField(ps, QLatin1Char('g'), 0);
        s.RectangleOption = GetIntField(ps, QLatin1Char('r'), 0);
        s.DeleteByAngle = GetBoolField(ps, QLatin1Char('a'), false);
        s.AngleLimit = GetIntField(ps, QLatin1Char('c'), 1);
        s.Tolerance = GetIntField(ps, QLatin1Char('t'), 0);
        s.KeepCorner = GetBoolField(ps, QLatin1Char('i'), false);
        s.KeepDash = GetBoolField(ps, QLatin1Char('j'), false);
        s.AreaFactor = GetIntField(ps, QLatin1Char('f'), 100);
        s.NumRectangles = GetIntField(ps, QLatin1Char('n'), 1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGeneralizeBuildingsDlg.LoadDataFromParameterStrings"), What(e));
    }
    return s;
}

void SaveDataToParameterStrings(TKmd& kmd, const TSettings& s)
{
    try {
        // A reference, so the fields are changed in the document's own string before
        // SavePStringType stores it.
        QString& ps = kmd.GeneralizePar;
        SetIntField(ps, QLatin1Char('g'), s.GenType);
        SetIntField(ps, QLatin1Char('r'), s.RectangleOption);
        SetBoolField(ps, QLatin1Char('a'), s.DeleteByAngle);
        SetIntField(ps, QLatin1Char('c'), s.AngleLimit);
        SetIntField(ps, QLatin1Char('t'), s.Tolerance);
        SetBoolField(ps, QLatin1Char('i'), s.KeepCorner);
        SetBoolField(ps, QLatin1Char('j'), s.KeepDash);
        SetIntField(ps, QLatin1Char('f'), s.AreaFactor);
        SetIntField(ps, QLatin1Char('n'), s.NumRectangles);
        kmd.SavePStringType(ps, GeneralizeParRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGeneralizeBuildingsDlg.SaveDataToParameterStrings"), What(e));
    }
}

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    // The command uses no symbol: a map of graphic objects alone has none
    // active and is served all the same.
    if (!MapIsOpen || !kmd || KmdFeatures::IsCoursePreview(*kmd) || !kmd->Symbols)
        return false;
    if (SingleSelectedObject != 0) {
        const TObjectIndex* e = kmd->Entry(SingleSelectedObject);
        return e && (e->ObjType == otLine || e->ObjType == otArea);
    }
    // Types are not checked for a multiple selection; the rectangle functions pass over objects
    // they cannot use.
    return SelectedObjectCount > 1;
}

// Replaces the points of LMain and leaves its symbol, type and colours alone. w and h are full
// side lengths around the centre c, and d is the turn in radians.
void MakeRectanglePoly(TPoint c, int32_t w, int32_t h, double d, bool closed)
{
    // Halves are rounded to even, so an odd side can come out one unit off: w = 5 gives hw = 2 and
    // a side of 4.
    const int32_t hw = int32_t(Round(w / 2.0)), hh = int32_t(Round(h / 2.0));
    // Sums are passed in 64 bits, then cut to coordinate bits, so CornerFlag is the one flag a
    // corner can carry.
    auto corner = [](int64_t x, int64_t y, bool flagged) {
        return TPoint{int32_t(x) & CoordinateMask, (int32_t(y) & CoordinateMask) | (flagged ? CornerFlag : 0)};
    };
    const uint32_t n = closed ? 5 : 4;
    LMain.nItem = 0;
    LMain.CheckSize();
    LMain.AddPoint(corner(int64_t(c.x) - hw, int64_t(c.y) - hh, false));
    LMain.AddPoint(corner(int64_t(c.x) + hw, int64_t(c.y) - hh, true));
    LMain.AddPoint(corner(int64_t(c.x) + hw, int64_t(c.y) + hh, true));
    // In an open outline this is the end of the line, so it gets a corner flag only when a closing
    // side follows.
    LMain.AddPoint(corner(int64_t(c.x) - hw, int64_t(c.y) + hh, closed));
    if (closed)
        LMain.AddPoint(LMain.Poly[0]);
    // Turned into a separate buffer and copied back over the first n points; nItem is already
    // right.
    TDPoly turned(n);
    Calc::RotatePolyPoints(c.x, c.y, LMain.Poly, turned, std::sin(d), std::cos(d), int32_t(n));
    std::copy(turned.begin(), turned.end(), LMain.Poly.begin());
}

// Works on the object already in LMain; factor is a percentage of its area. False tells the caller
// not to save, which covers other object types and outlines without extent or area.
bool ReplaceAreaPolyWithRectangle(int32_t factor)
{
    try {
        if (!LineOrArea(LMain) || LMain.nItem < 2)
            return false;
        // Read before the points are replaced, so that an open outline stays open with 4 points
        // and a closed one gets 5.
        const bool closed = AreaCalc::isPolyClosed(LMain, 0);
        const TPoint c = LMain.GetCentroidFromCoordinatesExtent();
        // The sign of the area depends on the direction in which the outline is drawn, so the
        // absolute value is used.
        const double a = std::fabs(AreaCalc::GetPolyArea(LMain.Poly, int32_t(LMain.nItem), 0));
        const double d = RectifyObjects::CalculateLongestSegmentPreferenceAngle();
        // Turning by -d lays the building's main direction along the axis. The extent then
        // measures its own sides, not the larger box around a slanted outline.
        TDPoly turned(LMain.nItem);
        Calc::RotatePolyPoints(c.x, c.y, LMain.Poly, turned, std::sin(-d), std::cos(-d), int32_t(LMain.nItem));
        // A scratch line that takes the turned points without flags, so LMain stays unchanged
        // while they are measured.
        TZelkObject probe{TZelkObject::TGrowOnDemand{64}};
        probe.Init(0, otLine, 0, 0);
        for (uint32_t i = 0; i < LMain.nItem; ++i)
            probe.AddPoint({turned[i].x & CoordinateMask, turned[i].y & CoordinateMask});
        LRect r{};
        probe.GetCoordinatesExtent(r, 0);
        // Subtracted as doubles, so that a wide extent cannot overflow 32 bits.
        const double width = double(r.x2) - r.x1, height = double(r.y2) - r.y1;
        if (width <= 0 || height <= 0 || a <= 0)
            throw std::runtime_error("the outline has no extent or no area");
        const double ratio = width / height;
        // An area of 400 at factor 150 gives 400 * 65536 * 150 / 100 = 39321600 map units².
        const double t = a * UnitArea * factor / 100;
        int64_t u = 0, v = 0;
        FitSizes(t, ratio, u, v);
        MakeRectanglePoly(c, int32_t(u), int32_t(v), d, closed);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeneralizeBuildingsDlg.ReplaceAreaPolyWithRectangle: ") + What(e));
        return false;
    }
}

bool ReplaceAllPolyWithOneRectangle(int32_t factor, int32_t count)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    try {
        // Keeps the division by count - 1 and the number of new objects in range; 0 or less is
        // treated as 1.
        count = std::clamp(count, 1, 255);
        std::vector<TGenTypeRectangle> parts;
        std::vector<uint32_t> areas;
        bool closed = false;
        int32_t sym = 0;
        int32_t col = 0;
        int16_t lineWidth = 0;
        LRect extent{};
        double total = 0;
        for (const uint32_t l : ObjectIteration::SelectedIndexes()) {
            if (!kmd->GetObject(l, LMain, false) || LMain.Otp != otArea || LMain.nItem < 3)
                continue;
            // One closed source is enough to make all the new rectangles closed.
            closed = closed || AreaCalc::isPolyClosed(LMain, 0);
            LRect r{};
            LMain.GetCoordinatesExtent(r, 0);
            // The first usable area lends its symbol, colour and line width to every new
            // rectangle, even if later ones differ.
            if (areas.empty()) {
                sym = LMain.Sym;
                col = LMain.Col;
                lineWidth = LMain.LineWidth;
                extent = r;
            } else {
                LRectUnion(extent, r);
            }
            TGenTypeRectangle g;
            g.Centroid = LMain.GetCentroidFromCoordinatesExtent();
            g.Area = std::fabs(AreaCalc::GetPolyArea(LMain.Poly, int32_t(LMain.nItem), 0)) * factor / 100;
            g.Angle = RectifyObjects::CalculateLongestSegmentPreferenceAngle();
            // The first area has no direction from itself, so parts[0] is left out wherever
            // directions are compared or averaged.
            if (!parts.empty()) {
                int32_t dist = 0;
                double dir = 0;
                Calc::GetDistanceAndAngle(parts.front().Centroid, g.Centroid, dist, dir);
                g.DirectionFromFirst = Calc::NormalizeAngleRadQuarter(dir);
            }
            parts.push_back(g);
            areas.push_back(l);
            total += g.Area;
        }
        // Lines, points and texts in the selection stay as they are.
        if (areas.empty() || total <= 0)
            return false;
        const double height = double(extent.y2) - extent.y1, width = double(extent.x2) - extent.x1;
        if (width <= 0 || height <= 0)
            throw std::runtime_error("the areas have no extent");
        const size_t n = parts.size();
        double cx = 0, cy = 0, angle = 0;
        for (const TGenTypeRectangle& g : parts) {
            // Weighted by area, so large buildings pull the centre towards them: areas of 100 at x
            // = 0 and 300 at x = 400 give x = 300.
            cx += double(g.Centroid.x) * g.Area / total;
            cy += double(g.Centroid.y) * g.Area / total;
            angle += Calc::NormalizeAngleRadQuarter(g.Angle) * g.Area / total;
        }
        const TPoint c{int32_t(Round(cx)) & CoordinateMask, int32_t(Round(cy)) & CoordinateMask};
        // In a row (directions from the first centroid within 10°) the row's
        // direction wins; a single area keeps its own mean edge direction.
        if (n >= 2) {
            // Neighbours in the list are compared, from the third area on; two areas thus count as
            // a row without a test. Directions 0.10, 0.15 and 0.40 differ by about 29 and 143
            // tenths of a degree, so those three are no row.
            bool row = true;
            for (size_t k = 2; k < n && row; ++k)
                row = Calc::RoundToInt32(std::fabs(parts[k].DirectionFromFirst - parts[k - 1].DirectionFromFirst)
                                         * TenthsPerRadian)
                      <= 100;
            if (row) {
                double sum = 0;
                for (size_t k = 1; k < n; ++k)
                    sum += parts[k].DirectionFromFirst;
                // Divided by n - 1, the number of areas that have a direction.
                angle = sum / double(n - 1);
            }
        }
        // The width comes from the extent's x span and lies along the first
        // edge: turned a further quarter it would stand across the row (a
        // row of buildings became a bar sticking out sideways), so the angle
        // is not reduced by π/2.
        const double ratio = width / height;
        int64_t w = 0, h = 0;
        FitSizes(total * UnitArea, ratio, w, h);

        // Narrows the selection to the areas that were measured before the deletion is stored for
        // undo, leaving lines and texts out of it.
        ObjectIteration::SelectObjectsFromList(areas);
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
        {
            // Undo is off for the deletions alone; the block ends before the appends, which run
            // with it on again.
            TUndoOff undoOff;
            TKmd::TObjectBatch batch(*kmd);
            for (const uint32_t l : areas)
                kmd->DeleteObject(l);
        }
        auto append = [&](TPoint centre, int64_t rw, int64_t rh) {
            // Init comes first because it sets up LMain anew; colour, line width and points are
            // filled in afterwards.
            LMain.Init(sym, otArea, 0, 0);
            LMain.Col = col;
            LMain.LineWidth = lineWidth;
            MakeRectanglePoly(centre, int32_t(rw), int32_t(rh), angle, closed);
            kmd->AppendObject(0, 0, isNormal, true, true);
        };
        if (count == 1) {
            append(c, w, h);
        } else {
            int32_t dist = 0;
            double e = 0;
            Calc::GetDistanceAndAngle(parts.front().Centroid, parts.back().Centroid, dist, e);
            // The spacing unit along the line from the first to the last centroid: a distance of
            // 3500 and count 3 give 1000.
            const double L = double(Round(dist / (count + 0.5)));
            // For fairly square shapes both sides shrink by the root of count, so the total area
            // is kept: 400 by 300 with count 4 gives four of 200 by 150.
            if (0.5 < std::fabs(ratio) && std::fabs(ratio) < 2) {
                w = Round(w / std::sqrt(double(count)));
                h = Round(h / std::sqrt(double(count)));
            } else if (h >= w) {
                // In long shapes just the longer side is divided, which keeps the total too: 600
                // by 200 with count 3 gives three of 200 by 200.
                h = Round(double(h) / count);
            } else {
                w = Round(double(w) / count);
            }
            for (int32_t i = 0; i < count; ++i) {
                // Spreads the centres evenly about c. Count 3 gives t = -1.5, 0 and 1.5, so with L
                // = 1000 they lie at -1500, 0 and 1500. A count of 1 was handled above, so the
                // divisor is not 0.
                const double t = -count * 0.5 + i * double(count) / (count - 1);
                const TPoint centre{int32_t(Round(c.x + t * L * std::cos(e))) & CoordinateMask,
                                    int32_t(Round(c.y + t * L * std::sin(e))) & CoordinateMask};
                append(centre, w, h);
            }
        }
        // The selected areas have been deleted, so the selection must not keep pointing at them.
        ObjectIteration::DeselectAllObjects();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        return true;
    } catch (const std::exception& e) {
        Undo::UndoEnabled = true;
        InternalErrorMessage(QStringLiteral("GeneralizeBuildingsDlg.ReplaceAllPolyWithOneRectangle: ") + What(e));
        return false;
    }
}

// With one selected object type is ignored and it becomes a rectangle itself. With several, type 0
// changes each one, 1 merges the areas into one rectangle and 3 into count of them; other types
// change nothing.
void GeneralizeSelectedObjects(int32_t type, int32_t factor, int32_t count)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        const auto toRectangle = [factor](uint32_t) { return ReplaceAreaPolyWithRectangle(factor); };
        if (SingleSelectedObject != 0) {
            ChangeSingleSelected(*kmd, toRectangle);
        } else if (SelectedObjectCount > 1) {
            if (type == 1 || type == 3)
                ReplaceAllPolyWithOneRectangle(factor, type == 1 ? 1 : count);
            else if (type == 0)
                ChangeEachSelected(*kmd, toRectangle);
        }
        KmdDatabase::RefreshRecordBox(*kmd);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeneralizeBuildings.GeneralizeSelectedObjects()"), What(e));
    }
    RedrawScreen();
}

QString ReportFileName()
{
    // The name is fixed, so each new report replaces the last.
    return QDir(Platform::TempFolder()).filePath(QStringLiteral("GeneralizeBuildingsReport.txt"));
}

QString GeneralizeSelectedObjects(int32_t tolerance, int32_t angleLimit, bool deleteByAngle, bool keepCorner,
                                  bool keepDash)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return QString();
    QString report = s_Report + QStringLiteral(": ") + s_TopologyGeneralizeBuildings + QStringLiteral("\r\n\r\n")
                     + QStringLiteral("object index\tremoved vertices\tremaining vertices");
    // Reads LMain.nItem as the remaining vertices, so it has to be called after the elimination
    // and before another object is loaded.
    auto line = [&report](uint32_t l, uint32_t removed) {
        report += QStringLiteral("\r\n%1\t%2\t%3").arg(l).arg(removed).arg(LMain.nItem);
    };
    // Stays empty until the report is completely written, so an empty result tells the caller
    // there is no new file.
    QString written;
    try {
        const auto eliminate = [&](uint32_t l) {
            const uint32_t r = LMain.EliminateVerticesByAngle(tolerance, angleLimit, deleteByAngle, keepCorner, keepDash);
            if (r > 0)
                line(l, r);
            // The object is saved even when no vertex was removed; the report lists just those
            // that lost some.
            return true;
        };
        if (SingleSelectedObject != 0)
            ChangeSingleSelected(*kmd, eliminate);
        else if (SelectedObjectCount > 1)
            ChangeEachSelected(*kmd, eliminate);
        KmdDatabase::RefreshRecordBox(*kmd);
        const QString name = ReportFileName();
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        // Flushing is part of the test because a write may so far have reached only the buffer. If
        // opening, writing or flushing fails, the user gets an error message.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write((report + QStringLiteral("\r\n")).toUtf8()) >= 0
            && f.flush()) {
            // Closed before the hook opens the report, so the viewer finds a finished file.
            f.close();
            written = name;
            if (Hooks().OpenReport)
                Hooks().OpenReport(name);
        } else {
            ErrorMessage(s_CannotCreate, name, 0);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GeneralizeBuildings.GeneralizeSelectedObjects()"), What(e));
    }
    RedrawScreen();
    return written;
}

}
