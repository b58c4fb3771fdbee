// ChangeVertexTypeDlg.h — Object > Change Vertex Types to: which present
// vertex types of the selected lines, areas and line texts become normal,
// corner or dash vertices.
#pragma once
#include <cstdint>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

// Converts the vertices of the From type (x flag, y flag) of the selection
// into the target (0, CornerFlag, DashFlag), each object its own undo step.
void ChangePtTypeCommand(int32_t fromX, int32_t fromY, int32_t target, bool keepEnds);

class TChangeVertexTypeDlg : public TOForm {
public:
    explicit TChangeVertexTypeDlg(QWidget* parent = nullptr);
    static TChangeVertexTypeDlg& Instance();

    static bool IsFunctionEnabled();
    void Command(int32_t target);
    void Init(int32_t target);

    QGroupBox* PointTypesFromGb;
    QCheckBox *FromNormalPtB, *FromCornerPtB, *FromDashPtB, *FromVirtualGapPtB;
    QGroupBox* PointTypesToGb;
    QRadioButton *ToNormalPtB, *ToCornerPtB, *ToDashPtB;
    QCheckBox* NotChangeFirstLastB;
    QLabel* ArrowImg;
    QPushButton* OkBtn;
    TFormLoader FormLoader1;

    // Registers the three menu items and the enabling query.
    static void Install();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
