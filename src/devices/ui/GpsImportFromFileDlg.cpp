// GpsImportFromFileDlg.cpp — the GPS file import dialog.
#include "devices/ui/GpsImportFromFileDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "devices/ui/GpsDataListMenu.h"
#include "devices/GpsImportFromGps.h"
#include "document/Kmd.h"
#include "exchange/ImportMultipleFiles.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/ToolSelector.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "shell/FeatureMenus.h"

using GpsImportFromFile::FileImport;

namespace {

// Shows the lines read from GPS files, lets the user select some of them and choose symbols, and
// passes both on for import. CommandImportFiles reads the files, shows the dialog modally and then
// runs FormClose; CommandOpenFileDialog only asks for the files first. The lines live in
// FileImport(), and the list widget mirrors them by index: ShowList copies them into the widget,
// TakeSelection copies the selection back. Settings are loaded from the current map when the form
// is shown and saved to it in FormClose, while the selectors still hold their items.
int32_t GpsSelectorSymbol(const TToolSelector* selector) {
    const int i = selector->ItemIndex();
    int32_t sym = 0;
    // A negative index has to be caught before the cast, where -1 would become a huge number. An
    // index past the items, or a value that does not parse as a symbol, also gives 0.
    if (i < 0 || size_t(i) >= selector->Items.size() || !TryStrToSym(selector->Items[size_t(i)].Value, sym))
        return 0;
    return sym;
}

}

// Only builds the widgets, layouts and connections. Texts come from FormLoader1LoadStrings, and
// list lines and symbols are filled in by FormShow. The widgets have the form or one of its
// children as parent, so Qt deletes them with it.
TGPSImportFromFileDlg::TGPSImportFromFileDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("GPSImportFromFileDlg"));
    DataLB = new QListWidget(this);
    DataLB->setObjectName(QStringLiteral("DataLB"));
    DataLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list emits customContextMenuRequested, which opens the shared menu, only under this
    // policy.
    DataLB->setContextMenuPolicy(Qt::CustomContextMenu);
    ZelkObjectsGB = new QGroupBox(this);
    SetLabelsCB = new QCheckBox(ZelkObjectsGB);
    GpsAssignSymbolCb = new QCheckBox(ZelkObjectsGB);
    GpsAssignSymbolCb->setChecked(true);
    GpsSymbolPanel = new QWidget(ZelkObjectsGB);
    TrackL = new QLabel(GpsSymbolPanel);
    GpsAddLineSymbolSelector = new TToolSelector(GpsSymbolPanel);
    GpsAddLineSymbolSelector->setObjectName(QStringLiteral("GpsAddLineSymbolSelector"));
    LineSymbolNameL = new QLabel(GpsSymbolPanel);
    WayPointL = new QLabel(GpsSymbolPanel);
    GpsAddPointSymbolSelector = new TToolSelector(GpsSymbolPanel);
    GpsAddPointSymbolSelector->setObjectName(QStringLiteral("GpsAddPointSymbolSelector"));
    PointSymbolNameL = new QLabel(GpsSymbolPanel);
    OribookletL = new QLabel(ZelkObjectsGB);
    OribookletL->hide();
    ImportBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* symbols = new QGridLayout(GpsSymbolPanel);
    symbols->setContentsMargins(0, 0, 0, 0);
    symbols->addWidget(TrackL, 0, 0);
    symbols->addWidget(GpsAddLineSymbolSelector, 0, 1);
    symbols->addWidget(LineSymbolNameL, 0, 2);
    symbols->addWidget(WayPointL, 1, 0);
    symbols->addWidget(GpsAddPointSymbolSelector, 1, 1);
    symbols->addWidget(PointSymbolNameL, 1, 2);
    symbols->setColumnStretch(2, 1);
    auto* group = new QVBoxLayout(ZelkObjectsGB);
    group->addWidget(SetLabelsCB);
    group->addWidget(GpsAssignSymbolCb);
    group->addWidget(GpsSymbolPanel);
    group->addWidget(OribookletL);
    auto* all = new QVBoxLayout(this);
    all->addWidget(DataLB, 1);
    all->addWidget(ZelkObjectsGB);
    all->addLayout(FormButtons::Row({ImportBtn, CloseBtn, HelpBtn}));

    // Clearing has to empty FileImport() first, since ShowList rebuilds the widget from it; the
    // last menu item runs the same handler as the Import button.
    PopupMenu = GpsDataListMenu::Make(
        this, DataLB, false,
        [this] {
            FileImport().ClearList();
            ShowList();
        },
        [this] { ImportBtnClick(); });

    FormButtons::ConnectOkCancelHelp(this, ImportBtn, CloseBtn, HelpBtn, [this] { ImportBtnClick(); });
    // The clicked signal is not emitted by setChecked, so changes made in LoadData do not arrive
    // here; FormShow therefore calls UpdateSymbolControls itself.
    QObject::connect(SetLabelsCB, &QCheckBox::clicked, this, [this] { UpdateSymbolControls(); });
    QObject::connect(GpsAssignSymbolCb, &QCheckBox::clicked, this, [this] { UpdateSymbolControls(); });
    GpsAddLineSymbolSelector->OnSelect = [this](TToolSelector* s, int i) {
        if (i >= 0 && size_t(i) < s->Items.size())
            LineSymbolNameL->setText(s->Items[size_t(i)].Caption);
    };
    GpsAddPointSymbolSelector->OnSelect = [this](TToolSelector* s, int i) {
        if (i >= 0 && size_t(i) < s->Items.size())
            PointSymbolNameL->setText(s->Items[size_t(i)].Caption);
    };
    // The handler writes to the labels, the buttons and PopupMenu, so it is installed after all of
    // them exist.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TGPSImportFromFileDlg.FormCreate"));
}

