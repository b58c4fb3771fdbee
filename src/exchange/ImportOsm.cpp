// ImportOsm.cpp — OpenStreetMap records into layer names and map objects, and
// the import command around them.
#include "exchange/ImportOsm.h"

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/GpsOffset.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "exchange/ConvertLayers.h"
#include "exchange/ImportOsmObjects.h"
#include "exchange/ImportSelection.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "symbols/CrtFile.h"

namespace ImportOsm {

namespace {

// Turns the records of an OpenStreetMap file into objects of the current map. Command settles the
// grid and the conversion table, switches undo off and runs ImportFile, which reads the records,
// names and registers the layers, places the nodes and then makes objects from relations, nodes
// and ways. That order matters: the node and way makers look up layers without adding any, and use
// node positions computed before. They build an object in the shared LMain and find its index in
// MainObjectIndex. Afterwards Command stores the undo step and converts the layers to symbols or
// saves the table.
constexpr int OsmHelpContext = 1127;
// Command offers the coordinate system dialog at this grid zone value and ends if it is still set
// afterwards.
constexpr int32_t OsmNoGrid = 1000;
// Beyond this many new objects the selection is cleared, not drawn.
constexpr uint32_t OsmMaxKeptSelection = 200;

// Joins the tags in list order: highway=primary and lanes=2 give "_highway_primary_lanes_2", so
// the same tags in another order make another layer. Without tags, a way becomes "way_undefined",
// the name OsmWays2Zelk skips.
QString OsmTagParts(const std::vector<TOsmTag>& tags) {
    if (tags.empty())
        return QStringLiteral("_undefined");
    QString s;
    for (const TOsmTag& t : tags)
        s += QLatin1Char('_') + t.key + QLatin1Char('_') + t.value;
    return s;
}

bool OsmIsRoadLayer(const QString& layer) {
    return layer.contains(QLatin1String("highway")) || layer.contains(QLatin1String("railway"))
           || layer.contains(QLatin1String("cycleway")) || layer.contains(QLatin1String("route"));
}

// A way without nodes counts as open; a way with a single node counts as closed, since its first
// and last reference are the same.
bool OsmIsOpen(const TOsmWay& w) { return w.NodeRefList.empty() || w.NodeRefList.front() != w.NodeRefList.back(); }

void OsmHourGlass(bool on) {
    if (Files::FilesHooks().HourGlass)
        Files::FilesHooks().HourGlass(on);
}

// The names OsmTags2ZelkLayer gives, with the registration left to the caller.
// Names repeat over thousands of elements: they share one copy.
class TOsmNamePool {
public:
    QString operator()(const QString& name) {
        const auto it = Names.constFind(name);
        if (it != Names.constEnd())
            return *it;
        Names.insert(name);
        return name;
    }

private:
    QSet<QString> Names;
};

// Passes reg the names under which objects and texts may be stored. The node and way makers build
// the same names again, with the same suffix rules, and only look them up, so a change to a suffix
// here must be made there too.
template <class Register>
void OsmNameLayers(TOsmData& data, Register reg) {
    TOsmNamePool pool;
    for (TOsmNode& n : data.Nodes) {
        n.ZelkLayer = pool(QStringLiteral("node") + OsmTagParts(n.OsmTagList));
        reg(n.ZelkLayer);
        if (!n.text.isEmpty())
            reg(n.ZelkLayer + QStringLiteral("_text"));
    }
    // An id may occur more than once, so it leads to the positions of all its ways, in file order.
    std::unordered_map<int64_t, std::vector<size_t>> ways;
    for (size_t k = 0; k < data.Ways.size(); ++k)
        ways[data.Ways[k].id].push_back(k);
    for (TOsmRelation& r : data.Relations) {
        if (!r.area || r.MemberList.empty())
            continue;
        const TOsmMember* outer = &r.MemberList.front();
        for (const TOsmMember& m : r.MemberList)
            if (m.roleType == rtOuter) {
                outer = &m;
                break;
            }
        const auto it = ways.find(outer->ref);
        if (it != ways.end())
            for (const size_t k : it->second) {
                // The tags are taken over only while the relation has none and the text only while
                // it is empty, so the first way that has them wins; building is set as soon as one
                // of the ways is a building.
                const TOsmWay& w = data.Ways[k];
                if (r.OsmTagList.empty())
                    r.OsmTagList = w.OsmTagList;
                if (w.building)
                    r.building = true;
                if (r.text.isEmpty())
                    r.text = w.text;
            }
        // Areas from relations share the "way" names: building=yes with the building flag set
        // gives "way_building_yes_building".
        r.ZelkLayer = pool(QStringLiteral("way") + OsmTagParts(r.OsmTagList)
                           + (r.building ? QStringLiteral("_building") : QString()));
        reg(r.ZelkLayer);
        if (!r.text.isEmpty())
            reg(r.ZelkLayer + (r.area || r.building ? QStringLiteral("_centroidtext") : QStringLiteral("_text")));
    }
    for (TOsmWay& w : data.Ways) {
        w.ZelkLayer = pool(QStringLiteral("way") + OsmTagParts(w.OsmTagList)
                           + (w.building ? QStringLiteral("_building") : QString()));
        // The tunnel or bridge suffix goes into the registered name but not into ZelkLayer, so the
        // text layer stays without it. A way that is both counts as a tunnel.
        reg(w.tunnel ? w.ZelkLayer + QStringLiteral("_tunnel")
                     : w.bridge ? w.ZelkLayer + QStringLiteral("_bridge") : w.ZelkLayer);
        if (w.text.isEmpty())
            continue;
        if (!w.area && !w.building && (OsmIsOpen(w) || OsmIsRoadLayer(w.ZelkLayer)))
            reg(w.ZelkLayer + QStringLiteral("_text"));
        else
            reg(w.ZelkLayer + QStringLiteral("_centroidtext"));
    }
}

// A closed road, such as a roundabout, stays a line, while another closed way becomes an area. An
// area or building flag makes an area even of an open way. ZelkLayer has to be set before the
// call.
bool OsmIsLine(const TOsmWay& w) {
    if (w.area || w.building)
        return false;
    return OsmIsOpen(w) || OsmIsRoadLayer(w.ZelkLayer);
}

// A text object of the area or line now in LMain; false when it has none.
void OsmTextFromLMain(const QString& text, bool line) {
    if (line) {
        LMain.Otp = otLineText;
        LMain.Sym = -1;
        const TPoint first = LMain.Poly[0], last = LMain.Poly[LMain.nItem - 1];
        // Line texts read left to right.
        if ((last.x & CoordinateMask) < (first.x & CoordinateMask))
            std::reverse(LMain.Poly.begin(), LMain.Poly.begin() + LMain.nItem);
        LMain.Text = text;
        return;
    }
    // The centroid has to be taken first, because NewTextObject puts the text in place of the
    // outline in LMain. Points 1 to 4 then repeat the anchor.
    const TPoint c = LMain.GetCentroidFromCoordinates();
    LMain.NewTextObject(-1, TPoint{c.x & CoordinateMask, c.y & CoordinateMask}, text);
    for (uint32_t k = 1; k < 5; ++k)
        LMain.Poly[k] = LMain.Poly[0];
}

// Tests the four corners of the extent, not its inside. One corner that cannot be converted or
// falls out of bounds is enough to open the offset dialog, once per extent; a standard exception
// is reported and the import goes on.
void OsmCheckExtent(TScaleAndCooSystem& cs, const TOsmExtent& x) {
    try {
        TCooTransformation tr;
        const double lats[2] = {x.minlat, x.maxlat}, lons[2] = {x.minlon, x.maxlon};
        bool outside = false;
        for (const double lat : lats)
            for (const double lon : lons) {
                double e = 0, n = 0, z = 0;
                if (!tr.CalculateCoo(lat, lon, 0, e, n, z, cs.GridZone, false) || !TestInOfBoundsRw(cs, e, n))
                    outside = true;
            }
        if (!outside)
            return;
        // The offset dialog proposes from the reference point: the extent's centre.
        const double lat = (x.minlat + x.maxlat) / 2, lon = (x.minlon + x.maxlon) / 2;
        CooSystem::SetGpsRefPtGlobal(lat, lon);
        double e = 0, n = 0, z = 0;
        if (tr.CalculateCoo(lat, lon, 0, e, n, z, cs.GridZone, false))
            CooSystem::SetGpsRefPtLocal(e, n);
        GpsOffset::Command();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ImportOsmDlg.CheckOsmExtent"), ExceptionText(e));
    }
}

}  // namespace

// ---- the object maker

TOsmObjectMaker::TOsmObjectMaker(TKmd& kmd, TOsmData& data, bool wizard, TImportResult& result)
    : Kmd(kmd), Data(data), Wizard(wizard), Result(result) {
    // Files are written sorted by id: then a binary search needs no table.
    auto byId = [](const auto& list, std::unordered_map<int64_t, uint32_t>& index) {
        if (std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.id < b.id; }))
            return true;
        index.reserve(list.size());
        // try_emplace keeps the position stored first, so duplicates resolve as in the sorted
        // case, where lower_bound finds the first of equal ids. Positions are stored, so the lists
        // must not be reordered or shortened while the maker is in use.
        for (size_t k = 0; k < list.size(); ++k)
            index.try_emplace(list[k].id, uint32_t(k));
        return false;
    };
    NodesSorted = byId(data.Nodes, NodeIndex);
    WaysSorted = byId(data.Ways, WayIndex);
}

