#include "print/PrintDlg.h"

#include <algorithm>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "exchange/ExpVector.h"
#include "exchange/Export.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/Print.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/SymbolSys.h"

namespace PrintDlg {

namespace {

using Calc::RoundToInt32;

// The drawing state a job changes, put back however it ends.
struct TSavedDrawing {
    double ZX = ZoomX, ZY = ZoomY;
    int32_t OX = OffsetX, OY = OffsetY, Bezier = BezierTolerance, Flatten = GraphSys::MinFlattenTolerance;
    int32_t Device = GraphSys::OutputDevice;
    Platform::TDeviceContext* DC = GraphSys::OutputDC;
    double Scale = GraphSys::OutputScale, Map = GraphSys::MapScale;
    int32_t Width = GraphSys::LineWidthPercent, Intensity = GraphSys::IntensityPercent;
    bool Hatch = GraphSys::HatchAreasOn, Correction = GraphSys::ColorCorrection;
    TRenderDocument* Current = CurrentRenderDocument;
    TRenderDocument* Printed = Print::PrintDocument;
    ~TSavedDrawing() {
        ZoomX = ZX;
        ZoomY = ZY;
        OffsetX = OX;
        OffsetY = OY;
        BezierTolerance = Bezier;
        GraphSys::MinFlattenTolerance = Flatten;
        GraphSys::OutputDevice = Device;
        GraphSys::OutputDC = DC;
        GraphSys::OutputScale = Scale;
        GraphSys::MapScale = Map;
        GraphSys::LineWidthPercent = Width;
        GraphSys::IntensityPercent = Intensity;
        GraphSys::HatchAreasOn = Hatch;
        GraphSys::ColorCorrection = Correction;
        CurrentRenderDocument = Current;
        Print::PrintDocument = Printed;
    }
};

QString OnlyFileNameCharacters(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('-') || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    return s;
}

}

TJobDocument KmdJobDocument(TKmd& kmd, TRenderDocument& document) {
    TJobDocument job;
    job.Document = &document;
    job.FileName = kmd.FileName;
    for (int i = 0; i < kmd.SpotColorList.Count(); ++i)
        job.SpotColorNames << GetFirstField(kmd.SpotColorList.Strings(i));
    job.Export = kmd.Export.get();
    return job;
}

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

void LoadPrintState(TKmd& kmd) {
    TPrintState& s = PrintState();
    const QString& p = kmd.PrintPar;
    s.MapScale = kmd.ScaleCs && kmd.ScaleCs->MapScale > 0 ? kmd.ScaleCs->MapScale : 15000;
    s.PrintScale = GetFloatField(p, QLatin1Char('a'), s.MapScale);
    if (!(s.PrintScale > 0))
        s.PrintScale = s.MapScale;
    s.PrintRect = kmd.Print->GetPrintRectangle();
    s.HorOverlap = int16_t(std::clamp(RoundToInt32(GetFloatField(p, QLatin1Char('x'), 10) * 100), -32768, 32767));
    s.VerOverlap = int16_t(std::clamp(RoundToInt32(GetFloatField(p, QLatin1Char('y'), 10) * 100), -32768, 32767));
    const int32_t i = GetIntField(p, QLatin1Char('i'), 100);
    s.PrintIntensity = int16_t(i < 10 || i > 100 ? 100 : i);
    const int32_t w = GetIntField(p, QLatin1Char('w'), 100);
    s.PrintLineWidth = int16_t(w < 10 || w > 150 ? 100 : w);
    s.PrintScreenGrid = GetBoolField(p, QLatin1Char('g'), false);
    s.PrintScreenGridColor = int16_t(GetIntField(p, QLatin1Char('d'), 0));
    LRect rc;
    if (BackgroundMapOptions::BackgroundMapExtent(kmd, rc))
        s.EntireMapRect = rc;
}

void SaveSettings(TKmd& kmd, const TPanelSettings& v) {
    TPrintState& s = PrintState();
    ColorOutputMode = v.Separations ? 2 : 0;
    double scale = 0;
    if (TryTextToFloatNoThousands(v.PrintScaleText, scale) && scale > 0)
        s.PrintScale = scale;
    s.PrintIntensity = int16_t(v.Intensity);
    s.PrintLineWidth = int16_t(v.LineWidth);
    s.PrintScreenGrid = v.ScreenGrid;
    s.PrintScreenGridColor = int16_t(v.ScreenGridColor);
    try {
        QString& p = kmd.PrintPar;
        SetFloatField(p, QLatin1Char('a'), s.PrintScale, 2);
        SetBoolField(p, QLatin1Char('l'), v.Landscape);
        SetBoolField(p, QLatin1Char('c'), v.Separations);
        SetIntField(p, QLatin1Char('r'), v.MapSize == 1 || v.MapSize == 2 ? v.MapSize : 0);
        WritePrintState(p, s);
        kmd.SavePStringType(p, 1026);
    } catch (const std::exception&) {
        // The printer name and the spot colours are still saved by the caller.
    }
}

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

LRect OnePageRect(const LRect& r) {
    const TPrintState& s = PrintState();
    const double printScale = s.PrintScale > 0 ? s.PrintScale : s.MapScale;
    const double k = 25600.0 * printScale / s.MapScale;
    const int32_t left = RoundToInt32((double(r.x2) + r.x1) / 2 - s.PageWidthMm * k / 2);
    const int32_t bottom = RoundToInt32((double(r.y2) + r.y1) / 2 - s.PageHeightMm * k / 2);
    return LRect{left, bottom, left + RoundToInt32(s.PageWidthMm * k), bottom + RoundToInt32(s.PageHeightMm * k)};
}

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

bool PrintPages(const TJobDocument& job, const TPagePlacement& placement, int32_t copies) {
    TPrintState& s = PrintState();
    bool completed = false;
    {
        TSavedDrawing saved;
        try {
            s.PrintArea = placement.Area ? *placement.Area : s.PrintRect;
            s.PrintProgressCount = 0;
            CurrentRenderDocument = job.Document;
            Print::PrintDocument = job.Document;
            GraphSys::OutputDC = nullptr;
            GraphSys::MapScale = s.MapScale;
            GraphSys::OutputScale = s.PrintScale > 0 ? s.PrintScale : s.MapScale;
            const double ratio = Print::Ratio();
            if (placement.OnePage) {
                LongWork::ShowProgressOnStatusBar(s_Printing, s_Printing, copies * Print::BandsPerPage(), 1, true);
                const double rx = placement.StretchX * ratio, ry = placement.StretchY * ratio;
                ZoomX = rx * s.PrinterDpiX / 650240;
                ZoomY = -ry * s.PrinterDpiY / 650240;
                if (placement.Mirror)
                    ZoomY = -ZoomY;
                // A single page whose lower left corner lies on the print rectangle's.
                const int32_t x = s.PrintRect.x1 + RoundToInt32(s.PageWidthMm * 50 / rx) * 256;
                const int32_t y = s.PrintRect.y1 + RoundToInt32(s.PageHeightMm * 50 / ry) * 256;
                for (int32_t c = 0; c < copies && !UserAbort; ++c)
                    Print::PrintPage(x, y);
            } else {
                Print::CalculatePageLayout();
                LongWork::ShowProgressOnStatusBar(
                    s_Printing, s_Printing, copies * s.PagesAcross * s.PagesDown * Print::BandsPerPage(), 1, true);
                ZoomX = s.PixelsPerMapUnitX / 256;
                ZoomY = -s.PixelsPerMapUnitY / 256;
                // Column by column from the left, each from the top; the whole set per copy.
                bool go = true;
                for (int32_t c = 0; c < copies && go; ++c)
                    for (int32_t i = 0; i < s.PagesAcross && go; ++i)
                        for (int32_t j = 0; j < s.PagesDown && go; ++j) {
                            const TPoint p = Print::PageCentre(i, j);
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

bool PrintDocument(const TJobDocument& job, const TPrintChoice& choice, const QString& spotColor) {
    int32_t copies = std::max(1, choice.Copies);
    const QString outputFile = PrinterSys::PlateFileName(PrinterSys::PdfFileName, spotColor);
    if (!PrinterSys::StartPrint(choice.PrinterIndex, JobName(job.FileName, job.CourseName, spotColor), copies,
                                outputFile))
        return false;
    TPagePlacement placement;
    placement.OnePage = choice.OnePage;
    const bool completed = PrintPages(job, placement, copies);
    const bool ended = PrinterSys::EndPrint();
    if (completed && !ended)
        InternalErrorMessage(QStringLiteral("PrinterSys.EndPrint"),
                             QStringLiteral("The print job could not be completed: ") + outputFile);
    return completed && ended;
}

bool PrintAll(const TJobDocument& job, const TPrintChoice& choice) {
    const int32_t savedMode = ColorOutputMode;
    bool ok = true;
    try {
        if (choice.Separations && job.Export) {
            ColorOutputMode = comSeparation;
            job.Export->InitSpotColorsArray();
            std::vector<int32_t> chosen = choice.SpotColors;
            std::sort(chosen.begin(), chosen.end());
            chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
            for (int32_t index : chosen) {
                if (index < 0 || index >= job.SpotColorNames.size())
                    continue;
                // One flag at a time: each plate holds only its own spot colour.
                std::vector<bool>& flags = job.Export->SelectedSpotColors;
                flags.assign(std::max<size_t>(flags.size(), size_t(job.SpotColorNames.size())), false);
                flags[size_t(index)] = true;
                job.Export->SelectedSpotColorIndex = index;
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
    ColorOutputMode = savedMode;
    return ok;
}

}
