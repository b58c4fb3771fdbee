// SymbolStatusManagerDlg.cpp — the status manager's dialog over the status-set model.
#include "symbols/ui/SymbolStatusManagerDlg.h"

#include <exception>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/SymbolStatusManager.h"
#include "symbols/SymbolSys.h"

namespace {

// Runs the dialog that saves, loads, deletes, exports and imports named symbol status sets of the
// current map. The sets live in the map's StatusManagerList, and the list box is only a view of
// it: row i shows the name of string i, so a row number serves as an index into both. Handlers
// that change the sets therefore end by refilling the list box, which also refreshes the buttons.
// The symbols are looked up afresh through CurrentKmd for each action, because the dialog object
// outlives any one map.
TSymbols* StatusManagerSymbols() { return CurrentKmd && CurrentKmd->Symbols ? CurrentKmd->Symbols.get() : nullptr; }

QString XmlFilter() { return s_XmlFiles + QStringLiteral(" (*.xml)"); }

// Proposes an XML file beside the map. Only the last suffix is replaced: "/maps/park.v2.map" gives
// "/maps/park.v2.xml".
QString ProposedXmlName()
{
    if (!CurrentKmd)
        return QString();
    const QFileInfo f(CurrentKmd->FileName);
    return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".xml");
}

}

// Builds the layout and wires the signals; the captions stay empty until FormLoader1LoadStrings
// sets them.
TSymbolStatusManagerDlg::TSymbolStatusManagerDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SymbolStatusManagerDlg"));
    auto* all = new QVBoxLayout(this);
    SaveGb = new QGroupBox(this);
    auto* save = new QHBoxLayout(SaveGb);
    SaveNameL = new QLabel(SaveGb);
    SaveNameE = new QLineEdit(SaveGb);
    SaveNameE->setObjectName(QStringLiteral("SaveNameE"));
    SaveBtn = new QPushButton(SaveGb);
    save->addWidget(SaveNameL);
    save->addWidget(SaveNameE, 1);
    save->addWidget(SaveBtn);
    all->addWidget(SaveGb);
    StatusGb = new QGroupBox(this);
    auto* status = new QHBoxLayout(StatusGb);
    SymbolStatusLb = new QListWidget(StatusGb);
    SymbolStatusLb->setObjectName(QStringLiteral("SymbolStatusLb"));
    // Extended selection lets delete and export work on several sets at once, while loading takes
    // just the current row.
    SymbolStatusLb->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* side = new QVBoxLayout;
    LoadBtn = new QPushButton(StatusGb);
    DeleteBtn = new QPushButton(StatusGb);
    ExportBtn = new QPushButton(StatusGb);
    ImportBtn = new QPushButton(StatusGb);
    for (QPushButton* b : {LoadBtn, DeleteBtn, ExportBtn, ImportBtn})
        side->addWidget(b);
    side->addStretch();
    status->addWidget(SymbolStatusLb, 1);
    status->addLayout(side);
    all->addWidget(StatusGb, 1);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    all->addLayout(FormButtons::Row({CloseBtn, HelpBtn}));

    QObject::connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    QObject::connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    QObject::connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    QObject::connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    QObject::connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // A single click only copies the name into the edit field, ready for saving over that set;
    // applying a set takes a double click or the load button.
    QObject::connect(SymbolStatusLb, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { SaveNameE->setText(item->text()); });
    QObject::connect(SymbolStatusLb, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { LoadBtnClick(); });
    QObject::connect(SymbolStatusLb, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // The handler is set before the form is registered, so the loader is complete by the time it
    // is handed over.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSymbolStatusManagerDlg.FormCreate"));
}

void TSymbolStatusManagerDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1089;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SymbolStatusManager);
    SaveGb->setTitle(s_SaveCurrentSymbolStatus);
    StatusGb->setTitle(s_SymbolStatus);
    SaveNameL->setText(s_Name + QLatin1Char(':'));
    SaveBtn->setText(s_Save);
    LoadBtn->setText(s_Load);
    DeleteBtn->setText(s_Delete + QStringLiteral("..."));
    ExportBtn->setText(s_Export + QStringLiteral("..."));
    ImportBtn->setText(s_Import + QStringLiteral("..."));
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// Needs an open map with at least one symbol; an existing status set is not required, since the
// first one is saved from here.
bool TSymbolStatusManagerDlg::IsFunctionEnabled()
{
    const TSymbols* s = StatusManagerSymbols();
    return s && s->SymList.IsNotEmpty();
}

// Works as a toggle: a second call closes the visible dialog, even if the command would no longer
// be enabled.
void TSymbolStatusManagerDlg::Command()
{
    if (isVisible()) {
        close();
        return;
    }
    if (!IsFunctionEnabled())
        return;
    show();
    // Refills the list on each opening, as the current map may have changed since the last one.
    FormShow();
}

void TSymbolStatusManagerDlg::FormShow()
{
    LoadDataFromParameterStrings();
    SaveBtn->setFocus();
}

void TSymbolStatusManagerDlg::UpdateButtons()
{
    const bool any = !SymbolStatusLb->selectedItems().isEmpty();
    LoadBtn->setEnabled(any);
    DeleteBtn->setEnabled(any);
    ExportBtn->setEnabled(any);
}

// Rebuilds the list box in the order of StatusManagerList. Neither sorting nor skipping entries is
// allowed here, because the handlers use the row as the index of the stored string.
void TSymbolStatusManagerDlg::LoadDataFromParameterStrings()
{
    try {
        SymbolStatusLb->clear();
        if (const TSymbols* s = StatusManagerSymbols())
            for (int i = 0; i < s->StatusManagerList.Count(); ++i) {
                // The first field of a stored string is the set's name. It is trimmed like the
                // name typed for saving, so the two compare equal.
                const QString name = GetFirstField(s->StatusManagerList.Strings(i)).trimmed();
                auto* item = new QListWidgetItem(name, SymbolStatusLb);
                item->setToolTip(name);
            }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadDataFromParameterStrings"), QString::fromUtf8(e.what()));
    }
    // Called explicitly because an unchanged empty selection sends no signal, which would leave
    // the buttons enabled on first opening.
    UpdateButtons();
}

void TSymbolStatusManagerDlg::SaveBtnClick()
{
    // Trimming comes first, so a name made only of blanks is rejected as empty.
    const QString name = SaveNameE->text().trimmed();
    if (name.isEmpty()) {
        FormInternalErrorMessage(this, QStringLiteral("SaveBtnClick: SaveName is empty!"));
        SaveNameE->setFocus();
        return;
    }
    // MatchFixedString compares the whole text without regard to case, so typing "forest" asks for
    // confirmation when "Forest" is listed. Any answer but OK leaves the sets untouched and
    // returns to the name field.
    if (!SymbolStatusLb->findItems(name, Qt::MatchFixedString).isEmpty()
        && AskOkCancel(s_ThisNameAlreadyExistsReplace, QString(), 0) != Platform::IDOK) {
        SaveNameE->setFocus();
        return;
    }
    SymbolStatusManager::SaveSet(name);
    LoadDataFromParameterStrings();
}

void TSymbolStatusManagerDlg::LoadBtnClick()
{
    try {
        TSymbols* s = StatusManagerSymbols();
        const int row = SymbolStatusLb->currentRow();
        // The row is checked against the stored list as well as the selection, since it indexes
        // that list directly in the next step.
        if (!s || row < 0 || row >= s->StatusManagerList.Count() || SymbolStatusLb->selectedItems().isEmpty())
            return;
        SymbolStatusManager::StringToSymbolList(s->StatusManagerList.Strings(row));
        SaveNameE->setText(SymbolStatusLb->item(row)->text());
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadBtnClick"), QString::fromUtf8(e.what()));
    }
    UpdateButtons();
}

