#include "platform/PlatformVersion.h"

namespace Platform {

TFileVersion ProgramFileVersion() {
    return {ZELK_VERSION_MAJOR, ZELK_VERSION_MINOR, ZELK_VERSION_RELEASE, ZELK_VERSION_BUILD};
}

QString ProgramVersionText() {
    const TFileVersion v = ProgramFileVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

}
