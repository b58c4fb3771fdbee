// CsSelectOneCourse.h — the small modal picker of one course.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"

class QListWidget;
class QPushButton;

class TCsSelectOneCourseDlg : public TOForm {
public:
    explicit TCsSelectOneCourseDlg(QWidget* parent = nullptr);

    QListWidget* CourseListB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int32_t iSelectedCourseIndex = -1;

    // True on OK with the chosen CourseList index.
    bool Command(int32_t& courseIndex);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsSelectOneCourseDlg& CsSelectOneCourseDlg();
