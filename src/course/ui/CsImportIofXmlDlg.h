// CsImportIofXmlDlg.h — the IOF XML course import dialog: what the file holds,
// and which of its course objects, courses and classes come in.
#pragma once
#include "course/CsImportIofXml.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsImportIofXmlDlg : public TOForm {
public:
    explicit TCsImportIofXmlDlg(QWidget* parent = nullptr);

    QCheckBox* CourseObjectsB;
    QListWidget* CourseObjectsListB;
    QCheckBox* CoursesB;
    QListWidget* CoursesListB;
    QCheckBox* ClassesB;
    QListWidget* ClassesListB;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The file chosen last, for as long as the program runs.
    QString sIofXmlFilename;

    // The open dialog, then the import of the chosen file.
    void Command();
    // The import of one file: check, read, scale check, the dialog, the import.
    void CommandFile(const QString& fileName);

protected:
    void FormShow() override;

private:
    CsImportIofXml::TIofXmlData Data;
    void FormLoader1LoadStrings(TFormLoader* sender);
};
TCsImportIofXmlDlg& CsImportIofXmlDlg();
