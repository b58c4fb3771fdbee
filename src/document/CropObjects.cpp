// CropObjects.cpp — cutting objects to a shape: lines and areas clipped,
// points kept by their position, texts and rectangles kept or removed whole.
#include "document/CropObjects.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/ScreenWinState.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/AreaSplt.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace CropObjects {

namespace {

// Pieces under 0.01 mm² on the map, in (0.01 mm)².
constexpr double MinPieceArea = 100;

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

using TPiece = std::vector<TPoint>;

// Undo records again and the working flag is back at every exit.
struct TRestoreAtExit {
    // The value is taken when the struct is constructed, so it must be declared before Working is
    // changed, as Crop does.
    bool SavedWorking = Working;
    ~TRestoreAtExit()
    {
        // Undo is switched on whatever its state was before; Working goes back to its saved value.
        Undo::UndoEnabled = true;
        Working = SavedWorking;
    }
};

// A batch of object writes that also ends when the walk is left by an exception.
class TObjectBatchScope {
public:
    // The caller calls End to learn whether the writes succeeded; the destructor ends the batch
    // without reporting a result when End was not reached.
    explicit TObjectBatchScope(TKmd& kmd) : Kmd(kmd) { Kmd.BeginObjectBatch(); }
    ~TObjectBatchScope()
    {
        if (!Ended)
            Kmd.EndObjectBatch();
    }
    bool End()
    {
        // Set before the call, so that the destructor does not end the batch a second time if
        // EndObjectBatch throws.
        Ended = true;
        return Kmd.EndObjectBatch();
    }

private:
    TKmd& Kmd;
    bool Ended = false;
};

// The walk's writes reach the disk while it goes on, so the flush after it
// has little left to wait for; off again at every exit.
class TEarlyWriteBack {
public:
    explicit TEarlyWriteBack(TWorkFile& file) : File(file) { File.SetEarlyWriteBack(true); }
    ~TEarlyWriteBack() { File.SetEarlyWriteBack(false); }
    TEarlyWriteBack(const TEarlyWriteBack&) = delete;
    TEarlyWriteBack& operator=(const TEarlyWriteBack&) = delete;

private:
    TWorkFile& File;
};

// Deletes the listed objects as TKmd::DeleteObject does. Most of a crop's
// need only their index entry marked: no course setting, group, layout or
// thematic object, and nothing saving the entry would adjust. Those are
// marked, and neighbouring entries reach the file in one write.
void DeleteObjectList(TKmd& kmd, const std::vector<uint32_t>& list)
{
    // Entries are collected while they are consecutive and lie in one block of 256, since the
    // blocks have file positions of their own. A gap, a block border or an object needing the full
    // deletion writes the run out.
    std::vector<TObjectIndex> run;   // neighbours of one index block, as the file has them
    run.reserve(std::min<size_t>(list.size(), 256));
    uint32_t runFirst = 0;
    auto writeRun = [&] {
        if (run.empty())
            return;
        // Object numbers start at 1, so entry 300 is at (300 - 1) / 256 = block 1, slot 43, which
        // is 1720 bytes after the block's position. Writing neighbours in one go relies on
        // TObjectIndex being exactly these 40 bytes.
        const uint32_t at = kmd.Block((runFirst - 1) / 256)->BlockFilePos + 40 * ((runFirst - 1) % 256);
        if (!kmd.WorkFile.WriteAt(at, run.data(), uint32_t(run.size() * sizeof(TObjectIndex))))
            InternalErrorMessage(QStringLiteral("Index.SaveObjectIndex ") + QString::number(runFirst));
        run.clear();
    };
    const bool plainDocument = !KmdFeatures::IsCourseSetting(kmd) && !KmdFeatures::IsCoursePreview(kmd) && !kmd.Symbols->SymEditor
                               && !kmd.EditLayout;
    for (const uint32_t l : list) {
        // A number outside the index gives null and takes the full DeleteObject route below, like
        // an entry that is not live.
        const TObjectIndex* e = l >= 1 && l <= kmd.nIndex ? kmd.Entry(l) : nullptr;
        if (!plainDocument || !e || !e->IsLive() || e->Group > 0 || e->Sym == symLayoutObject
            || e->Sym == symThematicObject || (e->Sym > 0 && e->ImpLayer != 0)) {
            // The pending entries go out first, so the index file is up to date before
            // DeleteObject works on it.
            writeRun();
            kmd.DeleteObject(l);
            continue;
        }
        try {
            if (Undo::UndoEnabled)   // off during a crop: the save-all step holds them
                Undo::StoreUndo(Undo::ukDeleted, l, 0, 0);
            // The entry is loaded into the global MainObjectIndex, which the next lines change,
            // store in the table and copy into the run. Nothing that reloads it may come between.
            kmd.GetObjectIndex(l, true);
            MainObjectIndex.Status = isDeletedForUndo;
            kmd.FileChanged = true;
            if (!kmd.UpdateObjectIndexTable(l))
                continue;
            if (ObjectEntryChangedHook)
                ObjectEntryChangedHook(kmd, l);
            // With a run of 255 and 256, entry 257 follows directly, yet (257 - 1) / 256 is 1
            // while the run's block is 0, so the run is written and a new one starts.
            if (!run.empty() && (l != runFirst + run.size() || (l - 1) / 256 != (runFirst - 1) / 256))
                writeRun();
            if (run.empty())
                runFirst = l;
            run.push_back(MainObjectIndex);
            // The status written to the file comes from StatusInFile and is set on the copy in the
            // run; the entry in memory keeps isDeletedForUndo.
            run.back().Status = run.back().StatusInFile();
        } catch (const std::exception&) {
            // A failure costs this one object; the loop goes on with the rest of the list.
            InternalErrorMessage(QStringLiteral("Index.DeleteObject ") + QString::number(l));
        }
    }
    writeRun();
}

// One crop from start to end. BuildShape must come first and succeed, since the walk relies on
// Shape and ShapeIndex; then follow Walk, FinishUndo and FinishCuttingObject. An object is read
// into Source, cut into pieces, the pieces are appended through the global LMain, and then the
// source is listed for deletion.
class TCrop {
public:
    TCrop(TKmd& kmd, const TCropSettings& s) : Kmd(kmd), S(s) {}

