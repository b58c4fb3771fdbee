// CooSystem.cpp — the GPS reference points and the model of the chooser.
#include "coords/CooSystem.h"

#include <algorithm>
#include <exception>
#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace CooSystem {

// Holds the last reference point and the values of the last projection file in plain namespace
// variables, and builds from these, the grid and datum tables and the current document what a
// chooser shows. The functions that scan a table call EnsureCooSysTables first and hand out keys
// or ids, not table positions. A projection file runs from LoadPrj2Zelk through LoadPrjBytes into
// PrjGrid and the ellipsoid variables, and PrjGridToParameters turns PrjGrid into box texts.
// LoadUserDefinedParameters and SaveUserDefinedParameters carry the same texts from and to the
// document's parameter string, and saving also refreshes the grid row.
TGpsPoint GpsRefPtWgs;
TGpsPoint GpsRefPtLocal;

TGridItem PrjGrid;
// These three have two writers: the SPHEROID section of a projection file and
// SaveUserDefinedParameters, which fills them from the saved grid. A file without such a section
// leaves them as they were, while PrjGrid starts anew with each file.
QString PrjEllipsoidName;
double PrjEllipsoidAxis = 0;
double PrjEllipsoidFlattening = 0;

namespace {

const QString FormName = QStringLiteral("CooSystemDlg");

// The family of a key, the southern UTM zones included.
int32_t Family(int32_t key) { return CooSys::GridZoneToGridId(key < 0 ? -key : key); }

// Ignores case but follows character codes, not a language's alphabet, so an accented first letter
// such as é sorts after z. Entries with equal texts keep the order they came in.
void SortByText(std::vector<TListItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const TListItem& a, const TListItem& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
}

// A value that is missing or only blanks counts as not set and gives the fallback. A stored value
// comes back trimmed.
QString RegistrySetting(const QString& name, const QString& fallback) {
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKey(Settings::ProgramKey() + QStringLiteral("\\Settings"), false))
        if (const auto value = reg.ReadString(name); value && !value->trimmed().isEmpty())
            return value->trimmed();
    return fallback;
}

// A byte-order mark picks UTF-8 or UTF-16, else the ANSI code page; the
// lines are joined again, each followed by CR LF.
QString FileText(const QByteArray& bytes) {
    QString text;
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    if (bom && (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        QStringDecoder decoder(*bom, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        // If the decoder leaves the mark in the text it is taken out here, so the text starts with
        // its first real character.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = AnsiCodePage::ToUnicode(bytes);
    }
    // The pairs must go first: with the lone CR replaced before them, each CR LF would turn into
    // two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One final line end goes, else the split below would yield an empty last line and the result
    // an extra CR LF. "A\r\nB" and "A\r\nB\r\n" both come out as "A\r\nB\r\n".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Splitting an empty text still gives one empty piece, which would come back as a lone CR LF.
    if (text.isEmpty())
        return text;
    QString joined;
    for (const QString& line : text.split(QLatin1Char('\n')))
        joined += line + QStringLiteral("\r\n");
    return joined;
}

// The text strictly between the first "[" and the first "]"; false when either is missing.
bool Bracketed(const QString& text, QString& inner) {
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0)
        return false;
    // A "]" before the first "[" gives an empty text, yet still counts as found.
    inner = close > open ? text.mid(open + 1, close - open - 1) : QString();
    return true;
}

// Expects exactly three pieces: name, axis and flattening. Any fault is reported here and goes no
// further, so LoadPrjBytes still reads the parameters of the file.
void PrjEllipsoid2PrjGrid(const QString& text) {
    try {
        const QStringList pieces = text.split(QLatin1Char(','));
        if (pieces.size() != 3)
            throw EConvertError(QStringLiteral("SPHEROID[") + text + QStringLiteral("]"));
        // Both numbers are converted before any variable is written, so a bad number leaves name,
        // axis and flattening of the earlier ellipsoid together.
        const double axis = TextToFloat(pieces[1]);
        const double flattening = TextToFloat(pieces[2]);
        PrjEllipsoidName = pieces[0];
        PrjEllipsoidAxis = axis;
        PrjEllipsoidFlattening = flattening;
        CooSys::UpdateUserDefinedEllipsoid(PrjEllipsoidName, PrjEllipsoidAxis, PrjEllipsoidFlattening);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("LoadPrj2Zelk.PrjEllipsoid2PrjGrid"), QString::fromUtf8(e.what()));
    }
}

