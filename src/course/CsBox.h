// CsBox.h — the course-setting box, a panel of the right dock area. Not built
// yet: it has nothing to rescale.
#pragma once

class TCsBoxDlg {
public:
    // The main window moved to a screen of another pixel density.
    static void wmDpiChanged() {}
};
