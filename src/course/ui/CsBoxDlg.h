// CsBoxDlg.h — the course-setting box, a page of the right dock site: the
// object list, the course drop-down with its buttons and locks, the course
// scheme with its insert position, and the selected course's length and
// climb. Composition and the scheme's layout live in course/CsBox; the box
// shows them and forwards its public routines there.
#pragma once
#include <cstdint>
#include <memory>
#include <QString>
#include <QWidget>
#include "forms/QtClassDeclarations.h"

class TCsBoxListener;
class TCsBoxObjectPanel;
class TCsBoxRoutePanel;

class TCsBoxDlg : public QWidget {
public:
    explicit TCsBoxDlg(QWidget* parent = nullptr);
    ~TCsBoxDlg() override;

    QDockWidget* CSBoxDockPanel = nullptr;
    QListWidget* CsObjectBoxB;
    QWidget* RightPanel;
    QWidget* RoutePanel;
    QGroupBox* ObjectGrp;
    QPushButton* ChangeCodeBtn;
    QPushButton* TextBlockBtn;
    QToolButton* ObjectsLockBtn;
    QGroupBox* CourseGrp;
    QComboBox* CourseSelB;
    QToolButton* AddCourseBtn;
    QToolButton* CoursesLockBtn;
    QPushButton* PreviewBtn;
    QToolButton* FirstBtn;
    QToolButton* PreviousBtn;
    QToolButton* NextBtn;
    QToolButton* LastBtn;
    QPushButton* InsertBtn;
    QToolButton* RemoveBtn;
    QPushButton* ResetBtn;
    QLabel* LengthL;
    QLabel* ClimbL;
    QScrollArea* CoursePaintPanel;
    QWidget* CoursePaintB;
    QToolButton* CopySchemeBtn;
    // The selected course object's editors.
    std::unique_ptr<TCsBoxObjectPanel> ObjectPanel;
    // Route analysis and the document's routes, in RoutePanel.
    std::unique_ptr<TCsBoxRoutePanel> RoutePanelUi;

    int SelectedItemInListBox = -1;
    int iSelectedCdBoxColumn = -1;
    // The scaled pixel constants and the icon size, by the dock panel's PPI.
    int Ppi = 96;
    int DpiAwarePx1 = 1, DpiAwarePx2 = 2, DpiAwarePx3 = 3, DpiAwarePx4 = 4, DpiAwarePx5 = 5, DpiAwarePx6 = 6;
    int DpiAwarePx7 = 7, DpiAwarePx8 = 8, DpiAwarePx9 = 9, DpiAwarePx10 = 10, DpiAwarePx11 = 11, DpiAwarePx12 = 12;
    int DpiAwarePx13 = 13, DpiAwarePx14 = 14, DpiAwarePx16 = 16, DpiAwarePx20 = 20, DpiAwarePx24 = 24;
    int DpiAwarePx25 = 25, DpiAwarePx35 = 35, DpiAwarePx40 = 40, DpiAwarePx50 = 50, DpiAwarePx69 = 69;
    int DpiAwarePx71 = 71, DpiAwarePx232 = 232;
    int DpiAwareIconSize = 22;

    // Public routines; each acts on the current document.
    void SetupCsBox();
    void SetupCourses();
    void UpdateCourses();
    void SelectCsObjectInListBox(int& row);
    void SelectCsObjectInListBox(const QString& code);
    int32_t GetInsertPos();
    void SetInsertPos(int32_t pos);
    void SetClickPoint(int32_t x, int32_t y);
    void DisableFormKeyEventTimer();
    void EnableFormKeyEventTimer();
    // sender null: a refresh asked by another dialog, never refused while busy.
    void PreviewBtnClick(QObject* sender);
    void LoadDataFromParameterStrings();
    void SaveDataToParamaterStrings();
    int32_t GetSelectedObjectCodeByInsertPos(int32_t pos, QString& code);
    void SaveCourse(const QString& courseString, bool startUndo);
    void InsertCsObjectToCourse(int32_t pos);
    void RemoveCsObjectFromCourse();
    void SelectCourseObjectInCoursePaintPanel();
    static bool IsAfterVariationEnd(const QString& s, int32_t pos);
    static bool IsBeforeVariationStart(const QString& s, int32_t pos);
    void UpdateCourseLengthAndClimb(int32_t leg);
    void UpdateControls();
    // The work window's double click.
    void WorkWindowDblClick();

    // The main window moved to a screen of another pixel density.
    static void wmDpiChanged();
    // The box's narrowest width at 96 dpi, by field R of the current map's
    // display parameters: 284 route panel closed, 500 open, else 268.
    static int GetMinSize();
    static int GetDpiAwareMinSize();
    // Lays the box out for its dock panel; the site becomes at least as wide.
    static void ResizeCsBoxDockPanel();
    void SetPixelByDpi();
    void FormLoader1LoadStrings();

    // Handlers, callable as the user's actions.
    void CourseSelBChange(int itemIndex);
    // tag 0 First, 1 Previous, 2 Next, 3 Last.
    void CourseBtnClick(int tag);
    void CsObjectBoxBClick(int row);
    void CsObjectBoxBDblClick();
    void CsObjectBoxBDeleteKey();
    void CoursePaintBMouseDown(int x, int y);
    void CoursePaintBClick();
    void CoursePaintBPaint(QPainter& painter);
    // The scheme's size before its paint widens it to what it draws.
    QSize SchemeStartSize() const;
    void CoursePaintPanelExit();
    // The Delete key on the scheme panel, and the Remove button.
    void SchemeDeleteKey();
    void RemoveBtnClick(bool clicked);
    void InsertBtnClick();
    void ResetBtnClick();
    void ObjectsLockBtnClick();
    void CoursesLockBtnClick();
    void AddCourseBtnClick();
    void ChangeCodeBtnClick();
    void TextBlockBtnClick();
    void CopySchemeToClipboardBtnClick();
    bool SchemeFocused() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The box lays itself out whenever its dock gives it a new size.
    void resizeEvent(QResizeEvent* event) override;

private:
    bool LayingOut = false;
    std::unique_ptr<TCsBoxListener> Listener;
    bool KeyEventsEnabled = false;
    void LayOut();
    void SetLockImages();
};

// The one box of the program, null before InstallCsBox.
TCsBoxDlg* CsBoxDlg();
// The box's panel in the main window ("CsBoxDlg.CSBoxDockPanel").
QDockWidget* InstallCsBox(QWidget* mainWindow);
