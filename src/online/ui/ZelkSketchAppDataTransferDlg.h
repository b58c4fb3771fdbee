// ZelkSketchAppDataTransferDlg.h — File > "ZELK Sketch App Data Exchange...":
// transfer projects, the export for the app, its transfer (cloud, exchange
// folder, cable) and the import of the app's sketches and GPS logs.
#pragma once
#include <functional>
#include <QStringList>

#include "forms/ZelkVcl.h"
#include "online/ZelkMobileDataTransferAPI.h"
#include "online/ZelkSketchAppDataTransfer.h"
#include "forms/QtClassDeclarations.h"

// Holds the whole state of the data exchange with the sketch app in one dialog: the project list,
// the page shown, the direction and way of transfer, and the widgets of all pages. The project
// list and the API object are members by value, so they live exactly as long as the dialog, and a
// reference into them must not outlive it.
class TZelkSketchAppDataTransferDlg : public TOForm {
public:
    using TTransferDirection = ZelkSketchAppDataTransfer::TTransferDirection;
    using TDataTransferOption = ZelkSketchAppDataTransfer::TDataTransferOption;
    // Keeps a missing internet connection apart from a service that does not answer, so that the
    // two can be reported differently.
    enum class TOnline { Online, ServerNotAvailable, NoInternet };

    explicit TZelkSketchAppDataTransferDlg(QWidget* parent = nullptr);
    static bool IsFunctionEnabled();
    void Command(int definedRectIdx);

    // Asks for a project name; false on Cancel. Tests answer it.
    static inline std::function<bool(const QString& caption, const QString& prompt, QString& value)> InputNameHook;
    // Starts a reachability probe of the cloud service that answers later
    // through done; tests install a fake network.
    static inline std::function<void(const QString& url, std::function<void(TOnline)> done)> OnlineProbeHook;

    // Fields of the dialog.
    int CurrentPage = 0;
    // Status, the direction and the option belong to the dialog as a whole, not to one page, so a
    // change made on one page is seen by the others.
    int Status = 0;
    bool isDefineExtent = false;
    LRect SavePrintRect{};
    int minimumRequiredBuild = 0;
    // Direction and option both start as undefined, a value of their own, so code that branches on
    // them has to cope with no choice having been made yet.
    TTransferDirection TransferDirection = TTransferDirection::tdUndefined;
    TDataTransferOption DataTransferOption = TDataTransferOption::dtoUndefined;
    QStringList ExportedFilesList;
    TZelkAppTransferProjectList ProjectList;
    TZelkMobileDataTransferAPIClass Api;
    bool ProbeRunning = false;
    // False until a probe has answered, so "not yet asked" looks the same as "not reachable" here.
    // A bool also cannot tell the two failures of TOnline apart; ShowOnline takes the full state.
    bool IsOnline = false;   // the last probe's answer

    // Side menu and panels.
    QPushButton* MenuBtns[3];
    QWidget *Panel1, *Panel2Put, *Panel2Get, *Panel3;
    QLabel* OnlineStatusL;
    QPushButton *CloseBtn, *HelpBtn;
    QTimer* CheckIfOnlineTimer;
    // Page 0.
    QGroupBox *ProjectsGb, *TransferDirectionGb;
    QListWidget* ProjectsLb;
    QPushButton *CreateProjectBtn, *RenameProjectBtn, *DeleteProjectBtn, *PutDataToAppBtn, *GetDataFromAppBtn;
    // Export page.
    QGroupBox *BackgroundMapsGb, *ExportExtentGb;
    QLabel *BackgroundMapL, *ResolutionL, *ExtentDefineStatusL, *ExportStatusL;
    QListWidget* BackgroundMapsLB;
    QComboBox* ResolutionB;
    QRadioButton *SizeEntireMapRb, *SizePartOfMapRb;
    QPushButton *ExtentDefineBtn, *ExecuteExportBtn;
    QPlainTextEdit* ErrorMemo;
    // Transfer panel.
    QGroupBox *DataTransferOptionsRg, *FolderGb, *UploadOrCopyGb, *ShareGb;
    QRadioButton* OptionRb[3];
    QLineEdit *TransferFolderE, *TransferLinkE;
    QPushButton *ChooseFolderBtn, *FolderResetBtn, *UploadBtn, *CopyQrCodeBtn, *CopyLinkBtn, *GetImportableFilesBtn;
    QLabel *CopyOrUploadStatusL, *CopyFromUsbL, *QrCodeImage, *QrCodeScanHintL, *FilesRemovedAfterL;
    // Import page.
    QGroupBox *FilesForImportGb, *GpsLogImportSettingsGb;
    QListWidget* KmdFilesLb;
    QCheckBox* GpsTrackAssignSymbolCb;
    QComboBox* GpsTrackAddLineSymbolSelector;
    QLabel *LineSymbolNameL, *ImportStatusL;
    QPushButton* ImportDataBtn;
    // A member by value, so it is destroyed before the base class part of the form.
    TFormLoader FormLoader1;

