/*
 * Reads GPX files, NMEA logs and SQLite position logs into one shared list of waypoints and
 * tracks, and turns the selected lines into map objects. ReadFiles picks the reader by file
 * extension; the readers check syntax and range, convert positions to the current grid and append
 * TListLine entries. ImportSelected then settles the coordinate system and the offset, recomputes
 * the list and lets ConvertSelected make the objects. The list behind FileImport lives across
 * calls until ClearList empties it. Damaged or unreadable files are reported to the user through
 * GpsFileFault.
 */
#include "devices/GpsImportFromFile.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/GpsOffset.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsImportFromGps.h"
#include "devices/GpsImportFromGpsTrack.h"
#include "devices/GpsRealTime.h"
#include "devices/GpsReferenceOfSelection.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace GpsImportFromFile {

namespace {

constexpr int32_t GpsImportFileRecType = 1046;

// A damaged or unreadable file: one box naming the file and, where known, the
// line or row where reading stopped.
void GpsFileFault(const QString& fileName, const QString& where, const QString& reason) {
    // The first semicolon of s_CannotRead marks the place of the file name: a text "A ; B" becomes
    // A "x.gpx" B. A text without one gets the name at its end.
    QString text = s_CannotRead;
    const qsizetype gap = text.indexOf(QLatin1Char(';'));
    if (gap >= 0)
        text.replace(gap, 1, InDoubleQuotes(fileName));
    else
        text += QLatin1Char(' ') + InDoubleQuotes(fileName);
    text += QStringLiteral("\r\n");
    if (!where.isEmpty())
        text += where + QStringLiteral(": ");
    text += reason;
    ErrorMessage(text, QString(), 0, false);
}

QString GpsLineWhere(qint64 line) { return QStringLiteral("Line %1").arg(line); }

// A number of the file: "." or ",", empty as 0; finite.
bool GpsFileNumber(const QString& text, double& value) {
    const QString t = text.trimmed();
    // An empty element, such as ele without text, reads as 0 and does not cost the waypoint.
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    return TryTextToFloat(t, value) && std::isfinite(value);
}

// The limits 90 and 180 themselves are accepted. A NaN fails the comparisons and so counts as
// invalid.
bool GpsValidPosition(double lat, double lon) { return std::fabs(lat) <= 90 && std::fabs(lon) <= 180; }

// Converts with the grid zone of the current map scale. The height is passed by value, so a caller
// may name the same variable for height and z, as ReadWayPoint does. Exceptions pass through to
// the caller.
void GpsToGrid(double lat, double lon, double height, double& x, double& y, double& z, bool useLocalOffset) {
    TheCooTransformation().CalculateCoo(lat, lon, height, x, y, z, CurrentScaleCs().GridZone, useLocalOffset);
}

// The track's name doubles as the mark of its source: LoadNmeaDevice and LoadZelkAppGpsFile set
// Name to the name of the file, so a change to that naming changes the answer here.
bool GpsUsesLocalOffset(const TTrack& t) {
    return t.Name.endsWith(QLatin1String(".nmea"), Qt::CaseInsensitive) ||
           t.Name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

QString GpsShortName(const QString& fileName) { return QFileInfo(fileName).fileName(); }

// Reads one GPX file into the list; the stream reader never loads a DTD or an
// external entity, and a document type declaration is refused outright, so
// no entity can grow the text.
class TGpxReader {
public:
    TGpxReader(TGpsFileImport& list, const QByteArray& bytes, const QString& fileName)
        : List(list), X(bytes), FileName(fileName) {}

    // Walks the children of the root once, in file order. The Read methods below leave the stream
    // at the end tag of their element, which readNextStartElement relies on to find the next
    // sibling. Lines added before an error stay in the list.
    void Read() {
        if (!ReadRoot())
            return;
        while (!Stopped && X.readNextStartElement()) {
            const auto n = X.name();
            if (n == QLatin1String("metadata"))
                ReadMetadata();
            else if (n == QLatin1String("wpt"))
                ReadWayPoint();
            else if (n == QLatin1String("rte"))
                ReadRoute();
            else if (n == QLatin1String("trk"))
                ReadTrack();
            else
                X.skipCurrentElement();
        }
        if (X.hasError())
            GpsFileFault(FileName, GpsLineWhere(X.lineNumber()), X.errorString());
        else if (Truncated)
            GpsFileFault(FileName, QString(), QStringLiteral("A track has more than %1 points; the rest is left out.")
                                                  .arg(MaxTrackPoints));
        if (Failed > 0)
            GpsFileFault(FileName, QString(),
                         QStringLiteral("%1 items could not be converted to the map's grid.").arg(Failed));
    }

private:
    bool ReadRoot() {
        // Steps over the XML declaration and comments to the first element. Raising the error for
        // a DTD ends the parse, so the hasError test below reports it.
        while (!X.atEnd()) {
            const QXmlStreamReader::TokenType t = X.readNext();
            if (t == QXmlStreamReader::DTD) {
                X.raiseError(QStringLiteral("A document type declaration is not read in a GPX file."));
                break;
            }
            if (t == QXmlStreamReader::StartElement)
                break;
        }
        if (X.hasError() || !X.isStartElement()) {
            GpsFileFault(FileName, GpsLineWhere(X.lineNumber()),
                         X.hasError() ? X.errorString() : QStringLiteral("The file holds no XML element."));
            return false;
        }
        if (X.name() != QLatin1String("gpx")) {
            GpsFileFault(FileName, GpsLineWhere(X.lineNumber()), QStringLiteral("The file is no GPX file."));
            return false;
        }
        List.Creator = X.attributes().value(QLatin1String("creator")).toString();
        // Settled before the children are read, because metadata, sym and desc are treated
        // differently for this creator.
        Oribooklet = List.IsOribooklet();
        return true;
    }

    QString Text() { return X.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(); }

    void ReadMetadata() {
        if (!Oribooklet) {
            X.skipCurrentElement();
            return;
        }
        while (X.readNextStartElement()) {
            if (X.name() == QLatin1String("name"))
                List.OribookletIofSpecification = X.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                X.skipCurrentElement();
        }
    }

    // lat and lon of the element; false when either is there and no number.
    bool Position(double& lat, double& lon, bool& both) {
        const QXmlStreamAttributes a = X.attributes();
        // A missing attribute leaves 0 and is no failure by itself; both tells the caller about
        // it. The attributes have to be read before the stream moves to a child element.
        lat = lon = 0;
        both = a.hasAttribute(QLatin1String("lat")) && a.hasAttribute(QLatin1String("lon"));
        if (a.hasAttribute(QLatin1String("lat")) && !GpsFileNumber(a.value(QLatin1String("lat")).toString(), lat))
            return false;
        if (a.hasAttribute(QLatin1String("lon")) && !GpsFileNumber(a.value(QLatin1String("lon")).toString(), lon))
            return false;
        return GpsValidPosition(lat, lon);
    }

    int32_t Symbol(const QString& text) {
        // 0 stands for no symbol; IsOribookletCreatorWithSymNode looks for other values.
        int32_t sym = 0;
        return TryStrToSym(text, sym) ? sym : 0;
    }

    void ReadWayPoint() {
        auto w = std::make_unique<TWayPoint>();
        bool both = false;
        // A bad position does not end the method: the children still have to be read, or the
        // stream would stop inside the element.
        bool ok = Position(w->Lat, w->Long, both);
        while (X.readNextStartElement()) {
            // The name is a view into the reader and holds until the next token, so it is compared
            // before a branch reads any text.
            const auto n = X.name();
            if (n == QLatin1String("ele")) {
                if (!GpsFileNumber(Text(), w->Height))
                    ok = false;
            } else if (n == QLatin1String("name")) {
                w->Ident = Text();
                w->Ident.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            } else if (n == QLatin1String("sym")) {
                const QString t = Text();
                // For Oribooklet sym holds a symbol of the map. From other programs it may be a
                // word such as Flag, which becomes the description, except the plain "waypoint",
                // which tells nothing.
                if (Oribooklet)
                    w->Symbol = Symbol(t);
                else if (t.compare(QLatin1String("waypoint"), Qt::CaseInsensitive) != 0)
                    w->Description = t;
            } else if (n == QLatin1String("desc") && Oribooklet) {
                w->Description = Text();
            } else if (n == QLatin1String("cmt")) {
                w->Description += QStringLiteral("   ") + Text();
            } else {
                X.skipCurrentElement();
            }
        }
        if (!ok || X.hasError())
            return;
        try {
            GpsToGrid(w->Lat, w->Long, w->Height, w->X, w->Y, w->Height, false);
        } catch (const std::exception&) {
            // One position the grid refuses does not end the file: it is counted, and reading goes
            // on.
            ++Failed;
            return;
        }
        QString text = QStringLiteral("GPS waypoint: ");
        if (w->Ident.trimmed().isEmpty() && w->Description.trimmed().isEmpty())
            text += GpsShortName(FileName);
        else
            text += w->Ident + QLatin1Char(' ') + w->Description;
        Add(std::move(text), std::move(w), nullptr);
    }

    // A route or track point: kept when both attributes are there, readable
    // and not both 0, and the grid takes it.
    void ReadPoint(TTrack& t) {
        TTrackPoint q;
        bool both = false;
        const bool ok = Position(q.Lat, q.Long, both);
        // Skipped before any check, so that the return paths below all leave the stream past this
        // point. Elevation and time are not read.
        X.skipCurrentElement();
        if (!ok || !both || (q.Lat == 0 && q.Long == 0))
            return;
        // Beyond the limit the flag is set and reading goes on without storing, so Read can report
        // the cut once at the end.
        if (t.Points.size() >= MaxTrackPoints) {
            Truncated = true;
            return;
        }
        try {
            double z = 0;
            GpsToGrid(q.Lat, q.Long, 0, q.X, q.Y, z, false);
        } catch (const std::exception&) {
            ++Failed;
            return;
        }
        t.Points.push_back(q);
    }

    void ReadRoute() {
        auto t = std::make_unique<TTrack>();
        t->Name = QStringLiteral("GPS route ");
        while (X.readNextStartElement()) {
            const auto n = X.name();
            if (n == QLatin1String("name")) {
                const QString s = X.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!s.isEmpty())
                    t->Name = s;
            } else if (n == QLatin1String("rtept")) {
                ReadPoint(*t);
            } else {
                X.skipCurrentElement();
            }
        }
        if (X.hasError())
            return;
        AddTrack(QStringLiteral("GPS route: "), std::move(t));
    }

    void ReadTrack() {
        auto t = std::make_unique<TTrack>();
        t->Name = QStringLiteral("GPS track");
        while (X.readNextStartElement()) {
            const auto n = X.name();
            if (Oribooklet && n == QLatin1String("sym")) {
                t->Symbol = Symbol(Text());
            } else if (Oribooklet && n == QLatin1String("desc")) {
                t->Description = Text();
            } else if (n == QLatin1String("name")) {
                const QString s = X.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!s.isEmpty())
                    t->Name = s;
            } else if (n == QLatin1String("trkseg")) {
                // The points of all segments go into the same Points: a track of three segments
                // with 10, 5 and 8 usable points becomes one line of 23.
                while (X.readNextStartElement()) {
                    if (X.name() == QLatin1String("trkpt"))
                        ReadPoint(*t);
                    else
                        X.skipCurrentElement();
                }
            } else {
                X.skipCurrentElement();
            }
        }
        if (X.hasError())
            return;
        AddTrack(QStringLiteral("GPS track: "), std::move(t));
    }

