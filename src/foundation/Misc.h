// Misc.h — the program's version and title, and small helpers many units share.
#pragma once
#include <QString>

// The four numbers of the file version joined by ".".
QString GetZelkVersion();
// Release × 65536 + build.
int GetZelkBuildNumber();
// "ZELK ", the version, " - ", "Ruzadidazazo", " 64-bit": the caption of every box.
QString GetProgramTitle();
