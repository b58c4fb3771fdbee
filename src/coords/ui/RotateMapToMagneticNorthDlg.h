// RotateMapToMagneticNorthDlg.h — the turn that points the paper's up to
// magnetic north at the place the web map page shows.
#pragma once

#include "coords/ui/AngleRows.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TRealUpDown;
class TWebMapView;

class TRotateMapToMagneticNorthDlg : public TOForm {
public:
    explicit TRotateMapToMagneticNorthDlg(QWidget* parent = nullptr);

    TWebMapView* PanelWb;
    QTextEdit* InfoRichEdit;
    AngleRows::TRows Angles;
    QLineEdit* RotateByE;   // the turn, Angles.ByE
    QGroupBox* OptionsGb;
    QCheckBox* DoNotRotateLayoutObjectsCb;
    QCheckBox* DoNotRotateImageObjectsCb;
    QCheckBox* DoNotRotateObjectsFromSelectedSymbolsCB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The last grid magnetic angle, to 0.1°.
    double MagneticDeclination = 0;

    void Command();
    void UpdatePositionFromUrl(const QString& url);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TRotateMapToMagneticNorthDlg& RotateMapToMagneticNorthDlg();
