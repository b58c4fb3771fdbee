// DrEllipse.h — the ellipse tool (tool 7): the first drag gives one axis, a
// second drag the other half axis as the distance from it; a click opens
// "Draw Ellipse" for typed half axes and an angle. It also cuts an elliptic
// hole into the selected area.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

namespace DrEllipse {

enum : int32_t { st_Idle = 0, st_FirstAxis = 1, st_WaitSecond = 2, st_SecondAxis = 3 };

inline int32_t Status = st_Idle;
inline bool IsHole = false;
inline uint32_t StartIdx = 0;
inline TPoint Centre{};
inline double AxisA = 0, AxisB = 0;
inline double SinA = 0, CosA = 1;
inline TPoint AxisEndPt{};
inline int16_t CursorNo = 17;

void DrEllipseInit(int32_t purpose);
void DrEllipseClose();
void DrEllipseLdown();
void DrEllipseMove1();
void DrEllipseMove2();
void DrEllipseLUp();
void DrEllipseChar(uint16_t key);
void MarkEllipse();
// The typed ellipse (half axes in map units, angle in radians) at the
// clicked point, stored at once.
void CalcEllipse(double a, double b, double angle);

void Install();

}

class TDrEllipseDlg : public TOForm {
public:
    explicit TDrEllipseDlg(QWidget* parent = nullptr);
    static TDrEllipseDlg& Instance();

    // True when an ellipse was stored.
    bool Command();
    bool FormCloseQuery();
    void SetPixelByDpi();

    QLabel *aL, *bL, *AngleL, *MeterL1, *MeterL2, *DegreesL, *CcwImg;
    QLineEdit *aE, *bE, *AngleE;
    QPushButton* HintBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    TFormLoader FormLoader1;
    // The range of the half axes (mm on paper, metres in the terrain).
    double AxisMin = -1000, AxisMax = 1000;

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};
