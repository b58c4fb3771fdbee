// RulersDlg.h — the Change the Ruler Origin dialog: the origin typed in
// millimetres, back to the map's own origin, and the guides moved with it.
#pragma once
#include "document/MapCoordinate.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRulersDlg : public TOForm {
public:
    explicit TRulersDlg(QWidget* parent = nullptr);

    QGroupBox* ExistingGb;
    QLabel* ExistingRulerOriginX;
    QLabel* ExistingRulerOriginY;
    QGroupBox* NewGb;
    QLineEdit* NewRulerOriginX;
    QLineEdit* NewRulerOriginY;
    QLabel* NewXUnitL;
    QLabel* NewYUnitL;
    QPushButton* ChangeToGlobalRulersBtn;
    QCheckBox* MoveAlsoRulerGuidesCb;
    QPushButton* ChangeBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Opened by the origin tool's release: the new origin starts at the
    // cursor; Change stores it; the work window is redrawn either way.
    bool Command();
    void LoadDataFromParameterStrings();
    // False, with nothing changed, when an edit holds no number.
    bool SaveDataToParamaterStrings();
    void ChangeToGlobalRulersBtnClick();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TRulersDlg& RulersDlg();

// Millimetres of a map coordinate, two decimals in the locale's form.
QString RulerMmText(int32_t mapUnits);
