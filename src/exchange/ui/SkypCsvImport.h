// SkypCsvImport.h — the option dialog of a CSV (GML) import the program does
// not carry out: the file, its identifier and geometry fields. No menu opens it.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsvGmlImportDlg : public TOForm {
public:
    explicit TCsvGmlImportDlg(QWidget* parent = nullptr);

    QLabel* FilenameL;
    QLabel* IdFieldL;
    QLabel* GeometryFieldL;
    QLabel* NumberOfDatasetsL;
    QComboBox* IdFieldCb;
    QComboBox* GeometryFieldCb;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // There is no CSV (GML) import behind the dialog.
    void Command();
};
TCsvGmlImportDlg& CsvGmlImportDlg();
