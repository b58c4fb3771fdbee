// GeoPackage.cpp — the GeoPackage reader and its script command.
#include "exchange/GeoPackage.h"

#include <cmath>
#include <stdexcept>
#include <sqlite3.h>
#include <QDir>
#include <QDomElement>
#include <QHash>
#include <QMap>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Selection.h"
#include "exchange/ConvertLayers.h"
#include "exchange/GeoPackageSys.h"
#include "foundation/Messages.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"

namespace GeoPackage {

namespace {

// What is wrong with the user's file is said in an ordinary error box, the
// file named: it is bad input, not a fault of the program.
void GpkgReport(const QString& text, const QString& detail = QString()) {
    ErrorMessage(text, detail, 0, false);
}


// Counts for one import, shared by the whole file: Command clears them, TGpkWriter and GpkRead add
// to them, GpkReportSkipped and LastSkipped read them. They keep their values until the next
// Command.
TSkipped GpkSkipped;

using namespace GeoPackageSys;

// Coordinates go from the data's grid into the map's; a map without a
// coordinate system (0, 1000) takes them as they are, as there is nothing to
// transform into.
bool GpkTransforms(const TGeoPackageImport& r, const TScaleAndCooSystem& cs) {
    // Data without a known grid, with key 0, and data already in the map's grid are placed
    // unconverted as well.
    return r.GridZone != 0 && r.GridZone != cs.GridZone && cs.GridZone != 0 && cs.GridZone != 1000;
}

// Covers both the key 0 and a key that carries an undefined grid, such as the one GpkSystemUsable
// assigns to longitude and latitude.
bool GpkNoGrid(int32_t key) { return key == 0 || CooSys::GridZoneToGridId(key) == int32_t(TGridId::GRID_UNDEFINED); }

// The data's system must be one the program can convert into the map's;
// otherwise the import says so before it places anything.
bool GpkSystemUsable(TKmd& kmd, TGeoPackageImport& r) {
    const TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // The function also completes r.GridZone from the srs_id, and the later steps count on that,
    // so it has to run before GpkGeoreference and GpkRead.
    if (r.GridZone == 0 && r.SrsId > 0 && !CooSys::GetGridZoneFromEpsgCode(r.SrsId, r.GridZone))
        r.GridZone = 0;
    // WGS 84 longitude and latitude have no grid row: the key without a grid,
    // which the transformation reads as longitude and latitude.
    if (r.GridZone == 0 && r.SrsId == 4326)
        r.GridZone = int32_t(TGridId::GRID_UNDEFINED) * 1000;
    int32_t grid = 0;
    // A map without a grid counts as having one if it is still empty and the data's system can be
    // found, because GpkGeoreference will then give it that system.
    const bool mapGrid = !GpkNoGrid(cs.GridZone)
                         || (!kmd.HasMapObjects() && TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(r.SrsId, grid));
    const QString file = QDir::toNativeSeparators(r.GpkgFilename);
    // Refused only if the map has, or will get, a grid to convert into. Into a map without one the
    // unknown coordinates go as they are, and an srs_id of 0 or below is not refused here either.
    if (r.GridZone == 0 && r.SrsId > 0 && mapGrid) {
        GpkgReport(QStringLiteral("The table '%1' of \"%2\" is in a coordinate system the program does not know "
                                  "(srs_id %3): its coordinates cannot be converted into the map's. Nothing was "
                                  "imported.")
                       .arg(r.TableName, file)
                       .arg(r.SrsId));
        return false;
    }
    // Longitudes and latitudes are degrees, not lengths, so unlike other data they are not placed
    // unconverted on a map without a grid.
    if (r.GridZone != 0 && GpkNoGrid(r.GridZone) && !mapGrid) {
        GpkgReport(QStringLiteral("The table '%1' of \"%2\" holds longitudes and latitudes, and the map has no "
                                  "coordinate system to convert them into: choose one for the map first. Nothing "
                                  "was imported.")
                       .arg(r.TableName, file));
        return false;
    }
    return true;
}

// The grid and the offset an empty or new document takes from the data.
void GpkGeoreference(TKmd& kmd, const TGeoPackageImport& r) {
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    if (!cs.IsRealWorldCord)
        cs.IsRealWorldCord = true;
    // A map that already holds objects keeps its setting, since they were placed under it and a
    // new grid would give them another position in the real world.
    if ((cs.GridZone == 0 || cs.GridZone == 1000) && !kmd.HasMapObjects()) {
        int32_t grid = 0;
        if (TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(r.SrsId, grid))
            cs.GridZone = grid;
    }
    // An offset already chosen is left alone. An easting of 0 stands for an extent that is not
    // known, and then there is no centre to take.
    if (cs.RealWorldOfsX == 0 && cs.RealWorldOfsY == 0 && r.EastingMin != 0 && r.EastingMax != 0) {
        double x = (r.EastingMin + r.EastingMax) / 2, y = (r.NorthingMin + r.NorthingMax) / 2;
        // The offset is counted in the map's grid, so the centre must be converted when the data
        // lie in another one. GridZone may just have been set above, which is why this is asked
        // only now.
        if (GpkTransforms(r, cs)) {
            TCooTransformation tr;
            double nx = x, ny = y;
            if (tr.CalculateGeographicTransformation(x, y, r.GridZone, nx, ny, cs.GridZone))
                x = nx, y = ny;
        }
        // To the whole kilometre, halves to the even neighbour.
        const double kx = std::nearbyint(x / 1000), ky = std::nearbyint(y / 1000);
        // Tested before the cast, as converting a double beyond the integer range is undefined.
        // The limit of 2e6 kilometres gives at most 2e9 after the multiplication, below the
        // int32_t maximum of 2147483647. A centre at 3456789 becomes 3457 and then the offset
        // 3457000.
        if (std::isfinite(kx) && std::isfinite(ky) && std::fabs(kx) < 2e6 && std::fabs(ky) < 2e6) {
            cs.RealWorldOfsX = int32_t(kx) * 1000;
            cs.RealWorldOfsY = int32_t(ky) * 1000;
        }
    }
    // Comes last, when grid and offset are settled, so that the strings receive the final values.
    cs.SaveDataInParameterStrings();
}

// Turns each read geometry into objects of the document.
class TGpkWriter {
public:
    // Takes its conversion from the map's settings as they are now, so it must be built after
    // GpkGeoreference, and the grid and offset must not change while it is in use.
    TGpkWriter(TKmd& kmd, TGeoPackageImport& r) : Kmd(kmd), R(r), ToMap(*kmd.ScaleCs) {
        Transform = GpkTransforms(r, *kmd.ScaleCs);
    }
    // Makes one object of each part, so a feature with three polygons can become three objects,
    // all on the same layer. Each is put together in the shared LMain before it is appended.
    void Write(const TWkbGeometry& g, const QString& layer) {
        for (const TWkbPart& part : g.Parts) {
            LMain.Init(-1, part.Otp, 0, 0);
            bool inside = true;
            for (size_t ring = 0; ring < part.Rings.size() && inside; ++ring)
                for (size_t i = 0; i < part.Rings[ring].size() && inside; ++i) {
                    const TWkbPoint& w = part.Rings[ring][i];
                    TPoint p;
                    if (!Place(w, p)) {
                        inside = false;
                        break;
                    }
                    // The first point of every ring after the first carries HoleFlag in its y and
                    // so marks where a hole begins. It is set only after Place, which fills p and
                    // tests the plain coordinate against the drawing area.
                    if (ring > 0 && i == 0)
                        p.y |= HoleFlag;
                    // The object takes its one height from its first point, recognised by LMain
                    // being empty, so this must come before AddPoint.
                    if (g.HasZ && LMain.nItem == 0)
                        LMain.SetHeightMeter(w.Z);
                    LMain.AddPoint(p);
                }
            // One point that cannot be placed drops the whole part, as leaving out just the point
            // would change its shape. The feature's other parts go on. The count therefore also
            // holds parts with non-finite or unconvertible coordinates.
            if (!inside) {
                ++GpkSkipped.OutsideArea;
                continue;
            }
            // Asked for only when the part is complete, so a dropped part does not look up a
            // layer.
            const int32_t l = LayerNumber(layer);
            if (Kmd.AppendObject(0, int16_t(l), isNormal, true, true))
                ++R.ObjectsImported;
        }
    }

private:
    // Each feature names its layer: the map's list is searched once a name,
    // and again after the list changed.
    int32_t LayerNumber(const QString& layer) {
        const int count = CurrentKmd ? CurrentKmd->ImpLayerList.Count() : -1;
        // A change of the list is recognised by its length alone; the remembered numbers are then
        // all thrown away.
        if (count != LayerListCount) {
            Layers.clear();
            LayerListCount = count;
        }
        if (const auto it = Layers.constFind(layer); it != Layers.cend())
            return it.value();
        const int32_t n = GetImpLayerNumber(layer, true);
        // If the lookup itself made the list longer, the number is not remembered yet. With 5
        // layers and a new name making it 6, the next call sees 6 instead of 5, clears the table,
        // searches again and only then stores it.
        if (CurrentKmd && CurrentKmd->ImpLayerList.Count() == LayerListCount)
            Layers.insert(layer, n);
        return n;
    }
    bool Place(const TWkbPoint& w, TPoint& p) {
        double x = w.X, y = w.Y;
        // Well-known binary encodings write an empty point as NaN coordinates; these must not
        // reach the conversion or the integer map units.
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        if (Transform) {
            double nx = 0, ny = 0;
            if (!Tr.CalculateGeographicTransformation(x, y, R.GridZone, nx, ny, Kmd.ScaleCs->GridZone))
                return false;
            x = nx, y = ny;
        }
        // The point has to be convertible to map units and also lie within the drawing area; the
        // area test relies on the p that Map has filled.
        return ToMap.Map(x, y, p) && CheckPointInsideDrawingArea(p);
    }

