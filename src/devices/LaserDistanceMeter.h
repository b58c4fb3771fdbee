// LaserDistanceMeter.h — the window of the laser rangefinder tool. Not built
// yet: it never shows and its tool cannot start.
#pragma once

class TLaserDistanceMeterDlg {
public:
    static bool IsFunctionEnabled() { return false; }
    static void SetVisible(bool /*visible*/) {}
};
