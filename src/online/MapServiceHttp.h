// MapServiceHttp.h — the map servers' and the web elevation service's
// requests through the program's shared HTTP client: the background maps and
// the elevation products ask them of the online part with hooks.
#pragma once
#include <QString>
#include <QStringList>

namespace MapServiceHttp {

// Whether a request to host, which resolves to addresses, goes around the
// proxy by the bypass list (lower-case patterns, "*" at either end). Throws
// on an address the private-range check cannot read.
bool ProxyBypassed(const QString& host, const QStringList& addresses, const QStringList& bypassList);

}

// The map servers' GETs, token requests and proxy; the web elevation
// service's POSTs.
void InstallMapServiceHttpHooks();
