// CsCourses.h — the course table of a course-setting project: name, length,
// extra length, climb, controls, type, legs and runners of every course,
// edited in place; courses are added, duplicated, moved, deleted and reported.
#pragma once
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCs;
class TRealUpDown;

class TCsCoursesDlg : public TOForm {
public:
    explicit TCsCoursesDlg(QWidget* parent = nullptr);

    THintGrid* ListB;
    QWidget* EditNamePanelB;
    QLineEdit* EditNameE;
    QWidget* EditPanelB;
    QLineEdit* EditE;
    TRealUpDown* EditB;
    QWidget* EditCbPanelB;
    QComboBox* TypeB;
    QLabel* ExtraL;
    QLabel* kmL;
    QLabel* ClimbL;
    QLabel* mL;
    QLabel* LegsL;
    QPushButton* MoveUpBtn;
    QPushButton* MoveDownBtn;
    QPushButton* AddBtn;
    QPushButton* DeleteBtn;
    QPushButton* DuplicateBtn;
    QPushButton* ReportBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int ActEditCol = -1;
    int ActCourse = -1;
    bool isAddButtonWhenOpenDialog = false;
    QString sAddCourseName;

    // True when closed with Close; the lists are then written and reloaded.
    bool Command(bool isAddButton, const QString& sCourseName);

    // A mouse release on a cell: the row becomes current, the editor opens.
    void ListBMouseUp(int aCol, int aRow);
    // The pending edit: checked (false with the message shown) and saved.
    bool CheckEdit();
    void SaveEdit();
    bool CheckAndSaveEdit();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void AddBtnClick();
    void DuplicateBtnClick();
    void DeleteBtnClick();
    void ReportBtnClick();
    // False while the pending edit or a relay's legs keep the table open.
    bool CloseBtnClick();
    void FillGrid();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    // Return in an open cell editor takes the value; it does not close the table.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void FillRow(TCs& cs, int courseIndex);
    void OpenEditor(int aCol);
    void HideEditors();
    void SelectCourseRow(int courseIndex);
    void UpdateButtons();
    QWidget* VisibleEditor() const;
};
TCsCoursesDlg& CsCoursesDlg();

namespace CsCoursesUi {

// The courses dialog, the course picker and the course-object dialog take
// their places in the menus, the tools and the course-setting model.
void InstallDialogs();
void UninstallDialogs();

}
