// ZelkMobileDataTransferAPI.cpp — transfer projects: records, storage,
// folders and name checks.
#include "online/ZelkMobileDataTransferAPI.h"

#include <QDir>
#include <cmath>
#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "background/BackgroundMapSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/Sha1Digest.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "online/Http.h"
#include "platform/PlatformFolders.h"
#include "settings/Settings.h"

namespace {

constexpr int ProjectsRecType = 58;
const QString CrLf = QStringLiteral("\r\n");

QString JsonText(const QString& s)
{
    // A one-element array gives QJsonDocument's escaping of the string.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets and keeps the quotes: the text a"b is serialized as ["a\"b"]
    // and returned as "a\"b". Callers therefore add no quotes of their own.
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

// An empty path would become "/", the root of the file system, which is why ProjectFolder and
// LocalRoot test for empty text before they call this.
QString WithSlash(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

// A project folder under base; empty when base is.
QString ProjectFolder(const QString& base, const QString& transfer, const QString& name)
{
    if (base.isEmpty())
        return QString();
    // With the base /data, the transfer _DesktopToApp and the name Wood this is
    // /data/_DesktopToApp/Wood/. The folder is made on the spot, so the path getters built on this
    // function change the disk. If it cannot be made, CheckIfExistsOrCreate has already told the
    // user and the caller gets empty text.
    const QString path = WithSlash(base) + transfer + u'/' + name + u'/';
    return TZelkDataTransferProject::CheckIfExistsOrCreate(path) ? path : QString();
}

}

// This method and the two after it pass text on to callbacks that the user interface may set. An
// unset callback simply drops the text, so an export can run without a window.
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

// Puts the fields listed here back to the state of a new local project; fields not listed, such as
// CreationDate, keep what they held. CreationUser comes from the environment and is empty when
// USER is not set.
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
    // Reached for a value outside the enumeration. The switch has no default, so a compiler that
    // checks enumerations can point out a status that was added without a text.
    return QString();
}

// Writes the five fields that FromJsonString reads back, under the same keys. The storage days go
// out as text, "7" and not 7; the reader accepts both forms. A key changed here must be changed
// there too.
QString TZelkDataTransferProject::ToJsonString() const
{
    return QStringLiteral("{\"id\":") + JsonText(Id) + QStringLiteral(", \"name\":") + JsonText(Name)
           + QStringLiteral(", \"creationdate\":") + JsonText(CreationDate) + QStringLiteral(", \"creationuser\":")
           + JsonText(CreationUser) + QStringLiteral(", \"filestoragedays\":")
           + JsonText(QString::number(FileStorageDays)) + u'}';
}

// Takes an object, or an array whose first element is an object. With other input it shows a
// message and leaves the project as it was.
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
    // A missing key gives empty text. All five fields are assigned below, so a key that is absent
    // clears its field, and an absent filestoragedays sets FileStorageDays to 0.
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
    // mkpath also makes missing parent folders. It fails when a plain file already has the name,
    // and then the message is shown and false returned.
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
    // The result is ignored on purpose of the return value: path is still usable without back/,
    // and CheckIfExistsOrCreate has reported the failure itself.
    if (!path.isEmpty())
        CheckIfExistsOrCreate(path + QStringLiteral("back/"));
    return path;
}

QString TZelkDataTransferProject::GetCloudDriveProjectImportPath() const
{
    return ProjectFolder(GetCloudDriveRoot(), QStringLiteral("_AppToDesktop"), Name);
}

// Gives the path for the project's QR image and makes the _QR folder, but not the image. The name
// is built from Id and not from Name, so renaming a project leaves it unchanged.
QString TZelkDataTransferProject::GetLocalProjectQrFilename() const
{
    const QString root = ZelkMobileDataTransferAPI::LocalRoot();
    if (root.isEmpty() || !CheckIfExistsOrCreate(root + QStringLiteral("_QR/")))
        return QString();
    return root + QStringLiteral("_QR/qr-") + Id + QStringLiteral(".bmp");
}

QString TZelkDataTransferProject::GetProjectQrUrl() const
{
    // Encoding turns a "/" or "?" inside the id into %2F or %3F, so it cannot split the address.
    return CloudTransferUrl + QStringLiteral("/project/") + QString::fromLatin1(QUrl::toPercentEncoding(Id));
}

