// ChangeScaleDlg.h — Map > Change Scale: the new scale and whether symbols
// and line widths follow; the change itself is ChangeScale's.
#pragma once

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TChangeScaleDlg : public TOForm {
public:
    explicit TChangeScaleDlg(QWidget* parent = nullptr);

    QLabel* ActScaleL;
    QLabel* ActScaleB;
    QLabel* NewScaleL;
    QComboBox* NewScaleB;
    QCheckBox* EnlargeSymB;
    QCheckBox* EnlargeLineWidthObjectsCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // Shows the dialog; on OK with another scale the map changes and the
    // undo history is emptied.
    void Command();
    // A number within 0.1 × .. 10 × the current scale.
    bool FormCloseQuery();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TChangeScaleDlg& ChangeScaleDlg();
