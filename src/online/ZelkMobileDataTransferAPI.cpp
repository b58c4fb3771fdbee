// ZelkMobileDataTransferAPI.cpp — transfer projects: records, storage,
// folders and name checks.
#include "online/ZelkMobileDataTransferAPI.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"

namespace {

constexpr int ProjectsRecType = 58;
const QString CrLf = QStringLiteral("\r\n");

QString JsonText(const QString& s)
{
    // A one-element array gives QJsonDocument's escaping of the string.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QString WithSlash(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

// A project folder under base; empty when base is.
QString ProjectFolder(const QString& base, const QString& transfer, const QString& name)
{
    if (base.isEmpty())
        return QString();
    const QString path = WithSlash(base) + transfer + u'/' + name + u'/';
    return TZelkDataTransferProject::CheckIfExistsOrCreate(path) ? path : QString();
}

}

void TZelkAppExportSettings::AddDebugLine(const QString& s, bool isClear) const
{
    if (pDebugMemo)
        pDebugMemo(s, isClear);
}

void TZelkAppExportSettings::AddErrorLine(const QString& s) const
{
    if (pErrorMemo)
        pErrorMemo(s);
}

void TZelkAppExportSettings::SetProgressText(const QString& s) const
{
    if (pExportProgressLabel)
        pExportProgressLabel(s);
}

void TZelkDataTransferProject::Init()
{
    Id.clear();
    Name.clear();
    CreationUser = QString::fromLocal8Bit(qgetenv("USER"));
    FileStorageDays = 7;
    kmdMapFileRevidionId = 0;
    IsZelkCloudTransferProject = false;
    Status = TProjectStatus::psLocalNoData;
}

QString TZelkDataTransferProject::StatusToString() const
{
    switch (Status) {
    case TProjectStatus::psLocalNoData: return QStringLiteral("local (no data)");
    case TProjectStatus::psLocalDataFound: return QStringLiteral("local (xxx files)");
    case TProjectStatus::psNotFoundOnServer: return QStringLiteral("Not found on ZELK Cloud");
    case TProjectStatus::psFoundOnServer: return QStringLiteral("Exists on ZELK Cloud");
    case TProjectStatus::psOlderDataOnServer: return QStringLiteral("Exists on ZELK Cloud - not up-to-date");
    case TProjectStatus::psUpToDateDataOnServer: return QStringLiteral("Exists on ZELK Cloud - up-to-date");
    case TProjectStatus::psNewerDataOnServer:
        return QStringLiteral("Exists on ZELK Cloud - new data from ZELK Sketch App");
    }
    return QString();
}

QString TZelkDataTransferProject::ToJsonString() const
{
    return QStringLiteral("{\"id\":") + JsonText(Id) + QStringLiteral(", \"name\":") + JsonText(Name)
           + QStringLiteral(", \"creationdate\":") + JsonText(CreationDate) + QStringLiteral(", \"creationuser\":")
           + JsonText(CreationUser) + QStringLiteral(", \"filestoragedays\":")
           + JsonText(QString::number(FileStorageDays)) + u'}';
}

void TZelkDataTransferProject::FromJsonString(const QString& s)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8(), &error);
    QJsonObject o;
    if (doc.isObject())
        o = doc.object();
    else if (doc.isArray() && !doc.array().isEmpty() && doc.array().first().isObject())
        o = doc.array().first().toObject();
    else {
        InternalErrorMessage(QStringLiteral("TZelkDataTransferProject.FromJsonString") + CrLf
                             + (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("No object")));
        return;
    }
    auto text = [&](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    Id = text("id");
    Name = text("name");
    CreationDate = text("creationdate");
    CreationUser = text("creationuser");
    FileStorageDays = text("filestoragedays").toInt();
}

bool TZelkDataTransferProject::CheckIfExistsOrCreate(const QString& sDirectory)
{
    if (QFileInfo(sDirectory).isDir() || QDir().mkpath(sDirectory))
        return true;
    InternalErrorMessage(QStringLiteral("TZelkDataTransferProject.CheckIfExistsOrCreate") + CrLf
                         + QStringLiteral("Cannot create ") + sDirectory);
    return false;
}

