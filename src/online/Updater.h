// Updater.h — the update check and the news of the program's blog. Not built
// yet: nothing is asked of the servers.
#pragma once

namespace Online {

// The server answers within timeoutMs; false while the online services are not built.
inline bool IsServerRunning(int /*server*/, int /*timeoutMs*/) { return false; }

}

class TZelkUpdaterDlg {
public:
    // True when it showed an update.
    static bool Command() { return false; }
};

class TZelkBlogDlg {
public:
    static void Command(int /*mode*/) {}
};
