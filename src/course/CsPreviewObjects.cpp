// CsPreviewObjects.cpp — the course preview's objects kept in step with the
// course objects, the course-line pieces of the selected course, and picking
// a course object near a point.
#include "course/Cs.h"

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

// Closing tab for whole-field searches, so that code 3 does not match a field of control 31.
const QString ObjectsTab = QStringLiteral("\t");

QString LineBreakAnd(int64_t n) { return QStringLiteral("\n") + QString::number(n); }

}

// Keeps a list entry and the string of its stored object equal by changing both. An empty string
// removes both: the object is marked deleted and the entry leaves the list, which moves the later
// entries down by one.
void TCs::PreviewListSaveObject(int listIndex, const QString& objectString)
{
    try {
        if (!PreviewList.InRange(listIndex)) {
            InternalErrorMessage(QStringLiteral("TCs.PreviewListSaveObject: Index out of range!"), LineBreakAnd(listIndex));
            return;
        }
        // An unchanged string returns before anything is loaded, so no save and no undo copy
        // arise. UpdatePreviewList relies on this, since it passes every entry.
        if (PreviewList.Strings(listIndex) == objectString)
            return;
        const uint32_t n = uint32_t(PreviewList.GetNum(listIndex));
        // Object indexes run from 1 to nIndex; 0 means that no object belongs to the entry.
        if (n == 0 || n > o->nIndex) {
            InternalErrorMessage(QStringLiteral("TCs.PreviewListSaveObject: Object not found!"), LineBreakAnd(n));
            return;
        }
        if (objectString.isEmpty()) {
            o->GetObject(n, LMain, false);
            // GetObject has loaded the entry of object n into MainObjectIndex, so the status set
            // here belongs to n. Only the index entry is written back; the object's data is left
            // alone.
            MainObjectIndex.Status = isDeleted;
            o->SaveObjectIndex(n);
            PreviewList.Delete(listIndex);
            return;
        }
        if (!o->GetObject(n, LMain, false))
            return;
        // Reported only; the object is still saved below and receives the ordinary preview type.
        if (LMain.ObjectStringType == 253)
            InternalErrorMessage(QStringLiteral("TCs.PreviewListSaveObject(ObjectStringType(Preview): 253, Object: ")
                                 + QString::number(n) + QStringLiteral(")!"));
        // Index entry and object are copied for undo before the new string is set, because LMain
        // holds the only loaded copy of the old state.
        static_cast<TObjectIndex&>(OldMainObjectIndex) = MainObjectIndex;
        OldMainObjectIndex.Index = MainObjectIndex.Index;
        UndoMain.CopyFrom(LMain);
        LMain.ObjectString = objectString;
        LMain.ObjectStringType = ostCsPreview;
        o->SaveObject(n, false, true);
        PreviewList.SetStrings(listIndex, objectString);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.PreviewListSaveObject"), QString::fromUtf8(e.what()));
    }
}

// Renames a control in the preview strings. A change from 31 to 45 turns "Long\tf31\tt32" into
// "Long\tf45\tt32"; the o and d fields are treated alike, and the letter is part of the text
// replaced, so other fields keep their value.
void TCs::UpdatePreviewList(const QString& oldCode, const QString& newCode)
{
    for (int i = 0; i < PreviewList.Count(); ++i) {
        QString s = PreviewList.Strings(i);
        for (const char* letter : {"o", "d", "f", "t"})
            s = CsReplaceWholeFields(s, QLatin1String(letter) + oldCode, QLatin1String(letter) + newCode);
        PreviewListSaveObject(i, s);
    }
}

void TCs::PreviewDeleteCourse(const QString& courseName)
{
    try {
        // Runs from the end because Delete moves the following entries down; going upwards would
        // skip the entry after each deleted one.
        for (int i = PreviewList.High(); i >= 0; --i) {
            if (GetFirstField(PreviewList.Strings(i)) != courseName)
                continue;
            // The object index has to be read first, since after Delete position i holds another
            // entry or none.
            const uint32_t n = uint32_t(PreviewList.GetNum(i));
            PreviewList.Delete(i);
            SetObjectStatusDeleted(n);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.PreviewDeleteCourse.Course: '") + courseName + QLatin1Char('\''),
                             QString::fromUtf8(e.what()));
    }
}

