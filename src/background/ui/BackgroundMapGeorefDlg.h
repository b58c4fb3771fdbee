// BackgroundMapGeorefDlg.h — the map-offset dialog of a map file drawn as
// background map under a map that has no real-world position yet.
#pragma once
#include "background/BackgroundMapGeoref.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TBackgroundMapGeorefDlg : public TOForm {
public:
    explicit TBackgroundMapGeorefDlg(QWidget* parent = nullptr);
    // Shows the form's values; on OK the typed ones go back into it.
    bool Ask(BackgroundMapGeoref::TGeorefForm& form);

    QGroupBox* OffsetB;
    QRadioButton* NewOfsB;
    QRadioButton* ExistingOfsB;
    QLabel* EastingOffsetL;
    QLineEdit* EastingOffsetB;
    QLabel* NorthingOffsetL;
    QLineEdit* NorthingOffsetB;
    QLabel* AngleL;
    QLineEdit* AngleB;
    QLabel* DegreesL;
    QLabel* CCWB;   // counter-clockwise
    QLabel* MapScaleL;
    QComboBox* MapScaleB;
    QLabel* ExistingOfsL;
    QGroupBox* BackgroundMapInfoGb;
    QLabel* LeftL;
    QLabel* RightL;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool FormCloseQuery();
    bool NewOffsetAtShow = true;
};

TBackgroundMapGeorefDlg& BackgroundMapGeorefDlg();
// Map files are placed through this dialog (BackgroundMapOptions' georeference hook).
void InstallBackgroundMapGeorefDlg();
void UninstallBackgroundMapGeorefDlg();
