// SymbolSelectorDlg.h — a check-box list of the map's line and area symbols
// with icon, number, description and object count; the choice comes in and
// goes out as field s of a caller's parameter string.
#pragma once
#include <vector>

#include "forms/ZelkVcl.h"
#include "symbols/SymbolSys.h"
#include "forms/QtClassDeclarations.h"

class TSymbolSelectorDlg : public TOForm {
public:
    explicit TSymbolSelectorDlg(QWidget* parent = nullptr);
    ~TSymbolSelectorDlg() override;

    QGroupBox* SymbolSetGb;
    QScrollArea* ScrollBox1;
    QLabel* Image;
    QPushButton* SelectAllBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    TCheckedSymbolsArray OldCheckedSymbolList;
    TCheckedSymbolsArray NewCheckedSymbolList;
    std::vector<QCheckBox*> CheckBoxList;
    int DpiAwarePxLeftIcon = 370;
    int DpiAwareIconSize = 22;

    static bool IsFunctionEnabled();
    // The choice of field s of parString, shown; on OK the string's main value
    // empties and field s takes the new choice. False when not OK.
    bool Command(QString& parString);
    void LoadDataFromParameterStrings();
    // Row colours and marks of one row, or of all for -1.
    void UpdateSymbolList(int row);
    void ResetCheckBoxList();
    void SetPixelByDpi();
    void CheckBoxClick(int row);
    void SelectAllBtnClick();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    int RowTop(int row) const { return (DpiAwareIconSize + 1) * row + 5; }
    QImage Picture;
};
TSymbolSelectorDlg& SymbolSelectorDlg();
