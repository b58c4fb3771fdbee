// CsObject.cpp — course objects made from drawn objects, their codes and
// types changed everywhere they are named, and new text blocks.
#include "course/CsObject.h"

#include <QLocale>

#include "course/Cs.h"
#include "course/CsAutoCd.h"
#include "course/CsCompose.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace CsObject {

namespace {

// Null when no map is open or the document has no course data; each command in this file tests for
// it before doing anything else.
TCs* CurrentCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// Case does not tell codes apart: "s1" counts as taken when "S1" exists.
bool ContainsCode(const QStringList& codes, const QString& code) { return codes.contains(code, Qt::CaseInsensitive); }

bool IsIntegerCode(const QString& code, int32_t& value) { return TryTextToInt(code.trimmed(), value); }

// The dialog when one is installed; the proposal as it stands otherwise.
bool ShowDialog(TDialogRequest& request) { return !ShowDialogHook || ShowDialogHook(request); }

// The object string of a course object: type letter, code and sort key.
QString WithCodeAndKey(QString s, QChar letter, const QString& code)
{
    SetStrField(s, u'Y', QString(letter));
    SetStrField(s, u'a', code);
    // The key is computed from s itself, so the letter and code have to be set before this call
    // for the key to reflect them.
    SetFirstField(s, TCs::GetSortStringForObjectList(s));
    return s;
}

// The lists are reloaded before the listener is told, so the box reads the new state and not the
// old one.
void ReloadBox(TCs& cs, const QString& code)
{
    cs.LoadCourseSettingAndPreviewObjects(code);
    if (CsBoxListener)
        CsBoxListener->LoadDataFromParameterStrings();
}

// The text an unformatted text object of a kind starts with.
QString TextOfKind(int32_t kind)
{
    // Kind 8 is legal for a text object but has no case here, so such an object starts with an
    // empty text.
    switch (kind) {
    case 5: return s_CourseTitle;
    case 6: return QStringLiteral("51.1");
    case 7: return QStringLiteral("AB");
    case 9: return s_CourseName;
    case 10: return s_ClassNames;
    default: return QString();
    }
}

}

bool IsLegalCsObjectType(int32_t otp, int32_t kind)
{
    // This bound also limits the text cases below, where kind >= 5 therefore means 5 to 10.
    if (kind < 0 || kind > 10)
        return false;
    switch (otp) {
    case otPoint: return kind == csStart || kind == csControl || kind == csFinish || kind == 4;
    case otLine: return kind == csMarkedRoute;
    case otUnformattedText:
    case otFormattedText: return kind >= 5;
    default: return false;
    }
}

// For a control the search starts at the first numeric code in list order, not at the smallest:
// with S1, 45 and 31 it starts at 45 and returns 46, although 32 is free. Without a numeric code
// it starts at 31. Other kinds take the lowest free number behind their letter.
QString FirstFree(const TCs& cs, int32_t kind)
{
    try {
        const QStringList codes = cs.GetListWithAllCodes();
        if (kind == csControl) {
            int32_t start = 31;
            for (const QString& code : codes)
                if (IsIntegerCode(code, start))
                    break;
            while (ContainsCode(codes, QString::number(start)))
                ++start;
            return QString::number(start);
        }
        const QString letter = TCs::GetCsLetterFromIndex(kind);
        // The loop needs no upper bound, because a finite list of codes must leave some number
        // free.
        for (int32_t i = 1;; ++i)
            if (!ContainsCode(codes, letter + QString::number(i)))
                return letter + QString::number(i);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsObjectDlg.FirstFree()"), QString::fromUtf8(e.what()));
        return QString();
    }
}

// Counts on from the given code instead of searching for a gap: after 45, with 46 taken, the
// result is 47. A control code that is not a number starts the search at 31, any other kind at 1.
QString NextFree(const TCs& cs, int32_t kind, const QString& code)
{
    try {
        const QStringList codes = cs.GetListWithAllCodes();
        if (kind == csControl) {
            QString digits = code;
            // Spaces and the locale's group separator are removed first, so a number shown as "1
            // 045" is read as 1045.
            digits.remove(u' ');
            digits.remove(QLocale().groupSeparator());
            int32_t n = 0;
            int32_t next = TryTextToInt(digits, n) ? n + 1 : 31;
            while (ContainsCode(codes, QString::number(next)))
                ++next;
            return QString::number(next);
        }
        const QString letter = TCs::GetCsLetterFromIndex(kind);
        int32_t n = 0;
        // The first character is taken to be the kind's letter and skipped, and at most eight
        // characters after it are read: "S2" gives 2, so the search starts at 3.
        int32_t next = TryTextToInt(code.mid(1, 8), n) ? n + 1 : 1;
        while (ContainsCode(codes, letter + QString::number(next)))
            ++next;
        return letter + QString::number(next);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsObjectDlg.NextFree()"), QString::fromUtf8(e.what()));
        return QString();
    }
}

