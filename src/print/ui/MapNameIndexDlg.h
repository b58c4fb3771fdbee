// MapNameIndexDlg.h — the name index on a rectangular grid: its offsets,
// distances and angle, the label style, the text symbol and the range. The
// command that would build the index does nothing yet.
#pragma once
#include "document/MatrixPolyRect.h"
#include <QPixmap>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

// The four label styles' pictures, drawn by our own code.
QPixmap NameIndexStylePicture(int style, int size);

// What the name-index dialogs of a grid and of the graticule build alike.
namespace NameIndexParts {

// The four styles' buttons in the group's first row, a label for each one's
// picture under it.
void LayOutStyles(QGridLayout* grid, QGroupBox* group, QRadioButton* const (&styles)[4]);
// The text symbol's selector with its name beside it.
void LayOutSymbol(QGroupBox* group, QComboBox* selector, QLabel* name);
// The styles' pictures in the size for dialog's monitor.
void ShowStylePictures(QWidget* dialog);

}

class TMapNameIndexDlg : public TOForm {
public:
    explicit TMapNameIndexDlg(QWidget* parent = nullptr);

    // The name index is not built here: returns without the dialog.
    static void Command() {}

    LRect rc;
    QGroupBox* GridB;
    QLabel *HorOfsL, *VerOfsL, *HorDistL, *VerDistL, *AngleL;
    QLineEdit *HorOfsE, *VerOfsE, *HorDistE, *VerDistE, *AngleE;
    QLabel *mmL1, *mmL2, *mmL3, *mmL4, *CcwImg;
    QGroupBox* StyleB;
    QRadioButton *Style0B, *Style1B, *Style2B, *Style3B;
    QGroupBox* SymbolGroup;
    QComboBox* NameIndexSymbolSelector;
    QLabel* TextSymbolNameL;
    QGroupBox* NameIndexRangeGb;
    QRadioButton *EntireMapRb, *PartOfMapRb;
    QComboBox* PartOfMapCb;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    // The range and the grid fields from the map's grid.
    void SetGridValues();
    void UpdateEnable();
    void SetPixelByDpi();

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMapNameIndexDlg& MapNameIndexDlg();