namespace {

// The first record of the id, as a linear search finds it.
template <class T>
const T* OsmFind(const std::vector<T>& list, bool sorted, const std::unordered_map<int64_t, uint32_t>& index,
                 int64_t id) {
    // The pointer leads into the list and holds until the list is resized; null means that the id
    // is not there.
    if (sorted) {
        const auto it = std::lower_bound(list.begin(), list.end(), id, [](const T& e, int64_t v) { return e.id < v; });
        return it != list.end() && it->id == id ? &*it : nullptr;
    }
    const auto it = index.find(id);
    return it == index.end() ? nullptr : &list[it->second];
}

}  // namespace

const TOsmNode* TOsmObjectMaker::NodeById(int64_t id) const { return OsmFind(Data.Nodes, NodesSorted, NodeIndex, id); }

const TOsmWay* TOsmObjectMaker::WayById(int64_t id) const { return OsmFind(Data.Ways, WaysSorted, WayIndex, id); }

// Leaves out references to nodes that are missing or were not placed: five references with two
// such nodes give three points, joined directly. The result can be empty, and PlaceNodes has to
// run first.
std::vector<TPoint> TOsmObjectMaker::WayPoints(const TOsmWay& way) const {
    std::vector<TPoint> points;
    points.reserve(way.NodeRefList.size());
    for (const int64_t ref : way.NodeRefList)
        if (const TOsmNode* n = NodeById(ref); n && n->Placed)
            points.push_back(n->tpZelk);
    return points;
}

