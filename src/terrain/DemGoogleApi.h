// DemGoogleApi.h — a coarse elevation model of an extent from a web
// elevation service: one request of samples per grid row, west to east.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

// "https://host[:port]" of the web elevation service (a setting); empty until
// the user names one. Plain HTTP is refused.
extern QString ElevationApiEndpoint;

namespace DemGoogleApi {

// Samples per request, the working step and the grid it gives.
struct TWebDemGrid {
    int32_t Samples = 0;   // N
    double Step = 0;       // s, metres
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t Cellsize100 = 0;
};
// Zero counts when the extent or the step cannot make a grid.
TWebDemGrid GridFor(int32_t eastingMin, int32_t eastingMax, int32_t northingMin, int32_t northingMax, int32_t step);

// The endpoint when it is an HTTPS address of a host (no final "/"); empty otherwise.
QString CheckedEndpoint(const QString& endpoint);
// The request of one row; latitudes and longitudes with 8 decimals.
QString RequestUrl(const QString& endpoint, double lat1, double lon1, double lat2, double lon2, int32_t samples,
                   const QString& key);

// The samples of an answer, in order, into row (at most columns); the lines
// whose number does not read are skipped. Heights below 0 m become 0.
// Returns the number of cells filled.
int32_t ReadSamples(const QString& answer, uint32_t* row, int32_t columns);

// The longest answer read; a longer one ends its request.
inline constexpr qint64 MaxAnswerBytes = 8 * 1024 * 1024;
// The most rows (requests) of one run.
inline constexpr int32_t MaxRows = 20000;

// POST of an empty form to url through the shared HTTP client, installed by
// the online part (InstallMapServiceHttpHooks): the answer, empty on any
// failure or beyond MaxAnswerBytes. While it is not installed every request
// gets no answer.
inline std::function<QString(const QString& url)> PostHook;

// Builds the grid over the extent (whole metres of the current document's
// grid), saves it as the map's name with ".kmdDem" and loads it into the
// document's model. True when it was saved.
bool Command(int32_t eastingMin, int32_t eastingMax, int32_t northingMin, int32_t northingMax, int32_t step);

}
