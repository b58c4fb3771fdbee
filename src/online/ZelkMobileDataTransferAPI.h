// ZelkMobileDataTransferAPI.h — transfer projects of the mobile sketch app:
// their records, a document's list of them (parameter strings of type 58),
// their local and cloud-drive folders, and the client of the cloud service.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QByteArray>
#include <QList>
#include <QPair>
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

// The client of the sketch app's cloud service. Its address is the setting
// CloudTransferUrl (https only; empty: no service). Every call but Create and
// IsAuthorizationEnabled clears errorMessage, and returns true or false with
// a message for the user. The service knows no sign-in: a project's id is its
// only key, so no message and no log shows it.
class TZelkMobileDataTransferAPIClass {
public:
    QString AccessToken;
    QString URL;

    void Create();
    bool IsInternetConnectionAndZelkDataTransferAvailable(QString& errorMessage);
    bool RequiredVersion(int32_t& minimumRequiredVersion, int32_t& minimumRequiredBuild, QString& errorMessage);
    bool CreateProject(TZelkDataTransferProject& actProj, QString& errorMessage);
    bool UpdateProject(TZelkDataTransferProject& actProj, QString& errorMessage);
    bool GetProjects(QString& errorMessage);
    bool GetProject(const QString& prjId, TZelkDataTransferProject& actProj, QString& errorMessage);
    bool UploadFile(const QString& prjId, const QString& localRootpath, const QString& localRelFilepath,
                    QString& RevisionId, QString& errorMessage);
    bool GetFiles(TZelkDataTransferProject& actPrj, QString& errorMessage);
    bool GetFile(TZelkDataTransferProject& actPrj, int fIdx, QString& errorMessage);
    bool IsAuthorizationEnabled() const { return false; }

    // The content type of an upload, by the name's extension in any case.
    static QByteArray ContentTypeOf(const QString& fileName);
    // A server's file name ("\" or "/" between parts) as a path below
    // folder, or empty when it could leave it: absolute, a drive, empty, "."
    // or ".." parts, or a link on the way.
    static QString SafeLocalPath(const QString& folder, const QString& serverName);

    // The longest JSON answer taken.
    static constexpr qint64 MaxJsonAnswer = 1 << 20;

private:
    bool ExecuteRequest(const QByteArray& method, const QString& path, const QByteArray& body,
                        const QByteArray& contentType, const QList<QPair<QByteArray, QByteArray>>& headers,
                        QByteArray& answer, QString& errorMessage);
};

namespace ZelkMobileDataTransferAPI {

// The private folder (0700) of ours under the temporary folder that holds
// every project's transfer folders; empty when it cannot be had.
QString LocalRoot();

}
