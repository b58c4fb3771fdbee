// ChangeSymbolSelectedObjects.cpp — the shared rule and change of one object
// for a new symbol, and the run over the selected objects.
#include "document/ChangeSymbolSelectedObjects.h"

#include <cmath>
#include <exception>
#include <vector>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdCourse.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/ObjectLayout.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace ChangeSymbolSelectedObjects {

// Decides which objects may take another symbol and converts them to the new symbol's type.
// IsChangeAllowed judges a pair of types, ChangeMain converts one object in memory, and
// ChangeSelected loads, checks, converts and saves the selected objects in turn. IsFunctionEnabled
// uses the same type rule for a single object, but with several selected it leaves the check to
// the run. The edit object LMain, the selection, HitHoleIndex and UserAbort are shared state that
// these functions read or set.
bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols || KmdFeatures::IsCoursePreview(*kmd))
        return false;
    const TSymbols& symbols = *kmd->Symbols;
    if (!symbols.IsOneSymbolSelected() || !symbols.ActSym || symbols.SymEditor || kmd->EditLayout)
        return false;
    const bool single = SingleSelectedObject != 0;
    if ((!single && SelectedObjectCount < 2) || HitHoleIndex > 0)
        return false;
    if (KmdFeatures::IsCourseSetting(*kmd)) {
        // Once a course symbol or a course object is involved, both sides must fit: a course
        // object with an ordinary symbol active gives false, and so does an ordinary object with a
        // course symbol.
        if (symbols.IsCourseSymbol() || KmdCourse::IsCsSymbolObjectSelected(*kmd))
            return symbols.IsCourseSymbol() && KmdCourse::AreSelectedObjectsOfActiveCsType(*kmd);
        return true;
    }
    if (SelectedObjectCount >= 2)
        return true;
    if (!kmd->GetObjectIndex(SingleSelectedObject, false))
        return false;
    const uint8_t otp = MainObjectIndex.ObjType;
    if (otp == otLine && symbols.ActSym->Otp == otArea) {
        // Read into a copy of its own: the edit object may hold a draft.
        TZelkObject line;
        if (!kmd->GetObject(SingleSelectedObject, line, false) || line.GetNumberOfCoordinates() < 3)
            return false;
        return true;
    }
    return IsChangeAllowed(otp, symbols.ActSym->Otp);
}

// The answer depends on more than the two types: HitHoleIndex and, for a line and an area symbol,
// the single selection and LMain's coordinate count are read too. In that case LMain must already
// hold the object.
bool IsChangeAllowed(uint8_t otp, uint8_t symOtp)
{
    // An area with a selected hole changes nothing: the hole is what is being edited.
    if (otp == otArea && HitHoleIndex > 0)
        return false;
    switch (otp) {
    case otPoint:
        return symOtp == otPoint;
    case otLine:
        if (symOtp == otArea && SingleSelectedObject != 0 && SelectedObjectCount <= 1
            && LMain.GetNumberOfCoordinates() < 3)
            return false;
        [[fallthrough]];
    case otArea:
        return symOtp == otLine || symOtp == otArea || symOtp == otLineText;
    case otUnformattedText:
    case otFormattedText:
        return symOtp == otUnformattedText || symOtp == otLineText;
    case otLineText:
        return symOtp == otLine || symOtp == otArea || symOtp == otUnformattedText || symOtp == otLineText;
    case otRectangle:
        return symOtp == otLine || symOtp == otArea || symOtp == otRectangle;
    default:
        return false;
    }
}

