// PlatformDocking.h — the dock manager of the main window's right side: its
// panels are dock widgets addressed by id ("Form.Panel"), laid out from
// "sitelist" layout text, and the whole state is saved and restored as bytes.
#pragma once
#include <functional>
#include <map>
#include <vector>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QDockWidget;
class QMainWindow;

namespace Platform {

// The kind of the site's root zone.
enum class TDockZoneKind { None, Panel, Vert, Horz };

// What a site refuses: docking panels in, taking them out, closing them.
enum TDockLock : unsigned { dlNone = 0, dlDockIn = 1, dlUndockFrom = 2, dlPanelClose = 4 };

// The drop areas a site offers while a panel is dragged over it. Qt draws
// its own drop indicators, so the set is kept for the handlers only.
enum THotSpotArea : unsigned {
    hsaSiteLeft = 1, hsaSiteTop = 2, hsaSiteRight = 4, hsaSiteBottom = 8,
    hsaZoneLeft = 16, hsaZoneTop = 32, hsaZoneRight = 64, hsaZoneBottom = 128, hsaTabs = 256,
};

// One zone of layout text, as read.
struct TDockZone {
    TDockZoneKind Kind = TDockZoneKind::None;
    QString Id;            // panel zones
    int Size = 0;          // orientation zones
    double DSize = -1;     // share of the parent zone; -1 when absent
    std::vector<TDockZone> Children;
};
struct TDockSiteText {
    bool Floating = false;
    QString Id;            // docked sites
    QRect Rect;            // floating sites
    TDockZone Root;
};
// Reads layout text; false when it is not a site list.
bool ReadSiteList(const QByteArray& text, std::vector<TDockSiteText>& sites);

// The one docked site of the right side, with its floating sites. The site
// is the main window's right dock area: its splitter is Qt's dock separator.
class TDockManager : public QObject {
public:
    TDockManager(QMainWindow* window, const QString& siteId);
    ~TDockManager() override;

    QMainWindow* Window() const { return Main; }
    const QString& SiteId() const { return Id; }

    // Panels by layout id. A panel keeps the features it was registered
    // with; lock sets only take some away.
    void AddPanel(const QString& id, QDockWidget* panel);
    void RemovePanel(const QString& id);
    QDockWidget* Panel(const QString& id) const;
    std::vector<QDockWidget*> AllPanels() const;
    // The part of a panel's id after the point ("SymDockPanel").
    static QString PanelName(const QString& id);
    QString PanelId(const QDockWidget* panel) const;

    // Layout text: every panel it names goes where it says, every other
    // panel is closed. False (nothing changed) when the text is no site list.
    bool LoadFromStream(const QByteArray& text);
    QByteArray SaveState() const;
    bool LoadState(const QByteArray& state);
    // True while a layout or a state is being applied, or the site changed
    // through the manager.
    bool Loading() const { return LoadDepth > 0; }

    // The docked site: its panels that are showing, in order (top to
    // bottom, or left to right).
    std::vector<QDockWidget*> SitePanels() const;
    int SitePanelCount() const { return int(SitePanels().size()); }
    TDockZoneKind RootZoneKind() const;
    // Width of the site; while it holds no panel, the width it was given.
    int SiteWidth() const;
    void SetSiteWidth(int width);
    int SiteHeight() const;
    bool SiteShowing() const { return Showing; }
    void SetSiteShowing(bool showing);
    // The zone before the root zone's first splitter: the first panel.
    bool FirstSplitterLeadingZone(int& size) const;
    void SetLeadingZoneSize(int size);
    unsigned LockSet() const { return Locks; }
    void SetLockSet(unsigned locks);
    // Narrowest and widest the separator lets the site be.
    void SetSizeLimits(int minimum, int maximum);

    void ShowHeader(QDockWidget* panel, bool show);
    bool HeaderShowing(const QDockWidget* panel) const;
    void ShowAllHeaders(bool show);
    void ClosePanel(QDockWidget* panel);
    // Whether a panel is placed in the docked site or floats on its own.
    bool IsDocked(const QDockWidget* panel) const;

    // Lays the main window out now, so that geometries are current.
    void Sync() const;

    // Events: the site changed by the user (queued, never during a load);
    // a panel is dragged over the site; the separator left of the site was
    // released at another width; a drag of a panel starts and ends.
    std::function<void()> OnChange;
    std::function<void()> OnDockOver;
    std::function<void(unsigned& areas)> OnUpdateHotSpots;
    std::function<void()> OnSplitterMoved;
    std::function<void(QDockWidget*)> OnStartDock;
    std::function<void(QDockWidget*)> OnEndDock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TQuiet;
    struct TEntry {
        QString Id;
        QPointer<QDockWidget> Panel;
        int Features = 0;
        bool HeaderHidden = false;
    };
    const TEntry* Find(const QDockWidget* panel) const;
    TEntry* Find(const QDockWidget* panel);
    void NotifyChange();
    void ApplyLocks();
    void ApplyLimits();
    bool OverSite(QPoint global) const;
    std::vector<int> PanelSizes() const;

    QMainWindow* Main;
    QString Id;
    std::vector<TEntry> Entries;
    int EmptyWidth = 0;
    bool Showing = true;
    unsigned Locks = dlNone;
    int MinWidth = 0, MaxWidth = 0;
    int LoadDepth = 0;
    bool ChangePending = false;
    QPointer<QDockWidget> Dragged;
    int PressWidth = -1;
    std::vector<int> PressSizes;
};

}
