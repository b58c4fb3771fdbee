// ZelkMobileDataTransferAPI.h — transfer projects of the mobile sketch app:
// their records, a document's list of them (parameter strings of type 58),
// their local and cloud-drive folders, and the client of the cloud service.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TKmd;

// The export settings of a project; the sinks show progress in the
// transfer dialog and do nothing while not set.
struct TZelkAppExportSettings {
    QString TmpProjectExportPath;   // ends with "/"
    bool IsPartOfMap = false;
    LRect PartOfMapRect;            // all 0: not defined
    int32_t iMapAsPngResolution = 0;
    std::vector<int32_t> SelectedBackgroundMapsIndexList;
    std::function<void(const QString& s, bool isClear)> pDebugMemo;
    std::function<void(const QString& s)> pErrorMemo;
    std::function<void(const QString& s)> pExportProgressLabel;

    void AddDebugLine(const QString& s, bool isClear) const;
    void AddErrorLine(const QString& s) const;
    void SetProgressText(const QString& s) const;
};

struct TZelkAppImportSettings {
    bool GpsLogAssignSymbol = false;
    int32_t GpsLogSymNum = 0;
};

enum class TProjectStatus {
    psLocalNoData, psLocalDataFound, psNotFoundOnServer, psFoundOnServer, psOlderDataOnServer,
    psUpToDateDataOnServer, psNewerDataOnServer,
};

// One file of a project. Filename is relative to the project folder with "\"
// between its parts, as the app names it; only the file-system edge turns
// it into "/".
struct TProjectFilesObject {
    QString Filename;
    QString CreationDate;
    QString RevisionId;
    QString Sha1;
    QString appUsername;
};

struct TZelkDataTransferProject {
    QString Id;
    QString Name;
    QString CreationUser;
    QString CreationDate;
    int32_t FileStorageDays = 0;
    uint32_t kmdMapFileRevidionId = 0;
    TProjectStatus Status = TProjectStatus::psLocalNoData;
    bool IsZelkCloudTransferProject = false;
    std::vector<TProjectFilesObject> UploadFilelist, ServerFileList, DownloadFilelist;
    TZelkAppExportSettings ExpSettings;
    TZelkAppImportSettings ImpSettings;

    void Init();
    QString StatusToString() const;
    QString ToJsonString() const;
    void FromJsonString(const QString& s);
    static bool CheckIfExistsOrCreate(const QString& sDirectory);
    // Folders, each ending with "/" and made when missing; the cloud-drive
    // ones are empty when the cloud-drive root does not exist.
    QString GetLocalProjectExportPath() const;
    QString GetLocalProjectImportPath() const;
    QString GetCloudDriveProjectExportPath() const;
    QString GetCloudDriveProjectImportPath() const;
    QString GetLocalProjectQrFilename() const;
    QString GetProjectQrUrl() const;
    // The drive folder that holds the transfer folders, found from the
    // "CloudDriveFolder" setting.
    QString GetCloudDriveRoot() const;
};

struct TZelkAppTransferProjectList {
    int32_t prjIdx = -1;
    std::vector<TZelkDataTransferProject> Projects;

    bool CheckNameMinLength(const QString& s) const;
    bool CheckNameNotAlreadyExists(const QString& s) const;
    bool CheckFilenameCompatibility(const QString& s) const;
    void AppendProject(const TZelkDataTransferProject& actPrj);
    void DeleteProject(int iPrjIndex);
    void LoadDataFromParameterStrings(TKmd& kmd);
    void SaveDataInParameterStrings(TKmd& kmd);
};

namespace ZelkMobileDataTransferAPI {

// The private folder (0700) of ours under the temporary folder that holds
// every project's transfer folders; empty when it cannot be had.
QString LocalRoot();

}
