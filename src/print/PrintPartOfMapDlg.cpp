// PrintPartOfMapDlg.cpp — named print rectangles, import, check and saving.
#include "print/PrintPartOfMapDlg.h"

#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/Print.h"

namespace PrintPartOfMap {

namespace {

// Masks out the low eight bits of a coordinate, so vertices that differ in those bits alone
// compare as equal.
constexpr int32_t NoFlags = ~0xFF;

void Normalize(LRect& r) {
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
}

}

// Falls back to the extent whenever the vertices do not describe an upright rectangle. The size of
// Poly is tested besides nItem because the first three vertices are read directly.
LRect RectangleFromObject(const TZelkObject& o, const LRect& extent) {
    const bool shape = o.Otp == 2 || o.Otp == 3 || o.Otp == 7;
    if (!shape || (o.nItem != 4 && o.nItem != 5) || o.Poly.size() < 3)
        return extent;
    const TPoint a = o.Poly[0], b = o.Poly[1], c = o.Poly[2];
    // One shared coordinate makes the first edge vertical or horizontal. The third vertex is then
    // taken as the corner opposite the first: (0,0), (2560,0), (2560,5120) gives 0, 0, 2560, 5120.
    const bool axisParallel = (a.x & NoFlags) == (b.x & NoFlags) || (a.y & NoFlags) == (b.y & NoFlags);
    if (!axisParallel)
        return extent;
    LRect r{a.x & NoFlags, a.y & NoFlags, c.x & NoFlags, c.y & NoFlags};
    // The outline may start at any corner and run either way, so the corners are put in ascending
    // order before they are returned.
    Normalize(r);
    return r;
}

// A single selected object takes precedence over the selection count. If its index entry cannot be
// read the result is false and r stays as it was; if just the object itself cannot be read, its
// index extent serves instead.
bool RectangleFromSelection(TKmd& kmd, LRect& r) {
    if (SingleSelectedObject != 0) {
        if (!kmd.GetObjectIndex(SingleSelectedObject, false))
            return false;
        const LRect extent = MainObjectIndex.rc;
        TZelkObject object;
        r = kmd.GetObject(SingleSelectedObject, object, false) ? RectangleFromObject(object, extent) : extent;
        return true;
    }
    if (SelectedObjectCount == 0)
        return false;
    // The extent is handed over in the global SelectionExtent, so this call has to come before the
    // read.
    Check::GetSelectionExtent();
    r = SelectionExtent;
    return true;
}

bool ImportOffset(const TScaleAndCooSystem& current, const QString& otherScaleCs, int32_t& dx, int32_t& dy) {
    TScaleAndCooSystem other;
    other.LoadFromParameterString(otherScaleCs);
    if (!current.IsRealWorldCord || !other.IsRealWorldCord || other.MapScale != current.MapScale ||
        other.GridZone != current.GridZone)
        return false;
    if (other.RealWorldOfsX == current.RealWorldOfsX && other.RealWorldOfsY == current.RealWorldOfsY)
        return false;
    // The shift is the other map's offset minus this one's: 610000 against 600000 moves the
    // rectangles by +10000 m, converted to map units. On a false return dx and dy are not written.
    dx = RealWorldDistance2Zelk(current, double(other.RealWorldOfsX) - current.RealWorldOfsX);
    dy = RealWorldDistance2Zelk(current, double(other.RealWorldOfsY) - current.RealWorldOfsY);
    return true;
}

void ShiftRectangles(TNumStringList& list, int32_t dx, int32_t dy) {
    for (int i = 0; i < list.Count(); ++i) {
        LRect r = RectangleOf(list.Strings(i));
        r.x1 += dx;
        r.x2 += dx;
        r.y1 += dy;
        r.y2 += dy;
        // The entry is put together again from its first field and the moved rectangle; the name
        // itself does not change.
        list.SetStrings(i, RectangleString(GetFirstField(list.Strings(i)), r));
    }
}

// Works in two passes: the first collects all clashing names, which decides the kind of question
// and its text, and the second adds, replaces or renames entry by entry. The working list is
// changed in place as the answers come in.
void MergeImported(TNumStringList& working, const TNumStringList& imported, const TRenameHook& rename) {
    QStringList clashes;
    for (int i = 0; i < imported.Count(); ++i) {
        const QString name = GetFirstField(imported.Strings(i));
        if (working.IndexOfFirst(name) >= 0)
            clashes << name;
    }
    const QString clashText = clashes.join(QLatin1Char('\n'));
    // 0 ask, 1 yes to all, 2 no to all.
    int32_t all = 0;
    // Names in the imported list count as taken too. If A and A_1 are imported and A clashes, A_1
    // is refused as its new name, since that entry brings the name itself.
    auto taken = [&](const QString& name) { return working.IndexOfFirst(name) >= 0 || imported.IndexOfFirst(name) >= 0; };
    for (int i = 0; i < imported.Count(); ++i) {
        const QString s = imported.Strings(i);
        const QString name = GetFirstField(s);
        const int existing = working.IndexOfFirst(name);
        if (existing < 0) {
            working.Add(s);
            continue;
        }
        // After "no to all" this stays false without a further question, but each kept clash still
        // goes through the renaming below.
        bool replace = all == 1;
        if (all == 0) {
            if (clashes.size() == 1) {
                replace = AskYesNo(s_ThisNameAlreadyExistsReplace, clashText, 1116) == Platform::IDYES;
            } else {
                switch (AskYesNoYesToAllNoToAll(s_ThisNameAlreadyExistsReplace, clashText, 1116)) {
                case Platform::IDYES: replace = true; break;
                case Platform::mrYesToAll: replace = true; all = 1; break;
                case Platform::mrNoToAll: all = 2; break;
                default: break;
                }
            }
        }
        if (replace) {
            working.SetStrings(existing, s);
            continue;
        }
        // A kept clash comes in under a name of its own.
        QString newName = name + QStringLiteral("_1");
        bool named = false;
        // A refused name goes back to the hook as the next proposal, until it is accepted or the
        // hook returns false. With no hook set the loop does not run and the entry is left out.
        while (rename && rename(newName)) {
            newName = newName.trimmed();
            if (!newName.isEmpty() && !taken(newName)) {
                named = true;
                break;
            }
            ErrorMessage(s_ThisNameAlreadyExistsPleaseUseAnotherOne, newName, 0);
        }
        if (!named)
            continue;
        QString renamed = s;
        SetFirstField(renamed, newName);
        working.Add(renamed);
    }
}

bool CheckPrintRectangle(const LRect& r) {
    bool ok = CheckRectangleInsideDrawingArea(r);
    // The size tests run only while the rectangle has passed so far, so at most one specific
    // message appears before the general one below.
    if (ok && r.x2 == r.x1) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.Check: size width = 0"));
        ok = false;
    }
    if (ok && r.y2 == r.y1) {
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.Check: size height = 0"));
        ok = false;
    }
    if (!ok)
        InternalErrorMessage(QStringLiteral("TPrintPartOfMapDlg.Check: The print rectangle is outside the drawing area!"));
    return ok;
}

