// MagneticDeclinationDlg.h — the grid magnetic angle of the place the web
// map page shows, handed back to the scale dialog on Apply.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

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

// The web map page (at least pageHeight high) and the box under it that
// shows the declination's lines, as both declination dialogs lay them out.
// Each address the page reports while the form is visible goes to onUrl.
struct TDeclinationPage {
    TWebMapView* Page;
    QTextEdit* Info;
};
TDeclinationPage AddDeclinationPage(TOForm* form, QVBoxLayout* all, int pageHeight,
                                    const std::function<void(const QString& url)>& onUrl);
// Once the form is up, so that a box the reading shows stands over it, hands
// the page's address to onUrl.
void ReadDeclinationPageWhenShown(TOForm* form, TWebMapView* page,
                                  const std::function<void(const QString& url)>& onUrl);
