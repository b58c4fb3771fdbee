/*
 * Supplies the sketch layer and the list of exported files with their export functions by filling
 * two hooks. For a sketch image, the document's export settings are changed for the moment, the
 * PNG or TIFF export runs with them, and a scope object puts the old values back.
 * InstallExchangeFeatureHooks has to run before either hook is needed.
 */
#include "exchange/ExchangeFeatureHooks.h"

#include "document/Kmd.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPng.h"
#include "exchange/ExpTiff.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/StringX.h"
#include "sketch/SketchLayerSys.h"
#include "terrain/KmdLas.h"

namespace {

// The export settings the sketch image changes, given back whatever happens.
struct TSketchExportSettingsScope {
    // Held by reference, so the document must outlive the scope.
    TKmd& Kmd;
    QString ExportPar, TiffPar;
    int32_t Format;
    explicit TSketchExportSettingsScope(TKmd& kmd)
        : Kmd(kmd), ExportPar(kmd.ExportPar), TiffPar(kmd.TiffPar), Format(ExpGlobal::ExportFormat) {}
    ~TSketchExportSettingsScope()
    {
        Kmd.ExportPar = ExportPar;
        Kmd.TiffPar = TiffPar;
        ExpGlobal::ExportFormat = Format;
    }
};

bool WriteSketchImage(TKmd& kmd, const LRect& extent, double resolution, double groundPixel, bool png,
                      const QString& fileName)
{
    // Has to stand before the first SetStrField, since it copies the settings as it finds them. It
    // is destroyed only after the export has returned, so the export still sees the changed
    // values.
    TSketchExportSettingsScope keep(kmd);
    SetStrField(kmd.ExportPar, QLatin1Char('w'), QStringLiteral("1"));
    SetStrField(kmd.ExportPar, QLatin1Char('i'), QString::number(groundPixel, 'f', 6));
    SetStrField(kmd.ExportPar, QLatin1Char('a'), QStringLiteral("1"));
    SetStrField(kmd.ExportPar, QLatin1Char('l'), QStringLiteral("1"));
    ExpGlobal::ExportFormat = 8;
    if (png)
        return ExpPng::ExpPngFile(extent, resolution, fileName, true, true, false, 8);
    SetStrField(kmd.TiffPar, QLatin1Char('c'), QStringLiteral("5"));
    return ExpTiff::ExpTiffFile(extent, resolution, 2, fileName, false, true, true);
}

}  // namespace

void InstallExchangeFeatureHooks()
{
    SketchImage::WriteImageHook = WriteSketchImage;
    RecordExportedFileHook = [](const QString& fileName) { RecentlyExportedDocuments::AddDoc(fileName); };
}
