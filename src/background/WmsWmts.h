// WmsWmts.h — the WMS/WMTS server list and its log. The online map services
// are not built yet: loading the list and deleting the log do nothing.
#pragma once

class TWmsWmts {
public:
    static void DeleteLogFile() {}
    static void LoadIniFiles(bool /*reload*/) {}
};