// Deletes a preview object through its list entry. An index that is not in PreviewList has no
// effect, so ordinary map objects passed in by ResetSelectedPreviewObjects are left alone.
void TCs::DeletePreviewObject(uint32_t objectIndex)
{
    try {
        int at = -1;
        for (int i = PreviewList.High(); i >= 0 && at < 0; --i)
            if (uint32_t(PreviewList.GetNum(i)) == objectIndex)
                at = i;
        if (at < 0)
            return;
        // The string is kept by value because it is still needed for the comparison after its
        // entry has gone.
        const QString s = PreviewList.Strings(at);
        PreviewList.Delete(at);
        SetObjectStatusDeleted(objectIndex);
        // Its copies (the same string) go with it.
        for (int i = PreviewList.High(); i >= 0; --i) {
            if (PreviewList.Strings(i) != s)
                continue;
            const uint32_t n = uint32_t(PreviewList.GetNum(i));
            PreviewList.Delete(i);
            SetObjectStatusDeleted(n);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.PreviewListDeleteObject"), QString::fromUtf8(e.what()));
    }
}

// Removes the stored preview objects among the selected ones: the single marked object, or each
// object of a multiple selection.
void TCs::ResetSelectedPreviewObjects()
{
    if (!o)
        return;
    if (SingleSelectedObject != 0) {
        DeletePreviewObject(SingleSelectedObject);
        return;
    }
    if (SelectedObjectCount <= 1)
        return;
    // The indexes are collected before anything is deleted, so the walk does not depend on a
    // selection that changes meanwhile. An object already removed as a copy of an earlier one is
    // no longer in the list, and its own turn does nothing.
    std::vector<uint32_t> selected;
    for (uint32_t l = 1; l <= o->nIndex; ++l)
        if (ObjectIteration::IsObjectSelected(l))
            selected.push_back(l);
    for (uint32_t l : selected)
        DeletePreviewObject(l);
}

void TCs::PreviewDeleteObjects(const QString& code, const QString& course)
{
    try {
        // The parameter is a full course string such as "Long\tc31\tc32". If its name is empty,
        // the entries of all courses are examined.
        const QString courseName = GetFirstField(course);
        const QString courseT = course + ObjectsTab;
        // Looks for the control in the course as passed in, so the caller decides whether that is
        // the state before or after a removal. If "Long" still has c31, "Long\td31" stays while
        // "Long\to31" and the lines from or to 31 are removed.
        const bool controlStays = courseT.contains(ObjectsTab + QStringLiteral("c") + code + ObjectsTab);
        auto names = [&](const QString& e, const char* letter) {
            return e.contains(ObjectsTab + QLatin1String(letter) + code + ObjectsTab);
        };
        for (int i = PreviewList.High(); i >= 0; --i) {
            if (!PreviewList.InRange(i)) {
                InternalErrorMessage(QStringLiteral("TCs.PreviewListDeleteObject: Index out of range!"), LineBreakAnd(i));
                continue;
            }
            // The added tab lets a field at the end of the entry match as a whole field.
            const QString e = PreviewList.Strings(i) + ObjectsTab;
            if (!courseName.isEmpty() && GetFirstField(e) != courseName)
                continue;
            // A control's number stays while the control is still in the course.
            const bool remove =
                names(e, "o") || (names(e, "d") && !controlStays) || names(e, "f") || names(e, "t");
            if (!remove)
                continue;
            const uint32_t n = uint32_t(PreviewList.GetNum(i));
            PreviewList.Delete(i);
            SetObjectStatusDeleted(n);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.PreviewDeleteObject.Code: '") + code + QLatin1Char('\''),
                             QString::fromUtf8(e.what()));
    }
}

// With no preview course, objects are accepted for view types outside 2 to 4. Inside that range
// the first field must be empty as well, so "\to31" passes and "Long\to31" does not.
bool TCs::IsObjectFromPreviewCourse(const QString& objectString, uint8_t viewType) const
{
    if (PreviewCourse.isEmpty() && (viewType < 2 || viewType > 4))
        return true;
    return GetFirstField(objectString) == PreviewCourse;
}

// ---- Connection lines ------------------------------------------------------------

