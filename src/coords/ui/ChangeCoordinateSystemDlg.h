// ChangeCoordinateSystemDlg.h — the new grid and offsets of a georeferenced
// map; the change itself is ChangeCoordinateSystem's.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

// Declares a modal form whose widgets are public and owned by the form as their Qt parent, along
// with the one piece of state that is not a widget, the chosen grid key.
class TIntUpDown;

class TChangeCoordinateSystemDlg : public TOForm {
public:
    explicit TChangeCoordinateSystemDlg(QWidget* parent = nullptr);

    QLabel* ChangeMapFrom;
    QLabel* OldCooSysB;
    QLabel* OldEastingOffsetL;
    QLabel* OldNorthingOffsetL;
    QLabel* HorOfsB;
    QLabel* VerOfsB;
    QLabel* Label2;
    QLabel* NewCooSysB;
    QPushButton* ChooseCooSysBtn;
    QLabel* NewEastingOffsetL;
    QLabel* NewNorthingOffsetL;
    QLineEdit* NewEastingOffsetE;
    QLineEdit* NewNorthingOffsetE;
    TIntUpDown* NewEastingOffsetB;
    TIntUpDown* NewNorthingOffsetB;
    QLabel* NewEastingOffsetmL;
    QLabel* NewNorthingOffsetmL;
    QCheckBox* ScaleUpDownSymbolsCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The target grid's key, kept apart because NewCooSysB shows only its name. FormShow resets
    // it, ChooseCooSysBtnClick sets it and Command reads it.
    int32_t NewGridZone = 1000;

    void Command();
    void ChooseCooSysBtnClick();
    // False keeps the dialog open: no document, a refused grid or an offset that fails its check.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TChangeCoordinateSystemDlg& ChangeCoordinateSystemDlg();