// WayPointL gets no text here because its wording depends on the files; CommandImportFiles sets it
// before the dialog is shown.
void TGPSImportFromFileDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1325;
    SetFormFontByLanguage(this);
    setWindowTitle(s_GpsImportFromFile);
    ZelkObjectsGB->setTitle(s_ZelkObjects);
    SetLabelsCB->setText(s_SetLabels);
    GpsAssignSymbolCb->setText(s_AssignSymbols);
    TrackL->setText(s_Tracks + QLatin1Char(':'));
    ImportBtn->setText(s_Import);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    GpsDataListMenu::LoadStrings(PopupMenu);
}

// Keeps the order of FileImport().DataLB, so row i is line i; TakeSelection relies on that.
void TGPSImportFromFileDlg::ShowList() {
    DataLB->setUpdatesEnabled(false);
    DataLB->clear();
    for (const GpsImportFromFile::TListLine& l : FileImport().DataLB) {
        // The constructor already inserts the item into the list, which setSelected needs: an item
        // outside a list cannot be selected.
        auto* item = new QListWidgetItem(l.Text, DataLB);
        item->setSelected(l.Selected);
    }
    DataLB->setUpdatesEnabled(true);
}

// Overwrites the Selected flag of each line that has a row, clearing it as well as setting it. The
// loop stops at the shorter of the two lists.
void TGPSImportFromFileDlg::TakeSelection() {
    auto& lines = FileImport().DataLB;
    for (int i = 0; i < DataLB->count() && size_t(i) < lines.size(); ++i)
        lines[size_t(i)].Selected = DataLB->item(i)->isSelected();
}

// The order matters: the selectors need their items before LoadData can select the stored symbols,
// and UpdateSymbolControls reads the check box that LoadData sets.
void TGPSImportFromFileDlg::FormShow() {
    try {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->availableGeometry();
            setMinimumSize(490, 480);
            // An available area of 1920 x 1080 gives a maximum of 1824 x 972. At a width of 500
            // the share would be 475, so the minimum of 490 is kept and the maximum never falls
            // below it.
            setMaximumSize(std::max(490, r.width() * 95 / 100), std::max(480, r.height() * 90 / 100));
        }
        LoadSymbolsToSelector(GpsAddLineSymbolSelector, LineSymbolIconList, LineSymbolIconCollection, 2);
        LoadSymbolsToSelector(GpsAddPointSymbolSelector, PointSymbolIconList, PointSymbolIconCollection, 1);
        ShowList();
        LoadData();
        UpdateSymbolControls();
        if (!DataLB->selectedItems().isEmpty())
            ImportBtn->setFocus();
        else
            CloseBtn->setFocus();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGPSImportFromFileDlg.FormShow"), ExceptionText(e));
    }
}

