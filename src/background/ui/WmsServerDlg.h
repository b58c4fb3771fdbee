// WmsServerDlg.h — adds a WMS or WMTS server or edits one: name, address,
// version, service, login, token server and key; for a WMTS server being
// edited also its tile cache, with a button that clears it.
#pragma once
#include "background/WmsWmts.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

enum TWmsServerStatus { stAddServer, stEditServerProperties };

class TWmsServerDlg : public TOForm {
public:
    explicit TWmsServerDlg(QWidget* parent = nullptr);

    // Shows the server; on OK writes the entries back into it and answers
    // true. The caller saves the server.
    bool Command(TWmsServer& ws, TWmsServerStatus status);

    QLabel* WmsServerNameL;
    QLineEdit* WmsServerNameE;
    QLabel* WmsServerUrlL;
    QLineEdit* WmsServerUrlE;
    QLabel* TokenServerUrlL;
    QLineEdit* WmsTokenServerUrlE;
    QLabel* KeyL;
    QLineEdit* WmsTokenServerKeyE;
    QLabel* WmsServerVersionL;
    QComboBox* WmsServerVersionB;
    QLabel* WmsServerLoginL;
    QLineEdit* WmsServerLoginE;
    QLabel* WmsServerPwdL;
    QLineEdit* WmsServerPwdE;
    QLabel* ServiceL;
    QComboBox* ServiceTypeB;
    QGroupBox* WmtsMemoryCacheGb;
    QLabel* WmtsNumberOfTilesL;
    QLabel* WmtsNumberOfTilesE;
    QLabel* WmtsMemoryCacheSizeL;
    QLabel* WmtsMemoryCacheSizeE;
    QLabel* WmtsFolderL;
    QLabel* WmtsFolderE;
    QPushButton* WmtsClearBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    bool IsAddingNewService = false;

    void WmtsFolderEClick();
    void WmtsClearBtnClick();
    // OK closes only with a name, an address and a version.
    void done(int result) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void ServiceTypeBChange();
    void EnableWmtsCacheControls();
    void FillVersionList();
    void ShowWmtsCacheInfo();
    bool FormCloseQuery();

    TWmsServerStatus Status = stAddServer;
};

// The one instance, made at first use.
TWmsServerDlg& WmsServerDlg();
