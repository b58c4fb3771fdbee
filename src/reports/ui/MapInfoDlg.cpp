// MapInfoDlg.cpp — the map information dialog.
#include "forms/FormButtons.h"
#include "reports/ui/MapInfoDlg.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "background/WmsWmts.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/NewFile.h"
#include "document/Undo.h"
#include "forms/DpiSys.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "reports/DbCompatibility.h"
#include "reports/ui/ReportsDlg.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "symbols/SymbolsQueries.h"

namespace {

// Shows object counts, file sizes and system facts for the open map, with tabs for its notes,
// symbols, colours, fonts, imported layers and background maps. Command sets Kmd for the time the
// modal window is open, and the other methods depend on it. FormShow fills the facts and the notes
// but empties the trees; a tree is filled when its tab is opened. The Report button writes a
// system information file from the notes tab and a report of the list from the others. Notes go
// back to the map only on OK.
QLabel* NewLabel(QWidget* parent) { return new QLabel(parent); }

void SetRed(QLabel* label, bool red) { label->setStyleSheet(red ? QStringLiteral("color: red") : QString()); }

// The monitor that shows most of a widget, by its index in QScreen's order.
int MonitorIndexOf(const QWidget* w)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // The cast is needed because the list holds non-const pointers and indexOf expects the same
    // type; the screen is not changed.
    const int i = int(screens.indexOf(const_cast<QScreen*>(s)));
    // A screen that is not in the list gives -1, which becomes index 0.
    return std::max(0, i);
}

// Gives the density in physical pixels: a logical 96 dpi at a device pixel ratio of 1.5 makes 144.
// Without a screen the answer is 96.
int CurrentPpi(const QWidget* w)
{
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? int(std::lround(s->logicalDotsPerInch() * s->devicePixelRatio())) : 96;
}

// Returns the first main window among the top-level widgets, or null, which SystemReport tests
// for.
QMainWindow* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w))
            return m;
    return nullptr;
}

}

namespace MapInfoUi {

std::vector<MapInfo::TMonitor> ScreenMonitors()
{
    std::vector<MapInfo::TMonitor> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        const double ratio = s->devicePixelRatio();
        // Qt reports screen rectangles in device-independent pixels. Multiplying by the screen's
        // own ratio gives physical ones, so a width of 1280 at ratio 1.5 becomes 1920.
        auto scaled = [ratio](const QRect& r) {
            return QRect(int(std::lround(r.x() * ratio)), int(std::lround(r.y() * ratio)),
                         int(std::lround(r.width() * ratio)), int(std::lround(r.height() * ratio)));
        };
        MapInfo::TMonitor m;
        m.Bounds = scaled(s->geometry());
        m.WorkArea = scaled(s->availableGeometry());
        m.Ppi = int(std::lround(s->logicalDotsPerInch() * ratio));
        m.Primary = s == primary;
        monitors.push_back(m);
    }
    return monitors;
}

// Turns a flat list of nodes with depths into a tree and expands it. With hints on, an item also
// gets a short tooltip.
void FillTree(QTreeWidget* tree, const Reports::TReportTree& nodes, bool hints)
{
    tree->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const Reports::TReportNode& n : nodes) {
        // parents holds the path from the top level to the item added last; cutting it to the
        // node's depth leaves the node's parent at the end. For depths 0, 1, 2, 1 the last node
        // cuts three entries to one and lands under the first item. The clamp treats a negative
        // depth as 0 and lets a jump, such as 0 to 3, go down just one level.
        parents.resize(size_t(std::clamp<int>(n.Depth, 0, int(parents.size()))));
        QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(tree, {n.Text})
                                                : new QTreeWidgetItem(parents.back(), {n.Text});
        if (hints) {
            // The part after the last folder or field separator: a long path shows its file.
            const qsizetype at = std::max({n.Text.lastIndexOf(u'\\'), n.Text.lastIndexOf(u':'), n.Text.lastIndexOf(u'/')});
            // If none of the three separators occurs, at is -1 and mid(0) returns the whole text.
            item->setToolTip(0, n.Text.mid(at + 1));
        }
        parents.push_back(item);
    }
    tree->expandAll();
}

}

