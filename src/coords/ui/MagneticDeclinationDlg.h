// MagneticDeclinationDlg.h — the grid magnetic angle of the place the web
// map page shows, handed back to the scale dialog on Apply.
#pragma once

#include "forms/ZelkVcl.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TWebMapView;

class TMagneticDeclinationDlg : public TOForm {
public:
    explicit TMagneticDeclinationDlg(QWidget* parent = nullptr);

    TWebMapView* PanelWb;
    QTextEdit* InfoRichEdit;
    QLabel* AngleL;
    QLineEdit* AngleE;
    QLabel* GradL;
    QLabel* UrlL;
    QPushButton* ApplyBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // True with the angle when the user applies it (allowed only when
    // allowApply); false and 0 otherwise.
    bool Command(double& magneticDeclination, bool allowApply);
    // Reads the place from a page address and shows its angle.
    void UpdatePositionFromUrl(const QString& url);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TMagneticDeclinationDlg& MagneticDeclinationDlg();

// The dialogs' angle from the declination, the info box filled.
double ShowMagneticDeclination(double latitude, double longitude, QTextEdit* info);
