// MapGraticuleDlg.h — the WGS84 graticule dialog: corner longitudes and
// latitudes, the distances between the lines, the line and label symbols.
// The command that would draw the graticule does nothing yet.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

// Fills a symbol selector with the document's symbols of one kind (2 line,
// 4 text), each item's data its symbol number; the name label follows the choice.
void LoadSymbolsToSelector(QComboBox* selector, QLabel* nameLabel, int32_t objectType);

class TMapGraticuleDlg : public TOForm {
public:
    explicit TMapGraticuleDlg(QWidget* parent = nullptr);

    // The graticule is not built here: returns without the dialog.
    static void Command() {}

    // Degrees and minutes of one value, with its ranges.
    struct TAngleFields {
        QLabel* Caption;
        QLineEdit* DegE;
        QLineEdit* MinE;
        int32_t DegMin, DegMax, MinMin, MinMax;
    };
    QLineEdit *MinLonDegE, *MinLonMinE, *MinLatDegE, *MinLatMinE;
    QLineEdit *MaxLonDegE, *MaxLonMinE, *MaxLatDegE, *MaxLatMinE;
    QLineEdit *HorDistDegE, *HorDistMinE, *VerDistDegE, *VerDistMinE;
    QComboBox *GridLineSymbolSelector, *GridLabelSymbolSelector;
    QLabel *LineSymbolNameL, *TextSymbolNameL;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;

    void OKBtnClick();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    TAngleFields Rows[6];
    QLabel* DegreesL;
    QLabel* MinutesL;
    QLabel* GridLinesL;
    QLabel* GridLabelsL;
};

TMapGraticuleDlg& MapGraticuleDlg();
