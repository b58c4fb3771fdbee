// WmsDlg.h — the WMS/WMTS window: the user's servers, a server's layers after
// connecting, and the Add button that puts a layer under the map, online for
// the view or as offline images of the view or of a typed extent.
#pragma once
#include <functional>
#include "background/WmsWmts.h"
#include "forms/ZelkVcl.h"
#include "forms/QtClassDeclarations.h"

class TWmsDlg : public TOForm {
public:
    explicit TWmsDlg(QWidget* parent = nullptr);
    ~TWmsDlg() override;

    // Shows the window modeless; asks for a coordinate system first when the
    // map has none.
    void Command();

    QGroupBox* WmsServerGroup;
    QListWidget* WmsServerListB;
    QPushButton* AddBtn;
    QPushButton* EditBtn;
    QPushButton* ConnectBtn;
    QPushButton* RemoveBtn;
    QGroupBox* WmsLayerGroup;
    QTableWidget* WmsLayerGrid;
    QLineEdit* WmsSearchSb;
    QListWidget* WmsSearchLb;
    QLabel* WmsLayerImageFormatL;
    QComboBox* WmsLayerImageFormatB;
    QLabel* WmsLayerSrsL;
    QLabel* SrsEpsgL;
    QLabel* ScaleRangeErrorL;
    QGroupBox* DownloadGroup;
    QRadioButton* LayerAsWmsOnlineRb;
    QRadioButton* LayerAsBackgroundMapOfflineRb;
    QRadioButton* LayerUserDefinedExtentAsBackgroundMapOfflineRb;
    QLabel* OfflineFolderL;
    QLineEdit* WmsOfflineFolderE;
    QPushButton* WmsOfflineFolderBtn;
    QPushButton* WmsOfflineFolderDeleteBtn;
    QLabel* ResolutionL;
    QLineEdit* ResolutionB;
    QLabel* mL;
    QLabel* ExtentMinimumEastingL;
    QLineEdit* ExtentMinimumEastingE;
    QLabel* ExtentMinimumNorthingL;
    QLineEdit* ExtentMinimumNorthingE;
    QLabel* ExtentMaximumEastingL;
    QLineEdit* ExtentMaximumEastingE;
    QLabel* ExtentMaximumNorthingL;
    QLineEdit* ExtentMaximumNorthingE;
    QPushButton* SetExtentToCurrentViewBtn;
    QPushButton* AddLayerBtn;
    QWidget* HttpPanel;
    QLabel* WmsUrlL;
    QWidget* DnsPanel;
    QLabel* DnsServerL;
    QLineEdit* DnsIpE;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    TFormLoader FormLoader1;

    // The dialog's selected server, -1 for none; kept between showings.
    int32_t ServerIndex = -1;
    // The folder picker (tests answer it): start folder in, chosen folder out.
    std::function<bool(const QString& start, QString& folder)> ChooseFolder;

    void LoadData();
    void LoadLayerData();
    void RefreshServerList();
    void UpdateEnable();
    void WmsServerListBClick();
    void WmsServerListBDblClick();
    void ConnectBtnClick();
    void AddBtnClick();
    void EditBtnClick();
    void RemoveBtnClick();
    void AddLayerBtnClick();
    void WmsLayerGridClick();
    void WmsSearchSbChange();
    void WmsSearchLbDblClick();
    void WmsOfflineFolderBtnClick();
    void WmsOfflineFolderDeleteBtnClick();
    void SetExtentToCurrentViewBtnClick();
    void WmsUrlLClick();
    void DnsIpEChange();
    bool IsWmsServerUsed();
    void UpdateServiceNameInBackgroundMap(const QString& oldName, const QString& newName);
    // The grid row of a layer (row 0 is layer 0); -1 without a selected data row.
    int32_t CurrentLayerRow() const;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    bool AskWarning(const QString& detail);
    void SetUrlLabel(const QString& url);
};

TWmsDlg& WmsDlg();
void InstallWmsDlg();
void UninstallWmsDlg();
