// LaserDistanceMeter.cpp — the laser rangefinder's sentences, station and target.
#include "devices/LaserDistanceMeter.h"

#include <cmath>
#include <numbers>

#include <QLocale>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "devices/GpsComPort.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "symbols/SymbolSys.h"
#include "settings/Settings.h"

namespace LaserDistanceMeter {

namespace {

bool ReadValue(const QStringList& f, int i, double& value) {
    if (i >= f.size())
        return false;
    QString t = f[i].trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

QString Field(const QStringList& f, int i) { return i < f.size() ? f[i].trimmed() : QString(); }

// Metres of a value in the unit letter; false for a unit we do not know.
bool ToMetres(const QString& unit, double value, double& metres, TLaserDistanceUnits& u) {
    // The first letter decides, and an empty unit falls through to the last branch. There metres
    // becomes 0 and u keeps its earlier value. 10 yards give 9.144 m.
    const QChar c = unit.isEmpty() ? QChar() : unit.at(0);
    if (c == QLatin1Char('M')) {
        u = uMeters;
        metres = value;
    } else if (c == QLatin1Char('Y')) {
        u = uYards;
        metres = value * 0.9144;
    } else if (c == QLatin1Char('F')) {
        u = uFeet;
        metres = value * 0.3048;
    } else {
        metres = 0;
        return false;
    }
    return true;
}

}

TLaserHooks& LaserHooks() {
    static TLaserHooks h;
    return h;
}

// Takes the complete lines out of buffer and leaves the unfinished rest there, so a sentence split
// over two receptions is put together on a later call. Lines that are not PLTIT sentences are
// dropped.
QStringList TakeSentences(QString& buffer) {
    QStringList sentences;
    const qsizetype end = buffer.lastIndexOf(QLatin1String("\r\n"));
    // Without any line end the text just waits. Past MaxDataLength its last 256 characters are
    // kept, which bounds the buffer when no line end ever comes.
    if (end < 0) {
        if (buffer.size() > MaxDataLength)
            buffer = buffer.right(256);
        return sentences;
    }
    const QStringList lines = buffer.left(end).split(QLatin1String("\r\n"));
    // An incomplete last sentence waits for the rest of it.
    buffer = buffer.mid(end + 2);
    if (buffer.size() > MaxDataLength)
        buffer = buffer.right(256);
    for (const QString& line : lines) {
        // A line that lost its first character gets the "$" back, because ReadLaserDistance cuts a
        // fixed seven characters, "$PLTIT,", from the front.
        if (QStringView(line).mid(0, 5) == u"PLTIT")
            sentences << QLatin1Char('$') + line;
        else if (QStringView(line).mid(1, 5) == u"PLTIT")
            sentences << line;
    }
    return sentences;
}

// MessageType is filled in before the values are read, so after a false result the caller can tell
// an unreadable HV or HT sentence from a type that is not handled.
bool ReadLaserDistance(const QString& sentence, TLaserDistanceMeter& d) {
    d.HorizontalDistance = d.HorizontalDistanceM = d.Azimut = d.Inclination = 0;
    d.SlopeDistance = d.HeightDifference = d.ObjectHeight = 0;
    const QStringList f = sentence.mid(7).split(QLatin1Char(','));
    d.MessageType = Field(f, 0);
    if (d.MessageType == QLatin1String("HV")) {
        double dist = 0, az = 0, incl = 0;
        // The fields alternate value and unit. "$PLTIT,HV,20.0,M,90.0,D,45.0,D" gives distance 20
        // m, azimuth 90 and inclination 45; if one of the three numbers is unreadable, the
        // sentence is refused.
        if (!ReadValue(f, 1, dist) || !ReadValue(f, 3, az) || !ReadValue(f, 5, incl))
            return false;
        d.HorizontalDistance = dist;
        ToMetres(Field(f, 2), dist, d.HorizontalDistanceM, d.HorizontalDistanceUnit);
        d.Azimut = az;
        if (Field(f, 4) == QLatin1String("D"))
            d.AzimutUnit = uDegrees;
        d.Inclination = incl;
        // The last field is tested by its first letter because a checksum may follow it; the HT
        // branch takes the first letter of its unit for the same reason.
        if (Field(f, 6).startsWith(QLatin1Char('D')))
            d.InclinationUnit = uDegrees;
        // The height difference is the horizontal distance times the tangent of the inclination:
        // 20 m at 45 degrees rise by about 20 m. It is worked out both in the sent unit and in
        // metres.
        const double t = std::tan(incl * std::numbers::pi / 180);
        d.HeightDifference = t * d.HorizontalDistance;
        d.HeightDifferenceM = t * d.HorizontalDistanceM;
        return true;
    }
    if (d.MessageType == QLatin1String("HT")) {
        double h = 0;
        if (!ReadValue(f, 1, h))
            return false;
        d.ObjectHeight = h;
        ToMetres(Field(f, 2).left(1), h, d.ObjectHeightM, d.ObjectHeightUnit);
        return true;
    }
    return false;
}

// The test dialog has precedence: while it is visible, the panel gets no measurement.
void ReadComPortString() {
    TLaserDistanceMeter& d = LaserDistanceMeterData;
    // Every sentence of a burst is a measurement of its own.
    for (const QString& s : TakeSentences(d.DataString)) {
        // The try stands inside the loop, so an exception from one sentence does not cost the
        // others of the same burst.
        try {
            if (!ReadLaserDistance(s, d)) {
                // Other PLTIT message types are passed over without a message.
                if (d.MessageType == QLatin1String("HV") || d.MessageType == QLatin1String("HT"))
                    InternalErrorMessage(QStringLiteral("LaserRangefinder.ReadLaserDistance"), s);
                continue;
            }
            if (LaserHooks().TestVisible && LaserHooks().TestVisible()) {
                if (LaserHooks().Test)
                    LaserHooks().Test(s, d);
            } else if (d.MessageType == QLatin1String("HV") && LaserHooks().Panel) {
                // A height sentence carries no vector: the drawing panel leaves it.
                LaserHooks().Panel(d);
            }
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("LaserRangefinder.ReadLaserDistance"), ExceptionText(e));
        }
    }
}

// Latin-1 maps one byte to one character, so bytes can be appended in whatever pieces they arrive.
void Receive(const QByteArray& bytes) {
    LaserDistanceMeterData.DataString += QString::fromLatin1(bytes);
    ReadComPortString();
}

// x is tested first, so a point outside on both axes is reported as outside in x.
TAreaCheck CheckDrawingArea(const TPoint& p) {
    if (p.x < DrawingAreaMin || p.x > DrawingAreaMax)
        return acXOutside;
    if (p.y < DrawingAreaMin || p.y > DrawingAreaMax)
        return acYOutside;
    return acInside;
}

// Reads x and y as real-world coordinates when the map has them, else as millimetres on paper. The
// station may have been written even when the result is not acInside, so callers test the result
// before using it.
TAreaCheck StationFromFields(double x, double y, TPoint& station) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    if (cs.IsRealWorldCord) {
        // A failed conversion does not say which axis was at fault, so the larger of the two
        // values is named.
        if (!TryRealWorld2Zelk(cs, x, y, station))
            return std::fabs(x) > std::fabs(y) ? acXOutside : acYOutside;
    } else {
        // Millimetres on paper: 0.01 mm units shifted past the flag byte.
        const double mx = std::round(x * 100), my = std::round(y * 100);
        // Tested before the cast, since converting a double outside the range of int32_t is
        // undefined. 12.34 mm becomes 1234 and then 315904 map units.
        if (std::fabs(mx) * 256 > DrawingAreaMax)
            return acXOutside;
        if (std::fabs(my) * 256 > DrawingAreaMax)
            return acYOutside;
        station = TPoint{int32_t(mx) * 256, int32_t(my) * 256};
    }
    return CheckDrawingArea(station);
}

