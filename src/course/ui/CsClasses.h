// CsClasses.h — the classes dialog: which classes run which course, with
// their runners, start numbers and a comment; with automatic classes one row
// per course. Imports class assignment files. Nothing reaches the document
// before OK.
#pragma once
#include <QString>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TIntUpDown;

class TCsClassesDlg : public TOForm {
public:
    explicit TCsClassesDlg(QWidget* parent = nullptr);

    THintGrid* ListB;
    QWidget* EditNamePanelB;
    QLineEdit* EditNameE;
    QWidget* CourseBPanel;
    QComboBox* CourseB;
    QWidget* EditPanelB;
    QLineEdit* EditE;
    TIntUpDown* EditB;
    QCheckBox* AutoB;
    QPushButton* ImportBtn;
    QPushButton* AddBtn;
    QPushButton* DeleteBtn;
    QPushButton* ReportBtn;
    QPushButton* MoveUpBtn;
    QPushButton* MoveDownBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    int ActCol = -1;   // -1: no editor open
    int ActRow = -1;
    // The working course strings: switching automatic classes off and
    // importing change these, and OK stores them.
    QStringList Courses;

    void Command();
    // The open editor's check (messages shown, the editor stays open).
    bool CheckEditor();
    // Checked, then its text written into its cell and the editor closed.
    bool CommitEditor();
    void ListBMouseUp(int aCol, int aRow);
    bool FormCloseQuery() { return CommitEditor(); }
    void OkBtnClick();
    void AutoBClick();
    void AddBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    // The import of a class assignment file; fileName empty asks for one.
    void ImportBtnClick(const QString& fileName = QString());
    void ReportBtnClick();
    QString Cell(int row, int column) const;
    int DataRowCount() const;

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void FillGrid();
    void SetCell(int row, int column, const QString& text);
    void SetEnabledStates();
    void CloseEditor();
    void OpenEditor(int aCol, int aRow);
    bool IsAuto() const;
    bool IsRelayRow(int row) const;
    int CourseIndexOf(const QString& name) const;
};
TCsClassesDlg& CsClassesDlg();
