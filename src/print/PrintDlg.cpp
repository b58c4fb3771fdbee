/*
 * Carries the print settings between the document's parameter string and the shared print state,
 * and runs whole print jobs from them. A job goes from PrintAll, which picks normal output or one
 * plate per spot colour, to PrintDocument, which chooses vector pages for a PDF file or raster
 * bands for a printer. Both routes set the global zoom, offsets and current document while they
 * draw and put the earlier drawing state back at the end. The settings have to be loaded into the
 * print state before a job starts.
 */
#include "print/PrintDlg.h"

#include <algorithm>
#include <cmath>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpPdf.h"
#include "exchange/ExpVector.h"
#include "exchange/Export.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "render/Grid.h"
#include "render/OutputDrawingState.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/SymbolSys.h"

namespace PrintDlg {

namespace {

using Calc::RoundToInt32;

// The drawing state a job changes and the document it prints, put back
// however it ends.
struct TSavedDrawing {
    TOutputDrawingState Output;
    // Taken when the object is made, so it has to be constructed before StartJobDrawing replaces
    // the pointer.
    TRenderDocument* Printed = Print::PrintDocument;
    ~TSavedDrawing() {
        Output.Restore();
        Print::PrintDocument = Printed;
    }
};

// Replaces one character by one, so the length stays: "Day 1/A" becomes "Day_1_A". Accented
// letters turn into underscores as well.
QString OnlyFileNameCharacters(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('-') || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    return s;
}

}

// The result points into the document and its export part without owning them, so both must
// outlive the job. Names keep the order of the spot colour list, because PrintAll looks them up by
// index.
TJobDocument KmdJobDocument(TKmd& kmd, TRenderDocument& document) {
    TJobDocument job;
    job.Document = &document;
    job.FileName = kmd.FileName;
    for (int i = 0; i < kmd.SpotColorList.Count(); ++i)
        job.SpotColorNames << GetFirstField(kmd.SpotColorList.Strings(i));
    job.Export = kmd.Export.get();
    return job;
}

// "run.kmd" with course "Day 1" and plate "Cyan" gives "run.Day_1.Cyan.prn". Only the last suffix
// is removed, and any directory in the file name is kept.
QString JobName(const QString& fileName, const QString& courseName, const QString& spotColor) {
    const QFileInfo info(fileName);
    QString name = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    if (!courseName.isEmpty())
        name += QLatin1Char('.') + OnlyFileNameCharacters(courseName);
    if (!spotColor.isEmpty())
        name += QLatin1Char('.') + spotColor;
    return name + QStringLiteral(".prn");
}

bool IsFunctionEnabled() {
    // The owner of an encrypted background map may forbid printing.
    return MapIsOpen && CurrentKmd && !(CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor)
           && ExpVector::AllowPrintExport(CurrentKmd);
}

// Uses kmd.Print for the rectangle, so the print part must have been created for this document.
void LoadPrintState(TKmd& kmd) {
    TPrintState& s = PrintState();
    const QString& p = kmd.PrintPar;
    s.MapScale = kmd.ScaleCs && kmd.ScaleCs->MapScale > 0 ? kmd.ScaleCs->MapScale : 15000;
    s.PrintScale = GetFloatField(p, QLatin1Char('a'), s.MapScale);
    // Written as a negated comparison so that a NaN falls back to the map scale along with zero
    // and negative values.
    if (!(s.PrintScale > 0))
        s.PrintScale = s.MapScale;
    s.PrintRect = kmd.Print->GetPrintRectangle();
    // Millimetres become 0.01 mm, 10 giving 1000. The clamp keeps the value within 16 bits: 400 mm
    // would be 40000 and is held at 32767.
    s.HorOverlap = int16_t(std::clamp(RoundToInt32(GetFloatField(p, QLatin1Char('x'), 10) * 100), -32768, 32767));
    s.VerOverlap = int16_t(std::clamp(RoundToInt32(GetFloatField(p, QLatin1Char('y'), 10) * 100), -32768, 32767));
    const int32_t i = GetIntField(p, QLatin1Char('i'), 100);
    // A value outside the range is replaced by 100 rather than moved to the nearest limit, so 5
    // becomes 100, not 10.
    s.PrintIntensity = int16_t(i < 10 || i > 100 ? 100 : i);
    const int32_t w = GetIntField(p, QLatin1Char('w'), 100);
    s.PrintLineWidth = int16_t(w < 10 || w > 150 ? 100 : w);
    s.PrintScreenGrid = GetBoolField(p, QLatin1Char('g'), false);
    s.PrintScreenGridColor = int16_t(GetIntField(p, QLatin1Char('d'), 0));
    LRect rc;
    // When no extent is found, EntireMapRect keeps what it held before.
    if (BackgroundMapOptions::BackgroundMapExtent(kmd, rc))
        s.EntireMapRect = rc;
}

void SaveSettings(TKmd& kmd, const TPanelSettings& v) {
    TPrintState& s = PrintState();
    ColorOutputMode = v.Separations ? 2 : 0;
    double scale = 0;
    // Text that is no positive number leaves the previous print scale in force, and that scale is
    // what gets stored below.
    if (TryTextToFloatNoThousands(v.PrintScaleText, scale) && scale > 0)
        s.PrintScale = scale;
    s.PrintIntensity = int16_t(v.Intensity);
    s.PrintLineWidth = int16_t(v.LineWidth);
    s.PrintScreenGrid = v.ScreenGrid;
    s.PrintScreenGridColor = int16_t(v.ScreenGridColor);
    // The print state is already updated at this point, so a failure while storing still leaves
    // the new settings active for the coming job.
    try {
        QString& p = kmd.PrintPar;
        SetFloatField(p, QLatin1Char('a'), s.PrintScale, 2);
        SetBoolField(p, QLatin1Char('l'), v.Landscape);
        SetBoolField(p, QLatin1Char('c'), v.Separations);
        // Values other than 1 and 2 are stored as 0.
        SetIntField(p, QLatin1Char('r'), v.MapSize == 1 || v.MapSize == 2 ? v.MapSize : 0);
        WritePrintState(p, s);
        kmd.SavePStringType(p, 1026);
    } catch (const std::exception&) {
        // The printer name and the spot colours are still saved by the caller.
    }
}

// The inverse of the reading in GetPrintRectangle. One map unit is about 0.000039 mm, so six
// decimals are enough for each edge to come back as the same integer. The print scale is not
// written here; SaveSettings does that itself.
void WritePrintState(QString& p, const TPrintState& s) {
    SetFloatField(p, QLatin1Char('L'), s.PrintRect.x1 / 25600.0, 6);
    SetFloatField(p, QLatin1Char('B'), s.PrintRect.y1 / 25600.0, 6);
    SetFloatField(p, QLatin1Char('R'), s.PrintRect.x2 / 25600.0, 6);
    SetFloatField(p, QLatin1Char('T'), s.PrintRect.y2 / 25600.0, 6);
    SetIntField(p, QLatin1Char('i'), s.PrintIntensity);
    SetIntField(p, QLatin1Char('w'), s.PrintLineWidth);
    SetBoolField(p, QLatin1Char('g'), s.PrintScreenGrid);
    SetIntField(p, QLatin1Char('d'), s.PrintScreenGridColor);
}

// Needs a MapScale above zero, which LoadPrintState ensures. The rectangle keeps the centre of r
// and takes the size of one sheet.
LRect OnePageRect(const LRect& r) {
    const TPrintState& s = PrintState();
    const double printScale = s.PrintScale > 0 ? s.PrintScale : s.MapScale;
    // Map units per millimetre of paper. Printing a 1:15000 map at 1:10000 gives about 17067, so a
    // 210 mm sheet covers 3584000 units, or 140 mm of map.
    const double k = 25600.0 * printScale / s.MapScale;
    const int32_t left = RoundToInt32((double(r.x2) + r.x1) / 2 - s.PageWidthMm * k / 2);
    const int32_t bottom = RoundToInt32((double(r.y2) + r.y1) / 2 - s.PageHeightMm * k / 2);
    // The far edges are built from the rounded near ones, so the size does not vary with the
    // position of the centre.
    return LRect{left, bottom, left + RoundToInt32(s.PageWidthMm * k), bottom + RoundToInt32(s.PageHeightMm * k)};
}

// On false the layout passed in is left untouched. On success the shared print rectangle has
// changed too, not just the result.
bool PageLayoutOfPrintWindow(TPrintPageLayout& layout) {
    TPrintState& s = PrintState();
    if (s.PageWidthMm <= 0 || s.PageHeightMm <= 0 || !(s.MapScale > 0))
        return false;
    // The window tool drags ScreenWinRect: it is the print rectangle.
    s.PrintRect = ScreenWinRect;
    Print::CalculatePageLayout();
    layout.PageWidth = s.PageWidthMap;
    layout.PageHeight = s.PageHeightMap;
    layout.OverlapX = s.OverlapXMap;
    layout.OverlapY = s.OverlapYMap;
    layout.PagesAcross = s.PagesAcross;
    layout.PagesDown = s.PagesDown;
    return true;
}

void InstallPageLayoutHook() { CalculatePageLayoutHook = PageLayoutOfPrintWindow; }

namespace {

// The start of a job's drawing: the area its pages are clipped to, the
// progress from nought, the job's map and the scales it prints at.
void StartJobDrawing(TPrintState& s, const TJobDocument& job, const LRect& area) {
    // PlacePage clips against this copy, so it has to be set before the first page is placed.
    s.PrintArea = area;
    s.PrintProgressCount = 0;
    CurrentRenderDocument = job.Document;
    Print::PrintDocument = job.Document;
    GraphSys::OutputDC = nullptr;
    GraphSys::MapScale = s.MapScale;
    GraphSys::OutputScale = s.PrintScale > 0 ? s.PrintScale : s.MapScale;
}

}

// Expects the printer job to be open already; PrintDocument opens and closes it around this call.
bool PrintPages(const TJobDocument& job, const TPagePlacement& placement, int32_t copies) {
    TPrintState& s = PrintState();
    bool completed = false;
    {
        // The inner block ends this object's life, so the drawing state is restored before the
        // progress display is closed, after an exception too.
        TSavedDrawing saved;
        try {
            StartJobDrawing(s, job, placement.Area ? *placement.Area : s.PrintRect);
            const double ratio = Print::Ratio();
            if (placement.OnePage) {
                LongWork::ShowProgressOnStatusBar(s_Printing, s_Printing, copies * Print::BandsPerPage(), 1, true);
                const double rx = placement.StretchX * ratio, ry = placement.StretchY * ratio;
                // 650240 is 25.4 mm per inch times 25600 units per mm, which turns dots per inch
                // into pixels per map unit.
                ZoomX = rx * s.PrinterDpiX / 650240;
                // Device y points down and map y up, hence the minus sign; mirroring simply takes
                // it away again.
                ZoomY = -ry * s.PrinterDpiY / 650240;
                if (placement.Mirror)
                    ZoomY = -ZoomY;
                // A single page whose lower left corner lies on the print rectangle's.
                const int32_t x = s.PrintRect.x1 + RoundToInt32(s.PageWidthMm * 50 / rx) * 256;
                // Half the page height in map units, added to the lower edge, gives the centre
                // PrintPage expects. At ratio 1 a 297 mm page has 14850 hundredths, or 148.5 mm,
                // above the edge.
                const int32_t y = s.PrintRect.y1 + RoundToInt32(s.PageHeightMm * 50 / ry) * 256;
                for (int32_t c = 0; c < copies && !UserAbort; ++c)
                    Print::PrintPage(x, y);
            } else {
                Print::CalculatePageLayout();
                LongWork::ShowProgressOnStatusBar(
                    s_Printing, s_Printing, copies * s.PagesAcross * s.PagesDown * Print::BandsPerPage(), 1, true);
                // Valid only after CalculatePageLayout, which fills these factors per 0.01 mm;
                // dividing by 256 makes them per map unit.
                ZoomX = s.PixelsPerMapUnitX / 256;
                ZoomY = -s.PixelsPerMapUnitY / 256;
                // Column by column from the left, each from the top; the whole set per copy.
                bool go = true;
                for (int32_t c = 0; c < copies && go; ++c)
                    for (int32_t i = 0; i < s.PagesAcross && go; ++i)
                        for (int32_t j = 0; j < s.PagesDown && go; ++j) {
                            const TPoint p = Print::PageCentre(i, j);
                            // A false result ends all three loops at once, so no later page or
                            // copy is started.
                            go = Print::PrintPage(p.x, p.y);
                        }
            }
            completed = !UserAbort;
        } catch (const std::exception& e) {
            // A failure inside the pages cancels the job, so no partial print comes out.
            InternalErrorMessage(QStringLiteral("TPrintDlg.PrintDocument"), QString::fromUtf8(e.what()));
            UserAbort = true;
            completed = false;
        }
    }
    LongWork::CloseProgress();
    return completed;
}

namespace {

// The grid over a page written as vectors, in its own colour.
void DrawGridOverPdfPage(const LRect& pageClip) {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return;
    const int32_t wanted = Grid::PrintGridColorNumber();
    int32_t number;
    TCmyk cmyk{0, 0, 0, 255};
    for (int position = 0; position < kmd->ColorList.Count() && kmd->GetColorInfo(position, number, cmyk); ++position)
        if (number == wanted)
            break;
    // The PDF operator k sets the fill colour and K the stroke colour, so both are written to give
    // lines and filled shapes the same colour.
    const QByteArray ops = ExpPdf::CmykToPdfColor(cmyk);
    ExpPdf::WriteContentLine(QString::fromLatin1(ops + 'k'));
    ExpPdf::WriteContentLine(QString::fromLatin1(ops + 'K'));
    const LRect savedWindow = GraphSys::WindowRect;
    // The grid is drawn for the window rectangle, so the page's clip stands in for it during the
    // call.
    GraphSys::WindowRect = pageClip;
    Grid::DrawPrintGrid();
    GraphSys::WindowRect = savedWindow;
}

// The PDF-file printer's pages, written as the PDF export writes a map:
// vectors at the print's scale, line width and intensity, each page with the
// objects it shows, placed and clipped as the bands of a printer would be.
bool PrintPdfFile(const TJobDocument& job, const TPrintChoice& choice, const Platform::TDeviceMode& mode,
                  const QString& outputFile) {
    TPrintState& s = PrintState();
    bool completed = false;
    {
        TSavedDrawing saved;
        // The whole job is one drawing: what the progress lets run meanwhile must not draw.
        const GraphSys::TDrawingRun run;
        try {
            StartJobDrawing(s, job, s.PrintRect);
            const double ratio = Print::Ratio();
            // All centres are collected first, because the extent written to the file must span
            // every page before the first one is added.
            std::vector<TPoint> centres;
            if (choice.OnePage) {
                ZoomX = ratio * s.PrinterDpiX / 650240;
                ZoomY = -ratio * s.PrinterDpiY / 650240;
                centres.push_back(TPoint{s.PrintRect.x1 + RoundToInt32(s.PageWidthMm * 50 / ratio) * 256,
                                         s.PrintRect.y1 + RoundToInt32(s.PageHeightMm * 50 / ratio) * 256});
            } else {
                Print::CalculatePageLayout();
                ZoomX = s.PixelsPerMapUnitX / 256;
                ZoomY = -s.PixelsPerMapUnitY / 256;
                // Column by column from the left, each from the top.
                for (int32_t i = 0; i < s.PagesAcross; ++i)
                    for (int32_t j = 0; j < s.PagesDown; ++j)
                        centres.push_back(Print::PageCentre(i, j));
            }
            const QRectF paper = mode.Layout.fullRect(QPageLayout::Point);
            const QRectF paint = mode.Layout.paintRect(QPageLayout::Point);
            // PlacePage leaves its results in globals that the next page overwrites, so each page
            // keeps its own copy of the clip and offsets.
            struct TPlaced {
                QRect Clip;
                LRect MapClip;
                int32_t X, Y;
            };
            std::vector<TPlaced> placed;
            LRect extent{};
            if (ZoomX > 0 && ZoomY != 0)
                for (const TPoint& c : centres) {
                    QRect clip;
                    if (!Print::PlacePage(c.x, c.y, clip))
                        continue;
                    placed.push_back({clip, s.PageClip, OffsetX, OffsetY});
                    // The first page replaces the zero rectangle instead of joining it; a union
                    // would stretch the extent to the map origin.
                    if (placed.size() == 1)
                        extent = s.PageClip;
                    else
                        LRectUnion(extent, s.PageClip);
                }
            // With no page placed, a square of 0.01 mm at the corner of the print area keeps the
            // extent from being empty.
            if (extent.x2 <= extent.x1 || extent.y2 <= extent.y1)
                extent = LRect{s.PrintArea.x1, s.PrintArea.y1, s.PrintArea.x1 + 256, s.PrintArea.y1 + 256};
            ExpPdf::TPdfJob pdf;
            pdf.Extent = extent;
            pdf.FileName = outputFile;
            pdf.Compress = true;
            pdf.MapScale = s.MapScale;
            pdf.OutputScale = GraphSys::OutputScale;
            pdf.RenderMode = 0;
            // Rasterised parts at the resolution the printer's bands would have.
            pdf.RasterDpi = double(s.PrinterDpiX) / Print::ResolutionFactor(s.PrinterDpiX);
            // Device pixels (y down, from the printable area's corner) to the
            // paper's points (y up); the extent's form space to device pixels.
            const double kx = 72.0 / s.PrinterDpiX, ky = 72.0 / s.PrinterDpiY;
            const double formScale = pdf.MapScale * 72 / pdf.OutputScale / 650240;   // points per map unit
            // Height of the printable area's upper edge above the bottom of the paper, since PDF y
            // counts upwards.
            const double top = paper.height() - paint.top();
            std::vector<ExpPdf::TPdfPrintPage> pages;
            for (const TPlaced& p : placed) {
                ExpPdf::TPdfPrintPage page;
                page.PaperPt = paper.size();
                // The resolution cancels out: kx × ZoomX is ratio × 72 / 650240, the same as
                // formScale, so this factor comes to 1 apart from rounding.
                page.Matrix[0] = kx * ZoomX / formScale;
                page.Matrix[3] = -ky * ZoomY / formScale;
                // Moves the extent's left edge to its place on this sheet. If the page begins
                // exactly there, the difference is 0 and the map starts at the printable area's
                // left edge.
                page.Matrix[4] = paint.left() + kx * ZoomX * (double(extent.x1) - p.X);
                // p.Y is the page's top edge and ZoomY is negative, so an extent bottom below it
                // gives a positive distance to subtract. At ratio 1, 10 mm or 256000 units is
                // about 28.3 points.
                page.Matrix[5] = top - ky * ZoomY * (double(extent.y1) - p.Y);
                page.ClipX = paint.left() + p.Clip.left() * kx;
                // A PDF rectangle starts at its lower left corner, so the clip's bottom pixel edge
                // is converted, not its top.
                page.ClipY = top - (p.Clip.top() + p.Clip.height()) * ky;
                page.ClipWidth = p.Clip.width() * kx;
                page.ClipHeight = p.Clip.height() * ky;
                page.MapRect = p.MapClip;
                pages.push_back(page);
            }
            // The total is at least 1 even when no page was placed.
            LongWork::ShowProgressOnStatusBar(s_Printing, s_Printing, int(std::max<size_t>(1, pages.size())), 1, true);
            const QString title = QFileInfo(JobName(job.FileName, job.CourseName, QString())).fileName();
            ExpPdf::TPdfPrint file;
            bool go = file.Begin(*job.Document, pdf, title, s.PrintLineWidth, s.PrintIntensity, paper.size());
            for (const ExpPdf::TPdfPrintPage& page : pages) {
                if (!go)
                    break;
                std::function<void()> grid;
                // Captures the page by reference, which holds because the page list no longer
                // changes and the function is handed over within the same pass.
                if (s.PrintScreenGrid)
                    grid = [&page] { DrawGridOverPdfPage(page.MapRect); };
                go = file.AddPage(page, grid);
                ++s.PrintProgressCount;
                LongWork::Progress(s.PrintProgressCount, s.PrintProgressCount);
            }
            // The short circuit means End is called only when every page went in and the user has
            // not stopped.
            completed = go && !UserAbort && file.End();
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("TPrintDlg.PrintDocument"), QString::fromUtf8(e.what()));
            completed = false;
        }
    }
    LongWork::CloseProgress();
    return completed;
}

}

