// CsPrint.cpp — course printing.
#include "course/CsPrint.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "course/CdIofSymbol.h"
#include "course/Cs.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/Preview.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "render/GlyphText.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "settings/Settings.h"

namespace CsPrint {

namespace {

using Calc::RoundToInt32;

// Set by PrintCourses for the length of its loop and readable through RunningChoice, because the
// relay print hook is called without arguments.
TJobChoice Running;

constexpr double MapUnitsPerMm = 25600;

// The edge of the print window in map units from its field (mm of the map).
int32_t Edge(const QString& p, char code) {
    // Missing fields give -10 mm for left and bottom and +10 mm for right and top, a square of 20
    // mm around the map's origin.
    return RoundToInt32(GetFloatField(p, QLatin1Char(code), code == 'L' || code == 'B' ? -10 : 10) * MapUnitsPerMm);
}

// The colour mode of the loop: course only in black, course only, or normal.
int32_t RenderModeFor(const TKmd& kmd, int32_t printSize) {
    // The colour mode differs from normal only when the course is printed alone; field b then
    // chooses black.
    if (printSize != psCourseOnly)
        return comNormal;
    return GetBoolField(kmd.PrintPar, QLatin1Char('b'), false) ? comAllBlack : comCoursePrint;
}

}

int32_t PrintSizeOf(const QString& printPar) {
    // A missing field means one page, while a number that is none of the three named sizes means
    // the entire map.
    const int32_t r = GetIntField(printPar, QLatin1Char('r'), psOnePage);
    return r == psPartOfMap || r == psOnePage || r == psCourseOnly ? r : psEntireMap;
}

// Fills the shared print state from the project string and returns the values for the panel.
// LoadPrintState has to run first: the lines after it replace its print window and add the
// course-only values.
TPanelValues LoadPrintSettings(TKmd& kmd) {
    // Scale, overlaps, intensity, line width, grid and the entire map as the map print reads them.
    PrintDlg::LoadPrintState(kmd);
    TPrintState& s = PrintState();
    const QString& p = kmd.PrintPar;
    // The window as stored, without the map print's fallback to the view.
    s.PrintRect = LRect{Edge(p, 'L'), Edge(p, 'B'), Edge(p, 'R'), Edge(p, 'T')};
    LRectNormalize(s.PrintRect);
    // A project never printed has no window yet: it starts on the map's objects
    // (the courses among them), not on the map's origin.
    LRect objects;
    // An empty L field shows that no window was stored. If the map has no extent either, the
    // default square from Edge remains.
    if (GetStrField(p, QLatin1Char('L')).isEmpty() && kmd.MapExtent(objects, false))
        s.PrintRect = objects;
    s.CourseOnlyBlack = GetBoolField(p, QLatin1Char('b'), false);
    s.CourseOnlyMirror = GetBoolField(p, QLatin1Char('m'), false);
    // Stretch in percent, 100 meaning unchanged; PlacementFor reads the same fields and divides
    // them by 100.
    s.CourseOnlyScaleX = GetFloatField(p, QLatin1Char('s'), 100);
    s.CourseOnlyScaleY = GetFloatField(p, QLatin1Char('t'), 100);
    TPanelValues v;
    v.Landscape = GetBoolField(p, QLatin1Char('l'), false);
    v.PrintSize = PrintSizeOf(p);
    v.Intensity = s.PrintIntensity;
    v.LineWidth = s.PrintLineWidth;
    v.ScreenGrid = s.PrintScreenGrid;
    v.ScreenGridColor = s.PrintScreenGridColor;
    return v;
}

// The two print window modes are not remembered. Otherwise WorkModeAfterClose would bring the user
// back into a print mode after the panel has closed.
void SaveWorkMode(int32_t workMode) {
    if (workMode != wmPrintWindow && workMode != wmMovePrintWindow)
        SavedWorkMode = workMode;
}

int32_t ShowWorkMode(int32_t printSize) {
    return printSize == psPartOfMap ? wmPrintWindow : printSize == psCourseOnly ? wmMovePrintWindow : wmEditPoint;
}

int32_t WorkModeAfterClose(int32_t workMode) {
    return workMode == wmPrintWindow || workMode == wmMovePrintWindow ? SavedWorkMode : workMode;
}

// Writes the panel's values to the shared state and from there to the project string. Printer and
// list kind are set after the try block, so they are taken over even if the saving fails.
void SavePrintSettings(TKmd& kmd, const TSaveValues& v) {
    TPrintState& s = PrintState();
    try {
        ColorOutputMode = comNormal;
        double scale = 0;
        // Text that is not a positive number leaves the previous print scale in force.
        if (TryTextToFloatNoThousands(v.PrintScaleText, scale) && scale > 0)
            s.PrintScale = scale;
        QString& p = kmd.PrintPar;
        SetFloatField(p, QLatin1Char('a'), s.PrintScale, 2);
        SetBoolField(p, QLatin1Char('l'), v.Landscape);
        // A size outside the range is stored as 0.
        SetIntField(p, QLatin1Char('r'), v.PrintSize >= psPartOfMap && v.PrintSize <= psCourseOnly ? v.PrintSize : 0);
        // Limited before the cast to int16_t, so a large entry cannot wrap: 5 becomes 10 and 250
        // becomes 100. The line width below allows up to 150.
        s.PrintIntensity = int16_t(std::clamp(RoundToInt32(v.Intensity), 10, 100));
        s.PrintLineWidth = int16_t(std::clamp(RoundToInt32(v.LineWidth), 10, 150));
        s.PrintScreenGrid = v.ScreenGrid;
        s.PrintScreenGridColor = int16_t(v.ScreenGridColor);
        PrintDlg::WritePrintState(p, s);
        // Stored last, once WritePrintState has added its fields to the string.
        kmd.SavePStringType(p, 1026);
    } catch (const std::exception&) {
        // The printer and the list kind are taken all the same.
    }
    PrintPrinter = v.PrinterName;
    CsPreview::ClassesSelected = v.Classes;
}

// Accepts a scale from a tenth of the map scale upwards: on a 1:15000 map 1500 passes and 1499
// does not. The form !(v > 0) also rejects a value that is not a number. On refusal scale keeps
// its old value.
bool WindowScale(const QString& text, double mapScale, double& scale) {
    double v = 0;
    if (!TryTextToFloatNoThousands(text, v) || !(v > 0) || v < mapScale / 10)
        return false;
    scale = v;
    return true;
}

// Gives the map area one page covers, centred on the old window. A page 210 mm wide printed at
// 1:10000 from a 1:15000 map covers 210 * 10000 / 15000 = 140 mm of the map.
LRect OnePageWindow(const LRect& window, int32_t pageWidthMm, int32_t pageHeightMm, double printScale,
                    double mapScale) {
    const double w = pageWidthMm * MapUnitsPerMm * printScale / mapScale;
    const double h = pageHeightMm * MapUnitsPerMm * printScale / mapScale;
    const int32_t left = RoundToInt32((double(window.x1) + window.x2) / 2 - w / 2);
    const int32_t bottom = RoundToInt32((double(window.y1) + window.y2) / 2 - h / 2);
    // Right and top are formed from the rounded left and bottom plus the rounded size, so the
    // window keeps its size wherever its centre falls.
    return LRect{left, bottom, left + RoundToInt32(w), bottom + RoundToInt32(h)};
}

// Unlike OnePageWindow this holds the corner x1, y1 and lets the other sides follow the page, so a
// changed scale does not shift that corner.
LRect CourseOnlyWindow(const LRect& window, int32_t pageWidthMm, int32_t pageHeightMm, double scale,
                       double mapScale) {
    return LRect{window.x1, window.y1, window.x1 + RoundToInt32(pageWidthMm * MapUnitsPerMm * scale / mapScale),
                 window.y1 + RoundToInt32(pageHeightMm * MapUnitsPerMm * scale / mapScale)};
}

// Adapts the shared print window to size and scale and returns the work mode that goes with it.
// markPages becomes true only for the entire map.
int32_t UpdatePrintWindow(int32_t printSize, const QString& scaleText, bool& markPages) {
    TPrintState& s = PrintState();
    markPages = false;
    // The result is ignored on purpose of the flow: a refused text leaves PrintScale as it was,
    // and the window is computed from that value.
    WindowScale(scaleText, s.MapScale, s.PrintScale);
    switch (printSize) {
    case psPartOfMap:
        return wmPrintWindow;
    case psOnePage:
        // A print scale that is not positive is replaced by the map scale, which gives a window of
        // the page's own size.
        s.PrintRect = OnePageWindow(s.PrintRect, s.PageWidthMm, s.PageHeightMm, s.PrintScale > 0 ? s.PrintScale : s.MapScale,
                                    s.MapScale);
        return wmMovePrintWindow;
    case psCourseOnly: {
        // Any number here, however small: the window only follows the page.
        double scale = 0;
        if (!TryTextToFloatNoThousands(scaleText, scale) || !(scale > 0))
            scale = s.MapScale;
        s.PrintRect = CourseOnlyWindow(s.PrintRect, s.PageWidthMm, s.PageHeightMm, scale, s.MapScale);
        return wmMovePrintWindow;
    }
    default:
        s.PrintRect = s.EntireMapRect;
        markPages = true;
        // Only the object edit mode is resumed; other remembered modes turn into point editing.
        return SavedWorkMode == wmEditObject ? wmEditObject : wmEditPoint;
    }
}

// On a 1:15000 map the limits are 1500 and 150000.
TScaleLimits PrintScaleLimits(double mapScale) { return TScaleLimits{mapScale / 10, mapScale * 10}; }

// Checks the selected entries first and then whether there are any. Only the empty selection is
// reported here, with the wording for classes or courses.
bool CheckCourseList(const TCsListBox& list, bool classes) {
    if (!AreSelectedItemsValid(list, classes, -1))
        return false;
    if (!AnyItemSelected(list)) {
        ErrorMessage(classes ? s_NoClassSelected : s_NoCourseSelected, QString(), 0);
        return false;
    }
    return true;
}

const TJobChoice& RunningChoice() { return Running; }

// Replaces the map's last suffix: "forest.map" with course "Long" gives "forest.Long.prn".
QString JobName(const QString& mapFile, const QString& courseName) {
    const QFileInfo info(mapFile);
    const QString base = info.suffix().isEmpty() ? mapFile : mapFile.left(mapFile.size() - info.suffix().size() - 1);
    return base + QLatin1Char('.') + ReplaceInvalidFileNameChars(courseName) + QStringLiteral(".prn");
}

// Gives each course, and each part of a divided course, a file of its own, so that one job does
// not overwrite another. From "run.pdf", course "Long" and part 0 comes "run.Long_1.pdf", or
// "run.Long.pdf" without parts. An empty file name stays empty.
QString JobOutputFile(const QString& pdfFile, const QString& courseName, int32_t part, bool inParts) {
    if (pdfFile.isEmpty())
        return QString();
    const QFileInfo info(pdfFile);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix();
    const QString base = info.suffix().isEmpty() ? pdfFile : pdfFile.left(pdfFile.size() - info.suffix().size() - 1);
    // The all-controls entry has no name of its own.
    const QString course = courseName.isEmpty() ? QStringLiteral("All") : ReplaceInvalidFileNameChars(courseName);
    QString name = base + QLatin1Char('.') + course;
    if (inParts)
        name += QLatin1Char('_') + QString::number(part + 1);
    return name + QLatin1Char('.') + suffix;
}

// Turns the print size into the area and page options of the page printer. The window comes from
// the shared print state, so LoadPrintSettings or UpdatePrintWindow has to have set it before.
PrintDlg::TPagePlacement PlacementFor(TKmd& kmd, int32_t printSize) {
    const TPrintState& s = PrintState();
    PrintDlg::TPagePlacement placement;
    LRect rc;
    switch (printSize) {
    case psCourseOnly: {
        const QString& p = kmd.PrintPar;
        placement.OnePage = true;
        placement.StretchX = GetFloatField(p, QLatin1Char('s'), 100) / 100;
        placement.StretchY = GetFloatField(p, QLatin1Char('t'), 100) / 100;
        placement.Mirror = GetBoolField(p, QLatin1Char('m'), false);
        // Uses the extent of the map's objects, not the window; the window serves only if there is
        // no extent.
        placement.Area = kmd.MapExtent(rc, false) ? rc : s.PrintRect;
        break;
    }
    case psOnePage:
        placement.OnePage = true;
        placement.Area = s.PrintRect;
        break;
    case psPartOfMap:
        placement.Area = s.PrintRect;
        break;
    default:
        // The map as it is now, with the background maps shown.
        placement.Area = BackgroundMapOptions::BackgroundMapExtent(kmd, rc) ? rc : s.PrintRect;
        break;
    }
    return placement;
}

// Turns glyph outlines on for a mirrored page but does not turn them off again. PrintMap and
// PrintCourses reset the flag after the pages, which keeps it from reaching the next job.
bool PrintPreviewPages(TKmd& kmd, const PrintDlg::TPagePlacement& placement, int32_t copies) {
    // Device text cannot be mirrored.
    if (placement.Mirror)
        GraphSys::GlyphOutlinesOnly = true;
    TKmdRenderDocument document(kmd);
    return PrintDlg::PrintPages(PrintDlg::KmdJobDocument(kmd, document), placement, std::max(1, copies));
}

bool PrintRelayPreviewPages(TKmd& kmd, int32_t printSize, int32_t copies) {
    PrintDlg::TPagePlacement placement = PlacementFor(kmd, printSize);
    // For a relay the one-page window is passed on as a plain area, without the one-page option.
    if (printSize == psOnePage)
        placement.OnePage = false;
    return PrintPreviewPages(kmd, placement, copies);
}

// Prints the preview as it stands as one job, so the caller must have built it first. True means
// that both the pages and the end of the job succeeded.
bool PrintMap(TKmd& kmd, const TJobChoice& choice, int32_t part) {
    GraphSys::GlyphOutlinesOnly = false;
    const CsPreview::TCourseInfo& info = CsPreview::CourseInfo;
    int32_t copies = std::max(1, choice.Copies);
    // CourseInfo must still describe the course being printed, since file and job name come from
    // it. The part number is added only with a map change or a map flip.
    const QString file = JobOutputFile(choice.PdfFile, info.sName, part, info.MapChange || info.MapFlip);
    // A job that did not start is not ended either, and UserAbort is left unchanged, so
    // PrintCourses can go on with the next map.
    if (!PrinterSys::StartPrint(choice.PrinterIndex, JobName(kmd.FileName, info.sName), copies, file))
        return false;
    bool printed = false;
    try {
        printed = PrintPreviewPages(kmd, PlacementFor(kmd, choice.PrintSize), copies);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsPrintDlg.PrintMap"), QString::fromUtf8(e.what()));
        // Set before EndPrint, so that the job is cancelled there, and it makes PrintCourses leave
        // its loop.
        UserAbort = true;
    }
    // Ended in every case; a stopped job is cancelled there.
    const bool ended = PrinterSys::EndPrint();
    GraphSys::GlyphOutlinesOnly = false;
    return printed && ended;
}

THooks& Hooks() {
    static THooks hooks;
    return hooks;
}

// Prints each selected entry in list order: relays through the hook, other courses map by map, and
// the all-controls entry as one map. Inside the try block every failure is thrown, so that the
// settings are put back in one place at the end. False means that there was no course data or that
// the loop ended early.
bool PrintCourses(TKmd& kmd, const TCsListBox& list, bool classes, bool printRoutes, const TJobChoice& choice) {
    TCs* cs = kmd.Cs.get();
    if (!cs)
        return false;
    Running = choice;
    const int32_t savedMode = ColorOutputMode;
    bool completed = true;
    try {
        // Cleared at the start, or a stop from an earlier run would end this one at the first job
        // that fails to start.
        UserAbort = false;
        CdIofSymbol::InitControlDescriptionSize(CsOptions::Read(cs->OptionsPs).CdBoxSize);
        ColorOutputMode = RenderModeFor(kmd, choice.PrintSize);
        if (!PrinterSys::GetPageDimensions(choice.PrinterIndex, choice.Landscape))
            throw std::runtime_error("the printer gives no page size");
        if (!AreSelectedItemsValid(list, classes, -1))
            throw std::runtime_error("a course check failed");
        if (cs->AreRoutesInFile())
            cs->HideAllRoutes();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!IsItemSelectedAndValid(list, int32_t(i), classes, -1))
                continue;
            // Refers to the shared course data, so it must be read for this entry before the next
            // one is tested.
            const CsPreview::TCourseInfo& info = CsPreview::CourseInfo;
            if (info.CourseType > 0) {
                if (printRoutes)
                    cs->ShowCourseRoutes(GetFirstField(info.sCourse));
                // A missing hook counts as a stop, like a hook that returns false.
                if (!Hooks().RelayPrintCommand || !Hooks().RelayPrintCommand())
                    throw std::runtime_error("the relay print stopped");
            } else if (list[i].Item >= 0) {
                if (printRoutes)
                    cs->ShowCourseRoutes(GetFirstField(info.sCourse));
                CsPreview::DoCourse(0, -1, false, false);
                // MakeCoursePreview moves part on to the next map, so map keeps the number of the
                // one just built. With two maps, part goes from 0 to 1 and map 0 is printed. The
                // loop ends when no preview could be made or when part did not advance.
                for (int32_t part = 0;;) {
                    const int32_t map = part;
                    if (!Preview::MakeCoursePreview(0, 0, part))
                        break;
                    // A job that does not start leaves the next map to try; a stop ends all.
                    if (!PrintMap(kmd, choice, map) && UserAbort)
                        throw std::runtime_error("stopped");
                    if (part <= map)
                        break;
                }
            } else {
                // A negative Item marks the entry for all controls, which has no course of its own
                // and therefore shows the routes of all courses.
                if (printRoutes)
                    cs->ShowAllRoutes();
                Preview::MakeAllObjectsPreview();
                if (!PrintMap(kmd, choice, 0) && UserAbort)
                    throw std::runtime_error("stopped");
            }
        }
    } catch (const std::exception&) {
        // Ends the loop quietly: the remaining entries are not printed.
        completed = false;
    }
    GraphSys::GlyphOutlinesOnly = false;
    // The course-only colour modes leave out the background maps: the screen must not keep them.
    ColorOutputMode = savedMode == comCoursePrint || savedMode == comAllBlack ? comNormal : savedMode;
    // SavePrintSettings may have switched the preview to classes; this has to be undone before the
    // preview is rebuilt on the next line.
    CsPreview::ClassesSelected = false;
    Preview::UpdateCsPreview();
    Running = TJobChoice{};
    return completed;
}

}
