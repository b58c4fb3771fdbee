// LineSymDlg.h — the line symbol dialog: main line, lengths and gaps, the
// five element groups drawn along the line (edited in the symbol element
// editor), double line, decrease towards the ends and framing.
#pragma once
#include <cstdint>

#include "symbols/ui/SymbolDlgBase.h"
#include "forms/QtClassDeclarations.h"

// Declares a tabbed symbol form on top of TSymbolDlgBase. Command is the way in and reports by its
// result whether the symbol was stored; the base class reaches this form through the overrides of
// GetData, UpdateEnable, UpdateWarning, FormShow and OkAccepted. Most measures are spread over
// four members with one stem, such as LineWidthL, LineWidthU, LineWidthE and LineWidthB: two
// labels, an edit field and an up-down control that belong together.
class TIntUpDown;
class TRealUpDown;
namespace SymbolDlgParts { class TSymbolPages; }

class TLineSymDlg : public TSymbolDlgBase {
public:
    explicit TLineSymDlg(QWidget* parent = nullptr);

    // The widget pointers have no default value, unlike the two flags further down, so each must
    // be assigned before a method reads it.
    SymbolDlgParts::TSymbolPages* PageControl;
    QWidget *MainLineTab, *DistancesTab, *SymbolsTab, *DoubleLineTab, *DecreaseTab, *FramingTab;
    QLabel *PreferredDrawingToolL, *LineColorL;
    QComboBox *PreferredDrawingToolB, *LineColorB;
    QCheckBox* CsModeB;
    QLabel *LineWidthL, *LineWidthU;
    QLineEdit* LineWidthE;
    TRealUpDown* LineWidthB;
    QRadioButton *Style0B, *Style1B, *Style2B;
    QCheckBox* PointedB;

    QLabel *DistFromStartL, *DistToEndL, *MainLengthL, *EndLengthL, *MainGapL, *SecGapL, *EndGapL;
    QLabel *DistFromStartU, *DistToEndU, *MainLengthU, *EndLengthU, *MainGapU, *SecGapU, *EndGapU;
    QLineEdit *DistFromStartE, *DistToEndE, *MainLengthE, *EndLengthE, *MainGapE, *SecGapE, *EndGapE;
    TRealUpDown *DistFromStartB, *DistToEndB, *MainLengthB, *EndLengthB, *MainGapB, *SecGapB, *EndGapB;
    QLabel *MinL, *GapSymL;
    QComboBox* MinSymB;

    QLabel *NPrimSymL, *NPrimSymU, *PrimSymDistL, *PrimSymDistU;
    QLineEdit *NPrimSymE, *PrimSymDistE;
    TIntUpDown* NPrimSymB;
    TRealUpDown* PrimSymDistB;
    // Five buttons, one for each group number of SymBtnClick, but only four check boxes on the
    // next line: PrimSymBtn has no box, so code that pairs buttons with boxes must treat it apart.
    QPushButton *PrimSymBtn, *SecSymBtn, *CornerSymBtn, *StartSymBtn, *EndSymBtn;
    QCheckBox *SecSymB, *CornerSymB, *StartSymB, *EndSymB;

    QLabel* DblModeL;
    QComboBox* DblModeB;
    QCheckBox* DblFillOnB;
    QLabel *DblFillColorL, *DblLeftColorL, *DblRightColorL;
    QComboBox *DblFillColorB, *DblLeftColorB, *DblRightColorB;
    QLabel *DblWidthL, *DblLeftWidthL, *DblRightWidthL, *DblLengthL, *DblGapL;
    QLabel *DblWidthU, *DblLeftWidthU, *DblRightWidthU, *DblLengthU, *DblGapU;
    QLineEdit *DblWidthE, *DblLeftWidthE, *DblRightWidthE, *DblLengthE, *DblGapE;
    TRealUpDown *DblWidthB, *DblLeftWidthB, *DblRightWidthB, *DblLengthB, *DblGapB;

    // Qt makes radio buttons with the same parent exclude each other. This set therefore needs a
    // parent or button group apart from those of Style0B and FrStyle0B, or a choice in one set
    // would clear another.
    QRadioButton *DecOffB, *DecEndB, *DecBothEndsB, *DecStartB;
    QLabel *DecSymbolSizeL, *DecSymbolSizeU;
    QLineEdit* DecSymbolSizeE;
    TIntUpDown* DecSymbolSizeB;
    QCheckBox *DecSymbolDistanceCb, *DecSymbolWidthCb;

    QLabel *FrColorL, *FrWidthL, *FrWidthU;
    QComboBox* FrColorB;
    QLineEdit* FrWidthE;
    TRealUpDown* FrWidthB;
    QRadioButton *FrStyle0B, *FrStyle1B, *FrStyle2B;

    bool CheckEnabled = false;
    bool SavenTabIsSymbol = false;

    // Edits the active line symbol or a new one; true when it was stored.
    bool Command(bool New);
    void CloseSymbolEditor(bool ShowDialog, bool& hasMadeScreenshot);
    bool CheckBoxes();
    void GetData() override;
    void UpdateEnable() override;
    void UpdateWarning() override;
    // The Edit... button of an element group (0 main .. 4 end).
    void SymBtnClick(int group);
    void FormLoader1LoadStrings() override;

protected:
    void FormShow() override;
    bool OkAccepted() override;

private:
    bool ShowAndFinish();
};

TLineSymDlg& LineSymDlg();
void FreeLineSymDlg();
void InstallLineSymDlg();
void UninstallLineSymDlg();
