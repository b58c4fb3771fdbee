/*
 * Turns the wizard's Swiss choices into lists of addresses, templates and symbols; what it
 * downloads itself is limited to the tile indexes and the municipality register. The register must
 * be read before Command runs, because Command finds the chosen municipalities in the table that
 * ReadGemeindeIndex filled. Tiles go from TileKeys through IndexLineOfTile into the settings'
 * lists. A missing server setting is reported and costs its own downloads, while the remaining
 * parts still run.
 */
#include "exchange/GeodataSwitzerland.h"

#include <QRegularExpression>
#include <QUrl>

#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/GeodataDownload.h"
#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace GeodataSwitzerland {

namespace {

using GeodataProcessingData::Report;
using GeodataProcessingData::Servers;
using GeodataProcessingData::TNewMapSettings;

const QString LandscapeModelPath =
    QStringLiteral("/ch.swisstopo.swisstlm3d/swisstlm3d_2023-03/swisstlm3d_2023-03_2056_5728.shp.zip");
const QString CadastralPath = QStringLiteral("/ch.swisstopo-vd.amtliche-vermessung/DM01AVCH24D/SHP/");

QString Host(const QString& host) { return host.trimmed(); }

QString TemplateFile(const QString& name)
{
    return Platform::ProgramDataFolder() + QStringLiteral("/Templates/") + name;
}

// An index of the geodata server by POST; empty when the host is not set.
QString FetchIndex(const QString& path)
{
    const QString host = Host(Servers().GeodataServer);
    if (host.isEmpty()) {
        Report(QStringLiteral("GeodataSwitzerland: the setting GeodataServer is empty: no index ") + path);
        return QString();
    }
    return GeodataDownload::PostText(host + path);
}

// A download address read from an index: only one on a host of the settings.
void TakeIndexLine(const QString& index, const QString& key, QStringList& list)
{
    // The whole trimmed line is the address. A data set that was not requested has an empty index
    // here, so it finds no line and adds nothing.
    const QString line = IndexLineOfTile(index, key);
    if (line.isEmpty())
        return;
    if (!GeodataProcessingData::IsUrlOfConfiguredHost(line)) {
        Report(QStringLiteral("GeodataSwitzerland: index address not on a host of the settings\r\n") + line);
        return;
    }
    list << line;
}

// Keeps register text inside one part of the path: a "/" in it becomes "%2F" and a blank "%20".
QString PathPart(const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s.trimmed())); }

}  // namespace

// One table for the whole program, handed out by reference. ReadGemeindeIndex clears it, so
// pointers to its rows must not be kept across another read.
std::vector<TGemeinde>& GemeindeTable()
{
    static std::vector<TGemeinde> table;
    return table;
}

void ReadGemeindeIndex(const QString& text, QStringList& gemeinden, QStringList& bezirke, QStringList& kantone)
{
    // Everything is emptied first, so an empty text leaves no rows of an earlier read behind.
    gemeinden.clear();
    bezirke.clear();
    kantone.clear();
    std::vector<TGemeinde>& table = GemeindeTable();
    table.clear();
    bool header = true;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QStringList f = raw.split(QLatin1Char('\t'));
        // Lines with fewer than eight tab-separated columns are passed over, also ahead of the
        // header, so the header is the first line that is wide enough.
        if (f.size() <= 7)
            continue;
        if (header) {
            header = false;
            continue;
        }
        TGemeinde g;
        bool ok2 = false, ok3 = false;
        g.KantonCode = f[0].trimmed();
        g.Number = f[1].trimmed().toInt(&ok2);
        g.GemeindeNumber = f[2].trimmed().toInt(&ok3);
        // An unreadable number ends the reading at this row. The rows before it stay in the table
        // and in the lists, which therefore still agree with each other.
        if (!ok2 || !ok3) {
            SilentErrorLog(QStringLiteral("GeodataSwitzerland.GetGemeindeIndex\r\n") + raw);
            return;
        }
        g.Gemeinde = f[3].trimmed();
        g.Bezirk = f[5].trimmed();
        g.Kanton = f[6].trimmed();
        table.push_back(g);
        gemeinden << g.Gemeinde;
        if (!bezirke.contains(g.Bezirk, Qt::CaseInsensitive))
            bezirke << g.Bezirk;
        if (!kantone.contains(g.Kanton, Qt::CaseInsensitive))
            kantone << g.Kanton;
    }
}

void GetGemeindeIndex(QStringList& gemeinden, QStringList& bezirke, QStringList& kantone)
{
    const QString host = Host(Servers().GeodataServer);
    QString text;
    if (host.isEmpty())
        Report(QStringLiteral("GeodataSwitzerland: the setting GeodataServer is empty: no municipality register"));
    else
        text = GeodataDownload::GetText(host + QStringLiteral("/geodata/CH/Gemeindeverzeichnis.txt"));
    // Called even when no text could be fetched, since this is what empties the caller's lists and
    // the table.
    ReadGemeindeIndex(text, gemeinden, bezirke, kantone);
}

