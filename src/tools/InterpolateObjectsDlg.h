// InterpolateObjectsDlg.h — Object > Interpolate Objects: a chosen number of
// new objects between two selected objects of one type and vertex count, by
// linear interpolation of every vertex and of the angle (intermediate
// contours, for example), drawn with a chosen symbol and added to the selection.
#pragma once
#include <cstdint>

#include "forms/DpiSys.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TToolSelector;

class TInterpolateObjectsDlg : public TOForm {
public:
    explicit TInterpolateObjectsDlg(QWidget* parent = nullptr);

    QLabel* NumberL;
    QLineEdit* NumberE;
    TIntUpDown* NumberB;
    QGroupBox* SymbolGb;
    TToolSelector* SymbolSelector;
    TVirtualImageList VirtualSymbolIconList;
    TImageCollection SymbolIconCollection;
    QLabel* SymbolNameL;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    void FormShow() override;
    bool FormCloseQuery();
    void SymbolSelectorSelect();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TInterpolateObjectsDlg& InterpolateObjectsDlg();

namespace InterpolateObjects {

// No course preview, an active symbol, no course-setting symbol object
// selected, and exactly two selected objects that can be interpolated.
bool IsFunctionEnabled();
// Exactly two selected objects with the same type and coordinate count:
// their coordinates and angles are kept, the second is left in LMain.
bool CheckInterpolateObjectsSelection();
// N new objects from the second towards the first (k = 1 .. N at
// (N - k + 1) / (N + 1) of the way from the first), with symbol (0 the
// first object's), each appended and selected; one undo action.
void InterpolateObjects(int32_t N, int32_t symbol);

void InstallDialog();

}