// Without a map only the symbol names are cleared; the check boxes and selectors stay as they are.
void TGPSImportFromFileDlg::LoadData() {
    try {
        LineSymbolNameL->clear();
        PointSymbolNameL->clear();
        if (!CurrentKmd)
            return;
        const GpsImportFromFile::TSettings s = GpsImportFromFile::LoadData(*CurrentKmd);
        SetLabelsCB->setChecked(s.SetLabels);
        const bool own = FileImport().IsOribookletCreatorWithSymNode();
        // The stored setting is overridden only when the import has its own symbol nodes and their
        // symbol set does not match the map; then the box is unchecked even if the setting is on.
        GpsAssignSymbolCb->setChecked(s.AssignSymbols && !(own && !FileImport().IsOribookletSymbolSetMatching(*CurrentKmd)));
        GpsAddLineSymbolSelector->SetItemIndex(-1);
        GpsAddPointSymbolSelector->SetItemIndex(-1);
        if (!GpsAddLineSymbolSelector->Items.empty())
            LineSymbolNameL->setText(SelectSelectorIcon(GpsAddLineSymbolSelector, s.TrackSymbol, 2));
        if (!GpsAddPointSymbolSelector->Items.empty())
            PointSymbolNameL->setText(SelectSelectorIcon(GpsAddPointSymbolSelector, s.WayPointSymbol, 1));
        // One selector with items is enough to keep the box usable; only when both are empty is it
        // unchecked and disabled.
        const bool none = GpsAddLineSymbolSelector->Items.empty() && GpsAddPointSymbolSelector->Items.empty();
        if (none)
            GpsAssignSymbolCb->setChecked(false);
        GpsAssignSymbolCb->setEnabled(!none);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GPSImportFromFileDlg.LoadData"), ExceptionText(e));
    }
}

// Brings the controls in line with the check box and the imported data. When the data brings its
// own symbol nodes, the label with their specification takes the place of the symbol panel.
void TGPSImportFromFileDlg::UpdateSymbolControls() {
    const bool on = GpsAssignSymbolCb->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{GpsAddLineSymbolSelector, GpsAddPointSymbolSelector, TrackL,
                                                       WayPointL, LineSymbolNameL, PointSymbolNameL})
        w->setEnabled(on);
    const bool own = FileImport().IsOribookletCreatorWithSymNode();
    GpsSymbolPanel->setVisible(!own);
    OribookletL->setVisible(own);
    if (own) {
        // Without a map the result is false, so the label turns red, and the null pointer is not
        // dereferenced.
        const bool matching = CurrentKmd && FileImport().IsOribookletSymbolSetMatching(*CurrentKmd);
        OribookletL->setText(QStringLiteral("(Oribooklet ") + FileImport().OribookletIofSpecification +
                             QLatin1Char(')'));
        OribookletL->setStyleSheet(matching ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    }
}

// Reads the controls as they stand; a selector without a valid selection yields symbol 0.
GpsImportFromFile::TSettings TGPSImportFromFileDlg::Settings() const {
    GpsImportFromFile::TSettings s;
    s.SetLabels = SetLabelsCB->isChecked();
    s.AssignSymbols = GpsAssignSymbolCb->isChecked();
    s.TrackSymbol = GpsSelectorSymbol(GpsAddLineSymbolSelector);
    s.WayPointSymbol = GpsSelectorSymbol(GpsAddPointSymbolSelector);
    return s;
}

