// CsPrintControllDesc.cpp — the sheets' layout on the pages and the print job.
#include "course/CsPrintControllDesc.h"

#include <algorithm>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CdIofSymbol.h"
#include "course/CdIofText.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"

namespace CsPrintControllDesc {

// A value outside the range is not pulled to the nearest limit: 12 gives 6, not 10, the same as a
// missing field.
double BoxSizeOf(const QString& cdPrintPs)
{
    const double v = GetFloatField(cdPrintPs, u's', 6);
    return v >= 3 && v <= 10 ? v : 6;
}

void WriteBoxSize(QString& cdPrintPs, double sizeMm) { SetFloatField(cdPrintPs, u's', sizeMm, 2); }

namespace {

// Fills the page with columns from left to right, one cell of margin at the edges and two cells
// between columns. With W = 100, cell = 5 and c = 30 the columns start at 5 and 45; a third at 85
// would need 85 + 30 + 5 = 120, so the page is sent first. index runs on across columns and pages
// and starts again at 0 for each copy, so every copy begins with the first control.
bool AllControls(const TLayout& l, const TSheets& sheets)
{
    const int32_t c = l.AllControlsWidth, cell = l.Cell;
    const int32_t total = sheets.AllControlsCount();
    for (int32_t copy = 0; copy < l.Copies; ++copy) {
        int32_t x = cell;
        const int32_t y = -cell, bottom = cell - l.H;
        sheets.ClearPage();
        int32_t index = 0;
        bool empty = true;
        while (index < total) {
            if (x + c + cell > l.W) {
                if (!sheets.PrintPage())
                    return false;
                x = cell;
                sheets.ClearPage();
                empty = true;
            }
            const int32_t before = index;
            if (sheets.DrawAllControls(x, y, bottom, index))
                empty = false;
            x += c + 2 * cell;
            // A column that takes nothing on an empty page never will: the
            // page is too small for one row.
            if (index <= before && x == cell + c + 2 * cell)
                break;
        }
        // The loop sends a page only when another column needs room, so the last page of a copy is
        // still waiting here.
        if (!empty && !sheets.PrintPage())
            return false;
    }
    return true;
}

}

// Places sheets with (x, y) as the next free top-left corner. With one copy the sheets of
// different rows share columns and pages; with more, each row gets pages of its own, filled with
// repeats of its sheet. Check, Measure and Draw must run in this order for a row, because Check
// sets up the course the other two work on.
bool PrintSheets(const TLayout& l, bool withAll, const std::vector<int32_t>& rows, const TSheets& sheets)
{
    // A failed check of the all-controls entry skips only that sheet; the rows below are still
    // printed.
    if (withAll && sheets.Check(0) && !AllControls(l, sheets))
        return false;
    const int32_t cell = l.Cell, d = l.SheetWidth, n = std::max(1, l.Copies);
    int32_t x = cell, y = -cell;
    bool columnEmpty = true, pageEmpty = true;
    sheets.ClearPage();
    for (int32_t row : rows) {
        // Row 0 is the all-controls entry, handled above, so it never counts as a course row.
        if (row < 1 || !sheets.Check(row))
            continue;
        int32_t count = 0;
        for (;;) {
            const int32_t h = sheets.Measure(row);
            bool newPage = false;
            // A sheet must end above the bottom margin. With H = 100, cell = 5 and h = 40 the
            // first sheet goes to y = -5 and the next would start at -55; -55 - 40 - 5 = -100
            // reaches the limit, so it opens a new column. An empty column takes its sheet
            // whatever the height, or a sheet taller than the page would pass over column after
            // column.
            if (!columnEmpty && y - h - cell <= -l.H) {
                x += d + 2 * cell;
                if (x + d + cell > l.W) {
                    if (!sheets.PrintPage())
                        return false;
                    // With copies the sheets must stay on the page, as the same page may be sent
                    // again below.
                    if (n == 1)
                        sheets.ClearPage();
                    x = cell;
                    pageEmpty = true;
                    newPage = true;
                }
                y = -cell;
                columnEmpty = true;
            }
            // The page is now full of this row's sheet and has been sent once, so nothing more is
            // drawn for the row. x, y and the empty flags already stand at the start of a fresh
            // page for the next row.
            if (n > 1 && newPage)
                break;
            sheets.Draw(row, x, y);
            y -= h + 2 * cell;
            ++count;
            pageEmpty = columnEmpty = false;
            if (n == 1)
                break;
        }
        if (n > 1) {
            // The full page went out once; again until n sheets are out.
            for (int32_t printed = count; printed < n; printed += count)
                if (!sheets.PrintPage())
                    return false;
            sheets.ClearPage();
        }
    }
    // Only the single-copy flow can leave a part-filled page here; with copies each row has sent
    // its own pages and left pageEmpty set.
    if (!pageEmpty && !sheets.PrintPage())
        return false;
    return true;
}

bool Print(TKmd& kmd, const TCsListBox& list, const TCdPrintChoice& choice)
{
    TCs* cs = kmd.Cs.get();
    if (!cs)
        return false;
    TPrintState& s = PrintState();
    const bool savedGrid = s.PrintScreenGrid;
    s.PrintScreenGrid = false;
    // Runs on every return from here on, also when the job does not start. On the normal way out
    // it comes after the undo flag, colour mode, scales and window are put back, so the preview is
    // rebuilt under the user's own settings.
    struct TAfter {
        TPrintState& State;
        bool Grid;
        ~TAfter()
        {
            State.PrintScreenGrid = Grid;
            LongWork::ClearHintOnStatusBar();
            CsPreview::ClassesSelected = false;
            RestoreFromCoursePreview();
            UpdateCsPreview();
        }
    } after{s, savedGrid};
    // The job itself is started for one copy, because PrintSheets makes the copies by repeating
    // sheets and pages.
    int32_t one = 1;
    if (!PrinterSys::StartPrint(choice.PrinterIndex, kmd.FileName, one, choice.PdfFile))
        return false;
    cs->PreviewPs.clear();
    CsPreview::ClassesSelected = choice.Classes;
    LongWork::ShowHintOnStatusBar(s_Printing + QStringLiteral("..."));
    const bool undoWas = Undo::UndoEnabled;
    const int32_t modeWas = ColorOutputMode;
    const double printScaleWas = s.PrintScale, mapScaleWas = s.MapScale;
    const LRect rectWas = s.PrintRect;
    bool printed = false;
    try {
        // The sheets are drawn as temporary objects in the document, so undo must not record them.
        Undo::UndoEnabled = false;
        if (cs->IsPreview)
            RestoreFromCoursePreview();
        CdIofSymbol::InitControlDescriptionSize(choice.BoxSizeMm);
        TLayout l;
        l.W = Mm2Zelk(s.PageWidthMm);
        l.H = Mm2Zelk(s.PageHeightMm);
        l.Cell = CdIofSymbol::CdCellSize;
        l.Copies = std::max(1, choice.Copies);
        // Every colour as full black, the sheets at their true size.
        ColorOutputMode = comAllBlack;
        // Equal print and map scales make their ratio 1, so a millimetre of sheet is a millimetre
        // on paper. Without a map scale both are 1.
        s.PrintScale = s.MapScale = std::max(1.0, kmd.ScaleCs ? double(kmd.ScaleCs->MapScale) : 1.0);
        // The page hangs below the origin, as y points up: its top-left corner is (0, 0), which is
        // what the layout's negative y values count from.
        s.PrintRect = LRect{0, -l.H, l.W, 0};
        TKmdRenderDocument document(kmd);
        const PrintDlg::TJobDocument job = PrintDlg::KmdJobDocument(kmd, document);
        PrintDlg::TPagePlacement placement;
        placement.OnePage = true;
        placement.Area = s.PrintRect;

        TSheets sheets;
        const bool text = choice.Text;
        sheets.Check = [&](int32_t row) {
            if (row == 0)
                return CsPreview::CheckCourse(-1, choice.Classes, true, true, false, true);
            return IsItemSelectedAndValid(list, row, choice.Classes, -1);
        };
        // Hiding the map's objects after the restore leaves only the sheets drawn afterwards to be
        // printed.
        sheets.ClearPage = [&] {
            RestoreFromCoursePreview();
            HideAllObjects();
            CdIofSymbol::InitControlDescriptionSize(choice.BoxSizeMm);
        };
        // Uses the same routines as Draw with the drawing flag off, so that the height the layout
        // reckons with belongs to the sheet that is drawn later.
        sheets.Measure = [&](int32_t) {
            CsPreview::DoCourse(0, -1, false, false);
            int32_t w = 0, h = 0;
            if (text)
                CdIofText::MakeTextCd(0, 0, -1, 0, 0, false, false, w, h);
            else
                CdIofSymbol::MakeSymbolCd(0, 0, -1, 0, 0, false, false, false, h);
            return h;
        };
        sheets.Draw = [&](int32_t, int32_t x, int32_t y) {
            CsPreview::DoCourse(0, -1, false, false);
            int32_t w = 0, h = 0;
            if (text)
                CdIofText::MakeTextCd(0, 0, -1, x, y, true, false, w, h);
            else
                CdIofSymbol::MakeSymbolCd(0, 0, -1, x, y, true, false, false, h);
        };
        sheets.DrawAllControls = [&](int32_t x, int32_t y, int32_t yMin, int32_t& index) {
            return text ? CdIofText::MakeAllTextCd(x, y, yMin, index, false)
                        : CdIofSymbol::MakeAllSymbolCd(x, y, yMin, index, false, false);
        };
        sheets.AllControlsCount = [&] { return cs->ObjectList.Count(); };
        sheets.PrintPage = [&] { return PrintDlg::PrintPages(job, placement, 1); };

        std::vector<int32_t> rows;
        int32_t widest = 0;
        // Starts at 1 because row 0, the all-controls entry, is passed on separately as withAll.
        for (int32_t i = 1; i < int32_t(list.size()); ++i) {
            if (!list[size_t(i)].Selected)
                continue;
            rows.push_back(i);
            // Text sheets differ in width, so each chosen course is measured beforehand and the
            // widest sets the column width for all of them. A row that fails its check adds no
            // width, and PrintSheets skips it later.
            if (text && sheets.Check(i)) {
                CsPreview::DoCourse(0, -1, false, false);
                int32_t w = 0, h = 0;
                CdIofText::MakeTextCd(0, 0, -1, 0, 0, false, false, w, h);
                widest = std::max(widest, w);
            }
        }
        // A symbol sheet is always 8 cells wide, so it needs no measuring.
        l.SheetWidth = text ? widest : 8 * l.Cell;
        const bool withAll = !list.empty() && list[0].Selected && list[0].Item < 0;
        if (withAll)
            l.AllControlsWidth = text ? CsPreview::GetTextCdWidth() : 8 * l.Cell;
        printed = PrintSheets(l, withAll, rows, sheets);
    } catch (const std::exception& e) {
        // Marks the job as stopped, so that the failure just reported does not bring up the second
        // message after EndPrint.
        UserAbort = true;
        InternalErrorMessage(QStringLiteral("CdPrintDlg.Print"), ExceptionText(e));
    }
    Undo::UndoEnabled = undoWas;
    ColorOutputMode = modeWas;
    s.PrintScale = printScaleWas;
    s.MapScale = mapScaleWas;
    s.PrintRect = rectWas;
    const bool stopped = UserAbort;
    // The job is ended after a failure or a stop as well, since StartPrint succeeded.
    const bool ended = PrinterSys::EndPrint();
    if (!ended && !stopped)
        ErrorMessage(QStringLiteral("The control descriptions could not be printed."), QString(), 1352, false);
    return printed && ended;
}

}
