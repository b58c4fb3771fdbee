// MapColorSwatchDlg.h — the map's colours beside a colour swatch; swatch
// values are carried over by number or by drag and drop, and written on OK.
#pragma once
#include <vector>

#include "forms/ZelkVcl.h"
#include "foundation/StringLists.h"
#include "symbols/MapColorSwatch.h"
#include "forms/QtClassDeclarations.h"

class TMapColorSwatchDlg : public TOForm {
public:
    explicit TMapColorSwatchDlg(QWidget* parent = nullptr);

    // True when OK wrote the colours.
    static bool Command();

    QTableWidget *ColorListG, *ColorSwatchG;
    QLabel *FilenameColorListL, *FilenameColorListB, *FilenameColorSwatchL, *FilenameColorSwatchB;
    QPushButton *LoadColorSwatchBtn, *ReplaceAllBtn, *OKBtn, *CancelBtn, *HelpBtn;
    QCheckBox *OverwriteColorNameCb, *OverwriteOverprintCb, *OverwriteOpacityCb;
    TFormLoader FormLoader1;
    TNumStringList ColorSwatchList;
    std::vector<MapColorSwatch::TSwatchRow> ColorRows, SwatchRows;
    int iDragAndDropColorSwatchIndex = -1;

    void LoadColorSwatchFromFile(const QString& fileName);
    void SetColorSwatchIntoGrid();
    void LoadDataFromParameterStrings();
    bool SaveDataToParamaterStrings();
    void LoadColorSwatchBtnClick();
    void ReplaceAllBtnClick();
    // A swatch entry dropped on a colour row (grid rows, 0 = first colour).
    void ColorListGDragDrop(int colorRow);

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void FillGrid(QTableWidget* grid, const std::vector<MapColorSwatch::TSwatchRow>& rows,
                  const std::vector<MapColorSwatch::TSwatchRow>& other);
    void Repaint();
    void ShowSwatchFileName(const QString& fileName);
    MapColorSwatch::TOverwrite Options() const;
};

TMapColorSwatchDlg& MapColorSwatchDlg();
