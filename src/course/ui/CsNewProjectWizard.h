// CsNewProjectWizard.h — the three pages of File > New Course Setting Project
// Wizard: event, map file and symbol set, options; the model makes the project.
#pragma once
#include <functional>

#include "course/CsNewProjectWizard.h"
#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"
#include "forms/QtClassDeclarations.h"

// Leads the user through event, map and symbol set, and options, one stacked page at a time. The
// entries live in the widgets and in a few strings beside them; Settings() gathers them into one
// record, from which CreateProject makes the project on the last page. The handlers change this
// state and then let UpdateEnable adjust what is visible and enabled. The *Chosen methods hold the
// work that follows a file or folder choice, so they can be called without a dialog.
class TCsNewProjectWizardDlg : public TOForm {
public:
    explicit TCsNewProjectWizardDlg(QWidget* parent = nullptr);

    QStackedWidget* Pages;
    QWidget* Panel0;
    QWidget* Panel1;
    QWidget* Panel2;
    QLabel* TitleL;
    // Page 0.
    QGroupBox* EventGrp;
    QLabel* EventTitleL;
    QLineEdit* EventTitleE;
    QGroupBox* DisciplineRg;
    QButtonGroup* Disciplines;
    // Page 1.
    QGroupBox* MapFileGrp;
    QLabel* MapFileNameL;
    QLabel* MapFileNameValueL;
    QLabel* MapScaleL;
    QLabel* MapScaleValueL;
    QPushButton* BrowseMapFileBtn;
    QGroupBox* CsFileGrp;
    QLabel* CsFileSymbolFolderL;
    QPushButton* ChooseCsFileSymbolSetFolderBtn;
    QLabel* CsFileLoadSymbolSetFromL;
    QListWidget* CsFileLoadSymbolSetFromLB;
    QLabel* CsFileLanguageL;
    QComboBox* CsFileLanguageCb;
    QLabel* CsFileScaleL;
    QLabel* CsFileScale1L;
    QLineEdit* CsFileScaleB;
    QLabel* CsFileNameL;
    // Holds the full path of the project file, not just a display text; Settings() reads it from
    // here.
    QLabel* CsFileNameValueL;
    QPushButton* BrowseBtn;
    // Page 2.
    QCheckBox* LoadCoursesAndClassesFromCb;
    QGroupBox* CoursesAndClassesGrp;
    QLabel* CoursesAndClassesFolderL;
    QLabel* CoursesAndClassesFolderValueL;
    QPushButton* ChooseCoursesAndClassesFolderBtn;
    QListWidget* LoadCoursesAndClassesFromLB;
    QLabel* CoursesL;
    QListWidget* CoursesListB;
    QLabel* ClassesL;
    QListWidget* ClassesListB;
    QCheckBox* LoadOptionsFromFileCb;
    QGroupBox* ConnectionLinesGrp;
    QLabel* DistLineL;
    QDoubleSpinBox* DistLineE;
    QCheckBox* WhiteOutlineOnControlNumberCb;
    QPushButton* BackBtn;
    QPushButton* NextBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The page from 0 to 2, used as index into Pages. Follow a change with SetPanel.
    int CurrentPanel = 0;
    // Scales are kept as plain digits without separators, so that toInt() can read them; "0" means
    // unknown.
    QString sMapFile, sMapScale = QStringLiteral("0");
    QString sCsFileName, sCsFileScale = QStringLiteral("0");
    QString sSymbolFolder;
    // Translations of the selected symbol set, indexed by the choice in CsFileLanguageCb.
    TNumStringList SymbolSetTranslations;
    // Raw strings of the source file, filled and cleared together with the two visible name lists.
    QString sLoadCsOptionsString;
    QStringList sLoadCsCourseList, sLoadCsClassList;

    // The file and folder choosers (tests answer them); empty: the dialogs.
    std::function<bool(const QString& start, QString& folder)> ChooseFolder;

    void Command();
    void NextBtnClick();
    void BackBtnClick();
    void BrowseMapFileBtnClick();
    void BrowseBtnClick();
    void ChooseCsFileSymbolFolderBtnClick();
    void ChooseCoursesAndClassesFolderBtnClick();
    void CsFileLoadSymbolSetFromLBClick() { LoadSymbolSetFileInfo(); }
    void LoadCoursesAndClassesFromCbClick();
    void LoadCoursesAndClassesFromLBClick();
    // What the browse buttons do once a name is chosen.
    void MapFileChosen(const QString& fileName);
    void SymbolFolderChosen(const QString& folder);
    void CoursesAndClassesFolderChosen(const QString& folder);
    void FileNameChosen(const QString& fileName);
    // The settings record of the pages as they stand.
    CsNewProjectWizard::TProjectSettings Settings() const;
    bool IsScaleBoxShown() const;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void InitData();
    void SetPanel();
    void UpdateEnable();
    void LoadSymbolSetFiles();
    void LoadSymbolSetFileInfo();
    void LoadCoursesAndClassesFiles();
    void ListRecentCourseSettingFiles();
    bool AskFolder(const QString& start, QString& folder);
    // Ends in a slash once chosen; empty means no folder has been chosen since the dialog was
    // shown.
    QString CoursesAndClassesFolder;
    // One scale per row of CsFileLoadSymbolSetFromLB, in the same order.
    std::vector<int32_t> SymbolSetScales;
};
TCsNewProjectWizardDlg& CsNewProjectWizardDlg();

namespace CsNewProjectWizardUi {

// File > New Course Setting Project Wizard.
void Install();
void Uninstall();

}
