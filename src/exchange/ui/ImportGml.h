// ImportGml.h — the layer choice of a GML import the program does not
// carry out: a tree of layers, Select all and Unselect all. No menu opens it.
#pragma once
#include <QStringList>

#include "forms/ZelkVcl.h"

class QPushButton;
class QTreeWidget;

class TImportGmlDlg : public TOForm {
public:
    explicit TImportGmlDlg(QWidget* parent = nullptr);

    QTreeWidget* LayerTreeView;
    QPushButton* SelectAllBtn;
    QPushButton* UnselectAllBtn;
    QPushButton* ImportBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // There is no GML import behind the dialog.
    void Command(const QStringList& files);
    void SelectAllBtnClick();
    void UnselectAllBtnClick();
    // With no layer selected, OK is refused with a report.
    bool FormCloseQuery();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TImportGmlDlg& ImportGmlDlg();
