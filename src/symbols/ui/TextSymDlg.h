// TextSymDlg.h — the text symbol dialog: font, paragraph layout and
// alignment, tabulators, the line below each paragraph, framing and the
// point symbol drawn with the text, and the course-setting text role.
#pragma once
#include <cstdint>

#include "symbols/ui/TextSymDlgParts.h"
#include "forms/QtClassDeclarations.h"

class TTextSymDlg : public TTextSymDlgBase {
public:
    explicit TTextSymDlg(QWidget* parent = nullptr);

    QLabel* DrawModeL;
    QComboBox* DrawModeB;
    QCheckBox* CsModeB;
    QComboBox* CsObjTypeB;

    QWidget* ParagraphTab;
    QLabel *LineSpaceL, *LineSpaceU, *ParaSpaceL, *ParaSpaceU, *IndentFirstL, *IndentFirstU, *IndentOtherL,
        *IndentOtherU, *AlignmentL;
    QLineEdit *LineSpaceE, *ParaSpaceE, *IndentFirstE, *IndentOtherE;
    TIntUpDown* LineSpaceB;
    TRealUpDown *ParaSpaceB, *IndentFirstB, *IndentOtherB;
    QButtonGroup* AlignmentGrp;
    QToolButton *BottomLeftB, *BottomCenterB, *BottomRightB, *BottomFullyJustifiedB, *MiddleLeftB, *MiddleCenterB,
        *MiddleRightB, *TopLeftB, *TopCenterB, *TopRightB;
    TPaintBox* ParaPreviewB;

    QWidget* TabulatorTab;
    QLabel *PositionL, *PositionU;
    QLineEdit* PositionE;
    TRealUpDown* PositionB;
    QListWidget* TabListB;
    QPushButton *AddBtn, *DeleteBtn;

    QWidget* LineBelowTab;
    QCheckBox* LBOnB;
    QLabel *LBColorL, *LBWidthL, *LBWidthU, *LBDistL, *LBDistU;
    QComboBox* LBColorB;
    QLineEdit *LBWidthE, *LBDistE;
    TRealUpDown *LBWidthB, *LBDistB;
    TPaintBox* LBPreviewB;

    QRadioButton* FrRectB;
    QLabel *FrLeftL, *FrLeftU, *FrBottomL, *FrBottomU, *FrRightL, *FrRightU, *FrTopL, *FrTopU;
    QLineEdit *FrLeftE, *FrBottomE, *FrRightE, *FrTopE;
    TRealUpDown *FrLeftB, *FrBottomB, *FrRightB, *FrTopB;
    QGroupBox* PointSymGrp;
    QCheckBox* TextPointSymOnB;
    QComboBox* TextPointSymB;

    // Edits the active text symbol or a new one; true when it was stored.
    bool Command(bool New);
    // The check of the current page.
    bool Check();
    int GetAlignFromButton();
    void UpdateEnable() override;
    void UpdateWarning() override;
    void AddBtnClick();
    void DeleteBtnClick();
    void FormLoader1LoadStrings() override;

protected:
    void FormShow() override;
    bool OkAccepted() override { return Check(); }

private:
    void GetData() override;
    void FillTabList();
    // The sample, its base line 25 pixels above the foot of the box painted.
    void PaintFontPreview(QPainter& p, int boxHeight);
    void PaintLineBelowPreview(QPainter& p);
    void PaintParagraphPreview(QPainter& p);
};

TTextSymDlg& TextSymDlg();
void FreeTextSymDlg();
void InstallTextSymDlg();
void UninstallTextSymDlg();
