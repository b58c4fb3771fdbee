/*
 * Answers the program's version from numbers the build defines, or from an override that tests
 * set; the number, text and presence calls all read the same two override variables.
 */
#include "platform/PlatformVersion.h"

namespace Platform {
namespace {

constexpr TFileVersion BuiltVersion = {ZELK_VERSION_MAJOR, ZELK_VERSION_MINOR, ZELK_VERSION_RELEASE,
                                       ZELK_VERSION_BUILD};
// Overridden with an empty OverrideVersion stands for no version information, and the text is then
// 0.0.0.0.
bool Overridden = false;
std::optional<TFileVersion> OverrideVersion;

}  // namespace

TFileVersion ProgramFileVersion() {
    if (Overridden)
        return OverrideVersion.value_or(TFileVersion{0, 0, 0, 0});
    return BuiltVersion;
}

QString ProgramVersionText() {
    const TFileVersion v = ProgramFileVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

bool HasVersionResource() { return !Overridden || OverrideVersion.has_value(); }

void SetVersionResourceForTests(std::optional<TFileVersion> version) {
    Overridden = true;
    OverrideVersion = version;
}

void ResetVersionResource() {
    Overridden = false;
    OverrideVersion.reset();
}

}
