// MapRubbersheetingDlg.h — Map > Transform > Rubbersheeting: the non-modal
// panel that draws the perimeter, marks and lists the point pairs, loads and
// saves them, and runs the transformation; and its tool (work mode 40).
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMapRubbersheetingDlg : public TOForm {
public:
    explicit TMapRubbersheetingDlg(QWidget* parent = nullptr);

    QGroupBox* PerimeterGroup;
    QPushButton* PerimeterDefineBtn;
    QPushButton* PerimeterLoadBtn;
    QPushButton* PerimeterRemoveBtn;
    QPushButton* PerimeterSaveBtn;
    QGroupBox* RubbersheetingSettingsGroup;
    QCheckBox* TransformProtectedB;
    QCheckBox* TransformLayoutObjB;
    QCheckBox* DecreaseTowardsBorderB;
    QGroupBox* RubbersheetingPointsGroup;
    QTableWidget* RubbersheetingPointsGrid;
    QPushButton* PointAddBtn;
    QPushButton* PointLoadBtn;
    QPushButton* RemoveBtn;
    QPushButton* RemoveAllBtn;
    QPushButton* PointSaveBtn;
    QPushButton* TransformBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The grid row last clicked or set; row 1 is the first pair.
    int ActRow = 0;

    // Opens the panel unless it is shown.
    void Command();
    void LoadData();
    void SetActRow(int row);
    void UpdateEnable();
    // Toggles the use of the pair in a grid row.
    void UpdateGridCell(int row);
    // A click on a grid cell (row 0 the header).
    void GridCellClicked(int row, int column);

    void PerimeterDefineBtnClick();
    void PerimeterLoadBtnClick();
    void PerimeterRemoveBtnClick();
    void PerimeterSaveBtnClick();
    void PointAddBtnClick();
    void PointLoadBtnClick();
    void RemoveBtnClick();
    void RemoveAllBtnClick();
    void PointSaveBtnClick();
    void TransformBtnClick();

    // Ends the tool, empties perimeter and pairs and picks the edit tool.
    void FormClose();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    // After each file button: the grid, the states, st_Init and a redraw.
    void AfterFileButton();
};

TMapRubbersheetingDlg& MapRubbersheetingDlg();

namespace MapRubbersheetingTool {

constexpr int32_t ToolNumber = 25;
constexpr int32_t WorkModeNumber = 40;

void MapRubbersheetingInit();
void MapRubbersheetingInitPerimeter();
void MapRubbersheetingInitAddRsPoint();
void MapRubbersheetingClose();
void MapRubbersheetingLDown();
void MapRubbersheetingLUp();
void MapRubbersheetingChar(uint16_t key);
// True inside the perimeter; otherwise the error box.
bool IsInsidePerimeter(TPoint p);

// The feedback at the end of every paint while the panel is shown.
void MarkPerimeter();
void MarkRubbersheetPoints();

// Puts the panel's routine, the tool and the feedback into the program.
void Install();
void Uninstall();

}