    void AddTrack(const QString& kind, std::unique_ptr<TTrack> t) {
        QString text = kind;
        // A name of blanks passes the isEmpty test in ReadTrack and is caught here: with no
        // description either, the file name is shown.
        if (t->Name.trimmed().isEmpty() && t->Description.trimmed().isEmpty())
            text += GpsShortName(FileName);
        else
            text += t->Name + QLatin1Char(' ') + t->Description;
        Add(std::move(text), nullptr, std::move(t));
    }

    // Takes ownership of w or t; the callers pass null for the other, and later code tells
    // waypoints and tracks apart by that.
    void Add(QString text, std::unique_ptr<TWayPoint> w, std::unique_ptr<TTrack> t) {
        TListLine line;
        line.Text = std::move(text);
        line.WayPoint = std::move(w);
        line.Track = std::move(t);
        if (!List.DataLB.empty() && List.DataLB.size() >= MaxListLines) {
            GpsFileFault(FileName, GpsLineWhere(X.lineNumber()),
                         QStringLiteral("The list holds %1 items; the rest is left out.").arg(MaxListLines));
            Stopped = true;
            return;
        }
        List.DataLB.push_back(std::move(line));
    }

    TGpsFileImport& List;
    QXmlStreamReader X;
    QString FileName;
    bool Oribooklet = false;
    bool Stopped = false;
    bool Truncated = false;
    int Failed = 0;
};

