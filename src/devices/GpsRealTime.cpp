/*
 * Turns the raw bytes of a GPS receiver into a position on the map, its mark and its tail. Receive
 * gathers bytes until a line ends; sound sentences are logged and parsed, and the shared Fix takes
 * their quality, satellites and HDOP. UpdateGpsRealTimeData then converts the position to the
 * map's grid and passes it to the panel, the scrolling, the mark and the tail, in that order.
 * Screen and port are reached through Hooks. Poll must be called regularly, since it alone runs
 * the two timers that notice silence and reopen the port.
 */
#include "devices/GpsRealTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsLogger.h"
#include "devices/GpsRecording.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "settings/Settings.h"

namespace GpsRealTime {

namespace {

// The fields of a sentence behind "$", talker, type and ",", up to "*".
QStringList NmeaFields(const QString& sentence) {
    // Seven characters cover "$", two of talker, three of type and the comma: "$GPGGA,1,2*47"
    // leaves "1,2*47", and the cut at the star leaves "1,2".
    QString body = sentence.mid(7);
    const qsizetype star = body.indexOf(QLatin1Char('*'));
    if (star >= 0)
        body.truncate(star);
    // Empty fields are kept, so a field's index stays the same whether or not the receiver filled
    // the ones before it.
    return body.split(QLatin1Char(','));
}

// A field beyond the end reads as empty, so a short sentence falls back to the defaults of the
// number readers instead of indexing out of range.
QString NmeaField(const QStringList& f, int i) { return i < f.size() ? f[i] : QString(); }

// A real with "." or "," as the point; false for anything else, also for NaN and infinities.
bool NmeaReal(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return false;
    // The conversion by itself would also take exponents and words such as "inf"; this test
    // refuses "1e5" before it gets there. On this return and the one for empty text, value keeps
    // what the caller put in.
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

double NmeaRealOr(const QString& text, double fallback) {
    double v = 0;
    return NmeaReal(text, v) ? v : fallback;
}

// Text that is no integer gives 0. A caller for whom a sent 0 and a failed field differ, such as
// SplitGnsString, asks for okOut.
int32_t NmeaInt(const QString& text, bool* okOut = nullptr) {
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    if (okOut)
        *okOut = ok;
    return ok ? v : 0;
}

// The value 0 to 15 of a hex digit in either case, or -1 for another character, which makes
// IsSoundSentence refuse the checksum.
int GpsHexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Reads a latitude or longitude field with its hemisphere into value. The
// field's form allows three digits of degrees for either; a latitude beyond
// 90 is no fix.
bool NmeaCoordinate(const QString& field, const QString& hemisphere, QChar negative, double limit, double& value) {
    // A failed field does two things: it zeroes the value, and it puts GpsNoFix into the shared
    // Fix, which later checks in the same sentence respect.
    if (!Wgs84ToDegDec(field, value) || value > limit) {
        value = 0;
        Fix.GpsError = GpsNoFix;
        return false;
    }
    // The sign depends on Fix.GpsError, so the caller must set it to GpsOk before the first
    // coordinate. After a failed latitude the longitude stays unsigned, and the position is not
    // used.
    if (Fix.GpsError == GpsOk && hemisphere == QString(negative))
        value = -value;
    return true;
}

// RMC and RMM are used only in this state, because an RMC has no satellite count, HDOP or
// differential quality to test the requirements with.
bool GpsRequirementsOff() { return GpsDgpsSetting == 0 && GpsMin4SatSetting == 0 && GpsHdopSetting == 0; }

// A setting of 1 guards saving only, a setting of 2 guards saving and showing. With
// GpsMin4SatSetting at 1 and three satellites, threshold 1 (save) fails while threshold 2 (show)
// passes.
bool GpsRequirementsPass(int32_t threshold) {
    if (GpsDgpsSetting >= threshold && Fix.DgpsCode == 0)
        return false;
    if (GpsMin4SatSetting >= threshold && Fix.GpsnSat < 4)
        return false;
    // A negative Hdop means the receiver gave none; unknown counts as not good enough, so it fails
    // like a value that is too high.
    if (GpsHdopSetting >= threshold && (Fix.Hdop < 0 || Fix.Hdop > GpsHdopValue))
        return false;
    return true;
}

// Measures 1048576 units and divides by the same number, so a rounding in the conversion shrinks
// by that factor in the scale of one unit.
double GpsMetresPerMapUnit() { return Zelk2RealWorldDistance(1 << 20) / double(1 << 20); }

// The result is in map units; callers multiply by GpsMetresPerMapUnit for metres. Coordinates
// become doubles before the subtraction, so points far apart cannot overflow.
double GpsMapDistance(const TPoint& a, const TPoint& b) {
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// The map point of a grid position, when it lies in the drawing area.
bool GpsGridToMap(double e, double n, TPoint& p) {
    // Tested before the conversion, so RealWorld2Zelk is never called here with NaN, infinity or a
    // place outside the area. On false, p is left as it was.
    if (!std::isfinite(e) || !std::isfinite(n) || !TestInOfBoundsRw(e, n))
        return false;
    p = RealWorld2Zelk(e, n);
    return true;
}

// The two points may come in any order, so the corners are sorted: (5, 2) and (1, 9) give 1, 2, 5,
// 9.
LRect GpsSegmentRect(const TPoint& a, const TPoint& b) {
    return LRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}

// Milliseconds for the timers and throttles. The steady clock does not jump when the system time
// is set; only differences between two values mean anything.
int64_t Now() {
    if (ClockHook)
        return ClockHook();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A hook may be unset, so callers test it before the call. The local static is built at first use,
// which avoids depending on the start order of other globals.
THooks& Hooks() {
    static THooks h;
    return h;
}

TGpsRealTime& RealTimeData() {
    static TGpsRealTime d;
    return d;
}

// Fix and the recording live outside TGpsRealTime, so a fresh object alone would leave the last
// quality and recording state behind.
void ResetRealTimeData() {
    RealTimeData() = TGpsRealTime();
    Fix = TFixState();
    ResetRecording();
}

bool IsGpsPositionSaveAllowed() { return GpsRequirementsPass(1); }
bool IsGpsPositionShowAllowed() { return GpsRequirementsPass(2); }

bool IsSoundSentence(const QString& piece) {
    // Seven characters are the least that NmeaFields and the type at positions 3 to 5 need. The
    // length test comes first, so piece[0] is never read from an empty string.
    if (piece.size() > MaxSentenceLength || piece.size() < 7 || piece[0] != QLatin1Char('$'))
        return false;
    // A "$" inside: the line end of a sentence cut short was lost.
    if (piece.indexOf(QLatin1Char('$'), 1) >= 0)
        return false;
    const qsizetype star = piece.indexOf(QLatin1Char('*'));
    if (star < 0) {
        // Without a checksum only the field count tells a sentence cut short.
        const QStringView type = QStringView(piece).mid(3, 3);
        // A GGA has 14 commas and an RMC at least 11. Other types without a checksum pass here
        // unchecked.
        const qsizetype fields = piece.count(QLatin1Char(','));
        if ((type == u"GGA" && fields < 14) || (type == u"RMC" && fields < 11))
            return false;
        return true;
    }
    // Both digits must be present behind the star, otherwise the two reads below would run past
    // the end.
    if (piece.size() < star + 3)
        return false;
    const int hi = GpsHexDigit(piece[star + 1]), lo = GpsHexDigit(piece[star + 2]);
    if (hi < 0 || lo < 0)
        return false;
    // The checksum is the XOR of the characters between "$" and "*", both left out. "*47" stands
    // for 4 * 16 + 7 = 71. Characters behind the two digits are ignored.
    int sum = 0;
    for (qsizetype i = 1; i < star; ++i)
        sum ^= piece[i].unicode() & 0xFF;
    return sum == hi * 16 + lo;
}

void ReadGGAData(const QString& sentence, TGgaData& d) {
    d = TGgaData();
    // Must come before the coordinates: they read this value for the sign and lower it to GpsNoFix
    // on failure. The later tests change it only while it is still GpsOk, so the first reason
    // found is the one reported: no fix, then no DGPS, then too few satellites.
    Fix.GpsError = GpsOk;
    const QStringList f = NmeaFields(sentence);
    d.Utc = NmeaField(f, 0);
    const bool lat = NmeaCoordinate(NmeaField(f, 1), NmeaField(f, 2), QLatin1Char('S'), 90, d.Lat);
    const bool lon = NmeaCoordinate(NmeaField(f, 3), NmeaField(f, 4), QLatin1Char('W'), 180, d.Lon);
    d.CoordinatesRead = lat && lon;
    const QString quality = NmeaField(f, 5);
    if (quality == QLatin1String("0"))
        Fix.GpsError = GpsNoFix;
    else if (quality == QLatin1String("1"))
        Fix.DgpsCode = 0;
    else if (quality == QLatin1String("2"))
        Fix.DgpsCode = 2;
    else if (quality == QLatin1String("4"))
        Fix.DgpsCode = 4;
    else if (quality == QLatin1String("5"))
        Fix.DgpsCode = 5;
    d.Quality = NmeaInt(quality);
    Fix.GpsnSat = std::clamp(NmeaInt(NmeaField(f, 6)), 0, 999);
    // An absent, unreadable or negative HDOP becomes -1, the mark for unknown that
    // GpsRequirementsPass and the panel colours test for.
    Fix.Hdop = NmeaRealOr(NmeaField(f, 7), -1);
    if (Fix.Hdop < 0)
        Fix.Hdop = -1;
    d.Altitude = NmeaRealOr(NmeaField(f, 8), 0);
    d.AltitudeUnit = NmeaField(f, 9).toLower();
    d.Separation = NmeaRealOr(NmeaField(f, 10), 0);
    d.SeparationUnit = NmeaField(f, 11).toLower();
    Fix.AgeOfDgpsData = NmeaRealOr(NmeaField(f, 12), 0);
    // Only a setting of 2 makes missing corrections an error here. Corrections older than 3.0
    // count as missing: an age of 3.0 passes, 3.1 does not.
    if (Fix.GpsError == GpsOk && GpsDgpsSetting == 2 && (Fix.DgpsCode == 0 || Fix.AgeOfDgpsData > 3.0))
        Fix.GpsError = GpsNoDgps;
    d.StationId = NmeaInt(NmeaField(f, 13));
    if (Fix.GpsError == GpsOk && GpsMin4SatSetting == 2 && Fix.GpsnSat < 4)
        Fix.GpsError = GpsNot4Sat;
}

// Takes the satellite count of a GNS sentence into Fix, replacing the one the GGA gave. An empty,
// short or unreadable sentence leaves the count as it is.
void SplitGnsString(const QString& sentence) {
    if (sentence.isEmpty())
        return;
    // The whole sentence is split, header included, so index 7 here is the field that NmeaFields
    // would number 6.
    const QStringList f = sentence.split(QLatin1Char(','));
    if (f.size() <= 10)
        return;
    bool ok = false;
    const int32_t n = NmeaInt(f[7], &ok);
    if (ok && n >= 0 && n <= 999)
        Fix.GpsnSat = n;
}

void TGpsRealTime::Receive(const QByteArray& bytes) {
    // Latin-1 maps each byte to one character, so no byte is lost or merged and the checksum sees
    // the bytes as sent. A sentence may arrive in pieces over several calls; the buffer joins
    // them.
    sGpsComm += QString::fromLatin1(bytes);
    ReadComPortString();
}

TTestHooks& TestHooks() {
    static TTestHooks hooks;
    return hooks;
}

bool IsTestVisible() { return TestHooks().Visible && TestHooks().Visible(); }

void TGpsRealTime::ReadComPortString() {
    // Any reception, even an unfinished line, proves the link alive: it stops the reconnecting and
    // gives the receiver another 4000 ms before GpsTimerTimer treats it as silent.
    GpsConnectionTimerDue = -1;
    GpsTimerDue = Now() + 4000;
    if (LinkStatus != 0) {
        LinkStatus = 0;
        Panel.Link.clear();
        ShowGpsStatus();
    }
    const bool testing = IsTestVisible();
    if (!sGpsComm.contains(QLatin1String("\r\n"))) {
        if (testing && !sGpsComm.contains(QLatin1Char('$')) && TestHooks().InvalidData)
            TestHooks().InvalidData(sGpsComm);
        // Text that never ends a line keeps only its newest part.
        if (sGpsComm.size() > MaxBufferLength)
            sGpsComm = sGpsComm.right(MaxSentenceLength);
        return;
    }
    if (testing && TestHooks().ResetInvalidData)
        TestHooks().ResetInvalidData();
    const QStringList pieces = sGpsComm.split(QLatin1String("\r\n"));
    // The text behind the last line end is an unfinished sentence and waits for the next bytes. It
    // is empty when the buffer ended exactly with a line end.
    sGpsComm = pieces.last();
    if (sGpsComm.size() > MaxBufferLength)
        sGpsComm = sGpsComm.right(MaxSentenceLength);
    QString gga, gns, rmc, rmm;
    const qsizetype last = pieces.size() - 1;
    // Within one batch a later sentence of a type replaces an earlier one, so a backlog yields the
    // newest read and not a string of old positions. The loop ends once a GGA and an RMC are both
    // in hand.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!gga.isEmpty() && !rmc.isEmpty())
            break;
        // An unfinished last piece is still in sGpsComm; judging it now would count a good
        // sentence as bad.
        if (i == last && !sGpsComm.isEmpty())
            break;
        const QString& piece = pieces[i];
        if (piece.isEmpty())
            continue;
        if (!IsSoundSentence(piece)) {
            ++BadSentences;
            continue;
        }
        // Logged before the check of RealTime below, so the log takes sentences even when no
        // position is to be shown.
        if (GpsLog)
            GpsLogger().WriteToFile(piece);
        const QStringView type = QStringView(piece).mid(3, 3);
        if (type == u"GGA")
            gga = piece;
        else if (type == u"GNS")
            gns = piece;
        else if (type == u"RMC")
            rmc = piece;
        else if (type == u"RMM")
            rmm = piece;
    }
    if (!RealTime && !testing)
        return;
    if (!gga.isEmpty()) {
        // A status that IsOwnStatus claims is left alone here and in the readers; other statuses
        // restart at 1 with each position sentence.
        if (!IsOwnStatus(GpsStatus))
            GpsStatus = 1;
        ReadGGA(gga, gns);
        Fix.RmcWithoutGgaCount = 0;
    } else if (!rmc.isEmpty() && GpsRequirementsOff()) {
        if (!IsOwnStatus(GpsStatus))
            GpsStatus = 1;
        // RMC steps in only when GGA stays away: batches one and two are skipped, the third in a
        // row is read. A single GGA sets the count back to 0.
        if (++Fix.RmcWithoutGgaCount > 2)
            ReadRMC(rmc, gns);
    }
    if (!rmm.isEmpty() && GpsRequirementsOff())
        ReadRMM(rmm);
}

void TGpsRealTime::ReadGGA(const QString& gga, const QString& gns) {
    TGgaData d;
    // Parsing has its own handler so that the error message can carry the sentence that caused it.
    try {
        ReadGGAData(gga, d);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsRealTime.ReadGGAData"), gga + "\r\n" + ExceptionText(e));
        return;
    }
    ReportInternalErrors("GpsRealTime.ReadGGA", [&] {
        SplitGnsString(gns);
        if (IsTestVisible() && TestHooks().Gga)
            TestHooks().Gga(d, gga);
        if (!IsOwnStatus(GpsStatus))
            SetGpsStatusFromError();
        // Positions reach the panel only while real-time GPS is connected, not for the test alone.
        if (!RealTime) {
            ShowGpsStatus();
            return;
        }
        // A coordinate that could not be read leaves a zero that is no position.
        if (d.CoordinatesRead && (d.Lat != 0 || d.Lon != 0) && IsNewPanelPosition(d.Lat, d.Lon) &&
            IsGpsPositionShowAllowed())
            UpdateGpsRealTimeData(d.Lat, d.Lon, d.Altitude, QStringLiteral("GGA"), Fix.Hdop, Fix.GpsnSat);
        ShowGpsStatus();
    });
}

void TGpsRealTime::ReadRMC(const QString& rmc, const QString& gns) {
    ReportInternalErrors("GpsRealTime.ReadRMC", [&] {
        const QStringList f = NmeaFields(rmc);
        double lat = 0, lon = 0;
        const QString status = NmeaField(f, 1);
        // "V" is the receiver's warning: no fix, as any other letter but "A".
        Fix.GpsError = status == QLatin1String("A") ? GpsOk : GpsNoFix;
        // Without status "A" the coordinate fields are not even read, so both stay 0.
        if (Fix.GpsError == GpsOk) {
            NmeaCoordinate(NmeaField(f, 2), NmeaField(f, 3), QLatin1Char('S'), 90, lat);
            NmeaCoordinate(NmeaField(f, 4), NmeaField(f, 5), QLatin1Char('W'), 180, lon);
        }
        SplitGnsString(gns);
        if (IsTestVisible() && TestHooks().Rmc) {
            TRmcData r;
            r.Lat = lat;
            r.Lon = lon;
            r.Utc = NmeaField(f, 0);
            r.Date = NmeaField(f, 8);
            if (status == QLatin1String("V"))
                r.Status = QLatin1Char('V');
            // A field that is empty keeps the default of TRmcData.
            NmeaReal(NmeaField(f, 6), r.SpeedOverGround);
            NmeaReal(NmeaField(f, 7), r.CourseOverGround);
            NmeaReal(NmeaField(f, 9), r.MagneticVariation);
            TestHooks().Rmc(r, rmc);
        }
        if (!IsOwnStatus(GpsStatus))
            SetGpsStatusFromError();
        // A field that failed leaves a zero that is no position.
        if (RealTime && Fix.GpsError == GpsOk && (lat != 0 || lon != 0))
            UpdateGpsRealTimeData(lat, lon, 0, QStringLiteral("RMC"), 0, 0);
        ShowGpsStatus();
    });
}

void TGpsRealTime::ReadRMM(const QString& rmm) {
    ReportInternalErrors("GpsRealTime.ReadRMM", [&] {
        QString datum = rmm.mid(7);
        const qsizetype star = datum.indexOf(QLatin1Char('*'));
        if (star >= 0)
            datum.truncate(star);
        // The comparison is exact, so any other spelling of the datum also sets the flag.
        TheCooTransformation().IsDatumNotWgs84 = datum != QLatin1String("WGS 84");
    });
}

// Compares and remembers in one step: asking twice about the same position gives true, then false.
// PanelShown and a GGA without fix reset the pair to 0.
bool TGpsRealTime::IsNewPanelPosition(double lat, double lon) {
    if (lat == LastGpsPanelPosLat && lon == LastGpsPanelPosLon)
        return false;
    LastGpsPanelPosLat = lat;
    LastGpsPanelPosLon = lon;
    return true;
}

void TGpsRealTime::SetGpsStatusFromError() {
    switch (Fix.GpsError) {
    case GpsOk: GpsStatus = 1; break;
    case GpsNoFix: GpsStatus = 19; break;
    case GpsNot4Sat: GpsStatus = 21; break;
    case GpsNoDgps: GpsStatus = 20; break;
    }
}

QString TGpsRealTime::Caption() const {
    // A link status other than 0 hides the GPS status, since a fix means nothing while the port is
    // lost or closed.
    QString c = s_Gps + QStringLiteral(": ") + GetGpsStatus(LinkStatus != 0 ? LinkStatus : GpsStatus);
    if (BadSentences > 0)
        c += QStringLiteral(" (") + s_Error + QStringLiteral(": ") + QString::number(BadSentences) +
             QLatin1Char(')');
    return c;
}

void TGpsRealTime::ShowGpsStatus() {
    if (Hooks().SetCaption)
        Hooks().SetCaption(Caption());
}

bool TGpsRealTime::InitGps() {
    try {
        Fix.GpsError = GpsNoFix;
        Fix.GpsnSat = 0;
        Fix.DgpsCode = 0;
        TCooTransformation& t = TheCooTransformation();
        // The filter averages over as many entries as it has, so its size is the number of
        // positions averaged, held between 1 and 30.
        t.aFilter.resize(size_t(std::clamp(FilterLength, 1, 30)));
        t.ResetGpsFilter();
        if (Interface == 0)
            return Hooks().OpenPort && Hooks().OpenPort();
        // No location service of the system is used here.
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsRealTime.InitGps()"), ExceptionText(e));
        return false;
    }
}

// Starts a session: everything left from the last one is cleared before InitGps opens the port, so
// the first sentence meets empty values.
void TGpsRealTime::PanelShown() {
    Recording().LastGpsPoint = TPoint{};
    ClearPanel();
    if (Hooks().SetCaption)
        Hooks().SetCaption(s_Gps);
    Fix.RmcWithoutGgaCount = 0;
    GpsPoint = TPoint{};
    GpsPointZ = 0;
    FilterCount = 0;
    LastGpsPanelPosLat = LastGpsPanelPosLon = 0;
    LinkStatus = 0;
    Panel.Link.clear();
    const bool opened = InitGps();
    GpsStatus = 0;
    PanelWatch = TailWatch = Now();
    // The receiver is not there yet (unplugged): said so, and looked for each second.
    if (!opened && RealTime && Interface == 0) {
        LinkStatus = 2;
        Panel.Link = GetGpsStatus(2);
        ShowGpsStatus();
        if (Hooks().PanelChanged)
            Hooks().PanelChanged();
        GpsConnectionTimerDue = Now() + 1000;
    }
}

// Ends the session. Both timers are switched off before the port closes, otherwise the next Poll
// could open it again.
void TGpsRealTime::CloseInterface() {
    if (Hooks().Unmark)
        Hooks().Unmark();
    if (Hooks().CloseGpsTool)
        Hooks().CloseGpsTool();
    GpsTimerDue = GpsConnectionTimerDue = -1;
    if (Interface == 0 && Hooks().ClosePort)
        Hooks().ClosePort();
    // The session is over: no stale values, status or tail outlive it.
    sGpsComm.clear();
    FilterCount = 0;
    LinkStatus = 12;
    Panel.Link = GetGpsStatus(12);
    ClearPanel();
    ShowGpsStatus();
    // The redraw is needed only if a tail was on the map.
    if (!Tail.empty() || !TailLog.empty()) {
        ClearTail();
        if (Hooks().RedrawView)
            Hooks().RedrawView();
    }
}

void TGpsRealTime::ConnectionLost() {
    // Link status 2 means the loss is already handled, so repeated reports from the port neither
    // log again nor push back the next attempt to reconnect.
    if (Interface != 0 || LinkStatus == 2)
        return;
    SilentErrorLog(QStringLiteral("GpsRealTime.ConnectionLost: the receiver's port closed or failed"));
    if (Hooks().ClosePort)
        Hooks().ClosePort();
    sGpsComm.clear();
    LinkStatus = 2;
    Panel.Link = GetGpsStatus(2);
    if (Hooks().Unmark)
        Hooks().Unmark();
    FilterCount = 0;
    ClearPanel();
    ShowGpsStatus();
    // The silence timer stops, as a port known to be lost needs no timeout; the connection timer
    // takes over.
    GpsTimerDue = -1;
    if (RealTime)
        GpsConnectionTimerDue = Now() + 1000;
}

namespace {

bool IsWithoutGridOfMap() {
    return CooSys::GridZoneToGridId(CurrentScaleCs().GridZone) == int32_t(TGridId::GRID_UNDEFINED);
}

}

void TGpsRealTime::UpdateGpsRealTimeData(double lat, double lon, double height, const QString& source,
                                         double hdop, int32_t satellites) {
    try {
        if (Hooks().DocumentActive && !Hooks().DocumentActive())
            return;
        // The hook stands before the eraser test and the throttle, so it also gets positions that
        // the panel and the map skip.
        if (Hooks().Position)
            Hooks().Position(lat, lon, source);
        if (Hooks().EraserDragging && Hooks().EraserDragging())
            return;
        const int64_t now = Now();
        if (PanelWatch < 0)
            PanelWatch = now;
        if (TailWatch < 0)
            TailWatch = now;
        // At most one position per 200 ms goes on: after one at 1000, one at 1150 is dropped and
        // one at 1200 is taken. An empty panel does not wait, so the first position after a start
        // shows at once.
        if (now - PanelWatch < 200 && !Panel.X.isEmpty())
            return;
        PanelWatch = now;
        double e = 0, n = 0, z = 0;
        try {
            TheCooTransformation().CalculateCoo(lat, lon, height, e, n, z, CurrentScaleCs().GridZone, true);
        } catch (const std::exception& ex) {
            // A grid that cannot take the position: logged, not a box per position.
            SilentErrorLog("GpsRealTime.UpdateGpsRealTimeData: " + ExceptionText(ex));
            return;
        }
        UpdateGpsRealPanel(e, n, z, source, hdop, satellites);
        // Without a grid the position stays in degrees, which are no place on
        // the map: the panel shows them, nothing is marked or drawn.
        if (IsWithoutGridOfMap())
            return;
        // A GGA of quality 0 repeats a position the receiver does not vouch
        // for: the panel says so, the mark, the tail and the view stay, and a
        // fix at the same place is new again.
        if (source == QLatin1String("GGA") && Fix.GpsError == GpsNoFix) {
            LastGpsPanelPosLat = LastGpsPanelPosLon = 0;
            return;
        }
        AutoScrollToGpsPosition(e, n);
        UpdateGpsMark(e, n, height);
        UpdateGpsTail(e, n);
        if (LaserDistanceMeterConnected && LaserDistMeterAutomaticallyUseGpsPosition && Hooks().LaserReference)
            Hooks().LaserReference(e, n);
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("GpsRealTime.UpdateGpsRealTimeData"), ExceptionText(ex));
    }
}

void TGpsRealTime::UpdateGpsRealPanel(double e, double n, double h, const QString& source, double hdop,
                                      int32_t satellites) {
    if (Hooks().DocumentActive && !Hooks().DocumentActive())
        return;
    TPanelValues& p = Panel;
    const bool degrees = IsWithoutGridOfMap();
    if (degrees) {
        p.XCaption = s_Longitude + QLatin1Char(':');
        p.YCaption = s_Latitude + QLatin1Char(':');
    } else if (CooSys::GetGridAzimuth(CurrentScaleCs().GridZone) != 0) {
        p.YCaption = s_Northing;
        p.XCaption = s_Easting;
    } else {
        p.XCaption = s_Easting + QStringLiteral(":   ");
        p.YCaption = s_Northing + QLatin1Char(':');
    }
    const bool gga = source == QLatin1String("GGA");
    // With any error a GGA shows dashes, so that no number looks like a usable position. The
    // satellite count stays visible, as it may be the reason.
    if (gga && Fix.GpsError != GpsOk) {
        p.X = p.Y = p.Height = QStringLiteral("-");
    } else {
        const bool sensor = source == QLatin1String("LocationSensor");
        // Degrees with 6 decimals: about 0.1 m, as the metres' 2 decimals.
        p.X = degrees ? FloatToFixedStr(e, 6) : sensor ? FloatToFixedStr(e, 2) : FloatToNumberStr(e, 2);
        p.Y = degrees ? FloatToFixedStr(n, 6) : sensor ? FloatToFixedStr(n, 2) : FloatToNumberStr(n, 2);
        // The antenna height is kept in hundredths: 180 takes 1.80 off the height shown.
        p.Height = FloatToFixedStr(h - (GpsSubtractAntennaHeight ? GpsAntennaHeight100 / 100.0 : 0), 2);
    }
    p.DgpsCode = Fix.DgpsCode;
    p.DotShown = true;
    if (gga) {
        p.Satellites = QString::number(satellites);
        p.Hdop = Fix.GpsError != GpsOk ? QStringLiteral("-") : FloatToFixedStr(hdop, 1);
    } else {
        p.Satellites = p.Hdop = QStringLiteral("-");
    }
    // 0 means no requirement is set, 1 that it is met, 2 that it is not. An unknown HDOP of -1
    // gives 2.
    p.SatellitesColour = GpsMin4SatSetting == 0 ? 0 : (Fix.GpsnSat >= 4 ? 1 : 2);
    p.HdopColour = GpsHdopSetting == 0 ? 0 : (Fix.Hdop >= 0 && Fix.Hdop <= GpsHdopValue ? 1 : 2);
    if (Hooks().PanelChanged)
        Hooks().PanelChanged();
}

void TGpsRealTime::ClearPanel() {
    Panel.X.clear();
    Panel.Y.clear();
    Panel.Height.clear();
    Panel.Satellites.clear();
    Panel.Hdop.clear();
    Panel.DotShown = false;
    if (Hooks().PanelChanged)
        Hooks().PanelChanged();
}

// A due time of -1 means the timer is off. When the first timer fires it sets the second to a
// second later, so closing and reopening fall into different calls.
void TGpsRealTime::Poll() {
    const int64_t now = Now();
    if (GpsTimerDue >= 0 && now >= GpsTimerDue)
        GpsTimerTimer();
    if (GpsConnectionTimerDue >= 0 && now >= GpsConnectionTimerDue)
        GpsConnectionTimerTimer();
}

void TGpsRealTime::GpsTimerTimer() {
    if (Interface == 1 && IsOwnStatus(GpsStatus))
        return;
    GpsTimerDue = -1;
    // No data for the timeout: the receiver is silent or gone. The port
    // closes and reopens, which also finds a device that came back. Without
    // an active document window nothing is read, so silence tells nothing.
    const bool reading = !Hooks().DocumentActive || Hooks().DocumentActive();
    if (Interface == 0 && RealTime && reading) {
        if (Hooks().ClosePort)
            Hooks().ClosePort();
        sGpsComm.clear();
        // Status 2 says that the port itself is gone, which is more exact than silence, so 13 does
        // not replace it.
        if (LinkStatus != 2) {
            LinkStatus = 13;
            Panel.Link = GetGpsStatus(13);
        }
        if (Hooks().Unmark)
            Hooks().Unmark();
        FilterCount = 0;
    }
    ClearPanel();
    ShowGpsStatus();
    GpsConnectionTimerDue = Now() + 1000;
}

void TGpsRealTime::GpsConnectionTimerTimer() {
    const THooks& h = Hooks();
    if (!RealTime || Interface != 0) {
        GpsConnectionTimerDue = -1;
        return;
    }
    // An open port is left alone, since it may just be waiting for data. ReopenPort is preferred,
    // with OpenPort as the fallback when it is not set.
    if (!(h.PortOpen && h.PortOpen())) {
        if (h.ReopenPort)
            h.ReopenPort();
        else if (h.OpenPort)
            h.OpenPort();
    }
    // The timer keeps running while the port is closed, and while it is open
    // without data: the next reception stops it.
    GpsConnectionTimerDue = Now() + 1000;
}

// FilterCount doubles as the sign that a valid position exists, which is why losing the link or
// closing sets it to 0: GpsPoint itself keeps its old value.
bool TGpsRealTime::HasMark() const { return FilterCount > 0 && CheckPointInsideDrawingArea(GpsPoint); }

bool TGpsRealTime::ShowsTail() const { return RealTime && GpsPositionsShowTail && TailDocument == CurrentKmd; }

// The index must be reset with the points, otherwise it would point beyond the end of the next
// tail.
void TGpsRealTime::ClearTail() {
    Tail.clear();
    TailLog.clear();
    TailRefreshIndex = 0;
    TailDocument = nullptr;
}

void TGpsRealTime::AutoScrollToGpsPosition(double e, double n) {
    if (!GpsMovingMap || !Hooks().ScreenPoint)
        return;
    TPoint p;
    if (!GpsGridToMap(e, n, p))
        return;
    QPoint s;
    QSize work;
    if (!Hooks().ScreenPoint(p, s, work) || work.width() <= 0 || work.height() <= 0)
        return;
    // The view moves only when the point enters the outer tenth of a side. With a width of 1000, x
    // = 950 gives 0.95 and centres the view, x = 850 leaves it still.
    const double fx = double(s.x()) / work.width(), fy = double(s.y()) / work.height();
    if (fx < 0.1 || fx > 0.9 || fy < 0.1 || fy > 0.9) {
        if (Hooks().CentreView)
            Hooks().CentreView(p);
    }
}

void TGpsRealTime::ApplyGpsFilter(double e, double n, double h, double& oe, double& on, double& oh) {
    std::vector<TGpsFilterEntry>& a = TheCooTransformation().aFilter;
    if (a.empty())
        a.resize(5);
    // Moves the last entry to the front and the others back by one, then overwrites it: [a, b, c]
    // becomes [c, a, b], then [new, a, b]. The oldest entry drops out without reallocating.
    std::rotate(a.rbegin(), a.rbegin() + 1, a.rend());
    a[0] = TGpsFilterEntry{e, n, h, Fix.GpsError == GpsOk};
    oe = on = oh = 0;
    FilterCount = 0;
    for (const TGpsFilterEntry& f : a) {
        // A position with an error still takes a slot but does not enter the mean. With five slots
        // the mark therefore lives through four failures in a row after a good fix and goes at the
        // fifth.
        if (!f.Valid)
            continue;
        ++FilterCount;
        oe += f.Easting;
        on += f.Northing;
        oh += f.Height;
    }
    if (FilterCount > 0) {
        oe /= FilterCount;
        on /= FilterCount;
        oh /= FilterCount;
    }
}

void TGpsRealTime::UpdateGpsMark(double e, double n, double h) {
    try {
        if (Hooks().Unmark)
            Hooks().Unmark();
        double ae = e, an = n, ah = h;
        if (Filter)
            ApplyGpsFilter(e, n, h, ae, an, ah);
        else
            FilterCount = Fix.GpsError == GpsOk ? 1 : 0;
        if (FilterCount > 0) {
            TPoint p;
            const bool inside = GpsGridToMap(ae, an, p);
            // The bound keeps the product below inside 32 bits: 8000000 * 256 = 2048000000, under
            // the limit of 2147483647. A height of 12.345 becomes 12345 and then 3160320.
            const double z = std::clamp(std::round(ah * 1000), -8.0e6, 8.0e6);
            // A position off the drawing area gets a point beyond its edge, so a stale mark cannot
            // pass for the current one. The point is set before Mark and AddGpsVertex run.
            GpsPoint = inside ? p : TPoint{DrawingAreaMax + 256, DrawingAreaMax + 256};
            GpsPointZ = int32_t(z) * 256;
            if (inside) {
                if (Hooks().Mark)
                    Hooks().Mark();
                if (Recording().VertexType == 0)
                    AddGpsVertex();
            } else {
                GpsStatus = 16;
            }
        }
        // Runs after the mark so that a fix error overrides status 16; with GpsOk the 16 stays.
        switch (Fix.GpsError) {
        case GpsNoFix: GpsStatus = 19; break;
        case GpsNoDgps: GpsStatus = 20; break;
        case GpsNot4Sat:
            if (Hooks().SetCaption)
                Hooks().SetCaption(MergeMessageParts(GetGpsStatus(21), QString::number(Fix.GpsnSat)));
            break;
        case GpsOk: break;
        }
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("GpsRealTime.UpdateGpsMark"), ExceptionText(ex));
    }
}

double TGpsRealTime::TailLength() const {
    double units = 0;
    for (size_t i = 1; i < Tail.size(); ++i)
        units += GpsMapDistance(Tail[i - 1], Tail[i]);
    return units * GpsMetresPerMapUnit();
}

// Drops the oldest segments while the rest is still longer than the limit, so the tail ends at or
// just above it. Segments of 30, 40 and 50 with a limit of 60: 120 > 90 drops the 30, then 90 >
// 100 fails and 90 remain. At least two points are kept.
void TGpsRealTime::CutTail() {
    if (!GpsPositionsCutTailByLength || Tail.size() < 3)
        return;
    const double perUnit = GpsMetresPerMapUnit();
    double length = TailLength();
    size_t drop = 0;
    while (Tail.size() - drop >= 3) {
        const double first = GpsMapDistance(Tail[drop], Tail[drop + 1]) * perUnit;
        if (!(length > GpsPositionsTailLength + first))
            break;
        length -= first;
        ++drop;
    }
    if (drop == 0)
        return;
    Tail.erase(Tail.begin(), Tail.begin() + std::ptrdiff_t(drop));
    // The index moves with the points it refers to, and stops at 0 when its own point was dropped.
    TailRefreshIndex = TailRefreshIndex > drop ? TailRefreshIndex - drop : 0;
}

void TGpsRealTime::UpdateGpsTail(double e, double n) {
    try {
        if (!GpsPositionsShowTail)
            return;
        TPoint p;
        if (!GpsGridToMap(e, n, p))
            return;
        // A tail belongs to the map it was gathered on: another map starts its own.
        if (TailDocument != CurrentKmd) {
            ClearTail();
            TailDocument = CurrentKmd;
        }
        // Measured from the last stored point, not the last received one: jitter on the spot adds
        // nothing, while slow movement adds up until it makes a step.
        if (Tail.empty() || GpsMapDistance(p, Tail.back()) >= MinTailStep) {
            if (Tail.empty())
                TailRefreshIndex = 0;
            // TailLog keeps points that CutTail takes from Tail, so UpdateGpsTailObject can bring
            // them back.
            TailLog.push_back(p);
            Tail.push_back(p);
            // The oldest points go once the bound is passed by an eighth, so
            // the erase runs rarely.
            constexpr size_t slack = MaxTailLogPoints / 8;
            if (TailLog.size() > MaxTailLogPoints + slack)
                TailLog.erase(TailLog.begin(), TailLog.end() - std::ptrdiff_t(MaxTailLogPoints));
            if (Tail.size() > MaxTailLogPoints + slack) {
                // With a bound of 800, for example, the slack is 100, and the 901st point makes
                // the oldest 101 go at once.
                const size_t drop = Tail.size() - MaxTailLogPoints;
                Tail.erase(Tail.begin(), Tail.begin() + std::ptrdiff_t(drop));
                TailRefreshIndex = TailRefreshIndex > drop ? TailRefreshIndex - drop : 0;
            }
        }
        // Also runs when no point was added, so a shorter limit takes effect with the next
        // position.
        CutTail();
        if (Tail.size() > 1) {
            if (Hooks().DrawTailSegment)
                Hooks().DrawTailSegment();
            UpdateGpsTailOnScreen();
        }
    } catch (const std::exception& ex) {
        SilentErrorLog("GpsRealTime.UpdateGpsTail: " + ExceptionText(ex));
    }
}

void TGpsRealTime::UpdateGpsTailOnScreen() {
    // A point behind TailRefreshIndex must exist, because both ends of a segment are read below.
    if (!GpsPositionsShowTail || Tail.size() <= TailRefreshIndex + 1)
        return;
    const int64_t now = Now();
    // The screen is refreshed at most once a second, however often positions come in.
    if (TailWatch >= 0 && now - TailWatch < 1000)
        return;
    TailWatch = now;
    if (Hooks().UpdateRect)
        Hooks().UpdateRect(GpsSegmentRect(Tail[TailRefreshIndex], Tail[TailRefreshIndex + 1]));
    TailRefreshIndex = Tail.size() - 1;
}

// Rebuilds the tail from the full log under the present length setting, so a longer limit shows
// older points again. The index restarts because the points have new places, and the whole view is
// redrawn.
void TGpsRealTime::UpdateGpsTailObject() {
    Tail = TailLog;
    TailRefreshIndex = 0;
    CutTail();
    if (Hooks().RedrawView)
        Hooks().RedrawView();
}

}