QStringList TileKeys(const TNewMapSettings& s)
{
    QStringList keys;
    // The upper bound is rounded up to a full kilometre, with a maximum that lies exactly on a
    // tile edge not opening the next tile. EastingMin 2600500 and EastingMax 2602000 give an end
    // of 2602000 and so the columns 2600 and 2601; a maximum of 2602001 would add 2602.
    const int32_t eEnd = ((s.EastingMax - 1) / 1000 + 1) * 1000;
    const int32_t nEnd = ((s.NorthingMax - 1) / 1000 + 1) * 1000;
    for (int32_t e = s.EastingMin / 1000 * 1000; e < eEnd; e += 1000)
        for (int32_t n = s.NorthingMin / 1000 * 1000; n < nEnd; n += 1000)
            keys << QStringLiteral("_%1-%2_").arg(e / 1000).arg(n / 1000);
    return keys;
}

QString IndexLineOfTile(const QString& index, const QString& key)
{
    // The key's underscores and hyphen keep it from matching inside longer numbers: "_2600-1200_"
    // is not found in "_2600-12001_".
    for (const QString& line : index.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (line.contains(key))
            return line.trimmed();
    return QString();
}

bool Command(TNewMapSettings& s)
{
    bool result = false;
    if (s.CH_ImportSwissAlti3D || s.CH_ImportSwissSurface3D || s.CH_LoadSwissImage) {
        try {
            if ((s.CH_ImportSwissAlti3D || s.CH_ImportSwissSurface3D) && s.MapType != GeodataProcessingData::nmChAvBasisplan)
                s.ImportTemplateFileList << TemplateFile(QStringLiteral("Template DEM Contour Lines.kmd"));
            // An index is fetched only for a chosen data set; otherwise the text stays empty and
            // the lookups below find nothing in it.
            const QString alti = s.CH_ImportSwissAlti3D ? FetchIndex(QStringLiteral("/geodata/CH/swissALTI3D.txt")) : QString();
            const QString surface =
                s.CH_ImportSwissSurface3D ? FetchIndex(QStringLiteral("/geodata/CH/swissSURFACE3D.txt")) : QString();
            const QString image = s.CH_LoadSwissImage ? FetchIndex(QStringLiteral("/geodata/CH/swissIMAGE10.txt")) : QString();
            s.DtmDsmCellSize100 = 50;
            for (const QString& key : TileKeys(s)) {
                TakeIndexLine(alti, key, s.DtmZipFileList);
                TakeIndexLine(surface, key, s.LasFileList);
                TakeIndexLine(image, key, s.BackgroundMapsDownloadFileList);
            }
        } catch (const std::exception& e) {
            Report(QStringLiteral("Command.ReadIndexFile\r\n") + ExceptionText(e));
        }
    }
    // Has to follow the index lookups, because the terrain list decides. Exactly one of the two
    // flags ends up true: a single terrain zip selects contours from the terrain model, and an
    // empty list selects the point clouds.
    s.CreateContoursFromDtm = !s.DtmZipFileList.isEmpty();
    s.CreateContoursFromLidar = !s.CreateContoursFromDtm;
    const QString federal = Host(Servers().FederalServer);
    if (s.MapType == GeodataProcessingData::nmChIsom2017 && s.CH_ImportSwissTlm3DAmtlicheVermessung) {
        if (federal.isEmpty())
            Report(QStringLiteral("GeodataSwitzerland: the setting FederalGeodataServer is empty: no landscape model"));
        else
            s.ShapeZipFileList << federal + LandscapeModelPath;
        // The field name and the corner-point symbols are set even when the server is missing and
        // no zip was listed.
        s.DatabaseFieldname = QStringLiteral("OBJEKTART");
        for (int32_t sym : {510000, 511000, 511001})
            s.ChangeToCornerPoint.push_back(sym);
    }
    if ((s.MapType == GeodataProcessingData::nmChIssprom2019 || s.MapType == GeodataProcessingData::nmChAvBasisplan) &&
        s.CH_ImportSwissTlm3DAmtlicheVermessung) {
        try {
            // The prefix is cleared for both map types of this branch. They part below: one takes
            // a template file, the other a zip of street names.
            s.ShapePrefix.clear();
            if (s.MapType == GeodataProcessingData::nmChIssprom2019)
                s.ImportTemplateFileList << TemplateFile(QStringLiteral("CH-Amtliche Vermessung ISSprOM 2019.kmd"));
            else if (Host(Servers().GeodataServer).isEmpty())
                Report(QStringLiteral("GeodataSwitzerland: the setting GeodataServer is empty: no street names"));
            else
                s.KmdZipFileList << Host(Servers().GeodataServer) + QStringLiteral("/geodata/CH/TLM_Strassennamen.zip");
            // Points into GemeindeTable, which nothing in this block changes, so the pointers hold
            // until the addresses are built.
            std::vector<const TGemeinde*> chosen;
            for (const TGemeinde& g : GemeindeTable()) {
                // The narrowest choice wins: a municipality hides the district, and a district
                // hides the canton. With all three empty no row is chosen.
                if (!s.CH_Gemeinde.isEmpty()) {
                    if (g.Gemeinde == s.CH_Gemeinde) {
                        chosen.push_back(&g);
                        // A municipality is one row, so the search stops at the first match;
                        // districts and cantons go on to gather every row of theirs.
                        break;
                    }
                } else if (!s.CH_Berirk.isEmpty()) {
                    if (g.Bezirk == s.CH_Berirk)
                        chosen.push_back(&g);
                } else if (!s.CH_Kanton.isEmpty() && g.Kanton == s.CH_Kanton) {
                    chosen.push_back(&g);
                }
            }
            // The missing server is reported only if something was chosen. Otherwise the loop
            // runs, doing nothing for an empty choice; a row with code ZH and number 261 gives an
            // address ending in "ZH/261.zip".
            if (!chosen.empty() && federal.isEmpty())
                Report(QStringLiteral("GeodataSwitzerland: the setting FederalGeodataServer is empty: no cadastral survey"));
            else
                for (const TGemeinde* g : chosen)
                    s.ShapeZipFileList << federal + CadastralPath + PathPart(g->KantonCode) + QLatin1Char('/') +
                                              QString::number(g->GemeindeNumber) + QStringLiteral(".zip");
            // Pairs of a shape file name and a field name, handed on one by one; the list is the
            // same for both map types.
            const std::pair<const char*, const char*> exclusive[] = {
                {"Bo_BoFlaeche_A.shp", "ART_TXT"},       {"Ei_Flaechenelement.shp", "R1_ART_TXT"},
                {"Ei_Linienelement.shp", "R1_ART_TXT"},  {"Li_Liegenschaft_A.shp", "R1_ART_TXT"},
                {"Li_Grenzpunkt.shp", "PUNKTZEIC1"},     {"Ge_Hoheitsgrenzpunkt.shp", "PUNKTZEIC1"},
                {"Bo_ProjBoFlaeche.shp", "R1_GUELTI1"},
            };
            for (const auto& [file, field] : exclusive)
                s.AddShapeImportExclusiveList(QString::fromLatin1(file), QString::fromLatin1(field));
            // Reached also when no municipality was chosen or a server setting is missing. Only an
            // exception in this block, or skipping it, leaves the result false.
            result = true;
        } catch (const std::exception& e) {
            Report(QStringLiteral("GeodataSwitzerland.Command.ISSprOM2019\r\n") + ExceptionText(e));
        }
    }
    if (s.CreateVegetationBaseMap && !s.LasFileList.isEmpty())
        for (int32_t sym : {401000, 405000, 406000, 408000})
            s.SymbolHideList.push_back(sym);
    if (s.MapType == GeodataProcessingData::nmChIsom2017 && s.CH_ImportSwissTlm3DAmtlicheVermessung && CurrentKmd) {
        const LRect& r = s.CroppingRectangle;
        // Builds one area over the cropping rectangle in the shared object LMain. The first corner
        // is repeated as the fifth point to close the ring. Whatever LMain held before is lost.
        LMain.Init(401000, otArea, 0, 0);
        for (const TPoint& p : {TPoint{r.x1, r.y1}, TPoint{r.x2, r.y1}, TPoint{r.x2, r.y2}, TPoint{r.x1, r.y2},
                                TPoint{r.x1, r.y1}})
            LMain.AddPoint(p);
        CurrentKmd->AppendObject(vtNormal, 0, isNormal, true, true);
    }
    return result;
}

void ChangeClosedLineObjectsToAreaObjects(int32_t from, int32_t to)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        // Index entries count from 1, and nIndex itself is a valid entry.
        for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
            const TObjectIndex* e = kmd->Entry(l);
            if (!e || !e->IsLive() || e->Sym != from)
                continue;
            // Loads the object into LMain, which the tests and the change below work on. Two
            // points or fewer cannot enclose an area.
            if (!kmd->GetLMainObject(l) || LMain.nItem <= 2)
                continue;
            // Closed means that the first and last points are equal in both coordinates; a line
            // that ends even one unit away stays a line.
            const TPoint& f = LMain.Poly[0];
            const TPoint& last = LMain.Poly[LMain.nItem - 1];
            if (f.x != last.x || f.y != last.y)
                continue;
            // Symbol and object type change together before saving, so that the stored object is
            // an area and not a line carrying an area's symbol number.
            LMain.Sym = to;
            LMain.Otp = otArea;
            kmd->SaveObject(l, true, true);
        }
    } catch (const std::exception& e) {
        Report(QStringLiteral("GeodataSwitzerland.ChangeClosedLineObjectsToAreaObjects\r\n") + ExceptionText(e));
    }
}

}  // namespace GeodataSwitzerland