// One NMEA line into the track: GGA and RMC of any talker with a fix and a
// sound checksum; other sentences and those without a position are skipped.
// False for a line that is no sound sentence (wrong checksum, cut short,
// junk) or whose position cannot be one: those are counted.
bool GpsNmeaLine(const QString& raw, TTrack& t, bool& truncated) {
    const QString line = raw.trimmed();
    if (line.isEmpty())
        return true;
    if (!GpsRealTime::IsSoundSentence(line))
        return false;
    // Without this cut the last field would carry the checksum, as in "1*47".
    const QString body = line.left(line.indexOf(QLatin1Char('*')) < 0 ? line.size() : line.indexOf(QLatin1Char('*')));
    const QStringList f = body.split(QLatin1Char(','));
    if (f.size() < 7)
        return true;
    // Characters 3 to 5 are the sentence type, behind the dollar sign and the two-letter talker:
    // $GPGGA gives GGA, $GNRMC gives RMC.
    const QString type = f[0].mid(3, 3);
    int latAt = 0;
    if (type == QLatin1String("GGA")) {
        const QString quality = f[6].trimmed();
        if (quality.isEmpty() || quality == QLatin1String("0"))
            return true;
        // GGA has the time at 1, latitude at 2, N or S at 3, longitude at 4, E or W at 5 and fix
        // quality at 6. RMC has its status at 2, which moves the four position fields one further,
        // to 3 to 6.
        latAt = 2;
    } else if (type == QLatin1String("RMC")) {
        if (f[2].trimmed() != QLatin1String("A"))
            return true;
        latAt = 3;
    } else {
        return true;
    }
    if (f.size() < latAt + 4)
        return false;
    // Empty fields are a receiver's way of saying it has no position.
    if (f[latAt].trimmed().isEmpty() && f[latAt + 2].trimmed().isEmpty())
        return true;
    // NMEA runs degrees and minutes together: 4807.038 is 48 degrees and 7.038 minutes, 48 + 7.038
    // / 60 = 48.1173. The number has no sign; the letter in the field behind it gives the
    // hemisphere.
    double lat = 0, lon = 0;
    if (!Wgs84ToDegDec(f[latAt].trimmed(), lat) || !Wgs84ToDegDec(f[latAt + 2].trimmed(), lon))
        return false;
    if (f[latAt + 1].trimmed() == QLatin1String("S"))
        lat = -lat;
    if (f[latAt + 3].trimmed() == QLatin1String("W"))
        lon = -lon;
    // A damaged sentence can still carry a sound checksum.
    if (!GpsValidPosition(lat, lon))
        return false;
    if (t.Points.size() >= MaxTrackPoints) {
        truncated = true;
        return true;
    }
    TTrackPoint q;
    q.Lat = lat;
    q.Long = lon;
    double z = 0;
    // The local offset is applied here, in keeping with GpsUsesLocalOffset for .nmea names. An
    // exception is not caught in this function: it ends LoadNmeaDevice without a list entry.
    GpsToGrid(lat, lon, 0, q.X, q.Y, z, true);
    t.Points.push_back(q);
    return true;
}

