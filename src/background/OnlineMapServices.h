// OnlineMapServices.h — outside web maps of the current view: which services
// a map is offered, their zoom levels and addresses, reading a page's address
// back into a placement, and the world file of a capture of that page.
#pragma once
#include <array>
#include <functional>
#include <vector>
#include <QString>

namespace OnlineMapServices {

// The services by number; 4 and 6 are not used.
constexpr int GoogleSatellite = 0, GeoportalMap = 1, GeoportalOrthophoto = 2, GeoportalCadastre = 3,
              OpenStreetMap = 5, LidarMap = 7;
// The Swiss grid (LV95), the only one the geoportal services take.
constexpr int SwissGridKey = 14002;
// Rows of an OpenStreetMap page above its map (search bar and menu).
constexpr int OpenStreetMapCutRows = 55;

struct TService {
    int Number = 0;
    QString Text;
};
// The list by grid key, in the order offered, and the index to select. A
// service whose host setting is empty is not listed.
struct TServiceList {
    std::vector<TService> Items;
    int Selected = -1;
};
TServiceList ServiceList(int gridKey);
// "https://host" of the service, from the settings; empty when none.
QString ServiceHost(int service);

// Metres per pixel of the geoportal's zoom levels 0 to 13.
const std::array<double, 14>& GeoportalZoomTable();
// The web-Mercator level for a map scale and a view zoom (0 to 21).
int WebMercatorZoom(double mapScale, double viewZoom);
// The geoportal level for r metres per screen pixel.
int GeoportalZoom(double r);
// The level of the LiDAR map for r metres per screen pixel (9 to 18).
int LidarMapZoom(double r);

// Where the view stands: its centre in the grid and in WGS84, its level.
struct TViewPlace {
    double Easting = 0, Northing = 0;
    double Latitude = 0, Longitude = 0;
    int Zoom = 0;
};
// The path and query of the service at that place (after the host).
QString ServicePath(int service, TViewPlace place);
// The whole address; empty when the service has no host.
QString ServiceAddress(int service, const TViewPlace& place);
// Only these schemes are navigated or opened.
bool IsWebAddress(const QString& address);

// WGS84 degrees to the map's grid; false when it fails.
using TToGrid = std::function<bool(double latitude, double longitude, double& easting, double& northing)>;
// The grid's rotation against true north at a place, in degrees (-180..180].
double Convergence(const TToGrid& toGrid, double latitude, double longitude);

// A page's address read back: centre in the grid, metres per captured pixel,
// rotation in 1/10,000 degree, rows to cut at the top.
struct TPagePlace {
    double Easting = 0, Northing = 0;
    double PixelSize = 0;
    int Rotation = 0;
    int CutRows = 0;
    bool Ok = false;
};
// viewHeight: the web view's height in pixels; dpi: the form's pixels per inch.
// Throws on a zoom text that is no integer.
TPagePlace ReadAddress(int service, const QString& address, const TToGrid& toGrid, int viewHeight, double dpi);

// The six world-file values (A, D, B, E, C, F) of a capture w × h pixels
// whose centre is the page's centre.
std::array<double, 6> WorldFileValues(const TPagePlace& place, int width, int height);

// "OnlineMapService_i.jpg" in the folder for the first free i; empty after 100,000.
QString ProposedFileName(const QString& folder);

}
