// CheckColorsDlg.h — "Colors not found": the missing colours of the map's
// symbols and graphic objects in a tree, with its report.
#pragma once
#include "forms/ZelkVcl.h"
#include "reports/CheckColors.h"
#include "forms/QtClassDeclarations.h"

class TCheckColorsDlg : public TOForm {
public:
    explicit TCheckColorsDlg(QWidget* parent = nullptr);

    TFormLoader FormLoader1;
    QTreeWidget* ColorsNotFoundTree;
    QPushButton* OkBtn;
    QPushButton* HelpBtn;
    QLabel* ColorNotFoundL;
    QLabel* ColorListL;
    QPushButton* ReportBtn;
    CheckColors::TColorsNotFound ColorsNotFoundArray;
    // The map checked last: the report is named after it.
    QString MapFileName;

    // Checks the symbols first..last of the current map (and its graphic
    // objects) and shows the dialog when a colour is missing.
    void Command(TKmd* kmd, int first, int last, bool graphicObjects);
    void UpdateColorsNotFoundTree(TKmd& kmd);
    void ReportBtnClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCheckColorsDlg& CheckColorsDlg();

namespace CheckColorsUi {

// The check after opening, loading colours or symbols and converting the
// symbol set.
void Install();
void Uninstall();

}
