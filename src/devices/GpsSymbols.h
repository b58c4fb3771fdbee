// GpsSymbols.h — the names of a handheld receiver's waypoint symbols.
#pragma once
#include <cstdint>
#include <QString>

// The receiver's name of a symbol number; "undefined" outside the table's
// five runs (0-37, 150-179, 8192-8223, 8226-8254, 16384-16402).
QString GpsSymbolName(int32_t number);
