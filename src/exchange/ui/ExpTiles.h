// ExpTiles.h — the tile-size dialog of the tiled raster export.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TExpTilesDlg : public TOForm {
public:
    explicit TExpTilesDlg(QWidget* parent = nullptr);

    // Shows the dialog; on OK stores the size in the current document.
    static bool Command();

    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    QGroupBox* SizeB;
    QLabel *WidthL, *HeightL, *PixelsL, *Pixels1L;
    QLineEdit *WidthE, *HeightE;
    QSpinBox *WidthB, *HeightB;   // the edits' up-down buttons
    TFormLoader FormLoader1;

    // OK: both edits (apostrophes dropped) integers within 10..32000.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};
