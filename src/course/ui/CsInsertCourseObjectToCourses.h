// CsInsertCourseObjectToCourses.h — the dialogs that insert one course element
// into several courses and delete it from them: one set of controls, two forms.
#pragma once
#include <functional>

#include "course/CsInsertCourseObjectToCourses.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCs;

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
    // The end of both constructors: the texts by loadStrings; where names the
    // form in error reports.
    void StartForm(const char* where, std::function<void(TFormLoader*)> loadStrings);
    void FillConditions(const QStringList& texts);
    void LoadCommonStrings();
    // The showing, once the conditions are in: the course file's data, and a
    // course object of the map chosen where there is one.
    void ShowData();
    // OK's check: true where checked, else false after an error box of text
    // and detail.
    bool CheckedOrSaid(bool checked, const QString& text, const QString& detail);
    // Shows the dialog and, on OK, runs command on the current course file
    // with the choice.
    void RunCommand(const std::function<void(TCs&, const CsInsertCourseObjectToCourses::TChoice&)>& command);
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
