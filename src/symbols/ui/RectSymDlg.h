// RectSymDlg.h — the rectangle symbol dialog: outline, corner radius and
// joins, drawing mode and a grid of numbered cells.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TIntUpDown;
class TRealUpDown;

class TRectSymDlg : public TOForm {
public:
    explicit TRectSymDlg(QWidget* parent = nullptr);

    QLabel *SymNumL, *SymbolDescriptionL, *LineColorL, *DrawModeL;
    QLineEdit *SymNumB, *SymbolDescriptionB;
    QComboBox *LineColorB, *DrawModeB;
    QLabel *LineWidthL, *LineWidthU, *RadiusL, *RadiusU;
    QLineEdit *LineWidthE, *RadiusE;
    TRealUpDown *LineWidthB, *RadiusB;
    QGroupBox* LineStyleGrp;
    QRadioButton *Style0B, *Style1B, *Style2B;
    QGroupBox *GridGrp, *NumberingGrp, *UnnumberedGrp;
    QCheckBox *GridOnB, *NumberingOnB, *NumBottomB;
    QLabel *CellWidthL, *CellWidthU, *CellHeightL, *CellHeightU, *TextSizeL, *TextSizeU, *NumberL, *NumberU, *TextL;
    QLineEdit *CellWidthE, *CellHeightE, *TextSizeE, *NumberE, *TextB;
    TRealUpDown *CellWidthB, *CellHeightB, *TextSizeB;
    TIntUpDown* NumberB;
    QPushButton *IconBtn, *OkBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1{this};

    bool isCreatingNewIcon = false;

    // Edits the active rectangle symbol or a new one; true when it was stored.
    bool Command(bool New);
    bool FormCloseQuery();
    void UpdateEnable();
    void UpdateWarning();
    void UpdateEnableAndUpdateWarningClick();
    void IconBtnClick();
    void FormLoader1LoadStrings();
    void done(int r) override;

protected:
    void FormShow() override;

private:
    void GetData();
    int32_t OriginalSymNum = 0;
};

TRectSymDlg& RectSymDlg();
void FreeRectSymDlg();
void InstallRectSymDlg();
void UninstallRectSymDlg();
