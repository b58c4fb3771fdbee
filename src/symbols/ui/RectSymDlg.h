// RectSymDlg.h — the rectangle symbol dialog: outline, corner radius and
// joins, drawing mode and a grid of numbered cells.
#pragma once
#include <cstdint>

#include "symbols/ui/SymbolDlgBase.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TRectSymDlg : public TSymbolDlgBase {
public:
    explicit TRectSymDlg(QWidget* parent = nullptr);

    QLabel *LineColorL, *DrawModeL;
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

    // Edits the active rectangle symbol or a new one; true when it was stored.
    bool Command(bool New);
    bool FormCloseQuery();
    void UpdateEnable() override;
    void UpdateWarning() override;
    void FormLoader1LoadStrings() override;

protected:
    void FormShow() override;
    bool OkAccepted() override { return FormCloseQuery(); }

private:
    void GetData() override;
};

TRectSymDlg& RectSymDlg();
void FreeRectSymDlg();
void InstallRectSymDlg();
void UninstallRectSymDlg();
