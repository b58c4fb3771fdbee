// MagneticDeclination.cpp — the declination query, its answer, the grid
// convergence and the page addresses.
#include "coords/MagneticDeclination.h"

#include <cmath>
#include <QBuffer>
#include <QUrl>
#include <QXmlStreamReader>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace MagneticDeclination {

namespace {

// ReadReply compares this with the very first bytes of the answer, so the closing bracket and the
// lower case matter.
const QString ResultTag = QStringLiteral("<maggridresult>");
const QString FormName = QStringLiteral("MagneticDeclinationDlg");

// Takes the first MaxReplyBytes; a longer answer fails the transfer.
class TCappedBuffer : public QBuffer {
public:
    explicit TCappedBuffer(QByteArray* data) : QBuffer(data) {}
protected:
    // The size is tested before the write, so the block that would cross the limit is refused
    // whole and the byte array never grows past MaxReplyBytes. The -1 tells the writer that the
    // device failed.
    qint64 writeData(const char* data, qint64 len) override
    {
        if (size() + len > MaxReplyBytes)
            return -1;
        return QBuffer::writeData(data, len);
    }
};

// Used for positions from callers as well as for those read out of a page address; the limits
// themselves, 90 and 180, are valid.
bool IsPlace(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90
           && std::abs(longitude) <= 180;
}

// The request carries the key in its query, so a base with another scheme, or without a host, is
// turned down before an address is built.
bool IsHttpsBase(const QString& base)
{
    const QUrl u(base);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

// Lets a base be entered with or without slashes at its end; the callers append a path that starts
// with one.
QString NoFinalSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

}

TSettings ReadSettings()
{
    // An installed hook replaces the registry entirely; the two sources are not mixed.
    if (SettingsHook)
        return SettingsHook();
    TSettings s;
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKey(Settings::ProgramKey() + QStringLiteral("\\Settings"), false)) {
        // A missing value reads as an empty string. For the service base or the key this makes
        // RequestUrl return an empty address, which GetMagneticDeclination takes as "not set up".
        s.PageBase = reg.ReadString(QStringLiteral("MagneticDeclinationPage")).value_or(QString()).trimmed();
        s.ServiceBase = reg.ReadString(QStringLiteral("MagneticDeclinationService")).value_or(QString()).trimmed();
        s.Key = reg.ReadString(QStringLiteral("MagneticDeclinationKey")).value_or(QString()).trimmed();
    }
    return s;
}

// Latitude comes before longitude, the order in which PositionFromUrl reads the last two parts
// back. Four decimals are steps of about 11 m in latitude.
QString PageAddress(const QString& base, bool withPosition, double latitude, double longitude)
{
    if (!withPosition)
        return base;
    return NoFinalSlash(base) + QStringLiteral("/#map=14/") + FloatToPointStr(latitude, 4) + QLatin1Char('/')
           + FloatToPointStr(longitude, 4);
}

bool PositionFromUrl(const QString& url, double& latitude, double& longitude)
{
    QString s = url;
    // Parameters after the position would spoil the last number, so the text is cut at the first
    // ampersand: from `.../48.1/11.5&x=1` the part `&x=1` goes. The cut needs a slash before the
    // ampersand.
    const qsizetype slash = s.indexOf(QLatin1Char('/'), 1);
    const qsizetype amp = s.indexOf(QLatin1Char('&'));
    if (slash > 0 && amp > slash)
        s.truncate(amp);
    const QStringList parts = s.split(QLatin1Char('/'));
    if (parts.size() < 6)
        return false;
    double lat = 0, lon = 0;
    if (!TryTextToFloat(parts[parts.size() - 2], lat) || !TryTextToFloat(parts.last(), lon) || !IsPlace(lat, lon))
        return false;
    // Set only after both numbers passed, so a page address without a position leaves the caller's
    // values alone.
    latitude = lat;
    longitude = lon;
    return true;
}

// An empty result means that there is nothing to ask: no https base, no key, or a position out of
// range. The key is percent-encoded, since a character like & in it would otherwise start a new
// parameter.
QString RequestUrl(const TSettings& s, double latitude, double longitude)
{
    if (!IsHttpsBase(s.ServiceBase) || s.Key.isEmpty() || !IsPlace(latitude, longitude))
        return {};
    return NoFinalSlash(s.ServiceBase) + QStringLiteral("/geomag-web/calculators/calculateDeclination?lat1=")
           + FloatToPointStr(latitude, 6) + QStringLiteral("&lon1=") + FloatToPointStr(longitude, 6)
           + QStringLiteral("&key=") + QString::fromLatin1(QUrl::toPercentEncoding(s.Key))
           + QStringLiteral("&resultFormat=xml");
}

