// SymbolStatusManagerDlg.h — Symbol > Symbol Status Manager: saving, applying,
// deleting, exporting and importing named sets of symbol states.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TSymbolStatusManagerDlg : public TOForm {
public:
    explicit TSymbolStatusManagerDlg(QWidget* parent = nullptr);

    QGroupBox* SaveGb;
    QLabel* SaveNameL;
    QLineEdit* SaveNameE;
    QPushButton* SaveBtn;
    QGroupBox* StatusGb;
    QListWidget* SymbolStatusLb;
    QPushButton* LoadBtn;
    QPushButton* DeleteBtn;
    QPushButton* ExportBtn;
    QPushButton* ImportBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // A map is open and has symbols.
    static bool IsFunctionEnabled();
    // Shows the dialog (not modal), or closes it when it is visible.
    void Command();

    void SaveBtnClick();
    void LoadBtnClick();
    void DeleteBtnClick();
    // The file names come from the dialogs; empty names ask for them.
    void ExportBtnClick(QString fileName = QString());
    void ImportBtnClick(QString fileName = QString());
    // Fills the list box with the names of the stored sets.
    void LoadDataFromParameterStrings();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void UpdateButtons();
};
TSymbolStatusManagerDlg& SymbolStatusManagerDlg();

namespace SymbolStatusManagerUi {

void Install();
void Uninstall();

}