// Target of a horizontal distance in metres and an azimuth in degrees, seen from the station. The
// target is written once both coordinates are known to fit.
TAreaCheck ComputeTargetPoint(const TPoint& station, double distanceM, double azimut, TPoint& target) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    // Written as a negated comparison so that a NaN scale is refused along with 0 and negative
    // ones.
    if (!(cs.MapScale > 0))
        return acXOutside;
    // One metre on paper is 100000 steps of 0.01 mm, times 256 for the flag byte. At a MapScale of
    // 10000, 10 m become 25600 units, which is 1 mm.
    const double d = distanceM / cs.MapScale * 25600000.0;
    // An azimuth runs clockwise from north, the angle for cos and sin counterclockwise from the x
    // axis, hence the minus here and the 90 added below. Azimuth 90 gives angle 0, to the right;
    // in mode 1 it gives 180, the opposite direction.
    double a = LaserDistanceMeterDirectionMode == 1 ? 180 - azimut : -azimut;
    if (cs.IsRealWorldCord && LaserDistMeterAddRealWorldAngle)
        a += cs.RealWorldAngle;
    const double angle = (a + 90) / 180 * std::numbers::pi;
    // Computed in double first, so a far target is refused before it has to fit into a TPoint. The
    // negated comparisons also catch NaN.
    const double x = station.x + d * std::cos(angle), y = station.y + d * std::sin(angle);
    if (!(std::fabs(x) <= DrawingAreaMax))
        return acXOutside;
    if (!(std::fabs(y) <= DrawingAreaMax))
        return acYOutside;
    target = Calc::GetPointByDistanceAndAngle(station, d, angle, 0);
    return CheckDrawingArea(target);
}

