// CsPrintControllDesc.h — Course Setting > Print > Control Descriptions: the
// printer, symbols or text, box size, copies and the courses or classes.
#pragma once
#include "course/CsPrintControllDesc.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;
class TRealUpDown;

class TCdPrintDlg : public TOForm {
public:
    explicit TCdPrintDlg(QWidget* parent = nullptr);

    QLabel* PrinterL;
    QComboBox* PrinterB;
    QToolButton* PropertiesBtn;
    QGroupBox* PrintGrp;
    QRadioButton* SymbolCdB;
    QRadioButton* TextCdB;
    QLabel* SizeL;
    QLineEdit* SizeE;
    TRealUpDown* SizeB;
    QLabel* mmL;
    QPushButton* StandardBtn;
    QLabel* CopiesL;
    QLineEdit* CopiesE;
    TIntUpDown* CopiesB;
    QGroupBox* SelectGrp;
    QRadioButton* CoursesB;
    QRadioButton* ClassesB;
    QListWidget* ListB;
    QPushButton* AllBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    void LoadDataFromParameterStrings();
    void SaveDataToParamaterStrings();
    bool CheckData();
    void UpdateEnable();
    void AllBtnClick();
    void PropertiesBtnClick();
    // 0 symbol descriptions, 1 text descriptions.
    int PrintKind() const;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCdPrintDlg& CdPrintDlg();

// The printer of the last print, for the life of the program.
inline QString LastCdPrinterName;

namespace CsPrintControllDescUi {

// "TCdPrintDlg.Command".
void Install();
void Uninstall();

}
