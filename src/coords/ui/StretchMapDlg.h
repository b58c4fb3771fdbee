// StretchMapDlg.h — Map > Transform > Stretch and Mirror: two percentages
// and the two mirror boxes.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TStretchOrShrinkMapDlg : public TOForm {
public:
    explicit TStretchOrShrinkMapDlg(QWidget* parent = nullptr);

    QLabel* HorStretchL;
    QLineEdit* HorStretchE;
    TRealUpDown* HorStretchB;
    QLabel* PercentL;
    QLabel* VerStretchL;
    QLineEdit* VerStretchE;
    TRealUpDown* VerStretchB;
    QLabel* Label2;
    QCheckBox* MirrorHorB;
    QCheckBox* MirrorVerB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Stretch with isStretchMap, Mirror (both boxes on) without; applies on OK.
    void Command(bool isStretchMap);
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TStretchOrShrinkMapDlg& StretchOrShrinkMapDlg();