int32_t TOsmObjectMaker::GetOsmLayerNumber(const QString& name, bool add) {
    // In the wizard several names fall together, so the cache is keyed by the changed name.
    const QString n = Wizard ? WizardLayerName(name) : name;
    const auto it = Layers.constFind(n);
    // A stored 0 answers a plain lookup, but with add set the layer is asked for again, and the
    // new number replaces the 0.
    if (it != Layers.constEnd() && (it.value() != 0 || !add))
        return it.value();
    const int32_t number = GetImpLayerNumber(n, add);
    if (add)
        CrtFile::FindAddLayer2Crt(n);
    Layers.insert(n, number);
    return number;
}

// The caller fills LMain first. On success MainObjectIndex.Index is the new object, to be read
// before the next Append; the number goes into Made for the selection at the end of ImportFile.
bool TOsmObjectMaker::Append(int32_t layer) {
    if (!Kmd.AppendObject(0, int16_t(layer), isNormal, true, true))
        return false;
    Made.push_back(MainObjectIndex.Index);
    ++Result.ObjectsCreated;
    return true;
}

// Reports at record 0 and then once in 1024 records, so the display costs the loop little.
void TOsmObjectMaker::Progress(int64_t record) {
    if (record % 1024 == 0)
        LongWork::Progress(int(std::min<int64_t>(Result.ObjectsCreated, INT32_MAX)),
                           int(std::min<int64_t>(record, INT32_MAX)));
}

