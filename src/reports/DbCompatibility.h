// DbCompatibility.h — the database engines this computer offers, and the
// database link's step after a map is opened.
#pragma once

class QString;

namespace DbCompatibility {

// The engine facts of Map Information. Neither engine exists on this
// platform, so each says s_NotInstalled.
QString GetAdoVersion();
QString GetAccessDatabaseEngine();

// Called once after a map has been opened; the link reads nothing more.
void OnMapOpened();

}
