// CsPrint.h — course printing: the course-print panel's settings in the print
// string, its print window per print size, the checks before printing, and
// the print loop that prints every chosen course, class or relay as print
// jobs of its own. The panel (src/course/ui/CsPrint.h) shows and calls these.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "course/CsSys.h"
#include "document/MatrixPolyRect.h"
#include "print/PrintDlg.h"

class TKmd;

namespace CsPrint {

// Field r of the print string.
enum TPrintSize : int32_t { psEntireMap = 0, psPartOfMap = 1, psOnePage = 2, psCourseOnly = 3 };

// Work modes of the print window: moved and resized, or only moved; and the
// two edit tools the entire-map print keeps.
constexpr int32_t wmPrintWindow = 34, wmMovePrintWindow = 35, wmEditPoint = 17, wmEditObject = 18;

// The work mode in force when the panel was shown, restored when it closes.
inline int32_t SavedWorkMode = wmEditPoint;

// ---- Settings ----

// What the panel shows of the print string besides the print state.
struct TPanelValues {
    bool Landscape = false;
    int32_t PrintSize = psOnePage;
    int32_t Intensity = 100;   // 10..100, else 100
    int32_t LineWidth = 100;   // 10..150, else 100
    bool ScreenGrid = false;
    int32_t ScreenGridColor = 0;
};
// Field r: 1, 2, 3 as they are, anything else the entire map; 2 when missing.
int32_t PrintSizeOf(const QString& printPar);
// Loads the print string into the print state (scale, window normalised,
// overlaps, intensity, line width, screen grid, course-only values, the
// entire map's extent) and gives what the panel shows.
TPanelValues LoadPrintSettings(TKmd& kmd);

// Remembers the work mode unless it is one of the print window's.
void SaveWorkMode(int32_t workMode);
// The work mode the panel starts with: 34 part of map, 35 course only, else 17.
int32_t ShowWorkMode(int32_t printSize);
// 34 and 35 give way to SavedWorkMode.
int32_t WorkModeAfterClose(int32_t workMode);

// What the Print and Close buttons store.
struct TSaveValues {
    QString PrintScaleText;   // taken when it is a number
    bool Landscape = false;
    int32_t PrintSize = psEntireMap;
    double Intensity = 100, LineWidth = 100;
    bool ScreenGrid = false;
    int32_t ScreenGridColor = 0;
    QString PrinterName;
    bool Classes = false;
};
// Clears the course-only colour mode, takes the print scale, writes a, l, r,
// L, B, R, T, i, w, g, d and stores the print string (a failing store is
// ignored); the printer name and the classes flag are taken in any case.
void SavePrintSettings(TKmd& kmd, const TSaveValues& v);

// ---- The print window ----

// The scale the window follows: a number (thousands separators allowed) of
// at least the map scale ÷ 10; false leaves scale alone.
bool WindowScale(const QString& text, double mapScale, double& scale);
// One page at the print scale around the window's centre.
LRect OnePageWindow(const LRect& window, int32_t pageWidthMm, int32_t pageHeightMm, double printScale, double mapScale);
// One page at the scale with the window's bottom-left corner kept.
LRect CourseOnlyWindow(const LRect& window, int32_t pageWidthMm, int32_t pageHeightMm, double scale, double mapScale);
// Steps 2 to 6 of the window update on the print state, after the page size
// was read: takes the scale, sets the window; gives the new work mode.
// markPages is set for the entire map, whose pages are outlined.
int32_t UpdatePrintWindow(int32_t printSize, const QString& scaleText, bool& markPages);

// ---- Checks ----

// The limits CheckInput puts on the print scale: map scale × 0.1 and × 10, both taken.
struct TScaleLimits {
    double Min = 0, Max = 0;
};
TScaleLimits PrintScaleLimits(double mapScale);
// Every chosen entry in order passes its course check (which reports its own
// message); with none chosen, s_NoClassSelected or s_NoCourseSelected.
bool CheckCourseList(const TCsListBox& list, bool classes);

// ---- Printing ----

// What a print job needs of the panel.
struct TJobChoice {
    int32_t PrinterIndex = -1;
    int32_t Copies = 1;
    int32_t PrintSize = psEntireMap;
    bool Landscape = false;
    // A PDF-file printer writes here; each map gets a file of its own beside it.
    QString PdfFile;
};
// The choice of the running print loop (the relay print reads it).
const TJobChoice& RunningChoice();

// "<map file without extension>.<course>.prn", the course name file-name safe.
QString JobName(const QString& mapFile, const QString& courseName);
// The PDF file of one map: "." and the course (with "_" and the part when the
// course is printed in parts; "All" for the all-controls entry) before the
// extension; empty without a PDF file.
QString JobOutputFile(const QString& pdfFile, const QString& courseName, int32_t part, bool inParts);

// How the pages of the preview lie for a print size: course only by the
// corner with the scalings and the mirror of the print state, clipped to the
// map's extent; one page by its corner inside the window; entire map and part
// of map as a grid over the window, clipped to the whole map with its
// background maps or to the window.
PrintDlg::TPagePlacement PlacementFor(TKmd& kmd, int32_t printSize);
// Prints the preview now on the map into the running job, each page once per
// copy, as placed; text as outlines for a mirrored course-only print. False
// when the user stopped it or it failed.
bool PrintPreviewPages(TKmd& kmd, const PrintDlg::TPagePlacement& placement, int32_t copies);
// A relay map's pages, placed as for printSize except that one page goes
// through the page layout, centred on the print window.
bool PrintRelayPreviewPages(TKmd& kmd, int32_t printSize, int32_t copies);
// One print job of the preview for the course in CourseInfo; part counts the
// maps of a course in parts (0 for the first). False when the job did not
// start, was stopped or failed; the job is ended in every case.
bool PrintMap(TKmd& kmd, const TJobChoice& choice, int32_t part);

// What the loop asks of other dialogs; unset hooks count as refused.
struct THooks {
    // A relay or one-man relay course in CourseInfo: its print dialog, which
    // prints the maps per variant or start number; false stops the loop.
    std::function<bool()> RelayPrintCommand;
};
THooks& Hooks();

// Steps 5 and 6 of the Print button: every chosen entry of the list in
// order, each map of it as its own job, then the course box's preview back.
// False when the loop ended early (a check, an abort, a relay refused).
bool PrintCourses(TKmd& kmd, const TCsListBox& list, bool classes, bool printRoutes, const TJobChoice& choice);

}
