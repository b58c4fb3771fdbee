// ImportOsmObjects.h — inside the OpenStreetMap import: the map objects made
// from one file's records, shared by the element and multipolygon passes.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>
#include <QHash>
#include <QString>

#include "exchange/ImportOsm.h"

class TKmd;

namespace ImportOsm {

class TOsmObjectMaker {
public:
    TOsmObjectMaker(TKmd& kmd, TOsmData& data, bool wizard, TImportResult& result);

    // Every node's map position (tpZelk), for the points and for the ways.
    void PlaceNodes();
    void OsmNodes2Zelk();
    void OsmWays2Zelk();
    void OsmRelationsMultiPolygon2Zelk();

    // The import-layer number of a name after the wizard's renames; with add
    // the layer is registered and put into the cross-reference table.
    int32_t GetOsmLayerNumber(const QString& name, bool add);

    // The indices of the objects made, for the selection after the batch.
    std::vector<uint32_t> Made;

private:
    // The first node of an id, null when there is none.
    const TOsmNode* NodeById(int64_t id) const;
    // The first way record of an id, null when there is none.
    const TOsmWay* WayById(int64_t id) const;
    // The placed positions of a way's nodes, missing ones skipped.
    std::vector<TPoint> WayPoints(const TOsmWay& way) const;
    // Appends LMain in the layer; false when it could not be written.
    bool Append(int32_t layer);
    void Progress(int64_t record);

    TKmd& Kmd;
    TOsmData& Data;
    bool Wizard;
    TImportResult& Result;
    bool NodesSorted = false, WaysSorted = false;
    std::unordered_map<int64_t, uint32_t> NodeIndex, WayIndex;   // only for unsorted records
    QHash<QString, int32_t> Layers;
};

}
