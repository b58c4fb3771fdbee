// ChangeCoordinateSystem.cpp — the move of a map into another grid.
#include "wholemap/ChangeCoordinateSystem.h"

#include <cmath>
#include <QLocale>

#include "background/BackgroundMapSys.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/PassPointFit.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Index.h"
#include "platform/PlatformMessages.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/XmlScriptLog.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "sketch/SketchLayerSys.h"
#include "symbols/Config.h"
#include "symbols/EnlargeSym.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "terrain/Dem.h"

namespace ChangeCoordinateSystem {

namespace {

// Moves a whole map from its present grid into another one. GeographicTransformation asks for
// consent, then takes each object through LMain: TransformLMainCoords turns its angle and converts
// its points with a TPointConverter, and an object with a point outside the allowed area is
// deleted. Symbols, layout entries, bookmarks and the sketch layer follow. The map's own grid and
// offsets are replaced only after that, and the undo steps are cleared last, as they hold
// coordinates of the old grid.
constexpr int32_t NorthStep = 25600;           // 1.00 mm
constexpr int32_t SymbolTestLength = 2560000;  // 100 mm
constexpr int BackgroundMapRecType = 8;
constexpr int LayoutObjectsRecType = 27;
constexpr int BookmarkRecType = 18;
constexpr int ZoomListRec = 12;

// Of the kinds listed here, only objects whose symbol is a rotated one get a new angle in
// TransformLMainCoords.
bool TakesAngle(uint8_t otp)
{
    return otp == otPoint || otp == otArea || otp == otUnformattedText || otp == otFormattedText;
}

// The symbol record of a live object's number, asked once per number.
class TSymbolCache {
public:
    const TBaseSym* Symbol(TKmd& kmd, int32_t sym)
    {
        if (sym < 0)
            return nullptr;
        // Valid is needed because Sym starts at 0, which is also a possible symbol number: without
        // it, a first request for 0 would return null unasked. Record is cleared before the lookup
        // so that a failed one cannot hand out the previous symbol.
        if (!Valid || sym != Sym) {
            Record = nullptr;
            kmd.GetSymInfo(sym, Record);
            Sym = sym;
            Valid = true;
        }
        return Record;
    }

private:
    bool Valid = false;
    int32_t Sym = 0;
    const TBaseSym* Record = nullptr;
};

// Recording off and the progress open for the pass's life.
struct TConversionGuard {
    TConversionGuard() : Was(Undo::UndoEnabled) { Undo::UndoEnabled = false; }
    ~TConversionGuard()
    {
        // Puts back the earlier setting rather than plain true, so a caller that had recording off
        // keeps it off. As a destructor it also runs when an exception ends the pass.
        Undo::UndoEnabled = Was;
        LongWork::CloseProgress();
    }
    bool Was;
};

bool VisibleBackgroundMap(const TKmd& kmd)
{
    if (!kmd.Bm)
        return false;
    const TNumStringList& list = kmd.Bm->BackgroundMapList;
    for (int i = 0; i < list.Count(); ++i)
        if (GetBoolField(list.Strings(i), QLatin1Char('s'), true))
            return true;
    return false;
}

// The centre of each entry that passes, x and y in millimetres on the map.
void ConvertCentres(TKmd& kmd, TNumStringList& list, int recType, TPointConverter& convert,
                    bool (*passes)(const QString&))
{
    for (int i = 0; i < list.Count(); ++i) {
        QString s = list.Strings(i);
        if (!passes(s))
            continue;
        const TPoint p{Mm2Zelk(GetFloatField(s, QLatin1Char('x'), 0)), Mm2Zelk(GetFloatField(s, QLatin1Char('y'), 0))};
        TPoint q;
        if (!convert.Convert(p, q))
            continue;   // outside the area: the entry stays where it was
        SetFloatField(s, QLatin1Char('x'), Zelk2Mm(q.x), 6);
        SetFloatField(s, QLatin1Char('y'), Zelk2Mm(q.y), 6);
        list.SetStrings(i, s);
    }
    // The list is stored once after the loop, with the entries that were passed over still in it.
    kmd.SavePStringList(list, recType);
}

void ScaleSymbols(TKmd& kmd, TPointConverter& convert)
{
    LRect ext;
    kmd.MapExtent(ext, false);
    // Each edge is halved before adding, so the sum cannot overflow 32 bits. The mask clears the
    // flag bits, which are not part of the position.
    const TPoint a{((ext.x1 / 2 + ext.x2 / 2)) & CoordinateMask, ((ext.y1 / 2 + ext.y2 / 2)) & CoordinateMask};
    const TPoint b{a.x + SymbolTestLength, a.y};
    TPoint a2 = a, b2 = b;
    convert.Convert(a, a2);
    convert.Convert(b, b2);
    const double oldLength = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    const double newLength = std::hypot(double(b2.x) - a2.x, double(b2.y) - a2.y);
    // Written as a negated comparison so that NaN is caught along with zero; the division below
    // then has a usable length on both sides.
    if (!(oldLength > 0) || !(newLength > 0))
        return;
    // The factor is the stretch of a 100 mm line at the middle of the map: if 2560000 units become
    // 2816000, symbols grow by 1.1. That one value serves for all symbols.
    const double f = newLength / oldLength;
    if (f > 50 && !XmlScriptRunning)
        InfoMessage(QStringLiteral("TChangeCoordinateSystemDlg.ScaleSymbols\nmapExt: %1|%2|%3|%4\nrDistanzOldGrid: %5\n"
                                   "rDistanzNewGrid: %6\nrSymbolScale: %7")
                        .arg(ext.x1).arg(ext.y1).arg(ext.x2).arg(ext.y2)
                        .arg(FloatToPointStr(oldLength, 3), FloatToPointStr(newLength, 3), FloatToPointStr(f, 3)),
                    QString(), 0);
    if (!kmd.Symbols)
        return;
    TSymbols& symbols = kmd.HostSymbols();
    for (int i = 0; i < symbols.SymList.Count(); ++i) {
        PBaseSym sym = symbols.SymList.GetSym(i);
        EnlargeSym::EnlargeSymbol(sym, f);
        symbols.oldSymSize = sym->Size;
        Symbols::SaveSymbol(&kmd, i, true);
    }
}

}

bool IsFunctionEnabled()
{
    return MapIsOpen && CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldAndGridDefined();
}

TPointConverter::TPointConverter(const TScaleAndCooSystem& cs, const TTarget& target)
    : Cs(cs), Target(target), From(std::make_unique<TCooTransformation>()),
      Into(std::make_unique<TCooTransformation>())
{
}

TPointConverter::~TPointConverter() = default;

bool TPointConverter::Convert(const TPoint& p, TPoint& out)
{
    // Only the position bits go into the conversion, so callers may pass points that still carry
    // flags.
    const TFPoint rw = Zelk2RealWorld(Cs, TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
    double lat = 0, lon = 0, h = 0, e = 0, n = 0, z = 0;
    From->CalculateCooInverse(rw.x, rw.y, 0, lat, lon, h, Cs.GridZone);
    Into->CalculateCoo(lat, lon, h, e, n, z, Target.GridZone, false);
    // The distance from the new offset is laid onto the old one, because Cs still describes the
    // old grid when the result becomes map units. With e 2600500, a new offset of 2600000 and an
    // old one of 680000, e2 is 680500.
    const double e2 = e - Target.EastingOffset + Cs.RealWorldOfsX;
    const double n2 = n - Target.NorthingOffset + Cs.RealWorldOfsY;
    // The finite test comes before the range test and the conversion to integers. On failure out
    // is left untouched, so callers must look at the result first.
    if (!std::isfinite(e2) || !std::isfinite(n2) || !TestInOfBoundsRw(Cs, e2, n2))
        return false;
    out = RealWorld2Zelk(Cs, e2, n2);
    return true;
}

bool TransformLMainCoords(TZelkObject& o, const TBaseSym* symbol, TPointConverter& convert)
{
    try {
        const uint32_t n = o.GetNumberOfCoordinates();
        // The angle comes before the points, since it needs the first point in its old position.
        if (n > 0 && TakesAngle(o.Otp) && symbol && symbol->IsRotatedSymbol()) {
            const TPoint p{o.Poly[0].x & CoordinateMask, o.Poly[0].y & CoordinateMask};
            // A second point 1 mm north of the first is converted too; the direction between the
            // two results shows how far north has turned at this place. If either conversion
            // fails, the angle stays as it is.
            const TPoint north{p.x, p.y + NorthStep};
            TPoint p2, n2;
            if (convert.Convert(p, p2) && convert.Convert(north, n2)) {
                // Angles of objects count in tenths of a degree. With alpha 90 and beta 88.5, an
                // angle of 100 becomes 100 - 900 + 885 = 85.
                const double alpha = PassPointFit::VectorAngle(0, NorthStep) * 180 / M_PI;
                const double beta =
                    PassPointFit::VectorAngle(double(n2.x) - p2.x, double(n2.y) - p2.y) * 180 / M_PI;
                // Kept within -1800..1800 as every object angle is.
                o.SetAngle(o.Ang - int32_t(std::nearbyint(10 * alpha)) + int32_t(std::nearbyint(10 * beta)));
            }
        }
        for (uint32_t i = 0; i < n; ++i) {
            TPoint& p = o.Poly[i];
            TPoint q;
            // Points before this one are already converted, so after false the object is a mixture
            // of both grids and must not be saved.
            if (!convert.Convert(p, q))
                return false;
            // The new position is joined with the old flag bits, so what each point is marked as
            // survives the move.
            p.x = (q.x & CoordinateMask) | (p.x & FlagByteMask);
            p.y = (q.y & CoordinateMask) | (p.y & FlagByteMask);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TChangeCoordinateSystemDlg.TransformLMainCoords()"), ExceptionText(e));
        return false;
    }
    return true;
}

bool ProposeOffsets(const TScaleAndCooSystem& cs, int32_t newGridZone, int32_t& easting, int32_t& northing)
{
    double e = 0, n = 0;
    TCooTransformation c;
    // The limit of 1e8 keeps the rounded values well inside int32_t. On false, easting and
    // northing keep what the caller had in them.
    if (!c.CalculateGeographicTransformation(cs.RealWorldOfsX, cs.RealWorldOfsY, cs.GridZone, e, n, newGridZone)
        || !std::isfinite(e) || !std::isfinite(n) || std::abs(e) > 1e8 || std::abs(n) > 1e8)
        return false;
    // Rounded to whole thousands: 2683421 gives 2683000.
    easting = int32_t(std::nearbyint(e / 1000)) * 1000;
    northing = int32_t(std::nearbyint(n / 1000)) * 1000;
    return true;
}

// An empty result means that the grid is accepted. GeographicTransformation does not ask this
// itself, so its caller has to.
QString TargetRefusal(const TScaleAndCooSystem& cs, int32_t newGridZone)
{
    if (newGridZone == NoGrid)
        return QStringLiteral("TChangeCoordinateSystemDlg.GeographicTransformation: Undefined grid. \n"
                              "Please select coordinate system in 'Map' -> 'Scale and Coordinate System!'");
    if (newGridZone == cs.GridZone)
        return QStringLiteral("TChangeCoordinateSystemDlg.GeographicTransformation: Identical grid. \n"
                              "Please choose an other coordinate system!");
    return {};
}

int CountObjectsLeaving(TKmd& kmd, const TTarget& target)
{
    if (!kmd.ScaleCs)
        return 0;
    TPointConverter convert(*kmd.ScaleCs, target);
    // The trial works on an object of its own and saves nothing, so LMain and the map stay as they
    // are.
    TZelkObject o;
    int n = 0;
    for (uint32_t i = 1; i <= kmd.nIndex; ++i) {
        if (!kmd.GetObjectIndex(i, false) || !kmd.GetObject(i, o, false))
            continue;
        for (uint32_t k = 0; k < o.GetNumberOfCoordinates(); ++k) {
            TPoint q;
            if (!convert.Convert(o.Poly[k], q)) {
                // One point outside is enough; the break keeps an object with several such points
                // from being counted more than once.
                ++n;
                break;
            }
        }
    }
    return n;
}

bool GeographicTransformation(TKmd& kmd, const TTarget& target, bool interactive)
{
    if (!kmd.ScaleCs)
        return false;
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    try {
        // Worked out at the start, because cs.GridZone is overwritten long before the value is
        // used at the end.
        const bool mercator = CooSys::IsSphericalMercatorGrid(target.GridZone) || CooSys::IsSphericalMercatorGrid(cs.GridZone);
        QString warning;
        const bool demLoaded = kmd.Dem && kmd.Dem->Loaded;
        if (demLoaded)
            warning += QLatin1Char('\n') + s_ZelkClosesTheLoadedDEM;
        const bool visibleMap = VisibleBackgroundMap(kmd);
        if (!warning.isEmpty() || visibleMap) {
            warning = s_DuringTheTransformationProcess + warning;
            if (visibleMap)
                warning += QLatin1Char('\n') + s_ZelkHidesTheLoadedBackgroundMaps;
            // A cancel here or at the next question returns before the first change to the map.
            // Scripts and calls that are not interactive go on without asking.
            if (interactive && !XmlScriptRunning && AskOkCancel(warning, QString(), 0) != Platform::IDOK)
                return false;
        }
        // Objects the change would delete: asked before anything changes, as
        // nothing of it can be undone.
        if (interactive && !XmlScriptRunning) {
            if (const int lost = CountObjectsLeaving(kmd, target); lost > 0) {
                const QString text = QLocale().toString(lost)
                                     + QStringLiteral(" objects would leave the drawing area and be lost.");
                if (AskOkCancel(text, QString(), 1235) != Platform::IDOK)
                    return false;
            }
        }
        if (kmd.Dem)
            kmd.Dem->Loaded = false;
        if (kmd.Bm) {
            TNumStringList& list = kmd.Bm->BackgroundMapList;
            for (int i = 0; i < list.Count(); ++i) {
                QString s = list.Strings(i);
                SetStrField(s, QLatin1Char('r'), QStringLiteral("0"));
                SetStrField(s, QLatin1Char('s'), QStringLiteral("0"));
                list.SetStrings(i, s);
            }
            kmd.SavePStringList(list, BackgroundMapRecType);
        }
        TPointConverter convert(cs, target);
        int lost = 0;
        {
            // The guard is declared before the batch, so it is destroyed after it: the batch ends
            // while recording is still off. The block also closes the progress before a message
            // about lost objects can appear.
            TConversionGuard guard;
            TKmd::TObjectBatch batch(kmd);
            TSymbolCache symbols;
            ObjectIteration::DeselectAllObjects();
            // The count is taken once, before any object is deleted, and serves both the loop and
            // the progress.
            const uint32_t n = kmd.nIndex;
            LongWork::ShowProgressOnStatusBar(s_ObjTransformed, s_ObjTransformed, int(n), 10, false);
            for (uint32_t i = 1; i <= n; ++i) {
                if (kmd.GetObjectIndex(i, false) && kmd.GetObject(i, LMain, false)) {
                    if (TransformLMainCoords(LMain, symbols.Symbol(kmd, LMain.Sym), convert))
                        kmd.SaveObject(i, false, true);
                    else {
                        kmd.DeleteObject(i);
                        ++lost;
                    }
                }
                LongWork::Progress(int(i), int(i));
            }
        }
        if (lost > 0)
            InternalErrorMessage(QStringLiteral("TChangeCoordinateSystemDlg.GeographicTransformation(). \n")
                                 + QLocale().toString(lost)
                                 + QStringLiteral(" objects lost during the transformation (map extent)!"));
        if (kmd.Cs && kmd.Cs->IsCourseSetting)
            RestoreFromCoursePreview();
        if (target.ScaleSymbols)
            ScaleSymbols(kmd, convert);
        if (kmd.Layout)
            ConvertCentres(kmd, kmd.Layout->ObjectsList, LayoutObjectsRecType, convert,
                           [](const QString& s) { return GetStrField(s, QLatin1Char('r')) == QLatin1String("1"); });
        if (kmd.View)
            ConvertCentres(kmd, kmd.View->BookmarkList, BookmarkRecType, convert, [](const QString&) { return true; });
        // The target is passed in because cs still holds the old grid at this point.
        if (kmd.SketchLayer)
            kmd.SketchLayer->TransformAllFeatures(target.GridZone, target.EastingOffset, target.NorthingOffset);
        // The old grid and offsets must stay in cs until the conversions above are done, since
        // they describe the coordinates being read there.
        cs.RealWorldOfsX = target.EastingOffset;
        cs.RealWorldOfsY = target.NorthingOffset;
        cs.GridZone = target.GridZone;
        cs.SaveDataInParameterStrings();
        if (kmd.View) {
            // The stored zooms are dropped, not converted as the bookmarks are, and the empty list
            // is saved in their place.
            kmd.View->ZoomList.Clear();
            kmd.SavePStringList(kmd.View->ZoomList, ZoomListRec);
        }
        // Earlier steps hold the old grid's coordinates: none may come back.
        Undo::ClearUndo();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        if (mercator && OptimizeHook && !XmlScriptRunning)
            OptimizeHook();
        if (ShowEntireMapHook)
            ShowEntireMapHook();
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TChangeCoordinateSystemDlg.GeographicTransformation()"), ExceptionText(e));
    }
    return true;
}

}