// The first failed check decides the message; detail is filled only for a duplicate. Both texts
// are cleared first, so nothing from an earlier call survives a success. ownListIndex is a
// position in GetListWithAllCodes, so the caller's row must count in that same order; -1 excludes
// no entry.
bool CheckCode(const TCs& cs, const QString& code, int ownListIndex, QString& message, QString& detail)
{
    message.clear();
    detail.clear();
    const QString trimmed = code.trimmed();
    int32_t value = 0;
    if (trimmed.isEmpty()) {
        message = s_NoCode;
        return false;
    }
    // Only a code that reads as a whole number can be refused here: "-5" fails, while "0" and
    // "A-5" go on to the duplicate check.
    if (IsIntegerCode(trimmed, value) && value < 0) {
        message = QStringLiteral("Code < 0");
        return false;
    }
    const QStringList codes = cs.GetListWithAllCodes();
    for (int i = 0; i < codes.size(); ++i) {
        if (i != ownListIndex && codes[i].compare(trimmed, Qt::CaseInsensitive) == 0) {
            message = s_CodeExists;
            detail = trimmed;
            return false;
        }
    }
    return true;
}

// Returns true for a drawing that is not to become a course object, which then stays as drawn, and
// also after an exception has been reported. A caller can therefore read true as "carry on", not
// as proof that a course object was made.
bool CheckAndAddCsObjectCommand(bool bShowDialog)
{
    try {
        TCs* cs = CurrentCs();
        TKmd* kmd = cs ? cs->o : nullptr;
        if (!cs || !kmd || !cs->IsCourseSetting || !kmd->Symbols || kmd->Symbols->SymEditor || kmd->EditLayout)
            return true;
        const TSymbols& symbols = *kmd->Symbols;
        if (!symbols.IsCourseSymbol())
            return true;
        const int32_t kind = symbols.ActSym->CsObjType;
        if (!IsLegalCsObjectType(symbols.GetActSymOtp(), kind))
            return true;

        // The object's index is remembered because the listener and the dialog run in between and
        // may make another object current. All later saves use kept.
        const uint32_t kept = MainObjectIndex.Index;
        if (CsBoxListener)
            CsBoxListener->SaveDataToParamaterStrings();
        TDialogRequest request;
        request.Use = TUse::Add;
        request.ObjType = kind;
        // Numbering continues from the last control code used: after 45 the proposal is 46 if
        // free. A value of 0 means there is none to continue from.
        if (kind == csControl && cs->LastUsedControlCode > 0)
            request.Code = NextFree(*cs, kind, QString::number(cs->LastUsedControlCode));
        else
            request.Code = FirstFree(*cs, kind);
        // The position flag of a description sheet stays with the object.
        const int32_t keptP = GetIntField(LMain.ObjectString, u'p', 0);
        // Field a is set whether or not a description was found, so the dialog's string and
        // request.Code agree from the start.
        if (cs->IsAutoControlDescription) {
            if (CsAutoCd::GetControlDescription())
                request.CsObjectString = CsAutoCd::GetAutoCdString();
            SetStrField(request.CsObjectString, u'a', request.Code);
        }
        request.DescriptionRow = cs->IsAutoControlDescription && (kind == csStart || kind == csControl);
        // Automatic descriptions bring up the dialog even when bShowDialog is false. With no hook
        // installed ShowDialog returns true, and the proposal is used unasked.
        if ((bShowDialog || cs->IsAutoControlDescription) && !ShowDialog(request))
            return false;

        // If the current object changed meanwhile, the drawn one is loaded back into LMain;
        // otherwise the changes below would be written over the wrong object's data.
        if (MainObjectIndex.Index != kept)
            kmd->GetObject(kept, LMain, false);
        if (LMain.Otp == otUnformattedText)
            LMain.Text = TextOfKind(kind);
        MainObjectIndex.ViewType = 1;
        kmd->SaveObjectIndex(kept);

        const QString code = request.Code.trimmed();
        QString s = request.CsObjectString;
        // The object string is replaced as a whole by the one from the request, so for kind 4 the
        // p read from the old string has to be put back.
        if (kind == 4)
            SetIntField(s, u'p', keptP);
        LMain.ObjectString = WithCodeAndKey(s, cs->GetCsTypeIndex(kind), code);
        LMain.ObjectStringType = ostCsObject;
        kmd->SaveObject(kept, true, true);
        int32_t value = 0;
        // A code with letters in it leaves the remembered number alone, so the next proposal still
        // continues from the last numeric code.
        if (kind == csControl && IsIntegerCode(code, value))
            cs->LastUsedControlCode = value;

        ReloadBox(*cs, code);
        if (cs->IsPreview && WorkMode != wmComposeCourse)
            UpdateCsPreview();
        kmd->GetObjectIndex(kept, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsObject.CheckAndAddCsObject"), QString::fromUtf8(e.what()));
    }
    return true;
}

// Works on the row selected in the course box and only gathers the new code; ChangeCsObjectCode
// makes the change. It does nothing when the dialog is cancelled or the code comes back unchanged.
void Command()
{
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    const int row = cs->GetSelectedItemIndexFromListBox();
    if (!cs->ObjectList.InRange(row))
        return;
    // The box's pending edits are written back before the row's string is read; in the other order
    // the dialog would show outdated data.
    if (CsBoxListener)
        CsBoxListener->SaveDataToParamaterStrings();
    const QString s = cs->GetParameterStringFromSelectedIndexFromListBox();
    const QString y = GetStrField(s, u'Y');
    // The kind is the position of the type letter in ObjectTypeList. A missing Y is looked up as a
    // space, and a letter not in the list gives -1 and ends in the error message.
    const QString letter = y.isEmpty() ? QStringLiteral(" ") : y.left(1);
    const int kind = int(cs->ObjectTypeList.indexOf(letter));
    if (kind < 0) {
        InternalErrorMessage(QStringLiteral("CsObjectDlg.Command: Invalid control type (") + letter + QStringLiteral(") !"),
                             QStringLiteral("\n") + s);
        return;
    }
    TDialogRequest request;
    request.Use = TUse::Edit;
    request.ObjType = kind;
    request.Code = GetStrField(s, u'a');
    request.CsObjectString = s;
    // Tells a duplicate check such as CheckCode to skip this row, so an object does not collide
    // with its own code.
    request.OwnListIndex = row;
    // Saved beforehand because the dialog writes the entered code into the same request.
    const QString oldCode = request.Code;
    // Without the dialog no new code can be asked for.
    if (!ShowDialogHook || !ShowDialogHook(request) || request.Code == oldCode)
        return;
    ChangeCsObjectCode(row, request.Code);
}

// Rewrites the entry itself first, then the courses and routes that name it by its old code, and
// reloads the box last. Apart from trimming and ignoring a blank code it takes newCode as given;
// whether another entry already uses it is CheckCode's question, to be settled before the call.
void ChangeCsObjectCode(int listRow, const QString& newCode)
{
    TCs* cs = CurrentCs();
    if (!cs || !cs->ObjectList.InRange(listRow) || newCode.trimmed().isEmpty())
        return;
    TKmd* kmd = cs->o;
    const QString oldString = cs->ObjectList.Strings(listRow);
    const QString oldCode = GetStrField(oldString, u'a');
    const QString y = GetStrField(oldString, u'Y');
    const QString letter = y.isEmpty() ? QStringLiteral(" ") : y.left(1);
    const QString code = newCode.trimmed();
    try {
        // Opens the undo step before any change is recorded, so the records stored below belong to
        // it.
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        // A copy from before the change: the undo record for the courses needs the old list beside
        // the one UpdateCourseList produces.
        const TNumStringList keptCourses = cs->CourseList;
        QString s = oldString;
        SetStrField(s, u'a', code);
        SetFirstField(s, TCs::GetSortStringForObjectList(s));
        // Text blocks are kept as parameter strings rather than map objects, so they are found by
        // their old code in TextBlockList. The first match is changed and the search stops.
        if (letter == QLatin1String("t")) {
            for (int i = 0; i < cs->TextBlockList.Count(); ++i) {
                const QString old = cs->TextBlockList.Strings(i);
                if (GetStrField(old, u'a') != oldCode)
                    continue;
                // The list, the document and the undo record must all receive the new string. The
                // document is addressed by the string's own number from GetNum, the undo record by
                // the position i.
                cs->TextBlockList.SetStrings(i, s);
                kmd->SavePString(cs->TextBlockList.GetNum(i), s);
                Undo::StoreUndoParameterString(Undo::u_TextBlock, uint32_t(i), old, s);
                break;
            }
        } else {
            // Index 0 means the row has no object behind it, and a dead entry is refused too, so
            // neither is loaded or saved.
            const uint32_t n = uint32_t(cs->GetObjectIndexFromListBox(listRow));
            const TObjectIndex* e = n > 0 ? kmd->Entry(n) : nullptr;
            if (!e || !e->IsLive()) {
                InternalErrorMessage(QStringLiteral("TCsObjectDlg.Command.GetObjectIndex.InvalidObject(") + QString::number(n)
                                     + QStringLiteral(")!"));
            } else if (kmd->GetLMainObject(n)) {
                // The state for undo has to be copied before LMain changes; afterwards it would
                // already hold the new code.
                static_cast<TObjectIndex&>(OldMainObjectIndex) = MainObjectIndex;
                OldMainObjectIndex.Index = n;
                UndoMain.CopyFrom(LMain);
                LMain.ObjectString = s;
                if (LMain.ObjectStringType == 254)
                    InternalErrorMessage(QStringLiteral("TCsObjectDlg.Command.ObjectStringType(ObjectStringType(CsObject): 254, Object: ")
                                         + QString::number(n) + QStringLiteral(")!"));
                kmd->SaveObject(n, true, true);
                int32_t value = 0;
                if (letter == QLatin1String("c") && IsIntegerCode(code, value))
                    cs->LastUsedControlCode = value;
                cs->UpdatePreviewList(oldCode, code);
            }
        }
        // The letter is passed as both old and new type, because only the code changes here.
        cs->UpdateCourseList(letter, letter, oldCode, code);
        Undo::StoreUndoParameterStringList(Undo::u_Course, keptCourses, cs->CourseList);
        cs->UpdateCodeInRoutes(oldCode, code);
        ReloadBox(*cs, code);
        if (CsBoxListener)
            CsBoxListener->UpdateRouteData();
        if (cs->IsPreview)
            UpdateCsPreview();
        if (CsBoxListener)
            CsBoxListener->RepaintCdBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsObjectDlg.Command"), QString::fromUtf8(e.what()));
    }
}

// Adds a block that exists only as a parameter string, with no object on the map, and proposes the
// first free code. Cancelling the dialog leaves everything unchanged.
void AddNewTextBlockCommand()
{
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    try {
        TDialogRequest request;
        request.Use = TUse::TextBlock;
        request.ObjType = csTextBlock;
        request.Code = FirstFree(*cs, csTextBlock);
        if (!ShowDialog(request))
            return;
        const QString code = request.Code.trimmed();
        const QString s = WithCodeAndKey(QString(), u't', code);
        const int32_t n = cs->o->AppendParString(s, 31, 0);
        // A negative number means the document did not take the string, so the list is left as it
        // was. Otherwise n is kept with the entry, and a later code change saves under that
        // number.
        if (n < 0)
            InternalErrorMessage(QStringLiteral("TCsObjectDlg.AddNewTextBlockCommand.AppendStringFailed"));
        else
            cs->TextBlockList.AddNum(s, n);
        ReloadBox(*cs, code);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsObjectDlg.AddNewTextBlockCommand()"), QString::fromUtf8(e.what()));
    }
}

// Works on LMain and MainObjectIndex, so the object to change must already be loaded there. The
// object is saved first; then previews and courses are moved from the old type and code to the new
// ones.
void ChangeCsObjectCodeAndOrType(const QString& cOldType, const QString& cNewType, const QString& sOldCode,
                                 const QString& sNewCode)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    try {
        TKmd* kmd = cs->o;
        QString s = LMain.ObjectString;
        SetStrField(s, u'Y', cNewType);
        SetStrField(s, u'a', sNewCode);
        SetFirstField(s, TCs::GetSortStringForObjectList(s));
        LMain.ObjectString = s;
        kmd->SaveObject(MainObjectIndex.Index, true, true);
        // Keeps the number that the next proposal continues from. If control 45 was the last one
        // used and becomes another type, the value drops to 0 and the next new control goes
        // through FirstFree. If the last one used was 46, it stays.
        int32_t value = 0;
        if (cNewType == QLatin1String("c") && IsIntegerCode(sNewCode, value))
            cs->LastUsedControlCode = value;
        else if (cOldType == QLatin1String("c") && cNewType != QLatin1String("c") && IsIntegerCode(sOldCode, value)
                 && value == cs->LastUsedControlCode)
            cs->LastUsedControlCode = 0;
        cs->UpdatePreviewList(sOldCode, sNewCode);
        cs->UpdateCourseList(cOldType, cNewType, sOldCode, sNewCode);
        ReloadBox(*cs, sNewCode);
        if (cs->IsPreview)
            UpdateCsPreview();
        else
            CsCompose::Entries().ShowMarkCs(-1);
        if (CsBoxListener)
            CsBoxListener->RepaintCdBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsObjectDlg.ChangeCodeAndOrTypeCommand ") + sOldCode + QStringLiteral("|")
                             + sNewCode,
                             QString::fromUtf8(e.what()));
    }
}

}