    bool BuildShape();
    void Walk();
    void FinishUndo();
    void FinishCuttingObject();

    TCropResult Result;

private:
    bool HoleMode() const { return S.CutAHole; }
    // Needs the index BuildShape makes. In hole mode Shape is a large ring with the cropping shape
    // as its hole, so "inside" means the part to keep in both modes.
    bool Inside(TPoint p) const { return ShapeIndex->Inside(p); }
    bool AnyCoordinateInside(const TZelkObject& o) const;
    void CropObject(uint32_t l);
    // The pieces of Source (an area, normalised) by the axis cuts; false when it stays whole.
    bool AreaPiecesByRectangle(const TObjectIndex& entry, std::vector<TPiece>& pieces);
    // True with no pieces means that nothing of the object remains, and CropObject then deletes
    // it. False means that it stays under its own index.
    bool AreaPiecesByShape(std::vector<TPiece>& pieces);
    bool LinePiecesByShape(std::vector<TPiece>& pieces);
    void AddClarified(TDPoly& poly, int32_t n, std::vector<TPiece>& pieces);
    bool SameAsSource(const TDPoly& poly, int32_t n) const;
    // Appends the pieces as copies of Source; all or none stay.
    bool AppendPieces(const std::vector<TPiece>& pieces, int16_t impLayer);
    bool AppendObjectFunc(const TPiece& piece, int16_t impLayer);
    // Objects to delete go in batches: most need only their index entry
    // marked, which neighbours then write at once.
    void DeleteSource(uint32_t l);
    void DeleteListed();
    void Visit(uint32_t l);

