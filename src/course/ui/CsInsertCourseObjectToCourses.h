// CsInsertCourseObjectToCourses.h — the dialogs that insert one course element
// into several courses and delete it from them: one set of controls, two forms.
#pragma once
#include "course/CsInsertCourseObjectToCourses.h"
#include "forms/ZelkVcl.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// The controls both dialogs share, under the names the insert dialog gives them.
class TCsCourseElementDlg : public TOForm {
public:
    explicit TCsCourseElementDlg(QWidget* parent = nullptr);

    QGroupBox* ElementGrp;
    QRadioButton* CourseObjectFromMapB;
    QComboBox* CourseObjectsB;
    QRadioButton* CrossingPointB;
    QRadioButton* PassageB;
    QRadioButton* MapChangeB;
    QRadioButton* MapFlipB;
    QGroupBox* CoursesGrp;
    QListWidget* CourseListB;
    QPushButton* AllBtn;
    QGroupBox* ConditionGrp;
    QListWidget* ConditionTypeB;
    QLabel* AfterL;
    QComboBox* AfterCourseObjectB;
    QLabel* AndL;
    QLabel* BeforeL;
    QComboBox* BeforeCourseObjectB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void LoadData();
    void UpdateEnable();
    void UpdateEnableClick() { UpdateEnable(); }
    void AllBtnClick();
    // What the controls hold, as the model takes it.
    CsInsertCourseObjectToCourses::TChoice Choice() const;
    // The chosen condition's number; -1 when none.
    int Condition() const;
    // OK only: false with an error box while a choice is missing.
    virtual bool FormCloseQuery() = 0;

protected:
    void FillConditions(const QStringList& texts);
    void LoadCommonStrings();
    // Shows the dialog; true on OK.
    bool ShowAndAccept();
};

class TCsInsertCourseObjectToCoursesDlg : public TCsCourseElementDlg {
public:
    explicit TCsInsertCourseObjectToCoursesDlg(QWidget* parent = nullptr);

    QGroupBox* InsertGrp;
    QGroupBox* ToCoursesGrp;

    void Command();
    bool FormCloseQuery() override;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsInsertCourseObjectToCoursesDlg& CsInsertCourseObjectToCoursesDlg();

class TCsDeleteCourseObjectFromCoursesDlg : public TCsCourseElementDlg {
public:
    explicit TCsDeleteCourseObjectFromCoursesDlg(QWidget* parent = nullptr);

    QGroupBox* DeleteGrp;
    QGroupBox* FromCoursesGrp;

    void Command();
    bool FormCloseQuery() override;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsDeleteCourseObjectFromCoursesDlg& CsDeleteCourseObjectFromCoursesDlg();

namespace CsInsertCourseObjectToCoursesUi {

// Puts the insert, delete and renumber dialogs into the menus' routines.
void Install();
void Uninstall();

}