// Works in two passes: the stream is first collected into results0, and only a completely readable
// document is then turned into results. An XML error therefore leaves results empty and
// declination 0.
TReplyStatus ReadReply(const QByteArray& body, std::vector<TReplyResult>& results, double& declination)
{
    results.clear();
    declination = 0;
    // The root tag must stand at the first byte; an error page, an empty body or anything written
    // before the tag counts as no answer.
    if (!body.startsWith(ResultTag.toUtf8()))
        return TReplyStatus::NoAnswer;
    // A stream reader: no DTD, no entity of the answer is ever resolved.
    QXmlStreamReader xml(body);
    struct TNode {
        QString Name, Text;
        std::vector<std::pair<QString, QString>> Children;
    };
    std::vector<TNode> results0;
    QString rootName;
    int rootChildren = 0;
    // Depth 1 is the root, depth 2 a result or one of its siblings, depth 3 a named value inside
    // it. Text nested deeper is added to the value at depth 3 that encloses it.
    int depth = 0;
    TNode current;
    QString childName, childText;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            xml.raiseError(QStringLiteral("DTD or entity in the answer"));
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Limits what a hostile or broken answer can nest; the 17th level makes the whole
            // answer unreadable.
            if (depth > 16) {
                xml.raiseError(QStringLiteral("nested too deep"));
                break;
            }
            if (depth == 1)
                rootName = xml.name().toString();
            else if (depth == 2) {
                ++rootChildren;
                current = TNode{xml.name().toString(), {}, {}};
            } else if (depth == 3) {
                childName = xml.name().toString();
                childText.clear();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // An element is stored when it closes, because its text may arrive in several pieces.
            // The depth is lowered only afterwards, so these tests still see the level of the
            // closing element.
            if (depth == 3)
                current.Children.emplace_back(childName.trimmed(), childText.trimmed());
            else if (depth == 2)
                results0.push_back(current);
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            if (depth == 1 && !xml.isWhitespace())
                ++rootChildren;   // text beside the elements is a node of the root too
            else if (depth >= 3)
                childText += xml.text();
        }
    }
    if (xml.hasError())
        return TReplyStatus::Unreadable;
    // A root with a single child is ignored even if that child is a result; at least one more
    // element or text must stand beside it.
    if (rootName != QLatin1String("maggridresult") || rootChildren < 2)
        return TReplyStatus::Ignored;
    // A later result overwrites an earlier one's declination.
    for (const TNode& n : results0) {
        if (n.Name != QLatin1String("result"))
            continue;
        TReplyResult r;
        for (const auto& [name, text] : n.Children) {
            if (name == QLatin1String("latitude"))
                r.Latitude = text;
            else if (name == QLatin1String("longitude"))
                r.Longitude = text;
            else if (name == QLatin1String("declination")) {
                r.Declination = text;
                double d = 0;
                // An empty declination counts as 0 and is no error, whereas text that is no finite
                // number discards everything gathered so far, including earlier results.
                if (text.isEmpty())
                    declination = 0;
                else if (TryTextToFloat(text, d) && std::isfinite(d))
                    declination = d;
                else {
                    results.clear();
                    declination = 0;
                    return TReplyStatus::Unreadable;
                }
            } else if (name == QLatin1String("declination_sv"))
                r.AnnualChange = text;
            else if (name == QLatin1String("declination_uncertainty"))
                r.Uncertainty = text;
        }
        results.push_back(r);
    }
    return TReplyStatus::Read;
}

// Values can come straight from the answer of the service, so labels and values are both escaped;
// the only markup is the bold label and the break between lines.
QString InfoHtml(const TInfo& info)
{
    QString html;
    for (const TInfoLine& line : info) {
        if (!html.isEmpty())
            html += QStringLiteral("<br>");
        for (const TInfoPart& p : line) {
            if (!p.Label.isEmpty())
                html += QStringLiteral("<b>") + p.Label.toHtmlEscaped() + QStringLiteral("</b>");
            html += p.Value.toHtmlEscaped();
        }
    }
    return html;
}

// Projects the point and a second one 0.001° further north on the same meridian; the line between
// them shows true north within the grid. The result g is the clockwise angle from grid north to
// true north. False if either projection fails.
bool GridConvergence(int32_t gridZone, double latitude, double longitude, double& g)
{
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    TCooTransformation& c = TheCooTransformation();
    if (!c.CalculateCoo(latitude, longitude, 0, x0, y0, z0, gridZone, false)
        || !c.CalculateCoo(latitude + 0.001, longitude, 0, x1, y1, z1, gridZone, false))
        return false;
    const double dx = x1 - x0, dy = y1 - y0;
    // Two equal points have no direction, and atan2 would still return 0 for them, which would
    // pass for a real angle.
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0))
        return false;
    // atan2 counts counterclockwise from the easting axis, so straight up is 90°. With dx = 1.94
    // and dy = 111.2, t is 89°, and 360 - (89 - 90) = 361° is the same direction as 1° clockwise.
    const double t = std::atan2(dy, dx) * 180 / M_PI;
    g = Calc::NormalizeAngleDeg180(360 - (t - 90));
    return true;
}

