// SpotColorsDlg.h — the editor of the document's spot-colour separations;
// nothing reaches the document before OK.
#pragma once
#include <vector>

#include "forms/ZelkVcl.h"
#include "symbols/SpotColors.h"

class QPushButton;
class QTableWidget;

class TSpotColorsDlg : public TOForm {
public:
    explicit TSpotColorsDlg(QWidget* parent = nullptr);

    static void Command();

    QTableWidget* ListB;
    QPushButton *MoveUpBtn, *MoveDownBtn, *AddBtn, *DeleteBtn, *ReportBtn, *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;
    std::vector<SpotColors::TSpotRow> Rows;
    // The cell being edited (-1: none).
    int ActCol = -1;
    int ActRow = 0;

    void LoadSpotColorTable();
    bool CheckCellEditor();
    void ListBMouseUp(int row, int column);
    void ListBSelectCell(int row, int column, int oldRow, int oldColumn);
    void AddBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void ReportBtnClick();
    // Sets a cell as the user would type it.
    void SetCell(int row, int column, const QString& text);

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void FillRow(int row);
    void SelectRow(int row, int column);
    bool Selecting = false;
};

TSpotColorsDlg& SpotColorsDlg();
