// SelectedObjectTableDlg.h — the stay-on-top window that lists the selected
// objects, one row each; the object information keeps it in step with the
// selection. The rows and their sorting are SelectedObjectTable's.
#pragma once
#include <cstdint>

#include "document/SelectedObjectTable.h"
#include "forms/ZelkVcl.h"

class QPushButton;
class QTableView;
class TSelectedObjectModel;

class TSelectedObjectTableDlg : public TOForm {
public:
    explicit TSelectedObjectTableDlg(QWidget* parent = nullptr);

    QTableView* SelectedObjGrid;
    QPushButton* ReportBtn;
    QPushButton* SaveSelectionBtn;
    QPushButton* CloseBtn;
    TFormLoader FormLoader1;

    TSelectedObjectRows Rows;   // indexList and the texts of each row
    int GridStatus = 0;
    int iLastTopPosition = -1, iLastLeftPosition = -1;
    int iActCol = 0, iActRow = 0;

    void Init();
    void AddObject(uint32_t l);
    void UpdateObject(uint32_t l);
    void RemoveObject(uint32_t l);
    void RemoveAllObjects();
    void SortGrid(int column);
    // The grid and caption show what the rows hold. Changes made while a
    // command works are shown once, when the program is idle again.
    void Refresh();
    // The text of a grid cell (row 0 is the header).
    QString Cell(int column, int row) const;
    int RowCount() const;   // header included

    void ReportBtnClick();
    void SaveSelectionBtnClick();
    void SelectedObjGridSelectCell(int row);
    void CopyCell();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetColumnWidths();
    void SetCaption();
    void ScheduleRefresh();
    TSelectedObjectModel* Model;
    bool RefreshPending = false;
};

TSelectedObjectTableDlg& SelectedObjectTableDlg();