void TOsmObjectMaker::PlaceNodes() {
    TScaleAndCooSystem& cs = *Kmd.ScaleCs;
    const TRealWorldToMap toMap(cs);
    TCooTransformation tr;
    for (TOsmNode& n : Data.Nodes) {
        n.Placed = false;
        // NaN would pass the two range comparisons, since they are false for it, so finiteness is
        // tested separately. Latitude 90 and longitude 180 themselves are accepted. The continue
        // keeps the node from being counted twice.
        if (!std::isfinite(n.lat) || !std::isfinite(n.lon) || std::fabs(n.lat) > 90 || std::fabs(n.lon) > 180) {
            ++Result.NodesOutside;
            continue;
        }
        // One try for each node: a conversion that throws a standard exception costs this node,
        // not the rest, and the node is counted below like one out of bounds.
        try {
            double e = 0, y = 0, z = 0;
            TPoint p{0, 0};
            if (tr.CalculateCoo(n.lat, n.lon, 0, e, y, z, cs.GridZone, false) && std::isfinite(e) && std::isfinite(y)
                && TestInOfBoundsRw(cs, e, y) && toMap.Map(e, y, p)) {
                n.tpZelk = TPoint{p.x & CoordinateMask, p.y & CoordinateMask};
                n.Placed = true;
            }
        } catch (const std::exception&) {
        }
        if (!n.Placed)
            ++Result.NodesOutside;
    }
}

