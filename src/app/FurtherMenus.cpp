#include "app/FurtherMenus.h"

#include <algorithm>
#include <exception>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "shell/Commands.h"
#include "shell/Config.h"
#include "app/MainFm.h"
#include "app/ui/BackupAndRestoreOptionsDlg.h"
#include "app/ui/ShortCutDlg.h"
#include "document/Kmd.h"
#include "document/Files.h"
#include "document/WorkState.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "online/DownloadUpdate.h"
#include "platform/PlatformMessages.h"
#include "online/Homepage.h"
#include "online/ZelkBlog.h"
#include "print/Layout.h"
#include "reports/Db.h"
#include "sketch/SketchLayerSys.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace FurtherMenus {

namespace {

const char* const FeatureNames[] = {"OptionsBackupandRestoreOptions", "SketchHide", "SketchAutoDetectByPatternBtn",
                                    "MapNameIndex", "MapGraticuleNameIndex",
                                    "WindowTileHorizontally", "WindowTileVertically", "WindowCascade",
                                    "HelpContents", "HelpFileMenu", "HelpToolbar", "HelpTutorials", "HelpWhatsNew"};
// The database link is off in this system: these items do nothing.
const char* const DatabaseNames[] = {
    "DbManageDatabaseConnectionMenuItem", "DbCreateAndUpdateRecordsMenuItem", "DatabaseUpdateSpecialFieldsMenuItem",
    "DbCreateObjectsFromTableMenuItem", "DbAssignSymbolsByRecordsMenuItem", "DbAddTextsByRecordsMenuItem",
    "DbDefineObjectDirectionsByRecordsMenuItem", "DbMergeObjectsByRecordMenuItem",
    "DatabaseSelectLinkedObjectsWithRecordMenuItem", "DatabaseSelectLinkedObjectsWithoutRecordMenuItem",
    "DatabaseSelectObjectswithoutDatabaseRecordLinkMenuItem", "DatabaseSelectObjectsLinkedtothesameRecordMenuItem",
    "DbDeleteRecordsWithoutLinkedObjectMenuItem", "DbDatabaseInformationMenuItem",
    "DbDeleteRecordWhenDeletingObjectMenuItem", "DbCreateRecordWhenCuttingObjectMenuItem"};
const std::pair<const char*, double> ZoomFactors[] = {{"View01X", 0.1}, {"View025X", 0.25}, {"View05X", 0.5},
                                                     {"View1X", 1},    {"View2X", 2},      {"View4X", 4},
                                                     {"View8X", 8},    {"View16X", 16},    {"View32X", 32},
                                                     {"View64X", 64}};
const char* const OwnFrameNames[] = {"LayoutDelete", "SketchDeleteAllSketchFeatures", "HelpHomepage",
                                     "HelpServiceUpdateMenuItem", "HelpGettingStarted", "HelpZelkBlogMenuItem"};

TSketchLayer* Sketch() { return MapIsOpen && CurrentKmd ? CurrentKmd->SketchLayer.get() : nullptr; }

QAction* Item(const char* name) {
    TMainFm* fm = MainFm();
    return fm ? fm->Action(QString::fromLatin1(name)) : nullptr;
}

// Outside pages and the update: the running tool ends and starts again, then the action.
void AfterEmptyBracket(const std::function<void()>& action) {
    if (Main::IsBusy())
        return;
    Dispatcher().SetWorking();
    Dispatcher().ReleaseWorking();
    action();
}

void SketchMenuClick() {
    try {
        for (const char* n : {"SketchHide", "SketchImport", "SketchManageFeatures", "SketchDeleteAllSketchFeatures",
                              "SketchOptions"})
            if (QAction* a = Item(n))
                a->setEnabled(false);
        if (TSketchLayer* layer = Sketch()) {
            for (const char* n : {"SketchHide", "SketchImport"})
                if (QAction* a = Item(n))
                    a->setEnabled(true);
            if (QAction* a = Item("SketchDeleteAllSketchFeatures"))
                a->setEnabled(layer->HasFeatures());
        }
        if (QAction* a = Item("SketchManageFeatures"))
            a->setEnabled(MapIsOpen);
        if (QAction* a = Item("SketchOptions"))
            a->setEnabled(true);
        for (const char* n : {"SketchHide", "SketchImport", "SketchDeleteAllSketchFeatures", "SketchOptions"})
            if (QAction* a = Item(n))
                a->setVisible(true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMainFm.SketchMenuClick"), QString::fromUtf8(e.what()));
    }
}

void SketchHideShow() {
    TSketchLayer* layer = Sketch();
    if (!layer)
        return;
    layer->ToggleHideShow(true);
    if (QAction* hide = Item("SketchHide")) {
        hide->setCheckable(true);
        hide->setChecked(layer->isHidden);
    }
    if (QAction* button = Item("SketchHideShowBtn"); button && button->isCheckable())
        button->setChecked(!layer->isHidden);
    // A hidden layer cannot be drawn on: back to vertex editing.
    if (layer->isHidden)
        WorkMode = wmSelectObjectAndEditVertex;
}

void DeleteAllSketchFeatures() {
    if (Main::IsBusy())
        return;
    Dispatcher().CloseWorkMode();
    if (AskOkCancel(s_NoUndoWarning + QStringLiteral("\r\n") + s_DeleteAllSketchFeaturesQuestion, QString(), 0) ==
        Platform::IDOK)
        if (TSketchLayer* layer = Sketch())
            layer->DeleteAllLayers();
    Dispatcher().InitWorkMode();
}

void DeleteLayout() {
    if (Main::IsBusy())
        return;
    if (AskOkCancel(s_DoYouReallyWantToDeleteTheLayout, QString(), 0) != Platform::IDOK)
        return;
    Commands::RunCommand(QStringLiteral("TMainFm.LayoutDeleteClick"), [] {
        if (MapIsOpen && CurrentKmd && CurrentKmd->Layout)
            CurrentKmd->Layout->Delete();
    });
}

void Help(int context) {
    Commands::RunView([context] { HelpContextToPageName(MainFm(), context); });
}

}  // namespace

std::vector<QRect> TileRects(const QRect& area, int n, bool horizontal) {
    std::vector<QRect> rects;
    if (n <= 0 || area.isEmpty())
        return rects;
    const int total = horizontal ? area.height() : area.width();
    for (int i = 0; i < n; ++i) {
        // The last window takes what the division leaves.
        const int from = total * i / n, to = total * (i + 1) / n;
        rects.push_back(horizontal ? QRect(area.left(), area.top() + from, area.width(), to - from)
                                   : QRect(area.left() + from, area.top(), to - from, area.height()));
    }
    return rects;
}

void Tile(bool horizontal) {
    TileHorizontal = horizontal;
    TMainFm* fm = MainFm();
    if (!fm)
        return;
    QMdiArea* mdi = fm->MdiArea();
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdi->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows.push_back(w);
    const std::vector<QRect> rects = TileRects(mdi->viewport()->rect(), int(windows.size()), horizontal);
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
    }
}

