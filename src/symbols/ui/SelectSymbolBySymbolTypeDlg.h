// SelectSymbolBySymbolTypeDlg.h — select the symbols of the checked types.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

// One instance serves all calls. FormShow clears the boxes each time, so no choice is carried over
// to the next use.
class TSelectSymbolBySymbolTypeDlg : public TOForm {
public:
    explicit TSelectSymbolBySymbolTypeDlg(QWidget* parent = nullptr);

    QGroupBox* SymbolTypeGb;
    QCheckBox* PointSymbolB;
    QCheckBox* LineSymbolB;
    QCheckBox* AreaSymbolB;
    QCheckBox* TextSymbolB;
    QCheckBox* LinetextSymbolB;
    QCheckBox* RectangleSymbolB;
    QPushButton* SelectAllBtn;
    QPushButton* SelectNoneBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Static, so the state of a menu entry can be found without creating the dialog. Command asks
    // it again before showing anything.
    static bool IsFunctionEnabled();
    void Command();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TSelectSymbolBySymbolTypeDlg& SelectSymbolBySymbolTypeDlg();