QString TZelkDataTransferProject::GetLocalProjectExportPath() const
{
    return ProjectFolder(ZelkMobileDataTransferAPI::LocalRoot(), QStringLiteral("_DesktopToApp"), Name);
}

QString TZelkDataTransferProject::GetLocalProjectImportPath() const
{
    return ProjectFolder(ZelkMobileDataTransferAPI::LocalRoot(), QStringLiteral("_AppToDesktop"), Name);
}

QString TZelkDataTransferProject::GetCloudDriveProjectExportPath() const
{
    const QString path = ProjectFolder(GetCloudDriveRoot(), QStringLiteral("_DesktopToApp"), Name);
    if (!path.isEmpty())
        CheckIfExistsOrCreate(path + QStringLiteral("back/"));
    return path;
}

QString TZelkDataTransferProject::GetCloudDriveProjectImportPath() const
{
    return ProjectFolder(GetCloudDriveRoot(), QStringLiteral("_AppToDesktop"), Name);
}

QString TZelkDataTransferProject::GetLocalProjectQrFilename() const
{
    const QString root = ZelkMobileDataTransferAPI::LocalRoot();
    if (root.isEmpty() || !CheckIfExistsOrCreate(root + QStringLiteral("_QR/")))
        return QString();
    return root + QStringLiteral("_QR/qr-") + Id + QStringLiteral(".bmp");
}

QString TZelkDataTransferProject::GetProjectQrUrl() const
{
    return CloudTransferUrl + QStringLiteral("/project/") + QString::fromLatin1(QUrl::toPercentEncoding(Id));
}