std::vector<QRect> CascadeRects(const QRect& area, int n, int step) {
    std::vector<QRect> rects;
    if (n <= 0 || area.isEmpty())
        return rects;
    const QSize size(std::max(1, area.width() * 3 / 4), std::max(1, area.height() * 3 / 4));
    step = std::max(1, step);
    const int room = std::min(area.width() - size.width(), area.height() - size.height());
    const int perRun = std::max(1, room / step + 1);
    for (int i = 0; i < n; ++i)
        rects.emplace_back(area.topLeft() + QPoint(i % perRun, i % perRun) * step, size);
    return rects;
}

// Our own cascade: the area's would size every window to its size hint,
// which for a document window is next to nothing.
void Cascade() {
    TMainFm* fm = MainFm();
    if (!fm)
        return;
    QMdiArea* mdi = fm->MdiArea();
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.push_back(w);
    if (windows.empty())
        return;
    QStyleOptionTitleBar bar;
    bar.initFrom(windows.front());
    const int step = windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, windows.front());
    const std::vector<QRect> rects = CascadeRects(mdi->viewport()->rect(), int(windows.size()), step);
    QMdiSubWindow* active = mdi->activeSubWindow();
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
        windows[i]->raise();
    }
    if (active)
        mdi->setActiveSubWindow(active);
}