QString TZelkDataTransferProject::GetCloudDriveRoot() const
{
    // cleanPath removes a trailing slash and parts such as "..", so that the climb below goes up
    // one real folder at a time.
    QString path = QDir::cleanPath(CloudDriveFolder.trimmed());
    if (path.isEmpty() || path == QStringLiteral("."))
        return QString();
    // A setting that points into a transfer folder leads back to the drive
    // folder that holds the transfer folders.
    auto inTransferFolder = [](const QString& p) {
        // The added slash lets a path that ends in the transfer folder itself match as well, not
        // just paths below it.
        const QString s = WithSlash(p);
        return s.contains(QStringLiteral("/_AppToDesktop/")) || s.contains(QStringLiteral("/_DesktopToApp/"));
    };
    // Example: /drive/_DesktopToApp/Wood matches and becomes /drive/_DesktopToApp, which matches
    // and becomes /drive, where the loop stops. The comparison with the parent ends the climb at a
    // path that has no parent above it.
    while (inTransferFolder(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    // The drive folder must already exist; it is not created here. With empty text ProjectFolder
    // makes no folders either, so a drive that is not present is not replaced by an ordinary
    // folder of that name.
    return QFileInfo(path).isDir() ? WithSlash(path) : QString();
}

bool TZelkAppTransferProjectList::CheckNameMinLength(const QString& s) const
{
    if (s.size() >= 3)
        return true;
    ErrorMessage(s_NameIsTooShort, QString(), 1000, false);
    return false;
}

// Names are compared without regard to case because they become folder names: on a file system
// that ignores case, "Wood" and "wood" would share one folder. The whole list is searched, so a
// project already in it finds its own name taken.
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

// Adds the project as it is. The name checks above are separate calls that the caller makes
// beforehand.
void TZelkAppTransferProjectList::AppendProject(const TZelkDataTransferProject& actPrj)
{
    Projects.push_back(actPrj);
}

// An index outside the list is ignored. Deleting moves the later projects down by one, so indexes
// kept from before no longer fit.
void TZelkAppTransferProjectList::DeleteProject(int iPrjIndex)
{
    if (iPrjIndex >= 0 && iPrjIndex < int(Projects.size()))
        Projects.erase(Projects.begin() + iPrjIndex);
}

// Rebuilds Projects from the strings that SaveDataInParameterStrings wrote: the id first, then
// fields marked by a letter. Case counts, as g and G or p and P are different fields. A field that
// is missing takes the default given in its line. The projects held before are dropped at the
// start.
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
        // Index and first field of the map alternate: "0|a|2|b" stands for map 0 named a and map 2
        // named b. An empty field splits into one empty piece, so the loop does not run, and an
        // odd piece at the end is left out.
        const QStringList pairs = GetStrField(s, u'B').split(u'|');
        for (int k = 0; k + 1 < pairs.size(); k += 2) {
            bool ok = false;
            const int index = pairs[k].toInt(&ok);
            // Kept only while it still names the same background map.
            if (ok && maps && index >= 0 && index < maps->Count() && GetFirstField(maps->Strings(index)) == pairs[k + 1])
                p.ExpSettings.SelectedBackgroundMapsIndexList.push_back(index);
        }
        // Without the field the split gives one piece, and PartOfMapRect keeps its initial value.
        // The order x1, y1, x2, y2 is the one the saving side writes.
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

// Writes the whole list anew, so a project removed from Projects disappears from the map's data as
// well. Each letter used here is read in LoadDataFromParameterStrings; a new field needs its
// letter in both methods.
void TZelkAppTransferProjectList::SaveDataInParameterStrings(TKmd& kmd)
{
    const TNumStringList* maps = kmd.Bm ? &kmd.Bm->BackgroundMapList : nullptr;
    TNumStringList& list = kmd.MobileDataTransferApiProjects;
    list.Clear();
    // Empty values are not written; on loading, a missing text field reads as empty again.
    auto field = [](QString& s, QChar code, const QString& value) {
        if (!value.isEmpty())
            s += MakeStrField(code, value);
    };
    for (const TZelkDataTransferProject& p : Projects) {
        const TZelkAppExportSettings& e = p.ExpSettings;
        // The id stands first and has no letter, since the loading side fetches it with
        // GetFirstField.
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
        // Indexes past the end of the background map list are dropped, and without a list the
        // whole selection is. The map's first field is stored beside the index so that loading can
        // notice when the index has come to mean another map.
        for (int32_t index : e.SelectedBackgroundMapsIndexList)
            if (maps && maps->InRange(index))
                pairs << QString::number(index) << GetFirstField(maps->Strings(index));
        field(s, u'B', pairs.join(u'|'));
        field(s, u'g', p.ImpSettings.GpsLogAssignSymbol ? QStringLiteral("1") : QStringLiteral("0"));
        field(s, u'G', QString::number(p.ImpSettings.GpsLogSymNum));
        list.Add(s);
    }
    // The strings in kmd are already replaced at this point; a failure concerns the storing of
    // them and is shown to the user.
    if (!kmd.SavePStringList(list, ProjectsRecType))
        InternalErrorMessage(QStringLiteral("TZelkAppTransferProjectList.SaveDataInParameterStrings") + CrLf
                             + QStringLiteral("The projects could not be stored."));
}

namespace ZelkMobileDataTransferAPI {

// The folder under which the local export, import and QR folders are made. Empty text means there
// is no temporary folder or the private one could not be set up; the path getters then return
// empty text too.
QString LocalRoot()
{
    const QString temp = Platform::TempFolder();
    if (temp.isEmpty())
        return QString();
    const QString root = WithSlash(temp) + QStringLiteral("_ZelkSketchAppDataTransfer/");
    return Platform::EnsurePrivateFolder(root) ? root : QString();
}

}

// ---- The cloud client ----------------------------------------------------------

namespace {

// Holds a query, so it is appended to URL as it is; encoding it would turn the "?" into part of
// the path.
const QString InfoPath = QStringLiteral("api/v1/public/info?app=desktop");

// For a single path segment: a "/" in it becomes %2F. EncodedPath is for paths whose slashes must
// stay.
QString Encoded(const QString& segment) { return QString::fromLatin1(QUrl::toPercentEncoding(segment)); }

// Each part percent-encoded, "/" kept between them.
QString EncodedPath(const QString& path)
{
    // "photos/a b.jpg" becomes "photos/a%20b.jpg".
    QStringList parts = path.split(u'/');
    for (QString& p : parts)
        p = Encoded(p);
    return parts.join(u'/');
}

QString Malformed() { return s_ZelkCloudTransfer + QStringLiteral(" response is malformed."); }

// Serves ExecuteRequest for the codes it does not accept. Codes without a text of their own, among
// them 0 for no answer, get the text for a malformed response.
QString StatusMessage(int status)
{
    switch (status) {
    case 400:
    case 401: return QStringLiteral("Authorization required");
    case 403: return s_NoAccessToThisProject;
    case 404: return QStringLiteral("The requested resource is not found.");
    case 500: return s_ZelkCloudTransfer + QStringLiteral(" has an internal error.");
    case 503:
        return s_ZelkCloudTransfer
               + QStringLiteral(" is currently unable to handle the request due to a temporary overload or scheduled "
                                "maintenance, which will likely be alleviated after some delay.");
    default: return Malformed();
    }
}

// The first row of a JSON answer: the object, or an array's first element.
bool FirstRow(const QByteArray& answer, QJsonObject& row)
{
    // Text that is not JSON gives a document that is neither object nor array, so it ends at false
    // like an empty array does. Callers for whom an empty array is a good answer must test for it
    // first, as GetFiles does.
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    if (doc.isObject()) {
        row = doc.object();
        return true;
    }
    if (doc.isArray() && !doc.array().isEmpty() && doc.array().first().isObject()) {
        row = doc.array().first().toObject();
        return true;
    }
    return false;
}

// A member as text: strings as they are, whole numbers in decimal; false for
// any other type. A missing member or null gives empty text.
bool MemberText(const QJsonObject& o, const char* key, QString& text)
{
    const QJsonValue v = o.value(QLatin1String(key));
    text.clear();
    // Because a missing member counts as success, callers cannot use the result to learn whether
    // the member was there.
    if (v.isUndefined() || v.isNull())
        return true;
    if (v.isString()) {
        text = v.toString();
        return true;
    }
    // A double holds whole numbers exactly up to 2^53, about 9.007e15, so below 9e15 the cast to
    // qint64 loses nothing. 12 gives "12", while 12.5 is refused. Going through qint64 also keeps
    // large ids out of exponent form.
    if (v.isDouble() && v.toDouble() == std::floor(v.toDouble()) && std::abs(v.toDouble()) < 9e15) {
        text = QString::number(qint64(v.toDouble()));
        return true;
    }
    return false;
}

// Needs HttpDlg, which the callers test beforehand. The content type set here is a default that
// ExecuteRequest replaces when it is given one.
QNetworkRequest RestRequest(const QUrl& url)
{
    QNetworkRequest r = HttpDlg->Request(url);
    r.setRawHeader("Accept", "*/*");
    r.setRawHeader("Accept-Charset", "UTF-8");
    r.setRawHeader("Accept-Encoding", "gzip");
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    r.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("ZELK 2020"));
    return r;
}

// The creation date is not sent: CreateProject takes it from the server's answer. The storage days
// go out as text, as in ToJsonString.
QByteArray ProjectBody(const TZelkDataTransferProject& p, bool create)
{
    // Members in this order; a new project's id is the literal null.
    return (QStringLiteral("{\"id\":") + (create ? QStringLiteral("null") : JsonText(p.Id))
            + QStringLiteral(", \"name\":") + JsonText(p.Name) + QStringLiteral(", \"creationuser\":")
            + JsonText(p.CreationUser) + QStringLiteral(", \"filestoragedays\":")
            + JsonText(QString::number(p.FileStorageDays)) + u'}')
        .toUtf8();
}

}

// Prepares URL for the requests. An address that is not accepted leaves it empty, and the methods
// that contact the server test for that before sending. One trailing slash is removed because the
// requests add their own; keeping it would give "//" in the address.
void TZelkMobileDataTransferAPIClass::Create()
{
    const QString url = CloudTransferUrl.trimmed();
    const QUrl u(url);
    // Only an https address: the project id travels in every request.
    URL = u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty()
              ? (url.endsWith(u'/') ? url.chopped(1) : url)
              : QString();
}

// Asks the server's info page, and ExecuteRequest calls it before each of its requests. The result
// decides; errorMessage may hold text even when the result is true.
bool TZelkMobileDataTransferAPIClass::IsInternetConnectionAndZelkDataTransferAvailable(QString& errorMessage)
{
    errorMessage.clear();
    // The message names the server and the reason: a refused or unknown
    // server is not a missing internet connection.
    const QString notAvailable = s_ZelkCloudTransferIsNotAvailable + CrLf + s_Error + QStringLiteral(": ");
    if (URL.isEmpty() || !HttpDlg) {
        const QString configured = CloudTransferUrl.trimmed();
        const QUrl u(configured);
        // The order matters: a missing HttpDlg is named first because the address is not the cause
        // then, and an http address gets its own text before the general one for invalid
        // addresses.
        if (!HttpDlg)
            errorMessage = notAvailable + QStringLiteral("the program's internet access is not ready.");
        else if (configured.isEmpty())
            errorMessage = notAvailable + QStringLiteral("no address of the cloud server is set in this program.");
        else if (u.isValid() && u.scheme() == QLatin1String("http"))
            errorMessage = notAvailable
                + QStringLiteral("the address %1 is not an https address; the transfer is only made over an "
                                 "encrypted connection.")
                      .arg(configured);
        else
            errorMessage = notAvailable + QStringLiteral("the address %1 is not a valid https address.").arg(configured);
        return false;
    }
    Online::TTimeoutGuard guard;
    HttpDlg->ConnectTimeoutMs = 10000;
    HttpDlg->ReadTimeoutMs = 60000;
    QByteArray answer;
    const QUrl info(URL + u'/' + InfoPath);
    const bool ok = HttpDlg->Send("GET", RestRequest(info), nullptr, nullptr, &answer, MaxJsonAnswer);
    const int status = HttpDlg->ResponseCode;
    // Code 0 means that no HTTP answer arrived, so the reason comes from the network error and not
    // from a status.
    if (status == 0) {
        errorMessage = notAvailable + QStringLiteral("the server %1 could not be reached: %2")
                                          .arg(info.host(), Online::UnavailableReason(HttpDlg->ResponseText, 0, info));
        return false;
    }
    if (status != 200)
        errorMessage = notAvailable + QStringLiteral("the server %1 answered: %2")
                                          .arg(info.host(), Online::UnavailableReason(HttpDlg->ResponseText, status, info));
    // Codes from 201 to 399 pass if Send succeeded, although the text was set above for anything
    // but 200. With 204, for example, the result is true and errorMessage is not empty.
    return ok && status < 400;
}

// The common path of the JSON calls: it tests the server, builds the request, sends it and turns
// the status into a result. On true, answer holds the body; on false, errorMessage holds a text
// for the user. A call costs two requests, as the info page is asked first.
bool TZelkMobileDataTransferAPIClass::ExecuteRequest(const QByteArray& method, const QString& path,
                                                     const QByteArray& body, const QByteArray& contentType,
                                                     const QList<QPair<QByteArray, QByteArray>>& headers,
                                                     QByteArray& answer, QString& errorMessage)
{
    answer.clear();
    if (!IsInternetConnectionAndZelkDataTransferAvailable(errorMessage))
        return false;
    // Clears the text that the check may leave behind even when it succeeds.
    errorMessage.clear();
    // StrictMode does not repair a malformed address, so path must arrive percent-encoded. Callers
    // encode the variable parts with Encoded or EncodedPath.
    QNetworkRequest r = RestRequest(QUrl(URL + u'/' + path, QUrl::StrictMode));
    if (!contentType.isEmpty())
        r.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Set after the defaults, so a header given by the caller replaces one of the same name.
    for (const auto& h : headers)
        r.setRawHeader(h.first, h.second);
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    // A GET is sent without a body, even an empty one. The result of Send is not used here: the
    // response code read next decides.
    HttpDlg->Send(method, r, method == "GET" ? nullptr : &buffer, nullptr, &answer, MaxJsonAnswer);
    const int status = HttpDlg->ResponseCode;
    // Just these two codes are success. Another code from the 200 range, such as 204, ends in
    // StatusMessage as a failure.
    if (status == 200 || status == 201) {
        // An answer that was cut at MaxJsonAnswer still has the code 200, so the text is what
        // gives it away. The comparison is word for word and breaks if the sender of that text
        // changes it.
        if (HttpDlg->ResponseText == QLatin1String("The answer is longer than expected")) {
            errorMessage = Malformed();
            return false;
        }
        return true;
    }
    errorMessage = StatusMessage(status);
    return false;
}

// There are two kinds of false. If the server could not be asked, errorMessage is empty and the
// two numbers are untouched; if its answer could not be read, errorMessage tells why and both
// numbers are 0.
bool TZelkMobileDataTransferAPIClass::RequiredVersion(int32_t& minimumRequiredVersion, int32_t& minimumRequiredBuild,
                                                      QString& errorMessage)
{
    errorMessage.clear();
    if (URL.isEmpty() || !HttpDlg || !Online::IsServerRunning(false, 60000))
        return false;
    QByteArray answer;
    HttpDlg->Send("GET", RestRequest(QUrl(URL + u'/' + InfoPath)), nullptr, nullptr, &answer, MaxJsonAnswer);
    if (HttpDlg->ResponseCode != 200)
        return false;
    // Returns false itself, so that a caller can set the text, clear the numbers and leave in one
    // statement.
    auto fail = [&](int n, const QString& why) {
        minimumRequiredVersion = 0;
        minimumRequiredBuild = 0;
        errorMessage = QStringLiteral("Required ZELK version check failed (%1).").arg(n) + CrLf
                       + QStringLiteral("Exception: ") + why;
        return false;
    };
    QJsonObject row;
    if (!FirstRow(answer, row))
        return fail(2, QStringLiteral("Invalid JSON"));
    const QJsonValue v = row.value(QLatin1String("minimumRequiredVersion"));
    if (!v.isString())
        return fail(2, QStringLiteral("minimumRequiredVersion is not a text"));
    // "2020-1520" gives the version 2020 and the build 1520.
    const QStringList parts = v.toString().split(u'-');
    // Strict: a blank is part of a number, and no number has one.
    bool okVersion = false, okBuild = false;
    // toInt would accept blanks around a number, hence the test for them. A negative number brings
    // a further "-" and so a third part, which is refused as well.
    const bool two = parts.size() == 2 && !v.toString().contains(u' ');
    const int32_t version = two ? parts[0].toInt(&okVersion) : 0;
    const int32_t build = two ? parts[1].toInt(&okBuild) : 0;
    if (!okVersion || !okBuild)
        return fail(1, InSingleQuotes(v.toString()) + QStringLiteral(" is not a version"));
    // Assigned after both parts have been read, so the caller does not get a new version with an
    // old build.
    minimumRequiredVersion = version;
    minimumRequiredBuild = build;
    return true;
}

// Registers a local project with the server, which assigns the id. The later calls put this id
// into their addresses, so a project has to pass through here, or through GetProject, before files
// can be exchanged.
bool TZelkMobileDataTransferAPIClass::CreateProject(TZelkDataTransferProject& actProj, QString& errorMessage)
{
    QByteArray answer;
    if (!ExecuteRequest("POST", QStringLiteral("api/v1/mobile"), ProjectBody(actProj, true), "application/json", {},
                        answer, errorMessage))
        return false;
    QJsonObject row;
    QString id, date;
    if (!FirstRow(answer, row) || !MemberText(row, "id", id) || !MemberText(row, "creation_date", date)) {
        errorMessage = QStringLiteral("ZELK response is malformed. Cannot convert project id.");
        return false;
    }
    // Assigned once both members have been read; after a failure the project still has its former
    // id and date.
    actProj.Id = id;
    actProj.CreationDate = date;
    return true;
}

bool TZelkMobileDataTransferAPIClass::UpdateProject(TZelkDataTransferProject& actProj, QString& errorMessage)
{
    QByteArray answer;
    if (!ExecuteRequest("POST", QStringLiteral("api/v1/project"), ProjectBody(actProj, false), "application/json", {},
                        answer, errorMessage))
        return false;
    QJsonObject row;
    QString name, user;
    if (!FirstRow(answer, row) || !MemberText(row, "name", name) || !MemberText(row, "creation_user", user)) {
        errorMessage = QStringLiteral("ZELK response is malformed. Cannot convert project id.");
        return false;
    }
    // The server's values are taken over, since it may have stored them differently from what was
    // sent. Id and CreationDate are left alone.
    actProj.Name = name;
    actProj.CreationUser = user;
    return true;
}

bool TZelkMobileDataTransferAPIClass::GetProjects(QString& errorMessage)
{
    errorMessage.clear();
    return true;
}

// Fills the project from the server's record. All four members are read into local texts first, so
// a failure leaves actProj unchanged. The storage days are not among them and keep their value.
bool TZelkMobileDataTransferAPIClass::GetProject(const QString& prjId, TZelkDataTransferProject& actProj,
                                                 QString& errorMessage)
{
    QByteArray answer;
    if (!ExecuteRequest("GET", QStringLiteral("api/v1/projects/") + Encoded(prjId), {}, {}, {}, answer, errorMessage))
        return false;
    QJsonObject row;
    QString id, name, date, user;
    if (!FirstRow(answer, row) || !MemberText(row, "id", id) || !MemberText(row, "name", name)
        || !MemberText(row, "creation_date", date) || !MemberText(row, "creation_user", user)) {
        errorMessage = Malformed();
        return false;
    }
    actProj.Id = id;
    actProj.Name = name;
    actProj.CreationDate = date;
    actProj.CreationUser = user;
    return true;
}

QByteArray TZelkMobileDataTransferAPIClass::ContentTypeOf(const QString& fileName)
{
    // On systems where a backslash is an ordinary character, "v1.2\plan" would yield the suffix
    // "2\plan"; with slashes the suffix is looked for in the last part alone. Case does not
    // matter: "A.PNG" is image/png.
    const QString ext = QFileInfo(QString(fileName).replace(u'\\', u'/')).suffix().toLower();
    if (ext == QLatin1String("png"))
        return "image/png";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "image/jpeg";
    if (ext == QLatin1String("zip"))
        return "application/zip";
    if (ext == QLatin1String("json"))
        return "application/json";
    return "application/octet-stream";
}

// Sends one file with PUT. The path below localRootpath is also the name on the server, so a file
// keeps its subfolder there. The file is read into memory as a whole. RevisionId is set after a
// good answer and otherwise keeps its value.
bool TZelkMobileDataTransferAPIClass::UploadFile(const QString& prjId, const QString& localRootpath,
                                                 const QString& localRelFilepath, QString& RevisionId,
                                                 QString& errorMessage)
{
    errorMessage.clear();
    const QString remote = QString(localRelFilepath).replace(u'\\', u'/');
    QFile file(WithSlash(localRootpath) + remote);
    if (!file.open(QIODevice::ReadOnly)) {
        errorMessage = QStringLiteral("Cannot read ") + file.fileName();
        return false;
    }
    const QString sha1 = SHA1OfFileStream(file);
    // Computing the digest has read the file to its end; without going back, readAll would return
    // nothing.
    file.seek(0);
    const QByteArray body = file.readAll();
    QByteArray answer;
    // The name travels twice: percent-encoded in the address and as plain UTF-8 in the Filename
    // header.
    if (!ExecuteRequest("PUT", QStringLiteral("api/v1/desktop/") + Encoded(prjId) + QStringLiteral("/files/")
                                   + EncodedPath(remote),
                        body, ContentTypeOf(remote), {{"Filename", remote.toUtf8()}, {"X-File-SHA1", sha1.toLatin1()}},
                        answer, errorMessage))
        return false;
    QJsonObject row;
    QString version;
    if (!FirstRow(answer, row) || !MemberText(row, "version", version)) {
        errorMessage = Malformed();
        return false;
    }
    RevisionId = version;
    return true;
}

// Replaces the project's file list with the server's. GetFile addresses files by their position in
// this list, so positions kept from before a call are no longer valid after it.
bool TZelkMobileDataTransferAPIClass::GetFiles(TZelkDataTransferProject& actPrj, QString& errorMessage)
{
    QByteArray answer;
    if (!ExecuteRequest("GET", QStringLiteral("api/v1/mobile/") + Encoded(actPrj.Id), {}, {}, {{"client", "desktop"}},
                        answer, errorMessage))
        return false;
    // No files on the server: a list kept from before would offer files gone.
    if (answer.trimmed() == "[]") {
        actPrj.ServerFileList.clear();
        return true;
    }
    QJsonObject row;
    if (!FirstRow(answer, row)) {
        errorMessage = QStringLiteral("Invalid JSON");
        return false;
    }
    const QJsonValue files = row.value(QLatin1String("files"));
    if (!files.isArray()) {
        errorMessage = Malformed();
        return false;
    }
    // Collected apart from the project: if a later entry is malformed, ServerFileList still holds
    // the former list in full.
    std::vector<TProjectFilesObject> list;
    for (const QJsonValue& v : files.toArray()) {
        TProjectFilesObject f;
        const QJsonObject o = v.toObject();
        // isObject is needed because toObject turns any other value into an empty object, and
        // MemberText accepts missing members; a bare number would otherwise become a file without
        // a name.
        if (!v.isObject() || !MemberText(o, "filename", f.Filename) || !MemberText(o, "version", f.RevisionId)
            || !MemberText(o, "sha1", f.Sha1) || !MemberText(o, "username", f.appUsername)) {
            errorMessage = Malformed();
            return false;
        }
        // The list keeps names with backslashes. SafeLocalPath and GetFile turn them back into
        // slashes for the disk and the address.
        f.Filename.replace(u'/', u'\\');
        list.push_back(std::move(f));
    }
    actPrj.ServerFileList = std::move(list);
    return true;
}

// Turns a name from the server into a path inside folder, or gives empty text if the name is
// refused. "photos\a.jpg" becomes photos/a.jpg below the folder, while "..\a.jpg", "/a.jpg" and
// "C:\a.jpg" are refused. It creates nothing; a file that does not exist yet is accepted.
QString TZelkMobileDataTransferAPIClass::SafeLocalPath(const QString& folder, const QString& serverName)
{
    const QString name = QString(serverName).replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return QString();
    const QStringList parts = name.split(u'/');
    // An empty part comes from a doubled slash or one at the end, as in "a//b" or "a/".
    for (const QString& p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..") || p.contains(u':'))
            return QString();
    // cleanPath takes off the trailing slash that the import path has. With it, absolutePath below
    // would name the folder itself and not the one above. An empty folder, as given when the
    // import path could not be made, fails the isDir test.
    const QFileInfo base(QDir::cleanPath(folder));
    // The folder and the transfer folder above it must be ours, not links to elsewhere.
    if (!base.isDir() || base.isSymLink() || QFileInfo(base.absolutePath()).isSymLink())
        return QString();
    QString path = base.canonicalFilePath();
    // Each step of the path is looked at, not just the last, because a link in the middle would
    // lead the rest elsewhere. Parts that do not exist yet are no links and pass.
    for (const QString& p : parts) {
        path += u'/' + p;
        if (QFileInfo(path).isSymLink())
            return QString();
    }
    // The slash at the end of the prefix matters: without it a path in Wood2 would count as lying
    // in Wood.
    return QDir::cleanPath(path).startsWith(base.canonicalFilePath() + u'/') ? path : QString();
}

// Downloads the file at position fIdx of ServerFileList, so GetFiles has to run first. It does not
// use ExecuteRequest, which collects the answer in memory up to MaxJsonAnswer; here the body goes
// straight into a file.
bool TZelkMobileDataTransferAPIClass::GetFile(TZelkDataTransferProject& actPrj, int fIdx, QString& errorMessage)
{
    errorMessage.clear();
    if (actPrj.Id.isEmpty()) {
        errorMessage = QStringLiteral("Empty project ID");
        return false;
    }
    if (fIdx < 0 || fIdx >= int(actPrj.ServerFileList.size()) || URL.isEmpty() || !HttpDlg) {
        errorMessage = QStringLiteral("Get file failed");
        return false;
    }
    const TProjectFilesObject& f = actPrj.ServerFileList[size_t(fIdx)];
    const QString folder = actPrj.GetLocalProjectImportPath();
    const QString target = SafeLocalPath(folder, f.Filename);
    if (target.isEmpty()) {
        errorMessage = QStringLiteral("Refused file name from the server: ") + f.Filename;
        return false;
    }
    // Made, then looked at again: no link may have come on the way meanwhile.
    if (!QDir().mkpath(QFileInfo(target).path()) || SafeLocalPath(folder, f.Filename).isEmpty()) {
        errorMessage = QStringLiteral("Get file failed");
        return false;
    }
    // Written beside the target and renamed over it: a link put in its place
    // meanwhile is replaced, never followed.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        errorMessage = QStringLiteral("Get file failed");
        return false;
    }
    const QString remote = QString(f.Filename).replace(u'\\', u'/');
    // The address is percent-encoded and uses slashes, whereas the Filename header below carries
    // the name as the list holds it, with backslashes.
    QNetworkRequest r = RestRequest(QUrl(URL + QStringLiteral("/api/v1/desktop/") + Encoded(actPrj.Id)
                                             + QStringLiteral("/files/") + EncodedPath(remote),
                                         QUrl::StrictMode));
    r.setRawHeader("Filename", f.Filename.toUtf8());
    r.setRawHeader("X-File-SHA1", f.Sha1.toUtf8());
    r.setRawHeader("X-File-Version", f.RevisionId.toUtf8());
    const bool ok = HttpDlg->Send("GET", r, nullptr, &out, nullptr, -1);
    if (!ok) {
        // Discards what has arrived so far. A file of that name from an earlier download stays as
        // it was.
        out.cancelWriting();
        if (HttpDlg->ResponseCode == 0)
            errorMessage = QStringLiteral("Get file failed");
        return false;
    }
    // The target changes here and not before. A write error during the transfer, such as a full
    // disk, also shows up as a failed commit, and the former file remains.
    if (!out.commit()) {
        errorMessage = QStringLiteral("Get file failed");
        return false;
    }
    return true;
}
