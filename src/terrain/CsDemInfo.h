// CsDemInfo.h — the rows of the elevation-model information: the model file
// loaded, and the model embedded in the map file or in a background map.
#pragma once
#include <utility>
#include <vector>
#include <QString>

class TDem;
struct TDemHeader;

namespace DemInfo {

using TRows = std::vector<std::pair<QString, QString>>;

struct TLists {
    bool ShowFile = false;       // a model file is loaded and exists
    bool ShowEmbedded = false;   // embedded in the map or lent by a background map
    TRows File, Embedded;
    QString FilePath;            // the hint over the file name
};

// Whether the information has anything to show.
bool HasModel(const TDem& dem);
// The header rows shared by both lists, from version to highest height.
TRows HeaderRows(const TDemHeader& h);
// Both lists. The embedded model's header is read by loading it for a moment
// in place of a loaded file; the model is put back as it was in every case,
// and the document is not marked changed by the look.
TLists Collect(TDem& dem);

}
