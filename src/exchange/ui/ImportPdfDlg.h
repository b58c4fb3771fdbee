// ImportPdfDlg.h — the page choice of the PDF import, shown for a file of several pages.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TImportPdfDlg : public TOForm {
public:
    explicit TImportPdfDlg(QWidget* parent = nullptr);

    // The combo's items become "1" to Value.
    void SetMaxNumOfPages(int Value);
    int MaxNumOfPages() const { return FMaxNumOfPages; }
    // Shows the pages; false on Cancel, else selectedPageNum is the chosen page.
    bool Execute(int pageCount);

    QGroupBox* MultiplePageGroup;
    QLabel* ImportPageL;
    QComboBox* PageNumCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    int selectedPageNum = 1;

protected:
    void done(int result) override;

private:
    int FMaxNumOfPages = 0;
    TFormLoader FormLoader1;
};

TImportPdfDlg& ImportPdfDlg();
void InstallImportPdfDlg();
void UninstallImportPdfDlg();
