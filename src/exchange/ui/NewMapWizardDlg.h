// NewMapWizardDlg.h — the new-map wizard: country and map type, the symbol-set
// template (leaving the page creates and saves the map), the place on a web
// map (leaving it georeferences the map) and the geodata chain's status line.
#pragma once
#include <map>
#include <QString>
#include <QStringList>

#include "exchange/NewMapWizard.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"
#include "forms/QtClassDeclarations.h"

class TWebMapView;

class TNewMapWizardDlg : public TOForm {
public:
    explicit TNewMapWizardDlg(QWidget* parent = nullptr);

    void Command();
    void SetStatus(const QString& sFunction, const QString& sStatus);

    void CountryLbClick();
    void NextBtnClick();
    void CancelBtnClick();
    void LoadSymbolSetFromLBClick();
    void BrowseBtnClick();
    void CrtFilenameCbChange();
    void ChooseCrtFileBtnClick();
    void UpdateEnableClick(int tag);
    void AddBtnClick(int tag);
    void SE_FilesRemoveBtnClick(int tag);
    // Dropped files while Sweden is chosen on page 0.
    void DropFiles(const QStringList& files);
    void ebSourceChanged(const QString& url);
    void ChangeCooSysBtnClick();
    // The view's size as the extent reckons it (the view may be missing).
    void SetPixelByDpi();

    // Page 0
    QListWidget* CountryLb;
    QGroupBox* OpenStreetMapGb;
    QGroupBox* FinlandGb;
    QGroupBox* GreatBritainGb;
    QGroupBox* SpainGb;
    QGroupBox* SwedenGb;
    QGroupBox* SwitzerlandGb;
    // Every map-type radio button by its map type; each country's box keeps its own choice.
    std::map<int, QRadioButton*> MapTypeRb;
    QRadioButton* MapTypeButton(int mapType) const;
    QCheckBox* ImportOsmDataCb;
    QCheckBox* CreateContoursFromGoogleMapsApiCb;
    QCheckBox* CH_ImportSwissTLM3DAmtlicheVermessungCb;
    QCheckBox* CH_ImportSwissALTI3DCb;
    QCheckBox* CH_ImportSwissSURFACE3DRb;
    QCheckBox* CH_LoadSWISSIMAGECb;
    QCheckBox* CH_CreateVegetationHeightMapCb;
    QCheckBox* CH_CreateVegetationBaseMapCb;
    QCheckBox* CH_CreateHillShadingCb;
    QCheckBox* CH_KeepDownloadedGeodataCb;
    QGroupBox* CH_SelectGb;
    QRadioButton* CH_KantonRb;
    QRadioButton* CH_BezirkRb;
    QRadioButton* CH_GemeindeRb;
    QComboBox* CH_KantonCb;
    QComboBox* CH_BezirkCb;
    QComboBox* CH_GemeindeCb;
    QCheckBox* FI_CreateContoursFromLidarCb;
    QCheckBox* FI_CreateVegetationBaseMapCb;
    QCheckBox* FI_CreateVegetationHeightMapCb;
    QCheckBox* FI_KeepDownloadedGeodataCb;
    QCheckBox* GB_ImportOsOpenMapLocalDataCb;
    QCheckBox* GB_CreateContoursFromDtmCb;
    QCheckBox* GB_KeepDownloadedGeodataCb;
    QListWidget* SE_LidarLb;
    QListWidget* SE_TopodataLb;
    QPushButton* SE_LidarFilesAddBtn;
    QPushButton* SE_TopoDataFilesAddBtn;
    QPushButton* SE_LidarFilesRemoveBtn;
    QPushButton* SE_TopoDataFilesRemoveBtn;
    QLabel* SpainHintL;
    // Page 1
    QListWidget* LoadSymbolSetFromLB;
    QLabel* DefaultSymbolFolderE;
    QLineEdit* FileNameE;
    QPushButton* BrowseBtn;
    QLineEdit* MapScaleE;
    QPlainTextEdit* MapNotesMemo;
    QComboBox* LanguageCb;
    QCheckBox* UseCrtFileCb;
    QComboBox* CrtFilenameCb;
    QPushButton* ChooseCrtFileBtn;
    // Page 2
    QWidget* Panel4;
    TWebMapView* eb;
    QLabel* CoordinateSystemL;
    QPushButton* ChangeCooSysBtn;
    QCheckBox* RotateMapToMagneticNorthAngleCb;
    QLineEdit* RotateMapToMagneticNorthAngleE;
    QLabel* RotateMapToMagneticNorthAngleL;
    QGroupBox* ImportExtentGb;
    QLineEdit* ExtentMinimumEastingE;
    QLineEdit* ExtentMaximumEastingE;
    QLineEdit* ExtentMinimumNorthingE;
    QLineEdit* ExtentMaximumNorthingE;
    // Page 3
    QLabel* StatusL;
    QLabel* StatusE;
    QPushButton* NextBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    int CurrentPanel = 0;
    int MapType = 0;
    QString KmdFileName;
    QString SymbolFolder;
    TNumStringList SymbolSetTranslationList;
    NewMapWizard::TPosition Position;   // WgsLatitude, WgsLongitude, ZoomLevel
    bool UserChangedCoordinateSystem = false;
    QStringList SE_LidarFullFilenameSl, SE_TopodataFullFilenameSl;
    // The last address the web map reported.
    QString LastUrl;
    // The web view's size in pixels, with the hidden top; tests set it when
    // there is no view.
    int BrowserWidth = 849, BrowserHeight = 508 + NewMapWizard::HiddenBrowserTop;
    // Set by Escape while the chain runs.
    bool EscapePressed = false;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormLoader1LoadStrings();
    void LoadData();
    void ShowCurrentPanel();
    void ShowTemplateInfo(const QString& fileName);
    void Process();
    bool NextPage0();
    bool NextPage1();
    bool NextPage2();
    void ShowLocalPage();
    QRadioButton* AddMapType(QGroupBox* box, int mapType, bool isDefault);
    QGroupBox* VisibleCountry() const;
    NewMapWizard::TGeoreferenceInput ExtentInput() const;
    void Report(const QString& handler, const QString& detail = QString());

    QWidget* Panels[4];
    QLabel* PageTitles[4][4];
    QLabel* ChooseYourSymbolSetL;
    QLabel* DefaultSymbolFolderL;
    QLabel* LoadSymbolSetFromL;
    QLabel* MapNotesL;
    QLabel* MapScaleL;
    QLabel* FileNameL;
    QLabel* LanguageL;
    QLabel* ChooseTheLocationOfTheMapL;
    QLabel* ExtentLabels[4];
    QLabel* SE_LidarL;
    QLabel* SE_TopodataL;
    QLabel* DataSourceL[6];
    TFormLoader FormLoader1;
    bool FirstShow = true;
};

TNewMapWizardDlg& NewMapWizardDlg();
// File > New map wizard in the running program.
void InstallNewMapWizardDlg();
void UninstallNewMapWizardDlg();
