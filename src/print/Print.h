// Print.h — print settings of a document, the print state every printing
// path shares, the page layout that tiles a print rectangle with overlapping
// pages, and the printing of one page in raster bands.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <QRect>

#include "document/MatrixPolyRect.h"

class TKmd;
class TRenderDocument;
namespace Platform { class TPrintJob; }

class TPrint {
public:
    explicit TPrint(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    // The settings live in the document's print parameter string.
    void LoadDataFromParameterStrings() {}
    void SaveDataInParameterStrings() {}
    // L, B, R, T of the print string, corners in order; the current view less
    // a 5-pixel border when the string is empty or holds the defaults.
    LRect GetPrintRectangle() const;
};

// The program-wide print state.
struct TPrintState {
    double PrintScale = 0;            // 0 stands for the map scale
    double MapScale = 15000;          // the scale of the document printed
    LRect PrintRect;
    LRect EntireMapRect;
    LRect PrintArea;                  // PrintRect when the job started; pages are clipped to it
    LRect PageClip;
    int32_t PageWidthMm = 0, PageHeightMm = 0;
    int32_t PrinterDpiX = 0, PrinterDpiY = 0;
    int16_t HorOverlap = 1000, VerOverlap = 1000;   // 0.01 mm on paper
    int16_t PrintIntensity = 100, PrintLineWidth = 100;
    bool PrintScreenGrid = false;
    int16_t PrintScreenGridColor = 0;
    bool PassThroughAvailable = false;
    std::unique_ptr<Platform::TPrintJob> PrinterDC;   // the open job, none between jobs
    int32_t PageWidthMap = 0, PageHeightMap = 0;      // 0.01 mm of map
    int32_t OverlapXMap = 0, OverlapYMap = 0;
    int32_t PagesAcross = 1, PagesDown = 1;
    double PixelsPerMapUnitX = 0, PixelsPerMapUnitY = 0;
    int32_t PrintProgressCount = 0;
    int32_t SavedWorkMode = 0;
    bool PagesMarked = false;
    // The course-only overprint: black, mirrored, stretched (percent).
    bool CourseOnlyBlack = false, CourseOnlyMirror = false;
    double CourseOnlyScaleX = 100, CourseOnlyScaleY = 100;
};
TPrintState& PrintState();

namespace Print {

// ratio = MapScale / PrintScale (the map scale when PrintScale is 0).
double Ratio();
// Fills the page-layout fields of the print state from PrintRect, the print
// scale, the page size, the resolution and the overlaps.
void CalculatePageLayout();
// The centre of page (i, j) of the grid over PrintArea, i from the left, j from the top.
TPoint PageCentre(int32_t i, int32_t j);
// The band rows and columns of one page: its size in printer pixels after the
// resolution reduction, cut into bands of half the renderer's bitmap.
int32_t BandsPerPage();
// The resolution factor: 1, doubled while the dpi over it is above 1000.
int32_t ResolutionFactor(int32_t dpi);

// The document the pages are drawn from; the job sets it.
extern TRenderDocument* PrintDocument;
// Places the page centred on a map point at the current zoom: the offsets,
// the flattening tolerance and the print state's page clip, with that clip in
// printer pixels (y down); false when the page misses the print area.
bool PlacePage(int32_t x, int32_t y, QRect& clip);
// Prints one page centred on a map point, with the transform set; false
// when the user stopped the job.
bool PrintPage(int32_t x, int32_t y);

}

// Makes every document's print settings.
void InstallPrintPart();
