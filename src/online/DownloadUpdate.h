// DownloadUpdate.h — the download of the current program version.
#pragma once

namespace DownloadUpdate {

// The download dialog installs itself here; without it nothing starts.
inline void (*CommandHook)() = nullptr;
// Shows the download dialog when the maker's server answers.
void Command();
// Opening a map of a newer version offers the download.
void InstallOpeningHook();

}