    TKmd& Kmd;
    // Held by reference, so the settings must outlive the crop.
    const TCropSettings& S;
    TZelkObject Shape{TZelkObject::TGrowOnDemand{64}};
    std::unique_ptr<AreaCalc::TInsideIndex> ShapeIndex;
    LRect ShapeExtent{};
    // Rectangle shape: areas are cut along the sides of rcTrim.
    bool isSelectedObjectRectangle = false;
    LRect rcTrim{};
    // Extent of the punched shape in hole mode: what lies apart from it stays.
    LRect HoleExtent{};
    // One buffer reused for the objects read in turn; its contents hold until CropObject reads the
    // next one.
    TZelkObject Source{TZelkObject::TGrowOnDemand{64}};
    bool isObjectReversed = false;
    // The index size when the walk began. Pieces appended beyond it are not visited.
    uint32_t Total = 0;
    std::vector<uint32_t> NewObjects;
    std::vector<uint32_t> ToDelete;
    std::vector<char> IsNew;   // by index up to Total: a piece took a free entry there
};

// Leaves Shape as a normalised area, with its extent and the inside index. Returns false when
// there is no usable shape, and Crop then touches no object.
bool TCrop::BuildShape()
{
    if (S.UseCroppingRectangle) {
        // With no cropping object, CropObject has none to skip and FinishCuttingObject none to
        // delete or reload.
        cuttingObjectIndex = 0;
        // The part-of-map window the window tool drags.
        LRect r = ScreenWinRect;
        // Coordinates carry flags such as HoleFlag beside the position; the mask leaves the
        // position alone.
        r = {r.x1 & CoordinateMask, r.y1 & CoordinateMask, r.x2 & CoordinateMask, r.y2 & CoordinateMask};
        Shape.Init(0, otArea, 0, 0);
        Shape.AddPoint({r.x1, r.y1});
        Shape.AddPoint({r.x2, r.y1});
        Shape.AddPoint({r.x2, r.y2});
        Shape.AddPoint({r.x1, r.y2});
        // A rectangle dragged from right to left runs clockwise.
        Shape.Normalize();
        isSelectedObjectRectangle = true;
        Shape.GetCoordinatesExtent(rcTrim, 0);
    } else {
        const TObjectIndex* e = cuttingObjectIndex ? Kmd.Entry(cuttingObjectIndex) : nullptr;
        if (!e || !e->IsLive() || !Kmd.GetObject(cuttingObjectIndex, Shape, false)) {
            InternalErrorMessage(QStringLiteral("TCropObjectsDlg.CropBtnClick.GetObjectIndex: ")
                                 + QString::number(cuttingObjectIndex));
            return false;
        }
        // Type and angle are kept because the next lines turn the object into an area, while the
        // rectangle test below asks for the original type.
        const uint8_t otp = Shape.Otp;
        const int16_t angle = Shape.Ang;
        Shape.Otp = otArea;
        Shape.Normalize();
        const TBaseSym* sym = nullptr;
        isSelectedObjectRectangle = false;
        if (Shape.Sym >= 0 && Kmd.GetSymInfo(Shape.Sym, sym) && sym) {
            // A turned rectangle's corners are not axis-parallel: cutting it
            // along its extent would keep too much.
            if (sym->Otp == otRectangle && otp == otRectangle)
                isSelectedObjectRectangle = reinterpret_cast<const TRectSym*>(sym)->Radius == 0
                                            && (sym->Flags == 1 || angle == 0) && Shape.IsShapeHorizontalRectangle();
            else if (sym->Otp == otLine || sym->Otp == otArea)
                isSelectedObjectRectangle = Shape.IsShapeHorizontalRectangle();
        }
        // Taken before the hole ring is built; rcTrim is used just for shapes cut along their
        // sides.
        if (isSelectedObjectRectangle)
            Shape.GetCoordinatesExtent(rcTrim, 0);
    }
    if (HoleMode()) {
        LRect extent{};
        if (!Kmd.MapExtent(extent, true)) {
            InternalErrorMessage(QStringLiteral("TCropObjectsDlg.CropBtnClick.GetZelkExtent"));
            return false;
        }
        // Hidden objects and the shape may lie beyond the extent of the
        // normal objects; the ring must hold them or they would be removed.
        Shape.GetCoordinatesExtent(HoleExtent, 0);
        LRectUnion(extent, HoleExtent);
        for (uint32_t l = 1; l <= Kmd.nIndex; ++l)
            if (const TObjectIndex* e = Kmd.Entry(l); e && e->IsLive())
                LRectUnion(extent, e->rc);
        // A margin of one millimetre keeps the ring's own sides clear of the outermost objects, so
        // that these are not cut there.
        LRectInflate(extent, MapUnitsPerMm);
        extent = {extent.x1 & CoordinateMask, extent.y1 & CoordinateMask, extent.x2 & CoordinateMask,
                  extent.y2 & CoordinateMask};
        const uint32_t n = Shape.nItem;
        // The outline is copied because the points added next overwrite it from the start of
        // Shape.
        TDPoly old(Shape.Poly.begin(), Shape.Poly.begin() + n);
        Shape.nItem = 0;
        Shape.AddPoint({extent.x1, extent.y1});
        Shape.AddPoint({extent.x2, extent.y1});
        Shape.AddPoint({extent.x2, extent.y2});
        Shape.AddPoint({extent.x1, extent.y2});
        for (uint32_t k = 0; k < n; ++k)
            Shape.AddPoint(old[k]);
        // The four corners of the ring take places 0 to 3, so place 4 is the first point of the
        // old outline. A shape of 5 points thus gives 9, with the hole beginning at 4.
        Shape.Poly[4].y |= HoleFlag;
        Shape.Normalize();
        // Cutting along four sides keeps what lies between them, which does not fit a ring with a
        // hole, so hole mode takes the general area cut even for a rectangle.
        isSelectedObjectRectangle = false;
    }
    // Fewer than three points enclose nothing.
    if (Shape.nItem < 3)
        return false;
    Shape.GetCoordinatesExtent(ShapeExtent, 0);
    ShapeIndex = std::make_unique<AreaCalc::TInsideIndex>(Shape.Poly, int32_t(Shape.nItem));
    return true;
}

// Tests the stored coordinates and not the sides between them: one coordinate inside keeps the
// object whole, none removes it.
bool TCrop::AnyCoordinateInside(const TZelkObject& o) const
{
    for (uint32_t k = 0; k < o.GetNumberOfCoordinates(); ++k)
        if (Inside(o.Poly[k]))
            return true;
    return false;
}

// Compares point by point in order, flags included, so the same outline starting at another point
// counts as changed.
bool TCrop::SameAsSource(const TDPoly& poly, int32_t n) const
{
    if (uint32_t(n) != Source.nItem)
        return false;
    for (int32_t k = 0; k < n; ++k) {
        const TPoint a = poly[size_t(k)], b = Source.Poly[size_t(k)];
        // The first point opens the outline, so a hole flag on it alone makes no difference.
        const int32_t mask = k == 0 ? ~HoleFlag : ~0;
        if (a.x != b.x || (a.y & mask) != (b.y & mask))
            return false;
    }
    return true;
}

void TCrop::AddClarified(TDPoly& poly, int32_t n, std::vector<TPiece>& pieces)
{
    AreaCalc::ClarifyHoles(poly, n, [&pieces](TDPoly& p, int32_t c) {
        if (c >= 3)
            pieces.emplace_back(p.begin(), p.begin() + c);
    }, MinPieceArea);
}

// A line crossing the shape several times gives one piece for each stretch that is kept; a line
// wholly outside gives none and still returns true.
bool TCrop::LinePiecesByShape(std::vector<TPiece>& pieces)
{
    LRect e1{};
    Source.GetCoordinatesExtent(e1, 0);
    std::vector<TPiece> parts;
    AreaCalc::CropLineByArea(Source.Poly, Shape.Poly, int32_t(Source.nItem), int32_t(Shape.nItem), e1, ShapeExtent,
                             [&parts](TDPoly& p, int32_t c) { parts.emplace_back(p.begin(), p.begin() + c); });
    if (parts.size() == 1) {
        const TDPoly whole(parts[0].begin(), parts[0].end());
        if (SameAsSource(whole, int32_t(whole.size())))
            return false;
    }
    pieces = std::move(parts);
    return true;
}

bool TCrop::AreaPiecesByShape(std::vector<TPiece>& pieces)
{
    LRect e1{};
    Source.GetCoordinatesExtent(e1, 0);
    // The cut outline is collected here first, as it must be compared with the source before
    // AddClarified separates it into pieces.
    TDPoly result;
    int32_t count = 0;
    AreaCalc::CropAreaByArea(Source.Poly, Shape.Poly, int32_t(Source.nItem), int32_t(Shape.nItem), e1, ShapeExtent,
                             [&](TDPoly& p, int32_t c) {
                                 result.assign(p.begin(), p.begin() + c);
                                 count = c;
                             });
    if (count > 0 && SameAsSource(result, count))
        return false;
    if (count >= 3)
        AddClarified(result, count, pieces);
    return true;
}

// Cuts the area at one side of rcTrim after another, using just the sides it reaches beyond. With
// rcTrim from x 100 to 300 and an object from 0 to 500 within its height, there are two cuts: the
// first leaves 100 to 500, the second 100 to 300.
bool TCrop::AreaPiecesByRectangle(const TObjectIndex& entry, std::vector<TPiece>& pieces)
{
    // Left, right, bottom, top: the sides the object's extent reaches beyond.
    struct TCut { int32_t Value, Side; };
    std::vector<TCut> cuts;
    if (entry.rc.x1 < rcTrim.x1)
        cuts.push_back({rcTrim.x1, 2});
    if (entry.rc.x2 > rcTrim.x2)
        cuts.push_back({rcTrim.x2, 0});
    if (entry.rc.y1 < rcTrim.y1)
        cuts.push_back({rcTrim.y1, 1});
    if (entry.rc.y2 > rcTrim.y2)
        cuts.push_back({rcTrim.y2, 3});
    if (cuts.empty())
        return false;
    std::vector<TPiece> last;
    // Each stage hands the pieces it keeps to the next, so one area may branch into several. What
    // arrives after the last cut is finished; a piece lying wholly beyond a side does not get that
    // far.
    std::function<bool(TDPoly&, int32_t, size_t)> cut = [&](TDPoly& poly, int32_t n, size_t stage) {
        if (stage == cuts.size()) {
            last.emplace_back(poly.begin(), poly.begin() + n);
            return true;
        }
        AreaSplt::CutPolyAtAxisLine(poly, n, cuts[stage].Value,
                                    [&cut, stage](TDPoly& p, int32_t c) { return cut(p, c, stage + 1); }, 0,
                                    cuts[stage].Side);
        return true;
    };
    // The cuts work on a copy, since Source is needed unchanged for the comparison below.
    TDPoly start(Source.Poly.begin(), Source.Poly.begin() + Source.nItem);
    cut(start, int32_t(Source.nItem), 0);
    if (last.size() == 1) {
        const TDPoly whole(last[0].begin(), last[0].end());
        if (SameAsSource(whole, int32_t(whole.size())))
            return false;
    }
    for (TPiece& p : last) {
        TDPoly poly(p.begin(), p.end());
        AddClarified(poly, int32_t(poly.size()), pieces);
    }
    return true;
}

// Stores one piece as a new object with the header, text and strings of Source. A refusal and an
// exception both give false, so AppendPieces can take back the pieces already stored.
bool TCrop::AppendObjectFunc(const TPiece& piece, int16_t impLayer)
{
    try {
        LMain.CopyHeader(Source);
        TDPoly poly(piece.begin(), piece.end());
        LMain.CopyPolyFromTDPoly(poly, uint32_t(piece.size()));
        LMain.Text = Source.Text;
        LMain.ObjectString = Source.ObjectString;
        LMain.DatabaseString = Source.DatabaseString;
        if (LMain.Otp == otArea && isObjectReversed) {
            // The first ring runs the way the object's outline ran.
            const uint32_t all = LMain.nItem;
            // Point 0 belongs to the first ring, so the search for the next hole starts at 1. With
            // 10 points and a hole at 6, end becomes 6, points 0 to 5 are reversed, and nItem goes
            // back to 10 so that the hole is kept.
            uint32_t end = 1;
            while (end < all && !(LMain.Poly[end].y & HoleFlag))
                ++end;
            LMain.nItem = end;
            ReversePolyPart(0);
            LMain.nItem = all;
        }
        if (!Kmd.AppendObject(vtNormal, impLayer, isNormal, true, true))
            return false;
        return true;
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("CropObjects.AppendObjectFunc\n") + What(e), QString(), -999);
        return false;
    }
}

