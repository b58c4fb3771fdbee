// CsDemDlgs.h — the DEM menu's course-setting dialogs: the information on the
// loaded and embedded models, and the conversion into a compact model that is
// embedded in the map file or saved beside it.
#pragma once
#include <QDialog>
#include <QStringList>
#include "forms/QtClassDeclarations.h"

class TDemInfoDlg : public QDialog {
public:
    explicit TDemInfoDlg(QWidget* parent = nullptr);
    // Shown modally while the current map has a model loaded or embedded.
    static void Command();
    // Fills and places the lists from the current map's model.
    void FormShow();

    QTableWidget* DemList1;   // the model file
    QTableWidget* DemList2;   // the embedded model
    QPushButton* CloseBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FilePath;
};

class TDemOptimizeAndEmbedDlg : public QDialog {
public:
    explicit TDemOptimizeAndEmbedDlg(QWidget* parent = nullptr);
    // The dialog, then the conversion; true when a model was embedded or saved.
    static bool Command();
    void Init();
    void UpdateEnable();
    // "Add...": the chosen files replace the sources.
    void AddDemFiles();
    void RemoveAllDemFiles();
    // OK is allowed: a loaded model's file exists, or the first chosen file.
    bool CanClose() const;
    // The conversion of OK; the success message only after a success.
    bool Run();

    QStringList KmdDemFiles;
    QRadioButton* UseLoadedDemRb;
    QLabel* LoadedDemFileL;
    QRadioButton* UseDemsFromFolderRb;
    QListWidget* DemFilesListB;
    QPushButton* AddDemFilesBtn;
    QPushButton* RemoveAllDemFilesBtn;
    QRadioButton* OptimizedDemEmbedRb;
    QRadioButton* OptimizedDemSaveAsFileRb;
    QCheckBox* OptimizedDemLoadCb;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // OK closes only with a usable source.
    void done(int result) override;
};

// Registers the routines with the menus and the temporary folder with the model.
void InstallCsDemDlgs();
void UninstallCsDemDlgs();
