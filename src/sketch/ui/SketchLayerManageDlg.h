// SketchLayerManageDlg.h — Sketch > Manage: the visible strokes of the
// current sketch layer, one row each; a row zooms to its stroke and tells the
// symbol types it suits; strokes are deleted or turned into objects of the
// active symbol. Also the sketch menu's and toolbar's other commands.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TSketchFeatureModel;

class TSketchLayerManageDlg : public TOForm {
public:
    explicit TSketchLayerManageDlg(QWidget* parent = nullptr);

    THintGrid* LayersListB;
    QFrame* ButtonPanel;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    QPushButton* FirstBtn;
    QPushButton* NextBtn;
    QPushButton* LastBtn;
    QPushButton* PreviousBtn;
    QFrame* NavigatePanel;
    // The stroke grid: its cells are made when they are drawn, so a refresh
    // costs only the list of strokes.
    QTableView* FeaturesListB;
    TSketchFeatureModel* FeaturesModel;
    QLabel* NumberOfSketchFeaturesL;
    QFrame* FeaturesPanel;
    QLabel* SymbolTypeL;
    QPushButton* DeleteBtn;
    QPushButton* ConvertToSymbolizedObjectBtn;

    int32_t ActLayerEditCol = -1, ActLayerRow = 0;
    int32_t ActFeatureRow = 0;
    int32_t DpiAwarePx1 = 1, DpiAwarePx5 = 5, DpiAwarePx60 = 60;
    // 0 lets the next row change of the stroke grid through, 1 refuses it.
    int32_t FeatureListStatus = 1;

    bool IsFunctionEnabled() const;
    void Command();
    void UpdateData();
    void UpdateFeatures(int32_t iLastModifiedFeatureIdx);
    void LoadData();
    void LoadLayers();
    void LoadFeatures();

    // Rows counted as the grid counts them: 0 is the header, strokes from 1.
    int RowCount() const;
    int CurrentRow() const;
    void SelectRow(int row);
    // The grid's request to select a row (a click, a key, SelectRow).
    bool FeaturesListBSelectCell(int row);
    void SelectFeatureByActRow(int row);
    int GetActFeatureIndex() const;
    // The stroke index of row (1 …), -1 for none; the text of a cell.
    int FeatureIndexOfRow(int row) const;
    QString CellText(int row, int column) const;
    int GetRowByFeatureIndex(int featureIndex) const;
    void UpdateNavigationButtons();
    void FirstBtnClick();
    void PreviousBtnClick();
    void NextBtnClick();
    void LastBtnClick();
    void actDeleteExecute();
    void actConvertExecute();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void SetPixelByDpi();
    bool Selecting = false;
};
// The dialog while it exists; Manager() makes it.
TSketchLayerManageDlg* ExistingSketchLayerManageDlg();
TSketchLayerManageDlg& SketchLayerManageDlg();

// The sketch's commands, the manager's refresh and the information after an
// image was loaded, installed into the main window's tables and the sketch
// layer's hooks.
void InstallSketchLayerUi();
void UninstallSketchLayerUi();