bool PrintDocument(const TJobDocument& job, const TPrintChoice& choice, const QString& spotColor) {
    // A count of zero or less prints one copy.
    int32_t copies = std::max(1, choice.Copies);
    const QString outputFile = PrinterSys::PlateFileName(PrinterSys::PdfFileName, spotColor);
    // Into a PDF file the pages are vectors, as the PDF export writes them;
    // plates keep the printer's bands.
    Platform::TDeviceMode mode;
    // Relies on PrintAll having set ColorOutputMode. This branch returns without StartPrint, so
    // there is no printer job to end.
    if (spotColor.isEmpty() && ColorOutputMode == comNormal && PrinterSys::PdfFileJobMode(choice.PrinterIndex, mode))
        return PrintPdfFile(job, choice, mode, outputFile);
    if (!PrinterSys::StartPrint(choice.PrinterIndex, JobName(job.FileName, job.CourseName, spotColor), copies,
                                outputFile))
        return false;
    TPagePlacement placement;
    placement.OnePage = choice.OnePage;
    const bool completed = PrintPages(job, placement, copies);
    // Called for a stopped or failed run as well, so a job that was started gets ended. The result
    // is kept in a variable because a short circuit in the return would skip the call.
    const bool ended = PrinterSys::EndPrint();
    // Reported only when the pages themselves went through; a stop by the user brings no message
    // here.
    if (completed && !ended)
        InternalErrorMessage(QStringLiteral("PrinterSys.EndPrint"),
                             QStringLiteral("The print job could not be completed: ") + outputFile);
    return completed && ended;
}

