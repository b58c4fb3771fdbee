// MagneticDeclination.h — the grid magnetic angle of a place: the magnetic
// declination asked of a geomagnetic web service, plus the grid convergence
// of the document's grid there; and the web map page's addresses.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>

class QIODevice;
class QUrl;

namespace MagneticDeclination {

// The web map page, the geomagnetic service (both "https://host") and the
// service's access key. None is shipped: each is a setting of the user.
struct TSettings {
    QString PageBase;
    QString ServiceBase;
    QString Key;
};
TSettings ReadSettings();
// Tests put their own settings here; empty: the program's settings.
inline std::function<TSettings()> SettingsHook;

// The request to the service: its answer's body into sink, true when one
// came. The web access installs it; without it no answer comes.
inline bool (*ServiceGetHook)(const QUrl& url, QIODevice* sink) = nullptr;

// Set when a request failed or no service is set; no request is sent while
// it holds. Each Command of the two dialogs clears it.
inline bool WebServiceIsDown = false;

// The page at zoom 14 on the position, or the base address alone.
QString PageAddress(const QString& base, bool withPosition, double latitude, double longitude);
// The position of a page address ".../#map=zoom/lat/lon[&...]"; false when
// it has none or the values are no place on earth.
bool PositionFromUrl(const QString& url, double& latitude, double& longitude);
// The query; empty when the service is not https or no key is set.
QString RequestUrl(const TSettings& s, double latitude, double longitude);

// The answer's values, as their texts.
struct TReplyResult {
    QString Latitude, Longitude, Declination, AnnualChange, Uncertainty;
};
enum class TReplyStatus { NoAnswer, Unreadable, Ignored, Read };
// The answer as the service writes it: it must begin with the result tag; a
// root with fewer than two children is ignored. No DTD is read.
TReplyStatus ReadReply(const QByteArray& body, std::vector<TReplyResult>& results, double& declination);
// At most this much of an answer is read.
constexpr qint64 MaxReplyBytes = 64 * 1024;

// One line of the information box: labels shown bold, values plain.
struct TInfoPart {
    QString Label, Value;
};
using TInfoLine = std::vector<TInfoPart>;
using TInfo = std::vector<TInfoLine>;
// The lines as rich text, every text escaped.
QString InfoHtml(const TInfo& info);

// g: the clockwise angle from grid north to true north at the place, in the
// grid of gridZone; false when the place does not convert.
bool GridConvergence(int32_t gridZone, double latitude, double longitude, double& g);

struct TResult {
    double Angle = 0;                // declination + g, degrees, east positive
    double Convergence = 0;          // as shown: -g
    bool DeclinationKnown = false;   // false: the angle is the convergence alone
};
// The grid magnetic angle at the place for the current document's grid; the
// information lines go to info.
TResult GetMagneticDeclination(double latitude, double longitude, TInfo& info);

}
