// CooFindUtmZoneDlg.h — finds the WGS84 UTM key of a latitude and longitude
// typed as unsigned degrees with hemisphere buttons, and stores it as the
// current document's key.
#pragma once
#include <cstdint>

#include "devices/GpsSys.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCooFindUtmZoneDlg : public TOForm {
public:
    explicit TCooFindUtmZoneDlg(QWidget* parent = nullptr);

    // The key stored in the document after OK, 0 after Cancel.
    int32_t Command(const TGpsPoint& UtmRefPoint);

    QGroupBox* FindUtmZoneGb;
    QLabel* LatitudeL;
    QLineEdit* LatitudeB;
    QLabel* Deg1L;
    QLabel* LongitudeL;
    QLineEdit* LongitudeB;
    QLabel* Deg2L;
    QWidget* NSGb;
    QToolButton* NorthBtn;
    QToolButton* SouthBtn;
    QWidget* WEGb;
    QToolButton* EastBtn;
    QToolButton* WestBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    double UtmLatitude = 0;
    double UtmLongitude = 0;
    int32_t UtmGridZone = 0;

    void NorthBtnClick();
    void SouthBtnClick();
    void WestBtnClick();
    void EastBtnClick();

protected:
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool FormCloseQuery();
};

// The one instance, made at first use.
TCooFindUtmZoneDlg& CooFindUtmZoneDlg();
