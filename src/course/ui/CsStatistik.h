// CsStatistik.h — the Course and Event Statistic dialog: shows what the
// statistics model computed and exports it as a text file beside the map.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCs;

class TCsStatDlg : public TOForm {
public:
    explicit TCsStatDlg(QWidget* parent = nullptr);

    QGroupBox* ControlStatisticsGb;
    THintGrid* ControlsGrid;
    QLabel* CoursesL;
    QListWidget* ControlCoursesB;
    QLabel* ClassesL;
    QListWidget* ControlClassesB;
    QGroupBox* LegStatisticsGb;
    THintGrid* LegStatisticsGrid;
    QLabel* LegCoursesL;
    QListWidget* LegCoursesB;
    QLabel* LegClassesL;
    QListWidget* LegClassesB;
    QCheckBox* HideLegsUsedInOneCourseOnlyCb;
    QGroupBox* ControlCourseGroup;
    QTableWidget* ControlCourseGrid;
    QGroupBox* EventStatisticGb;
    QLabel* NumberOfControlsL;
    QLabel* NumberOfControlsE;
    QLabel* NumberOfCoursesL;
    QLabel* NumberOfCoursesE;
    QLabel* NumberOfClassesL;
    QLabel* NumberOfClassesE;
    QLabel* ShortestDistanceL;
    QPlainTextEdit* ShortestDistanceMemo;
    QPushButton* ShortestDistanceHelpBtn;
    QLabel* OppositeLegsL;
    QPlainTextEdit* OppositeLegsMemo;
    QPushButton* OppositeLegsHelpBtn;
    QLabel* IdenticalCoursesL;
    QPlainTextEdit* IdenticalCoursesMemo;
    QLabel* CoursesWithoutStartOrFinishL;
    QPlainTextEdit* CoursesWithoutStartOrFinishMemo;
    QPushButton* ExportBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Computes everything; shows the dialog when ShowDialog.
    void Command(bool ShowDialog);
    // Asks for the export file, writes it and opens it.
    void ExportBtnClick();

    void ShowControlCourseAndClassNamesInList(int row);
    void ShowLegCourseAndClassNamesInList(int row);
    void GetLegStatistic();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void FillGrids();
};
TCsStatDlg& CsStatDlg();

namespace CsStatistikUi {

// Puts the dialog and the export into the main menu's commands.
void InstallDialog();
void UninstallDialog();

}
