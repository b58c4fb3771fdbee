// ExpGlobal.h — the export panel. Not built yet: it is never visible.
#pragma once

class TExpGlobalDlg {
public:
    static bool IsVisible() { return false; }
    static void UpdateExportFormats() {}
    static void ExpFormatBChange() {}
};
