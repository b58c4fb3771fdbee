// ImportOsm.h — OpenStreetMap XML (".osm") into the current map: nodes,
// ways and multipolygon relations become points, lines, areas with holes
// and texts, without a symbol, in import layers named from their tags; the
// layer names go into the cross-reference table.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"

class QIODevice;

namespace ImportOsm {

enum TOsmMemberType { mtNode, mtWay };
enum TOsmRoleType { rtOuter, rtInner, rtNone };

struct TOsmTag {
    QString key, value;
};
struct TOsmMember {
    TOsmMemberType memberType = mtNode;
    int64_t ref = 0;
    TOsmRoleType roleType = rtNone;
};
struct TOsmNode {
    int64_t id = 0;
    double lat = 0, lon = 0;
    std::vector<TOsmTag> OsmTagList;
    QString text;
    TPoint tpZelk{0, 0};
    bool Placed = false;      // tpZelk holds a position inside the drawing area
    QString ZelkLayer;
    uint32_t ZelkIndex = 0;
};
struct TOsmWay {
    int64_t id = 0;
    std::vector<int64_t> NodeRefList;
    std::vector<TOsmTag> OsmTagList;
    QString text;
    QString ZelkLayer;
    uint32_t ZelkIndex = 0;
    bool area = false, building = false, tunnel = false, bridge = false;
};
struct TOsmRelation {
    int64_t id = 0;
    std::vector<TOsmMember> MemberList;
    std::vector<TOsmTag> OsmTagList;
    QString text;
    QString ZelkLayer;
    bool area = false, building = false;
};
// One "bounds" or "bound" element.
struct TOsmExtent {
    double minlat = 0, minlon = 0, maxlat = 0, maxlon = 0;
};

// Everything one file holds, in file order.
struct TOsmData {
    std::vector<TOsmNode> Nodes;
    std::vector<TOsmWay> Ways;
    std::vector<TOsmRelation> Relations;
    std::vector<TOsmExtent> Extents;
    int64_t RecordCount = 0;
};

// The key lists: tags of a layer key are stored and name the layer, a text
// key gives the element's text. Both compare ignoring case.
const QStringList& OsmImportLayerKeys();
const QStringList& OsmImportTextKeys();
bool IsLayerKey(const QString& key);
bool IsTextKey(const QString& key);

// Limits on hostile files: no real OpenStreetMap file comes near them.
constexpr int OsmMaxDepth = 64;
constexpr qsizetype OsmMaxAttributeLength = 32760;

// Where reading stopped; Ok when the whole document was read.
struct TReadResult {
    bool Ok = true;
    int64_t Line = 0;
    QString Message;
};
// Reads the elements of an OpenStreetMap document in document order. No DTD
// is accepted (so no entity is declared or fetched); the records read before
// a fault stay in data. progress, when given, hears the position in the
// device now and then.
TReadResult ReadOsm(QIODevice& device, TOsmData& data, const std::function<void(qint64 position)>& progress = {});

// What one import made.
struct TImportResult {
    bool Read = false;           // the file could be opened
    TReadResult Reading;
    int64_t ObjectsCreated = 0;
    int64_t NodesOutside = 0;    // nodes without a place in the drawing area
    int64_t InnerRingsDropped = 0;   // holes that lie in no outer ring of their relation
    uint32_t FirstObject = 0;    // index of the first object made
};

// The file name ends with ".osm" and one of its first 11 lines starts with "<osm ".
bool CheckOsm(const QString& fileName);

// The dialog's choices.
struct TDialogChoice {
    QString CrtFile;                     // the table file to start from
    bool ConvertLayerToSymbol = true;
};
// Shows the dialog with the default table file; false when not OK. The
// interface installs it; without it the import runs with the default.
inline std::function<bool(TDialogChoice& choice)> DialogHook;
// The default table file: "Crt/OSM to OSM.kmdCrt" in the program folder.
QString DefaultCrtFile();

// Imports sFilename into the current map. sCrtFile (when not empty) is the
// table to start from; IsNewMapWizard: no dialog, no undo step, the wizard's
// layer renames, no conversion.
void Command(const QString& sFilename, const QString& sCrtFile, bool IsNewMapWizard);
// The steps after the questions: read, name the layers, make the objects.
TImportResult ImportFile(const QString& sFilename, bool IsNewMapWizard);

// The layer names of a file's records, as the import builds them.
void OsmTags2ZelkLayer(TOsmData& data);
// A layer name as the wizard renames it.
QString WizardLayerName(const QString& name);

}
