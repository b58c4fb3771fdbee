// PointSymDlg.h — the point symbol dialog: number, description, orientation
// and the course-setting role of one point symbol; its drawing is edited in
// the symbol element editor through Edit....
#pragma once
#include <cstdint>
#include <QWidget>

#include "symbols/ui/SymbolDlgBase.h"
#include "forms/QtClassDeclarations.h"

class TPointSymDlg;

// The row of seven control-description columns, B to H, a cross in each
// column the symbol may stand in.
class TCsGrid : public QWidget {
public:
    explicit TCsGrid(TPointSymDlg* dialog);
    // The column (0 = B .. 6 = H) under x, -1 outside them.
    int ColumnAt(int x) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TPointSymDlg* Dialog;
};

class TPointSymDlg : public TSymbolDlgBase {
public:
    explicit TPointSymDlg(QWidget* parent = nullptr);

    QCheckBox* NorthB;
    QToolButton* HintBtn;
    QGroupBox* CourseGrp;
    QRadioButton *NotUsedCourseB, *CsSymbolB, *CdSymbolB;
    QComboBox* CsObjTypeB;
    QLabel* CsColumnL[7];
    TCsGrid* CsGrid;
    QPushButton* EditBtn;

    int DpiAwarePenWidth = 1;
    int DpiAwareThickerPenWidth = 2;
    int DpiAwareCsCrossOffset = 7;
    int CellSize = 22;

    // Edits the active point symbol or a new one; true when it was stored
    // (false also when the element editor took over).
    bool Command(bool New);
    void CloseSymbolEditor(bool ShowDialog, bool& hasMadeScreenshot);
    bool CheckBoxes();
    void GetData() override;
    void UpdateEnable() override;
    void SetPixelByDpi();
    void EditBtnClick();
    void HintClick();
    void CsObjTypeBClick();
    // The column's bit of CsCdFlags of the editor copy turns over.
    void ToggleColumn(int column);
    void FormLoader1LoadStrings() override;

protected:
    void FormShow() override;
    bool OkAccepted() override { return CheckBoxes(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the dialog on the editor copy and finishes by its result.
    bool ShowAndFinish(bool afterElementEditor);
};

TPointSymDlg& PointSymDlg();
void FreePointSymDlg();
// Puts the dialog into the symbol commands' and the element editor's tables.
void InstallPointSymDlg();
void UninstallPointSymDlg();
