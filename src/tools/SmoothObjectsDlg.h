// SmoothObjectsDlg.h — Topology > Smooth: its dialog and the smoothing of
// the current object or of every selected one in one undo step; and
// Object > Change to polyline, which flattens curves and then smooths with
// the defaults.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TSmoothObjectsDlg : public TOForm {
public:
    explicit TSmoothObjectsDlg(QWidget* parent = nullptr);

    QLabel* SmoothToleranceL;
    QLineEdit* SmoothToleranceE;
    TRealUpDown* SmoothToleranceB;
    QLabel* MmL;
    QCheckBox* SmoothAngleDiffCb;
    QLineEdit* SmoothAngleDiffE;
    TIntUpDown* SmoothAngleDiffB;
    QCheckBox* SmoothCurvatureDirectionCb;
    QFrame* HeightTolerancePanel;
    QCheckBox* HeightToleranceCb;
    QLineEdit* HeightToleranceE;
    TIntUpDown* HeightToleranceB;
    QToolButton* SmoothSettingsHint;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    // Without the dialog (Shift held) the defaults are used and the stored
    // settings stay as they are.
    void Command(bool showDialog);
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
    void UpdateControls();
    // The tolerance and the angle within their ranges, else a message and the focus there.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TSmoothObjectsDlg& SmoothObjectsDlg();

namespace SmoothObjects {

constexpr int32_t SmoothParRecType = 1074;

// Smooths the current object, or each selected one, with undo and redraw.
// tolerance in 1/100 mm (-1 the preference), angle in degrees (181 none),
// height tolerance in cm (-1 none).
void SmoothSelectedObjects(int32_t tolerance, int32_t angle, bool keepCurvatureDirection, int32_t heightTolerance);

// Puts the commands and their queries into the main window's tables.
void Install();
void Uninstall();

}

namespace BezierToPolyline {

// A map open, no temporary course object chosen, a line, area or line text selected.
bool IsFunctionEnabled();
// Curves of the current or selected objects to straight segments, then the default smoothing.
void Command();

}
