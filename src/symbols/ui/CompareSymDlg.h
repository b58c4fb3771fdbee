// CompareSymDlg.h — Map > Compare Symbols and Colors: the reference map, the
// options, and the command that writes and opens the report.
#pragma once

#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TKmd;

class TCompareSymDlg : public TOForm {
public:
    explicit TCompareSymDlg(QWidget* parent = nullptr);

    QLabel* ReferenceMapB;
    QLabel* RefFileL;
    QGroupBox* OptionsGB;
    QCheckBox* CompareColorsCb;
    QCheckBox* CompareColorNamesCb;
    QCheckBox* CompareSymbolsB;
    QCheckBox* UsedSymbolsOnlyB;
    QCheckBox* ListIdenticalSymbolsB;
    QCheckBox* CompareSymbolDescriptionsCb;
    QPushButton* OKBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    QString MapFile, RefFile, sFileName;
    TKmd* RefKmd = nullptr;

    // refFile: asked for when empty. Returns the report written, empty when none.
    QString Command(QString refFile = QString());
    void CompareSymbolsBClick();
    void CompareColorsCbClick();

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCompareSymDlg& CompareSymDlg();

namespace CompareSymUi {

void Install(QWidget* owner);
void Uninstall();

}
