// ImportOsmDlg.h — the OpenStreetMap import's dialog: the cross-reference
// table to start from and whether the layers become symbols at once.
#pragma once
#include "exchange/ImportOsm.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImportOsmDlg : public TOForm {
public:
    explicit TImportOsmDlg(QWidget* parent = nullptr);

    // Shows the dialog from the default table; false unless OK.
    bool Execute(ImportOsm::TDialogChoice& choice);
    void LoadBtnClick();

    QGroupBox* CrtG;
    QLabel* FilenameL;
    QLabel* FilenameB;
    QPushButton* LoadBtn;
    QCheckBox* ConvertLayerToSymbolCB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QString CrtFile;

private:
    // The box was last shown with a table: a newly loaded table ticks it again.
    bool HadTable = false;
    void ShowCrtFile();
};

TImportOsmDlg& ImportOsmDlg();
void InstallImportOsmDlg();
void UninstallImportOsmDlg();