// The sketch-app log's handles, closed on every way out.
struct TSqliteDb {
    // A failed sqlite3_open_v2 can still leave a handle, and closing null does nothing, so the
    // destructor needs no test. The owner has to be declared before its statements: they are then
    // finalized first, and sqlite3_close refuses while a statement is still open.
    sqlite3* Db = nullptr;
    ~TSqliteDb() { sqlite3_close(Db); }
};
struct TSqliteStatement {
    sqlite3_stmt* St = nullptr;
    ~TSqliteStatement() { sqlite3_finalize(St); }
};

// A number of a log column: stored as a number, or as text with "." or ","
// as decimal point (the common form read without a detour through QString).
bool SqliteNumber(sqlite3_stmt* st, int column, double& value) {
    const int type = sqlite3_column_type(st, column);
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
        value = sqlite3_column_double(st, column);
        return std::isfinite(value);
    }
    if (type != SQLITE_TEXT)
        return false;
    // sqlite3_column_text comes before sqlite3_column_bytes, so that the length belongs to the
    // UTF-8 form.
    const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const int n = sqlite3_column_bytes(st, column);
    char buf[64];
    // from_chars knows only the point and ignores the locale, so "48,1173" is copied as "48.1173".
    // Text of 64 bytes or more, or with a leading blank or plus sign, goes on to TryTextToFloat.
    if (s && n > 0 && n < int(sizeof buf)) {
        int k = 0;
        for (int i = 0; i < n; ++i)
            buf[k++] = s[i] == ',' ? '.' : s[i];
        const auto [end, ec] = std::from_chars(buf, buf + k, value);
        // The number has to use up the whole text: "12abc" stops after two characters and is not
        // taken here.
        if (ec == std::errc() && end == buf + k)
            return std::isfinite(value);
    }
    QString t = QString::fromUtf8(s ? s : "", n);
    return TryTextToFloat(t, value) && std::isfinite(value);
}

QString SqliteText(sqlite3_stmt* st, int column) {
    const unsigned char* s = sqlite3_column_text(st, column);
    const int n = sqlite3_column_bytes(st, column);
    // Copied at once, since SQLite's buffer lasts only until the next step or conversion. NULL
    // gives an empty string.
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s), n) : QString();
}

}

// ---- Settings ------------------------------------------------------------

TSettings LoadData(const TKmd& kmd) {
    const QString& p = kmd.GpsImportFilePar;
    TSettings s;
    // A missing field falls back to its default: no labels, symbols assigned, and symbol 0, which
    // ConvertSelected treats as none chosen. SaveData relies on this and leaves out symbols of 0
    // or less.
    s.SetLabels = GetBoolField(p, QLatin1Char('l'), false);
    s.AssignSymbols = GetBoolField(p, QLatin1Char('a'), true);
    s.TrackSymbol = GetIntField(p, QLatin1Char('t'), 0);
    s.WayPointSymbol = GetIntField(p, QLatin1Char('w'), 0);
    return s;
}

