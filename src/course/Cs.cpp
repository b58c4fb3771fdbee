// Cs.cpp — the course-setting model: its lists, object access and deletion,
// text blocks and the glue to the course box.
#include "course/Cs.h"

#include <algorithm>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "course/CsAutoCd.h"
#include "course/CsCompatibilityCheck.h"
#include "document/KmdCourse.h"
#include "document/KmdParts.h"
#include "document/KmdFeatures.h"
#include "document/KmdFileParts.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Language.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

QString Num(int64_t n) { return QString::number(n); }
QString LineBreakAnd(int64_t n) { return QStringLiteral("\n") + Num(n); }

// Restores IsPreview when a routine that switched it off ends.
struct TPreviewOff {
    // Restoring in the destructor covers early returns and exceptions too, so the flag cannot stay
    // switched off by accident. Flag is a reference and must outlive this object.
    explicit TPreviewOff(bool& flag) : Flag(flag), Saved(flag) { Flag = false; }
    ~TPreviewOff() { Flag = Saved; }
    bool& Flag;
    bool Saved;
};

}

TCs::TCs(TKmd* owner) : o(owner)
{
    try {
        // The position in this list is the kind index used by IsObjTypeUsed and GetCsTypeIndex.
        // GetCsLetterFromIndex has its own array in the same order, so a new kind must go into
        // both at the same place.
        ObjectTypeList = {QStringLiteral("s"), QStringLiteral("c"), QStringLiteral("f"), QStringLiteral("m"),
                          QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("u"), QStringLiteral("v"),
                          QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("q")};
        RouteAnalyzer = std::make_unique<TRouteAnalyzer>(this);
        FeaturesRunnability = std::make_unique<TFeaturesRunnability>(owner);
        Canvases = std::make_unique<TCanvases>(owner);
        // One buffer for the life of the model: GetObject loads the found map object into it, and
        // each further hit overwrites the one before.
        CsObj = std::make_unique<TZelkObject>(TZelkObject::TGrowOnDemand{64});
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.Create"), QString::fromUtf8(e.what()));
    }
}

// o points back to the owner, which this object does not own, so the pointer is dropped and not
// deleted.
TCs::~TCs() { o = nullptr; }

void UpdateCsPreview()
{
    if (UpdateCsPreviewHook)
        UpdateCsPreviewHook();
}

// ---- Loading -----------------------------------------------------------------

void TCs::SortObjectList()
{
    // Text and object number are sorted as a pair, since a row is of use only while its number
    // still leads to the object of its text.
    struct TItem {
        QString S;
        int32_t Num;
    };
    std::vector<TItem> items;
    items.reserve(size_t(ObjectList.Count()));
    for (int i = 0; i < ObjectList.Count(); ++i)
        items.push_back({ObjectList.Strings(i), ObjectList.GetNum(i)});
    // Whole object strings are compared without regard to case; the stable sort leaves equal ones
    // in the order in which they were loaded.
    std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) {
        return a.S.compare(b.S, Qt::CaseInsensitive) < 0;
    });
    ObjectList.Clear();
    for (const TItem& item : items)
        ObjectList.AddNum(item.S, item.Num);
}