// An empty list succeeds without adding anything, which lets CropObject delete an object of which
// nothing remains.
bool TCrop::AppendPieces(const std::vector<TPiece>& pieces, int16_t impLayer)
{
    std::vector<uint32_t> added;
    for (const TPiece& piece : pieces) {
        if (!AppendObjectFunc(piece, impLayer)) {
            // Nothing of the object is lost: its pieces go, it stays.
            for (const uint32_t l : added)
                Kmd.DeleteObject(l);
            return false;
        }
        // Read right after the append, before another call changes the global entry.
        added.push_back(MainObjectIndex.Index);
    }
    // The pieces are registered after the last one is stored, so those taken back above do not
    // appear in NewObjects or in the count.
    for (const uint32_t l : added) {
        NewObjects.push_back(l);
        // With Total at 500, a piece that took the free entry 320 would be met again when the walk
        // gets there; the mark makes CropObject pass it by. A piece at 501 lies beyond the walk
        // and needs none.
        if (l <= Total)
            IsNew[l] = 1;
    }
    Result.Appended += uint32_t(added.size());
    return true;
}

void TCrop::DeleteSource(uint32_t l)
{
    // Counted when listed, although the entry stays live until DeleteListed runs.
    ++Result.Deleted;
    // A course object's deletion frees its entry for the next piece at once.
    if (KmdFeatures::IsCourseSetting(Kmd)) {
        Kmd.DeleteObject(l);
        return;
    }
    ToDelete.push_back(l);
}