    // Document and import parameters are held by reference and must outlive the writer.
    TKmd& Kmd;
    TGeoPackageImport& R;
    TRealWorldToMap ToMap;
    bool Transform = false;
    TCooTransformation Tr;
    QHash<QString, int32_t> Layers;
    // The length of the layer list that Layers was filled for.
    int LayerListCount = -1;
};

// One report per table for what had to be skipped, with the counts.
// A geometry type code in words: the kinds the import leaves out.
QString GpkGeometryKind(uint32_t code) {
    QString kind;
    // The last three digits are the basic kind and the thousands tell heights and measures: 1004
    // gives "a multi point with heights", 3007 "a geometry collection with heights and measures",
    // 15 "of type 15" and 4004 "of the unknown type 4004".
    switch (code % 1000) {
    case 4: kind = QStringLiteral("multi point"); break;
    case 7: kind = QStringLiteral("geometry collection"); break;
    default: kind = QStringLiteral("of type %1").arg(code % 1000); break;
    }
    const uint32_t dims = code / 1000;
    if (dims == 1)
        kind += QStringLiteral(" with heights");
    else if (dims == 2)
        kind += QStringLiteral(" with measures");
    else if (dims == 3)
        kind += QStringLiteral(" with heights and measures");
    else if (dims > 3)
        kind = QStringLiteral("of the unknown type %1").arg(code);
    // Only the two kinds known by name take an article; the other texts begin with "of".
    return (code % 1000 == 4 || code % 1000 == 7) && dims <= 3 ? QStringLiteral("a ") + kind : kind;
}

void GpkReportSkipped(const QString& table, const QMap<uint32_t, int>& unknown, const QString& firstBad) {
    // One box for all invalid records together, with the details of the first one only.
    if (GpkSkipped.BadBlobs > 0)
        GpkgReport(QString::number(GpkSkipped.BadBlobs) + QStringLiteral(" invalid geometry records in table '") + table +
                       QStringLiteral("' were skipped."),
                   QLatin1Char('\n') + firstBad);
    // One box for each type code. Codes 4 and 1004 are separate entries, so multi points with and
    // without heights are reported apart, in ascending order of the code.
    for (auto it = unknown.begin(); it != unknown.end(); ++it)
        GpkgReport((it.value() == 1 ? QStringLiteral("%1 record of table '%2' was left out: its geometry is %3, a kind "
                                                     "the import cannot bring in (Unknown wkbType: %4 !). The other "
                                                     "records were imported.")
                                    : QStringLiteral("%1 records of table '%2' were left out: their geometry is %3, a "
                                                     "kind the import cannot bring in (Unknown wkbType: %4 !). The other "
                                                     "records were imported."))
                       .arg(it.value())
                       .arg(table, GpkGeometryKind(it.key()))
                       .arg(it.key()));
    if (GpkSkipped.OutsideArea > 0)
        GpkgReport(QString::number(GpkSkipped.OutsideArea) + QStringLiteral(" objects of table '") + table +
                   QStringLiteral("' lie outside the map's drawing area and were skipped."));
}

// Looks up the geometry column, works on a copy of the table and turns it row by row into objects.
// It returns false after telling the user itself; other failures are thrown, and Command reports
// them.
bool GpkRead(TKmd& kmd, TGeoPackageImport& r) {
    TConnection catalogue;
    QString error;
    QString geometryColumn;
    {
        if (!catalogue.OpenReadOnly(r.GpkgFilename, error))
            throw std::runtime_error(error.toStdString());
        sqlite3_stmt* s = nullptr;
        // The table name is a value in this query and is quoted as a literal; further down it
        // names the table itself and needs SqlIdentifier.
        const QByteArray sql = (QStringLiteral("SELECT column_name FROM gpkg_geometry_columns WHERE table_name = ") +
                                SqlLiteral(r.TableName)).toUtf8();
        if (sqlite3_prepare_v2(catalogue.Db(), sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            // The message is copied before the statement is finalized, since a later call on the
            // connection may replace it.
            const std::string why = sqlite3_errmsg(catalogue.Db());
            sqlite3_finalize(s);
            throw std::runtime_error(why);
        }
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        if (found)
            geometryColumn = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        // The column name has been copied into a QString by now, so statement and connection can
        // go before the table is copied.
        catalogue.Close();
        if (!found) {
            // A damaged catalogue, or a table that is no feature table.
            SilentErrorLog(QStringLiteral("GeoPackage.GpkRead: no gpkg_geometry_columns row for ") + r.TableName);
            GpkgReport(QStringLiteral("\"%1\" names no geometry column for the table '%2': the file is damaged or the "
                                      "table holds no features. Nothing was imported.")
                           .arg(QDir::toNativeSeparators(r.GpkgFilename), r.TableName));
            return false;
        }
    }
    TBlobCopy copy;
    if (!copy.Prepare(r.GpkgFilename, QStringLiteral(".gpkg"), r.TableName, geometryColumn, error))
        throw std::runtime_error(error.toStdString());
    sqlite3* db = copy.Connection().Db();
    int total = 0;
    {
        // The count serves the progress display only; if the query fails, total stays 0 and the
        // import goes on.
        sqlite3_stmt* c = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT COUNT(*) FROM ") + SqlIdentifier(r.TableName)).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &c, nullptr) == SQLITE_OK && sqlite3_step(c) == SQLITE_ROW)
            total = sqlite3_column_int(c, 0);
        sqlite3_finalize(c);
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = (QStringLiteral("SELECT * FROM ") + SqlIdentifier(r.TableName)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(copy.Connection().LastError().toStdString());
    struct TFinal {
        sqlite3_stmt* S;
        // Declared after copy and so destroyed before it: the statement is finalized while its
        // connection still exists, also when an exception is thrown.
        ~TFinal() { sqlite3_finalize(S); }
    } final{s};
    int blobColumn = -1, layerColumn = -1;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
        // Columns are found by name because SELECT * fixes no order. The geometry column is tested
        // first and can never double as the layer column; for the layer the first match counts.
        if (name == copy.BlobColumn())
            blobColumn = c;
        else if (!r.Layer.isEmpty() && name == r.Layer && layerColumn < 0)
            layerColumn = c;
    }
    if (blobColumn < 0)
        throw std::runtime_error("the geometry copy is missing");
    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, total, 1000, false);
    struct TClose {
        // Closes the progress display on every way out, exceptions included.
        ~TClose() { LongWork::CloseProgress(); }
    } close;
    TGpkWriter writer(kmd, r);
    QMap<uint32_t, int> unknown;
    QString firstBad;
    TWkbGeometry g;
    int row = 0, nulls = 0;
    // Compared with the index count after the loop to tell whether any object came in.
    const uint32_t before = kmd.nIndex;
    TKmd::TObjectBatch batch(kmd);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (++row % 1000 == 0)
            LongWork::Progress(row, row);
        QString layer;
        // Without a layer column, or with NULL in it, the name stays empty.
        if (layerColumn >= 0)
            layer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, layerColumn)));
        // The memory belongs to SQLite and is valid only until the next step, so the geometry has
        // to be read within this pass. An empty blob yields a null pointer too and is counted like
        // NULL.
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(s, blobColumn));
        const size_t size = size_t(sqlite3_column_bytes(s, blobColumn));
        if (!data) {
            ++nulls;   // a row without geometry
            continue;
        }
        QString detail;
        switch (ReadGeometryBlob(data, size, g, detail)) {
        case TBlobResult::Read:
            break;
        case TBlobResult::Unknown:
            ++GpkSkipped.UnknownTypes;
            // Counted by the full type code, including its thousands, for the separate messages of
            // GpkReportSkipped.
            ++unknown[g.Type];
            continue;
        case TBlobResult::Bad:
            if (GpkSkipped.BadBlobs++ == 0)
                firstBad = QStringLiteral("Row ") + QString::number(row) + QStringLiteral(": ") + detail +
                           QStringLiteral("\nBlobsize: ") + QString::number(size);
            break;
        }
        writer.Write(g, layer);
    }
    // The loop also ends on a read error; only SQLITE_DONE means that the table was read to its
    // end.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(copy.Connection().LastError().toStdString());
    GpkReportSkipped(r.TableName, unknown, firstBad);
    // Rows without geometry are said once; when they are all there is, the
    // import says that nothing came in and why.
    if (nulls > 0)
        GpkgReport(QStringLiteral("%1 of the %2 records of table '%3' have no geometry (NULL) and were left out.%4")
                       .arg(nulls)
                       .arg(row)
                       .arg(r.TableName,
                            kmd.nIndex == before ? QStringLiteral(" Nothing was imported.") : QString()));
    // Also true when no record had a geometry: the table was read, and the messages have said what
    // is missing.
    return true;
}

}  // namespace

