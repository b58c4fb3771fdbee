// CsCourseSelect.h — "Select Courses/Classes": the modal form of the course
// selection, shown on the selection's state, and the menu places of the
// course-map, description-sheet and course-scheme exports.
#pragma once
#include "course/CsCourseSelect.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsRadioGroup;
class TRealUpDown;

class TCourseSelectDlg : public TOForm {
public:
    explicit TCourseSelectDlg(QWidget* parent = nullptr);

    QGroupBox* SelectGrp;
    QRadioButton* CoursesB;
    QRadioButton* ClassesB;
    QWidget* Panel1;
    QListWidget* ListPanel;
    QPushButton* AllBtn;
    QWidget* ToOneFilePanel;
    QCheckBox* ExportToOneFileB;
    TCsRadioGroup* PlacingRg;
    QWidget* ExportRoutesPanel;
    QCheckBox* ExportRoutesB;
    QWidget* ControlDescPanel;
    QGroupBox* ControlDescSettingsG;
    TCsRadioGroup* ControlDescTypeRg;
    QLabel* SizeL;
    QLineEdit* SizeE;
    TRealUpDown* SizeB;
    QLabel* mmL;
    QPushButton* StandardBtn;
    QLabel* HorizontalDistanceBetweenCdL;
    QLineEdit* HorizontalDistanceBetweenCdE;
    TRealUpDown* HorizontalDistanceBetweenCdB;
    TCsRadioGroup* ControlDescPlacingRg;
    QWidget* ButtonPanel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the form on state; true on OK with the user's choice in state.
    bool Run(CsCourseSelect::TCourseSelectState& state);

    // The handlers, on the state the form shows.
    void SelectGrpClick();
    void UpdateControlsClick();
    void AllBtnClick();
    void StandardBtnClick();
    void OKBtnClick();
    // OK pressed: false keeps the form open.
    bool FormCloseQuery();

    // The form's controls from the state and back.
    void ShowState();
    void ReadState();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();

    CsCourseSelect::TCourseSelectState* State = nullptr;
    bool Showing = false;
};
TCourseSelectDlg& CourseSelectDlg();

namespace CsCourseSelectUi {

// Registers the three menu commands and installs the selection's hooks and
// the export panel's course-map hooks; Uninstall takes them away again.
void Install();
void Uninstall();

}
