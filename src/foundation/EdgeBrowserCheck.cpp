/*
 * Answers whether web pages can be shown by running TEdgeBrowserDlg::Command, which sets both
 * flags and returns true at once.
 */
#include "foundation/EdgeBrowserCheck.h"

#include <QString>

#include "foundation/Messages.h"

namespace {
constexpr int kWebViewHelpContext = 1373;
}

// The pages open in the browser: nothing to start or wait for.
bool TEdgeBrowserDlg::Command() {
    IsEdgeAvailable = true;
    IsEdgeTestDone = true;
    return IsEdgeAvailable;
}

namespace EdgeBrowserCheck {

bool CheckIfAvailable(QObject*, bool showMessage) {
    TEdgeBrowserDlg test;
    const bool available = test.Command();
    // Command returns true, so the warning is not reached whatever showMessage says; the owner
    // plays no part.
    if (!available && showMessage)
        WarningMessage(QStringLiteral("Microsoft Edge WebView2 is not installed on this computer. Please install it "
                                      "to use the OpenStreetMap in ZELK.\r\n"),
                       QStringLiteral("Click Help for further information."), kWebViewHelpContext);
    return available;
}

}
