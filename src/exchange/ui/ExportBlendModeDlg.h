// ExportBlendModeDlg.h — the blend mode of each colour for the PDF export,
// shown beside the colour's number, name, CMYK, overprint and opacity.
#pragma once
#include <vector>

#include "exchange/ExportBlendMode.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TExportBlendModeDlg : public TOForm {
public:
    explicit TExportBlendModeDlg(QWidget* parent = nullptr);

    static bool IsFunctionEnabled();
    // Shows the dialog for the current document; OK stores the modes.
    static void Command();

    QTableWidget* ColorListG;
    QComboBox* BlendModeCb;
    QLabel* InfoL;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;
    TFormLoader FormLoader1;
    std::vector<ExportBlendMode::TColorRow> Rows;

    void LoadDataFromParameterStrings();
    void SaveDataInParameterStrings();
    void ColorListGSelectCell(int row, int column);
    void BlendModeCbChange();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void FormLoader1LoadStrings(TFormLoader* sender);
    void FillRow(int row);
};