// Refers to the live counts, so a caller that needs them beyond the next import must copy them.
const TSkipped& LastSkipped() { return GpkSkipped; }

bool Command(TGeoPackageImport& r) {
    // Cleared before anything can return, so LastSkipped never shows the counts of an earlier
    // import after a failed one.
    GpkSkipped = TSkipped{};
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    // The index count before the import; the objects from n0 + 1 on are the new ones, and the
    // layer conversion below starts there, leaving older objects alone.
    const uint32_t n0 = kmd->nIndex;
    try {
        // The order matters: the check comes first so that a refused table leaves the map's
        // settings untouched, and the georeference must be set before the first point is placed.
        if (!GpkSystemUsable(*kmd, r))
            return false;
        GpkGeoreference(*kmd, r);
        if (!GpkRead(*kmd, r))
            return false;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeoPackage.Command: ") + ExceptionText(e));
        GpkgReport(QStringLiteral("The table '%1' of \"%2\" could not be read: the file is damaged or no GeoPackage "
                                  "(%3). The objects read before stay.")
                       .arg(r.TableName, QDir::toNativeSeparators(r.GpkgFilename), ExceptionText(e)));
        return false;
    }
    if (!r.CrtFilename.isEmpty())
        ConvertLayer::Command(r.CrtFilename, n0 + 1, 10);
    return true;
}

