// CsPrint.h — the course-print panel in the right dock site: the courses or
// classes to print, printer, orientation, copies, print size with its print
// window on the map, scales and drawing options. The rules and the print
// loop are the model's (course/CsPrint.h).
#pragma once
#include <functional>
#include <cstdint>

#include "course/CsPrint.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TCsPrintDlg : public TOForm {
public:
    explicit TCsPrintDlg(QWidget* parent = nullptr);
    ~TCsPrintDlg() override;

    // Course > Print courses, and the print button in a course-setting
    // project: docks and shows the panel; nothing when it is shown.
    static void Command();
    // The main window checked its right panels: the list again.
    void Reload();
    // The options decide whether classes can be chosen.
    void UpdateEnable();

    QDockWidget* CsPrintDockPanel = nullptr;
    QGroupBox* SelectGrp;
    QRadioButton* CoursesB;
    QRadioButton* ClassesB;
    QPushButton* AllBtn;
    QListWidget* CourseListB;
    QCheckBox* PrintRoutesB;
    QGroupBox* PrinterGb;
    QComboBox* PrinterB;
    QToolButton* PropertiesBtn;
    QGroupBox* PageHandlingGb;
    QRadioButton* PortraitB;
    QRadioButton* LandscapeB;
    QLabel* CopiesL;
    QLineEdit* CopiesE;
    TIntUpDown* CopiesB;
    QGroupBox* PrintMapSizeGg;
    QRadioButton* EntireB;
    QRadioButton* PartOfMapB;
    QRadioButton* OnePageB;
    QRadioButton* CourseOnlyB;
    QToolButton* EntireMapSetup;
    QToolButton* PartOfMapSetupBtn;
    QToolButton* PartOfMapEntireBtn;
    QToolButton* PartOfMapViewBtn;
    QToolButton* OnePageBtn;
    QToolButton* CourseSetupBtn;
    QGroupBox* ScalesGb;
    QLabel* MapScaleL;
    QLabel* MapScaleB;
    QLabel* PrintScaleL;
    QComboBox* PrintScaleB;
    QGroupBox* OptionsGb;
    QLabel* IntensityL;
    QLineEdit* IntensityE;
    TRealUpDown* IntensityB;
    QLabel* LineWidthL;
    QLineEdit* LineWidthE;
    TRealUpDown* LineWidthB;
    QCheckBox* PrintScreenGridCb;
    QComboBox* PrintScreenGridB;
    QPushButton* OkBtn;
    QPushButton* CloseBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The print window is recomputed only while set.
    bool CanUpdate = false;

    void OkBtnClick();
    void CloseBtnClick();
    void CancelBtnClick();
    void AllBtnClick();
    void ClassesOrCoursesRbClick();
    void MapSizeRbClick();
    void PortraitLandscapeRBClick();
    void PrintScaleBChange();
    void PropertiesBtnClick();
    void PartOfMapSetupBtnClick();
    void PartOfMapEntireBtnClick();
    void PartOfMapViewBtnClick();
    void OnePageBtnClick();
    void CourseSetupBtnClick();
    void PrintScreenGridCbClick();
    // Escape: stops a running print, else closes the panel without saving.
    void FormKeyEventTimerTimer();

    void CsPrintDockPanelShow();
    void CsPrintDockPanelClose();
    bool IsPanelVisible() const;
    bool IsPrinting() const { return Printing; }

    bool CheckInput();
    void SavePrintSettings();
    void FillCourseList();
    int32_t PrintSize() const;
    // The panel's printer, copies, size and orientation for a job.
    CsPrint::TJobChoice Choice() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void HidePrintPages();
    void UpdatePrintWindow();
    // Close work mode, hide the outlines, update the window, restart the tool.
    void ChangePrintWindow();
    // The three setup buttons: page size and scale first, the dialog, the window after.
    void RunSetupDialog(int32_t which);
    void ClosePanel(bool save);
    // The window tool moved the print window: the print state follows it.
    void TakeWindowRectangle();
    bool Loading = false;
    bool Closing = false;
    // The status bar's size text asks for the output scale while the panel is open.
    std::function<double()> SavedOutputScaleHook;
    bool OutputScaleHookTaken = false;
    void TakeOutputScaleHook();
    void GiveBackOutputScaleHook();
    bool Printing = false;
};

// Made on first use, kept as long as the program.
TCsPrintDlg& CsPrintPanel();
bool CsPrintPanelExists();
void FreeCsPrintPanel();

namespace CsPrintUi {

// The menu routine, the print button in course-setting projects, the right
// site's hooks and the options dialog's refresh.
void InstallDialogs();
void UninstallDialogs();

}