void SaveDataToParamaterStrings(TKmd& kmd, const LRect& printRect, double horOverlapMm, double verOverlapMm,
                                int32_t referencePointIndex, TNumStringList& rectangles) {
    ReportInternalErrors("TPrintPartOfMapDlg.SaveDataToParamaterStrings", [&] {
        TPrintState& s = PrintState();
        s.PrintRect = printRect;
        SetRectangleFields(kmd.PrintPar, printRect);
        // Overlaps are kept as hundredths of a millimetre in 16 bits, which limits them to 327.67
        // mm. The print string is written from the rounded value, so both agree: 5.254 becomes 525
        // and is stored as 5.25.
        s.HorOverlap = int16_t(Calc::RoundToInt32(horOverlapMm * 100));
        s.VerOverlap = int16_t(Calc::RoundToInt32(verOverlapMm * 100));
        SetFloatField(kmd.PrintPar, QLatin1Char('x'), s.HorOverlap / 100.0, 2);
        SetFloatField(kmd.PrintPar, QLatin1Char('y'), s.VerOverlap / 100.0, 2);
        SetIntField(kmd.PrintPar, QLatin1Char('p'), referencePointIndex);
        kmd.SavePStringType(kmd.PrintPar, 1026);
        // The edited list replaces the document's whole list before it is stored, so a rectangle
        // missing from it is gone from the document as well.
        kmd.PrintAndExportRectangleList = rectangles;
        kmd.SavePStringList(kmd.PrintAndExportRectangleList, 29);
    });
}

}
