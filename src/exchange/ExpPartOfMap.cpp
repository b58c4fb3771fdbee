// ExpPartOfMap.cpp — cutting the map at a boundary into a new map file.
#include "exchange/ExpPartOfMap.h"

#include <algorithm>
#include <exception>
#include <vector>
#include <QFile>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/MapSubsetWriter.h"
#include "document/ObjectIteration.h"
#include "exchange/ExpGlobal.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/AreaSplt.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace ExpPartOfMap {

namespace {

using ExpGlobal::PartOfMapRectangle;

// Cuts the map at a rectangle or a selected object and writes what lies inside to a new map file.
// Run checks the selection, asks for the file name and builds a TBoundary; ExportPartOfMap then
// sends each object near it through CropAndSaveObject, whose results reach the subset writer by
// the save callback. Two globals link the steps: PartOfMapRectangle is the window for the first
// rough test, and MainObjectIndex describes the object looked up last, so no other lookup may come
// between finding an object and cutting it.
constexpr int32_t NoFlags = ~0xFF;
// Pieces of a cut area smaller than 0.01 mm² are dropped.
constexpr double MinPieceArea = 100;

void Order(LRect& r) {
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
}

// Extents that merely share an edge count as touching, so an object lying right on the window's
// border still reaches the exact test.
bool Touches(const LRect& a, const LRect& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// A copy of obj with the piece's coordinates.
bool SavePiece(const TZelkObject& obj, const TDPoly& poly, int32_t n, const std::function<bool(TZelkObject&)>& save) {
    // A whole copy would carry the object's full coordinate buffer along.
    thread_local TZelkObject piece{TZelkObject::TGrowOnDemand{256}};
    // The piece lives on between calls, so its header, strings and coordinates are all set anew
    // here, and save must be done with it when it returns.
    piece.CopyHeader(obj);
    piece.Text = obj.Text;
    piece.ObjectString = obj.ObjectString;
    piece.DatabaseString = obj.DatabaseString;
    piece.CopyPolyFromTDPoly(poly, uint32_t(n));
    return save(piece);
}

// Rebuilds the rings of one cut piece and saves what is large enough.
bool ClarifyAndSave(const TZelkObject& obj, TDPoly& poly, int32_t n, const std::function<bool(TZelkObject&)>& save) {
    // One cut piece can fall into several areas. The callback has no way to stop ClarifyHoles, so
    // after a failed save it just lets the remaining ones pass.
    bool ok = true;
    AreaCalc::ClarifyHoles(poly, n, [&](TDPoly& p, int32_t count) {
        if (ok)
            ok = SavePiece(obj, p, count, save);
    }, MinPieceArea);
    return ok;
}

// Looks at the object's own coordinates alone: one that spans the boundary with no coordinate
// inside is left out.
bool AnyCoordinateInside(const TZelkObject& obj, const TZelkObject& outline) {
    const uint32_t n = obj.GetNumberOfCoordinates();
    for (uint32_t k = 0; k < n; ++k)
        if (outline.IsPointInsidePoly(obj.Poly[k]))
            return true;
    return false;
}

// The outline's four corners lie on two x and two y values, whatever its type.
bool HasAxisParallelCorners(TZelkObject& outline) {
    // The outline poses as an area just for the test and has its own type back before the caller
    // goes on.
    const uint8_t otp = outline.Otp;
    outline.Otp = otArea;
    const bool parallel = outline.IsShapeHorizontalRectangle();
    outline.Otp = otp;
    return parallel;
}

// The areas along the trim rectangle's sides, each side only where the
// object's extent reaches past it.
bool CutAlongSides(TZelkObject& obj, const TBoundary& b, const std::function<bool(TZelkObject&)>& save) {
    // The extent comes from the index entry and not from obj, so MainObjectIndex must still be
    // that of obj.
    const LRect& e = MainObjectIndex.rc;
    struct TSide { bool Used; int32_t Value; int32_t Keep; };
    // Keep x >= x1, x <= x2, y >= y1, y <= y2 (the cut's side codes).
    const TSide sides[4] = {{e.x1 < b.Trim.x1, b.Trim.x1, 2}, {b.Trim.x2 < e.x2, b.Trim.x2, 0},
                            {e.y1 < b.Trim.y1, b.Trim.y1, 1}, {b.Trim.y2 < e.y2, b.Trim.y2, 3}};
    // An object that reaches past no side is saved whole, with its coordinates untouched.
    if (!std::any_of(std::begin(sides), std::end(sides), [](const TSide& s) { return s.Used; }))
        return save(obj);
    // Takes the first nItem points, since the buffer behind Poly may be longer than the object.
    std::vector<TDPoly> parts{TDPoly(obj.Poly.begin(), obj.Poly.begin() + obj.nItem)};
    // Each cut works on the results of the one before. An area past the left and the upper side is
    // cut twice, and a part may split into several on the way.
    for (const TSide& side : sides) {
        if (!side.Used)
            continue;
        std::vector<TDPoly> next;
        for (const TDPoly& part : parts)
            AreaSplt::CutPolyAtAxisLine(part, int32_t(part.size()), side.Value, [&](TDPoly& poly, int32_t count) {
                next.emplace_back(poly.begin(), poly.begin() + count);
                return true;
            }, 0, side.Keep);
        parts = std::move(next);
    }
    // Rings are rebuilt once the last cut is done, and the first failed save ends the work.
    for (TDPoly& part : parts)
        if (!ClarifyAndSave(obj, part, int32_t(part.size()), save))
            return false;
    return true;
}

}

// The field letters and their meaning must agree with StoreSettings. Database links are kept
// unless the map says otherwise.
TSettings LoadSettings(const TKmd& kmd) {
    TSettings s;
    s.ObjectBoundary = GetBoolField(kmd.ExportPartOfMapPar, QLatin1Char('b'), false);
    s.ExportBoundaryObject = GetBoolField(kmd.ExportPartOfMapPar, QLatin1Char('s'), false);
    s.DatabaseLinks = GetBoolField(kmd.ExportPartOfMapPar, QLatin1Char('l'), true);
    return s;
}

void StoreSettings(TKmd& kmd, const TSettings& s) {
    SetBoolField(kmd.ExportPartOfMapPar, QLatin1Char('b'), s.ObjectBoundary);
    SetBoolField(kmd.ExportPartOfMapPar, QLatin1Char('s'), s.ExportBoundaryObject);
    SetBoolField(kmd.ExportPartOfMapPar, QLatin1Char('l'), s.DatabaseLinks);
    kmd.SavePStringType(kmd.ExportPartOfMapPar, 1044);
}

// Reads the window in millimetres. Missing fields give a square from -10 to 10 mm, while four
// stored zeros stand for no window and bring in the extent of the background maps.
LRect RectangleFromPrintPar(TKmd& kmd) {
    const QString& p = kmd.PrintPar;
    LRect r{Mm2Zelk(GetFloatField(p, QLatin1Char('L'), -10)), Mm2Zelk(GetFloatField(p, QLatin1Char('B'), -10)),
            Mm2Zelk(GetFloatField(p, QLatin1Char('R'), 10)), Mm2Zelk(GetFloatField(p, QLatin1Char('T'), 10))};
    Order(r);
    if (r.x1 == 0 && r.y1 == 0 && r.x2 == 0 && r.y2 == 0)
        BackgroundMapOptions::BackgroundMapExtent(kmd, r);
    return r;
}

void RectangleBoundary(TKmd& kmd, TBoundary& b) {
    // A reference to the shared rectangle: the masking below changes PartOfMapRectangle itself,
    // which ExportPartOfMap later takes as its window.
    LRect& r = PartOfMapRectangle;
    // Map units become millimetres, 2560000 giving 100. This is done before the low bits are
    // cleared, so the values stored are those that were set.
    SetFloatField(kmd.PrintPar, QLatin1Char('L'), r.x1 / 25600.0, 6);
    SetFloatField(kmd.PrintPar, QLatin1Char('B'), r.y1 / 25600.0, 6);
    SetFloatField(kmd.PrintPar, QLatin1Char('R'), r.x2 / 25600.0, 6);
    SetFloatField(kmd.PrintPar, QLatin1Char('T'), r.y2 / 25600.0, 6);
    kmd.SavePStringType(kmd.PrintPar, 1026);
    // The low eight bits of a coordinate hold flags and must be zero in the corners added below.
    // 1000 becomes 768, and -1 becomes -256.
    r.x1 &= NoFlags;
    r.y1 &= NoFlags;
    r.x2 &= NoFlags;
    r.y2 &= NoFlags;
    b.Outline.Init(0, otArea, 0, 0);
    b.Outline.nItem = 0;
    b.Outline.AddPoint({r.x1, r.y1});
    b.Outline.AddPoint({r.x2, r.y1});
    b.Outline.AddPoint({r.x2, r.y2});
    b.Outline.AddPoint({r.x1, r.y2});
    b.IsRectangle = true;
    // Trim is measured by the same function as the line extents CropAndSaveObject compares it
    // with.
    b.Outline.GetCoordinatesExtent(b.Trim, 0);
    // Zero means that no map object is the boundary, so the export leaves none out.
    b.Object = 0;
}

// Loads the selected line, area or rectangle as the outline and decides whether the quicker cut
// along four straight sides may be used. False means there is no usable object.
bool ObjectBoundary(TKmd& kmd, TBoundary& b) {
    const uint32_t l = SingleSelectedObject;
    if (l == 0 || !kmd.GetObjectIndex(l, false))
        return false;
    const uint8_t otp = MainObjectIndex.ObjType;
    if (otp != otLine && otp != otArea && otp != otRectangle)
        return false;
    // Copied at once, because MainObjectIndex is shared and a later lookup may replace it.
    const LRect extent = MainObjectIndex.rc;
    if (!kmd.GetObject(l, b.Outline, false))
        return false;
    b.Outline.Normalize();
    b.Object = l;
    PartOfMapRectangle = extent;
    b.IsRectangle = false;
    const TBaseSym* sym = nullptr;
    if (kmd.GetSymInfo(b.Outline.Sym, sym) && sym) {
        // Rounded corners rule out the cut along the sides, as it would keep the bits outside the
        // curve.
        if (sym->IsRectangleSymbol())
            // A rectangle turned with the map has turned corners: cut along
            // its extent, it would keep too much.
            b.IsRectangle = static_cast<const TRectSym*>(sym)->Radius == 0 && (sym->Flags == 1 || b.Outline.Ang == 0)
                            && HasAxisParallelCorners(b.Outline);
        else if (sym->IsLineSymbol() || sym->IsAreaSymbol())
            b.IsRectangle = b.Outline.IsShapeHorizontalRectangle();
    }
    // For other outlines Trim is not set here; CropAndSaveObject reads it just when IsRectangle
    // holds.
    if (b.IsRectangle)
        b.Outline.GetCoordinatesExtent(b.Trim, 0);
    return true;
}

// Returns false just when a save failed; an object that lies outside or is of another type counts
// as done. Points are kept or dropped, lines and areas are cut, and texts and rectangles are kept
// whole if one of their coordinates lies inside.
bool CropAndSaveObject(TZelkObject& obj, const TBoundary& b, const std::function<bool(TZelkObject&)>& save) {
    const TZelkObject& outline = b.Outline;
    switch (obj.Otp) {
    case otPoint:
        return obj.nItem == 0 || !outline.IsPointInsidePoly(obj.Poly[0]) || save(obj);
    case otLine: {
        LRect e1{}, e2{};
        obj.GetCoordinatesExtent(e1, 0);
        // A line inside the rectangle crosses none of its sides: the cut
        // would give it back whole.
        if (b.IsRectangle && b.Trim.x1 <= e1.x1 && e1.x2 <= b.Trim.x2 && b.Trim.y1 <= e1.y1 && e1.y2 <= b.Trim.y2)
            return save(obj);
        outline.GetCoordinatesExtent(e2, 0);
        bool ok = true;
        AreaCalc::CropLineByArea(obj.Poly, outline.Poly, int32_t(obj.nItem), int32_t(outline.nItem), e1, e2,
                                 [&](TDPoly& poly, int32_t n) {
                                     if (ok)
                                         ok = SavePiece(obj, poly, n, save);
                                 });
        return ok;
    }
    case otArea: {
        if (b.IsRectangle)
            return CutAlongSides(obj, b, save);
        obj.Normalize();
        LRect e1{}, e2{};
        obj.GetCoordinatesExtent(e1, 0);
        outline.GetCoordinatesExtent(e2, 0);
        // The pieces are copied out first and their rings rebuilt once the cut has finished.
        std::vector<TDPoly> parts;
        AreaCalc::CropAreaByArea(obj.Poly, outline.Poly, int32_t(obj.nItem), int32_t(outline.nItem), e1, e2,
                                 [&](TDPoly& poly, int32_t n) { parts.emplace_back(poly.begin(), poly.begin() + n); });
        for (TDPoly& part : parts)
            if (!ClarifyAndSave(obj, part, int32_t(part.size()), save))
                return false;
        return true;
    }
    case otUnformattedText:
    case otFormattedText:
    case otLineText:
    case otRectangle:
        return !AnyCoordinateInside(obj, outline) || save(obj);
    default:
        return true;
    }
}

// Writes in a fixed order: create the file, save the objects, add terrain, symbols and parameter
// strings, then close. The result is true when all of it succeeded and the file is in place.
bool ExportPartOfMap(TKmd& kmd, const QString& fileName, const TBoundary& b, const TSettings& s) {
    if (!MapSubsetWriter::CreateSubsetFile(fileName, fileName, kmd.FileHeader.FileType)) {
        if (MapSubsetWriter::FailureReason() != s_ReadOnlyWrite)
            InternalErrorMessage(QStringLiteral("TExpPartOfMapDlg.ExportPartOfMap"),
                                 QLatin1Char('\n') + fileName + QLatin1Char('\n') + MapSubsetWriter::FailureReason());
        return false;
    }
    bool complete = false;
    QString error;
    try {
        LongWork::ShowProgressOnStatusBar(s_ExportPartOfMap, s_ObjExported, int(kmd.nIndex), 1000, false);
        const LRect window = PartOfMapRectangle;
        const auto save = [](TZelkObject& o) { return MapSubsetWriter::SaveSubsetObject(o); };
        TZelkObject obj;
        // Object numbers start at 1. The loop watches the writer's own failure state, which is why
        // the result of CropAndSaveObject can be ignored.
        for (uint32_t i = 1; i <= kmd.nIndex && !MapSubsetWriter::HasFailed(); ++i) {
            // The order counts: GetObjectIndex fills the entry that Touches reads, and the object
            // itself is loaded after the cheap tests. The boundary object is skipped so that it is
            // not cut at its own outline.
            if (kmd.GetObjectIndex(i, false) && Touches(MainObjectIndex.rc, window) && (b.Object == 0 || i != b.Object)
                && kmd.GetObject(i, obj, false)) {
                // Must happen before the cut, because SavePiece copies the string into each piece.
                if (!s.DatabaseLinks)
                    obj.DatabaseString.clear();
                CropAndSaveObject(obj, b, save);
            }
            LongWork::Progress(int(i), int(i));
        }
        // The boundary object goes in last and uncut, if the settings ask for it.
        if (b.Object != 0 && s.ExportBoundaryObject && !MapSubsetWriter::HasFailed()
            && kmd.GetObject(b.Object, obj, false)) {
            if (!s.DatabaseLinks)
                obj.DatabaseString.clear();
            MapSubsetWriter::SaveSubsetObject(obj);
        }
        // Each step runs if the one before succeeded, and complete stays false if any fails or
        // throws.
        complete = !MapSubsetWriter::HasFailed() && MapSubsetWriter::SaveSubsetEmbeddedDem()
                   && MapSubsetWriter::SaveSubsetSymbols(true, false)
                   && MapSubsetWriter::SaveSubsetParameterStrings(false, false);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // An exception left the file incomplete though the writer has not failed.
    if (!complete && !MapSubsetWriter::HasFailed())
        MapSubsetWriter::AbandonSubsetFile(error);
    // Taken before the file is closed, so that the message below tells what went wrong during
    // writing.
    const QString reason = MapSubsetWriter::FailureReason();
    // An incomplete file is not put in place: the writer deletes it.
    const bool placed = MapSubsetWriter::CloseSubsetFile() && complete;
    LongWork::CloseProgress();
    if (!placed) {
        InternalErrorMessage(QStringLiteral("TExpPartOfMapDlg.ExportPartOfMap"),
                             QLatin1Char('\n') + fileName + QLatin1Char('\n') + reason);
        return false;
    }
    RecentlyExportedDocuments::AddDoc(fileName);
    return true;
}

bool Run(TKmd& kmd, TSettings s, const TAskFile& askFile) {
    // Tested before the file dialog, so that the user does not choose a name in vain.
    if (s.ObjectBoundary) {
        const bool usable = SingleSelectedObject != 0 && kmd.GetObjectIndex(SingleSelectedObject, false)
                            && (MainObjectIndex.ObjType == otLine || MainObjectIndex.ObjType == otArea
                                || MainObjectIndex.ObjType == otRectangle);
        if (!usable) {
            ErrorMessage(s_LineAreaMustBeSelected, QString(), 0);
            return false;
        }
    }
    QString fileName;
    // A missing callback, a cancelled dialog and an empty name all end the run without a message
    // and without storing the settings.
    if (!askFile || !askFile(fileName) || fileName.isEmpty())
        return false;
    if (!Files::IsFileNotOpen(fileName))
        return false;
    TBoundary b;
    if (s.ObjectBoundary) {
        if (!ObjectBoundary(kmd, b)) {
            ErrorMessage(s_LineAreaMustBeSelected, QString(), 0);
            return false;
        }
    } else {
        RectangleBoundary(kmd, b);
    }
    const bool written = ExportPartOfMap(kmd, fileName, b, s);
    // The settings are stored even if the export failed. As this comes after it, the new file is
    // written from the map as it was before they changed.
    StoreSettings(kmd, s);
    return written;
}

}
