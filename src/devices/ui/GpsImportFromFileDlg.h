// GpsImportFromFileDlg.h — GPS > Import from File: the list of waypoints and
// tracks read from the chosen files, the symbols and labels they get, and the
// map objects made from the chosen items, all undone in one step.
#pragma once
#include <QStringList>

#include "devices/GpsImportFromFile.h"
#include "forms/DpiSys.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TToolSelector;

class TGPSImportFromFileDlg : public TOForm {
public:
    explicit TGPSImportFromFileDlg(QWidget* parent = nullptr);

    // The menu command: the multiple-open dialog, then CommandImportFiles.
    void CommandOpenFileDialog();
    // Reads the files into the list and shows the dialog; what it made is one
    // undo step when it closes.
    void CommandImportFiles(const QStringList& FilenameList);

    QListWidget* DataLB;
    QGroupBox* ZelkObjectsGB;
    QCheckBox* SetLabelsCB;
    QCheckBox* GpsAssignSymbolCb;
    QWidget* GpsSymbolPanel;
    QLabel* TrackL;
    TToolSelector* GpsAddLineSymbolSelector;
    QLabel* LineSymbolNameL;
    QLabel* WayPointL;
    TToolSelector* GpsAddPointSymbolSelector;
    QLabel* PointSymbolNameL;
    QLabel* OribookletL;
    QPushButton* ImportBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    QMenu* PopupMenu;
    TVirtualImageList LineSymbolIconList, PointSymbolIconList;
    TImageCollection LineSymbolIconCollection, PointSymbolIconCollection;
    TFormLoader FormLoader1;

    void ImportBtnClick();
    void UpdateSymbolControls();
    // The list widget from the model's lines, and the selection back.
    void ShowList();
    void TakeSelection();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadData();
    GpsImportFromFile::TSettings Settings() const;
    void FormClose();
};

TGPSImportFromFileDlg& GPSImportFromFileDlg();
// Puts the menu routine and the import dispatcher's GPS entry into the program.
void InstallGpsImportFromFileDlg();
void UninstallGpsImportFromFileDlg();
