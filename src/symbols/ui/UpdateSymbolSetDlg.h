// UpdateSymbolSetDlg.h — Map > Update Symbol Set: the template, scaling and
// language of the update, one run per showing, the changes listed.
#pragma once
#include <QString>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "symbols/UpdateSymbolset.h"
#include "forms/QtClassDeclarations.h"

class TUpdateSymbolSetDlg : public TOForm {
public:
    explicit TUpdateSymbolSetDlg(QWidget* parent = nullptr);

    QLabel* TemplateSymbolSetL;
    QLabel* TemplateSymbolSetE;
    QLabel* SymbolScalingL;
    QLineEdit* SymbolScalingE;
    QLabel* PercentL;
    QLabel* MapScaleL;
    QLabel* LanguageL;
    QComboBox* LanguageCb;
    QLabel* ChangesL;
    QPlainTextEdit* ChangesMemo;
    QPushButton* UpdateBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    QString TemplateFilename;
    int SymbolScalingScale = 100;
    int SymbolScalingSymbolsExisting = 100;
    int SymbolScalingSymbolsNew = 100;
    TNumStringList SymbolSetTranslationList;
    UpdateSymbolset::TMapTypeInfo MapType;

    // Sets MapType; false without a map, for course-setting projects and other sets.
    bool IsFunctionEnabled();
    void Command();
    void UpdateBtnClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TUpdateSymbolSetDlg& UpdateSymbolSetDlg();