QString TZelkDataTransferProject::GetCloudDriveRoot() const
{
    QString path = QDir::cleanPath(CloudDriveFolder.trimmed());
    if (path.isEmpty() || path == QStringLiteral("."))
        return QString();
    // A setting that points into a transfer folder leads back to the drive
    // folder that holds the transfer folders.
    auto inTransferFolder = [](const QString& p) {
        const QString s = WithSlash(p);
        return s.contains(QStringLiteral("/_AppToDesktop/")) || s.contains(QStringLiteral("/_DesktopToApp/"));
    };
    while (inTransferFolder(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return QFileInfo(path).isDir() ? WithSlash(path) : QString();
}

bool TZelkAppTransferProjectList::CheckNameMinLength(const QString& s) const
{
    if (s.size() >= 3)
        return true;
    ErrorMessage(s_NameIsTooShort, QString(), 1000, false);
    return false;
}

bool TZelkAppTransferProjectList::CheckNameNotAlreadyExists(const QString& s) const
{
    for (const TZelkDataTransferProject& p : Projects)
        if (p.Name.toLower() == s.toLower()) {
            ErrorMessage(s_ProjectNameAlreadyExists, QString(), 1000, false);
            return false;
        }
    return true;
}

bool TZelkAppTransferProjectList::CheckFilenameCompatibility(const QString& s) const
{
    if (IsValidFileName(s))
        return true;
    ErrorMessage(s_ProjectNameCannotContainCharactersProhibitedInFilenames, QString(), 1000, false);
    return false;
}

void TZelkAppTransferProjectList::AppendProject(const TZelkDataTransferProject& actPrj)
{
    Projects.push_back(actPrj);
}

void TZelkAppTransferProjectList::DeleteProject(int iPrjIndex)
{
    if (iPrjIndex >= 0 && iPrjIndex < int(Projects.size()))
        Projects.erase(Projects.begin() + iPrjIndex);
}

void TZelkAppTransferProjectList::LoadDataFromParameterStrings(TKmd& kmd)
{
    Projects.clear();
    const TNumStringList* maps = kmd.Bm ? &kmd.Bm->BackgroundMapList : nullptr;
    const TNumStringList& stored = kmd.MobileDataTransferApiProjects;
    for (int i = 0; i < stored.Count(); ++i) {
        const QString& s = stored.Strings(i);
        TZelkDataTransferProject p;
        p.Id = GetFirstField(s);
        p.Name = GetStrField(s, u'n');
        p.CreationDate = GetStrField(s, u'd');
        p.CreationUser = GetStrField(s, u'u');
        p.FileStorageDays = GetIntField(s, u'f', 0);
        p.kmdMapFileRevidionId = uint32_t(GetIntField(s, u'v', 0));
        p.ExpSettings.IsPartOfMap = GetBoolField(s, u'p', false);
        p.ExpSettings.iMapAsPngResolution = GetIntField(s, u'r', 0);
        p.ImpSettings.GpsLogAssignSymbol = GetBoolField(s, u'g', false);
        p.ImpSettings.GpsLogSymNum = GetIntField(s, u'G', -1);
        const QStringList pairs = GetStrField(s, u'B').split(u'|');
        for (int k = 0; k + 1 < pairs.size(); k += 2) {
            bool ok = false;
            const int index = pairs[k].toInt(&ok);
            // Kept only while it still names the same background map.
            if (ok && maps && index >= 0 && index < maps->Count() && GetFirstField(maps->Strings(index)) == pairs[k + 1])
                p.ExpSettings.SelectedBackgroundMapsIndexList.push_back(index);
        }
        const QStringList rect = GetStrField(s, u'P').split(u'|');
        if (rect.size() >= 4) {
            int32_t v[4];
            for (int k = 0; k < 4; ++k) {
                bool ok = false;
                v[k] = rect[k].toInt(&ok);
                if (!ok) {
                    InternalErrorMessage(QStringLiteral("TZelkAppTransferProjectList.LoadDataFromParameterStrings") + CrLf
                                         + InSingleQuotes(rect[k]) + QStringLiteral(" is not a valid integer value"));
                    return;
                }
            }
            p.ExpSettings.PartOfMapRect = LRect{v[0], v[1], v[2], v[3]};
        }
        Projects.push_back(std::move(p));
    }
}

void TZelkAppTransferProjectList::SaveDataInParameterStrings(TKmd& kmd)
{
    const TNumStringList* maps = kmd.Bm ? &kmd.Bm->BackgroundMapList : nullptr;
    TNumStringList& list = kmd.MobileDataTransferApiProjects;
    list.Clear();
    auto field = [](QString& s, QChar code, const QString& value) {
        if (!value.isEmpty())
            s += MakeStrField(code, value);
    };
    for (const TZelkDataTransferProject& p : Projects) {
        const TZelkAppExportSettings& e = p.ExpSettings;
        QString s = p.Id;
        field(s, u'n', p.Name);
        field(s, u'd', p.CreationDate);
        field(s, u'u', p.CreationUser);
        field(s, u'f', QString::number(p.FileStorageDays));
        field(s, u'v', QString::number(p.kmdMapFileRevidionId));
        field(s, u'p', e.IsPartOfMap ? QStringLiteral("1") : QStringLiteral("0"));
        const LRect& r = e.PartOfMapRect;
        field(s, u'P', QStringList{QString::number(r.x1), QString::number(r.y1), QString::number(r.x2),
                                   QString::number(r.y2)}.join(u'|'));
        field(s, u'r', QString::number(e.iMapAsPngResolution));
        QStringList pairs;
        for (int32_t index : e.SelectedBackgroundMapsIndexList)
            if (maps && maps->InRange(index))
                pairs << QString::number(index) << GetFirstField(maps->Strings(index));
        field(s, u'B', pairs.join(u'|'));
        field(s, u'g', p.ImpSettings.GpsLogAssignSymbol ? QStringLiteral("1") : QStringLiteral("0"));
        field(s, u'G', QString::number(p.ImpSettings.GpsLogSymNum));
        list.Add(s);
    }
    if (!kmd.SavePStringList(list, ProjectsRecType))
        InternalErrorMessage(QStringLiteral("TZelkAppTransferProjectList.SaveDataInParameterStrings") + CrLf
                             + QStringLiteral("The projects could not be stored."));
}

namespace ZelkMobileDataTransferAPI {

QString LocalRoot()
{
    const QString temp = Platform::TempFolder();
    if (temp.isEmpty())
        return QString();
    const QString root = WithSlash(temp) + QStringLiteral("_ZelkSketchAppDataTransfer/");
    return Platform::EnsurePrivateFolder(root) ? root : QString();
}

}
