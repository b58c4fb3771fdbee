// CsImportCourses.h — Course Setting > Import > Courses (*.txt, *.csv): the
// file's lines shown for a last look before they become courses, and the
// Export > Control Descriptions (Text) selection.
#pragma once
#include "course/CsImportCourses.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsImportCoursesDlg : public TOForm {
public:
    explicit TCsImportCoursesDlg(QWidget* parent = nullptr);

    QListWidget* CoursesB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The file chosen last, offered again while the program runs.
    QString sCourseFile;
    CsImportCourses::TCourseFile File;

    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsImportCoursesDlg& CsImportCoursesDlg();

class TCsExpCdTextDlg : public TOForm {
public:
    explicit TCsExpCdTextDlg(QWidget* parent = nullptr);

    QGroupBox* SelectGrp;
    QRadioButton* CoursesB;
    QRadioButton* ClassesB;
    QListWidget* ListB;
    QPushButton* AllBtn;
    QLabel* NoExportRelayCoursesL;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    void UpdateSelection();
    void AllBtnClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool FormCloseQuery();
};
TCsExpCdTextDlg& CsExpCdTextDlg();

namespace CsImportCoursesUi {

// "TCsImportCoursesDlg.Command" and "TCsExpCdTextDlg.Command".
void Install();
void Uninstall();

}
