// ImportGpkgDlg.h — the GeoPackage import's dialog: the feature tables to
// read, the attribute column naming each table's import layers and a
// cross-reference table, then the import with its running report.
#pragma once
#include <vector>

#include "exchange/GeoPackageSys.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImportGpkgDlg : public TOForm {
public:
    explicit TImportGpkgDlg(QWidget* parent = nullptr);

    // A map is open.
    static bool IsFunctionEnabled();
    // The name ends with ".gpkg" (any case) and the file starts with "SQLite".
    static bool CheckGeoPackage(const QString& sFilename);
    // Shows the dialog for the file when it is a GeoPackage and a map is open.
    void Command(const QString& GpkgFilename);

    void NextBtnClick();
    void SelectAllBtnClick();
    void DeselectAllBtnClick();
    void LoadCftFileBtnClick();
    void ImportFileEClick();
    void ImportGridMouseDown(int row, int column);

    QPushButton* NextBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QWidget* Panel0;
    QLabel* ImportFileE;
    QTreeWidget* SelectLv;
    QPushButton* SelectAllBtn;
    QPushButton* DeselectAllBtn;
    QWidget* Panel1;
    QLabel* ImportFile2E;
    QTableWidget* ImportGrid;
    QComboBox* LayerCb;
    QLabel* CrtFilenameB;
    QPushButton* LoadCftFileBtn;
    QWidget* ProcessingPanel;
    QPlainTextEdit* ProcessingMemo;

    int ActCol = -1, ActRow = -1;
    int EditedRow = -1, EditedCol = -1;
    int CurrentPanel = 0;
    QString GpkgFilename;
    std::vector<TGeoPackageDataset> DataSets;
    QString CrtFile;
    // NextBtn closes the dialog: the file holds no feature records.
    bool NextCloses = false;
    // The pause after each table's report line; tests set 0.
    static inline int PauseMs = 500;
    // The shipped Swedish table is proposed only when it is there; tests
    // see the proposal without it.
    static inline bool SwedishCrtMustExist = true;

protected:
    void FormShow() override;

private:
    void LoadData();
    void ShowCurrentPanel();
    void ShowEdit();
    void SaveEdit();
    void Pause();
    void FormLoader1LoadStrings();
    QLabel* ImportFile1L;
    QLabel* ImportFile2L;
    QLabel* SelectTheDatasetsToImportL;
    QLabel* ChooseFieldForLayerInformationL;
    QLabel* CrtFilenameL;
    QGroupBox* CrtFileGb;
    TFormLoader FormLoader1;
};

TImportGpkgDlg& ImportGpkgDlg();
