// CsCompareFiles.h — the window of Course Setting > Compare Course Setting
// Files...: the list of files, the comparison and its report.
#pragma once
#include "course/ui/CsHtmlReport.h"

class QLabel;
class QListWidget;

class TCsCompareFilesDlg : public TCsHtmlReportForm {
public:
    explicit TCsCompareFilesDlg(QWidget* parent = nullptr);

    QLabel* FilesL;
    QListWidget* FilesListB;
    QPushButton* FileAddBtn;
    QPushButton* FileRemoveBtn;
    QPushButton* CompareBtn;

    static bool IsFunctionEnabled();
    void Command();
    void FileAddBtnClick();
    void FileRemoveBtnClick();
    void UpdateCompareButton();
    void CompareBtnClick();
    void SaveAsBtnClick();
    QStringList Files() const;

protected:
    void FormShow() override;
    void FormLoader1LoadStrings(TFormLoader* sender) override;
};
TCsCompareFilesDlg& CsCompareFilesDlg();

namespace CsCompareFilesUi {

// "TCsCompareFilesDlg.Command" and the option texts of the comparison.
void Install();
void Uninstall();

}