// Takes one name and value pair, as "False_Easting",500000.0 with its quotes: the comma stands at
// 15, so 13 characters from position 1 give False_Easting, compared in capitals, and the rest is
// the value. A text without a comma is passed over.
void PrjParameter2PrjGrid(const QString& text) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    // The name without its double quotes.
    const QString name = text.mid(1, std::max<qsizetype>(0, comma - 2)).toUpper();
    const QString value = text.mid(comma + 1);
    // Stays null for a name not in the chain below. Several names lead to one field, so when a
    // file has both, the later one counts.
    double* field = nullptr;
    if (name == QLatin1String("CENTRAL_MERIDIAN"))
        field = &PrjGrid.CentralMeridian;
    else if (name == QLatin1String("LONGITUDE_OF_ORIGIN") || name == QLatin1String("LONGITUDE_OF_CENTER"))
        field = &PrjGrid.Long0;
    else if (name == QLatin1String("LATITUDE_OF_ORIGIN") || name == QLatin1String("LATITUDE_OF_CENTER"))
        field = &PrjGrid.Lat0;
    else if (name == QLatin1String("STANDARD_PARALLEL_1"))
        field = &PrjGrid.StandardPar1;
    else if (name == QLatin1String("STANDARD_PARALLEL_2"))
        field = &PrjGrid.StandardPar2;
    else if (name == QLatin1String("FALSE_EASTING"))
        field = &PrjGrid.FalseEasting;
    else if (name == QLatin1String("FALSE_NORTHING"))
        field = &PrjGrid.FalseNorthing;
    else if (name == QLatin1String("SCALE_FACTOR"))
        field = &PrjGrid.ScaleFactor;
    else if (name == QLatin1String("AZIMUTH"))
        field = &PrjGrid.Azimuth;
    // An unknown parameter is skipped without a message.
    if (!field)
        return;
    // Each parameter has its own guard: a value that is no number is reported, its field stays as
    // it was and the next parameter is still read.
    try {
        *field = TextToFloat(value);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("LoadPrj2Zelk.PrjParameter2PrjGrid"), QString::fromUtf8(e.what()));
    }
}

}

void SetGpsRefPtGlobal(double Lat, double Long) {
    if (Lat == 0 && Long == 0)
        return;
    // Each range test stands alone: latitude 95 with longitude 10 takes the longitude and keeps
    // the old latitude. A NaN fails the comparisons and so changes nothing.
    if (Long >= -180 && Long <= 180)
        GpsRefPtWgs.X = Long;
    if (Lat >= -90 && Lat <= 90)
        GpsRefPtWgs.Y = Lat;
}

double GetGpsRefPtGlobalLat() { return GpsRefPtWgs.Y; }
double GetGpsRefPtGlobalLong() { return GpsRefPtWgs.X; }

void SetGpsRefPtLocal(double X, double Y) {
    GpsRefPtLocal.X = X;
    GpsRefPtLocal.Y = Y;
}

double GetGpsRefPtLocalX() { return GpsRefPtLocal.X; }
double GetGpsRefPtLocalY() { return GpsRefPtLocal.Y; }

void Command(bool bUseGps) {
    // Calling an empty std::function throws, so the test has to come first.
    if (CommandHook)
        CommandHook(bUseGps);
}

bool CommandGetNewCoordinateSystem(int32_t& GridZone) {
    return CommandGetNewCoordinateSystemHook && CommandGetNewCoordinateSystemHook(GridZone);
}

