// DemExport.h — the DEM as text for other GIS programs: an ESRI ASCII grid,
// ASCII grid tiles of 1001 x 1001 points, or an XYZ list.
#pragma once
#include <functional>
#include <QString>
#include <QStringList>

class TDem;

namespace DemExport {

enum class TResult { Created, Stopped, Failed };

// Tested before every row (single file, XYZ) or tile; true stops the export.
using TStop = std::function<bool()>;
// Called after every row or tile with the number done.
using TStep = std::function<void(int done)>;

// Each file goes to a temporary beside it, renamed when whole: a stopped or
// failed export leaves no partial file behind the name.
TResult ExportEsriAsciiGrid(const TDem& dem, const QString& fileName, const TStop& stop = {}, const TStep& step = {});
TResult ExportAsciiGridXyz(const TDem& dem, const QString& fileName, const TStop& stop = {}, const TStep& step = {});
// created receives the tiles written.
TResult ExportEsriAsciiGridTiles(const TDem& dem, const QString& fileName, QStringList& created, const TStop& stop = {},
                                 const TStep& step = {});

// fileName with its extension replaced by "_x_y.asc".
QString TileFileName(const QString& fileName, int64_t x, int64_t y);
// Tiles of the DEM's kilometre raster, for the progress total.
int64_t TileCount(const TDem& dem);
// The proposed name: the DEM's file without extension and the suffix.
QString ProposedFileName(const TDem& dem, bool xyz);

}

// DEM > Export...: the dialog, then the chosen export. The interface installs
// the dialog (it returns false on Cancel) and the save dialog.
namespace DemExportDlg {
struct TChoice {
    bool EsriAsciiGrid = true;
    bool Tiles = false;
};
struct THooks {
    std::function<bool(TChoice& choice)> Dialog;
    std::function<QString(const QString& title, const QString& filter, const QString& start)> SaveDialog;
};
THooks& Hooks();
void Command();
}