    // Shared routines.
    void ShowPage(int page);
    void SetStatus();
    bool CheckPrjIndexRange(bool showMessage);
    void UpdateSelectedProject();
    void UpdateEnable();
    void CheckIfOnlineAndMinimumRequiredVersion(bool showMessages);
    void CheckIfOnlineTimerTimer();
    // Indexes the list with prjIdx and checks nothing, so the index must be in range before the
    // call, also when the list is empty. The result is a reference: a change made through it
    // changes the entry in ProjectList, not a copy.
    TZelkDataTransferProject& Project() { return ProjectList.Projects[ProjectList.prjIdx]; }

    // Handlers.
    void actManageProjectsExecute();
    void actArrangeExportOrImportExecute();
    void actTransferAndShareExecute();
    void CreateProjectBtnClick();
    void RenameProjectBtnClick();
    void DeleteProjectBtnClick();
    void PutDataToAppBtnClick();
    void GetDataFromAppBtnClick();
    void ExportRangeRbClick();
    void ExtentDefineBtnClick();
    void ExecuteExportBtnClick();
    void DataTransferOptionsRgClick();
    void ChooseFolderBtnClick();
    void FolderResetBtnClick();
    void UploadBtnClick();
    void CopyLinkBtnClick();
    void CopyQrCodeBtnClick();
    void GetImportableFilesBtnClick();
    void ImportDataBtnClick();

    // Export and import settings of the selected project.
    void LoadExportSettings();
    // Saving returns a bool where loading returns nothing, so a caller can stop before the next
    // step when it gets false.
    bool SaveExportSettings();
    void LoadImportSettings();
    bool SaveImportSettings();
    void UpdateBmSelectionByExportExtent(int index);

protected:
    void FormShow() override;

private:
    void FormLoader1LoadStrings(TFormLoader* sender);
    void LoadDataToForm();
    QString ProjectListCaption(const TZelkDataTransferProject& p) const;
    void ShowTransferPanel();
    void SetVisibleHideByTransferOption();
    void SetPanel3ShareGroupVisibleHideByStatus();
    void ApplyDataTransferOption();
    void ResetDataTransferOption();
    bool CreateProjectOnServer();
    void UploadProjectToServer();
    void CopyExportToTransferFolder();
    void UpdateQrCodeAndLink();
    void UpdateExtentDefineStatus();
    bool CheckExtent(int index);
    void ImportGpsLogFile(const QString& path);
    // The name goes in and out through the same reference, and the bool tells whether it may be
    // used.
    bool AskName(const QString& caption, QString& name);
    void ShowOnline(TOnline state);
    void SetStatusLabel(QLabel* label, bool success, const QString& text);
    void OpenFolder(const QString& folder);
    bool TransferPanelIsCurrent() const;
};

// Hands out a reference, so the caller does not own the dialog and must not delete it.
TZelkSketchAppDataTransferDlg& ZelkSketchAppDataTransferDlg();
void InstallZelkSketchAppDataTransferDlg();
