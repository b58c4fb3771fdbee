// ImportCsvAndXyzFilesDlg.h — the CSV and XYZ import's dialog: the fields of
// easting, northing, height and text, the unit, and the symbols of the point
// and text objects.
#pragma once
#include "exchange/ImportCsvAndXyzFiles.h"
#include "forms/DpiSys.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TToolSelector;

class TImportCsvAndXyzFilesDlg : public TOForm {
public:
    explicit TImportCsvAndXyzFilesDlg(QWidget* parent = nullptr);

    // Fills the field lists from the first file; false on Cancel, else the settings taken.
    bool Execute(const ImportCsvAndXyzFiles::TPrepared& prepared, ImportCsvAndXyzFiles::TSettings& settings);

    QCheckBox* isFirstLineHeaderCb;
    QGroupBox* FieldsGb;
    QLabel* EastingL;
    QComboBox* EastingB;
    QLabel* NorthingL;
    QComboBox* NorthingB;
    QCheckBox* HeightCb;
    QComboBox* HeightB;
    QGroupBox* UnitGrp;
    QRadioButton* mRb;
    QRadioButton* kmRb;
    QRadioButton* Wgs84Rb;
    QCheckBox* CreatePointObjectsCb;
    TToolSelector* PointSymbolSelector;
    TVirtualImageList PointSymbolIconList;
    TImageCollection PointSymbolIconCollection;
    QLabel* PointSymbolNameL;
    QCheckBox* CreateTextObjectsCb;
    TToolSelector* TextSymbolSelector;
    TVirtualImageList TextSymbolIconList;
    TImageCollection TextSymbolIconCollection;
    QLabel* TextSymbolNameL;
    QLabel* TextFieldL;
    QComboBox* TextFieldB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void UpdateEnableClick();
    void PointSymbolSelectorSelect();
    void TextSymbolSelectorSelect();
    // The checks of OK, in order; false keeps the dialog open.
    bool FormCloseQuery();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadData();
    int32_t SelectedSymbol(const TToolSelector* selector) const;
    ImportCsvAndXyzFiles::TPrepared Prepared;
};
TImportCsvAndXyzFilesDlg& ImportCsvAndXyzFilesDlg();

// Installs the dialog as the import's hook.
void InstallImportCsvAndXyzFilesDlg();
void UninstallImportCsvAndXyzFilesDlg();
