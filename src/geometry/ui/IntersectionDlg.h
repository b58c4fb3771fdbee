// IntersectionDlg.h — Topology > Insert Intersection: the dialog of the
// action at crossings and its settings in the map, and the command.
#pragma once

#include "forms/DpiSys.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TToolSelector;

class TIntersectionDlg : public TOForm {
public:
    explicit TIntersectionDlg(QWidget* parent = nullptr);

    QRadioButton* InsertVertexRb;
    QRadioButton* CutLineRb;
    QRadioButton* AddPointObjectRb;
    QGroupBox* PointTypeGroup;
    QRadioButton* NormalVertexB;
    QRadioButton* CornerVertexB;
    QRadioButton* DashVertexB;
    QCheckBox* IncludeTouchingObjectsB;
    QGroupBox* AddPointObjectGroup;
    QLabel* SymbolL;
    TToolSelector* IntersectionPointSymbolSelector;
    TVirtualImageList VirtualPointSymbolIconList;
    TImageCollection PointSymbolIconCollection;
    QLabel* PointSymbolNameL;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    void EnableOptionControls();
    bool LoadDataFromParameterStrings();
    bool SaveDataToParameterStrings();
    // No closing, by any button, while a point object is asked for without a symbol.
    bool FormCloseQuery();
    void FormClose();
    void IntersectionPointSymbolSelectorSelect();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TIntersectionDlg& IntersectionDlg();

namespace Intersection {

// Puts the command and its query into the main menu's tables.
void InstallDialog();
void UninstallDialog();

}
