// ExpPartOfMapDlg.h — the docked panel that writes part of the map into a
// new map file, the define-extent window, and the Map menu's commands that
// export chosen objects.
#pragma once
#include <cstdint>

#include "document/MatrixPolyRect.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TExpPartOfMapDlg : public TOForm {
public:
    explicit TExpPartOfMapDlg(QWidget* parent = nullptr);

    // Docks the panel in the right dock area and fills it.
    void Command();
    void ReloadData();

    QDockWidget* ExpPartOfMapDockPanel = nullptr;
    bool CanUpdate = false;
    int32_t SavedWorkMode = 0;

    QGroupBox* BoundsGb;
    QRadioButton* RectBoundB;
    QPushButton *RectBoundariesSetupBtn, *RectBoundariesEntireBtn, *RectBoundariesViewBtn;
    QRadioButton* ObjBoundB;
    QCheckBox* ExpSelObjB;
    QCheckBox* ExportDatbaseLinksCb;
    QPushButton *OkBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    void OkBtnClick();
    void ExpPartOfMapDockPanelClose();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetBoundaryWorkMode();
    void EnableControls();
    void RestartTool(int32_t workMode);
};

// The define-extent window: on top of the main window while the user places
// the part-of-map rectangle; OK or Cancel reopens the caller.
class TDefineExtentDlg : public TOForm {
public:
    explicit TDefineExtentDlg(QWidget* parent = nullptr);
    // Starts a run for the dialog form (DefineExtent::SketchAppDataTransfer)
    // and shows the window without waiting; false when it could not start.
    static bool CommandNonModal(int32_t form, const LRect& defaultRect, const LRect& cancelRect);
    QLabel* HintL;
    QPushButton *EntireMapBtn, *OkBtn, *CancelBtn;
    TFormLoader FormLoader1;
};

TExpPartOfMapDlg* ExpPartOfMapDlgInstance();
TDefineExtentDlg& DefineExtentDlg();

void InstallPartOfMapExportUi(QMainWindow* mainWindow);
void UninstallPartOfMapExportUi();
