// GeodataSweden.h — the Swedish step of the geodata chain: the user chose the
// point clouds and GeoPackage files; the step adds the contour template and
// the symbol lists, and tells the wizard's web map where the data lies.
#pragma once
#include <QString>
#include <QStringList>

#include "exchange/GeodataProcessingData.h"

namespace GeodataSweden {

// Returns false: the chain does not use the result.
bool Command(GeodataProcessingData::TNewMapSettings& s);

// "#map=zoom/latitude/longitude" of the centre of the files' joint extent;
// lasCount and gpkgCount entries of the two name lists are taken (the rows
// of the wizard's two lists).
QString GetOsmQueryFromData(int lasCount, const QStringList& lasNames, int gpkgCount, const QStringList& gpkgNames);

}  // namespace GeodataSweden