void TCrop::DeleteListed()
{
    DeleteObjectList(Kmd, ToDelete);
    ToDelete.clear();
}

// Decides one object: first by its index entry, then by its coordinates. Points, texts and
// rectangles are kept or deleted whole; lines and areas are replaced by their pieces unless the
// shape leaves them unchanged.
void TCrop::CropObject(uint32_t l)
{
    // The cropping object must survive the walk, as FinishCuttingObject deals with it afterwards.
    if (l == cuttingObjectIndex || (l <= Total && IsNew[l]))
        return;
    const TObjectIndex* e = Kmd.Entry(l);
    if (!e || !e->IsLive())
        return;
    // Copied, because the calls below may change the index that e points into.
    const TObjectIndex entry = *e;
    const uint8_t otp = entry.ObjType;
    if (otp < otPoint || otp > otRectangle)
        return;   // graphic circles and dots stay
    // An entry's extent holds its coordinates: many objects are decided
    // without reading them.
    if (HoleMode()) {
        if (!LRectsIntersect(entry.rc, HoleExtent))
            return;
    } else {
        if (!LRectsIntersect(entry.rc, ShapeExtent)) {
            DeleteSource(l);
            return;
        }
        // Everything within a rectangular shape stays; just lines and areas count as kept whole,
        // as in the cuts below.
        if (isSelectedObjectRectangle && LRectContains(rcTrim, entry.rc)) {
            if (otp == otLine || otp == otLineText || otp == otArea)
                ++Result.KeptWhole;
            return;
        }
    }
    if (!Kmd.GetObject(l, Source, false))
        return;
    isObjectReversed = false;
    if (Source.Otp == otArea && Source.nItem >= 2) {
        const TPoint second = Source.Poly[1];
        Source.Normalize();
        // A second point that differs after Normalize shows that the outline was turned: A, B, C,
        // A comes back as A, C, B, A. AppendObjectFunc then turns the first ring of each piece
        // back.
        isObjectReversed = !(Source.Poly[1] == second);
    }
    std::vector<TPiece> pieces;
    switch (Source.Otp) {
    case otPoint:
        if (Source.nItem < 1 || !Inside(Source.Poly[0]))
            DeleteSource(l);
        return;
    case otUnformattedText:
    case otFormattedText:
    case otRectangle:
        if (!AnyCoordinateInside(Source))
            DeleteSource(l);
        return;
    case otLine:
    case otLineText:
        // A line with fewer than two coordinates skips the cut, leaves pieces empty and is deleted
        // below.
        if (Source.nItem >= 2 && Shape.nItem >= 3 && !LinePiecesByShape(pieces)) {
            ++Result.KeptWhole;
            return;
        }
        break;
    case otArea: {
        // An area with fewer than three points counts as cut without pieces, so it is deleted too.
        const bool cut = Source.nItem < 3
                         || (isSelectedObjectRectangle ? AreaPiecesByRectangle(entry, pieces) : AreaPiecesByShape(pieces));
        if (!cut) {
            ++Result.KeptWhole;
            return;
        }
        break;
    }
    default:
        return;
    }
    // The pieces are stored before the source is deleted, so a failed append leaves the object as
    // it was.
    if (!AppendPieces(pieces, entry.ImpLayer)) {
        ++Result.FailedObjects;
        return;
    }
    DeleteSource(l);
}

