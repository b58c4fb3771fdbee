/*
 * Carries the steps that elevation products have in common, from checking the model to putting the
 * finished raster under the drawing. The functions keep no state of their own; the map they act on
 * is CurrentKmd, and the model, the settings reader and the progress report come in from the
 * product. A missing grid, a caught exception or a failed world file is reported on the spot,
 * whereas MakeGridImage only hands its reason back in fault.
 */
#include "terrain/DemProductRaster.h"

#include <exception>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"

namespace DemProductRaster {

bool CheckGridLoaded(const TDem* dem, const QString& product)
{
    if (dem && dem->GridMatchesHeader())
        return true;
    ErrorMessage(product + QStringLiteral(": ") + s_NoDemLoaded, QString(), 0);
    return false;
}

bool MakeGridImage(const TDem& dem, bool grey, QImage& image, QString& fault)
{
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    if (rows <= 0 || cols <= 0 || !dem.GridMatchesHeader()) {
        fault = QStringLiteral("The elevation model holds no grid.");
        return false;
    }
    if (grey)
        DemBmp2Tiff::Init8bitGrayscaleBmp(image, cols, rows);
    else
        image = QImage(cols, rows, QImage::Format_RGB32);
    // QImage does not throw when it cannot allocate its pixels but comes back null, so this has to
    // be tested before a caller paints into it.
    if (image.isNull() || image.width() != cols || image.height() != rows) {
        fault = QStringLiteral("The raster of ") + QString::number(cols) + QStringLiteral(" x ") +
                QString::number(rows) + QStringLiteral(" pixels does not fit into memory.");
        return false;
    }
    return true;
}

void ReadSettings(const TDem* dem, QString TDem::*ps, const QString& where,
                  const std::function<void(const QString& ps)>& read)
{
    if (!dem)
        return;
    try {
        read(dem->*ps);
    } catch (const std::exception& e) {
        InternalErrorMessage(where, ExceptionText(e));
    }
}

bool CanMakeProduct(const TDem* dem, const QString& product)
{
    // Without an open map the answer is a silent false; only a missing grid is reported to the
    // user.
    if (!CurrentKmd)
        return false;
    return CheckGridLoaded(dem, product);
}

void ReleaseBackgroundMapOf(const QString& fileName)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Bm)
        return;
    int index = -1;
    // The lookup fills index, which is tested against the list before use. The unload gets the
    // name as the list holds it, not as the caller wrote it.
    if (BackgroundMapOptions::IsFileInBackgroundMapList(*kmd, fileName, index) &&
        kmd->Bm->BackgroundMapList.InRange(index))
        BackgroundMapOptions::UnloadBackgroundMap(*kmd, kmd->Bm->BackgroundMapList.Strings(index));
}

bool ShowAsBackgroundMap(const QString& fileName, const QString& where)
{
    if (!CurrentKmd)
        return false;
    try {
        return BackgroundMapOptions::NewBackgroundMap(fileName, true);
    } catch (const std::exception& e) {
        InternalErrorMessage(where, ExceptionText(e));
        return false;
    }
}

bool FinishRaster(bool worldFileWritten, const QString& worldFileWhere,
                  const std::function<void(int32_t percent)>& progress, bool load, const QString& fileName,
                  const QString& where)
{
    if (!worldFileWritten) {
        InternalErrorMessage(worldFileWhere, fileName);
        return false;
    }
    // Calling an empty std::function would throw, so a product without a progress display may pass
    // none.
    if (progress)
        progress(100);
    if (!load)
        return true;
    return ShowAsBackgroundMap(fileName, where);
}

}
