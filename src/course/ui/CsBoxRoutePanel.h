// CsBoxRoutePanel.h — the route panel at the right edge of the course box:
// it drives route analysis (perimeter, legs, via points, the selected or all
// courses, the graph and its settings) and lists the document's routes with
// a visibility tick each. It opens and closes to a narrow strip; field R of
// the display parameters keeps the state.
#pragma once
#include <QObject>
#include <QString>
#include "forms/QtClassDeclarations.h"

class TCsBoxDlg;
class TCsRadioGroup;
class TCs;

class TCsBoxRoutePanel {
public:
    explicit TCsBoxRoutePanel(TCsBoxDlg* box);

    QWidget* RoutePanel;
    QToolButton* RoutePanelResizeBtn;
    QLabel* RouteAnalyzerL;
    QGroupBox* RouteAnalyzerGb;
    QWidget* UpperButtonPanel;
    QWidget* LowerButtonPanel;
    TCsRadioGroup* PerimeterRg;
    QPushButton* DefinePerimeterOnMapBtn;
    QToolButton* AnalyzeRouteSettingsBtn;
    QToolButton* DrawLegAndAnalyzeRouteBtn;
    QToolButton* AddRouteViaPointsBtn;
    QPushButton* CalculateRouteCurrentCourseBtn;
    QPushButton* CalculateRouteAllCoursesBtn;
    QPushButton* ResetRoutingGraphBtn;
    QTableWidget* RouteListB;
    QPushButton* ShowCurrentCourseRoutesBtn;
    QPushButton* ShowAllRoutesBtn;
    QPushButton* HideAllRoutesBtn;
    QPushButton* DeleteAllRoutesBtn;
    QMenu* CsRoutePopup;
    QAction* CsRouteRenamePop;
    QAction* CsRouteDeletePop;

    // The list row last clicked (1 … row count - 1) and its column (-1 handled).
    int ActRow = 0;
    int ActEditCol = -1;

    // The toggle is offered: a course-setting project with R > 0 or one of
    // the five listed symbol-set specifications.
    static bool IsOffered();
    void InitRoutePanelState();
    void ResizeRoutePanel(bool Reshape);
    // The open or closed layout at the box's right edge, nothing stored.
    void Place();
    void UpdateRouteData();
    void UpdateRoutePanelEnable();
    bool IsPerimeterEntireMap() const;
    // The route panel's part of the box's enabling.
    void UpdateControls();
    void LoadStrings();

    // Handlers, callable as the user's actions.
    void RoutePanelResizeBtnClick();
    void RouteListBMouseUp(int row, int column);
    void RouteListBDblClick();
    void RouteListBRightMouseDown(int row);
    void SaveEdit();
    void SelectRouteObjectsByActRow();
    void CsRouteRenamePopClick();
    void CsRouteDeletePopClick();
    // tag 0 current course, 1 show all, 2 hide all, 3 delete all.
    void RouteButtonClick(int tag);
    void PerimeterRgClick();
    void ResetRoutingGraphBtnClick();
    void AnalyzeRouteSettingsBtnClick();
    void RouteAnalyzerMouseEnter(bool list);
    void RouteAnalyzerMouseLeave();

private:
    TCsBoxDlg* Box;
    // The context of the widgets' connections: they end with the panel.
    QObject Context;
    void StoreDisplayPar(int r, int v);
    bool HasRouteRows() const;
    void Redraw();
};
