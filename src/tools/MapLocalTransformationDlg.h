// MapLocalTransformationDlg.h — Map > Transform > Local Transformation: the
// non-modal panel with the radius and two options, and the tool (work mode
// 39) that pulls a circle of the map from its centre to a target.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TMapLocalTransformationDlg : public TOForm {
public:
    explicit TMapLocalTransformationDlg(QWidget* parent = nullptr);

    QGroupBox* TransformationSettingsGroup;
    QLabel* RadiusL;
    // The radius in mm, 1 to 1000 in steps of 5; other values cannot be typed.
    QSpinBox* RadiusE;
    QLabel* mmL;
    QCheckBox* TransformProtectedB;
    QCheckBox* TransformLayoutObjB;
    QToolButton* StartTransformationBtn;
    QLabel* StartTransformationL;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    void UpdateEnable();
    void StartTransformationBtnClick();
    // Ends the tool and picks the edit tool.
    void FormClose();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
};

TMapLocalTransformationDlg& MapLocalTransformationDlg();

namespace MapLocalTransformationTool {

constexpr int32_t ToolNumber = 22;
constexpr int32_t WorkModeNumber = 39;

void MapLocalTransformationInit();
void MapLocalTransformationClose();
void MapLocalTransformationLDown();
// Move1 takes the last preview off, Move2 draws the new one.
void MapLocalTransformationMove1();
void MapLocalTransformationMove2();
void MapLocalTransformationLUp();
void MapLocalTransformationChar(uint16_t key);
// The dashed circle, XOR: drawing it twice removes it.
void MarkPerimeter();
// The radius a press takes: the panel's, 10 mm without it.
int32_t RadiusMm();

void Install();
void Uninstall();

}