// The parameter hides the namespace variable of the same name, so nothing is stored here;
// SetDefaultGridZone does that.
int32_t DefaultGridZone(int32_t GridZone) {
    // With a map open its key replaces the one passed in, even when the map's key is the undefined
    // one; then the reference point decides.
    if (MapIsOpen)
        GridZone = CurrentScaleCs().GridZone;
    if (GridZone != GRID_KEY_UNDEFINED)
        return GridZone;
    const double latitude = GpsRefPtWgs.Y;
    const double longitude = GpsRefPtWgs.X;
    GridZone = CooSys::GetUtmZone(latitude, longitude);
    // The Swiss box overrides the UTM zone just found. Longitude 8.5 and latitude 47 give 14001;
    // longitude 7 exactly lies outside and keeps the UTM key.
    if (longitude > 7 && longitude < 9.2 && latitude > 46 && latitude < 47.5)
        GridZone = 14001;   // CH1903 / LV03
    return GridZone;
}

// Here the name means the namespace variable, which is both the input and the place of the result.
void SetDefaultGridZone() { GridZone = DefaultGridZone(GridZone); }

bool IsUserDefinedGridFamily(int32_t key) {
    const int32_t family = Family(key);
    return family == int32_t(TGridId::LAMBERT_CONFORMAL_CONIC_USER_DEFINED_GRID)
        || family == int32_t(TGridId::USER_DEFINED_GRID);
}

// A southern zone has a negative key, and Family drops the sign, so both hemispheres are
// recognised.
bool IsUtmGridFamily(int32_t key) {
    const int32_t family = Family(key);
    return family == int32_t(TGridId::UTM_GRID) || family == int32_t(TGridId::UTM_ETRS89_GRID);
}

// Selected stays -1 when no listed row belongs to the key's family.
TChoiceList LoadGrids(int32_t key) {
    CooSys::EnsureCooSysTables();
    TChoiceList list;
    const int32_t family = Family(key);
    QString lastName;
    bool first = true;   // the undefined row leads even when its text is empty
    for (const TGridItem& row : GridTable) {
        // Only neighbouring rows of one name fall together, so the rows of a grid must stand side
        // by side in the table. The 120 rows from AddUtmGrids make one entry this way.
        if (row.Id == TGridId::G_BLANK || (!first && row.Name == lastName))
            continue;
        first = false;
        // The entry carries the key of the first row of its run, so choosing a grid here means its
        // first zone until a zone is chosen.
        list.Items.push_back({row.Name, row.Key});
        lastName = row.Name;
        if (int32_t(row.Id) == family)
            list.Selected = int(list.Items.size()) - 1;
    }
    return list;
}

// Compares families by the row's id, so the southern rows of a UTM grid are listed with the
// northern ones.
TChoiceList LoadZones(int32_t key, bool& ZoneVisible) {
    CooSys::EnsureCooSysTables();
    TChoiceList list;
    const int32_t family = Family(key);
    bool singleRow = false;
    for (const TGridItem& row : GridTable) {
        if (row.Id == TGridId::G_BLANK || int32_t(row.Id) != family)
            continue;
        list.Items.push_back({row.NameExt, row.Key});
        // Zone 0 marks a family without zones: its row is selected and the scan ends, and no zone
        // list is shown.
        if (row.Zone == 0) {
            list.Selected = 0;
            singleRow = true;
            break;
        }
        if (row.Key == key)
            list.Selected = int(list.Items.size()) - 1;
    }
    // A key that matches no row of its family falls back to the first one. An empty list keeps -1.
    if (list.Selected < 0 && !list.Items.empty())
        list.Selected = 0;
    ZoneVisible = !singleRow && !list.Items.empty();
    return list;
}

