#include "foundation/Misc.h"

#include "platform/PlatformVersion.h"

QString GetZelkVersion() { return Platform::ProgramVersionText(); }

int GetZelkBuildNumber() {
    const Platform::TFileVersion v = Platform::ProgramFileVersion();
    return int(v.Release) * 65536 + int(v.Build);
}

QString GetProgramTitle() {
    return QStringLiteral("ZELK ") + GetZelkVersion() + QStringLiteral(" - ") +
           QStringLiteral("Ruzadidazazo") + QStringLiteral(" 64-bit");
}
