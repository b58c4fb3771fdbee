// PlatformDocking.cpp — the right-side dock manager over QMainWindow's dock areas.
#include "platform/ui/PlatformDocking.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QXmlStreamReader>

namespace Platform {

namespace {

TDockZoneKind ZoneKind(QStringView kind) {
    if (kind == u"VERT")
        return TDockZoneKind::Vert;
    if (kind == u"HORZ")
        return TDockZoneKind::Horz;
    if (kind == u"PANEL")
        return TDockZoneKind::Panel;
    return TDockZoneKind::None;
}

// Expects the reader on the start of a zone element and leaves it at that element's end, so the
// caller's loop can go on with the next sibling.
void ReadZone(QXmlStreamReader& r, TDockZone& zone) {
    const QXmlStreamAttributes a = r.attributes();
    zone.Kind = ZoneKind(a.value(QLatin1String("kind")));
    zone.Id = a.value(QLatin1String("id")).toString();
    zone.Size = a.value(QLatin1String("size")).toInt();
    bool ok = false;
    const double d = a.value(QLatin1String("dsize")).toDouble(&ok);
    zone.DSize = ok ? d : -1;
    while (r.readNextStartElement()) {
        if (r.name() != u"zone") {
            r.skipCurrentElement();
            continue;
        }
        TDockZone child;
        ReadZone(r, child);
        zone.Children.push_back(std::move(child));
    }
}

// The panel zones of a zone and its sub-zones, in text order.
void CollectPanels(const TDockZone& zone, std::vector<const TDockZone*>& panels) {
    if (zone.Kind == TDockZoneKind::Panel) {
        panels.push_back(&zone);
        return;
    }
    for (const TDockZone& c : zone.Children)
        CollectPanels(c, panels);
}

// A floating site's rectangle on the screen of its top-left corner: at least as
// large as its panel needs, no larger than the screen's free area, and moved
// inside that area.
QRect OnScreen(const QRect& wanted, const QSize& minimum) {
    QRect r = wanted;
    r.setWidth(std::max(r.width(), minimum.width()));
    r.setHeight(std::max(r.height(), minimum.height()));
    const QScreen* screen = QGuiApplication::screenAt(wanted.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return r;
    const QRect free = screen->availableGeometry();
    // Shrinking comes after growing, so the screen wins over the panel's minimum, and before
    // moving, because std::clamp needs its upper bound not below the lower. On a free area 1920
    // wide from 0, a panel 400 wide at 1800 moves to 1520.
    r.setWidth(std::min(r.width(), free.width()));
    r.setHeight(std::min(r.height(), free.height()));
    r.moveLeft(std::clamp(r.left(), free.left(), free.left() + free.width() - r.width()));
    r.moveTop(std::clamp(r.top(), free.top(), free.top() + free.height() - r.height()));
    return r;
}

}  // namespace

// Changes made through the manager are no user's: they raise no change event.
struct TDockManager::TQuiet {
    // A depth instead of a flag lets these scopes nest: Loading() stays true until the outermost
    // one ends.
    explicit TQuiet(TDockManager& m) : M(m) { ++M.LoadDepth; }
    ~TQuiet() { --M.LoadDepth; }
    TDockManager& M;
};

// Sites read before an XML error stay in the list although the result is false. An empty sitelist
// is accepted, and LoadFromStream then hides every registered panel.
bool ReadSiteList(const QByteArray& text, std::vector<TDockSiteText>& sites) {
    sites.clear();
    QXmlStreamReader r(text);
    if (!r.readNextStartElement() || r.name() != u"sitelist")
        return false;
    while (r.readNextStartElement()) {
        if (r.name() != u"site") {
            r.skipCurrentElement();
            continue;
        }
        TDockSiteText site;
        const QXmlStreamAttributes a = r.attributes();
        site.Floating = a.value(QLatin1String("floating")) == u"1";
        site.Id = a.value(QLatin1String("id")).toString();
        site.Rect = QRect(a.value(QLatin1String("left")).toInt(), a.value(QLatin1String("top")).toInt(), a.value(QLatin1String("width")).toInt(),
                          a.value(QLatin1String("height")).toInt());
        bool haveRoot = false;
        while (r.readNextStartElement()) {
            if (r.name() == u"zone" && !haveRoot) {
                ReadZone(r, site.Root);
                haveRoot = true;
            } else {
                r.skipCurrentElement();
            }
        }
        sites.push_back(std::move(site));
    }
    return !r.hasError();
}

TDockManager::TDockManager(QMainWindow* window, const QString& siteId) : QObject(window), Main(window), Id(siteId) {
    if (Main)
        Main->installEventFilter(this);
}

TDockManager::~TDockManager() {
    if (Main)
        Main->removeEventFilter(this);
}

void TDockManager::AddPanel(const QString& id, QDockWidget* panel) {
    if (!panel)
        return;
    RemovePanel(id);
    TEntry e;
    e.Id = id;
    e.Panel = panel;
    // ApplyLocks starts from these features, so they must be read before a lock has taken some
    // away.
    e.Features = int(panel->features());
    // Any title bar widget the panel already has counts as a hidden header, and ShowHeader(panel,
    // true) will delete it.
    e.HeaderHidden = panel->titleBarWidget() != nullptr;
    Entries.push_back(e);
    panel->installEventFilter(this);
    connect(panel, &QDockWidget::dockLocationChanged, this, [this] { NotifyChange(); });
    connect(panel, &QDockWidget::topLevelChanged, this, [this] { NotifyChange(); });
    connect(panel, &QDockWidget::visibilityChanged, this, [this] { NotifyChange(); });
}

void TDockManager::RemovePanel(const QString& id) {
    for (auto it = Entries.begin(); it != Entries.end(); ++it)
        if (it->Id == id) {
            if (it->Panel) {
                it->Panel->removeEventFilter(this);
                disconnect(it->Panel, nullptr, this, nullptr);
            }
            Entries.erase(it);
            return;
        }
}

QDockWidget* TDockManager::Panel(const QString& id) const {
    for (const TEntry& e : Entries)
        if (e.Id == id)
            return e.Panel;
    return nullptr;
}

std::vector<QDockWidget*> TDockManager::AllPanels() const {
    std::vector<QDockWidget*> v;
    for (const TEntry& e : Entries)
        if (e.Panel)
            v.push_back(e.Panel);
    return v;
}

// For "Form.Panel" the last point is at 4 and the rest from 5 is "Panel". Without a point
// lastIndexOf gives -1, so mid(0) returns the whole id.
QString TDockManager::PanelName(const QString& id) { return id.mid(id.lastIndexOf(QLatin1Char('.')) + 1); }

QString TDockManager::PanelId(const QDockWidget* panel) const {
    const TEntry* e = Find(panel);
    return e ? e->Id : QString();
}

// A destroyed panel leaves a null pointer in its entry; the test for a null argument keeps such an
// entry from matching it.
const TDockManager::TEntry* TDockManager::Find(const QDockWidget* panel) const {
    for (const TEntry& e : Entries)
        if (panel && e.Panel == panel)
            return &e;
    return nullptr;
}

TDockManager::TEntry* TDockManager::Find(const QDockWidget* panel) {
    return const_cast<TEntry*>(static_cast<const TDockManager*>(this)->Find(panel));
}

// A hidden panel that still has its place in the right area counts as docked; SitePanels and
// ApplyLocks test isHidden() as well to leave it out.
bool TDockManager::IsDocked(const QDockWidget* panel) const {
    return Main && panel && !panel->isFloating() &&
           Main->dockWidgetArea(const_cast<QDockWidget*>(panel)) == Qt::RightDockWidgetArea;
}

// Qt postpones layout work to the event loop. Activating the layout does it now; otherwise
// positions and sizes read right after a change could be the old ones.
void TDockManager::Sync() const {
    if (Main && Main->layout())
        Main->layout()->activate();
}

bool TDockManager::LoadFromStream(const QByteArray& text) {
    std::vector<TDockSiteText> sites;
    if (!Main || !ReadSiteList(text, sites))
        return false;
    // The steps below depend on their order: hide what isn't named, place the floating panels,
    // rebuild the dock area if needed, share out the sizes, then apply limits and locks, which
    // look at where each panel ended up.
    TQuiet quiet(*this);
    std::set<QDockWidget*> named;
    std::vector<QDockWidget*> docked;
    std::vector<double> shares;
    TDockZoneKind kind = TDockZoneKind::None;
    int zoneSize = 0;
    std::vector<std::pair<QDockWidget*, QRect>> floating;
    // A panel named twice goes where it is named first.
    auto take = [&](const QString& id) -> QDockWidget* {
        QDockWidget* p = Panel(id);
        if (!p || named.count(p))
            return nullptr;
        named.insert(p);
        return p;
    };
    for (const TDockSiteText& site : sites) {
        std::vector<const TDockZone*> zones;
        CollectPanels(site.Root, zones);
        if (site.Floating) {
            for (const TDockZone* z : zones)
                if (QDockWidget* p = take(z->Id))
                    floating.emplace_back(p, site.Rect);
            continue;
        }
        // Panels of a docked site with another id are not taken, so unless another site names them
        // they are hidden below like unnamed ones.
        if (site.Id != Id)
            continue;
        kind = site.Root.Kind;
        zoneSize = site.Root.Size;
        for (const TDockZone* z : zones)
            if (QDockWidget* p = take(z->Id)) {
                docked.push_back(p);
                shares.push_back(z->DSize);
            }
    }
    for (const TEntry& e : Entries)
        if (e.Panel && !named.count(e.Panel) && !e.Panel->isHidden())
            e.Panel->hide();
    for (auto& [p, rect] : floating) {
        if (!p->isFloating())
            p->setFloating(true);
        p->setGeometry(OnScreen(rect, p->minimumSizeHint()));
        p->show();
        // Once its owner has filled it, the panel may need more room: it is
        // placed again, still at its place and inside the screen.
        QTimer::singleShot(0, p, [p = p, rect = rect] {
            if (p->isFloating())
                p->setGeometry(OnScreen(rect, p->minimumSizeHint().expandedTo(p->minimumSize())));
        });
    }
    const Qt::Orientation orientation = kind == TDockZoneKind::Horz ? Qt::Horizontal : Qt::Vertical;
    const std::vector<QDockWidget*> now = SitePanels();
    // The area is left as it is when the same panels stand in the same order and, for two or more,
    // split the same way; a single panel has no direction to compare.
    const bool same = now == docked && (docked.size() < 2 || RootZoneKind() == kind);
    if (!same) {
        // Out of the area first: a hidden panel still in it would decide the orientation.
        for (const TEntry& e : Entries)
            if (e.Panel && IsDocked(e.Panel) && !(e.Panel->isFloating() && named.count(e.Panel)))
                Main->removeDockWidget(e.Panel);
        // Text order becomes screen order, as each panel is added after the one before it along
        // orientation. show() is needed because removeDockWidget() hides what it removes.
        for (QDockWidget* p : docked) {
            if (p->isFloating())
                p->setFloating(false);
            Main->addDockWidget(Qt::RightDockWidgetArea, p, orientation);
            p->show();
        }
    }
    if (docked.size() > 1 && zoneSize > 0) {
        // Panels without a share split what the others leave.
        double given = 0;
        int without = 0;
        for (double d : shares) {
            if (d >= 0)
                given += d;
            else
                ++without;
        }
        // With a zone size of 600 and shares 0.5, -1, -1, rest is (1 - 0.5) / 2 = 0.25 and the
        // sizes become 300, 150 and 150. Shares adding up to more than 1 leave rest at 0, and a
        // panel without a share still asks for 1 pixel.
        const double rest = without ? std::max(0.0, 1 - given) / without : 0;
        QList<QDockWidget*> list;
        QList<int> sizes;
        for (size_t i = 0; i < docked.size(); ++i) {
            list << docked[i];
            sizes << std::max(1, int(std::lround((shares[i] >= 0 ? shares[i] : rest) * zoneSize)));
        }
        Main->resizeDocks(list, sizes, orientation);
    }
    ApplyLimits();
    ApplyLocks();
    Sync();
    return true;
}

QByteArray TDockManager::SaveState() const { return Main ? Main->saveState() : QByteArray(); }

bool TDockManager::LoadState(const QByteArray& state) {
    if (!Main)
        return false;
    TQuiet quiet(*this);
    // Qt finds the panels by their object names here, not by the layout ids. Limits and locks are
    // applied again whatever the result, since they depend on which panels are docked.
    const bool ok = Main->restoreState(state);
    ApplyLimits();
    ApplyLocks();
    Sync();
    return ok;
}

std::vector<QDockWidget*> TDockManager::SitePanels() const {
    Sync();
    std::vector<QDockWidget*> v;
    for (const TEntry& e : Entries)
        if (e.Panel && !e.Panel->isHidden() && IsDocked(e.Panel))
            v.push_back(e.Panel);
    // Upper panels come first, and left ones among equals: corners (900, 300) and (900, 0) are put
    // with 0 before 300. Panels with the same corner keep the order they were registered in.
    std::stable_sort(v.begin(), v.end(), [](const QDockWidget* a, const QDockWidget* b) {
        const QPoint pa = a->geometry().topLeft(), pb = b->geometry().topLeft();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return v;
}

// The split is judged from positions: one panel whose top differs from the first is enough for
// Vert, so tops 0, 0, 300 give Vert and 0, 0, 0 give Horz.
TDockZoneKind TDockManager::RootZoneKind() const {
    const std::vector<QDockWidget*> v = SitePanels();
    if (v.empty())
        return TDockZoneKind::None;
    if (v.size() == 1)
        return TDockZoneKind::Panel;
    const int top = v.front()->geometry().top();
    for (const QDockWidget* p : v)
        if (p->geometry().top() != top)
            return TDockZoneKind::Vert;
    return TDockZoneKind::Horz;
}

int TDockManager::SiteWidth() const {
    const std::vector<QDockWidget*> v = SitePanels();
    if (v.empty())
        return EmptyWidth;
    // Uniting the rectangles counts the separators between panels side by side: two panels of 200
    // with 4 pixels between them make 404. The null rectangle at the start adds nothing.
    QRect r;
    for (const QDockWidget* p : v)
        r |= p->geometry();
    return r.width();
}

void TDockManager::SetSiteWidth(int width) {
    TQuiet quiet(*this);
    width = std::max(0, width);
    // Kept even while panels are showing, so SiteWidth() has an answer once the last one goes.
    EmptyWidth = width;
    const std::vector<QDockWidget*> v = SitePanels();
    if (v.empty() || !Main || SiteWidth() == width)
        return;
    QList<QDockWidget*> list(v.begin(), v.end());
    QList<int> sizes;
    if (RootZoneKind() == TDockZoneKind::Horz) {
        const int now = std::max(1, SiteWidth());
        for (QDockWidget* p : v)
            sizes << std::max(1, int(std::lround(double(p->width()) * width / now)));
    } else {
        for (size_t i = 0; i < v.size(); ++i)
            sizes << std::max(1, width);
    }
    Main->resizeDocks(list, sizes, Qt::Horizontal);
    Sync();
}

int TDockManager::SiteHeight() const {
    Sync();
    if (!Main)
        return 0;
    return Main->centralWidget() ? Main->centralWidget()->height() : Main->height();
}

// Showing the site just records the flag: panels hidden earlier stay hidden until something else,
// such as a layout load, shows them.
void TDockManager::SetSiteShowing(bool showing) {
    TQuiet quiet(*this);
    Showing = showing;
    if (showing)
        return;
    for (QDockWidget* p : SitePanels())
        p->hide();
}

bool TDockManager::FirstSplitterLeadingZone(int& size) const {
    const std::vector<QDockWidget*> v = SitePanels();
    if (v.size() < 2)
        return false;
    size = RootZoneKind() == TDockZoneKind::Horz ? v.front()->width() : v.front()->height();
    return true;
}

void TDockManager::SetLeadingZoneSize(int size) {
    TQuiet quiet(*this);
    const std::vector<QDockWidget*> v = SitePanels();
    if (v.size() < 2 || !Main)
        return;
    const Qt::Orientation o = RootZoneKind() == TDockZoneKind::Horz ? Qt::Horizontal : Qt::Vertical;
    // The first zone takes the size, the others keep their proportions of the rest.
    QList<QDockWidget*> list(v.begin(), v.end());
    QList<int> sizes;
    sizes << std::max(1, size);
    for (size_t i = 1; i < v.size(); ++i)
        sizes << (o == Qt::Vertical ? v[i]->height() : v[i]->width());
    Main->resizeDocks(list, sizes, o);
    Sync();
}

void TDockManager::SetLockSet(unsigned locks) {
    TQuiet quiet(*this);
    Locks = locks;
    ApplyLocks();
}

void TDockManager::ApplyLocks() {
    for (const TEntry& e : Entries) {
        if (!e.Panel)
            continue;
        // Starting from the registered features each time lets a removed lock give back what it
        // took. Panels outside the site keep all of them.
        int features = e.Features;
        const bool inSite = !e.Panel->isHidden() && IsDocked(e.Panel);
        if (inSite && (Locks & dlUndockFrom))
            features &= ~int(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        if (inSite && (Locks & dlPanelClose))
            features &= ~int(QDockWidget::DockWidgetClosable);
        e.Panel->setFeatures(QDockWidget::DockWidgetFeatures(features));
        // The site is the window's right dock area, its only one: a locked
        // site takes no panel in, and no panel docks anywhere else.
        e.Panel->setAllowedAreas(!inSite && (Locks & dlDockIn) ? Qt::NoDockWidgetArea : Qt::RightDockWidgetArea);
    }
}

void TDockManager::SetSizeLimits(int minimum, int maximum) {
    TQuiet quiet(*this);
    MinWidth = std::max(0, minimum);
    // 0 means no upper limit: ApplyLimits uses MaxWidth when it is above 0.
    MaxWidth = std::max(0, maximum);
    ApplyLimits();
}

void TDockManager::ApplyLimits() {
    const std::vector<QDockWidget*> site = SitePanels();
    const int n = std::max(1, int(site.size()));
    const bool across = RootZoneKind() == TDockZoneKind::Horz;
    for (const TEntry& e : Entries) {
        if (!e.Panel)
            continue;
        const bool inSite = std::find(site.begin(), site.end(), e.Panel.data()) != site.end();
        // The limits are for the whole site. Side by side, each panel gets an equal part: 300 to
        // 900 over three panels is 100 to 300 each. Stacked, each gets the full limits. Panels
        // outside the site get no width limits.
        const int minimum = inSite ? (across ? MinWidth / n : MinWidth) : 0;
        const int maximum = inSite && MaxWidth > 0 ? std::max(minimum, across ? MaxWidth / n : MaxWidth) : QWIDGETSIZE_MAX;
        e.Panel->setMinimumSize(minimum, std::max(0, e.Panel->minimumHeight()));
        e.Panel->setMaximumSize(maximum, std::max(0, e.Panel->maximumHeight()));
    }
}

void TDockManager::ShowHeader(QDockWidget* panel, bool show) {
    TQuiet quiet(*this);
    TEntry* e = Find(panel);
    if (!e)
        return;
    e->HeaderHidden = !show;
    QWidget* bar = panel->titleBarWidget();
    if (show && bar) {
        // A null title bar widget brings Qt's own header back. The old bar would remain a child of
        // the panel, so it is deleted here.
        panel->setTitleBarWidget(nullptr);
        bar->deleteLater();
    } else if (!show && !bar) {
        // An empty title bar widget hides the header.
        panel->setTitleBarWidget(new QWidget(panel));
    }
}

bool TDockManager::HeaderShowing(const QDockWidget* panel) const {
    const TEntry* e = Find(panel);
    return e && !e->HeaderHidden;
}

void TDockManager::ShowAllHeaders(bool show) {
    for (QDockWidget* p : AllPanels())
        ShowHeader(p, show);
}

void TDockManager::ClosePanel(QDockWidget* panel) {
    TQuiet quiet(*this);
    if (panel)
        panel->close();
}

void TDockManager::NotifyChange() {
    // One drag can set off several of the connected signals; while a call is pending, further ones
    // are folded into it.
    if (Loading() || ChangePending)
        return;
    ChangePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the handler runs, so that a change made by OnChange itself can be queued
        // anew.
        ChangePending = false;
        if (!Loading() && OnChange)
            OnChange();
    });
}

std::vector<int> TDockManager::PanelSizes() const {
    std::vector<int> sizes;
    // Height and width are packed into one number, 300 high and 200 wide giving 19661000;
    // different sizes give different numbers while the width is below 65536 and the height below
    // 32768.
    for (const QDockWidget* p : SitePanels())
        sizes.push_back(p->height() * 65536 + p->width());
    return sizes;
}

bool TDockManager::OverSite(QPoint global) const {
    if (!Main)
        return false;
    const QRect central = Main->centralWidget() ? Main->centralWidget()->geometry() : Main->rect();
    // A strip of 20 pixels inside the central widget's right edge counts as site, so an empty site
    // can still be hit: with the edge at 999 it begins at 979.
    int left = central.right() - 20;
    for (const QDockWidget* p : SitePanels())
        left = std::min(left, p->geometry().left());
    const QRect site(Main->mapToGlobal(QPoint(left, central.top())), Main->mapToGlobal(QPoint(Main->width(), central.bottom())));
    return site.contains(global);
}

bool TDockManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Main) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            PressWidth = SiteWidth();
            PressSizes = PanelSizes();
        } else if (event->type() == QEvent::MouseButtonRelease && PressWidth >= 0) {
            const int before = PressWidth;
            PressWidth = -1;
            // After the window has ended the separator move.
            QTimer::singleShot(0, this, [this, before] {
                if (Loading())
                    return;
                // A changed width is taken as a move of the site's outer separator. With the width
                // equal, heights of 300 and 300 turned into 400 and 200 point to a separator
                // between panels, which counts as an ordinary change.
                if (SiteWidth() != before) {
                    if (OnSplitterMoved)
                        OnSplitterMoved();
                } else if (PanelSizes() != PressSizes) {
                    NotifyChange();
                }
            });
        }
        return false;
    }
    auto* panel = qobject_cast<QDockWidget*>(watched);
    if (!panel || !Find(panel))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Content that begins at y 24 makes a press at y 10 one on the header; a panel without
        // content is header all over.
        const bool onHeader = !panel->widget() || m->position().y() < panel->widget()->geometry().top();
        if (m->button() == Qt::LeftButton && onHeader) {
            // Set on the press, before any movement, so a plain click on the header also brings
            // OnStartDock and later OnEndDock.
            Dragged = panel;
            if (OnStartDock)
                OnStartDock(panel);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (Dragged == panel) {
            Dragged = nullptr;
            // The filter sees the release before the panel does, so the call is queued to let Qt
            // finish docking or floating first; the QPointer covers a panel deleted meanwhile.
            QTimer::singleShot(0, this, [this, p = QPointer<QDockWidget>(panel)] {
                if (p && OnEndDock)
                    OnEndDock(p);
            });
        }
        break;
    case QEvent::Move:
        // Without the test of Dragged, moves made by the program, such as placing floating panels
        // in a load, could pass for drags.
        if (Dragged == panel && panel->isFloating() && OverSite(QCursor::pos())) {
            if (OnDockOver)
                OnDockOver();
            unsigned areas = 0;
            if (OnUpdateHotSpots)
                OnUpdateHotSpots(areas);
        }
        break;
    default:
        break;
    }
    return false;
}

}