void TOsmObjectMaker::OsmNodes2Zelk() {
    try {
        for (size_t k = 0; k < Data.Nodes.size(); ++k) {
            TOsmNode& n = Data.Nodes[k];
            Progress(int64_t(k));
            // Nodes without tags make no object of their own; ways still use their positions.
            if (n.OsmTagList.empty() || !n.Placed)
                continue;
            LMain.Init(-1, otPoint, 0, 0);
            LMain.AddPoint(n.tpZelk);
            if (!Append(GetOsmLayerNumber(n.ZelkLayer, false)))
                continue;
            // Taken before the text is appended, which moves MainObjectIndex on.
            n.ZelkIndex = MainObjectIndex.Index;
            // Of neighbouring records with one id only the first can get a text; the point objects
            // are made for each of them.
            if (n.text.isEmpty() || (k > 0 && Data.Nodes[k - 1].id == n.id))
                continue;
            LMain.NewTextObject(-1, n.tpZelk, n.text);
            for (uint32_t i = 1; i < 5; ++i)
                LMain.Poly[i] = n.tpZelk;
            Append(GetOsmLayerNumber(n.ZelkLayer + QStringLiteral("_text"), false));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ImportOsmDlg.OsmNodes2Zelk"), ExceptionText(e));
    }
}

void TOsmObjectMaker::OsmWays2Zelk() {
    try {
        for (size_t k = 0; k < Data.Ways.size(); ++k) {
            TOsmWay& w = Data.Ways[k];
            Progress(int64_t(k));
            // The name of a way with neither tags nor the building flag. An untagged building is
            // "way_undefined_building" and does go on to become an object.
            if (w.ZelkLayer == QLatin1String("way_undefined"))
                continue;
            const std::vector<TPoint> points = WayPoints(w);
            if (points.empty())
                continue;
            // Decided once, so that the object, the kind of text and the text layer agree.
            const bool line = OsmIsLine(w);
            LMain.Init(-1, line ? otLine : otArea, 0, 0);
            for (const TPoint& p : points)
                LMain.AddPoint(p);
            const QString layer = w.tunnel ? w.ZelkLayer + QStringLiteral("_tunnel")
                                  : w.bridge ? w.ZelkLayer + QStringLiteral("_bridge")
                                             : w.ZelkLayer;
            if (!Append(GetOsmLayerNumber(layer, false)))
                continue;
            w.ZelkIndex = MainObjectIndex.Index;
            if (w.text.isEmpty() || (k > 0 && Data.Ways[k - 1].id == w.id))
                continue;
            // Works on the points the way left in LMain, so nothing may refill LMain between the
            // Append above and this call.
            OsmTextFromLMain(w.text, line);
            Append(GetOsmLayerNumber(w.ZelkLayer + (line ? QStringLiteral("_text") : QStringLiteral("_centroidtext")), false));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ImportOsmDlg.OsmWays2Zelk"), ExceptionText(e));
    }
}

// ---- names

QString WizardLayerName(const QString& name) {
    // The rules run in order: "way_building_yes_building_centroidtext" ends as "DELETE" because
    // the text rule comes before the building rule, while "way_building_yes_building" becomes
    // "way_building".
    QString n = name;
    if (n == QLatin1String("way_natural_mountain_range_place_region"))
        n = QStringLiteral("DELETE");
    if (n.endsWith(QLatin1String("_text")) || n.endsWith(QLatin1String("_centroidtext")))
        n = QStringLiteral("DELETE");
    if (n.endsWith(QLatin1String("_building")))
        n = n.startsWith(QLatin1String("node_")) ? QStringLiteral("node_building") : QStringLiteral("way_building");
    if (n.contains(QLatin1String("relation_")))
        n.replace(QLatin1String("relation_"), QLatin1String("way_"));
    return n;
}

// Sets the names without creating any layer: the callback ignores them.
void OsmTags2ZelkLayer(TOsmData& data) {
    OsmNameLayers(data, [](const QString&) {});
}

// ---- the file

bool CheckOsm(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".osm"), Qt::CaseInsensitive))
        return false;
    try {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot open the file");
        // A line of a real file is short; a longer one is read in pieces.
        for (int line = 0; line < 11 && !f.atEnd(); ++line) {
            // A piece counts as one of the eleven lines. The tag has to open its line and be
            // followed by a blank.
            const QByteArray l = f.readLine(65536);
            if (l.startsWith("<osm "))
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        // An unreadable file is the user's matter, not an internal fault: the dispatcher says it cannot import it.
        SilentErrorLog(QStringLiteral("ImportOsmDlg.CheckOsm: ") + fileName + QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

QString DefaultCrtFile() {
    return Platform::ProgramDataFolder() + QStringLiteral("/Crt/OSM to OSM.kmdCrt");
}

TImportResult ImportFile(const QString& sFilename, bool IsNewMapWizard) {
    TImportResult result;
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return result;
    // One past the present index: with nIndex at 500 it is 501, and Command later converts layers
    // from there on, leaving older objects alone.
    result.FirstObject = kmd->nIndex + 1;
    TOsmData data;
    {
        QFile f(sFilename);
        // Kilobytes: a file of any size fits the counter.
        const int total = int(std::min<qint64>(f.size() / 1024, INT32_MAX));
        LongWork::ShowProgressOnStatusBar(s_ReadingFile + QStringLiteral("..."), QString(), total, 10, false);
        if (!f.open(QIODevice::ReadOnly)) {
            LongWork::CloseProgress();
            ErrorMessage(s_CannotRead + QStringLiteral("\r\n") + InDoubleQuotes(sFilename), f.errorString(), OsmHelpContext);
            return result;
        }
        result.Read = true;
        result.Reading = ReadOsm(f, data, [total](qint64 position) {
            // Capped at the total, which for a file of 5000000 bytes is 4882.
            const int kb = int(std::min<qint64>(position / 1024, total));
            LongWork::Progress(kb, kb);
        });
    }
    LongWork::CloseProgress();
    // What was read before a fault is still imported; the fault is reported once.
    if (!result.Reading.Ok)
        ErrorMessage(s_CannotRead + QStringLiteral("\r\n") + InDoubleQuotes(sFilename),
                     QStringLiteral("Line %1: %2").arg(result.Reading.Line).arg(result.Reading.Message), OsmHelpContext);
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    // Comes before PlaceNodes, so that the nodes are converted with the settings the offset dialog
    // leaves behind.
    for (const TOsmExtent& x : data.Extents)
        OsmCheckExtent(cs, x);

    LongWork::ShowProgressOnStatusBar(s_Importing, s_ObjImported, int(std::min<int64_t>(data.RecordCount, INT32_MAX)),
                                      100, false);
    TOsmObjectMaker maker(*kmd, data, IsNewMapWizard, result);
    try {
        // Adds the layers up front; the node and way makers later ask with add false. If naming
        // throws, that is reported and the import goes on with the layers made so far.
        OsmNameLayers(data, [&](const QString& name) { maker.GetOsmLayerNumber(name, true); });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ImportOsmDlg.OsmTags2ZelkLayer"), ExceptionText(e));
    }
    maker.PlaceNodes();
    {
        TKmd::TObjectBatch batch(*kmd);
        maker.OsmRelationsMultiPolygon2Zelk();
        maker.OsmNodes2Zelk();
        maker.OsmWays2Zelk();
    }
    // Toggling selects the new objects, as they start out unselected; Command has cleared the
    // older selection before.
    for (const uint32_t l : maker.Made)
        if (l != 0)
            ObjectIteration::ToggleObjectSelection(l);
    if (SelectedObjectCount >= 2)
        SingleSelectedObject = 0;
    LongWork::CloseProgress();
    if (result.InnerRingsDropped > 0)
        SilentErrorLog(QStringLiteral("ImportOsm: %1 inner rings outside every outer ring of their relation not imported: ")
                           .arg(result.InnerRingsDropped)
                       + sFilename);
    if (result.NodesOutside > 0 && !IsNewMapWizard)
        ErrorMessage(s_Warning + QStringLiteral(": ") + s_ObjectsReachingOutside + QStringLiteral("\r\n")
                         + s_ObjectsNotImported,
                     QString(), 0, false);
    return result;
}

void Command(const QString& sFilename, const QString& sCrtFile, bool IsNewMapWizard) {
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    QString crt;
    if (!sCrtFile.isEmpty()) {
        crt = sCrtFile;
        if (!QFileInfo::exists(crt)) {
            SilentErrorLog(QStringLiteral("ImportOsmDlg.Command: Crt file not found! ") + crt);
            ErrorMessage(QStringLiteral("The symbol table file \"%1\" was not found: the OpenStreetMap data is imported "
                                        "without it.")
                             .arg(QDir::toNativeSeparators(crt)),
                         QString(), 0, false);
            // Cleared, but sCrtFile stays set, so the table of the dialog does not take its place
            // below.
            crt.clear();
        }
    }
    if (!Files::EnsureFileSaved())
        return;
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    if (cs.GridZone == OsmNoGrid)
        CooSystem::Command(false);
    // Positions need a grid: without one nothing can be placed.
    if (cs.GridZone == OsmNoGrid)
        return;
    TDialogChoice choice;
    if (!IsNewMapWizard) {
        choice.CrtFile = DefaultCrtFile();
        if (DialogHook && !DialogHook(choice))
            return;
        if (sCrtFile.isEmpty())
            crt = choice.CrtFile;
    }
    // No early return follows, so the hourglass and the undo flag changed here are put back
    // further down.
    OsmHourGlass(true);
    ObjectIteration::DeselectAllObjects();
    // The table starts from the file; a default that was never delivered leaves it as it is.
    if (!crt.isEmpty() && QFileInfo::exists(crt))
        CrtFile::LoadCrt(crt);
    // Undo is off while objects are appended one by one; StoreAppendUndo then records the import
    // as a whole, once the former setting is back.
    const bool undoWas = Undo::UndoEnabled;
    Undo::UndoEnabled = false;
    TImportResult result;
    try {
        result = ImportFile(sFilename, IsNewMapWizard);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("ImportOsmDlg.Command: ") + ExceptionText(e));
        ErrorMessage(QStringLiteral("The import of the OSM file \"%1\" stopped: %2. The objects read before it stay.")
                         .arg(QDir::toNativeSeparators(sFilename), ExceptionText(e)),
                     QString(), 0, false);
    }
    Undo::UndoEnabled = undoWas;
    try {
        // The map wizard gets neither an undo step nor the limit on the selection.
        if (!IsNewMapWizard && result.ObjectsCreated > 0) {
            ImportSelection::StoreAppendUndo();
            ImportSelection::KeepSelection(OsmMaxKeptSelection);
        }
        // A file that was read but gave nothing ends here, without saving a table; in the wizard
        // the last branch saves it even then.
        if (result.Read && result.ObjectsCreated == 0 && !IsNewMapWizard) {
            // A fault in the file or nodes off the drawing area were told already.
            if (result.Reading.Ok && result.NodesOutside == 0)
                ErrorMessage(QStringLiteral("The OSM file \"%1\" gave no object: it holds no node or way that could "
                                            "be imported.")
                                 .arg(QDir::toNativeSeparators(sFilename)),
                             QString(), 0, false);
        } else if (result.Read && !IsNewMapWizard && choice.ConvertLayerToSymbol) {
            // As Map > Convert Imported Layers to Symbols does: the table as it
            // stands, for the objects of this import; kept beside the map.
            CrtFile::SaveCrt(true);
            std::vector<ConvertLayer::TRow> rows;
            for (const CrtFile::TCrt& e : CrtFile::CrtTable) {
                int32_t n = 0;
                // The symbol is the first word of the entry: "101.0 Road" gives "101.0". Entries
                // whose word is neither "-1" nor a symbol number are left out.
                const QString sym = e.Symbol.trimmed().section(QLatin1Char(' '), 0, 0);
                if (sym == QLatin1String("-1") || TryStrToSym(sym, n))
                    rows.push_back(ConvertLayer::TRow{e.Layer, sym});
            }
            // The table the import builds names its layers without a symbol
            // (0.0): only a delivered or loaded table assigns any.
            const bool anySymbol = std::any_of(rows.begin(), rows.end(), [](const ConvertLayer::TRow& r) {
                int32_t n = 0;
                return TryStrToSym(r.Symbol, n) && n != 0;
            });
            if (anySymbol)
                ConvertLayer::ConvertLayers(rows, result.FirstObject != 0 ? result.FirstObject : 1, 10000);
            else
                InfoMessage(QStringLiteral("No conversion table assigns symbols to the imported layers: the objects "
                                           "keep their layers without symbols. Map > Convert Imported Layers to "
                                           "Symbols converts them by a table later."),
                            QString(), 0);
        } else if (result.Read) {
            // Kept beside the map for a later conversion; a name is asked of
            // no one who did not ask to save a table.
            CrtFile::SaveCrt(true);
        }
    } catch (const std::exception& e) {
        // An exception caught here comes from the undo step, the conversion or saving the table;
        // the objects are already in the map.
        SilentErrorLog(QStringLiteral("ImportOsmDlg.Command: ") + ExceptionText(e));
        ErrorMessage(QStringLiteral("The import of the OSM file \"%1\" stopped: %2. The objects read before it stay.")
                         .arg(QDir::toNativeSeparators(sFilename), ExceptionText(e)),
                     QString(), 0, false);
    }
    OsmHourGlass(false);
    kmd->FlushWork();
}

}  // namespace ImportOsm
