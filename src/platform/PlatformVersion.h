// PlatformVersion.h — the program's own version, fixed when it is built
// (it stands in for the version resource of the program file).
#pragma once
#include <cstdint>
#include <optional>
#include <QString>

namespace Platform {

struct TFileVersion {
    uint16_t Major, Minor, Release, Build;
};

// The four numbers of the program's file version.
TFileVersion ProgramFileVersion();

// Version text for the command line: the four numbers joined by ".".
QString ProgramVersionText();

// The texts of the version information beside the numbers.
inline const QString ProgramCompanyName = QStringLiteral("Zelk Software");
inline const QString ProgramLegalCopyright =
    QStringLiteral("Copyright \u00A9 2003-2023 Zelk Software, all rights reserved");
inline const QString ProgramFileDescription = QStringLiteral("ZELK Ruzadidazazo");
inline const QString ProgramProductName = QStringLiteral("ZELK");
inline const QString ProgramInternalName = QStringLiteral("zelk");
// The build date shown with the title.
inline const QString ProgramBuildDate = QStringLiteral("2023-11-27");

// False only while a test pretends the program has no version information.
bool HasVersionResource();
// Tests: another version, or std::nullopt for none; ResetVersionResource
// goes back to the built one.
void SetVersionResourceForTests(std::optional<TFileVersion> version);
void ResetVersionResource();

}