// An exception ends the work on this object alone; it is reported and the walk goes on.
void TCrop::Visit(uint32_t l)
{
    try {
        CropObject(l);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCropObjectsDlg.CropBtnClick.CropObject"), What(e));
    }
    LongWork::Progress(int(l), int(l));
}

void TCrop::Walk()
{
    Total = Kmd.nIndex;
    // One more than Total, because object numbers start at 1.
    IsNew.assign(size_t(Total) + 1, 0);
    LongWork::ShowProgressOnStatusBar(s_ObjectCropObjects, s_ObjDone, int(Total), 1000, false);
    Result.Walked = true;
    // What the window paints between the objects is the map as cropped so far.
    auto process = [this](uint32_t k) {
        if (k % 100 != 0)
            return;
        // The list is emptied before the window may paint, or objects already replaced would show
        // together with their pieces. As a visit lists at most one object, a batch holds at most
        // 100.
        DeleteListed();
        if (ProcessMessagesHook)
            ProcessMessagesHook();
    };
    switch (S.ObjectSet) {
    case osAllObjects:
        for (uint32_t l = 1; l <= Total; ++l) {
            process(l);
            Visit(l);
        }
        break;
    case osAllObjectsFromSelectedSymbols: {
        TSymbols* symbols = Kmd.Symbols.get();
        if (symbols)
            symbols->SymList.SelectOneSymbol(symbols->SymIndex);
        for (uint32_t l = 1; l <= Total; ++l) {
            process(l);
            const TObjectIndex* e = Kmd.Entry(l);
            const TBaseSym* sym = nullptr;
            // Objects without a symbol have a negative Sym and are passed over.
            if (e && e->IsLive() && e->Sym >= 0 && Kmd.GetSymInfo(e->Sym, sym) && sym && sym->Selected)
                Visit(l);
        }
        break;
    }
    case osOnlyChosenObjects: {
        // A copy, since input handled in process could change the global list during the loop.
        const std::vector<uint32_t> list = objectsToCropList;
        for (size_t k = 0; k < list.size(); ++k) {
            process(uint32_t(k));
            if (list[k] >= 1 && list[k] <= Total)
                Visit(list[k]);
        }
        break;
    }
    }
    // Deletes what was listed since the last full hundred.
    DeleteListed();
}

