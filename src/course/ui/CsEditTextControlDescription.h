// CsEditTextControlDescription.h — Course Setting > Edit Text Control
// Description: one row per start and control with its description columns A
// to H, the automatic text and the user's text, which is edited in place.
#pragma once
#include <vector>

#include "course/CsEditTextControlDescription.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsEditTextControlDescriptionDlg : public TOForm {
public:
    explicit TCsEditTextControlDescriptionDlg(QWidget* parent = nullptr);

    THintGrid* ControlDescriptionGrid;
    QWidget* EditTextPanel;
    QLineEdit* EditTextDescriptionB;
    QWidget* ButtonPanel;
    QPushButton* CreateTextFromIofBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    std::vector<CsEditTextControlDescription::TControlDescriptionTable> ControlDescriptionTable;
    int ActRow = 0;
    int ActEditCol = -1;
    int DpiAwarePx2 = 2;

    void Command();
    bool LoadData();
    bool SaveData();
    void ShowEdit();
    void SaveEdit();
    void HideEdit();
    void CreateTextFromIofBtnClick();
    void ArrangeGrid();
    // The grid's mouse-up on a cell: it becomes the edited one.
    void GridMouseUp(int aCol, int aRow);
    // Row r's user text (r from 1), as the grid holds it.
    QString UserText(int r) const;
    // Cell (9, r) is shown marked: its text differs from the automatic one.
    bool IsMarked(int r) const;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsEditTextControlDescriptionDlg& CsEditTextControlDescriptionDlg();

namespace CsEditTextControlDescriptionUi {

// "TCsEditTextControlDescriptionDlg.Command".
void Install();
void Uninstall();

}
