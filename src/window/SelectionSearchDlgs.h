// SelectionSearchDlgs.h — the dialogs of the selecting searches: by property
// (a stay-on-top window), by symbol and by date (modal). The searches
// themselves are SelectByProperties, BySymbol and SelectObjectsbyDate.
#pragma once
#include <QString>

#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TSelectByPropertiesDlg : public TOForm {
public:
    explicit TSelectByPropertiesDlg(QWidget* parent = nullptr);
    QGroupBox* ConditionGroup;
    QLabel* PropertiesL;
    QListWidget* PropertiesListB;
    QListWidget* OperatorB;
    QLabel* ValueL;
    QLineEdit* ValueE;
    QListWidget* ValueB;
    QGroupBox* ObjectsGroup;
    QButtonGroup* ObjectsButtons;
    QComboBox* LayerB;
    QPushButton* SelectBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;
    int SelectFromMode = 0;
    int ObjectProperty = 0;
    double SelectionValue = 0;

    void Command();
    void HideEdit();
    void InitProperties();
    void InitOperators();
    void InitValues();
    void UpdateEnable();
    void SelectBtnClick();

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

class TBySymbolDlg : public TOForm {
public:
    explicit TBySymbolDlg(QWidget* parent = nullptr);
    QGroupBox* SelectGrp;
    QButtonGroup* SelectButtons;
    QComboBox* LayerB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // withDialog: the Select menu's entry; without it the objects of the
    // selected symbols are selected at once (the symbol box's pop-up).
    void SelectObjectsBySymbol(bool withDialog);
    int ItemIndex() const;
    void SetItemIndex(int item);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
};

class TSelectObjectsbyDateDlg : public TOForm {
public:
    explicit TSelectObjectsbyDateDlg(QWidget* parent = nullptr);
    QRadioButton* CreationDateRb;
    QRadioButton* ModificationDateRb;
    QLabel* FromL;
    QLabel* ToL;
    QDateTimeEdit* FromDatePicker;
    QDateTimeEdit* ToDatePicker;
    QPushButton* NowBtn;
    QGroupBox* SelectGb;
    QRadioButton* AllObjectsRb;
    QRadioButton* AllObjectsFromSelectedSymbolsRb;
    QPushButton* LastModifiedBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    void Command();
    void LastModifiedBtnClick();
    // To earlier than From keeps the dialog open.
    bool FormCloseQuery();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadSettings();
    void SaveSettings();
    bool LastModifiedRun = false;
};

TSelectByPropertiesDlg& SelectByPropertiesDlg();
TBySymbolDlg& BySymbolDlg();
TSelectObjectsbyDateDlg& SelectObjectsbyDateDlg();
