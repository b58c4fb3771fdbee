// EdgeBrowserCheck.h — can web pages be shown? Here they always open in the
// user's browser (the desktop's handler of web addresses), so the answer is
// yes and no warning is ever needed.
#pragma once

class QObject;

namespace EdgeBrowserCheck {
// True when pages can be shown; showMessage: warn when they cannot.
bool CheckIfAvailable(QObject* owner, bool showMessage);
}

class TEdgeBrowserDlg {
public:
    bool Command();
    bool IsEdgeAvailable = false;
    bool IsEdgeTestDone = false;
};
