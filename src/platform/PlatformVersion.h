// PlatformVersion.h — the program's own version, fixed when it is built
// (it stands in for the version resource of the program file).
#pragma once
#include <cstdint>
#include <QString>

namespace Platform {

struct TFileVersion {
    uint16_t Major, Minor, Release, Build;
};

// The four numbers of the program's file version.
TFileVersion ProgramFileVersion();

// Version text for the command line: the four numbers joined by ".".
QString ProgramVersionText();

}
