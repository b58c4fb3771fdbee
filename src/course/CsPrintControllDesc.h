// CsPrintControllDesc.h — control-description sheets on paper at their true
// size: the all-controls sheet in columns, and the sheets of chosen courses
// or classes one under another, flowing into columns and pages; with copies
// a page fills with the same sheet and is sent as often as needed.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "course/CsSys.h"

class TKmd;

namespace CsPrintControllDesc {

// The box size of the project's string of type 1027 (field "s", "." as
// decimal point): 3 to 10 mm, else 6.
double BoxSizeOf(const QString& cdPrintPs);
void WriteBoxSize(QString& cdPrintPs, double sizeMm);

// The page and the sheets' drawing, for the layout below. Coordinates are
// map units of the paper (25,600 a millimetre), y up: a page spans x from 0
// to W and y from 0 down to -H.
struct TSheets {
    // Height of row's sheet (the course check has just set it up).
    std::function<int32_t(int32_t row)> Measure;
    // Draws row's sheet with its top-left corner at (x, y).
    std::function<void(int32_t row, int32_t x, int32_t y)> Draw;
    // Draws one column of the all-controls sheet at (x, y) down to yMin,
    // from index on; index advances; true when it drew anything.
    std::function<bool(int32_t x, int32_t y, int32_t yMin, int32_t& index)> DrawAllControls;
    std::function<int32_t()> AllControlsCount;
    // The course check of a row (0 all controls); sets up what it draws.
    std::function<bool(int32_t row)> Check;
    // Removes the sheets drawn so far.
    std::function<void()> ClearPage;
    // Sends the page; false stops the job.
    std::function<bool()> PrintPage;
};

struct TLayout {
    int32_t W = 0, H = 0;
    int32_t Cell = 0;
    // Column widths: of the all-controls sheet and of the course sheets.
    int32_t AllControlsWidth = 0, SheetWidth = 0;
    int32_t Copies = 1;
};

// Lays out and sends every page: the all-controls sheet (when withAll) once
// per copy, each copy from a new page, then every row of rows. False when a
// page could not be sent.
bool PrintSheets(const TLayout& layout, bool withAll, const std::vector<int32_t>& rows, const TSheets& sheets);

struct TCdPrintChoice {
    int32_t PrinterIndex = -1;
    bool Text = false;          // text descriptions, else symbols
    double BoxSizeMm = 6;
    int32_t Copies = 1;
    bool Classes = false;
    QString PdfFile;            // for the PDF-file printer; empty: its default
};

// The whole print of the chosen rows of list (row 0 all controls) on the
// current document: the job, the sheets as temporary objects drawn black,
// and the document put back (sheets removed, preview rebuilt, colour mode
// and undo recording as they were). False when the job did not start or
// failed.
bool Print(TKmd& kmd, const TCsListBox& list, const TCdPrintChoice& choice);

}
