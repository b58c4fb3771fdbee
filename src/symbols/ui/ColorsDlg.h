// ColorsDlg.h — the colour table editor: one row per colour of the current
// document, edited in place; every committed cell is stored at once.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TColorsDlg : public TOForm {
public:
    explicit TColorsDlg(QWidget* parent = nullptr);

    // Shows the editor modeless on the current document; Shift held skips usage.
    static void Command();
    // As Command with the Shift state given.
    void Open(bool shiftDown);

    QTableWidget* ListG;
    QCheckBox* RedrawScreenWhenChangingAColorCb;
    QPushButton *MoveUpBtn, *MoveDnBtn, *AddBtn, *DuplicateBtn, *DeleteRowBtn, *DelUnusedBtn,
        *ChooseColorFromColorPickerBtn, *OpenColorSwatchDialogBtn, *BlendModeBtn, *ReportBtn, *CloseBtn, *HelpBtn;
    QLineEdit* FindColorEdit;
    QListWidget* FindColorList;
    TFormLoader FormLoader1;

    // The cell the next commit writes (row = colour position, -1: none).
    int selectedRow = -1;
    int selectedCol = -1;
    QString sOldValue;
    bool isShiftKeyPressed = false;
    bool isColorTableLoaded = false;
    int UnusedColorCount = 0;

    void LoadColorTable();
    bool CheckCurrentCell();
    void StoreCurrentCell();
    // Check and store; false when the check refused.
    bool CommitCurrentCell();
    void ListGSelectCell(int row, int column, int oldRow, int oldColumn);
    void ListGMouseUp(int row, int column);
    void ListGSetEditText(int row, int column, QString& text);
    void AddBtnClick();
    void DuplicateBtnClick();
    void DeleteRowBtnClick();
    void DelUnusedBtnClick();
    void MoveUpBtnClick();
    void MoveDnBtnClick();
    void ListGRowMoved(int from, int to);
    void ChooseColorFromColorPickerBtnClick();
    void OpenColorSwatchDialogBtnClick();
    void BlendModeBtnClick();
    void ReportBtnClick();
    void FindColorEditBtnClickBtn();
    void FindColorListClick(int item);
    void CloseBtnClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void FillRow(int row);
    void PaintRow(int row);
    void SelectCell(int row, int column);
    void EnableDeleteUnused();
    void Redraw();
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    QStringList SpotCells(int row) const;
    QString ColumnTitle(int column) const;
    // The grid shows another document than the current one: it is loaded
    // anew (or hidden without a document) and the action is not carried out.
    bool Stale();
    bool Selecting = false;
    const void* LoadedKmd = nullptr;
};

TColorsDlg& ColorsDlg();

// The colour dialogs' menu commands and queries.
namespace ColorDialogs {
void Install();
}
