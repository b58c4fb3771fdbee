// RightBox.h — the panels of the main window's right dock site: which show,
// in what order and size, the layout text that places them, a work panel
// that takes the whole site for a while, and each map's stored layout.
#pragma once
#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QString>

#include "settings/Settings.h"

class QDockWidget;
class QWidget;
class TKmd;
namespace Platform { class TDockManager; }

// The right-panel kind of the document window left last: 1 course-setting
// project, 2 plain map, 3 thematic map, 4 with database links, 5 with both;
// 0 once the last document window has closed.
inline int32_t LastDocumentKind = 0;

namespace RightBox {

// Layout ids of the panels: form name, a point, panel name.
inline const QString SymBoxId = QStringLiteral("SymBoxDlg.SymDockPanel");
inline const QString DbBoxId = QStringLiteral("DbBoxDlg.DbBoxDockPanel");
inline const QString GpsBoxId = QStringLiteral("GpsRealTimeDlg.GPSDockPanel");
inline const QString CsBoxId = QStringLiteral("CsBoxDlg.CSBoxDockPanel");
inline const QString PrintId = QStringLiteral("PrintDlg.PrintDockPanel");
inline const QString CsPrintId = QStringLiteral("CsPrintDlg.CsPrintDockPanel");
inline const QString ExportId = QStringLiteral("ExpGlobalDlg.ExportDockPanel");
inline const QString ExpPartOfMapId = QStringLiteral("ExpPartOfMapDlg.ExpPartOfMapDockPanel");
inline const QString LayoutEditId = QStringLiteral("LayoutEditDlg.LayoutEditDockPanel");
inline const QString SymEditId = QStringLiteral("SymEditDlg.SymEditDockPanel");
inline const QString MainSiteId = QStringLiteral("MainFm.LMDDockSite1");

// A work panel saved the site's state before it took the site over.
inline bool DocksSaved = false;
inline QByteArray SavedDocks;
// A layout is being loaded or the right panel set up: site changes are not stored.
inline bool DockLayoutChanging = false;
// The site is being emptied for one work panel: no restoring meanwhile.
inline bool InSingleDialogShowing = false;
// A panel is closed by the site's clearing, not by the user.
inline bool ClosingDockPanels = false;

// The splitter left of the site: Qt's dock separator stands in for it; its
// minimum becomes the site panels' minimum width.
struct TSymSplitter {
    int Width = 6;
    int MinSize = 56;
    bool Visible = false;
};

// What the main window gives: its dock manager (whose site is LMDDockSite1),
// its splitter and its site-change handler.
struct TRightDockArea {
    Platform::TDockManager* Dockmanager = nullptr;
    TSymSplitter* SymSplitter = nullptr;
    std::function<void()> SiteChange;
};
void Install(const TRightDockArea& area);
void Uninstall();
Platform::TDockManager* Dockmanager();
TSymSplitter* SymSplitter();

// What a panel's dialog offers the site; empty where the panel has none.
struct TPanelHooks {
    std::function<bool()> Visible;
    std::function<void()> Close;
    std::function<void()> Command;
    std::function<void()> ReloadData;
};
// Panels register under their layout id once they exist.
void RegisterPanel(const QString& id, QDockWidget* panel, TPanelHooks hooks = {});
void UnregisterPanel(const QString& id);
QDockWidget* RegisteredPanel(const QString& id);
TPanelHooks PanelHooks(const QString& id);
// A panel of the main window under its layout id, hidden until a layout
// shows it, registered; content nullptr gives an empty panel.
QDockWidget* NewPanel(QWidget* mainWindow, const QString& id, const QString& caption, QWidget* content);

// Pixels per inch of the main window; tests and benchmarks set their own.
inline int PpiOverride = 0;
int Ppi();
int Scaled(int pixels);
int ScrollBarWidth();

// The kind of a map for the right panel: 1 course-setting project, 2 plain
// map, 3 thematic map, 4 with database links, 5 with both.
int DocumentKind(const TKmd& kmd);

// What the layout of a map is built from besides the map itself.
struct TLayoutFacts {
    int SiteHeight = 0;
    int SiteWidth = 0;
    int Ppi = 96;
    int ScrollBarWidth = 17;
    int WorkMode = 17;
    bool RealTime = false;
    bool SymBoxFloating = false;
    bool GPSBoxFloating = false;
    TScreenRect SymBoxPos;
    TScreenRect GPSBoxPos;
    int CsBoxMinSize = 268;   // the course-setting box's minimum, at 96 dpi
};
struct TLayout {
    QByteArray Text;
    bool Course = false;
    int SplitterMinSize = -1;     // -1 leaves it as it is
    bool CloseDbBox = false;
    bool CloseGpsBox = false;
    bool SaveDisplayPar = false;  // field z was stored again
    int LeadingZoneSize = 0;      // course layout: the symbol box's height
};
// The layout text of a map; may rename entries of its panel list and store
// the orientation in memory.
TLayout MakeRightPanelLayout(TKmd& kmd, const TLayoutFacts& facts);
// The text that gives the whole site, or a floating site, to one panel.
QByteArray MakeSingleDialogLayout(const QString& id, bool docked, int siteHeight, const TScreenRect& floating,
                                  int floatingHeight);
// The two decimals of a share, "." as decimal point.
QString Share(double value);

void SetupRightPanel(int unused);
void SaveCurrentDocks();
void ReloadCurrentDocks();
void HideRightPanel(bool reload);
void SingleDialogShowing(const QString& id, int height);
void SetDpiAwareRightDockPanelWidth(int width);
void ResizeRightBoxPanels();
void CheckRightDockingPanels();
void ReopenOrReloadPanel(const QString& id);
bool IsDocumentKindChanged();
bool IsPrintOrExportPanelVisible();
void UpdateDockingPanelList();
int GetPanelListIndex(const QDockWidget* panel);
// Saves the map's display parameters with the panels' layout in them. The map
// keeps the layout, but arranging panels changes nothing the user made: the
// map asks for no save because of it.
void SaveLayoutOfPanels(TKmd& kmd);

}

namespace TDocking {
// Back to the default layout; asks for a restart when the site is left unusable.
void Reset();
}