// The undo step gets no list of its own, so the new objects are selected before it is stored and
// deselected after it. Undo must be on again by then, as Crop switched it off for the walk.
void TCrop::FinishUndo()
{
    ObjectIteration::DeselectAllObjects();
    for (const uint32_t l : NewObjects)
        if (const TObjectIndex* e = Kmd.Entry(l); e && e->IsLive())
            ObjectIteration::ToggleObjectSelection(l);
    Check::GetSelectionExtent();
    Undo::UndoEnabled = true;
    Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    ObjectIteration::DeselectAllObjects();
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// The append loop left a piece in LMain, so a cropping object that stays is read into it again. An
// Index of 0 says that there is no current object.
void TCrop::FinishCuttingObject()
{
    const uint32_t l = cuttingObjectIndex;
    const TObjectIndex* e = l ? Kmd.Entry(l) : nullptr;
    if (e && e->IsLive()) {
        if (!S.UseCroppingRectangle && S.DeleteCroppingObject) {
            Kmd.DeleteObject(l);
            MainObjectIndex.Index = 0;
        } else {
            Kmd.GetObject(l, LMain, false);
        }
    } else {
        MainObjectIndex.Index = 0;
    }
}

}

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
           && kmd->nIndex > 0;
}

// Being listed once matters: a source waiting in ToDelete still counts as live, so a second visit
// would append its pieces again.
bool AddToCropList(uint32_t l)
{
    if (l == 0 || std::find(objectsToCropList.begin(), objectsToCropList.end(), l) != objectsToCropList.end())
        return false;
    objectsToCropList.push_back(l);
    return true;
}