// Asks the service for the declination, then adds the grid convergence, which is computed locally
// and needs no service. A position out of range returns the default result with an empty info.
TResult GetMagneticDeclination(double latitude, double longitude, TInfo& info)
{
    info.clear();
    TResult result;
    double D = 0;
    try {
        if (!IsPlace(latitude, longitude))
            return result;
        // Once the flag is set, further calls skip the request and its message and go on with the
        // convergence alone.
        if (!WebServiceIsDown) {
            const TSettings s = ReadSettings();
            const QString url = RequestUrl(s, latitude, longitude);
            if (url.isEmpty()) {
                // Nothing to ask: said once, until the next command asks again.
                WebServiceIsDown = true;
                InfoMessage(s_DeclinationServiceNotSet, QString(), 0);
            } else {
                QByteArray body;
                TCappedBuffer sink(&body);
                sink.open(QIODevice::WriteOnly);
                // Without a hook ok is false, which is handled like a failed transfer. A transfer
                // that the capped buffer broke off must report false too, since body then holds
                // only a part.
                const bool ok = ServiceGetHook && ServiceGetHook(QUrl(url), &sink);
                sink.close();
                std::vector<TReplyResult> results;
                const TReplyStatus status =
                    ok ? ReadReply(body, results, D) : TReplyStatus::NoAnswer;
                if (status == TReplyStatus::NoAnswer) {
                    D = 0;
                    WebServiceIsDown = true;
                    FormInternalErrorMessage(
                        FormName, QStringLiteral("GetMagneticDeclination: Web service for the declination is not available!"));
                } else if (status == TReplyStatus::Unreadable) {
                    // An answer that is not what the service writes: no angle at all.
                    D = 0;
                    FormInternalErrorMessage(FormName, QStringLiteral("GetMagneticDeclination"),
                                             QStringLiteral("The answer of the service could not be read."));
                    // Leaves before the convergence is added, so no angle is offered that lacks
                    // its declination unnoticed. The service isn't marked as down, and the next
                    // call asks it again.
                    return result;
                } else if (status == TReplyStatus::Read) {
                    result.DeclinationKnown = !results.empty();
                    for (const TReplyResult& r : results) {
                        // The texts are shown as the service wrote them; only the declination was
                        // also read as a number, into D.
                        info.push_back({{s_Latitude + QStringLiteral(": "), r.Latitude + QStringLiteral("°, ")},
                                        {s_Longitude + QStringLiteral(": "), r.Longitude + QStringLiteral("°")}});
                        info.push_back({{s_MagneticDeclination + QStringLiteral(": "),
                                         r.Declination + QStringLiteral("° ±") + r.Uncertainty + QStringLiteral("° ")
                                             + MergeMessageParts(s_ChangingByPerYear, r.AnnualChange + QStringLiteral("°"))}});
                    }
                }
            }
        }
        // An ignored answer arrives here without a message and counts as unknown, like a service
        // that is down.
        if (!result.DeclinationKnown)
            D = 0;
        // Without a document the key 1000 stands for plain longitude and latitude; there the
        // meridian runs straight up and the convergence is 0.
        const int32_t grid = CurrentKmd && CurrentKmd->ScaleCs ? CurrentKmd->ScaleCs->GridZone : 1000;
        double g = 0;
        result.Angle = D;
        if (GridConvergence(grid, latitude, longitude, g)) {
            // The convergence is given from true north to grid north, the opposite sense of g.
            // With D = 3.5 and g = 1 it is -1, and the angle from grid north to magnetic north is
            // 3.5 + 1 = 4.5.
            result.Convergence = -g;
            result.Angle = D + g;
            info.push_back({{s_GridConvergence + QStringLiteral(": "),
                             FloatToFixedStr(-g, 2) + QStringLiteral("° (") + CooSys::GetGridNameText(grid)
                                 + QStringLiteral(")")}});
        }
        info.push_back({{s_GridMagneticAngle + QStringLiteral(": "), FloatToNumberStr(result.Angle, 1) + QStringLiteral("°")}});
        if (!result.DeclinationKnown)
            info.push_back({{QString(), s_DeclinationUnknownConvergenceOnly}});
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("GetMagneticDeclination"), ExceptionText(e));
        // Falls back to the declination alone, which is 0 if the failure came before it was read;
        // info keeps the lines added so far.
        result.Angle = D;
    }
    return result;
}

}
