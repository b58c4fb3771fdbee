// LaserDistanceMeterDlg.h — the "Laser Rangefinder" panel (stays on top, not
// modal): the station, the last measurement with Add and Finish, and the
// options; and the laser drawing tool, whose map click sets the station.
#pragma once
#include "devices/LaserDistanceMeter.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TLaserDistanceMeterPanel : public TOForm {
public:
    explicit TLaserDistanceMeterPanel(QWidget* parent = nullptr);
    // The fields as the drawing mode reads them, and back.
    LaserDistanceMeter::TLaserFields Fields() const;
    void SetFields(const LaserDistanceMeter::TLaserFields& f);
    void ShowMeasurement(const TLaserDistanceMeter& d);
    // The station is the current GPS position.
    void GetPositionFromGpsBtnClick();
    void AddBtnClick();
    void FinishBtnClick();
    void CloseBtnClick();
    void UpdateOptionsClick();
    void UpdateLaserEnable();

    QTabWidget* PageControl;
    QGroupBox *ReferencePointGroup, *TargetPointGroup, *DirectionGroup, *TraverseModeGroup;
    QLabel *ReferencePointLx, *ReferencePointLy, *HorizontalDistanceL, *AzimutL, *InclinationL, *HeightDifferenceL;
    QLineEdit *ReferencePointBx, *ReferencePointBy, *HorizontalDistanceB, *AzimutB, *InclinationB, *HeightDifferenceB;
    QToolButton *GetPositionFromGpsBtn, *AddBtn, *FinishBtn;
    QRadioButton *ForesightB, *BacksightB, *LinearTraverseB, *RadialTraverseB;
    QCheckBox *AutomaticallyUseGpsPositionCb, *AutoDrawB, *AddRealWorldAngleB;
    QPushButton *CloseBtn, *HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    // A station field that is no number is emptied.
    void ReferencePointChange(QLineEdit* edit);
};

TLaserDistanceMeterPanel& LaserDistanceMeterPanel();
// Tool 31, the panel's show and hide and the readings into the panel.
void InstallLaserDistanceMeterDlg();
void UninstallLaserDistanceMeterDlg();
