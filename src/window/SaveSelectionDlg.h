// SaveSelectionDlg.h — the dialogs of saved selections: the name of a new one,
// the modeless window that lists a reloaded one, and the list to rename and
// delete them. SaveSelection holds the rules.
#pragma once
#include <cstdint>
#include <vector>

#include "document/SelectedObjectTable.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"
#include "forms/QtClassDeclarations.h"

class TSaveSelectionDlg : public TOForm {
public:
    explicit TSaveSelectionDlg(QWidget* parent = nullptr);
    QLabel* SelectionNameL;
    QLineEdit* SelectionNameB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    // Shows the dialog with the name offered; true on OK, name gets the edit text.
    bool AskName(QString& name);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

class TReloadSelectionDlg : public TOForm {
public:
    explicit TReloadSelectionDlg(QWidget* parent = nullptr);
    QTableWidget* SelectionGrid;
    TFormLoader FormLoader1;
    bool IsGridMouseDown = false;
    int iActCol = 0, iActRow = 0;

    void Command(int32_t selection);
    void SelectionGridSelectCell(int row);
    void SortStringGrid(int column);

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
    void WriteRows();
    // What each data row lists; the sort keys read its values, not the cell texts.
    std::vector<TSelectedObjectRow> RowData;
    bool Filling = false;
};

class TEditSelectionDlg : public TOForm {
public:
    explicit TEditSelectionDlg(QWidget* parent = nullptr);
    QListWidget* SelectionsLb;
    QLabel* SelectionNameL;
    QLineEdit* SelectionNameB;
    QPushButton* RenameBtn;
    QPushButton* DeleteBtn;
    QPushButton* DeleteAllBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    TNumStringList newSelectionList;
    int lastItemIndex = -1;

    void Command();
    void SelectionsLbClick();
    void RenameBtnClick();
    void DeleteBtnClick();
    void DeleteAllBtnClick();
    void UpdateButtons();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TSaveSelectionDlg& SaveSelectionDlg();
TReloadSelectionDlg& ReloadSelectionDlg();
TEditSelectionDlg& EditSelectionDlg();