TMapInfoDlg::TMapInfoDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MapInfoDlg"));
    auto* all = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    all->addLayout(top);

    MapGb = new QGroupBox(this);
    auto* map = new QGridLayout(MapGb);
    int row = 0;
    // Creates a caption and its value in the next grid row and stores both in the fields passed by
    // reference. The value can be selected with the mouse for copying. The row counter is captured
    // by reference and moves on with each call, so the order of the calls is the order on screen.
    auto pair = [&](QLabel*& l, QLabel*& b, QGridLayout* grid, QWidget* owner) {
        l = NewLabel(owner);
        b = NewLabel(owner);
        b->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, row, 0);
        grid->addWidget(b, row, 1);
        ++row;
    };
    pair(TotalObjectsL, TotalObjectsB, map, MapGb);
    pair(SymbolizedObjectsL, SymbolizedObjectsB, map, MapGb);
    pair(UnsymbolizedObjectsL, UnsymbolizedObjectsB, map, MapGb);
    pair(UnknownSymbolL, UnknownSymbolB, map, MapGb);
    pair(InvalidSymbolTypeL, InvalidSymbolTypeB, map, MapGb);
    pair(LayoutObjectsL, LayoutObjectsB, map, MapGb);
    pair(GraphicObjectsL, GraphicObjectsB, map, MapGb);
    pair(ImageObjectsL, ImageObjectsB, map, MapGb);
    pair(SketchFeaturesL, SketchFeaturesB, map, MapGb);
    pair(ColorsL, ColorsB, map, MapGb);
    pair(SpotColorsL, SpotColorsB, map, MapGb);
    pair(SymbolsL, SymbolsB, map, MapGb);
    pair(FileSizeL, FileSizeB, map, MapGb);
    pair(UndoFileSizeL, UndoFileSizeB, map, MapGb);
    pair(EmbeddedDemL, EmbeddedDemB, map, MapGb);
    map->setColumnStretch(1, 1);
    top->addWidget(MapGb);

    SystInfoGb = new QGroupBox(this);
    auto* syst = new QGridLayout(SystInfoGb);
    // The second group has its own grid, so the shared counter starts again.
    row = 0;
    pair(ScreenResL, ScreenResB, syst, SystInfoGb);
    PixelsPerInchB = NewLabel(SystInfoGb);
    // This value has no caption; it sits in the value column directly below the screen resolution.
    syst->addWidget(PixelsPerInchB, row++, 1);
    pair(PhysMemL, PhysMemB, syst, SystInfoGb);
    pair(DiskSpaceL, DiskSpaceB, syst, SystInfoGb);
    pair(AdoVersionL, AdoVersionB, syst, SystInfoGb);
    pair(AccessDatabaseEngineL, AccessDatabaseEngineB, syst, SystInfoGb);
    pair(BorlandDatabaseEngineL, BorlandDatabaseEngineB, syst, SystInfoGb);
    // By now row is one past the last used row, so the empty row there takes up the spare height
    // and the lines stay together at the top.
    syst->setRowStretch(row, 1);
    syst->setColumnStretch(1, 1);
    top->addWidget(SystInfoGb, 1);

    MapInfoPageControl = new QTabWidget(this);
    NotesB = new QPlainTextEdit(MapInfoPageControl);
    MapInfoPageControl->addTab(NotesB, QString());
    // The order of the tabs matters: page numbers are tab indexes in PageTree and in the page
    // switch, and the titles in FormLoader1LoadStrings are assigned by position. A new tab has to
    // be added in all of these places.
    for (QTreeWidget** tree : {&InfoSymbolsTree, &InfoColorsTree, &InfoFontsTree, &ImportedLayersTree, &InfoBackgroundMapTree}) {
        *tree = new QTreeWidget(MapInfoPageControl);
        (*tree)->setHeaderHidden(true);
        MapInfoPageControl->addTab(*tree, QString());
    }
    // The padded descriptions line up in a fixed-pitch font.
    InfoFontsTree->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    all->addWidget(MapInfoPageControl, 1);

    ReportBtn = new QPushButton(this);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row(ReportBtn, {OkBtn, CancelBtn, HelpBtn}));

    FormButtons::ConnectOkRejectHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { accept(); });
    connect(ReportBtn, &QPushButton::clicked, this, [this] { ReportBtnClick(); });
    // Connected after the tabs were added, because adding the first tab already changes the
    // current index and would call the handler on a half-built dialog.
    connect(MapInfoPageControl, &QTabWidget::currentChanged, this, [this] { MapInfoPageControlChange(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    UpdateStartupProgress();
    ReportInternalErrors("TMapInfoDlg.FormCreate", [this] {
        SetFormLoader(&FormLoader1);
        MapInfoPageControl->setCurrentIndex(pNotes);
    });
}

void TMapInfoDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = MapInfo::HelpContext;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapInfo);
    MapGb->setTitle(s_ZelkMap);
    // Pairs each caption with the address of its text, so the loop can add the colon in one place.
    const std::pair<QLabel*, const QString*> texts[] = {
        {TotalObjectsL, &s_TotalObjects},           {SymbolizedObjectsL, &s_SymbolizedObjects},
        {UnsymbolizedObjectsL, &s_UnsymbolizedObjects}, {UnknownSymbolL, &s_ObjectsWithUnknownSymbol},
        {LayoutObjectsL, &s_LayoutObjects},         {GraphicObjectsL, &s_GraphicObjects},
        {ImageObjectsL, &s_ImageObjects},           {SketchFeaturesL, &s_SketchFeatures},
        {InvalidSymbolTypeL, &s_ObjectsWithInvalidSymbolType}, {ColorsL, &s_Colors},
        {SpotColorsL, &s_SpotColors},               {SymbolsL, &s_nSymbols},
        {FileSizeL, &s_FileSize},                   {UndoFileSizeL, &s_UndoFileSize},
        {EmbeddedDemL, &s_EmbeddedDem},             {ScreenResL, &s_ScreenRes},
        {PhysMemL, &s_PhysMem},                     {DiskSpaceL, &s_DiskSpace},
    };
    for (const auto& [label, text] : texts)
        label->setText(*text + u':');
    SystInfoGb->setTitle(s_SystemInformation);
    AdoVersionL->setText(QStringLiteral("ADO Version:"));
    AccessDatabaseEngineL->setText(QStringLiteral("Access Database Engine:"));
    BorlandDatabaseEngineL->setText(QStringLiteral("Borland Database Engine:"));
    // Same order as the tabs were added, notes first and background maps last; the 6 in the loop
    // is the length of this list.
    const QString* pages[] = {&s_Notes, &s_Symbols, &s_Colors, &s_Fonts, &s_ImportedLayers, &s_BackgroundMaps};
    for (int i = 0; i < 6; ++i)
        MapInfoPageControl->setTabText(i, *pages[i]);
    ReportBtn->setText(s_Report + QStringLiteral("..."));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TMapInfoDlg::SetPixelByDpi()
{
    setMinimumSize(TDpiAware::GetScaledPixelsByMonitor(823, this), TDpiAware::GetScaledPixelsByMonitor(420, this));
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The width is limited to 95 percent of the screen but never below the minimum. A screen 1920
    // wide allows 1824; on one 800 wide, 760 would be less than the unscaled minimum of 823, so
    // the minimum wins.
    if (s)
        setMaximumWidth(std::max(minimumWidth(), int(std::lround(0.95 * s->geometry().width()))));
}

bool TMapInfoDlg::event(QEvent* e)
{
    // Moving the window to another screen can change the scale, so the size limits are computed
    // again. A hidden window can wait, as FormShow does the same.
    if (e->type() == QEvent::ScreenChangeInternal && isVisible()) {
        try {
            SetPixelByDpi();
        } catch (const std::exception& ex) {
            // The exception is handled here because Qt does not support exceptions that leave an
            // event handler. The base class gets the event in either case.
            FormInternalErrorMessage(this, QStringLiteral(".SetPixelByDpi"), ExceptionText(ex));
        }
    }
    return TOForm::event(e);
}

void TMapInfoDlg::FillMapFacts()
{
    const MapInfo::TMapFacts f = MapInfo::MapFacts(*Kmd, Undo::UndoFileSize());
    TotalObjectsB->setText(f.Total);
    SymbolizedObjectsB->setText(f.Symbolized);
    UnsymbolizedObjectsB->setText(f.Unsymbolized);
    UnknownSymbolB->setText(f.UnknownSymbol);
    InvalidSymbolTypeB->setText(f.InvalidSymbolType);
    LayoutObjectsB->setText(f.Layout);
    GraphicObjectsB->setText(f.Graphic);
    ImageObjectsB->setText(f.Image);
    SketchFeaturesB->setText(f.SketchFeatures);
    ColorsB->setText(f.Colors);
    SpotColorsB->setText(f.SpotColors);
    SymbolsB->setText(f.Symbols);
    FileSizeB->setText(f.FileSize);
    UndoFileSizeB->setText(f.UndoFileSize);
    EmbeddedDemB->setText(f.EmbeddedDem);
    // The warning test reads the text back from the labels, so it has to follow the assignments
    // above. A count that gives no warning clears the red left by an earlier map.
    for (QLabel* l : {UnsymbolizedObjectsB, UnknownSymbolB, InvalidSymbolTypeB})
        SetRed(l, MapInfo::IsWarningCount(l->text()));
}

void TMapInfoDlg::FillSystemFacts()
{
    // Kept in a field because SystemReport uses the same list later; the report thus agrees with
    // the resolution shown in the dialog.
    Monitors = MapInfoUi::ScreenMonitors();
    ScreenResB->setText(MapInfo::ScreenResText(Monitors));
    PixelsPerInchB->setText(MapInfo::PixelsPerInchText(Monitors));
    PhysMemB->setText(MapInfo::PhysMemText(MapInfo::PhysicalMemoryBytes()));
    DiskSpaceB->setText(MapInfo::DiskSpaceText(MapInfo::HomeVolumeFreeBytes()));
    AdoVersionB->setText(DbCompatibility::GetAdoVersion());
    AccessDatabaseEngineB->setText(DbCompatibility::GetAccessDatabaseEngine());
    BorlandDatabaseEngineB->setText(s_NotSupportedInZelk64Bit);
}

void TMapInfoDlg::FormShow()
{
    try {
        SetPixelByDpi();
        if (!Kmd)
            return;
        FillMapFacts();
        // Without blocked signals, going back to the notes tab would run MapInfoPageControlChange
        // in the middle of this set-up.
        MapInfoPageControl->blockSignals(true);
        MapInfoPageControl->setCurrentIndex(pNotes);
        MapInfoPageControl->blockSignals(false);
        // The dialog is reused, so the trees may still hold the lists of the map shown before.
        for (QTreeWidget* t : {InfoSymbolsTree, InfoColorsTree, InfoFontsTree, ImportedLayersTree, InfoBackgroundMapTree})
            t->clear();
        NotesB->setPlainText(Kmd->MapNotes);
        // Needed because the page change above was silent; on the notes page it enables the Report
        // button.
        UpdateEnable();
        NotesB->setFocus();
        FillSystemFacts();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMapInfoDlg.FormShow"), ExceptionText(e));
    }
}

// Gives null for the notes page and for an unknown index, so callers have to test the result.
QTreeWidget* TMapInfoDlg::PageTree(int page) const
{
    switch (page) {
    case pSymbols: return InfoSymbolsTree;
    case pColors: return InfoColorsTree;
    case pFonts: return InfoFontsTree;
    case pImportedLayers: return ImportedLayersTree;
    case pBackgroundMaps: return InfoBackgroundMapTree;
    default: return nullptr;
    }
}

void TMapInfoDlg::UpdateEnable()
{
    try {
        const int page = MapInfoPageControl->currentIndex();
        const QTreeWidget* tree = PageTree(page);
        // The notes page can be reported at any time, since its report holds the system
        // information; a tree page needs at least one entry.
        ReportBtn->setEnabled(page == pNotes || (tree && tree->topLevelItemCount() > 0));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapInfoDlg.UpdateEnable"), ExceptionText(e));
    }
}

void TMapInfoDlg::MapInfoPageControlChange()
{
    // Outside Command there is no map to read, so a page change then does nothing.
    if (!Kmd)
        return;
    // Override cursors are stacked, so this one needs its matching restore at the end. The handler
    // below returns to the normal path so that the restore is reached after an exception too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const int page = MapInfoPageControl->currentIndex();
        switch (page) {
        case pNotes: NotesB->setFocus(); break;
        case pSymbols: MapInfoUi::FillTree(InfoSymbolsTree, MapInfo::SymbolsTree(*Kmd), false); break;
        case pColors: {
            TNumStringList uses;
            Symbols::ColorsInSymbols(true, uses);
            MapInfoUi::FillTree(InfoColorsTree, MapInfo::ColorsTree(uses), false);
            break;
        }
        case pFonts: {
            TNumStringList fonts;
            // With no symbols the font list stays empty, which gives an empty tree and a disabled
            // Report button.
            if (Kmd->Symbols && Kmd->Symbols->SymList.Count() > 0)
                Symbols::FontsInSymbols(fonts);
            MapInfoUi::FillTree(InfoFontsTree, MapInfo::FontsTree(fonts), true);
            break;
        }
        case pImportedLayers: MapInfoUi::FillTree(ImportedLayersTree, MapInfo::ImportedLayersTree(*Kmd), false); break;
        case pBackgroundMaps: MapInfoUi::FillTree(InfoBackgroundMapTree, MapInfo::BackgroundMapTree(*Kmd), true); break;
        default: InternalErrorMessage(QStringLiteral("MapInfoDlg.MapInfoPageControlChange: unexpected TabIndex"));
        }
        // Has to come after the tree is filled, because it looks at the number of entries.
        UpdateEnable();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapInfoDlg.MapInfoPageControlChange"), ExceptionText(e));
    }
    QApplication::restoreOverrideCursor();
}

