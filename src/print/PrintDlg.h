// PrintDlg.h — the print jobs of the print command: one job, or one job per
// chosen spot colour, each printing its pages through the print loop; and the
// print state read from a document's print settings.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TKmd;
struct TPrintPageLayout;
struct TPrintState;
class TExport;
class TRenderDocument;

namespace PrintDlg {

// What the print command's controls hold.
struct TPrintChoice {
    int32_t PrinterIndex = -1;
    int32_t Copies = 1;
    bool OnePage = false;
    bool Separations = false;
    // Positions of the chosen spot colours in the document's spot-colour list.
    std::vector<int32_t> SpotColors;
};

// The document a job prints.
struct TJobDocument {
    TRenderDocument* Document = nullptr;
    QString FileName;          // the map file; the job is named after it
    QString CourseName;        // the course under preview of a course-setting project
    QStringList SpotColorNames;
    TExport* Export = nullptr; // the plate flags the renderer reads
};
TJobDocument KmdJobDocument(TKmd& kmd, TRenderDocument& document);

// File name without extension, "." course, "." spot colour, ".prn".
QString JobName(const QString& fileName, const QString& courseName, const QString& spotColor);

// The print command can run: a map is open, the symbol editor is not.
bool IsFunctionEnabled();
// The print state from the document's print string: scale, rectangle,
// overlaps, intensity, line width, screen grid, and the entire map's extent.
void LoadPrintState(TKmd& kmd);

// What the print panel writes into the print string besides the print
// rectangle (already in the print state).
struct TPanelSettings {
    QString PrintScaleText;   // taken when it parses
    bool Landscape = false;
    bool Separations = false;
    int32_t MapSize = 2;      // 0 entire map, 1 part of map, 2 one page
    int32_t Intensity = 100;
    int32_t LineWidth = 100;
    bool ScreenGrid = false;
    int32_t ScreenGridColor = 0;
};
// The colour output mode, the print scale and the print string (stored as
// RecType 1026); a failing store is ignored.
void SaveSettings(TKmd& kmd, const TPanelSettings& settings);
// Writes the print state's window (mm of the map), intensity, line width and
// screen grid into a print string, as both print panels store them.
void WritePrintState(QString& printPar, const TPrintState& s);
// The page of the print state's size on the map, centred where r is.
LRect OnePageRect(const LRect& r);
// The page outlines of the print window: the page layout of the window at
// the print scale; false before the page size is known.
bool PageLayoutOfPrintWindow(TPrintPageLayout& layout);
// Lets the print window's outlines use it.
void InstallPageLayoutHook();

// Where the pages of one map lie: a grid over the print rectangle, or one
// page whose lower left corner is the rectangle's (one page, course only).
struct TPagePlacement {
    bool OnePage = false;
    // The single page stretched by these factors (course-only scalings, 1 = 100 %).
    double StretchX = 1, StretchY = 1;
    // The single page mirrored: the y factor positive.
    bool Mirror = false;
    // The pages are clipped to it; the print rectangle when none.
    std::optional<LRect> Area;
};
// Inside a started job: the pages of the job's document, every page once per
// copy, with a progress display of their own. False when the user stopped or
// a page failed (the stop flag is then set, so ending the job cancels it).
bool PrintPages(const TJobDocument& job, const TPagePlacement& placement, int32_t copies);

// One job (for a spot colour's plate, or all colours when spot is empty):
// false when it did not start, was stopped, or failed.
bool PrintDocument(const TJobDocument& job, const TPrintChoice& choice, const QString& spotColor);
// One job, or one per chosen spot colour in list order until one fails.
bool PrintAll(const TJobDocument& job, const TPrintChoice& choice);

}
