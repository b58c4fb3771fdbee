// DrMultiple.h — the multiple point objects tool (tool 26): a dragged line,
// then "Draw Multiple PointObjects" asks how many points of the active
// symbol to place evenly along it, from the press to the release.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;

namespace DrMultiple {

inline TPoint StartPt{};
inline TPoint EndPt{};
inline bool Dragging = false;

void DrMultipleInit();
void DrMultipleClose();
void DrMultipleLdown();
void DrMultipleMove1();
void DrMultipleMove2();
void DrMultipleLUp();
void DrMultipleChar(uint16_t key);

// Position a of n evenly spaced from start to end (n = 1: the midpoint),
// flag bytes cleared; real arithmetic, so spans across the whole drawing
// area do not overflow.
TPoint PositionOf(const TPoint& start, const TPoint& end, int32_t a, int32_t n);
// Stores n point objects of the active symbol along StartPt to EndPt, each
// its own undo step, none selected.
void PlacePoints(int32_t n);

void Install();

}

class TDrMultipleDlg : public TOForm {
public:
    explicit TDrMultipleDlg(QWidget* parent = nullptr);
    static TDrMultipleDlg& Instance();

    static bool IsFunctionEnabled();
    // Asks for the number and places the points.
    void Command();
    bool FormCloseQuery();

    QLabel* NumberL;
    QLineEdit* NumberE;
    TIntUpDown* NumberB;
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
