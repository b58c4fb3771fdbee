// WmsMap.h — WMS map images as background maps: the GetMap request, its size
// and axis order, the grid of requests of a typed extent, the images with
// their world files, the renewal of an online map, and the request log.
//
// Adding the current view of the active server's layer 3 as an online map:
//     WmsMap::TAddOptions o;
//     o.LayerIndex = 3; o.Format = "png"; o.Kind = WmsMap::akOnline;
//     o.Folder = WmsWmts.ActServer->TemporaryFolder;
//     WmsMap::AddWmsLayerAsBackgroundMap(o);
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "background/WmsWmts.h"

class TKmd;

namespace WmsMap {

// Servers that need handling of their own, recognised by addresses the user
// sets; all empty by default, so no rule applies unconfigured.
struct TRequestRules {
    QString GridTopRowServerUrl;   // 1: after connecting, row 174 is shown first
    QString DirectGetMapUrl;       // 2: GetMap goes to the main URL; 3: requests at most 2000 px
    QString WmtsTemplateUrl1, WmtsTemplateUrl2;   // 5: the key-value GetTile form instead
    QString FixedWmsCServerName;   // 4: the fixed WMS-C tiles of the renewal
};
TRequestRules& Rules();

// The GetMap URL of the active server's layer: format with its point (".png"),
// bbox corners in the order given (see OrderBBoxAxes).
QString BuildGetMapUrl(TWmsServer& server, int32_t layerIndex, int32_t width, int32_t height, const QString& style,
                       const QString& srsValue, const QString& format, const TIntRect& bbox);
// Northing first for grids that write it first, unless the server speaks 1.1.1.
TIntRect OrderBBoxAxes(const TWmsServer& server, const TIntRect& bbox, bool northingFirstGrid);
// Fits a size into the server's maximum (0: unknown); the width decides for
// a wide image, the height for a tall one.
void ReduceWidthHeightToWmsMaxWidthHeight(const TWmsServer& server, int32_t& width, int32_t& height);

// One request of the grid that covers a typed extent at resolution metres a
// pixel, west to east and south to north, each at most maxWidth × maxHeight.
struct TGridRequest {
    TIntRect Rect;
    int32_t Width = 0, Height = 0;
};
std::vector<TGridRequest> UserExtentRequests(const TIntRect& extent, double resolution, int32_t maxWidth,
                                             int32_t maxHeight);
// The largest request of the grid for the server (4000 px when it names none; rule 3).
void GridRequestLimits(const TWmsServer& server, int32_t& maxWidth, int32_t& maxHeight);

// The six lines beside an image of width × height covering rect; none for TIFF.
bool WriteImageWorldFile(const QString& imageFile, const TIntRect& rect, int32_t width, int32_t height);

// Fetches one image into fileName: false for a failed request, an answer
// under 6 bytes, or an XML answer (reported, and kept beside as ".txt").
bool GetMapToFileStream(TWmsServer& server, const QString& fileName, const QString& url);

// Appends "routine: url" to the request log, secrets masked.
void WmsLogToFile(const QString& routine, const QString& url);

// The first layer named so, also when both names are made file-name safe; -1 none.
int32_t GetWmsLayerIndex(const TWmsServer& server, const QString& name);

// The folder offline images of the document go to: the chosen one of its WMS
// options when it exists, else the map file's folder (empty without a file).
QString GetOfflinePath(const TKmd& kmd);
// The chosen folder is the first field of the WMS options (type 1084).
void SetOfflineFolder(TKmd& kmd, const QString& folder);

// The map grid's EPSG code and whether it writes the northing first; 0 without a grid.
int32_t MapEpsgCode(const TKmd* kmd);
bool MapGridIsNorthingFirst(const TKmd* kmd);

// Fetches and reads the active server's capabilities. False when nothing was read.
bool GetActWmsWmtsServerCapabilities(bool showErrors);

// Which of the server's systems the map grid is: the server's index set
// (SrsIndex or TileMatrixSetIndex, -1 for none). Label: "EPSG code (name)"
// when found; Supported: the server's systems as delimited text.
struct TSrsCheck {
    bool HasGrid = false;
    bool Found = false;
    QString Label;
    QString Supported;
};
TSrsCheck CheckWmsSrs(TWmsServer& server, const TKmd* kmd);
// The check with its error box.
void UpdateWmsSrs(TWmsServer& server, const TKmd* kmd, QString& label);

// The scale denominator at which a width × height image of the view shows.
double GetActScreenMapScale(int32_t width, int32_t height);
// Shows the warning (red, or empty text) through the hook when the image's
// scale lies outside the layer's range (or the server's).
void CheckWmsLayerScaleRange(uint32_t scaleMin, uint32_t scaleMax, int32_t width, int32_t height);
inline std::function<void(const QString& warning)> ScaleRangeWarningHook;

enum TAddKind { akOnline, akCurrentView, akUserExtent };
struct TAddOptions {
    int32_t LayerIndex = -1;
    QString Format = QStringLiteral("png");   // as in the format box, no point
    TAddKind Kind = akOnline;
    QString Folder;                             // the server's for online, else offline
    double Resolution = 0.25;                   // metres a pixel, typed extent only
    TIntRect Extent;                            // typed extent, whole metres
};
// Fetches the layer's image(s) and adds each as a background map of the
// current document. False on the first failure (what was added stays).
bool AddWmsLayerAsBackgroundMap(const TAddOptions& options);

// Renews an online WMS map's image for rect (grid metres): a failed request
// or an answer that is no image keeps the previous image.
bool UpdateWmsBackgroundMapLayer(const TIntRect& rect, QString& record);

// Renews an online record (WMS or WMTS) of kmd for its view's area; the
// caller loads it again. True when a new image was fetched.
bool RenewOnlineBackgroundMap(TKmd& kmd, QString& record);

// Before a paint of kmd's window: when its view moved since online maps were
// last fetched, renews each visible online map and loads it again (its new
// world file places it). True when any image changed.
bool RenewMovedOnlineMaps(TKmd& kmd);

// The ground size of one screen pixel of the current view, metres.
double ScreenPixelMetres();

}
