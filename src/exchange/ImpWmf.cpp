// ImpWmf.cpp — metafile records into area and line objects.
#include "exchange/ImpWmf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ImportSelection.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"
#include "languages/Strings.h"

namespace ImpWmf {

namespace {

// Turns the polygons and polylines of a metafile into area and line objects of the current map.
// InputOf takes the picture size from an optional placeable header, WalkRecords hands the records
// one by one to a visitor, and PasteWmf supplies that visitor: extent records feed a TScale, shape
// records pass through TScale::Map into the shared LMain and are appended. Undo is off while
// objects are appended; selecting them and storing the undo step wait until the batch has closed.
// Positions in the data are bytes, while record lengths are 16-bit words.
constexpr double WmfPointUnits = 2540.0 / 72;   // one logical unit as 1/72 inch, in 0.01 mm
constexpr uint32_t WmfMaxSelected = 1000;

// Low byte first: 0x34 0x12 reads as 0x1234. There is no bounds check here, so the caller must
// know that both bytes lie in the data.
uint16_t WmfU16(const QByteArray& b, qsizetype at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
uint32_t WmfU32(const QByteArray& b, qsizetype at) { return uint32_t(WmfU16(b, at)) | uint32_t(WmfU16(b, at + 2)) << 16; }

// The size is tested before the key is read, so a match also tells InputOf that every header field
// it reads is present.
bool WmfPlaceable(const QByteArray& b) { return b.size() >= PlaceableHeaderSize && WmfU32(b, 0) == PlaceableKey; }

// The clamp keeps llrint within 64 bits and leaves room for the callers' factor of 256: 1e15 * 256
// is 2.56e17.
int64_t WmfRound(double v) { return std::llrint(std::clamp(v, -1e15, 1e15)); }

QString WmfDamage(qsizetype at) {
    return QStringLiteral("ImpWmf.PasteWmf: damaged metafile record at byte ") + QString::number(at);
}

}  // namespace

TInput InputOf(const QByteArray& wmf) {
    TInput in;
    if (!WmfPlaceable(wmf))
        return in;
    const int16_t left = int16_t(WmfU16(wmf, 6)), top = int16_t(WmfU16(wmf, 8));
    const int16_t right = int16_t(WmfU16(wmf, 10)), bottom = int16_t(WmfU16(wmf, 12));
    const uint16_t inch = WmfU16(wmf, 14);
    // Zero units per inch would be a division by zero below, so such a header counts as none and
    // the text mode stays.
    if (inch == 0)
        return in;
    in.MappingMode = MM_ANISOTROPIC;
    // The box is in units of 1/inch: 2880 units at 1440 per inch are 2 inches, giving 5080, or
    // 50.8 mm. The absolute value accepts a box with swapped corners.
    in.PictureWidth = int32_t(std::lround(std::abs(int32_t(right) - left) * 2540.0 / inch));
    in.PictureHeight = int32_t(std::lround(std::abs(int32_t(bottom) - top) * 2540.0 / inch));
    return in;
}

bool WalkRecords(const QByteArray& wmf, const std::function<bool(const TRecord&)>& visit, QString& damage) {
    damage.clear();
    qsizetype at = WmfPlaceable(wmf) ? PlaceableHeaderSize : 0;
    if (wmf.size() - at < MetaHeaderSize) {
        damage = WmfDamage(at);
        return false;
    }
    const uint16_t type = WmfU16(wmf, at), headerWords = WmfU16(wmf, at + 2);
    // The header states its own length in words, 9 for its 18 bytes; another value means the
    // records would not start where the walk expects them.
    if ((type != 1 && type != 2) || headerWords != MetaHeaderSize / 2) {
        damage = WmfDamage(at);
        return false;
    }
    at += MetaHeaderSize;
    const auto* data = reinterpret_cast<const uint8_t*>(wmf.constData());
    // Six bytes are the size and function of a record. A shorter rest ends the walk without
    // damage, as does a missing end record.
    while (wmf.size() - at >= 6) {
        const uint32_t words = WmfU32(wmf, at);
        const uint16_t function = WmfU16(wmf, at + 4);
        // Tested before the size, so an end record stops the walk whatever length it states.
        if (function == META_EOF)
            return true;
        // A record holds at least its size and function, and ends inside the data.
        if (words < 3 || uint64_t(words) * 2 > uint64_t(wmf.size() - at)) {
            damage = WmfDamage(at);
            return false;
        }
        TRecord r;
        r.Function = function;
        r.Params = data + at + 6;
        // The three words of size and function are taken off: a record of 10 words has 7 parameter
        // words.
        r.ParamWords = words - 3;
        if (!visit(r))
            return true;
        at += qsizetype(words) * 2;
    }
    return true;
}

// Map coordinates count 1/256 of 0.01 mm, hence the factor 256 on the rounded values. The origin
// is put half a picture left of and above the view's centre, and sy is negative because y grows
// downwards in the metafile and upwards in the map.
void TScale::Update(const TPoint& view) {
    const int64_t vx = view.x & CoordinateMask, vy = view.y & CoordinateMask;
    if (MappingMode == MM_TEXT) {
        sx = WmfPointUnits;
        sy = -sx;
        OriginX = vx - WmfRound(WindowX * WmfPointUnits / 2) * 256;
        OriginY = vy + WmfRound(WindowY * WmfPointUnits / 2) * 256;
        return;
    }
    // A zero extent would divide by zero; the scale and origin of the last valid call stay in
    // force.
    if (WindowX == 0 || WindowY == 0 || UnitsPerInch == 0)
        return;
    // With 2540 units per inch, a picture of 5080 over a window of 1440 gives about 3.53, so one
    // logical unit becomes 0.0353 mm.
    sx = 2540 / UnitsPerInch * PictureWidth / WindowX;
    sy = -2540 / UnitsPerInch * PictureHeight / WindowY;
    OriginX = vx - WmfRound(double(PictureWidth) * 2540 / UnitsPerInch / 2) * 256;
    OriginY = vy + WmfRound(double(PictureHeight) * 2540 / UnitsPerInch / 2) * 256;
}

bool TScale::Map(int16_t x, int16_t y, TPoint& p) const {
    const int64_t px = WmfRound(x * sx) * 256 + OriginX, py = WmfRound(y * sy) * 256 + OriginY;
    // Compared in 64 bits before the narrowing below, which would otherwise wrap a far point back
    // into the map.
    if (px < MinCoord || px > MaxCoord || py < MinCoord || py > MaxCoord)
        return false;
    p = TPoint{int32_t(px), int32_t(py)};
    return CheckPointInsideDrawingArea(p);
}

TResult PasteWmf(const QByteArray& wmf, const TInput& input) {
    TResult result;
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return result;
    const TPoint view = kmd->View ? kmd->View->Offset : TPoint{};
    TScale s;
    s.MappingMode = input.MappingMode;
    s.UnitsPerInch = input.UnitsPerInch;
    s.PictureWidth = input.PictureWidth;
    s.PictureHeight = input.PictureHeight;
    // Window and picture start equal, so in the anisotropic mode one logical unit is 0.01 mm until
    // an extent record says otherwise.
    s.WindowX = input.PictureWidth;
    s.WindowY = input.PictureHeight;
    // A metafile without extent records still lands around the view.
    s.Update(view);
    bool skip = false;
    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(std::min<qsizetype>(wmf.size(), INT32_MAX)), 10, true);
    LongWork::ForgetAbort();
    UserAbort = false;
    ObjectIteration::DeselectAllObjects();
    Undo::UndoEnabled = false;
    // Selected once the batch has measured the index blocks.
    std::vector<uint32_t> appended;
    try {
        TKmd::TObjectBatch batch(*kmd);
        QString walkDamage;
        WalkRecords(
            wmf,
            [&](const TRecord& r) {
                switch (r.Function) {
                case META_SETMAPMODE:
                    // The mode alone rescales nothing; the next extent record applies it through
                    // Update.
                    s.MappingMode = r.Param(0);
                    break;
                case META_RESTOREDC:
                    skip = false;
                    break;
                case META_SETWINDOWEXT:
                    // The record stores the height first and the width second. A zero in either is
                    // ignored, since Update divides by both.
                    if (r.Param(0) != 0 && r.Param(1) != 0) {
                        s.WindowX = r.Param(1);
                        s.WindowY = r.Param(0);
                        s.Update(view);
                    }
                    break;
                case META_SETVIEWPORTEXT:
                    s.PictureWidth = r.Param(1);
                    s.PictureHeight = r.Param(0);
                    s.Update(view);
                    break;
                case META_EXCLUDECLIPRECT:
                    // Shapes after this record are left out until a restore record clears the
                    // flag.
                    skip = true;
                    break;
                case META_POLYGON:
                case META_POLYLINE: {
                    const int n = r.Param(0);
                    if (skip || n <= 0)
                        break;
                    // One count word and two words per point: 3 points need 7 words. Returning
                    // false ends the walk, but objects already appended stay.
                    if (uint32_t(n) * 2 + 1 > r.ParamWords) {
                        result.Damage = QStringLiteral("ImpWmf.PasteWmf: damaged metafile record: ") + QString::number(n)
                                        + QStringLiteral(" points in a record of ") + QString::number(r.ParamWords)
                                        + QStringLiteral(" words");
                        return false;
                    }
                    LMain.Init(-1, r.Function == META_POLYGON ? otArea : otLine, 0, 0);
                    for (int i = 0; i < n; ++i) {
                        TPoint p;
                        if (s.Map(r.Param(uint32_t(1 + 2 * i)), r.Param(uint32_t(2 + 2 * i)), p))
                            LMain.AddPoint(p);
                    }
                    // Points that Map rejects are dropped one by one, so a shape partly outside is
                    // kept with the points left, provided there are at least two.
                    if (LMain.nItem >= 2 && kmd->AppendObject(0, 0, isNormal, true, true)) {
                        appended.push_back(MainObjectIndex.Index);
                        ++result.Objects;
                        LongWork::Progress(int(appended.size()), int(std::min<qsizetype>(r.Params - reinterpret_cast<const uint8_t*>(wmf.constData()), INT32_MAX)));
                    }
                    break;
                }
                case META_BITBLT:
                case META_DIBBITBLT:
                case META_STRETCHBLT:
                case META_DIBSTRETCHBLT:
                case META_STRETCHDIB:
                    result.Bitmap = true;
                    break;
                default:
                    // Text records make no object: a pasted drawing's texts have no symbol to take.
                    break;
                }
                LongWork::TestAbort();
                if (UserAbort) {
                    result.Aborted = true;
                    return false;
                }
                return true;
            },
            walkDamage);
        // Damage found in a shape record is more precise and goes first; walkDamage is empty then,
        // because the visitor itself stopped the walk.
        if (result.Damage.isEmpty())
            result.Damage = walkDamage;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("PasteDlg"), QStringLiteral("Command.PasteMetaFile"), ExceptionText(e));
    }
    for (const uint32_t l : appended)
        ObjectIteration::ToggleObjectSelection(l);
    Undo::UndoEnabled = true;
    if (!result.Damage.isEmpty())
        ErrorMessage(result.Damage, QString(), 1118, false);
    if (result.Bitmap) {
        SilentErrorLog(QStringLiteral("ImpWmf.PasteWmf.Cannot Import Bitmap!"));
        ShowMessageBox(QStringLiteral("Cannot Import Bitmap! The pasted picture holds bitmap images, which cannot become "
                                      "map objects: they were left out. ") +
                           (result.Objects > 0 ? QStringLiteral("The rest of the picture came in.")
                                               : QStringLiteral("Nothing else in it could be imported.")),
                       QString(), 1118, Platform::MB_ICONWARNING, false);
    }
    // Stored before KeepSelection, which may drop a selection of more than 1,000 objects.
    if (result.Objects > 0)
        ImportSelection::StoreAppendUndo();
    if (SelectedObjectCount >= 2)
        SingleSelectedObject = 0;
    if (SelectedObjectCount > 0)
        ImportSelection::KeepSelection(WmfMaxSelected);
    kmd->FlushWork();
    LongWork::CloseProgress();
    return result;
}

}  // namespace ImpWmf
