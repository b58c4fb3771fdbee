// DrCircle.h — the circle tool (tool 6): a circle as one closed path of four
// cubic segments (13 coordinates), drawn by its diameter or, with Shift, from
// its centre; a click opens "Draw Circle" for a typed radius. It also cuts a
// circular hole into the selected area. The helpers are the ellipse tool's too.
#pragma once
#include <cstdint>
#include <vector>
#include <QPoint>

#include "document/MapCoordinate.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TZelkObject;

namespace DrCircle {

// The length of the handles of a quarter circle of radius 1.
constexpr double K = 0.55228474983;
constexpr uint32_t ShapeCount = 13;

inline bool Started = false;
inline bool IsHole = false;
inline uint32_t StartIdx = 0;
inline TPoint FirstPt{}, SecondPt{};
inline bool CentreMode = false;
inline int16_t CursorNo = 18;

void DrCircleInit(int32_t purpose);
void DrCircleClose();
void DrCircleLDown();
void DrCircleMove1();
void DrCircleMove2();
void DrCircleLUp();
void DrCircleChar(uint16_t key);
void CalcCircle();
void MarkCircle();

// The 13 coordinates of an ellipse of half axes a (along x) and b about
// (cx, cy), unrotated, from index at of o; corner6 puts the corner flag on
// coordinate 6; circleY1 rounds the y of coordinate 1 the circle's way.
void WriteShape(TZelkObject& o, uint32_t at, int32_t cx, int32_t cy, double a, double b, bool corner6, bool circleY1);
// Turns the 13 coordinates from index at about (cx, cy), flags kept.
void RotateShape(TZelkObject& o, uint32_t at, int32_t cx, int32_t cy, double sinA, double cosA);
// Every one of the 13 coordinates from at lies in the drawing area.
bool ShapeInDrawingArea(const TZelkObject& o, uint32_t at);
// The shape's XOR feedback: drawing the same polyline again removes it.
void ToggleShapeFeedback(const TZelkObject& o, uint32_t at);
void RemoveShapeFeedback();
// The start of the circle or ellipse tool: a hole goes into the selected
// object, else a new object takes the active symbol; the help topic is the
// tool's (a hole's its own). Returns the cursor to show.
int16_t BeginShapeTool(bool hole, int16_t cursor, int16_t holeCursor, int helpContext);
// The first press: the selected object's change is prepared for a hole, else
// a new object starts (false when none could); startIdx is where the shape's
// coordinates go.
bool BeginShape(bool hole, uint32_t& startIdx);
// The shape fits into LMain; else the beep and message of too many coordinates.
bool ShapeFits();
// Stores LMain's counted shape: as a hole of the selected object (behind
// startIdx), or as a new object (no joining, no closing of areas).
void StoreShape(bool hole, uint32_t startIdx);

void Install();

}

class TDrCircleDlg : public TOForm {
public:
    explicit TDrCircleDlg(QWidget* parent = nullptr);
    static TDrCircleDlg& Instance();

    // Shows the dialog; true when a circle was computed at FirstPt.
    bool Command();
    void RadioButtonClick();
    bool FormCloseQuery();

    QRadioButton* PaperCoordinatesB;
    QRadioButton* RealWorldCoordinatesB;
    QLabel *RadiusPaperL, *RadiusPaperMm, *RadiusRealWorldL, *RadiusRealWorldM;
    QLineEdit *RadiusPaperE, *RadiusRealWorldE;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};