// Object holds the datum's id, not its place in the table, and the sorting below moves the
// entries, so a choice must be read through Object. A table of three rows or fewer gives an empty
// list.
std::vector<TListItem> DatumList() {
    CooSys::EnsureCooSysTables();
    std::vector<TListItem> items;
    // The self-defined, the undefined and the first WGS 84 row are not offered.
    for (size_t i = 3; i < DatumTable.size(); ++i)
        if (DatumTable[i].Id != TDatumId::D_BLANK)
            items.push_back({DatumTable[i].Name, int32_t(DatumTable[i].Id)});
    SortByText(items);
    return items;
}

std::vector<TListItem> ProjectionList() {
    using enum TProjectionId;
    std::vector<TListItem> items = {
        {QStringLiteral("Lambert France"), int32_t(LAMBERT_FRANCE)},
        {QStringLiteral("Lambert Conformal Conic"), int32_t(LAMBERT_CONFORMAL_CONIC)},
        {QStringLiteral("CH1903_LV03"), int32_t(CYLINDER_SWITZERLAND)},
        {QStringLiteral("Transverse Mercator"), int32_t(TRANSVERSE_MERCATOR)},
        {QStringLiteral("New Zealand Grid 1949"), int32_t(NEWZEALAND1949)},
        {QStringLiteral("Czech Krovak"), int32_t(CZECH_KROVAK)},
        {QStringLiteral("Netherlands Schreiber"), int32_t(NETHERLANDS_SCHREIBER)},
        {QStringLiteral("Malaysia Rectified Skew Orthomorphic Projection"), int32_t(MALAYSIA_OBLIQUE_MERCATOR)},
        {QStringLiteral("Spherical Mercator"), int32_t(SPHERICAL_MERCATOR)},
        {QStringLiteral("Hungarian Rectified Skew Orthomorphic Projection"), int32_t(HUNGARIAN_OBLIQUE_MERCATOR)},
    };
    // The order of the entries above has no effect on the list shown.
    SortByText(items);
    return items;
}

// " 32633 " is trimmed to 32633, the code of UTM zone 33 north (32600 + 33). A text that is no
// integer, or one too large for 32 bits, is Invalid, while 0 and negative numbers are NotFound.
// GridZone changes only on Found.
TEpsgSearch FindGridZoneByEpsgText(const QString& text, int32_t& GridZone) {
    bool ok = false;
    const int32_t code = text.trimmed().toInt(&ok);
    if (!ok)
        return TEpsgSearch::Invalid;
    // Rows without a code carry 0: a search for it would pick one of them at random.
    if (code <= 0)
        return TEpsgSearch::NotFound;
    CooSys::EnsureCooSysTables();
    bool found = false;
    // The scan goes on after a hit, so a later row with the same code replaces the key. A break
    // here would turn it into a first match.
    for (const TGridItem& row : GridTable) {
        if (row.Id != TGridId::G_BLANK && row.Epsg == code) {
            GridZone = row.Key;
            found = true;
        }
    }
    return found ? TEpsgSearch::Found : TEpsgSearch::NotFound;
}