bool TCs::LoadCourseSettingAndPreviewObjects(const QString& selectedCode)
{
    // Rebuilds both lists from the object index and then brings the course box in line with them.
    // Other methods call it after a change instead of patching the rows one by one.
    if (!IsCourseSetting || !o)
        return false;
    // Read before the rows are filled again, as the fallback for a selectedCode that no row has.
    const int rowBefore = CsBoxListener ? CsBoxListener->SelectedCsObjectRow() : -1;
    try {
        ObjectList.Clear();
        PreviewList.Clear();
        // The global entry is put back after the loop, so the caller's current object is still the
        // current one afterwards.
        const TMainObjectIndex keep = MainObjectIndex;
        TZelkObject object(TZelkObject::TGrowOnDemand{64});
        // Object numbers start at 1 and nIndex itself is valid; 0 is kept for rows without a map
        // object.
        for (uint32_t l = 1; l <= o->nIndex; ++l) {
            // The entries in memory tell the view type: only those of course
            // objects and preview objects are read.
            const TObjectIndex* e = o->Entry(l);
            if (!e || !e->IsLive() || e->ViewType < 1 || e->ViewType > 3)
                continue;
            if (!o->GetObject(l, object, false))
                continue;
            if (e->ViewType == 1) {
                if (object.IsCsObject())
                    ObjectList.AddNum(object.ObjectString, int32_t(l));
            } else if (object.IsCsPreview()) {
                PreviewList.AddNum(object.ObjectString, int32_t(l));
            }
        }
        MainObjectIndex = keep;
        // Text blocks have no map object and get the number 0, which other methods test before
        // they look up an entry. They are added before sorting so that they fall in among the
        // objects.
        for (int i = 0; i < TextBlockList.Count(); ++i)
            ObjectList.AddNum(TextBlockList.Strings(i), 0);
        SortObjectList();
    } catch (const std::exception& e) {
        // A failure here is reported, but the box is still filled with what was read; only a
        // failure in the second part makes the result false.
        InternalErrorMessage(QStringLiteral("TCs.LoadCourseSetting.LoadCourseSetting()"), QString::fromUtf8(e.what()));
    }
    try {
        if (CsBoxListener) {
            QStringList codes;
            QList<int32_t> numbers;
            int row = -1;
            // The box gets a row for every entry in the same order, because its row number is
            // later used directly as an index into ObjectList.
            for (int i = 0; i < ObjectList.Count(); ++i) {
                codes << GetStrField(ObjectList.Strings(i), u'a');
                numbers << ObjectList.GetNum(i);
                // Only the first row with the code is taken, compared without regard to case.
                if (row < 0 && codes.back().compare(selectedCode, Qt::CaseInsensitive) == 0)
                    row = i;
            }
            CsBoxListener->FillCsObjectRows(codes, numbers);
            CsBoxListener->SelectCsObjectInListBox(row >= 0 ? row : rowBefore);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.LoadCourseSetting.UpdateCsObjectsInListBox"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TCs::RestoreLoadCourseSettingAndPreviewObjects(uint32_t objectIndex)
{
    if (!IsCourseSetting || !o)
        return;
    TZelkObject object(TZelkObject::TGrowOnDemand{64});
    if (!o->GetObject(objectIndex, object, false))
        return;
    // Reloading the lists and the box may work on the global entry, so the one of the restored
    // object is kept and set again at the end.
    const TMainObjectIndex entry = MainObjectIndex;
    const QString code = GetStrField(object.ObjectString, u'a');
    const TBaseSym* sym = object.Sym > 0 && o->Symbols ? o->Symbols->FindSymbol(object.Sym) : nullptr;
    bool isInteger = false;
    const int32_t value = code.toInt(&isInteger);
    // Only a control whose code is a whole number counts as last used: "31" is taken over, "A1" is
    // not.
    if (sym && sym->IsCourseSymbol() && sym->CsObjType == csControl && isInteger)
        LastUsedControlCode = value;
    LoadCourseSettingAndPreviewObjects(code);
    // The box reads its data only after the lists are rebuilt; before that its rows could still
    // lack the restored object.
    if (CsBoxListener)
        CsBoxListener->LoadDataFromParameterStrings();
    MainObjectIndex = entry;
}

// ---- Object access -----------------------------------------------------------

bool TCs::GetObject(const QString& code, QString& objectString)
{
    // Finds a code by exact comparison, case included. CsObj is filled only by a live map object;
    // for a text block it keeps what it held, so a true result alone says nothing about its
    // content.
    if (!MapIsOpen || !o)
        return false;
    bool result = false;
    for (int i = 0; i < ObjectList.Count(); ++i) {
        const QString& s = ObjectList.Strings(i);
        if (GetStrField(s, u'a') != code)
            continue;
        // Set at every match, even if the map object then turns out not to be live, so the string
        // may have changed although the result is false.
        objectString = s;
        if (GetStrField(s, u'Y') == QLatin1String("t")) {
            // A text block is no map object: nothing to load, look on.
            result = true;
            // A map object with the same code further down the list still takes precedence over
            // the text block; if there is none, the block's string is returned.
            continue;
        }
        const uint32_t n = uint32_t(ObjectList.GetNum(i));
        const TObjectIndex* e = n > 0 ? o->Entry(n) : nullptr;
        if (e && e->IsLive() && o->GetObject(n, *CsObj, false))
            return true;
    }
    return result;
}

void TCs::ObjectListSaveObject(int listIndex, const QString& objectString)
{
    // IsPreview stays off during the whole save and gets its old value back on each way out.
    TPreviewOff previewOff(IsPreview);
    if (!ObjectList.InRange(listIndex)) {
        InternalErrorMessage(QStringLiteral("TCs.ObjectListSaveObject: Index out of range!"), LineBreakAnd(listIndex));
        return;
    }
    // An unchanged string ends here, so neither the object nor the undo copies are touched.
    if (ObjectList.Strings(listIndex) == objectString)
        return;
    const uint32_t n = uint32_t(ObjectList.GetNum(listIndex));
    // A text block has the number 0 and is refused here, as it cannot be saved as a map object.
    if (n == 0 || n > o->nIndex || !o->GetObject(n, LMain, false)) {
        InternalErrorMessage(QStringLiteral("TCs.ObjectListSaveObject: Object not found!"), LineBreakAnd(n));
        return;
    }
    // The old entry and the old object are copied before LMain is changed. The cast copies only
    // the base part of the entry, so Index is copied separately.
    static_cast<TObjectIndex&>(OldMainObjectIndex) = MainObjectIndex;
    OldMainObjectIndex.Index = MainObjectIndex.Index;
    UndoMain.CopyFrom(LMain);
    LMain.ObjectString = objectString;
    LMain.ObjectStringType = ostCsObject;
    o->SaveObject(n, false, true);
    // The list follows only after the object is saved. The row keeps its place even if the new
    // text would sort elsewhere, so row numbers held by the caller remain valid.
    ObjectList.SetStrings(listIndex, objectString);
}

void TCs::SetObjectStatusDeleted(uint32_t objectIndex)
{
    // GetObjectIndex brings the entry into MainObjectIndex, which the next lines change and write
    // back. There is no undo step, and ObjectList is left as it is.
    if (objectIndex == 0 || objectIndex > o->nIndex || !o->GetObjectIndex(objectIndex, false))
        return;
    MainObjectIndex.Status = isDeleted;
    o->SaveObjectIndex(objectIndex);
}

bool TCs::DeleteObject(uint32_t objectIndex)
{
    // False means that the object is still there: a bad number, an error, or a course that uses
    // it.
    if (!MapIsOpen || !o || objectIndex == 0 || objectIndex > o->nIndex)
        return false;
    try {
        o->GetObjectIndex(objectIndex, false);
        const uint8_t viewType = MainObjectIndex.ViewType;
        const bool courseObjectEntry = viewType == 1;
        // The box stores its data before anything is deleted, because it is loaded anew from the
        // strings at the end.
        if (courseObjectEntry && CsBoxListener)
            CsBoxListener->SaveDataToParamaterStrings();
        // The entry is read again because calls made in between may have moved MainObjectIndex to
        // another object. The undo step is stored before the status changes, so it holds the live
        // state.
        auto deleteForUndo = [&] {
            o->GetObjectIndex(objectIndex, false);
            Undo::StoreUndo(Undo::ukDeleted, objectIndex, 0, 0);
            MainObjectIndex.Status = isDeletedForUndo;
            o->SaveObjectIndex(objectIndex);
        };
        // Preview and temporary objects are made anew by the preview: they go
        // without an undo step. A course object keeps its checks even then, so
        // that no course is left naming a control that is gone.
        if (IsPreview && viewType >= 2 && viewType <= 4) {
            MainObjectIndex.Status = isDeleted;
            o->SaveObjectIndex(objectIndex);
            return true;
        }
        // An object that is not in ObjectList cannot be named by a course through the list, so it
        // goes without the course check.
        bool listed = false;
        for (int i = 0; i < ObjectList.Count() && !listed; ++i)
            listed = uint32_t(ObjectList.GetNum(i)) == objectIndex;
        if (!listed) {
            deleteForUndo();
        } else {
            TZelkObject object(TZelkObject::TGrowOnDemand{64});
            if (!o->GetObject(objectIndex, object, false)) {
                InternalErrorMessage(QStringLiteral("TCs.DeleteObject: Course setting object not found!!"),
                                     LineBreakAnd(objectIndex));
                return true;
            }
            const QString code = GetStrField(object.ObjectString, u'a');
            // Courses name an object by type letter and code together: type c with code 31 gives
            // the key "c31".
            const QString key = GetStrField(object.ObjectString, u'Y') + code;
            QString courses;
            bool usedInSelected = false;
            if (CsCheckObjectInCourses(key, courses, usedInSelected)) {
                // If the selected course uses the object, it is taken out of that course and stays
                // on the map; otherwise a message names the courses. Either way the object itself
                // is not deleted.
                if (IsCourseSelected() && usedInSelected)
                    RemoveCsObjectFromSelectedCourse(key);
                else
                    ShowCsObjectUsedInCoursesError(code, courses);
                return false;
            }
            // The preview objects made for this code go first, and only then the course object
            // itself.
            PreviewDeleteObjects(code, QString());
            for (int i = 0; i < ObjectList.Count(); ++i) {
                if (GetStrField(ObjectList.Strings(i), u'a') != code)
                    continue;
                const uint32_t n = uint32_t(ObjectList.GetNum(i));
                const TObjectIndex* e = n > 0 ? o->Entry(n) : nullptr;
                if (e && e->IsLive()) {
                    ObjectList.Delete(i);
                    break;
                }
            }
            deleteForUndo();
        }
        // Only a course object changes the lists, so the reload and the repaint are spared for
        // other objects.
        if (courseObjectEntry) {
            LoadCourseSettingAndPreviewObjects(QString());
            if (CsBoxListener) {
                CsBoxListener->LoadDataFromParameterStrings();
                CsBoxListener->RepaintCoursePaint();
            }
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsSys.CsObjDelete"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool TCs::DeleteTextblock()
{
    if (!IsCourseSetting || !o)
        return false;
    try {
        // The box's row serves directly as the index into ObjectList; without a box it is -1 and
        // InRange refuses it.
        const int row = GetSelectedItemIndexFromListBox();
        if (!ObjectList.InRange(row))
            return false;
        const QString s = ObjectList.Strings(row);
        if (GetStrField(s, u'Y') != QLatin1String("t"))
            return false;
        if (CsBoxListener)
            CsBoxListener->SaveDataToParamaterStrings();
        const QString code = GetStrField(s, u'a');
        QString courses;
        bool usedInSelected = false;
        // A text block used in a course is always refused, even if that course is the selected
        // one, unlike an object in DeleteObject.
        if (CsCheckObjectInCourses(QStringLiteral("t") + code, courses, usedInSelected)) {
            ShowCsObjectUsedInCoursesError(code, courses);
            return false;
        }
        // A text block's row has the number 0 and cannot lead to its stored string, so the block
        // is looked up by its whole text in TextBlockList, which has the string number.
        int found = -1;
        for (int i = 0; i < TextBlockList.Count() && found < 0; ++i)
            if (TextBlockList.Strings(i) == s)
                found = i;
        if (found >= 0) {
            // The stored string goes first, since its number can be read only while the row is
            // still in the list.
            o->DeletePString(TextBlockList.GetNum(found));
            TextBlockList.Delete(found);
            ObjectList.Delete(row);
        } else {
            InternalErrorMessage(QStringLiteral("TCs.CsTextBlockDelete.TextBlockNotFound"),
                                 QStringLiteral("\nParameter string: ") + s);
        }
        LoadCourseSettingAndPreviewObjects(QString());
        if (CsBoxListener) {
            // The same row is selected again; after a deletion it holds the entry that followed,
            // if there was one.
            CsBoxListener->SelectCsObjectInListBox(row);
            CsBoxListener->LoadDataFromParameterStrings();
            CsBoxListener->RepaintCoursePaint();
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.CsTextBlockDelete"), QString::fromUtf8(e.what()));
        return false;
    }
}

QStringList TCs::GetListWithAllCodes() const
{
    QStringList codes;
    for (int i = 0; i < ObjectList.Count(); ++i)
        codes << GetStrField(ObjectList.Strings(i), u'a');
    return codes;
}

bool TCs::IsCodeInCsObjectList(const QString& code) const
{
    // Ignores case, so "a1" counts as present if "A1" exists, while GetObject would not find it.
    // Codes of text blocks count too.
    return GetListWithAllCodes().contains(code, Qt::CaseInsensitive);
}

bool TCs::IsObjTypeUsed(int kindIndex) const
{
    if (!IsCourseSetting || kindIndex < 0 || kindIndex >= ObjectTypeList.size())
        return false;
    // kindIndex is a position in ObjectTypeList, for example 1 for c; the list holds the letters
    // as they stand in field Y.
    const QString& letter = ObjectTypeList[kindIndex];
    for (int i = 0; i < ObjectList.Count(); ++i)
        if (GetStrField(ObjectList.Strings(i), u'Y') == letter)
            return true;
    return false;
}

int32_t TCs::GetCsFirstUsedControlCode() const
{
    // Takes the first control in list order whose code is a whole number, which need not be the
    // smallest one. Codes such as "A1" are passed over, and 31 is the answer if none fits.
    for (int i = 0; i < ObjectList.Count(); ++i) {
        const QString& s = ObjectList.Strings(i);
        if (GetStrField(s, u'Y') != QLatin1String("c"))
            continue;
        bool ok = false;
        const int32_t code = GetStrField(s, u'a').toInt(&ok);
        if (ok)
            return code;
    }
    return 31;
}

QString TCs::GetSortStringForObjectList(const QString& objectString)
{
    struct TKind {
        char Letter;
        const char* Key;
    };
    // The first digit ranks the kinds: s, c, m, f, d, then n with p and q, v, u and t. A letter
    // not listed keeps 9000 and comes last.
    static constexpr TKind kinds[] = {
        {'s', "0000"}, {'c', "1000"}, {'f', "3000"}, {'m', "2000"}, {'d', "4000"}, {'n', "5000"},
        {'u', "7000"}, {'v', "6000"}, {'t', "8000"}, {'p', "5100"}, {'q', "5200"},
    };
    const QString kind = GetStrField(objectString, u'Y');
    QString key = QStringLiteral("9000");
    for (const TKind& k : kinds)
        if (kind == QLatin1Char(k.Letter))
            key = QLatin1String(k.Key);
    // The code's last three characters, right-aligned over positions 2 to 4.
    const QString code = GetStrField(objectString, u'a').right(3);
    // Control "31" gives "1000" with its last two places replaced, so "1031"; start "5" gives
    // "0005". Padding with zeros makes 9 sort before 31 as text, and an empty code leaves the key
    // as it is.
    key.replace(key.size() - code.size(), code.size(), code);
    return key;
}

QChar TCs::GetCsTypeIndex(int index) const
{
    // A bad index is reported and answered with a small o, which is not among the letters of
    // ObjectTypeList.
    if (index < 0 || index >= ObjectTypeList.size() || ObjectTypeList[index].isEmpty()) {
        InternalErrorMessage(QStringLiteral("CsSys.GetCsIndex: Invalis index: ") + Num(index));
        return u'o';
    }
    return ObjectTypeList[index].front();
}

QChar TCs::GetCsLetterFromIndex(int index)
{
    // The order is that of ObjectTypeList. The kinds n, p and q at 5, 9 and 10 share one letter,
    // so the letter cannot be turned back into a kind.
    const QString* texts[] = {&s_StartLetter, &s_ControlLetter, &s_FinishLetter, &s_MarkedLetter,
                              &s_CdLetter, &s_CourseTitleLetter, &s_StartNumLetter, &s_VariantLetter,
                              &s_TextBlockLetter, &s_CourseTitleLetter, &s_CourseTitleLetter};
    // The range is tested first, because the array may be read only with 0 to 10. Unlike
    // GetCsTypeIndex, this answers a bad index without a message.
    if (index < 0 || index > 10 || texts[index]->isEmpty())
        return u'O';
    return texts[index]->front();
}

// ---- Course box glue -----------------------------------------------------------

int TCs::GetSelectedItemIndexFromListBox() const
{
    return CsBoxListener ? CsBoxListener->SelectedCsObjectRow() : -1;
}

// The box's rows are ObjectList's entries, one for one.
int32_t TCs::GetSelectedObjectIndexFromListBox() const
{
    return GetObjectIndexFromListBox(GetSelectedItemIndexFromListBox());
}

int32_t TCs::GetObjectIndexFromListBox(int row) const
{
    // 0 means either no such row or the row of a text block; callers that must tell them apart
    // need the string of the row.
    return ObjectList.InRange(row) ? ObjectList.GetNum(row) : 0;
}

QString TCs::GetParameterStringFromSelectedIndexFromListBox() const
{
    const int row = GetSelectedItemIndexFromListBox();
    return ObjectList.InRange(row) ? ObjectList.Strings(row) : QString();
}

void TCs::SelectCourse()
{
    int32_t index = -1;
    // A missing hook or a false answer leaves the selected course as it was.
    if (!SelectOneCourseHook || !SelectOneCourseHook(index))
        return;
    SelectedCourseIndex = index;
    if (CsBoxListener)
        CsBoxListener->UpdateCourses();
}

void TCs::AddCourse()
{
    QString name = IsLanguageNorwegian() ? QStringLiteral("1") : s_Course + QStringLiteral(" 1");
    // The name is a suggestion that the first hook may change. The tests run from left to right,
    // so nothing is added unless the question was answered with true.
    if (AskCourseNameHook && AskCourseNameHook(s_AddCourse, s_Name, name) && AddCourseByNameHook)
        AddCourseByNameHook(name);
}

void TCs::SetPreview(bool on)
{
    // Nothing happens if the button already stands as wanted, so a repeated call does not build
    // the preview again.
    if (!IsCourseSetting || !CsBoxListener || CsBoxListener->IsPreviewBtnDown() == on)
        return;
    CsBoxListener->SetPreviewBtnDown(on);
    // The flag has to be set before the update, so that the preview routine sees the new state.
    IsPreview = on;
    UpdateCsPreview();
}

bool TCs::IsNotExportedCourseMap() const
{
    if (!o || !o->Symbols)
        return false;
    // One course symbol in the symbol table is enough; it need not be used by an object.
    const TSymList& list = o->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i) && list.GetSym(i)->IsCourseSymbol())
            return true;
    return false;
}

// ---- Editing tools and selection ---------------------------------------------------

void TCs::CsObjectEdited(uint32_t objectIndex)
{
    if (!IsCourseSetting || !o || (o->Symbols && o->Symbols->SymEditor))
        return;
    if (LMain.ObjectStringType == ostCsObject) {
        // Compares the first point with the position held in CsEditTakenUpPosition. Only a move of
        // more than 25600 coordinate units drops the preview objects of this code; after a smaller
        // one they stay.
        if (LMain.nItem > 0 && Calc::GetPoint2PointDistance(LMain.Poly[0], CsEditTakenUpPosition) > 25600)
            PreviewDeleteObjects(GetStrField(LMain.ObjectString, u'a'), QString());
        if (objectIndex > 0 && objectIndex <= o->nIndex)
            o->GetObjectIndex(objectIndex, false);
    }
    // Runs for every edited object, not only for course objects, with the object's entry loaded
    // just before in the case of a course object.
    UpdateModifiedRouteObjText(objectIndex);
}

namespace {

// Every selected live entry of the document, in index order.
template <class F>
bool AnySelected(const TKmd* kmd, F&& test)
{
    // Stops at the first entry that passes the test; without a document or a selection the result
    // is false.
    if (!kmd)
        return false;
    for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
        const TObjectIndex* e = const_cast<TKmd*>(kmd)->Entry(l);
        if (e && e->IsLive() && ObjectIteration::IsObjectSelected(l) && test(*e))
            return true;
    }
    return false;
}

}

bool TCs::IsCsSymbolObjectSelected() const
{
    return AnySelected(o, [this](const TObjectIndex& e) {
        const TBaseSym* sym = e.Sym > 0 ? o->Symbols->FindSymbol(e.Sym) : nullptr;
        return sym && sym->IsCourseSymbol();
    });
}

bool TCs::IsCsPreviewObjectSelected() const
{
    // View types 2 and 3 are the ones from which LoadCourseSettingAndPreviewObjects fills
    // PreviewList.
    return AnySelected(o, [](const TObjectIndex& e) { return e.ViewType == 2 || e.ViewType == 3; });
}

bool TCs::IsTemporaryObjectSelected() const
{
    return AnySelected(o, [](const TObjectIndex& e) { return e.ViewType == vtTemporary; });
}

bool TCs::AreSelectedObjectsOfActiveCsType() const
{
    if (!o || !o->Symbols || !o->Symbols->ActSym)
        return false;
    const TBaseSym* act = o->Symbols->ActSym;
    // Searches for a selected object that does not fit and turns the answer round, so an empty
    // selection gives true. An object whose symbol is not found counts as not fitting.
    return !AnySelected(o, [this, act](const TObjectIndex& e) {
        const TBaseSym* sym = e.Sym > 0 ? o->Symbols->FindSymbol(e.Sym) : nullptr;
        return !sym || sym->CsMode != act->CsMode || sym->CsObjType != act->CsObjType;
    });
}

void TCs::ShowCsObjectUsedInCoursesError(const QString& code, const QString& courses)
{
    ErrorMessage(code + QStringLiteral(": ") + s_CsObjectCannotDeletedBecauseUsedInCourses + QLatin1Char(' ') + courses
                     + QStringLiteral(". "),
                 s_CsObjectRemoveFirstFromCourses, 1333, true);
}

void InstallCsHooks()
{
    KmdFeatures::IsCourseSettingHook = [](const TKmd& kmd) { return kmd.Cs && kmd.Cs->IsCourseSetting; };
    KmdFeatures::IsCoursePreviewHook = [](const TKmd& kmd) { return kmd.Cs && kmd.Cs->IsPreview; };
}

// Defined here because TCs is a complete type in this place, which delete needs in order to run
// its destructor.
void TKmdPartDelete::operator()(TCs* part) const { delete part; }

namespace {

constexpr int32_t CsPartOptionsRecType = 1031;
constexpr int32_t CsPartAutoControlDescriptionRecType = 1049;

// Orders a list by its texts; each keeps its string number.
void SortCsListByText(TNumStringList& list)
{
    std::vector<std::pair<QString, int32_t>> items;
    for (int i = 0; i < list.Count(); ++i)
        items.emplace_back(list.Strings(i), list.GetNum(i));
    // Compares with regard to case, unlike SortObjectList; rows with equal texts keep their order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    list.Clear();
    for (const auto& [text, number] : items)
        list.AddNum(text, number);
}

void InitCsPart(TKmd& kmd, bool)
{
    // Runs once the strings are loaded, because it derives the lock flags from OptionsPs; a
    // missing field leaves a lock off.
    TCs& cs = *kmd.Cs;
    cs.IsObjectsLocked = GetBoolField(cs.OptionsPs, QLatin1Char('o'), false);
    cs.IsCoursesLocked = GetBoolField(cs.OptionsPs, QLatin1Char('q'), false);
    QString autoControlDescription;
    // This string is read into a local variable, as only its field a is needed; it is not among
    // the strings registered in InstallCsPart.
    kmd.LoadPString(autoControlDescription, CsPartAutoControlDescriptionRecType);
    cs.IsAutoControlDescription = GetBoolField(autoControlDescription, QLatin1Char('a'), false);
    if (cs.Canvases) {
        // White space at the end is cut off before the fields are parsed, or it would become part
        // of the last value.
        while (!cs.Canvases->ParameterString.isEmpty() && cs.Canvases->ParameterString.back().isSpace())
            cs.Canvases->ParameterString.chop(1);
        cs.Canvases->LoadDataFromParameterStrings();
    }
}

// A new project keeps the template's course-setting options, not its event.
void CopyCsPartFromTemplate(TKmd& kmd, const TKmd& tpl)
{
    // A template without course setting hands over nothing but that fact.
    kmd.Cs->IsCourseSetting = tpl.Cs->IsCourseSetting;
    if (!kmd.Cs->IsCourseSetting)
        return;
    QString ps = tpl.Cs->OptionsPs;
    // The event title belongs to the template's event, not the new project's.
    DeleteField(ps, QLatin1Char('e'));
    // A missing field a is set to 1, while a value from the template is kept.
    if (!HasField(ps, QLatin1Char('a')))
        SetStrField(ps, QLatin1Char('a'), QStringLiteral("1"));
    kmd.Cs->OptionsPs = ps;
    // The string is saved at once, and a failure is thrown, so the project does not go on with
    // options that exist only in memory.
    if (!kmd.SavePStringType(ps, CsPartOptionsRecType))
        throw std::runtime_error("course-setting options not saved");
    // The flags are copies of option fields and must be set again whenever OptionsPs is replaced.
    // Automatic descriptions are not taken over from the template.
    kmd.Cs->IsObjectsLocked = GetBoolField(ps, QLatin1Char('o'), false);
    kmd.Cs->IsCoursesLocked = GetBoolField(ps, QLatin1Char('q'), false);
    kmd.Cs->IsAutoControlDescription = false;
}

}

// What else the core asks of this part, installed with it.
void InstallCsHooks();
void InstallCsFileHooks();
void InstallCsSelectionHooks();

void InstallCsPart()
{
    KmdParts::TRoutines r;
    // Has to come before the other routines, which use kmd.Cs without testing it.
    r.Create = [](TKmd& kmd) { kmd.Cs = std::make_unique<TCs>(&kmd); };
    r.StringsLoading = [](TKmd& kmd) {
        // The lowest bit of the file type marks course setting, so types 1 and 3 both qualify and
        // type 2 does not; files up to version 7 never do.
        kmd.Cs->IsCourseSetting = kmd.FileHeader.Version > 7 && (kmd.FileHeader.FileType & 1) != 0;
    };
    // File type 3 marks courses and classes stored unsorted.
    r.StringsLoaded = [](TKmd& kmd) {
        // Sorting waits until the strings are loaded, as both lists are filled by then. Each row
        // keeps its string number.
        if (kmd.FileHeader.FileType == 3) {
            SortCsListByText(kmd.Cs->CourseList);
            SortCsListByText(kmd.Cs->ClassList);
        }
    };
    r.Init = &InitCsPart;
    // Its automatic descriptions read a background map file, open by now.
    r.Opened = [](TKmd& kmd, bool) { CsAutoCd::OpenAutoCdFile(kmd); };
    r.Closing = [](TKmd& kmd) { CsAutoCd::CloseAutoCdFile(kmd); };
    r.CopyFromTemplate = &CopyCsPartFromTemplate;
    KmdParts::Install(KmdParts::pCs, r);
    KmdParts::IsObjectFromPreviewCourseHook = [](const TKmd& kmd, const QString& objectString, uint8_t viewType) {
        return kmd.Cs->IsObjectFromPreviewCourse(objectString, viewType);
    };
    KmdParts::DeleteCourseObjectHook = [](TKmd& kmd, uint32_t l) { return kmd.Cs->DeleteObject(l); };
    KmdParts::RestoreCourseObjectHook = [](TKmd& kmd, uint32_t l) { kmd.Cs->RestoreLoadCourseSettingAndPreviewObjects(l); };
    KmdParts::OlderVersionAllowsCourseSettingHook = [](int version) { return CsCompatibilityCheck::Command(version); };
    // Ties a record type to the member that holds its text; the address handed out is that of the
    // member itself, not of a copy.
    TKmd::RegisterSingleStringOwner(CsPartOptionsRecType, [](TKmd& k) { return &k.Cs->OptionsPs; });
    TKmd::RegisterSingleStringOwner(1027, [](TKmd& k) { return &k.Cs->CdPrintPs; });
    TKmd::RegisterSingleStringOwner(1037, [](TKmd& k) { return &k.Cs->ExportCoursesTextPs; });
    TKmd::RegisterSingleStringOwner(1087, [](TKmd& k) { return &k.Cs->SportIdentCenterPs; });
    // Relies on the constructor having made RouteAnalyzer, just as record type 1093 relies on
    // Canvases.
    TKmd::RegisterSingleStringOwner(1088, [](TKmd& k) { return &k.Cs->RouteAnalyzer->ParameterString; });
    TKmd::RegisterSingleStringOwner(1090, [](TKmd& k) { return &k.Cs->LiveloxPs; });
    TKmd::RegisterSingleStringOwner(1093, [](TKmd& k) { return &k.Cs->Canvases->ParameterString; });
    TKmd::RegisterStringListOwner(2, [](TKmd& k) { return &k.Cs->CourseList; });
    TKmd::RegisterStringListOwner(3, [](TKmd& k) { return &k.Cs->ClassList; });
    TKmd::RegisterStringListOwner(31, [](TKmd& k) { return &k.Cs->TextBlockList; });
    // Loaded with the document; the route-analysis settings save it.
    TKmd::RegisterStringListOwner(59, [](TKmd& k) { return &k.Cs->UserDefinedSymbolRunnabilityList; }, false);
    InstallCsHooks();
    InstallCsFileHooks();
    InstallCsSelectionHooks();
}

void InstallCsFileHooks()
{
    KmdFileParts::SetCourseSettingHook = [](TKmd& kmd, bool courseSetting) {
        if (kmd.Cs)
            kmd.Cs->IsCourseSetting = courseSetting;
    };
    // Can be a plain function pointer because the method is static and needs no course-setting
    // model.
    KmdFileParts::CourseObjectSortStringHook = &TCs::GetSortStringForObjectList;
}

void InstallCsSelectionHooks()
{
    KmdCourse::IsCsSymbolObjectSelectedHook = [](const TKmd& kmd) { return kmd.Cs && kmd.Cs->IsCsSymbolObjectSelected(); };
    KmdCourse::AreSelectedObjectsOfActiveCsTypeHook = [](const TKmd& kmd) {
        return kmd.Cs && kmd.Cs->AreSelectedObjectsOfActiveCsType();
    };
    KmdCourse::IsAutoControlDescriptionHook = [](const TKmd& kmd) { return kmd.Cs && kmd.Cs->IsAutoControlDescription; };
    // The list hooks hand out a pointer to the live list, or null without a course-setting part,
    // so callers must test it.
    KmdCourse::PreviewListHook = [](const TKmd& kmd) { return kmd.Cs ? &kmd.Cs->PreviewList : nullptr; };
    KmdCourse::CourseListHook = [](const TKmd& kmd) { return kmd.Cs ? &kmd.Cs->CourseList : nullptr; };
    KmdCourse::EndPreviewHook = [](TKmd& kmd) {
        if (!kmd.Cs || !kmd.Cs->IsPreview)
            return;
        // The restoring runs while IsPreview is still set, and the flag is cleared afterwards.
        // Without a preview nothing is restored, so a second call does no harm.
        RestoreFromCoursePreview();
        kmd.Cs->IsPreview = false;
    };
    KmdCourse::SetPickedPreviewObjectHook = [](TKmd& kmd, const QString& objectString) {
        if (kmd.Cs)
            kmd.Cs->PreviewPs = objectString;
    };
}