TCropResult Crop(const TCropSettings& settings)
{
    TKmd* kmd = CurrentKmd;
    TCropResult result;
    if (!kmd)
        return result;
    {
        // The inner block ends before the flush, the hook and the redraw, so these run with
        // Working restored and undo on.
        TRestoreAtExit restore;
        Working = true;
        EditSys::UnmarkObject();
        EditSys::UnmarkMulti();
        try {
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            // The whole state is saved before undo goes off, which is why the single deletions and
            // appends of the walk need no steps of their own.
            Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
            Undo::UndoEnabled = false;
            TCrop crop(*kmd, settings);
            if (crop.BuildShape()) {
                // The deletes and appends reach the file in few large writes.
                TObjectBatchScope batch(*kmd);
                // Declared after the batch and so destroyed before it: early writing is off again
                // by the time the batch's destructor runs.
                TEarlyWriteBack early(kmd->WorkFile);
                crop.Walk();
                // Ended here and not left to the destructor, so that a failed write can be
                // reported.
                if (!batch.End())
                    ErrorMessage(MergeMessageParts(s_CannotWrite, kmd->WorkFile.FileName()), QString(), 1198);
                crop.FinishUndo();
                // Undo records again: deleting the cropping object is a step of its own.
                crop.FinishCuttingObject();
            }
            // Not reached after an exception, in which case the caller gets the empty result.
            result = crop.Result;
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("TCropObjectsDlg.CropBtnClick"), What(e));
        }
    }
    kmd->FlushWork();
    if (CropFinishedHook)
        CropFinishedHook();
    LongWork::CloseProgress();
    RedrawScreen();
    // Those objects stayed as they were; the user learns how many.
    if (result.FailedObjects > 0)
        ErrorMessage(s_ObjectCropObjects + QStringLiteral(": ") + MergeMessageParts(s_CannotWrite, kmd->WorkFile.FileName()),
                     s_Objects + QStringLiteral(": ") + QString::number(result.FailedObjects), 1198, false);
    return result;
}

// Changes the shared Settings for good: the rectangle stays chosen afterwards, while the object
// set and the hole choice are used as last set.
TCropResult CropToPartOfMapRectangle()
{
    Settings.UseCroppingRectangle = true;
    cuttingObjectIndex = 0;
    return Crop(Settings);
}

}
