// CsCourseSelect.cpp — the course selection and the course outputs written as map files.
#include "course/CsCourseSelect.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <tuple>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "course/CdIofSymbol.h"
#include "course/CdIofText.h"
#include "course/Cs.h"
#include "course/CsBoxScheme.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MapSubsetWriter.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolSys.h"

namespace CsCourseSelect {

namespace {

// Lets the user choose courses or classes and writes them as map files: course maps, sheets of
// control descriptions and course schemes. A command sets up the shared State(), shows the form
// through a hook and asks for a file name. Checking a list entry fills the global
// CsPreview::CourseInfo, which the drawing then uses, so each entry is checked right before it is
// drawn. Previews change the current document, and what is visible in it is what gets written;
// afterwards they have to be undone. Files go through MapSubsetWriter in the order create,
// objects, parameter strings, symbols, close.
const QString CoursesSuffix = QStringLiteral(".Courses.kmd");
const QString DescriptionsSuffix = QStringLiteral(".ControlDescriptions.kmd");

// Null without an open map; each command and export that needs the model tests for this first.
TCs* CurrentCs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

QString What(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// The hourglass goes off only where this unit put it on.
void Busy(bool on)
{
    // Static, so the state outlasts the call: a repeated Busy(true), or a Busy(false) with no true
    // before it, never reaches the hook.
    static bool busy = false;
    if (on == busy)
        return;
    busy = on;
    if (Hooks().SetBusyCursor)
        Hooks().SetBusyCursor(on);
}

double OptionBoxSize(const TCs& cs) { return CsOptions::Read(cs.OptionsPs).CdBoxSize; }

// The entry's course or class index in a list whose first entry is the
// all-controls one when firstIndex is -1.
bool IsAllControlsEntry(const TCourseSelectState& s, int32_t entry)
{
    return GetListItemCourseIndex(s.ListPanel, entry, s.firstIndex) < 0;
}

QString DefaultFileName(const QString& ext)
{
    // Without the hook the ending is put behind the document's own path: /maps/City.kmd with
    // ".Courses.kmd" gives /maps/City.Courses.kmd. A document without a file name gives an empty
    // text.
    if (Hooks().DefaultFileName)
        return Hooks().DefaultFileName(ext);
    const QString doc = CurrentKmd ? CurrentKmd->FileName : QString();
    const QFileInfo info(doc);
    return doc.isEmpty() ? QString() : info.path() + QLatin1Char('/') + info.completeBaseName() + ext;
}

bool AskFileName(const QString& caption, QString& fileName)
{
    // fileName comes in as the bare ending and goes out as the full name. A missing dialog hook
    // counts as cancelled.
    fileName = DefaultFileName(fileName);
    return Hooks().SaveKmdFileDialog && Hooks().SaveKmdFileDialog(caption, fileName) && !fileName.isEmpty();
}

// Ends a file begun with CreateSubsetFile: it goes in place only when
// complete, else the writer deletes it and the user is told.
bool FinishFile(const QString& fileName, bool complete, const QString& error)
{
    // When the writer has failed by itself it has its own reason, so the file is abandoned with
    // error only if the failure arose outside the writer.
    if (!complete && !MapSubsetWriter::HasFailed())
        MapSubsetWriter::AbandonSubsetFile(error);
    // Read while the file is still open in the writer, because the message is shown only after the
    // close.
    const QString reason = MapSubsetWriter::FailureReason();
    // CloseSubsetFile stands first in the && so that it runs for an incomplete file too; otherwise
    // the writer would be left with an open file.
    const bool placed = MapSubsetWriter::CloseSubsetFile() && complete;
    if (!placed) {
        ErrorMessage(MergeMessageParts(s_CannotWrite, fileName), reason, 0, false);
        return false;
    }
    RecentlyExportedDocuments::AddDoc(fileName);
    return true;
}

bool BeginFile(const TKmd& kmd, const QString& fileName)
{
    // Tested before the writer creates anything at the target.
    if (!Files::IsFileNotOpen(fileName))
        return false;
    if (MapSubsetWriter::CreateSubsetFile(fileName, fileName, kmd.FileHeader.FileType))
        return true;
    // A read-only target has had its message from the writer.
    if (MapSubsetWriter::FailureReason() != s_ReadOnlyWrite)
        ErrorMessage(MergeMessageParts(s_CannotWrite, fileName), MapSubsetWriter::FailureReason(), 0, false);
    return false;
}

// Every object of normal status, moved by move (which may also leave it
// alone); false when the writer failed or move stopped the export.
bool WriteVisibleObjects(TKmd& kmd, const std::function<bool(TZelkObject&)>& move = {})
{
    TZelkObject obj;
    // Object numbers run from 1 to nIndex inclusive. The writer's failure is tested in each round,
    // so a full disk does not make the loop run through the rest of a large map.
    for (uint32_t l = 1; l <= kmd.nIndex && !MapSubsetWriter::HasFailed(); ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        // This test decides what a file contains: objects the preview has hidden are left out, and
        // those it has added go in.
        if (!e || e->Status != isNormal || !kmd.GetObject(l, obj, false))
            continue;
        // move changes only the loaded copy in obj, which is then written; nothing here stores it
        // back into the map.
        if (move && !move(obj))
            return false;
        MapSubsetWriter::SaveSubsetObject(obj);
    }
    return !MapSubsetWriter::HasFailed();
}

// The course preview and the class flag go back to the course box however a command ends.
struct TCommandEnd {
    // The value the flag gets back at the end: ExportCsMapsCommand gives false,
    // ExportCsControlDescriptionsCommand the value from before its run.
    bool ClassesSelected = false;
    ~TCommandEnd()
    {
        // An exception leaving a destructor would end the program, so a failure is only logged
        // here.
        try {
            // The flag comes first, so that the preview is rebuilt with the box's own choice and
            // not with that of the export.
            CsPreview::ClassesSelected = ClassesSelected;
            RestoreFromCoursePreview();
            Preview::UpdateCsPreview();
        } catch (const std::exception& e) {
            SilentErrorLog(QStringLiteral("CourseSelectDlg.CommandEnd: ") + What(e));
        }
        // Stands outside the try so that the hourglass goes off even when the restoring failed.
        Busy(false);
    }
};

// Parts of the current course: part 0, 1 … while the preview yields one; a
// course without map change or flip is one part.
template <typename F>
bool ForEachPart(bool parts, F&& f)
{
    int32_t part = 0;
    // Nothing in this loop changes part, so with several parts it relies on MakeCoursePreview to
    // move part on through its argument. f sees the value after that call.
    while (Preview::MakeCoursePreview(0, 0, part)) {
        if (!f(part))
            return false;
        // Without this a course in one piece would be asked for a further part.
        if (!parts)
            break;
    }
    // Also true when the preview yields no part and f never ran; false comes only from f.
    return true;
}

// Reads the global CourseInfo, so it speaks of the course checked last and must be asked before
// another entry is checked.
bool HasParts() { return CsPreview::CourseInfo.MapChange || CsPreview::CourseInfo.MapFlip; }

bool IsControlDescriptionObject(const TCs& cs, const TZelkObject& obj)
{
    const TBaseSym* sm = nullptr;
    if (!CurrentKmd->GetSymInfo(obj.Sym, sm) || !sm)
        return false;
    // Three ways to count as part of a description: a point symbol marked as such, a symbol number
    // in the description range, or the kept area symbol.
    if (sm->Otp == stPointSym && sm->IsControlDescriptionSymbol())
        return true;
    const bool kind = sm->Otp == stPointSym || sm->Otp == stLineSym || sm->Otp == stAreaSym || sm->Otp == stTextSym;
    // The description symbols are taken as one closed range of numbers, so both bounds and all
    // symbols between them must keep their order.
    if (kind && obj.Sym >= cs.SymbolNumbers.CdMandatoryCrossingPoint && obj.Sym <= cs.SymbolNumbers.CdWhiteBackground)
        return true;
    return sm->Otp == stAreaSym && obj.Sym == KeptSymbol;
}

}

THooks& Hooks()
{
    static THooks h;
    return h;
}

TCourseSelectState& State()
{
    // One state serves all commands of the run. Choices such as placing or the kind of description
    // carry over to the next command, so a command has to set each field whose old value would
    // harm it.
    static TCourseSelectState s;
    return s;
}

// ---- The form ---------------------------------------------------------------------------

void FormShow(TCourseSelectState& s)
{
    s.ListPanel.clear();
    s.ExportToOneFileB = false;
    s.ExportToOneFileEnabled = false;
    s.PlacingEnabled = false;
    // The list comes first because UpdateControls counts its selected entries.
    UpdateList(s);
    UpdateControls(s);
}

void UpdateList(TCourseSelectState& s)
{
    try {
        // Cleared before the model is fetched, so that without a course model the list is empty
        // and not that of an earlier map.
        s.ListPanel.clear();
        TCs* cs = CurrentCs();
        if (!cs)
            return;
        // In these cases classes cannot be chosen: the choice is hidden and ClassesB forced off,
        // even if the caller had set it.
        if (s.isCsKmzExport || cs->IsClassesCreatedAutomatically() || cs->IsCourseTitleCourseOnly()) {
            s.ClassesB = false;
            s.SelectGrpVisible = false;
        } else {
            s.SelectGrpVisible = true;
        }
        s.ExportRoutesB = false;
        FillListBoxWithCoursesOrClasses(s.ListPanel, s.ClassesB ? cs->ClassList : cs->CourseList, false, -1,
                                        s.firstIndex);
        // The form starts with nothing checked, whatever the filling has selected.
        for (TCsListEntry& e : s.ListPanel)
            e.Selected = false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CourseSelectDlg.UpdateList"), What(e));
    }
}

// Checking an entry leaves its course in CourseInfo, whose type is read straight after. A call
// therefore replaces the CourseInfo that other code may still be using.
bool IsRelayCourseSelected(const TCourseSelectState& s)
{
    // The checked entry's course decides, so a class of a relay course counts too.
    for (int32_t i = 0; i < int32_t(s.ListPanel.size()); ++i)
        if (IsItemSelectedAndValid(s.ListPanel, i, s.ClassesB, s.firstIndex) && CsPreview::CourseInfo.CourseType > 0)
            return true;
    return false;
}

void UpdateControls(TCourseSelectState& s)
{
    const auto selected = std::count_if(s.ListPanel.begin(), s.ListPanel.end(),
                                        [](const TCsListEntry& e) { return e.Selected; });
    // Thanks to the && the entries are checked for relays only from two selected ones on. One file
    // for all needs at least two courses and no relay among them.
    s.ExportToOneFileEnabled = selected >= 2 && !IsRelayCourseSelected(s);
    // A box that cannot be changed does not stay checked.
    if (!s.ExportToOneFileEnabled)
        s.ExportToOneFileB = false;
    // Follows the box after it may have been unchecked above, so the order matters.
    s.PlacingEnabled = s.ExportToOneFileB;
    s.ExportRoutesEnabled = selected >= 1;
    // The size can be changed only for type 0, the descriptions drawn with symbols.
    s.SizeEnabled = s.ControlDescTypeRg == 0;
}

void AllBtnClick(TCourseSelectState& s)
{
    // The all-controls entry has a negative index, so this button unchecks it even if it was
    // checked before.
    for (int32_t i = 0; i < int32_t(s.ListPanel.size()); ++i)
        s.ListPanel[size_t(i)].Selected = GetListItemCourseIndex(s.ListPanel, i, s.firstIndex) >= 0;
    UpdateControls(s);
}

bool FormCloseQuery(const TCourseSelectState& s)
{
    for (int32_t i = 0; i < int32_t(s.ListPanel.size()); ++i)
        if (!IsItemValidOrUnselected(s.ListPanel, i, s.ClassesB, s.firstIndex))
            return false;
    // The size counts only while its panel shows; a value outside the limits keeps the form open
    // without a message of its own.
    if (ShowControlDescPanel && (s.SizeB < MinBoxSize || s.SizeB > MaxBoxSize))
        return false;
    // Tested last, because the entry checks above also pass when nothing is selected.
    if (!AnyItemSelected(s.ListPanel)) {
        ErrorMessage(s.ClassesB ? s_NoClassSelected : s_NoCourseSelected, QString(), 0, false);
        return false;
    }
    return true;
}

bool Command(bool& isClassSelected, bool bShowRouteOption, bool isCsKmzExport, int32_t iFirstIndex)
{
    TCourseSelectState& s = State();
    s.firstIndex = iFirstIndex;
    s.isCsKmzExport = isCsKmzExport;
    // The two panel flags are globals that the export commands switch on, so they are cleared here
    // for a plain selection.
    ShowToOneFilePanel = false;
    ShowControlDescPanel = false;
    s.ExportRoutesPanelVisible = bShowRouteOption && Hooks().RouteOptionOffered && Hooks().RouteOptionOffered();
    s.Caption = s_SelectCourses;
    // Has to be set before FormShow, which picks the course or class list by it and may switch it
    // off.
    s.ClassesB = isClassSelected;
    FormShow(s);
    // A missing hook counts as cancelled, and isClassSelected then keeps the caller's value.
    if (!Hooks().ShowModal || !Hooks().ShowModal(s))
        return false;
    isClassSelected = s.ClassesB;
    return true;
}

// ---- File names -------------------------------------------------------------------------

QString CleanName(const QString& name) { return ReplaceInvalidFileNameChars(name); }

QString BaseFileName(const QString& confirmed, const QString& suffix)
{
    QString s = confirmed;
    // The ending is taken out in any mix of upper and lower case, since the user may have typed
    // it: City.Courses.kmd becomes City.kmd and, by the cut below, City.
    s.replace(QRegularExpression(QRegularExpression::escape(suffix), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral(".kmd"));
    const int dot = int(s.lastIndexOf(QLatin1Char('.')));
    const int slash = int(std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\'))));
    // Only a dot behind the last slash starts an extension, so /maps.v2/City stays whole. Without
    // dot and slash both positions are -1 and the name is kept.
    return dot > slash ? s.left(dot) : s;
}

QString ControlDescriptionFileName(const QString& base, const QStringList& cleanNames)
{
    // With base City, the names A and B give City.A.B.kmd, while A, B and C give
    // City.ControlDescriptions.A-C.kmd. This keeps the name short for long lists, and first and
    // last are only asked of lists with at least three names.
    if (cleanNames.size() <= 2)
        return base + QLatin1Char('.') + cleanNames.join(QLatin1Char('.')) + QStringLiteral(".kmd");
    return base + QStringLiteral(".ControlDescriptions.") + cleanNames.first() + QLatin1Char('-') + cleanNames.last()
           + QStringLiteral(".kmd");
}

// ---- Course maps ------------------------------------------------------------------------

bool WriteVisibleMapFile(TKmd& kmd, const QString& fileName, int32_t keptSymbol)
{
    if (!BeginFile(kmd, fileName))
        return false;
    // Stays false when an exception leaves the try, so FinishFile then discards the file and
    // reports the text in error.
    bool complete = false;
    QString error;
    try {
        // Only the symbols the objects use go into the file, and the kept one always.
        if (keptSymbol)
            MapSubsetWriter::MarkSubsetSymbolUsed(keptSymbol);
        // The && stops at the first step that fails. The symbols come last, because which of them
        // are used is known only after the objects are written.
        complete = WriteVisibleObjects(kmd) && MapSubsetWriter::SaveSubsetParameterStrings(true, false)
                   && MapSubsetWriter::SaveSubsetSymbols(false, true);
    } catch (const std::exception& e) {
        error = What(e);
    }
    return FinishFile(fileName, complete, error);
}

bool WriteCourseMapFile(const QString& fileName)
{
    return CurrentKmd && WriteVisibleMapFile(*CurrentKmd, fileName, KeptSymbol);
}

bool ExportMapWithCourse(int32_t entry, const QString& fileName)
{
    try {
        TCs* cs = CurrentCs();
        if (!cs)
            return false;
        const TCourseSelectState& s = State();
        QString base = BaseFileName(fileName, CoursesSuffix);
        CdIofSymbol::InitControlDescriptionSize(OptionBoxSize(*cs));
        // info refers to the global that the caller's check of this entry has just filled. entry
        // itself only serves to recognise the all-controls entry, so calling this without that
        // check would export another course.
        const CsPreview::TCourseInfo& info = CsPreview::CourseInfo;
        // Routes belong to the course, also when a class of it is listed.
        const QString courseName = GetFirstField(info.sCourse);
        // Relay courses are left to the hook, which gets the base name without the course name.
        if (info.CourseType > 0) {
            if (s.ExportRoutesB)
                cs->ShowCourseRoutes(courseName);
            if (!Hooks().ExportKmdMapsCommand) {
                ErrorMessage(info.sName + QStringLiteral(": relay course maps are not available yet."), QString(), 0,
                             false);
                return false;
            }
            // Returns before any DoCourse here, so no single course preview is made for a relay.
            return Hooks().ExportKmdMapsCommand(base);
        }
        if (!IsAllControlsEntry(s, entry)) {
            if (s.ExportRoutesB)
                cs->ShowCourseRoutes(courseName);
            CsPreview::DoCourse(0, -1, false, false);
            base += QLatin1Char('.') + CleanName(info.sName);
            // Read once before the loop, so that the file names stay of one kind for all parts.
            const bool parts = HasParts();
            // A course in one piece gives City.Long.kmd; with parts the number is added, as in
            // City.Long.1.kmd. The first part that fails ends the export of this course.
            return ForEachPart(parts, [&](int32_t part) {
                return WriteCourseMapFile(parts ? base + QLatin1Char('.') + QString::number(part) + QStringLiteral(".kmd")
                                                : base + QStringLiteral(".kmd"));
            });
        }
        if (s.ExportRoutesB)
            cs->ShowAllRoutes();
        // The preview of the course exported before is removed first, else its objects would get
        // into the map with all controls.
        RestoreFromCoursePreview();
        Preview::MakeAllObjectsPreview();
        return WriteCourseMapFile(base + QStringLiteral("_All.kmd"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExportMapWithCourse"), What(e));
        return false;
    }
}

bool ExportMapWithCourseTo1File(const QString& fileName, int32_t placing)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    const TCourseSelectState& s = State();
    // With firstIndex -1, entry 0 is the one for all controls and is passed over, as it has no
    // course of its own.
    const int32_t firstEntry = s.firstIndex == -1 ? 1 : 0;
    const double boxSize = OptionBoxSize(*cs);
    // Tells the catch block whether a file is still open in the writer. It is cleared before each
    // FinishFile so that an exception from there does not finish the file twice.
    bool begun = false;
    QString file;
    try {
        CdIofSymbol::InitControlDescriptionSize(boxSize);
        QString base = BaseFileName(fileName, CoursesSuffix);
        LRect cell;
        bool haveCell = false;
        // First of two passes: it collects the course names for the file name and the extent that
        // holds every course. Both must be known before the file is created and the first object
        // is shifted.
        for (int32_t i = firstEntry; i < int32_t(s.ListPanel.size()); ++i) {
            if (!IsItemSelectedAndValid(s.ListPanel, i, s.ClassesB, s.firstIndex))
                continue;
            base += QLatin1Char('.') + CleanName(CsPreview::CourseInfo.sName);
            // Placing 2 leaves the courses on top of each other, so it needs no cell size.
            if (placing == 2)
                continue;
            CsPreview::DoCourse(0, -1, false, false);
            ForEachPart(HasParts(), [&](int32_t) {
                LRect r;
                if (CurrentKmd->MapExtent(r, false)) {
                    // The first extent becomes the cell as it is; merging it with the default-made
                    // one could stretch the cell to points no course reaches.
                    if (!haveCell)
                        cell = r;
                    cell = {std::min(cell.x1, r.x1), std::min(cell.y1, r.y1), std::max(cell.x2, r.x2),
                            std::max(cell.y2, r.y2)};
                    haveCell = true;
                }
                return true;
            });
        }
        file = base + QStringLiteral(".kmd");
        // At least 1, so that the divisions below cannot be by zero when no course had an extent.
        const int32_t width = std::max(1, cell.x2 - cell.x1), height = std::max(1, cell.y2 - cell.y1);
        // C columns and R rows of cells fit inside the drawing area.
        int32_t columns = 0, rows = 0;
        if (placing != 2) {
            // With a limit of 1000, a cell starting at 100 and a width of 300, three columns fit,
            // the last ending exactly at 1000.
            columns = (DrawingAreaLimit - cell.x1) / width;
            rows = (DrawingAreaLimit - cell.y2) / height;
        }
        // Multiplied in 64 bits, because many tiny cells could overflow int32_t.
        const int64_t cells = int64_t(columns) * rows;
        if (!BeginFile(*CurrentKmd, file))
            return false;
        begun = true;
        // Distance between the descriptions of neighbouring courses when the maps share one place;
        // a box size of 6 gives 1536000.
        const int32_t sameStep = int32_t(std::lround(boxSize * 256000));
        int32_t n = 0;
        bool full = false;
        // The second pass checks each entry again, since CourseInfo still holds the last course of
        // the first pass.
        for (int32_t i = firstEntry; i < int32_t(s.ListPanel.size()) && !full; ++i) {
            if (!IsItemSelectedAndValid(s.ListPanel, i, s.ClassesB, s.firstIndex))
                continue;
            // Relays and courses in parts have no single place in the layout.
            if (CsPreview::CourseInfo.CourseType != 0 || HasParts())
                continue;
            CsPreview::DoCourse(0, -1, false, false);
            const bool written = ForEachPart(false, [&](int32_t) {
                const bool ok = WriteVisibleObjects(*CurrentKmd, [&](TZelkObject& obj) {
                    if (placing == 2) {
                        // Only the descriptions move aside, so those of several courses stay
                        // readable while the courses themselves lie on the same map. With n = 0
                        // the first course keeps its place.
                        if (IsControlDescriptionObject(*cs, obj))
                            obj.Shift(n * sameStep, 0, false);
                        return true;
                    }
                    // When columns or rows is 0, cells is 0 too and the export stops here, before
                    // the divisions below.
                    if (n >= cells) {
                        full = true;
                        return false;
                    }
                    // Beside each other fills rows of C cells, below each
                    // other columns of R cells, so every cell stays inside.
                    const int32_t across = placing == 0 ? n % columns : n / rows;
                    const int32_t down = placing == 0 ? n / columns : n % rows;
                    obj.Shift(across * width, -down * height, false);
                    return true;
                });
                // Counts only the courses that are drawn, so an entry skipped above leaves no gap
                // in the layout.
                ++n;
                return ok;
            });
            if (!written)
                break;
        }
        // When the courses do not all fit, the whole file is discarded, so the user does not get a
        // map that silently lacks some of them.
        if (full) {
            begun = false;
            return FinishFile(file, false, s_ExportToOneFile + QStringLiteral(": more courses than fit into the drawing area"));
        }
        // HasFailed is asked again because the loop above also ends after a failed course without
        // returning.
        const bool complete = !MapSubsetWriter::HasFailed() && MapSubsetWriter::SaveSubsetParameterStrings(true, false)
                              && MapSubsetWriter::SaveSubsetSymbols(false, true);
        begun = false;
        return FinishFile(file, complete, QString());
    } catch (const std::exception& e) {
        if (begun)
            FinishFile(file, false, What(e));
        InternalErrorMessage(QStringLiteral("CourseSelectDlg.ExportMapWithCourseTo1File"), What(e));
        return false;
    }
}

// ---- Control descriptions ---------------------------------------------------------------

bool ExportControlDescriptionTo1File(const QString& fileName, bool below)
{
    TCs* cs = CurrentCs();
    if (!cs)
        return false;
    const TCourseSelectState& s = State();
    const int32_t firstEntry = s.firstIndex == -1 ? 1 : 0;
    const bool symbols = s.ControlDescTypeRg == 0;
    const double S = s.SizeB, D = s.HorizontalDistanceBetweenCdB;
    // From one symbol sheet to the next: the sheet's width for box size S, a fixed gap and the
    // distance the user has set.
    const int32_t step = int32_t(std::lround(S * SymbolSheetWidthPerMm + SymbolSheetGap + D * 25600));
    const int32_t gap = int32_t(std::lround(D * 25600));
    bool begun = false;
    QString file;
    try {
        CdIofSymbol::InitControlDescriptionSize(S);
        // The names are gathered in a pass of their own, because the file name is made of them and
        // the file must exist before the first sheet is written.
        QStringList names;
        for (int32_t i = firstEntry; i < int32_t(s.ListPanel.size()); ++i)
            if (IsItemSelectedAndValid(s.ListPanel, i, s.ClassesB, s.firstIndex))
                names << CleanName(CsPreview::CourseInfo.sName);
        // Without a course the name would be the map's own.
        if (names.isEmpty()) {
            ErrorMessage(s.ClassesB ? s_NoClassSelected : s_NoCourseSelected, QString(), 0, false);
            return false;
        }
        const int32_t N = int32_t(names.size());
        file = ControlDescriptionFileName(BaseFileName(fileName, DescriptionsSuffix), names);
        if (!BeginFile(*CurrentKmd, file))
            return false;
        begun = true;
        // Half of the sheets lie above zero, so the column is centred: five sheets start two row
        // steps up, unless CdWrapLimit is lower. The product is formed in 64 bits so that it
        // cannot overflow before it is limited.
        const int32_t top = int32_t(std::min<int64_t>(int64_t(N / 2) * CdRowStep, CdWrapLimit));
        // The mirror image for sheets side by side: five of them start two steps to the left, but
        // not beyond -CdWrapLimit.
        const int32_t left = int32_t(std::max<int64_t>(-int64_t(N / 2) * step, -CdWrapLimit));
        int32_t x = below ? 0 : left, y = below ? top : 0;
        int32_t widest = 0;
        bool warned = false;
        bool ok = true;
        for (int32_t i = firstEntry; ok && i < int32_t(s.ListPanel.size()); ++i) {
            if (!IsItemSelectedAndValid(s.ListPanel, i, s.ClassesB, s.firstIndex))
                continue;
            const CsPreview::TCourseInfo& info = CsPreview::CourseInfo;
            if (info.CourseType > 0) {
                // One warning stands for all relays of the list; the others are skipped quietly.
                if (!warned)
                    WarningMessage(QStringLiteral("This function does not support relay or one-man-relay courses like ")
                                       + info.sName,
                                   QString(), 1354);
                warned = true;
                continue;
            }
            // The last sheet goes before the map is hidden: a hidden temporary
            // object would outlive the preview's reset.
            RestoreFromCoursePreview();
            // With every map object hidden, only the sheet drawn next has normal status, so
            // WriteVisibleObjects writes the sheet without the map.
            HideAllObjects();
            CsPreview::DoCourse(0, -1, false, false);
            // The wrap is tested before drawing, so a sheet that would start beyond the limit
            // opens the next column at the top.
            if (below && y < -CdWrapLimit) {
                // Symbol sheets share one width, so the fixed step will do. Text sheets differ, so
                // the column moves by the widest one so far; widest is not reset and may stem from
                // an earlier column.
                x += symbols ? step : widest + gap;
                y = top;
            } else if (!below && x > CdWrapLimit) {
                // Side by side, a full row continues at the left edge one row step further down.
                x = left;
                y -= CdRowStep;
            }
            // w stays 0 for symbol sheets, as only the text variant reports a width.
            int32_t w = 0, h = 0;
            if (symbols)
                CdIofSymbol::MakeSymbolCd(0, 0, -1, x, y, true, false, false, h);
            else
                CdIofText::MakeTextCd(0, 0, -1, x, y, true, false, w, h);
            widest = std::max(widest, w);
            if (below) {
                y -= CdRowStep;
                // A sheet taller than a row step moves the next one further down by its height and
                // a gap, so they do not overlap.
                if (h > CdRowStep)
                    y -= h + CdExtraGap;
            } else {
                x += step;
                // A text sheet wider than the usual step gets its own width and the gap on top of
                // it.
                if (!symbols && w > step)
                    x += w + gap;
            }
            // Written at once, because the next round removes this sheet before it draws its own.
            ok = WriteVisibleObjects(*CurrentKmd);
        }
        // Takes the last sheet out of the document before the closing steps; the catch block does
        // the same for a failure halfway.
        RestoreFromCoursePreview();
        const bool complete = ok && MapSubsetWriter::SaveSubsetParameterStrings(true, true)
                              && MapSubsetWriter::SaveSubsetSymbols(false, true);
        begun = false;
        return FinishFile(file, complete, QString());
    } catch (const std::exception& e) {
        // Comes before FinishFile, so the document is restored before the error message shows.
        RestoreFromCoursePreview();
        if (begun)
            FinishFile(file, false, What(e));
        InternalErrorMessage(QStringLiteral("CourseSelectDlg.ExportControlDescriptionTo1File"), What(e));
        return false;
    }
}

// ---- Course schemes ---------------------------------------------------------------------

bool WriteCourseSchemeTemplate(const QString& fileName)
{
    // Remembered because the draft is made the current document while the symbols are built.
    TKmd* doc = CurrentKmd;
    TKmd* t = nullptr;
    // The symbols need an open map to live in, so an empty one is made under this scratch name.
    // The template itself is then written from it under fileName, and the draft is deleted at the
    // end.
    const QString draft = fileName + QStringLiteral(".draft");
    bool ok = false;
    try {
        if (!WriteNewMapFile(draft, false) || !OpenKmd(draft, draft, true, false, t, true))
            return false;
        SetCurrentKmd(t);
        // Inserted first at index 0, because the line and text symbols below refer to their colour
        // as 0.
        t->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 0, 0, 0, 0, 100, false, 100));
        auto add = [&](PBaseSym sm, int32_t number, const char* description) {
            sm->SymNum = number;
            const QString d = QString::fromLatin1(description);
            std::copy(d.utf16(), d.utf16() + d.size(), sm->Description);
            Symbols::CheckSymbol(sm);
            Symbols::AppendSymbol(t, sm);
        };
        PBaseSym line = NewSymbolRecord(stLineSym);
        static_cast<TLineSym*>(line)->LineWidth = 25;
        static_cast<TLineSym*>(line)->LineColor = 0;
        add(line, CsBox::SchemeConnectorSym, "Course scheme connector");
        // The numbers come from CsBox, which draws the scheme with these symbols; a template
        // without them would not suit it.
        for (const auto& [number, size, description] :
             {std::tuple{CsBox::SchemeCodeSym, 70, "Course scheme code"},
              std::tuple{CsBox::SchemeLegLabelSym, 60, "Course scheme leg"}}) {
            PBaseSym text = NewSymbolRecord(stTextSym);
            auto* ts = static_cast<TTextSym*>(text);
            ts->FontSize = int16_t(size);
            ts->Weight = 400;
            ts->FontColor = 0;
            ts->Alignment = 1;   // centred on the anchor, as the box draws them
            add(text, number, description);
        }
        t->BuildSymTable();
        ok = MapSubsetWriter::CreateSubsetFile(fileName, fileName, t->FileHeader.FileType)
             && MapSubsetWriter::SaveSubsetParameterStrings(false, false)
             && MapSubsetWriter::SaveSubsetSymbols(true, false);
        // The close comes first in the && so that the writer is released after a failed step too.
        ok = MapSubsetWriter::CloseSubsetFile() && ok;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CourseSelectDlg.WriteCourseSchemeTemplate: ") + What(e));
        ok = false;
    }
    // The user's document becomes current again before the draft is released, so the current
    // pointer never refers to a released map.
    SetCurrentKmd(doc);
    if (t)
        ReleaseMap(t);
    QFile::remove(draft);
    return ok;
}

QString CourseSchemeTemplate()
{
    const QString name = QStringLiteral("Templates/Template Course Scheme.kmd");
    // The search goes from the program's template to the one in the user's data folder and only
    // then makes a new one. The made file is found by later calls and not written again.
    const QString shipped = Platform::ProgramDataFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(shipped))
        return shipped;
    const QString own = Platform::UserDataFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(own))
        return own;
    // The folder has to exist before the writer can create the file. An empty result means
    // failure, which the caller reports.
    if (!QDir().mkpath(QFileInfo(own).path()) || !WriteCourseSchemeTemplate(own))
        return QString();
    return own;
}

bool WriteCourseSchemeFile(const QString& templateFile, const QString& course, const QString& file)
{
    TKmd* doc = CurrentKmd;
    if (!doc || !Files::IsFileNotOpen(file))
        return false;
    TKmd* t = nullptr;
    if (!OpenKmd(templateFile, templateFile, true, false, t, true)) {
        SilentErrorLog(QStringLiteral("CourseSelectDlg.ExportCourseSchemeCommand: Cannot open export file!\r\n") + file);
        ErrorMessage(MergeMessageParts(s_CannotWrite, file), templateFile, 0, false);
        return false;
    }
    // The scheme is drawn with the template's symbols into a copy of the template.
    SetCurrentKmd(t);
    bool complete = false;
    bool placed = false;
    QString error;
    if (MapSubsetWriter::CreateSubsetFile(file, file, t->FileHeader.FileType)) {
        try {
            // The template's own objects are written first, then the scheme is added to the same
            // open file.
            complete = WriteVisibleObjects(*CurrentKmd);
            if (complete)
                CsBox::DrawCourseSchemeForExport(course);
            // The drawing reports no result here, so the writer is asked whether it failed
            // meanwhile.
            complete = complete && !MapSubsetWriter::HasFailed()
                       && MapSubsetWriter::SaveSubsetParameterStrings(false, false)
                       && MapSubsetWriter::SaveSubsetSymbols(true, false);
        } catch (const std::exception& e) {
            error = What(e);
        }
        if (!complete && !MapSubsetWriter::HasFailed())
            MapSubsetWriter::AbandonSubsetFile(error);
        // Replaces error by the writer's reason, which covers both its own failure and the text
        // just handed to AbandonSubsetFile.
        error = MapSubsetWriter::FailureReason();
        placed = MapSubsetWriter::CloseSubsetFile() && complete;
    } else {
        error = MapSubsetWriter::FailureReason();
    }
    // Same order as for the template: first the user's document, then the release of the other
    // map. Both happen on success and on failure.
    SetCurrentKmd(doc);
    ReleaseMap(t);
    if (!placed) {
        // A read-only target is left out, as the writer has already told the user about it.
        if (error != s_ReadOnlyWrite)
            ErrorMessage(MergeMessageParts(s_CannotWrite, file), error, 0, false);
        return false;
    }
    RecentlyExportedDocuments::AddDoc(file);
    return true;
}

// ---- The menu commands ------------------------------------------------------------------

void ExportCsMapsCommand()
{
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    try {
        TCourseSelectState& s = State();
        cs->PreviewPs.clear();
        s.Caption = s_CsExpMaps;
        ShowToOneFilePanel = true;
        ShowControlDescPanel = false;
        s.firstIndex = -1;
        // This export always offers courses or classes, whatever an earlier KMZ selection set.
        s.isCsKmzExport = false;
        s.ExportRoutesPanelVisible = Hooks().RouteOptionOffered && Hooks().RouteOptionOffered();
        FormShow(s);
        if (!Hooks().ShowModal || !Hooks().ShowModal(s))
            return;
        // Made only after the form was confirmed, so a cancelled form changes no preview. From
        // here on every way out restores the document.
        TCommandEnd end{false};
        // All routes start hidden, so the files show only those that ExportRoutesB turns on for a
        // course.
        if (cs->AreRoutesInFile())
            cs->HideAllRoutes();
        CsPreview::ClassesSelected = s.ClassesB;
        UserAbort = false;
        QString name = CoursesSuffix;
        if (!AskFileName(s_CsExpMaps, name))
            return;
        Busy(true);
        // All entries are checked before the first file is written, so an invalid one further down
        // does not leave half a set of maps.
        if (!AreSelectedItemsValid(s.ListPanel, s.ClassesB, s.firstIndex))
            return;
        if (s.ExportToOneFileB && s.ExportToOneFileEnabled) {
            ExportMapWithCourseTo1File(name, s.PlacingRg);
            return;
        }
        for (int32_t i = 0; i < int32_t(s.ListPanel.size()); ++i)
            if (IsItemSelectedAndValid(s.ListPanel, i, s.ClassesB, s.firstIndex) && !ExportMapWithCourse(i, name))
                break;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CourseSelectDlg.ExportCsMapsCommand"), What(e));
    }
}

void ExportCsControlDescriptionsCommand()
{
    TCs* cs = CurrentCs();
    if (!cs)
        return;
    try {
        TCourseSelectState& s = State();
        s.Caption = s_CsExpControlDescriptions;
        double size = GetFloatField(cs->CdPrintPs, u's', StandardBoxSize);
        // FormCloseQuery refuses a size outside the limits, so a bad stored value is replaced
        // here, or the form would open with a size it does not accept.
        if (size < MinBoxSize || size > MaxBoxSize)
            size = StandardBoxSize;
        s.SizeB = size;
        s.HorizontalDistanceBetweenCdB = size;
        ShowToOneFilePanel = false;
        ShowControlDescPanel = true;
        s.ExportRoutesPanelVisible = false;
        s.firstIndex = -1;
        s.isCsKmzExport = false;
        FormShow(s);
        if (!Hooks().ShowModal || !Hooks().ShowModal(s))
            return;
        // Takes the old flag before the next line overwrites it; swapping the two would make the
        // export's choice permanent.
        TCommandEnd end{CsPreview::ClassesSelected};
        CsPreview::ClassesSelected = s.ClassesB;
        UserAbort = false;
        QString name = DescriptionsSuffix;
        if (!AskFileName(s_CsExpControlDescriptions, name))
            return;
        Busy(true);
        if (!AreSelectedItemsValid(s.ListPanel, s.ClassesB, s.firstIndex))
            return;
        // Placing 1 sets the sheets below each other, anything else side by side.
        ExportControlDescriptionTo1File(name, s.ControlDescPlacingRg == 1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CourseSelectDlg.ExportCsControlDescriptionsCommand"), What(e));
    }
}

void ExportCourseSchemeCommand()
{
    if (!CurrentCs())
        return;
    try {
        // A local copy: the choice made in the form holds for this export and is not written back
        // to the flag.
        bool isClass = CsPreview::ClassesSelected;
        if (!Command(isClass, false, false, 0))
            return;
        // Settled before the file name is asked, so that the user does not pick a name in vain.
        const QString templateFile = CourseSchemeTemplate();
        if (templateFile.isEmpty()) {
            ErrorMessage(MergeMessageParts(s_CannotWrite, Platform::UserDataFolder()
                                                              + QStringLiteral("/Templates/Template Course Scheme.kmd")),
                         QString(), 0, false);
            return;
        }
        QString name = QStringLiteral("_Scheme.Courses.kmd");
        if (!AskFileName(s_CsExpScheme, name))
            return;
        // City_Scheme.Courses.kmd gives the base City_Scheme, and the course Long then goes to
        // City_Scheme_Long.kmd.
        const QString base = BaseFileName(name, CoursesSuffix);
        const TCourseSelectState& s = State();
        Busy(true);
        // Turns the hourglass off on every way out, also when an exception leaves the loop.
        struct TIdle {
            ~TIdle() { Busy(false); }
        } idle;
        for (int32_t i = 0; i < int32_t(s.ListPanel.size()); ++i) {
            if (!s.ListPanel[size_t(i)].Selected)
                continue;
            // A course that fails its check is still drawn as it stands.
            CsPreview::CheckCourse(GetListItemCourseIndex(s.ListPanel, i, s.firstIndex), isClass, true, true, false,
                                   true);
            const CsPreview::TCourseInfo& info = CsPreview::CourseInfo;
            // Nothing was loaded for this entry, so there is no scheme to draw; the others still
            // follow.
            if (info.sCourse.isEmpty())
                continue;
            const QString file = base + QLatin1Char('_') + CleanName(info.sName) + QStringLiteral(".kmd");
            // WriteCourseSchemeFile has its own messages for a failed write, so the loop just
            // stops here.
            if (!WriteCourseSchemeFile(templateFile, info.sCourse, file))
                return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CourseSelectDlg.ExportCourseSchemeCommand"), What(e));
    }
}

// ---- The export panel's course maps -----------------------------------------------------

void InstallExportPanelHooks(const std::function<bool()>& isCsKmzExport)
{
    ExpCourseMaps::THooks& h = ExpCourseMaps::Hooks();
    // isCsKmzExport is captured by value, because the hook is called long after this method has
    // returned. An empty function counts as false.
    h.CourseSelect = [isCsKmzExport](std::vector<ExpCourseMaps::TCourseEntry>& entries) {
        bool isClass = CsPreview::ClassesSelected;
        if (!Command(isClass, true, isCsKmzExport && isCsKmzExport(), -1))
            return false;
        // Has to be stored, because the CheckCourse hook below reads the flag to tell courses from
        // classes.
        CsPreview::ClassesSelected = isClass;
        const TCourseSelectState& s = State();
        entries.clear();
        // All entries are handed over with their selected state, the unselected ones too, so the
        // panel's list matches the form's.
        for (int32_t i = 0; i < int32_t(s.ListPanel.size()); ++i)
            entries.push_back({s.ListPanel[size_t(i)].Selected, GetListItemCourseIndex(s.ListPanel, i, s.firstIndex)});
        return true;
    };
    h.CheckCourse = [](int32_t course) {
        return CsPreview::CheckCourse(course, CsPreview::ClassesSelected, true, true, false, true);
    };
    // The argument is ignored: the course drawn is the one checked last, so the panel has to call
    // CheckCourse before this.
    h.DoCourse = [](int32_t) {
        CsPreview::DoCourse(0, -1, false, false);
        const CsPreview::TCourseInfo& info = CsPreview::CourseInfo;
        return ExpCourseMaps::TCourseInfo{info.sName, info.CourseType, info.MapChange || info.MapFlip};
    };
    h.MakeCoursePreview = [](int32_t part) {
        // The panel counts parts from 1, the preview from 0.
        int32_t p = part - 1;
        return Preview::MakeCoursePreview(0, 0, p);
    };
    h.PreviewAllCourseObjects = [] { Preview::MakeAllObjectsPreview(); };
    // Without a course model an empty text is read, which gives the default of 6.
    h.InitControlDescriptionSize = [](const TKmd& kmd) {
        CdIofSymbol::InitControlDescriptionSize(GetIntField(kmd.Cs ? kmd.Cs->OptionsPs : QString(), u's', 6));
    };
    h.EnsureFileSaved = [] { return Files::EnsureFileSaved(); };
    h.ClearClassFlag = [] { CsPreview::ClassesSelected = false; };
    h.RestoreFromCoursePreview = [] { RestoreFromCoursePreview(); };
    h.UpdateCsPreview = [] { Preview::UpdateCsPreview(); };
}

void UninstallExportPanelHooks()
{
    // Clears each hook that InstallExportPanelHooks sets; one added there has to be added here
    // too, or it would stay in place after the removal.
    ExpCourseMaps::THooks& h = ExpCourseMaps::Hooks();
    h.CourseSelect = nullptr;
    h.CheckCourse = nullptr;
    h.DoCourse = nullptr;
    h.MakeCoursePreview = nullptr;
    h.PreviewAllCourseObjects = nullptr;
    h.InitControlDescriptionSize = nullptr;
    h.EnsureFileSaved = nullptr;
    h.ClearClassFlag = nullptr;
    h.RestoreFromCoursePreview = nullptr;
    h.UpdateCsPreview = nullptr;
}

}
