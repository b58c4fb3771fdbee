// WmsCapabilities.h — the WMS and WMTS capabilities readers. A server's
// answer is outside input: the parser fetches nothing, expands entities only
// within a limit and refuses documents above MaxCapabilitiesBytes.
#pragma once
#include <cstdint>
#include <QByteArray>
#include <QString>

class TWmsServer;

namespace WmsCapabilities {

constexpr qint64 MaxCapabilitiesBytes = 32 * 1024 * 1024;

// Fills the server from a WMS 1.1.1 or 1.3.0 document. mapEpsg is the EPSG
// code of the current map's grid (0: none), whose bounding box gives the
// server's extent. A document that cannot be read is reported once and
// leaves the server as it was; false then.
bool ReadWms(const QByteArray& document, TWmsServer& server, int32_t mapEpsg);

// Fills the server's WMTS records from a WMTS 1.0.0 document. northingFirst:
// the current map's grid writes the northing first.
bool ReadWmts(const QByteArray& document, TWmsServer& server, bool northingFirst);
bool ReadWmtsFile(const QString& fileName, TWmsServer& server, bool northingFirst);

}
