// CsPrintCourseOnly.h — the "Course Only" dialog: the corner of the print
// window moved in small steps, the scalings, black and mirrored print, and a
// picture of the adjusted corner. The rules are course/CsPrintCourseOnly.h.
#pragma once
#include <cstdint>

#include "course/CsPrintCourseOnly.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;

class TCSPrintCourseOnlyDlg : public TOForm {
public:
    explicit TCSPrintCourseOnlyDlg(QWidget* parent = nullptr);

    // Modal; on OK the settings are applied and stored: true. Else nothing changes.
    static bool Command();

    QLabel* JustifyL;
    QWidget* AdjustPrintWindowB;
    QLabel* IntervalL;
    QComboBox* IntervalB;
    QLabel* mmL2;
    QLabel* AdjustmentL;
    QLabel* LeftRightL;
    QLineEdit* LeftE;
    QLabel* mmL;
    QLabel* UpDownL;
    QLineEdit* BottomE;
    QLabel* Label2;
    QPushButton* LeftBtn;
    QPushButton* RightBtn;
    QPushButton* UpBtn;
    QPushButton* DownBtn;
    QLabel* MapL;
    QLabel* LeftAbsL;
    QLabel* BottomAbsL;
    QLabel* HorScalL;
    QLineEdit* HorScalE;
    TRealUpDown* HorScalB;
    QLabel* PercentL;
    QLabel* VerScalL;
    QLineEdit* VerScalE;
    TRealUpDown* VerScalB;
    QLabel* Label5;
    QCheckBox* BlackB;
    QCheckBox* MirrorB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int32_t DpiAwarePx1 = 1, DpiAwarePx2 = 2, DpiAwarePx5 = 5, DpiAwarePx8 = 8, DpiAwarePx10 = 10, DpiAwarePx40 = 40,
            DpiAwarePx90 = 90, DpiAwarePx92 = 92, DpiAwarePx97 = 97, DpiAwarePx100 = 100, DpiAwarePx103 = 103,
            DpiAwarePx108 = 108, DpiAwarePx110 = 110, DpiAwarePx142 = 142, DpiAwarePx158 = 158,
            DpiAwarePx160 = 160, DpiAwarePx170 = 170, DpiAwarePx192 = 192, DpiAwarePx200 = 200,
            DpiAwarePx386 = 386, DpiAwarePx412 = 412;

    void LeftBtnClick() { MoveCorner(CsPrintCourseOnly::dLeft); }
    void RightBtnClick() { MoveCorner(CsPrintCourseOnly::dRight); }
    void UpBtnClick() { MoveCorner(CsPrintCourseOnly::dUp); }
    void DownBtnClick() { MoveCorner(CsPrintCourseOnly::dDown); }
    // The settings of the controls; false when an adjustment is no number.
    bool Settings(CsPrintCourseOnly::TSettings& settings) const;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void MoveCorner(CsPrintCourseOnly::TDirection direction);
    void UpdateAbsoluteLabels();
    void DrawAdjustPicture();
    bool CheckScaling();
    void SetPixelByDpi();
    void OKBtnClick();
};

TCSPrintCourseOnlyDlg& CSPrintCourseOnlyDlg();