bool CommandXml(const QDomElement& node) {
    Selection::BusyCursor(true);
    struct TBack {
        // Takes the busy cursor back however the function ends.
        ~TBack() { Selection::BusyCursor(false); }
    } back;
    try {
        TGeoPackageImport r;
        XmlGetChildValue(node, QStringLiteral("GpkgFilename"), r.GpkgFilename);
        XmlGetChildValue(node, QStringLiteral("TableName"), r.TableName);
        XmlGetChildValue(node, QStringLiteral("Layer"), r.Layer);
        XmlGetChildValue(node, QStringLiteral("CrtFilename"), r.CrtFilename);
        // The table's extent and coordinate system, as the dialog takes them:
        // an empty map is then placed over the data.
        TGeoPackageDataset d;
        // If the table's entry cannot be read, the extent and the system keep their defaults and
        // the import is still tried; GpkRead then tells what is wrong with the file.
        if (GetContentsOfTable(r.GpkgFilename, r.TableName, d)) {
            r.EastingMin = d.EastingMin, r.EastingMax = d.EastingMax;
            r.NorthingMin = d.NorthingMin, r.NorthingMax = d.NorthingMax;
            r.SrsId = d.SrsId;
            // An unknown code is no failure yet: GpkSystemUsable tries again, knows 4326 as
            // longitude and latitude, and decides with the map's own system in view.
            if (!CooSys::GetGridZoneFromEpsgCode(d.SrsId, r.GridZone))
                r.GridZone = 0;
        }
        return Command(r);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("GeoPackage.CommandXml: ") + ExceptionText(e));
        GpkgReport(QStringLiteral("The GeoPackage import of the script stopped (%1); the objects read before it stay.")
                       .arg(ExceptionText(e)));
    }
    return false;
}

}  // namespace GeoPackage
