// ImportOsmDlg.cpp — the OpenStreetMap import's dialog.
#include "exchange/ui/ImportOsmDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "forms/FileSys.h"
#include "forms/FormButtons.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

// Asks which cross-reference table the OpenStreetMap import starts from and whether layers become
// symbols. InstallImportOsmDlg puts a function into ImportOsm::DialogHook that runs Execute on one
// shared dialog. Execute resets CrtFile and HadTable, shows the dialog modally and writes to the
// caller's choice only after OK. ShowCrtFile brings the label, tool tip and check box in line with
// CrtFile, so it has to run after each change of that field.
TImportOsmDlg::TImportOsmDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("ImportOsmDlg"));
    setWindowTitle(s_ImportOpenStreetMapXml);
    HelpContext = 1127;
    auto* top = new QVBoxLayout(this);
    CrtG = new QGroupBox(s_Crt, this);
    auto* g = new QGridLayout(CrtG);
    FilenameL = new QLabel(s_FileName + QLatin1Char(':'), CrtG);
    FilenameB = new QLabel(CrtG);
    FilenameB->setWordWrap(true);
    FilenameB->setMinimumWidth(320);
    LoadBtn = new QPushButton(s_Load + QStringLiteral("..."), CrtG);
    ConvertLayerToSymbolCB = new QCheckBox(s_MapConvertImportedLayersToSymbols, CrtG);
    ConvertLayerToSymbolCB->setChecked(true);
    g->addWidget(FilenameL, 0, 0);
    g->addWidget(FilenameB, 0, 1);
    g->addWidget(LoadBtn, 1, 1, Qt::AlignLeft);
    g->addWidget(ConvertLayerToSymbolCB, 2, 0, 1, 2);
    top->addWidget(CrtG);
    OkBtn = new QPushButton(s_Ok, this);
    CancelBtn = new QPushButton(s_Cancel, this);
    HelpBtn = new QPushButton(s_Help, this);
    top->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
}

void TImportOsmDlg::ShowCrtFile() {
    // Without a table there is nothing to convert by: the box is greyed and
    // says so until Load picks one.
    const bool table = !CrtFile.isEmpty() && QFileInfo::exists(CrtFile);
    FilenameB->setText(table ? QFileInfo(CrtFile).fileName()
                             : QStringLiteral("No conversion table: Load picks one to convert the layers to symbols."));
    FilenameB->setToolTip(table ? CrtFile : QString());
    ConvertLayerToSymbolCB->setEnabled(table);
    // The tick changes only when a table appears or disappears. If the user unticks the box with
    // one table shown and then loads another, HadTable is already true and the box stays unticked.
    if (!table)
        ConvertLayerToSymbolCB->setChecked(false);
    else if (!HadTable)
        ConvertLayerToSymbolCB->setChecked(true);
    HadTable = table;
}

void TImportOsmDlg::LoadBtnClick() {
    QString name = (CurrentKmd ? QFileInfo(CurrentKmd->FileName).path() + QLatin1Char('/') : QString())
                   + QStringLiteral("*.crt;*.kmdCrt");
    if (!FileSysDlg().OpenFileDialog(s_LoadCrtFile, s_CrtFiles + QStringLiteral(" (*.crt;*.kmdCrt)"),
                                     QStringLiteral("*.crt;*.kmdCrt"), name, this))
        return;
    CrtFile = name;
    ShowCrtFile();
    OkBtn->setFocus();
}

bool TImportOsmDlg::Execute(ImportOsm::TDialogChoice& choice) {
    CrtFile = ImportOsm::DefaultCrtFile();
    // The dialog object outlives each run. Without this reset, a box unticked last time would stay
    // unticked although the default table is there.
    HadTable = false;
    ShowCrtFile();
    if (ShowModal() != Platform::IDOK)
        return false;
    choice.CrtFile = CrtFile;
    choice.ConvertLayerToSymbol = ConvertLayerToSymbolCB->isEnabled() && ConvertLayerToSymbolCB->isChecked();
    return true;
}

TImportOsmDlg& ImportOsmDlg() {
    static TImportOsmDlg* d = new TImportOsmDlg(QApplication::activeWindow());
    return *d;
}

void InstallImportOsmDlg() {
    ImportOsm::DialogHook = [](ImportOsm::TDialogChoice& choice) { return ImportOsmDlg().Execute(choice); };
}

void UninstallImportOsmDlg() { ImportOsm::DialogHook = nullptr; }
