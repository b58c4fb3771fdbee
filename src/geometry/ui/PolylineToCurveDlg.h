// PolylineToCurveDlg.h — Object > To Curve: its dialog, its enabling and the
// conversion of the edit object or the selection in one undo step.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "geometry/PolylineToCurve.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TPolylineToCurveDlg : public TOForm {
public:
    explicit TPolylineToCurveDlg(QWidget* parent = nullptr);

    QRadioButton* ConvertAllSegmentsRb;
    QRadioButton* ConvertByKeepingStraightPartsRb;
    QFrame* CustomConversionOptionsPanel;
    QLabel* TangentLengthL;
    QLineEdit* TangentLengthE;
    TRealUpDown* TangentLengthB;
    QCheckBox* KeepAngleStartEndCb;
    QCheckBox* KeepIncontinuityCb;
    QLineEdit* KeepIncontinuityAngleE;
    TIntUpDown* KeepIncontinuityAngleB;
    QLabel* DegL;
    QFrame* ButtonPanel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Without the dialog (Shift held) the stored settings are used.
    void Command(bool showDialog);
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
    void ConvertOptionRbClick();
    // The factor and the angle within their ranges, else a message and the focus there.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TPolylineToCurveDlg& PolylineToCurveDlg();

namespace PolylineToCurve {

constexpr double MinTangentFactor = 0.1;
constexpr double MaxTangentFactor = 1.0;
constexpr int32_t MaxIncontinuityAngle = 182;

// A map open, no temporary course object chosen, a line, area or line text selected.
bool IsPolylineToCurveEnabled();
// Converts the edit object, or each selected object, with undo and redraw.
void SelectedToCurveCommand(int32_t mode, int32_t tangentPercent, bool keepEndAngles, bool keepIncontinuity,
                            int32_t maxAngle);
// The settings of the document's stored string, defaults where absent.
TConversion StoredConversion();

// Puts the command and its query into the main menu's tables.
void InstallDialog();
void UninstallDialog();

}
