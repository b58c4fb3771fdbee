// DemGeoReferenceDlg.h — asks whether a map takes new real-world offsets,
// angle and scale from an elevation model, or keeps its own.
#pragma once

#include "coords/ui/GeorefOffsetParts.h"
#include "forms/ZelkVcl.h"
#include "terrain/DemGeoReference.h"
#include "forms/QtClassDeclarations.h"

class TDemGeoReferenceDlg : public TOForm {
public:
    explicit TDemGeoReferenceDlg(QWidget* parent = nullptr);

    // Shows the proposal; false on Cancel, else the choice and its texts.
    bool Ask(const DemGeoReference::TProposal& proposal, GeorefRaster::TAnswer& answer);

    QLabel* GeoInfoL;
    QGroupBox* SizeB;
    QLabel* HorizontallyL;
    QLabel* VerticallyL;
    QGroupBox* OffsetB;
    QRadioButton* NewOfsB;
    QLabel* EastingOffsetL;
    QLineEdit* EastingOffsetE;
    QLabel* NorthingOffsetL;
    QLineEdit* NorthingOffsetE;
    QLabel* AngleL;
    QLineEdit* AngleB;
    QLabel* DegreeL;
    QLabel* CcwImg;
    QLabel* MapScaleL;
    QLabel* ScaleL;
    QComboBox* MapScaleB;
    QRadioButton* ExistingOfsB;
    QLabel* ExistingOfsL;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void UpdateEnabled();
    bool FormCloseQuery();
    GeorefOffsetParts::TOffsetControls OffsetControls() const;

    DemGeoReference::TProposal Proposal;
};

// The one instance, made at first use.
TDemGeoReferenceDlg& DemGeoReferenceDlg();
// Lets an elevation model being loaded ask through this dialog.
void InstallDemGeoReferenceDlg();