// In linear mode the station is itself the first vertex, and AddTarget moves it on to each new
// target. Otherwise the vertices are the targets alone, and the station stays where it is.
void TTraverse::Start(const TPoint& station, bool linear) {
    Station = station;
    Vertices.clear();
    if (linear)
        Vertices.push_back(station);
    LaserState = 1;
}

void TTraverse::AddTarget(const TPoint& target, bool linear) {
    Vertices.push_back(target);
    if (linear)
        Station = target;
}

// The first vertex is never removed. Station is not moved back here; DropLastVertex does that when
// the targets form a chain.
bool TTraverse::DropLast() {
    if (Vertices.size() < 2)
        return false;
    Vertices.pop_back();
    return true;
}

bool FieldValue(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

// QString::number writes a point in any locale, so the locale's mark is put in afterwards;
// FieldValue turns a comma back.
QString FieldText(double value, int decimals) {
    QString t = QString::number(value, 'f', decimals);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        t.replace(QLatin1Char('.'), point);
    return t;
}

// These texts are also what GetDataFromDialog reads, so a measurement taken from them enters the
// calculation with one decimal: 12.34 m counts as 12.3 m.
void ShowMeasurement(const TLaserDistanceMeter& d, TLaserFields& f) {
    f.Distance = FieldText(d.HorizontalDistanceM, 1);
    f.Azimut = FieldText(d.Azimut, 1);
    f.Inclination = FieldText(d.Inclination, 1);
    f.HeightDifference = FieldText(d.HeightDifferenceM, 1);
}

// The reverse of StationFromFields: 315904 map units give 1234 and then 12.34 mm. Paper
// millimetres also serve when the conversion to real-world coordinates fails.
void WriteStation(const TPoint& p, TLaserFields& f) {
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    double x = 0, y = 0;
    if (!(cs.IsRealWorldCord && cs.Zelk2RealWorld(p, x, y))) {
        x = double(p.x >> 8) / 100;
        y = double(p.y >> 8) / 100;
    }
    f.X = FieldText(x, 2);
    f.Y = FieldText(y, 2);
}

TLaserDrawing& Drawing() {
    static TLaserDrawing d;
    return d;
}

TLaserDrawHooks& DrawHooks() {
    static TLaserDrawHooks h;
    return h;
}

namespace {

// Tests and reports in one step, so callers can simply leave when it returns true.
bool Refused(TAreaCheck c) {
    if (c == acInside)
        return false;
    if (DrawHooks().AreaError)
        DrawHooks().AreaError(c);
    return true;
}

// The object types to which GetDataFromDialog adds a vertex for a measurement; a point has its own
// branch there.
bool IsLineLike(uint8_t otp) {
    return otp == otLine || otp == otArea || otp == otUnformattedText || otp == otLineText || otp == otRectangle;
}

// In mode 0 the targets form a chain, each measured from the one before; in any other mode they
// are measured from one station.
bool Linear() { return LaserDistanceMeterTraverseMode == 0; }

}

// Without real-world coordinates the setting has no effect, because StationFromFields would then
// read the fields as millimetres on paper.
bool AutomaticGpsStation() {
    return LaserDistMeterAutomaticallyUseGpsPosition && CurrentScaleCs().IsRealWorldCord;
}

namespace {

// The edit object takes the vertices measured so far.
void FillEditObject(int32_t sym, uint8_t otp) {
    // Replaces whatever LMain held. The previews pass symbol -1 and otLine, Finish the symbol and
    // type kept by StartObject.
    const std::vector<TPoint>& v = Drawing().Traverse.Vertices;
    LMain.Init(sym, otp, uint32_t(v.size()), 0);
    LMain.CheckSize();
    for (size_t i = 0; i < v.size(); ++i)
        LMain.Poly[i] = TPoint{v[i].x & CoordinateMask, v[i].y & CoordinateMask};
}

void Redraw() {
    if (DrawHooks().RedrawView)
        DrawHooks().RedrawView();
}

// The index is compared with nIndex before use, and 0 means there is no preview. It is set to 0 in
// any case, so a second call does nothing.
void DeletePreview(TKmd& kmd) {
    TLaserDrawing& d = Drawing();
    if (d.PreviewIndex > 0 && d.PreviewIndex <= kmd.nIndex)
        kmd.DeleteObject(d.PreviewIndex);
    d.PreviewIndex = 0;
}

}

bool IsFunctionEnabled() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Symbols || !kmd->IsOneSymbolSelectedOrSymEditorOrEditLayout() || !kmd->Symbols->ActSym)
        return false;
    return LaserDistanceMeterConnected && GpsComPort().IsLaserComPortOpen();
}