// Collects the report's data. Captions and values are read from the labels, so FillSystemFacts
// must have run before; paths and window positions are taken at the time of the call.
MapInfo::TSystemReport TMapInfoDlg::SystemReport() const
{
    MapInfo::TSystemReport r;
    r.ScreenResL = ScreenResL->text();
    r.ScreenResB = ScreenResB->text();
    r.PixelsPerInchB = PixelsPerInchB->text();
    r.PhysMemL = PhysMemL->text();
    r.PhysMemB = PhysMemB->text();
    r.DiskSpaceL = DiskSpaceL->text();
    r.DiskSpaceB = DiskSpaceB->text();
    r.AdoVersionB = AdoVersionB->text();
    r.AccessDatabaseEngineB = AccessDatabaseEngineB->text();
    r.BorlandDatabaseEngineB = BorlandDatabaseEngineB->text();
    // Without a map the two file names keep their default value.
    if (Kmd) {
        r.MapFileName = Kmd->FileName;
        r.WorkFileName = Kmd->WorkFile.FileName();
    }
    r.UndoFileName = Undo::UndoFileName();
    r.ProgramFolder = Config::GetProgramPath();
    r.SymbolFolder = NewFile::SymbolFolder();
    r.TemporaryFolder = Config::GetZelkTemporaryPath();
    r.WmsFolder = TWmsWmts::GetUserPath(false);
    const QScreen* primary = QGuiApplication::primaryScreen();
    r.ScreenPpi = primary ? int(std::lround(primary->logicalDotsPerInch() * primary->devicePixelRatio())) : 96;
    r.Monitors = Monitors;
    // Builds the smallest rectangle around the monitors. Two side by side, 1920 and 1280 wide,
    // give a desktop 3200 wide.
    for (const MapInfo::TMonitor& m : Monitors)
        r.Desktop = r.Desktop.united(m.Bounds);
    // The dialog is recorded without its window frame, the main window below with it; the second
    // rectangle is the inner area in both cases.
    r.Dialog = {MonitorIndexOf(this), CurrentPpi(this), geometry(), rect()};
    if (const QMainWindow* main = MainWindow())
        r.MainForm = {MonitorIndexOf(main), CurrentPpi(main), main->frameGeometry(), main->rect()};
    return r;
}

