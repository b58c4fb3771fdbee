// CooSystemDlg.h — the one place where a user picks a coordinate system: by
// family and zone, EPSG code or UTM position, with the parameters of the two
// user-defined grids (also read from a projection file). Command stores the
// choice in the current document; CommandGetNewCoordinateSystem returns it.
#pragma once
#include <cstdint>
#include <QString>

#include "coords/CooSystem.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCooSystemDlg : public TOForm {
public:
    explicit TCooSystemDlg(QWidget* parent = nullptr);

    void Command(bool bUseGps);
    bool CommandGetNewCoordinateSystem(int32_t& NewGridZone);
    void SetDefaultGridZone();

    QLabel* CooSystemB;
    QGroupBox* CoordinateSystemGB;
    QLabel* GridL;
    QComboBox* GridCB;
    QLabel* ZoneL;
    QComboBox* ZoneCB;
    QPushButton* FindBtn;
    QLabel* MapDatumL;
    QLabel* MapDatumB;
    QLabel* EllipsoidL;
    QLabel* EllipsoidB;
    QLabel* LocationL;
    QLabel* LocationB;
    QLabel* EpsgL;
    QLabel* EpsgB;
    QLabel* SpatialReferenceWebsiteL;
    QLabel* ZelkIdL;
    QLabel* ZelkIdE;
    QPushButton* RemoveBtn;
    QLineEdit* FindEpsgCodeE;
    QAction* FindEpsgCodeSearch;
    QGroupBox* CoordinateSystemParameterGb;
    QLabel* CentralMeridianL;
    QLineEdit* CentralMeridianB;
    QLabel* LongitudeOfOriginL;
    QLineEdit* LongitudeOfOriginB;
    QLabel* LatitudeOfOriginL;
    QLineEdit* LatitudeOfOriginB;
    QLabel* StandardParallel1L;
    QLineEdit* StandardParallel1B;
    QLabel* StandardParallel2L;
    QLineEdit* StandardParallel2B;
    QLabel* FalseEastingL;
    QLineEdit* FalseEastingB;
    QLabel* FalseNorthingL;
    QLineEdit* FalseNorthingB;
    QLabel* ScaleFactorL;
    QLineEdit* ScaleFactorB;
    QLabel* AzimuthL;
    QLineEdit* AzimuthB;
    QLabel* LocationUserDefinedL;
    QLineEdit* LocationUserDefinedB;
    QLabel* EpsgUserDefinedL;
    QLineEdit* EpsgUserDefinedE;
    QLabel* PrjMapDatumL;
    QComboBox* DatumCB;
    QLabel* ProjectionL;
    QComboBox* ProjectionCB;
    QPushButton* LoadFromPrjBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    bool UseGps = false;
    int32_t& GridZone = CooSystem::GridZone;   // the model keeps it for the real-time GPS
    QString PrjFileName;

    // The handlers, as the controls call them.
    void GridCBChange();
    void ZoneCBChange();
    void RemoveBtnClick();
    void FindBtnClick();
    void FindEpsgCodeEClickBtn();
    void SpatialReferenceWebsiteLClick();
    void LoadFromPrjBtnClick();
    void LoadPrj2Zelk();

protected:
    void FormShow() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool FormCloseQuery();
    void LoadGrids(int32_t key);
    void LoadZones(int32_t key);
    void LoadEllipsoidAndMapDatum(int32_t key);
    void LoadLoacation(int32_t key);
    void LoadAll();
    void ShowUserDefinedParameters();
    void LoadUserDefinedParameters();
    void SaveUserDefinedParameters();
    void ShowParameters(const CooSystem::TUserDefinedParameters& p);
    CooSystem::TUserDefinedParameters Parameters() const;
    bool RunModal();
};

// The one instance, made at first use.
TCooSystemDlg& CooSystemDlg();
// Lets the model and the other dialogs run the chooser.
void InstallCooSystemDlg();
void UninstallCooSystemDlg();
