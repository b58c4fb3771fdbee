// DownloadUpdate.h — the download of the current program version.
#pragma once

namespace DownloadUpdate {

// The download dialog installs itself here; without it nothing starts. It
// shows the line naming the server's version and the installed one.
inline void (*CommandHook)(const QString& text) = nullptr;
// Shows the download dialog when the maker's server answers with its update
// text; says what happened when it does not.
void Command();
// Opening a map of a newer version offers the download.
void InstallOpeningHook();

}
