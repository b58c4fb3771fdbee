// DbCompatibility.cpp — database-engine facts.
#include "reports/DbCompatibility.h"

#include "languages/Strings.h"

namespace DbCompatibility {

QString GetAdoVersion() { return s_NotInstalled; }

QString GetAccessDatabaseEngine() { return s_NotInstalled; }

// InstallDbPart calls this from its Shown step, so it must exist though empty.
void OnMapOpened() {}

}