QString GettingStartedFile(const QString& programPath, const QString& language) {
    for (const QString& name : {language, QStringLiteral("English")}) {
        const QString file = programPath + QStringLiteral("Getting Started/Getting Started_ZELK_") + name +
                             QStringLiteral(".pdf");
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

void OpenGettingStarted(const QString& programPath, const QString& language) {
    const QString file = GettingStartedFile(programPath, language);
    if (!file.isEmpty()) {
        OpenExternalFile(file, 4);
        return;
    }
    // A menu item that did nothing would look broken; a "file not found" for a
    // guide this installation never had would look like a fault.
    InfoMessage(QStringLiteral("The Getting Started guide is not part of this installation. A guide placed in the "
                               "folder below as \"Getting Started_ZELK_English.pdf\" opens from here."),
                QStringLiteral("\n") + QDir::toNativeSeparators(programPath + QStringLiteral("Getting Started")), 0);
}

void Install() {
    TShortCutDlg::Install();
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("OptionsBackupandRestoreOptions")] = [] { BackupAndRestoreOptionsDlg().Command(); };
    c[QStringLiteral("SketchHide")] = SketchHideShow;
    c[QStringLiteral("SketchAutoDetectByPatternBtn")] = [] {
        TSketchLayer* layer = Sketch();
        if (!layer)
            return;
        layer->ToggleAutoDetectByPattern();
        if (QAction* a = Item("SketchAutoDetectByPatternBtn"); a && a->isCheckable())
            a->setChecked(layer->isAutoDetectByPattern);
    };
    // Their dialogs have nothing to do in this system.
    c[QStringLiteral("MapNameIndex")] = [] {};
    c[QStringLiteral("MapGraticuleNameIndex")] = [] {};
    c[QStringLiteral("WindowTileHorizontally")] = [] { Tile(true); };
    c[QStringLiteral("WindowTileVertically")] = [] { Tile(false); };
    c[QStringLiteral("WindowCascade")] = [] { Cascade(); };
    const std::pair<const char*, int> helps[] = {{"HelpContents", 1099}, {"HelpFileMenu", 1017},
                                                 {"HelpToolbar", 1008},  {"HelpTutorials", 1360},
                                                 {"HelpWhatsNew", 1004}};
    auto& own = Commands::OwnFrameCommands();
    for (const auto& [name, context] : helps) {
        const int ctx = context;
        c[QString::fromLatin1(name)] = [] {};
        own[QString::fromLatin1(name)] = [ctx] { Help(ctx); };
    }
    own[QStringLiteral("LayoutDelete")] = DeleteLayout;
    own[QStringLiteral("SketchDeleteAllSketchFeatures")] = DeleteAllSketchFeatures;
    own[QStringLiteral("HelpHomepage")] = [] { AfterEmptyBracket(OpenZelkHomepage); };
    // A build without the maker's site has no blog to open: it says so.
    own[QStringLiteral("HelpZelkBlogMenuItem")] = [] {
        AfterEmptyBracket([] {
            const QString address = ZelkBlog::BlogUrl();
            if (address.isEmpty())
                InfoMessage(QStringLiteral("No blog address is set for this program."), QString(), 0);
            else
                OpenUrlInBrowser(address);
        });
    };
    // The update dialog of the online services installs itself behind this.
    own[QStringLiteral("HelpServiceUpdateMenuItem")] = [] { AfterEmptyBracket(DownloadUpdate::Command); };
    own[QStringLiteral("HelpGettingStarted")] = [] {
        AfterEmptyBracket([] { OpenGettingStarted(Config::GetProgramPath(), LanguageName); });
    };
    for (const char* n : DatabaseNames)
        c[QString::fromLatin1(n)] = [] {};
    // The fixed zoom factors of View > Zoom, with their captions.
    for (const auto& [name, factor] : ZoomFactors) {
        const double f = factor;
        own[QString::fromLatin1(name)] = [f] {
            Commands::RunView([f] {
                if (MapIsOpen)
                    View::SetZoom(f);
            });
        };
        if (QAction* a = Item(name))
            a->setText(QString::number(f) + QLatin1Char('x'));
    }
    auto toggle = [](bool TDb::*flag, const char* item) {
        return [flag, item] {
            TDb* db = MapIsOpen && CurrentKmd ? CurrentKmd->Db.get() : nullptr;
            if (!db)
                return;
            db->*flag = !(db->*flag);
            db->SaveDataInOptionsParamaterStrings();
            if (QAction* a = Item(item)) {
                a->setCheckable(true);
                a->setChecked(db->*flag);
            }
        };
    };
    c[QStringLiteral("DbDeleteRecordWhenDeletingObjectMenuItem")] =
        toggle(&TDb::DeleteRecordWhenDeletingObject, "DbDeleteRecordWhenDeletingObjectMenuItem");
    c[QStringLiteral("DbCreateRecordWhenCuttingObjectMenuItem")] =
        toggle(&TDb::CreateRecordCuttingObject, "DbCreateRecordWhenCuttingObjectMenuItem");
    if (TMainFm* fm = MainFm())
        if (QMenu* sketch = fm->Menu(QStringLiteral("SketchMenu")))
            QObject::connect(sketch, &QMenu::aboutToShow, fm, SketchMenuClick);
}

void Uninstall() {
    TShortCutDlg::Uninstall();
    // The list points at the window's items.
    ShortCut::ShortcutList().clear();
    for (const char* n : FeatureNames)
        Commands::FeatureCommands().erase(QString::fromLatin1(n));
    for (const char* n : OwnFrameNames)
        Commands::OwnFrameCommands().erase(QString::fromLatin1(n));
    for (const char* n : DatabaseNames)
        Commands::FeatureCommands().erase(QString::fromLatin1(n));
    for (const auto& [name, factor] : ZoomFactors)
        Commands::OwnFrameCommands().erase(QString::fromLatin1(name));
    for (const char* n : {"HelpContents", "HelpFileMenu", "HelpToolbar", "HelpTutorials", "HelpWhatsNew"})
        Commands::OwnFrameCommands().erase(QString::fromLatin1(n));
}

}  // namespace FurtherMenus