void TGPSImportFromFileDlg::ImportBtnClick() {
    try {
        // ImportSelected is given only the settings, so the selection must already be in the lines
        // of FileImport().
        TakeSelection();
        FileImport().ImportSelected(Settings());
        // The lines now show the positions in the map's grid.
        ShowList();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGPSImportFromFileDlg.ImportBtnClick"), ExceptionText(e));
    }
}

// Runs after the modal dialog has ended, however it was ended, so the settings are saved even when
// nothing was imported. Settings() reads the selectors, so saving has to come before ClearItems;
// afterwards both symbols would be stored as 0.
void TGPSImportFromFileDlg::FormClose() {
    FileImport().ClearList();
    DataLB->clear();
    GpsImportEnd();
    if (CurrentKmd)
        GpsImportFromFile::SaveData(*CurrentKmd, Settings());
    GpsAddLineSymbolSelector->ClearItems();
    GpsAddPointSymbolSelector->ClearItems();
    if (FeatureMenus::ResizeSymbolBoxHook)
        FeatureMenus::ResizeSymbolBoxHook();
}

// When the files yield nothing to read, it returns before the dialog appears, and FormClose does
// not run either.
void TGPSImportFromFileDlg::CommandImportFiles(const QStringList& FilenameList) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool read = GpsImportFromFile::ReadFiles(FilenameList);
        QApplication::restoreOverrideCursor();
        if (!read)
            return;
        WayPointL->setText((GpsImportFromFile::IsNmeaFirst(FilenameList) ? s_Positions : s_Waypoints) +
                           QLatin1Char(':'));
        ShowModal();
        FormClose();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGPSImportFromFileDlg.CommandImportFiles"), ExceptionText(e));
    }
}

void TGPSImportFromFileDlg::CommandOpenFileDialog() {
    try {
        TFileSysDlg& d = FileSysDlg();
        // The map's folder, no file name: the map itself is no GPS file.
        d.OpenMultipleFileMultiFileFilterInit(
            s_LoadGpsFiles, CurrentKmd ? QFileInfo(CurrentKmd->FileName).absolutePath() + QLatin1Char('/') : QString());
        // No reader for text files: they are not offered.
        d.OpenMultipleFileAddFileType(s_GpsFiles, QStringLiteral("*.xml;*.gpx;*.nmea;*.db"));
        // The entry above joins the patterns of this one and the two below, so a new extension has
        // to be added in both places.
        d.OpenMultipleFileAddFileType(QStringLiteral("ZELK Sketch GPS log"), QStringLiteral("*.db"));
        d.OpenMultipleFileAddFileType(s_GpxFiles, QStringLiteral("*.xml;*.gpx"));
        d.OpenMultipleFileAddFileType(s_NmeaFiles, QStringLiteral("*.nmea"));
        if (!d.OpenMultipleFileDialog.Execute(QApplication::activeWindow()))
            return;
        const QStringList files = d.OpenMultipleFileDialog.Files;
        CommandImportFiles(files);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TGPSImportFromFileDlg.CommandOpenFileDialog"), ExceptionText(e));
    }
}

TGPSImportFromFileDlg& GPSImportFromFileDlg() { return MessageDialogs::Instance<TGPSImportFromFileDlg>(); }

// Registers two ways in: the named routine asks for files first, while the importer entry receives
// a finished list and skips that step. The dialog is requested only when one of them is called.
void InstallGpsImportFromFileDlg() {
    FeatureMenus::Routines()[QStringLiteral("TGPSImportFromFileDlg.CommandOpenFileDialog")] =
        [](const QVariantList&) { GPSImportFromFileDlg().CommandOpenFileDialog(); };
    ImportMultipleFiles::Importers().Gps.Entry = [](const QStringList& files) {
        GPSImportFromFileDlg().CommandImportFiles(files);
    };
}

// The key must be the same string as in the install function, or the routine would stay
// registered.
void UninstallGpsImportFromFileDlg() {
    FeatureMenus::Routines().erase(QStringLiteral("TGPSImportFromFileDlg.CommandOpenFileDialog"));
    ImportMultipleFiles::Importers().Gps.Entry = nullptr;
}