bool PrintAll(const TJobDocument& job, const TPrintChoice& choice) {
    const int32_t savedMode = ColorOutputMode;
    bool ok = true;
    try {
        // Separations without an export part fall through to the normal print below.
        if (choice.Separations && job.Export) {
            ColorOutputMode = comSeparation;
            job.Export->InitSpotColorsArray();
            std::vector<int32_t> chosen = choice.SpotColors;
            // Sorting and removing duplicates gives one plate per colour in list order: a choice
            // of 2, 0, 2 prints plates 0 and 2.
            std::sort(chosen.begin(), chosen.end());
            chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
            for (int32_t index : chosen) {
                // An index outside the name list is passed over without counting as a failure, so
                // an empty choice returns true with nothing printed.
                if (index < 0 || index >= job.SpotColorNames.size())
                    continue;
                // One flag at a time: each plate holds only its own spot colour.
                std::vector<bool>& flags = job.Export->SelectedSpotColors;
                // Clears all flags and makes the array at least as long as the name list, so the
                // index set next is within bounds.
                flags.assign(std::max<size_t>(flags.size(), size_t(job.SpotColorNames.size())), false);
                flags[size_t(index)] = true;
                job.Export->SelectedSpotColorIndex = index;
                // The first plate that fails or is stopped ends the series; plates already printed
                // stay.
                if (!PrintDocument(job, choice, job.SpotColorNames[index])) {
                    ok = false;
                    break;
                }
            }
        } else {
            ColorOutputMode = comNormal;
            ok = PrintDocument(job, choice, QString());
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TPrintDlg.PrintAll"), QString::fromUtf8(e.what()));
        ok = false;
    }
    // Placed after the catch so that the caller's colour mode returns after a failure too.
    ColorOutputMode = savedMode;
    return ok;
}

}