namespace {

bool IsLineOrArea(uint8_t t) { return t == otLine || t == otArea; }

// A line text becomes a text: its direction as the angle, five coordinates.
void LineTextToText(TZelkObject& o)
{
    o.Otp = otUnformattedText;
    if (o.nItem >= 2) {
        // The factor is 1800/π, which turns radians into tenths of a degree: π/2 gives 900.
        const double a = Calc::GetLineAngle(o.Poly[0], o.Poly[o.nItem - 1]) * 572.9577951308232;
        o.Ang = Calc::TrimAngle(int16_t(std::lround(a)), 1800);
    }
    if (o.nItem > 5)
        o.nItem = 5;
    // Short lines are filled up with their last point: A, B becomes A, B, B, B, B. An empty object
    // stays empty.
    while (o.nItem > 0 && o.nItem < 5)
        o.AddPoint(o.Poly[o.nItem - 1]);
}

// A text becomes a line text from its anchor along the baseline of its box.
void TextToLineText(TZelkObject& o, const TBaseSym& s)
{
    // Set ahead of the layout call, which is given nothing but the object and so learns of the new
    // symbol only from here.
    o.Sym = s.SymNum;
    ObjectLayout::TextObjectLayout(o);
    o.Otp = otLineText;
    if (o.nItem >= 3) {
        // The second point is the anchor moved by the box's edge from point 1 to point 2: with x
        // values 100, 90 and 290 it lands at 300. The unsigned arithmetic lets an overflow wrap
        // instead of being undefined.
        o.Poly[1].x = int32_t(uint32_t(o.Poly[0].x) + uint32_t(o.Poly[2].x) - uint32_t(o.Poly[1].x));
        o.Poly[1].y = int32_t(uint32_t(o.Poly[0].y) + uint32_t(o.Poly[2].y) - uint32_t(o.Poly[1].y));
    }
    o.nItem = 2;
}

}

// The branches look at the object's old type, so the symbol number and the type are written only
// after them. On false the object may already be partly changed, and the caller must not save it.
bool ChangeMain(TZelkObject& o, const TBaseSym& s)
{
    try {
        // A line has no holes, so only the outer ring is kept.
        if (o.Otp == otArea && s.Otp == otLine)
            o.nItem = o.CountPolyItemsUntilHole();
        if (o.Otp == otLineText && IsLineOrArea(s.Otp))
            o.Text.clear();
        else if (o.Otp == otLineText && s.Otp == otUnformattedText)
            LineTextToText(o);
        else if (o.Otp == otUnformattedText && s.Otp == otLineText)
            TextToLineText(o, s);
        else if (IsLineOrArea(o.Otp) && s.Otp == otLineText) {
            o.Otp = otLineText;
            o.Text = QStringLiteral("LTEXT");
        } else if (o.Otp == otRectangle && IsLineOrArea(s.Otp))
            o.ConvertRectangleToLineOrArea(s.SymNum, s.Otp);
        o.Sym = s.SymNum;
        // A formatted text keeps its type and takes the symbol number alone.
        if (o.Otp != otFormattedText) {
            if (o.Otp == otLine && s.Otp == otArea && o.nItem < 3)
                return false;
            o.Otp = s.Otp;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ChangeSymbolSelectedObjects.ChangeMain"), QString::fromUtf8(e.what()));
        return false;
    }
}

TResult ChangeSelected(const TBaseSym& target)
{
    TResult r;
    TKmd* kmd = CurrentKmd;
    if (!kmd || SelectedObjectCount < 2)
        return r;
    std::vector<uint32_t> selected;
    selected.reserve(SelectedObjectCount);
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject())
        selected.push_back(MainObjectIndex.Index);

    PrepareObjectChange(0, SelectedObjectCount);
    struct TRecordingBack {
        ~TRecordingBack()
        {
            Undo::UndoEnabled = true;
            LongWork::CloseProgress();
            LongWork::ClearHintOnStatusBar();
        }
    } back;
    Undo::UndoEnabled = false;
    LongWork::ShowProgressOnStatusBar(QString(), QStringLiteral(" ; ") + s_ObjectsChanged + QStringLiteral("..."),
                                      int(kmd->nIndex), 100, true);
    UserAbort = false;
    try {
        for (const uint32_t l : selected) {
            if (UserAbort) {
                r.Aborted = true;
                break;
            }
            // The order counts: LMain must be loaded before it is judged and changed, and an
            // object is counted only after its save succeeded.
            if (kmd->GetLMainObject(l) && IsChangeAllowed(LMain.Otp, target.Otp) && ChangeMain(LMain, target)
                && kmd->SaveObject(l, true, true))
                ++r.Changed;
            LongWork::Progress(int(r.Changed), int(l));
            // Zero passes the first test as well, so until something has changed the abort is
            // tested after each object.
            if (r.Changed % 10 == 0 || l % 100 == 0)
                LongWork::TestAbort();
        }
        // Catches an Escape noticed after the last object, when the loop does not come round
        // again.
        if (UserAbort)
            r.Aborted = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ChangeSymbolSelectedObjects.Command"), QString::fromUtf8(e.what()));
    }
    UserAbort = false;
    return r;
}

}