// Symbol and type are fixed here for the whole object, so selecting another symbol between
// measurements does not change it. The old traverse is discarded even when the result is false.
bool StartObject() {
    TKmd* kmd = CurrentKmd;
    TLaserDrawing& d = Drawing();
    d.Traverse = TTraverse();
    if (!kmd || !kmd->Symbols || !kmd->Symbols->ActSym)
        return false;
    d.Sym = kmd->Symbols->ActSym->SymNum;
    d.Otp = kmd->Symbols->ActSym->Otp;
    return true;
}

// The first call sets up the station and, given a measurement, goes on to the first target; later
// calls add one target each. Without a measurement nothing is added and the result is still true,
// so Finish can run with empty fields.
bool GetDataFromDialog(TLaserFields& f) {
    try {
        TLaserDrawing& d = Drawing();
        TTraverse& t = d.Traverse;
        // Empty station fields count as 0.
        double x = 0, y = 0;
        FieldValue(f.X, x);
        FieldValue(f.Y, y);
        if (t.LaserState == 0) {
            if (!StartObject())
                return false;
            TPoint station{};
            if (Refused(StationFromFields(x, y, station)))
                return false;
            // The GPS station moves with the receiver: the targets alone are vertices.
            t.Start(station, Linear() && d.Otp != otPoint && !AutomaticGpsStation());
            // A point never goes on to the code for lines: it holds the one target, or no vertex
            // when there is no measurement.
            if (d.Otp == otPoint) {
                t.Vertices.clear();
                double dist = 0, az = 0;
                if (f.HasMeasurement() && FieldValue(f.Distance, dist) && FieldValue(f.Azimut, az)) {
                    TPoint target{};
                    if (Refused(ComputeTargetPoint(station, dist, az, target)))
                        return false;
                    t.Vertices.push_back(target);
                    LaserDistanceMeterData.TargetPoint = target;
                }
                LaserDistanceMeterData.ReferencePoint = station;
                return true;
            }
        }
        double dist = 0, az = 0;
        if (IsLineLike(d.Otp) && f.HasMeasurement() && FieldValue(f.Distance, dist) && FieldValue(f.Azimut, az)) {
            // A GPS station is read from the fields again for each measurement, since the receiver
            // may have moved; otherwise the station kept in the traverse counts.
            const bool gps = AutomaticGpsStation();
            if (gps && Refused(StationFromFields(x, y, t.Station)))
                return false;
            TPoint target{};
            if (Refused(ComputeTargetPoint(t.Station, dist, az, target)))
                return false;
            if (DrawHooks().Hint)
                DrawHooks().Hint(s_HorizontalDistance + QStringLiteral(": ") + f.Distance + QStringLiteral("m"));
            // The target has passed the area check by now, so a refused measurement leaves the
            // vertices untouched. In a chain AddTarget moves the station, so ReferencePoint below
            // equals the target.
            t.AddTarget(target, Linear() && !gps);
            LaserDistanceMeterData.ReferencePoint = t.Station;
            LaserDistanceMeterData.TargetPoint = target;
            if (Linear() && !gps)
                WriteStation(t.Station, f);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLaserRangefinderDlg.GetDataFromDialog"), ExceptionText(e));
        return false;
    }
}

bool Add(TLaserFields& f) {
    TLaserDrawing& d = Drawing();
    // The type has to be known before the point test below. GetDataFromDialog starts the object
    // again, which does no harm as no vertex exists yet.
    if (d.Traverse.LaserState == 0)
        StartObject();
    if (d.Otp == otPoint)
        return Finish(f);
    const bool ok = GetDataFromDialog(f);
    // Cleared even after a refusal, so the same measurement is not taken twice.
    f.ClearMeasurement();
    TKmd* kmd = CurrentKmd;
    if (!ok || !kmd)
        return false;
    const size_t n = d.Traverse.Vertices.size();
    // The preview is a temporary line. When the station is a vertex it waits for the second one,
    // the first segment; otherwise it is appended with the first target. Later targets are saved
    // over the same entry.
    if (d.PreviewIndex == 0) {
        const bool fromStation = Linear() && !AutomaticGpsStation();
        if ((fromStation && n == 2) || (!fromStation && n == 1 && d.Otp != otRectangle)) {
            FillEditObject(-1, otLine);
            if (kmd->AppendObject(vtTemporary, 0, isNormal, true, true))
                d.PreviewIndex = MainObjectIndex.Index;
        }
    } else if (n > 1) {
        FillEditObject(-1, otLine);
        kmd->SaveObject(d.PreviewIndex, false, false);
    }
    Redraw();
    return true;
}

// A measurement still standing in the fields is taken in first. Too few vertices give no object,
// yet the traverse ends and the result is true.
bool Finish(TLaserFields& f) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || (kmd->Symbols && kmd->Symbols->SymEditor))
        return false;
    TLaserDrawing& d = Drawing();
    if (!GetDataFromDialog(f))
        return false;
    f.ClearMeasurement();
    try {
        // The preview goes before the real object is appended, so the two never stand in the map
        // together.
        DeletePreview(*kmd);
        const std::vector<TPoint>& v = d.Traverse.Vertices;
        // A line needs a segment; a point its one target.
        const bool enough = d.Otp == otPoint ? v.size() == 1 : v.size() >= 2;
        bool typing = false;
        if (enough && d.Otp != otRectangle) {
            PrepareObjectChange(0, 0);
            ObjectIteration::DeselectAllObjects();
            FillEditObject(d.Sym, d.Otp);
            if (d.Otp == otUnformattedText)
                LMain.nItem = 5;
            if (kmd->AppendObject(0, 0, isNormal, true, true)) {
                ObjectIteration::SelectSingleObject(MainObjectIndex.Index);
                // A text stands as the edit object, its text typed next.
                typing = (d.Otp == otUnformattedText || d.Otp == otFormattedText || d.Otp == otLineText) &&
                         DrawHooks().StartTyping;
            }
            if (Undo::UndoRedoButtonsHook)
                Undo::UndoRedoButtonsHook();
        }
        kmd->FlushWork();
        // The traverse is reset before typing starts. LMain keeps its vertices when a text is to
        // be typed into it and is emptied otherwise; StartTyping comes last, after the redraw.
        d.Traverse = TTraverse();
        if (!typing)
            LMain.nItem = 0;
        Redraw();
        if (typing)
            DrawHooks().StartTyping();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLaserRangefinderDlg.DrLaserDistanceFinish"), ExceptionText(e));
        // After an exception the measured vertices are given up too, so the next measurement
        // begins a new object.
        d.Traverse = TTraverse();
        return false;
    }
}

// Needs a preview and at least two vertices; otherwise nothing changes and the result is false.
bool DropLastVertex() {
    TLaserDrawing& d = Drawing();
    TKmd* kmd = CurrentKmd;
    if (!kmd || d.PreviewIndex == 0 || d.Traverse.LaserState == 0 || !d.Traverse.DropLast())
        return false;
    FillEditObject(-1, otLine);
    kmd->SaveObject(d.PreviewIndex, false, false);
    // In a chain the next target is measured from the last remaining vertex, so the station goes
    // back with it. From a fixed or GPS station it stays.
    if (LaserDistanceMeterTraverseMode == 0 && !AutomaticGpsStation())
        d.Traverse.Station = d.Traverse.Vertices.back();
    Redraw();
    return true;
}

// An open object is finished first, while its traverse still exists. Finish can return early and
// leave the preview behind, so the preview is deleted here again before the whole drawing state is
// reset.
void Close(TLaserFields& f) {
    TLaserDrawing& d = Drawing();
    if (d.Traverse.LaserState != 0)
        Finish(f);
    if (TKmd* kmd = CurrentKmd)
        DeletePreview(*kmd);
    d = TLaserDrawing();
}

}