bool TCs::IsNearConnectionLine(const TPoint& p, int& lineIndex) const
{
    try {
        // Reaches 30 percent further than the normal selection distance: 100 becomes 130.
        const int32_t tolerance = Calc::RoundToInt32(Check::SelectToleranceDistance() * 1.3);
        // The first line within reach wins, not the nearest one. lineIndex is written only on a
        // hit and otherwise keeps the caller's value.
        for (size_t i = 0; i < ConnectionLineList.size(); ++i) {
            const TConnectionLine& line = ConnectionLineList[i];
            // The piece that shows between the gaps at both objects.
            const TPoint a = Calc::GetPointOnLineAtDistance(line.pt1, line.pt2, line.dist1);
            const TPoint b = Calc::GetPointOnLineAtDistance(line.pt2, line.pt1, line.dist2);
            if (Calc::IsPointNearLineSegment(p, a, b, tolerance)) {
                lineIndex = int(i);
                return true;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.IsNearConnectionLine"), QString::fromUtf8(e.what()));
    }
    return false;
}

bool TCs::IsNearConnectionLine(const TPoint& p) const
{
    int lineIndex = -1;
    return IsNearConnectionLine(p, lineIndex);
}

int TCs::GetConnectionLineIndexByFromControl(const TPoint& p) const
{
    // Searched from the end, so the latest of several lines leaving the same point is returned.
    // The point has to coincide with pt1; there is no tolerance.
    for (int i = int(ConnectionLineList.size()) - 1; i >= 0; --i)
        if (Calc::GetPoint2PointDistance(ConnectionLineList[size_t(i)].pt1, p) == 0)
            return i;
    return -1;
}

// Gives the far end of the line that starts at p. If there is none, p itself is returned and gap
// is left as passed in, so the caller must set it beforehand.
TPoint TCs::GetConnectionLineEndpoint(const TPoint& p, int32_t& gap) const
{
    const int i = GetConnectionLineIndexByFromControl(p);
    if (i < 0)
        return p;
    gap = ConnectionLineList[size_t(i)].dist2;
    return ConnectionLineList[size_t(i)].pt2;
}

// ---- Picking ---------------------------------------------------------------------

bool TCs::CheckAndSelectCsObjectNear(const TPoint& p, int32_t tolerance, bool startControlFinish, bool select)
{
    // Reset before the early returns, so that CheckCsMarkedRouteNear cannot see the symbol of an
    // earlier search.
    PickedSym = 0;
    if (!o || !o->Symbols || !o->Symbols->IsCourseSymbol())
        return false;
    try {
        const int32_t activeKind = o->Symbols->ActSym->CsObjType;
        // Reading the candidates changes the current index entry; this copy brings it back unless
        // an object gets selected.
        const TMainObjectIndex keep = MainObjectIndex;
        // Starting at the tolerance makes it the limit as well. The comparison below is strict, so
        // an object exactly at the tolerance is not picked, and of two equally near objects the
        // first in the list stays.
        int32_t best = tolerance;
        uint32_t found = 0;
        QString foundCode;
        TZelkObject object(TZelkObject::TGrowOnDemand{64});
        TZelkObject foundObject(TZelkObject::TGrowOnDemand{64});
        for (int i = 0; i < ObjectList.Count(); ++i) {
            const QString& s = ObjectList.Strings(i);
            if (GetStrField(s, u'Y') == QLatin1String("t"))
                continue;
            // Each entry's own object: a start and a finish may share a code.
            const uint32_t n = uint32_t(ObjectList.GetNum(i));
            const TObjectIndex* e = n > 0 ? o->Entry(n) : nullptr;
            if (!e || !e->IsLive() || !o->GetObject(n, object, false) || object.nItem == 0)
                continue;
            const TBaseSym* sym = object.Sym > 0 ? o->Symbols->FindSymbol(object.Sym) : nullptr;
            if (!sym)
                continue;
            const int32_t kind = sym->CsObjType;
            // Objects of the active symbol's kind and marked routes can be picked. With
            // startControlFinish, the kinds up to csFinish stand in for each other, so a start can
            // be found while a control symbol is active.
            const bool candidate = kind == activeKind || kind == csMarkedRoute
                                   || (startControlFinish && kind <= csFinish && activeKind <= csFinish);
            if (!candidate)
                continue;
            // Distance to the first point, replaced for line objects by the distance to the line
            // itself when CheckLineEx succeeds.
            int32_t d = Calc::GetPoint2PointDistance(p, object.Poly[0]);
            int32_t lineDistance = 0;
            if (object.Otp == otLine && Check::CheckLineEx(p, object, true, lineDistance))
                d = lineDistance;
            if (d < best) {
                best = d;
                found = n;
                foundCode = GetStrField(s, u'a');
                // Copied because object is refilled by the next list entry, while the selection
                // below needs the geometry of the nearest one.
                foundObject.CopyFrom(object);
                PickedSym = object.Sym;
            }
        }
        if (select && found != 0) {
            // Index entry and LMain are set together so that both describe the found object; the
            // box is told only afterwards and then reads its data anew.
            o->GetObjectIndex(found, false);
            LMain.CopyFrom(foundObject);
            if (CsBoxListener) {
                CsBoxListener->SelectCsObjectInListBox(foundCode);
                CsBoxListener->LoadDataFromParameterStrings();
            }
        } else {
            MainObjectIndex = keep;
        }
        return found != 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsSys.CheckAndSelectCsObjectNear"), QString::fromUtf8(e.what()));
        return false;
    }
}

// True only if the nearest object that can be picked is a marked route; a nearer object of the
// active kind hides it. The test against 0 keeps a symbol number of 0 from counting as a match.
// Nothing is selected.
bool TCs::CheckCsMarkedRouteNear(const TPoint& p, int32_t tolerance)
{
    return CheckAndSelectCsObjectNear(p, tolerance, false, false) && PickedSym != 0
           && PickedSym == SymbolNumbers.MarkedRoute;
}