void SaveData(TKmd& kmd, const TSettings& s) {
    try {
        // Built from empty, so a symbol that was reset to 0 also disappears from the stored
        // string.
        QString p;
        SetBoolField(p, QLatin1Char('l'), s.SetLabels);
        SetBoolField(p, QLatin1Char('a'), s.AssignSymbols);
        if (s.TrackSymbol > 0)
            SetIntField(p, QLatin1Char('t'), s.TrackSymbol);
        if (s.WayPointSymbol > 0)
            SetIntField(p, QLatin1Char('w'), s.WayPointSymbol);
        kmd.GpsImportFilePar = p;
        kmd.SavePStringType(p, GpsImportFileRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GPSImportFromFileDlg.SaveData"), ExceptionText(e));
    }
}

// ---- The list ------------------------------------------------------------

TGpsFileImport& FileImport() {
    static TGpsFileImport list;
    return list;
}

void TGpsFileImport::ClearList() {
    DataLB.clear();
    ListFull = false;
}

bool TGpsFileImport::Add(TListLine line) {
    DataLB.push_back(std::move(line));
    return true;
}

bool TGpsFileImport::Full(const QString& fileName) {
    if (DataLB.size() < MaxListLines)
        return false;
    // One message per list: further files and tracks are turned away silently until ClearList
    // resets the flag.
    if (!ListFull)
        GpsFileFault(fileName, QString(), QStringLiteral("The list holds %1 items; the rest is left out.").arg(MaxListLines));
    ListFull = true;
    return true;
}

bool TGpsFileImport::IsOribooklet() const { return Creator.toLower() == QLatin1String("oribooklet"); }

bool TGpsFileImport::IsOribookletCreatorWithSymNode() const {
    if (!IsOribooklet())
        return false;
    for (const TListLine& l : DataLB)
        if ((l.WayPoint && l.WayPoint->Symbol != 0) || (l.Track && l.Track->Symbol != 0))
            return true;
    return false;
}

bool TGpsFileImport::IsOribookletSymbolSetMatching(TKmd& kmd) const {
    if (!IsOribooklet() || !kmd.Symbols)
        return false;
    // Upper case, because contains compares case: "Isom 2017-2" becomes "ISOM 2017-2" and fits the
    // first test.
    const QString mapStandard = OribookletIofSpecification.toUpper();
    TSymbols& s = *kmd.Symbols;
    return (mapStandard.contains(QLatin1String("ISOM 2017")) && s.IsSymbolSetIsom()) ||
           (mapStandard.contains(QLatin1String("ISSOM")) && s.IsSymbolSetIssom2007()) ||
           (mapStandard.contains(QLatin1String("ISSPROM")) && s.IsSymbolSetIssprom2019());
}

// ---- Readers -------------------------------------------------------------

void TGpsFileImport::LoadGpxFile(const QString& sGpxFilename) {
    if (Full(sGpxFilename))
        return;
    QFile f(sGpxFilename);
    if (!f.open(QIODevice::ReadOnly)) {
        GpsFileFault(sGpxFilename, QString(), f.errorString());
        return;
    }
    // One byte more than allowed is asked for: a file at the limit is read fully and passes, a
    // larger one shows itself without being loaded whole.
    const QByteArray bytes = f.read(MaxGpsFileBytes + 1);
    if (bytes.size() > MaxGpsFileBytes) {
        GpsFileFault(sGpxFilename, QString(),
                     QStringLiteral("The file is larger than %1 MB.").arg(MaxGpsFileBytes / (1024 * 1024)));
        return;
    }
    LoadGpxBytes(bytes, sGpxFilename);
}

void TGpsFileImport::LoadGpxBytes(const QByteArray& bytes, const QString& fileName) {
    try {
        QString why;
        if (!XmlWithinLimits(bytes, why)) {
            GpsFileFault(fileName, QString(), why);
            return;
        }
        TGpxReader(*this, bytes, fileName).Read();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GPSImportFromFileDlg.LoadGpxFile"), ExceptionText(e));
    }
}

void TGpsFileImport::LoadNmeaFile(const QString& sNmeaFilename) {
    if (Full(sNmeaFilename))
        return;
    QFile f(sNmeaFilename);
    if (!f.open(QIODevice::ReadOnly)) {
        GpsFileFault(sNmeaFilename, QString(), f.errorString());
        return;
    }
    LoadNmeaDevice(f, sNmeaFilename);
}

void TGpsFileImport::LoadNmeaDevice(QIODevice& device, const QString& fileName) {
    auto t = std::make_unique<TTrack>();
    qint64 lineCount = 0;
    t->Name = GpsShortName(fileName);
    bool truncated = false, fault = false;
    SkippedSentences = 0;
    try {
        // Holds the tail of a chunk that has no line end yet, so a line split between two reads is
        // joined before it is parsed.
        QByteArray pending;
        qint64 lineNumber = 0, total = 0;
        bool first = true;
        // Counts the line and parses it. A UTF-8 byte order mark is removed from the first line,
        // where it would stand before the dollar sign and spoil the sentence.
        auto take = [&](QByteArray line) {
            ++lineNumber;
            if (first && line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);
            first = false;
            if (!GpsNmeaLine(QString::fromUtf8(line), *t, truncated))
                ++SkippedSentences;
        };
        for (;;) {
            const QByteArray chunk = device.read(1 << 16);
            if (chunk.isEmpty())
                break;
            total += chunk.size();
            pending += chunk;
            qsizetype start = 0;
            for (qsizetype nl; (nl = pending.indexOf('\n', start)) >= 0; start = nl + 1) {
                if (nl - start > MaxNmeaLineLength) {
                    fault = true;
                    break;
                }
                take(pending.mid(start, nl - start));
            }
            if (!fault) {
                // Removed once per chunk and not per line, to spare moving the rest of the buffer
                // each time. What is left has no line end and must itself stay within the line
                // limit, or a file without line ends would pile up in memory.
                pending.remove(0, start);
                fault = pending.size() > MaxNmeaLineLength;
            }
            if (fault) {
                GpsFileFault(fileName, GpsLineWhere(lineNumber + 1),
                             QStringLiteral("The line is longer than %1 characters.").arg(MaxNmeaLineLength));
                break;
            }
            if (total > MaxGpsFileBytes) {
                fault = true;
                GpsFileFault(fileName, GpsLineWhere(lineNumber + 1),
                             QStringLiteral("The file is larger than %1 MB.").arg(MaxGpsFileBytes / (1024 * 1024)));
                break;
            }
        }
        // The last line may lack a line end. After a fault pending may hold lines already taken or
        // an overlong one, so it is not parsed.
        if (!fault && !pending.isEmpty())
            take(pending);
        lineCount = lineNumber;
        if (truncated)
            GpsFileFault(fileName, QString(),
                         QStringLiteral("The log has more than %1 positions; the rest is left out.").arg(MaxTrackPoints));
        if (SkippedSentences > 0)
            WarningMessage(QStringLiteral("%1: %2 lines were skipped because they are no sound NMEA sentence "
                                          "(wrong checksum, cut short, or no position that can be one).")
                               .arg(InDoubleQuotes(fileName))
                               .arg(SkippedSentences),
                           QString(), 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsImportFromFile.LoadNmeaFile"), ExceptionText(e));
        return;
    }
    // A damaged log keeps what came before the fault, when there is some.
    if (fault && t->Points.empty())
        return;
    // A log of no position says what it held, rather than bringing in nothing
    // without a word; it is still listed.
    if (t->Points.empty() && SkippedSentences == 0) {
        // Comes only when no line was skipped, as the warning above has already explained those.
        // lineCount includes blank lines.
        GpsFileFault(fileName, QString(),
                     lineCount == 0 ? QStringLiteral("The file is empty: it holds no NMEA sentence.")
                                    : QStringLiteral("None of its %1 lines gives a position: the receiver had no fix "
                                                     "(status V, or fix quality 0), or the log holds no GGA or RMC "
                                                     "sentence.")
                                          .arg(lineCount));
    }
    TListLine line;
    line.Text = QStringLiteral("nmea log track: ") + GpsShortName(fileName);
    line.Track = std::move(t);
    Add(std::move(line));
}

void TGpsFileImport::LoadZelkAppGpsFile(const QString& sGpsFilename) {
    if (Full(sGpsFilename))
        return;
    const QString where = QStringLiteral("GpsImportFromFile.LoadZelkAppGpsFile");
    TSqliteDb db;
    // Read-only and immutable: the log is never written, locked or journalled.
    const QString uri = QUrl::fromLocalFile(QFileInfo(sGpsFilename).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                        QStringLiteral("?mode=ro&immutable=1");
    if (!QFileInfo(sGpsFilename).isFile()) {
        GpsFileFault(sGpsFilename, QString(), QStringLiteral("The file does not exist."));
        return;
    }
    // SQLITE_OPEN_URI is needed for the mode and immutable parameters to be understood. The path
    // was percent-encoded, so a question mark or hash in a file name does not end it early.
    if (sqlite3_open_v2(uri.toUtf8().constData(), &db.Db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        GpsFileFault(sGpsFilename, QString(), QString::fromUtf8(sqlite3_errmsg(db.Db)));
        return;
    }
    QString table;
    {
        // Opening does not yet read the file's content, so a file that is no database shows up at
        // this first query.
        TSqliteStatement q;
        if (sqlite3_prepare_v2(db.Db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &q.St, nullptr) !=
            SQLITE_OK) {
            GpsFileFault(sGpsFilename, QString(), QString::fromUtf8(sqlite3_errmsg(db.Db)));
            return;
        }
        int rc;
        // Stepped to the end even after a match, so that rc tells a complete listing from a read
        // error.
        while ((rc = sqlite3_step(q.St)) == SQLITE_ROW)
            if (SqliteText(q.St, 0).compare(QLatin1String("positions"), Qt::CaseInsensitive) == 0)
                table = SqliteText(q.St, 0);
        if (rc != SQLITE_DONE) {
            GpsFileFault(sGpsFilename, QString(), QString::fromUtf8(sqlite3_errmsg(db.Db)));
            return;
        }
    }
    if (table.isEmpty()) {
        GpsFileFault(sGpsFilename, QString(), where + QStringLiteral(": Table 'positions' missing"));
        return;
    }
    TSqliteStatement q;
    // The name matched "positions" letter by letter: nothing in it to quote.
    const QByteArray sql = "SELECT * from \"" + table.toUtf8() + "\"";
    if (sqlite3_prepare_v2(db.Db, sql.constData(), -1, &q.St, nullptr) != SQLITE_OK) {
        GpsFileFault(sGpsFilename, QString(), QString::fromUtf8(sqlite3_errmsg(db.Db)));
        return;
    }
    int trackIdCol = -1, latCol = -1, lonCol = -1;
    for (int i = 0; i < sqlite3_column_count(q.St); ++i) {
        const QString n = QString::fromUtf8(sqlite3_column_name(q.St, i)).toLower();
        if (n == QLatin1String("trackid") && trackIdCol < 0)
            trackIdCol = i;
        else if (n == QLatin1String("latitude") && latCol < 0)
            latCol = i;
        else if (n == QLatin1String("longitude") && lonCol < 0)
            lonCol = i;
    }
    if (latCol < 0 || lonCol < 0) {
        GpsFileFault(sGpsFilename, QString(),
                     where + QStringLiteral(": Field '%1' missing").arg(latCol < 0 ? "latitude" : "longitude"));
        return;
    }
    const QString name = GpsShortName(sGpsFilename);
    // Points closer than this to the last stored one are dropped. With MapScale 10000 the step is
    // 1e-5 * 10000 = 0.1 in grid units.
    const double minStep = 1e-5 * CurrentScaleCs().MapScale;
    std::unique_ptr<TTrack> current;
    // Below 0, so that a track number of 0 already starts a track.
    int32_t number = -1;
    // Lists the running track when it has at least two points, then lets go of it. Full is asked
    // last, so its message appears only for a track that would have been listed.
    auto finish = [&] {
        if (current && number >= 0 && current->Points.size() > 1 && !Full(sGpsFilename)) {
            TListLine line;
            line.Text = QStringLiteral("ZELK App positions log - track ") + QString::number(number);
            line.Track = std::move(current);
            Add(std::move(line));
        }
        current.reset();
    };
    auto begin = [&](int32_t n) {
        finish();
        current = std::make_unique<TTrack>();
        current->Name = name;
        number = n;
    };
    if (trackIdCol < 0)
        begin(1);
    bool truncated = false;
    try {
        qint64 row = 0;
        int rc;
        while ((rc = sqlite3_step(q.St)) == SQLITE_ROW) {
            ++row;
            if (trackIdCol >= 0) {
                int32_t id = 0;
                const bool whole = sqlite3_column_type(q.St, trackIdCol) == SQLITE_INTEGER;
                const sqlite3_int64 v = whole ? sqlite3_column_int64(q.St, trackIdCol) : 0;
                // A 64-bit value is narrowed only when it fits into 32 bits; the comma expression
                // then stores it and yields true. Other column types are read as text.
                const bool read = whole ? v >= INT32_MIN && v <= INT32_MAX && (id = int32_t(v), true)
                                        : TryTextToInt(SqliteText(q.St, trackIdCol), id);
                // A new track begins when the number rises: ids 3, 3, 5, 5 give the tracks 3 and 5
                // with two rows each. A row whose id cannot be read stays with the running track.
                if (read && id > number)
                    begin(id);
            }
            // Only the first row can end here, since from the first begin on there is a current
            // track until the loop is over.
            if (!current) {
                GpsFileFault(sGpsFilename, QStringLiteral("Row %1").arg(row),
                             QStringLiteral("The first row has no readable track number."));
                return;
            }
            double lat = 0, lon = 0;
            if (!SqliteNumber(q.St, latCol, lat) || !SqliteNumber(q.St, lonCol, lon) || !GpsValidPosition(lat, lon))
                continue;
            TTrackPoint p;
            p.Lat = lat;
            p.Long = lon;
            double z = 0;
            GpsToGrid(lat, lon, 0, p.X, p.Y, z, false);
            std::vector<TTrackPoint>& pts = current->Points;
            // Measured from the last stored point and not from the last row, so slow movement
            // still adds a point once it has covered minStep.
            if (!pts.empty() && Calc::GetDistanceXY(pts.back().X, pts.back().Y, p.X, p.Y) < minStep)
                continue;
            if (pts.size() >= MaxTrackPoints) {
                truncated = true;
                continue;
            }
            pts.push_back(p);
        }
        if (rc != SQLITE_DONE) {
            // row counts the rows read, so the failing one is row + 1. The running track is still
            // listed with what it has.
            GpsFileFault(sGpsFilename, QStringLiteral("Row %1").arg(row + 1), QString::fromUtf8(sqlite3_errmsg(db.Db)));
            finish();
            return;
        }
        finish();
        if (truncated)
            GpsFileFault(sGpsFilename, QString(),
                         QStringLiteral("A track has more than %1 positions; the rest is left out.").arg(MaxTrackPoints));
    } catch (const std::exception& e) {
        // Tracks finished before the exception stay in the list; the running one is freed.
        InternalErrorMessage(where + QLatin1Char(':'), ExceptionText(e));
    }
}

// ---- Recomputation and conversion -----------------------------------------

void TGpsFileImport::CalculateObjectWithNewGrid() {
    try {
        const int total = int(DataLB.size());
        const bool progress = total > 100;
        if (progress)
            LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, total, 100, false);
        int counter = 0;
        for (TListLine& l : DataLB) {
            if (l.WayPoint) {
                TWayPoint& w = *l.WayPoint;
                GpsToGrid(w.Lat, w.Long, w.Height, w.X, w.Y, w.Height, false);
                l.Text = GpsFileWayPointLine(w);
            } else if (l.Track) {
                TTrack& t = *l.Track;
                if (!t.Points.empty()) {
                    TTrackPoint& p = t.Points.front();
                    GpsToGrid(p.Lat, p.Long, p.Height, p.X, p.Y, p.Height, GpsUsesLocalOffset(t));
                }
                l.Text = GpsTrackLine(t);
            }
            if (progress && ++counter % 100 == 0)
                LongWork::Progress(counter, counter);
        }
        if (progress)
            LongWork::CloseProgress();
    } catch (const std::exception& e) {
        LongWork::CloseProgress();
        InternalErrorMessage(QStringLiteral("GpsImportFromFile.CalculateObjectWithNewGrid"), ExceptionText(e));
    }
}

bool TGpsFileImport::TestInOfBoundsL() const {
    try {
        double x = 0, y = 0;
        // The first selected position stands for the whole selection. Without one the result is
        // false, as for a position off the map.
        return GpsReferenceOfSelection::FromFirstSelected(DataLB, x, y) && TestInOfBoundsRw(x, y);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TestInOfBoundsL"), ExceptionText(e));
        // A failed test counts as inside, so by itself it does not make ImportSelected start the
        // offset command.
        return true;
    }
}

int32_t TGpsFileImport::ConvertSelected(const TSettings& s) {
    int32_t outside = 0;
    // Decided once for the whole list. When true, the items bring their own symbols and the
    // symbols of the settings are ignored.
    const bool own = IsOribookletCreatorWithSymNode();
    for (TListLine& l : DataLB) {
        if (!l.Selected)
            continue;
        if (l.WayPoint) {
            // Otherwise the symbol comes from the settings, when assignment is on and a symbol
            // above 0 is chosen; false with -1 passes on that there is none. Tracks follow the
            // same pattern with TrackSymbol.
            TWayPoint& w = *l.WayPoint;
            if (own)
                WayPointToZelkObject(w, outside, s.SetLabels, true, w.Symbol);
            else if (!s.AssignSymbols || s.WayPointSymbol <= 0)
                WayPointToZelkObject(w, outside, s.SetLabels, false, -1);
            else
                WayPointToZelkObject(w, outside, s.SetLabels, true, s.WayPointSymbol);
        } else if (l.Track) {
            TTrack& t = *l.Track;
            if (own)
                Track2ZelkObject(t, outside, s.SetLabels, true, t.Symbol);
            else if (!s.AssignSymbols || s.TrackSymbol <= 0)
                Track2ZelkObject(t, outside, s.SetLabels, false, -1);
            else
                Track2ZelkObject(t, outside, s.SetLabels, true, s.TrackSymbol);
        }
    }
    if (Undo::UpdateRectHook && ObjectIteration::GetNumOfSelectedObjects() > 0)
        Undo::UpdateRectHook(SelectionExtent);
    return outside;
}

void TGpsFileImport::ImportSelected(const TSettings& s) {
    if (!CurrentKmd)
        return;
    // The conversion below works with the grid zone, so the coordinate system is asked for before
    // anything is computed.
    if (CurrentScaleCs().GridZone == GRID_KEY_UNDEFINED)
        CooSystem::Command(true);
    CalculateObjectWithNewGrid();
    // The flag is global and may still be set from an earlier import, which would end this one at
    // the test below.
    GpsOffset::IsGpsOffsetCancel = false;
    const int32_t grid = CurrentScaleCs().GridZone;
    // The offset command runs when the first selected position misses the map or the map has no
    // objects yet.
    if (!TestInOfBoundsL() || ObjectIteration::GetNumOfLiveObjects() == 0) {
        GpsOffset::Command();
        // The command may have changed the grid zone, which makes the positions computed above
        // outdated.
        if (CurrentScaleCs().GridZone != grid)
            CalculateObjectWithNewGrid();
    }
    if (GpsOffset::IsGpsOffsetCancel)
        return;
    bool any = false;
    for (const TListLine& l : DataLB)
        any = any || l.Selected;
    if (!any) {
        InfoMessage(GetGpsStatus(14), QString(), 0);
        return;
    }
    const int32_t outside = ConvertSelected(s);
    if (outside > 0)
        WarningMessage(MergeMessageParts(s_ObjectsOutOfMapSize, QString::number(outside)), QString(), 0);
}

// ---- Entries ---------------------------------------------------------------

bool IsNmeaFirst(const QStringList& files) {
    return !files.isEmpty() && files.front().endsWith(QLatin1String(".nmea"), Qt::CaseInsensitive);
}

bool ReadFiles(const QStringList& files) {
    if (files.isEmpty()) {
        InternalErrorMessage(QStringLiteral("TGPSImportFromFileDlg.CommandImportFiles: File list is empty!"));
        return false;
    }
    GpsImportStart();
    TGpsFileImport& list = FileImport();
    for (const QString& f : files) {
        // suffix gives the part after the last dot, so TOUR.2.GPX is read as gpx. Files with other
        // extensions are passed over without a message, and the result true means only that the
        // list of files was not empty.
        const QString ext = QFileInfo(f).suffix().toLower();
        if (ext == QLatin1String("gpx") || ext == QLatin1String("xml"))
            list.LoadGpxFile(f);
        else if (ext == QLatin1String("db"))
            list.LoadZelkAppGpsFile(f);
        else if (ext == QLatin1String("nmea"))
            list.LoadNmeaFile(f);
    }
    return true;
}

void ImportGpsPositionsLogFromSketchApp(const QString& sGpsFilename, bool bAssignSymbol, int32_t trkSymNum) {
    TGpsFileImport& list = FileImport();
    try {
        // Unlike ImportSelected, this asks for no coordinate system and no offset: the log is
        // converted with the map's present settings.
        list.LoadZelkAppGpsFile(sGpsFilename);
        int32_t outside = 0;
        for (TListLine& l : list.DataLB)
            if (l.Selected && l.Track && l.Track->Points.size() > 1)
                Track2ZelkObject(*l.Track, outside, false, bAssignSymbol, bAssignSymbol ? trkSymNum : -1);
        if (Undo::UpdateRectHook && ObjectIteration::GetNumOfSelectedObjects() > 0)
            Undo::UpdateRectHook(SelectionExtent);
        if (outside > 0)
            WarningMessage(MergeMessageParts(s_ObjectsOutOfMapSize, QString::number(outside)), QString(), 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsImportFromFile.ImportGpsPositionsLogFromSketchApp\r\n") +
                             ExceptionText(e));
    }
    // Outside the try block, so the shared list is emptied after an exception as well.
    list.ClearList();
}

}
