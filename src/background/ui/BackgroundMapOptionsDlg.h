// BackgroundMapOptionsDlg.h — the background-map manager: a tool window that
// shows the current document's background maps as a grid of switches (the
// work is BackgroundMapManager's), with the relink dialog and the bulk-export
// dialog beside it.
#pragma once
#include "background/BackgroundMapManager.h"
#include "background/BackgroundMapOptions.h"
#include "forms/ZelkVcl.h"
#include "forms/ZelkUpDown.h"
#include "forms/QtClassDeclarations.h"

class TBackgroundMapOptionsDlg : public TOForm {
public:
    explicit TBackgroundMapOptionsDlg(QWidget* parent = nullptr);

    // Shows the window, or closes it when it is visible.
    void Command();
    void ResetLastBackgroundMapPath() { BackgroundMapOptions::LastBackgroundMapPath.clear(); }
    void ResetLastSelectedListRow() { Manager.LastSelectedListRow = -1; }
    void HideEdit();
    // The grid follows the current document's list.
    void Reload();

    // A mouse release on a cell (grid row r is list item r - 1), as the grid passes it.
    void CellClicked(int row, int col);
    // The active dim edit holds an integer 0..100 (else the error is shown).
    bool IsDimEditValid();
    void UpBtnClick();
    void DownBtnClick();
    void RemoveBtnClick();
    void RemoveAllBtnClick();
    void RelinkBtnClick();
    void OpenBtnClick();
    void CloseBtnClick();
    void DimBClick();
    bool Drop(int fromRow, int toRow);
    int SelectedRow() const;
    void SelectRow(int row);

    BackgroundMapManager::TManager Manager;
    QTableWidget* ListB;
    QFrame* DimPanel;
    QLineEdit* DimE;
    TIntUpDown* DimB;
    QFrame* SepColorPanel;
    QComboBox* SepColorB;
    QToolButton* UpBtn;
    QToolButton* DownBtn;
    QPushButton* OpenBtn;
    QPushButton* RelinkBtn;
    QPushButton* RemoveAllBtn;
    QPushButton* RemoveBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadData();
    void UpdateButtons();
    void SetColumnWidths();
    void ShowEdit(int row, int col);
    void SaveEdit();
    void Changed();
    bool SavePendingEdit();
    void FillGrid();
    TKmd* Document() const;
    void ShowInformation(int row);
    bool PlacedOnce = false;
};

class TRelinkDirectoriesDlg : public TOForm {
public:
    explicit TRelinkDirectoriesDlg(QWidget* parent = nullptr);
    // Shows the dialog with the folders in its drop-down; on OK both folders,
    // each with a trailing "/".
    bool Command(const QStringList& folders, QString& oldFolder, QString& newFolder);

    QLabel* OldDirectoryL;
    QComboBox* OldDirectoryCB;
    QLabel* NewDirectoryL;
    QLineEdit* NewDirectoryE;
    QToolButton* BrowseBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    QString sOldDirectory, sNewDirectory;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

// Exists with its buttons; exporting is not offered.
class TBackgroundMapBulkExportDlg : public TOForm {
public:
    explicit TBackgroundMapBulkExportDlg(QWidget* parent = nullptr);
    static bool IsFunctionAvailable() { return false; }
    static bool IsFunctionEnabled() { return false; }
    void Command() {}

    QPlainTextEdit* Memo;
    QPushButton* ExportBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;

protected:
    void FormShow() override;
};

TBackgroundMapOptionsDlg& BackgroundMapOptionsDlg();
// The manager's menu routine, its non-modal slot, the visibility hook, the
// list-change refresh and the temporary folder of online maps; the
// information and georeference dialogs and the adjustment go in with it.
void InstallBackgroundMapManagerUi();
void UninstallBackgroundMapManagerUi();
