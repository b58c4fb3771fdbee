// CsControlElevation.h — the control elevations dialog: model and hand heights
// of the project's course objects, edited in the Used column and exported.
#pragma once
#include <vector>

#include "course/CsControlElevation.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsControlElevationDlg : public TOForm {
public:
    explicit TCsControlElevationDlg(QWidget* parent = nullptr);

    QTableWidget* ListB;
    QPushButton* ExportBnt;
    QPushButton* OKBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    int ActCol = -1, ActRow = -1;

    static constexpr int FixedRows = 2;

    void Command();
    // Rebuilds the grid from the document.
    void FillGrid();
    // OK: a Used cell that is no number keeps the dialog open.
    bool FormCloseQuery();
    void ExportBntClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetRow(int row, const CsControlElevation::TRow& data);
    void UsedCellChanged(QTableWidgetItem* item);
    std::vector<CsControlElevation::TRow> Rows;
    bool Filling = false;
};
TCsControlElevationDlg& CsControlElevationDlg();

namespace CsControlElevationUi {

void Install();
void Uninstall();

}