void TMapInfoDlg::CreateSystemInformationReportFile()
{
    // The translated title goes through ValidFileNameFromText because it becomes part of a file
    // name.
    QString fileName = Config::GetDefaultFileName(QString(), false, QString(), false) + u'_'
        + ValidFileNameFromText(s_SystemInformation) + QStringLiteral(".txt");
    if (!FileSysDlg().SaveFileDialog(s_Report, s_TextFiles + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"),
                                     fileName, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays false when writing throws, so the file is opened only after it was really written, and
    // with the normal cursor restored.
    bool written = false;
    try {
        written = MapInfo::WriteSystemInformationFile(fileName, SystemReport());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMapInfoDlg.ReportBtnClick.CreateSystemInformationReportFile"),
                             ExceptionText(e));
    }
    QApplication::restoreOverrideCursor();
    if (written)
        OpenExternalFile(fileName, 1);
}

void TMapInfoDlg::ReportBtnClick()
{
    const int page = MapInfoPageControl->currentIndex();
    // On the notes tab the button reports the system information, not the notes.
    if (page == pNotes) {
        CreateSystemInformationReportFile();
        return;
    }
    try {
        // The symbols page has a report command of its own, which does not take the tree; the
        // other pages pass their tree with the tab's title.
        if (page == pSymbols)
            TReportsDlg::CommandSymbols(s_Symbols, this);
        else if (const QTreeWidget* tree = PageTree(page))
            TReportsDlg::Command(*tree, MapInfoPageControl->tabText(page), this);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MapInfoDlg.ReportBtnClick"), ExceptionText(e));
    }
}

bool TMapInfoDlg::Command()
{
    try {
        if (!MapIsOpen || !CurrentKmd)
            return false;
        // Has to be set before the window opens, as FormShow returns early without it. It is reset
        // on the normal path and in the handler, so no pointer to the map is kept after the dialog
        // closes.
        Kmd = CurrentKmd;
        const bool ok = ShowModal() == QDialog::Accepted;
        // On Cancel the edited notes are dropped; the next opening reads them from the map again.
        if (ok)
            MapInfo::StoreNotes(*Kmd, NotesB->toPlainText());
        Kmd = nullptr;
        return ok;
    } catch (const std::exception& e) {
        Kmd = nullptr;
        InternalErrorMessage(QStringLiteral("MapInfoDlg.Command"), ExceptionText(e));
        return false;
    }
}

TMapInfoDlg& MapInfoDlg()
{
    static TMapInfoDlg* dialog = new TMapInfoDlg;
    return *dialog;
}

namespace MapInfoUi {

void Install()
{
    // The routine ignores its arguments and the result of Command. The dialog is built at the
    // first call.
    FeatureMenus::Routines()[QStringLiteral("TMapInfoDlg.Command")] = [](const QVariantList&) { MapInfoDlg().Command(); };
}

void Uninstall() { FeatureMenus::Routines().erase(QStringLiteral("TMapInfoDlg.Command")); }

}
