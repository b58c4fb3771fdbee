// DrRectangular.h — the rectangular and rectangle-line tool (tool 5): every
// side parallel or perpendicular to the first; the rectangular mode closes
// the figure with a computed corner. A first click opens "Draw Rectangle",
// which makes an axis-parallel rectangle from typed values.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TReferencePointBox;

namespace DrRectangular {

enum : int32_t { st_Idle = 0, st_FirstSide = 1, st_WaitNext = 2, st_NextSide = 3 };

inline int32_t Purpose = 0;
inline bool IsRectangular = false;
inline bool AreaCompletionOn = false;
inline int16_t CursorNo = 19;
inline int32_t Status = st_Idle;
inline uint32_t StartIdx = 0;
inline TPoint RefPoint{};
inline double SinA = 0, CosA = 1;
inline TPoint LastInFrame{};
inline TPoint PressPt{};
inline bool FollowStart = false;

void DrRectangularInit(int32_t purpose, int32_t rectangular);
void DrRectangularClose();
void DrRectangularLDown();
void DrRectangularMove1();
void DrRectangularMove2();
void DrRectangularLUp();
void DrRectangularChar(uint16_t key);

// The moving vertex (index nItem) and the closing corner (nItem + 1) of LMain
// from CurPt in the frame of ref and the angle of sine and cosine; last is
// the last fixed vertex in that frame.
void CalcRectangular(const TPoint& ref, const TPoint& last, double sine, double cosine);
void ShowCompletion();
void ShowLength();
void TerminateObj();

// The status-bar text of a length: key, mm on paper and metres in the terrain.
QString LengthText(const QString& key, double mm);

void Install();

}

class TDrRectangularDlg : public TOForm {
public:
    explicit TDrRectangularDlg(QWidget* parent = nullptr);
    // The one dialog of the program, made at its first use.
    static TDrRectangularDlg& Instance();

    // The dialog at the clicked point p; OK stores the rectangle.
    bool Command(const TPoint& p);
    bool Check();
    void UpdateDataFromFormToRectangle();
    void UpdateDataFromRectangleToForm();
    void ReferencePointPbMouseDown(int32_t x, int32_t y);
    void CordRbMouseDown();
    void CordRbMouseUp();

    bool isFirstStart = true;
    int32_t referencePointIndex = 0;
    LRect newRect{};

    QGroupBox* SizeGb;
    TReferencePointBox* ReferencePointPb;
    QLabel *XL, *YL, *WidthL, *HeightL;
    QLineEdit *XE, *YE, *WidthE, *HeightE;
    QLabel *XmmL, *YmmL, *WidthmmL, *HeightmmL;
    QGroupBox* CordB;
    QRadioButton* PaperB;
    QRadioButton* RealWorldB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The ranges of the fields' spin controls.
    static constexpr double MinCoordField = -2147483648.0, MaxField = 2147483647.0, MinSizeField = 1.0;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void OKBtnClick();
    // The paper choice the fields were last filled in.
    bool ShownPaper = true;
};