QString EpsgRegistryAddress() {
    QString address = RegistrySetting(QStringLiteral("EpsgRegistry"), QStringLiteral("https://epsg.io"));
    // EpsgPageAddress adds its own slash, so the setting may end in none, one or several.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString EpsgRegistryName() { return RegistrySetting(QStringLiteral("EpsgRegistryName"), QStringLiteral("epsg.io")); }

QString EpsgPageAddress(const QString& code) {
    bool ok = false;
    const int32_t n = code.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return QString();
    // The address is built from the parsed number, not from the text, so blanks and leading zeros
    // do not get into it: " 0032633 " asks for 32633.
    return EpsgRegistryAddress() + QLatin1Char('/') + QString::number(n);
}

// A field missing from the string gets its default: scale factor 1, the other numbers 0. Location
// and Epsg are taken as text, without a check that the code is a number.
TUserDefinedParameters LoadUserDefinedParameters() {
    const QString& ps = CurrentScaleCs().UserDefinedCoordinateSystemPs;
    // Each value passes through a double and is written with a decimal point. The decimals (8 for
    // angles, 2 for metres and the azimuth, 6 for the scale) are those SaveUserDefinedParameters
    // stores, so keep both in step.
    auto real = [&ps](char code, double def, int decimals) {
        return FloatToPointStr(GetFloatField(ps, QLatin1Char(code), def), decimals);
    };
    TUserDefinedParameters p;
    p.CentralMeridian = real('c', 0, 8);
    p.LongitudeOfOrigin = real('o', 0, 8);
    p.LatitudeOfOrigin = real('a', 0, 8);
    p.StandardParallel1 = real('s', 0, 8);
    p.StandardParallel2 = real('p', 0, 8);
    p.Location = GetStrField(ps, QLatin1Char('l'));
    p.Epsg = GetStrField(ps, QLatin1Char('g'));
    p.DatumId = GetIntField(ps, QLatin1Char('d'), 0);
    p.ProjectionId = GetIntField(ps, QLatin1Char('e'), 0);
    p.FalseEasting = real('m', 0, 2);
    p.FalseNorthing = real('n', 0, 2);
    p.ScaleFactor = real('f', 1, 6);
    p.Azimuth = real('z', 0, 2);
    return p;
}

void SaveUserDefinedParameters(int32_t GridZone, const TUserDefinedParameters& p) {
    TScaleAndCooSystem& cs = CurrentScaleCs();
    // Read every box first, so a box that is no number changes nothing.
    const double c = TextToFloat(p.CentralMeridian), o = TextToFloat(p.LongitudeOfOrigin),
                 a = TextToFloat(p.LatitudeOfOrigin), s = TextToFloat(p.StandardParallel1),
                 sp = TextToFloat(p.StandardParallel2), m = TextToFloat(p.FalseEasting),
                 n = TextToFloat(p.FalseNorthing), f = TextToFloat(p.ScaleFactor), z = TextToFloat(p.Azimuth);
    // A reference, so each field set below changes the document's own string at once.
    QString& ps = cs.UserDefinedCoordinateSystemPs;
    // Datum and projection are the user's choice only in this family. For another one the two
    // fields keep what they hold.
    if (Family(GridZone) == int32_t(TGridId::USER_DEFINED_GRID)) {
        SetIntField(ps, QLatin1Char('d'), p.DatumId);
        SetIntField(ps, QLatin1Char('e'), p.ProjectionId);
    }
    SetFloatField(ps, QLatin1Char('c'), c, 8);
    SetFloatField(ps, QLatin1Char('o'), o, 8);
    SetFloatField(ps, QLatin1Char('a'), a, 8);
    SetFloatField(ps, QLatin1Char('s'), s, 8);
    SetFloatField(ps, QLatin1Char('p'), sp, 8);
    SetStrField(ps, QLatin1Char('l'), p.Location);
    SetStrField(ps, QLatin1Char('g'), p.Epsg);
    // The row takes the datum just chosen, so its ellipsoid is the one written.
    CooSys::UpdateGrid(GridZone);
    // Overwrites the ellipsoid variables, so what the last projection file left there is gone
    // after a save.
    CooSys::GetGridEllipsoid(GridZone, PrjEllipsoidName, PrjEllipsoidAxis, PrjEllipsoidFlattening);
    SetStrField(ps, QLatin1Char('i'), PrjEllipsoidName);
    SetFloatField(ps, QLatin1Char('x'), PrjEllipsoidAxis, 4);
    SetFloatField(ps, QLatin1Char('t'), PrjEllipsoidFlattening, 8);
    SetIntField(ps, QLatin1Char('r'), 12);
    SetFloatField(ps, QLatin1Char('m'), m, 2);
    SetFloatField(ps, QLatin1Char('n'), n, 2);
    SetFloatField(ps, QLatin1Char('f'), f, 6);
    SetFloatField(ps, QLatin1Char('z'), z, 2);
    // Without a hook, or with a null cs.o, the string changes in memory only.
    if (cs.o && TScaleAndCooSystem::SavePStringTypeHook)
        TScaleAndCooSystem::SavePStringTypeHook(cs.o, ps, 1053);
    // The second refresh is needed because the false origin, scale factor and azimuth were written
    // after the first one.
    CooSys::UpdateGrid(GridZone);
}

bool LoadPrj2Zelk(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FormInternalErrorMessage(FormName, QStringLiteral("LoadPrj2Zelk"),
                                 QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns just the bytes it got, so a read that broke off shows only in the error
    // state of the file.
    if (file.error() != QFileDevice::NoError) {
        FormInternalErrorMessage(FormName, QStringLiteral("LoadPrj2Zelk"),
                                 QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    return LoadPrjBytes(bytes);
}

// True means the text was gone through, not that each value was good: the two helpers report their
// own faults and return normally.
bool LoadPrjBytes(const QByteArray& bytes) {
    try {
        // Each file from zeros: a value of an earlier file would otherwise stay.
        PrjGrid = TGridItem();
        QString t = FileText(bytes);
        // The search for brackets starts at the keyword, since sections that open earlier in the
        // file would otherwise supply the first "[".
        const qsizetype spheroid = t.indexOf(QLatin1String("SPHEROID"), 0, Qt::CaseInsensitive);
        QString inner;
        if (spheroid >= 0 && Bracketed(t.mid(spheroid), inner))
            PrjEllipsoid2PrjGrid(inner);
        // Only a warning: the parameters are still read and the result is still true.
        if (!t.contains(QLatin1String("PROJECTION"), Qt::CaseInsensitive)
            && !t.contains(QLatin1String("PROJCS"), Qt::CaseInsensitive))
            WarningMessage(QStringLiteral("This prj file does not contain any projection information."), QString(), 0);
        // Each pass cuts the text up to and including the "]" of the parameter just read, so the
        // text gets shorter every time and the loop ends. After
        // PARAMETER["Central_Meridian",9.0],PARAMETER[... the rest starts at the second comma.
        while (!t.isEmpty()) {
            const qsizetype parameter = t.indexOf(QLatin1String("PARAMETER"), 0, Qt::CaseInsensitive);
            if (parameter < 0)
                break;
            t.remove(0, parameter);
            if (Bracketed(t, inner))
                PrjParameter2PrjGrid(inner);
            // An unfinished last parameter has no "]" to cut at; without this exit the same
            // keyword would be found again for ever.
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            if (close < 0)
                break;
            t.remove(0, close + 1);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(FormName, QStringLiteral("LoadPrj2Zelk"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void PrjGridToParameters(TUserDefinedParameters& p) {
    p.CentralMeridian = FloatToPointStr(PrjGrid.CentralMeridian, 8);
    // Files often name the central meridian only, so a longitude of 0 takes over its text: 9 and 0
    // put 9 in both boxes. The line above must therefore run first.
    p.LongitudeOfOrigin = PrjGrid.Long0 == 0 ? p.CentralMeridian : FloatToPointStr(PrjGrid.Long0, 8);
    p.LatitudeOfOrigin = FloatToPointStr(PrjGrid.Lat0, 8);
    p.StandardParallel1 = FloatToPointStr(PrjGrid.StandardPar1, 8);
    p.StandardParallel2 = FloatToPointStr(PrjGrid.StandardPar2, 8);
    p.FalseEasting = FloatToPointStr(PrjGrid.FalseEasting, 2);
    p.FalseNorthing = FloatToPointStr(PrjGrid.FalseNorthing, 2);
    p.ScaleFactor = FloatToPointStr(PrjGrid.ScaleFactor, 6);
    p.Azimuth = FloatToPointStr(PrjGrid.Azimuth, 2);
    // No parameter name leads to this field, so the box gets the starting value of a fresh
    // TGridItem.
    p.Epsg = QString::number(PrjGrid.Epsg);
}

}
