// GpsRealTimeDlg.h — the real-time GPS panel of the right dock site: the
// position in the map's grid, height, satellites, HDOP, the kind of fix with
// its dot, and the filter, tail and find buttons. Showing the panel starts the
// serial source; closing it ends real-time GPS unless the site's clearing
// closed it. Installing it puts the mark, the tail overlay and the view hooks
// of the real-time model into the program.
#pragma once
#include <QWidget>
#include "forms/QtClassDeclarations.h"

class TKmd;

class TGpsRealTimeDlg : public QWidget {
public:
    explicit TGpsRealTimeDlg(QWidget* parent = nullptr);

    // Ends real-time GPS: the source stops, "RealTime" goes off, the settings
    // are saved and the right panel is laid out without the box.
    static void CloseCommand();
    // The panel was shown: values cleared, the source started.
    void PanelShown();
    // The model's values into the labels.
    void ShowValues();
    void UpdateSettingsGpsRealTime();
    void FindGpsPosition();
    void FilterGpsSettingsBtnClick();
    void ShowTailBtnClick();
    // Recording: idle buttons, and the state the vertex type gives while recording.
    void ResetGpsRealTime();
    void UpdateRecordingButtons();

    QLabel *XL, *YL, *HeightL, *SatellitesL, *HdopL, *DgpsL;
    QLabel *XB, *YB, *HeightB, *SatellitesB, *HdopB, *PrecisionL;
    // The state of the connection while no data comes (the receiver went away, is silent, disconnected).
    QLabel* LinkL = nullptr;
    QWidget* DgpsPaintB;
    QToolButton *FilterGpsSettingsBtn, *AccCircleGpsSettingsBtn, *ShowTailBtn, *FindBtn, *SettingsBtn;
    QToolButton *StartGpsMeasurementBtn, *PauseGpsMeasurementBtn, *StopGpsMeasurementBtn, *AddGpsPositionBtn;
    // Normal or corner vertices: a button with the two items as its menu, so
    // the panel keeps to one row of buttons.
    QToolButton* GpsVertexTypeSelector;
    QAction *NormalVertexItem, *CornerVertexItem;
    QTimer* PollTimer;

private:
    void LoadStrings();
    // The map the coordinate-system chooser was last offered for.
    const TKmd* GridAskedFor = nullptr;
};

// The panel in the main window ("GpsRealTimeDlg.GPSDockPanel").
QDockWidget* InstallGpsRealTimeBox(QWidget* mainWindow);
// The panel's form, while it is installed.
TGpsRealTimeDlg* GpsRealTimeDlg();
// Takes the hooks out again (tests).
void UninstallGpsRealTimeBox();
// The model's hooks into the document window alone: mark, tail overlay,
// view, port; the box installs them.
void InstallGpsRealTimeView();
void UninstallGpsRealTimeView();
