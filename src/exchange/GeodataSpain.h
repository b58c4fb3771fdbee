// GeodataSpain.h — the Spanish step of the geodata chain: a feature service
// answers the extent with GeoJSON whose features carry their map symbol code;
// the step makes the map objects directly, without a cross-reference table.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QString>

#include "exchange/GeodataProcessingData.h"

namespace GeodataSpain {

// The symbol number of a feature's code in the map type's symbol set.
int32_t TranslateSymbol(int32_t code, int32_t mapType, TIofSpecification spec);
// The EPSG code of the request: the grid's own, else 25830.
int32_t RequestSrid(int32_t gridZone);
// The service's address for the settings' extent; empty without a host.
QString RequestUrl(const GeodataProcessingData::TNewMapSettings& s, int32_t srid);
// The Spanish template of the map type, in the program's Templates folder.
QString TemplateFileName(int32_t mapType);

// One map object of a feature: rings of (easting, northing); areas have the
// outline first and holes after it.
struct TFeatureObject {
    qsizetype Feature = 0;   // index in the collection
    int32_t Sym = 0;
    uint8_t Otp = 0;
    std::vector<std::vector<std::pair<double, double>>> Rings;
};

// The answer is outside input: it is read whole before any object is made.
// More than this is refused.
constexpr qint64 MaxAnswerBytes = qint64(1) << 30;
constexpr qsizetype MaxCoordinates = 100'000'000;
// A coordinate list longer than one map object can hold (tests lower it).
inline qsizetype MaxObjectCoordinates = 4'000'000;

// The objects of a feature collection; a root of another type gives none
// and true. False with the reason when the text is no GeoJSON of the
// service's shape (wrong types, missing members, too large).
bool ReadFeatures(const QByteArray& json, int32_t mapType, TIofSpecification spec, std::vector<TFeatureObject>& objects,
                  qsizetype& featureCount, QString& reason);

// Appends the objects to the current document; the number appended.
qsizetype AppendObjects(const std::vector<TFeatureObject>& objects, qsizetype featureCount);

// Returns false: the chain does not use the result.
bool Command(GeodataProcessingData::TNewMapSettings& s);

}  // namespace GeodataSpain
