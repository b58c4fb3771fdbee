// CsPunchingUnitIds.h — the punching unit ids dialog: every control with its
// ids, ids to pick, default ids added by mode, and the punching system.
#pragma once
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TCsPunchingUnitIDsDlg : public TOForm {
public:
    explicit TCsPunchingUnitIDsDlg(QWidget* parent = nullptr);

    QTableWidget* ListB;
    QLabel* PunchingUnitIdsL;
    QListWidget* PunchingUnitIdsLB;
    QLabel* PunchingSystemL;
    QComboBox* PunchingSystemCb;
    QGroupBox* AddGb;
    QButtonGroup* AddRg;
    QRadioButton* AddModes[3];
    QPushButton* AddBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    static bool IsFunctionEnabled();
    // Shows the dialog; on OK the ids and the system are stored.
    void Command();
    // Every id cell checked and rewritten in normal form; a cell that does
    // not read stays as typed and keeps the dialog open.
    bool CheckAllPunchingUnitIds();
    bool FormCloseQuery() { return CheckAllPunchingUnitIds(); }
    void OkBtnClick();
    void PunchingUnitIdsLBDblClick();
    void AddBtnClick();
    void LoadDataFromParameterStrings();
    bool SaveDataInParamaterStrings();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
};
TCsPunchingUnitIDsDlg& CsPunchingUnitIDsDlg();
