// StreetViewTool.h — the street-view tool in the document window: a line
// dragged in XOR from the picture's point in its direction, then the
// street-level pictures opened in the web browser.
#pragma once

namespace StreetViewTool {

void LDown();
void Move1();
void Move2();
void LUp();
void Close();

}

// Puts the tool into the tool table; the uninstall puts the bare entry back (tests).
void InstallStreetViewTool();
void UninstallStreetViewTool();
