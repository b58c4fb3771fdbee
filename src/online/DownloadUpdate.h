// DownloadUpdate.h — the download of a newer program version.
#pragma once


namespace DownloadUpdate {

// The update dialog installs itself here; without it nothing starts.
inline void (*CommandHook)() = nullptr;
inline void Command()
{
    if (CommandHook)
        CommandHook();
}

}