void TSymbolStatusManagerDlg::DeleteBtnClick()
{
    try {
        TSymbols* s = StatusManagerSymbols();
        if (!s || SymbolStatusLb->selectedItems().isEmpty())
            return;
        if (AskOkCancel(s_CsObjectDeleteQuestion, QString(), 0) != Platform::IDOK)
            return;
        // Goes from the last row to the first, so that a deletion does not shift the rows still to
        // be visited. With rows 1 and 3 selected, 3 goes first and 1 keeps its index; upwards,
        // deleting 1 would move the other string to 2. The list box itself stays unchanged during
        // the loop, which keeps the selection readable.
        for (int row = SymbolStatusLb->count() - 1; row >= 0; --row)
            if (SymbolStatusLb->item(row)->isSelected() && row < s->StatusManagerList.Count())
                s->StatusManagerList.Delete(row);
        // Stores the remaining strings back in the map once, after all deletions.
        CurrentKmd->SavePStringList(s->StatusManagerList, StatusManagerRecType);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("DeleteBtnClick"), QString::fromUtf8(e.what()));
    }
    // Also reached after an exception, so the list box again matches whatever the stored list then
    // holds.
    LoadDataFromParameterStrings();
}

// A caller that passes a file name skips the file dialog; with an empty one the user chooses, and
// cancelling ends the export without writing.
void TSymbolStatusManagerDlg::ExportBtnClick(QString fileName)
{
    try {
        TSymbols* s = StatusManagerSymbols();
        if (!s)
            return;
        if (fileName.isEmpty()) {
            fileName = ProposedXmlName();
            if (!FileSysDlg().SaveFileDialog(s_SaveXmlScript, XmlFilter(), QStringLiteral("*.xml"), fileName, this))
                return;
        }
        QStringList names, sets;
        // Names and strings are gathered in step, so entry i of one belongs to entry i of the
        // other. Rows 0 and 2 selected give two entries in each.
        for (int row = 0; row < SymbolStatusLb->count() && row < s->StatusManagerList.Count(); ++row)
            if (SymbolStatusLb->item(row)->isSelected()) {
                names << SymbolStatusLb->item(row)->text();
                sets << s->StatusManagerList.Strings(row);
            }
        SymbolStatusManager::ParameterStringToXml(fileName, names, sets);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ExportBtnClick"), QString::fromUtf8(e.what()));
    }
    UpdateButtons();
}

// Takes a file name under the same terms as the export. The refill at the end shows the imported
// sets, and after an error whatever is then stored.
void TSymbolStatusManagerDlg::ImportBtnClick(QString fileName)
{
    try {
        if (!StatusManagerSymbols())
            return;
        if (fileName.isEmpty()) {
            fileName = ProposedXmlName();
            if (!FileSysDlg().OpenFileDialog(s_XmlFiles, XmlFilter(), QStringLiteral("*.xml"), fileName, this))
                return;
        }
        SymbolStatusManager::ImportSets(fileName);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ImportBtnClick"), QString::fromUtf8(e.what()));
    }
    LoadDataFromParameterStrings();
}

TSymbolStatusManagerDlg& SymbolStatusManagerDlg()
{
    // Created on first use and kept on the heap without a parent, so it is not destroyed during
    // static destruction, when the QApplication may already be gone.
    static TSymbolStatusManagerDlg* dlg = new TSymbolStatusManagerDlg;
    return *dlg;
}

namespace SymbolStatusManagerUi {

// Registers the menu command. The dialog is not built here but when the command first runs.
void Install()
{
    Commands::FeatureCommands()[QStringLiteral("SymbolStatusManagerMenuItem")] = [] {
        SymbolStatusManagerDlg().Command();
    };
}

// The key must stay identical to the one used in Install, or the command would remain registered.
void Uninstall() { Commands::FeatureCommands().erase(QStringLiteral("SymbolStatusManagerMenuItem")); }

}
