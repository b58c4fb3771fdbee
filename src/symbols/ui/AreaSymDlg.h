// AreaSymDlg.h — the area symbol dialog: fill, border line symbol, single or
// cross hatch, and a structure of elements in rows (edited in the symbol
// element editor).
#pragma once
#include <cstdint>

#include "symbols/ui/SymbolDlgBase.h"
#include "forms/QtClassDeclarations.h"

// Forward declarations are enough because the dialog holds only pointers to these types; code that
// uses the members needs the full headers.
class TIntUpDown;
class TRealUpDown;
namespace SymbolDlgParts { class TSymbolPages; }

// Apart from CheckEnabled, no field has an initialiser, so each pointer is unusable until the
// constructor has assigned it.
class TAreaSymDlg : public TSymbolDlgBase {
public:
    explicit TAreaSymDlg(QWidget* parent = nullptr);

    SymbolDlgParts::TSymbolPages* PageControl;
    QWidget *GeneralTab, *HatchTab, *StructureTab;
    QLabel* PreferredDrawingToolL;
    QComboBox* PreferredDrawingToolB;
    QCheckBox* NorthB;
    QGroupBox *FillGrp, *BorderGrp;
    QCheckBox *FillOnB, *BorderOnB;
    QLabel *FillColorL, *BorderSymL;
    QComboBox *FillColorB, *BorderSymB;

    QRadioButton *HatchNoneB, *HatchSingleB, *HatchCrossB;
    QLabel *HatchColorL;
    QComboBox* HatchColorB;
    // Widgets for one measure share a stem. HatchDist, for example, has the labels HatchDistL and
    // HatchDistU, the line edit HatchDistE and the TRealUpDown HatchDistB.
    QLabel *HatchLineWidthL, *HatchDistL, *HatchAngle1L, *HatchAngle2L;
    QLabel *HatchLineWidthU, *HatchDistU, *HatchAngle1U, *HatchAngle2U;
    QLineEdit *HatchLineWidthE, *HatchDistE, *HatchAngle1E, *HatchAngle2E;
    TRealUpDown *HatchLineWidthB, *HatchDistB, *HatchAngle1B, *HatchAngle2B;

    QRadioButton *StructNoneB, *RectB, *OffsetB;
    QLabel *StructWidthL, *StructHeightL, *StructAngleL;
    QLabel *StructWidthU, *StructHeightU, *StructAngleU;
    QLineEdit *StructWidthE, *StructHeightE, *StructAngleE;
    TRealUpDown *StructWidthB, *StructHeightB, *StructAngleB;
    QPushButton* EditBtn;
    QCheckBox* StructNotCutCb;
    // Qt makes radio buttons under one parent exclude each other. These three and the StructNoneB
    // trio therefore need separate parents or button groups if each is to keep its own choice.
    QRadioButton *StructCompleteInsideRb, *StructCenterInsideRb, *StructPartiallyInsideRb;
    QGroupBox* IrregularGrp;
    QLabel *IrregularPatternHorVariationL, *IrregularPatternVerVariationL, *IrregularPatternMinDistanceL;
    QLabel *IrregularPatternHorVariationU, *IrregularPatternVerVariationU, *IrregularPatternMinDistanceU;
    QLineEdit *IrregularPatternHorVariationE, *IrregularPatternVerVariationE, *IrregularPatternMinDistanceE;
    // The two variations use TIntUpDown and the minimum distance TRealUpDown, so the three can't
    // be handled through one pointer type.
    TIntUpDown *IrregularPatternHorVariationB, *IrregularPatternVerVariationB;
    TRealUpDown* IrregularPatternMinDistanceB;

    bool CheckEnabled = false;

    // Edits the active area symbol or a new one; true when it was stored.
    bool Command(bool New);
    void CloseSymbolEditor(bool ShowDialog, bool& hasMadeScreenshot);
    bool CheckBoxes();
    void GetData() override;
    void UpdateEnable() override;
    void UpdateWarning() override;
    void EditBtnClick();
    void FormLoader1LoadStrings() override;

protected:
    void FormShow() override;
    // Passes on the result of CheckBoxes unchanged, so a condition added there also decides what
    // this returns.
    bool OkAccepted() override { return CheckBoxes(); }

private:
    bool ShowAndFinish();
};

TAreaSymDlg& AreaSymDlg();
void FreeAreaSymDlg();
void InstallAreaSymDlg();
void UninstallAreaSymDlg();
