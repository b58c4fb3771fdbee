/*
 * Keeps the list of map servers between program runs and prepares each server's addresses, secrets
 * and tile cache for use. LoadIniFiles builds the list from one INI file per server, SetActServer
 * picks the active one, and SaveToIni writes that one back. Passwords and keys take a separate
 * path: the INI file holds a marker while the value sits in the secret store, a desktop keyring or
 * else a private file. The list, the active server and its index are shared through the global
 * WmsWmts, so the list must be loaded before a server is chosen. The tile counts and sizes are
 * read from the active server's temporary folder on disk at each call.
 */
#include "background/WmsWmts.h"

#include <cstring>
#include <stdexcept>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <qt6keychain/keychain.h>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

// ActServer in this object is a plain pointer into ServiceList, which owns the servers, so it must
// be reset whenever the list is cleared.
TWmsWmts WmsWmts;
// Stays null until Secrets() first needs it; a store placed here earlier is used as it is.
std::unique_ptr<TSecretStore> TWmsWmts::SecretStore;
// GetToken sends its request through this hook. While it is null, each token request ends in the
// error message and an empty token.
bool (*WmsTokenRequestHook)(const QString& url, QByteArray& body) = nullptr;
// Stands in the INI file where a password or key would be. ReadSecret compares against this exact
// text, so changing it would turn the markers in existing files into literal passwords.
const QString WmsSecretMarker = QStringLiteral("(in secret store)");

namespace {

// Loading and saving share this section name; a file without the section is skipped when the list
// is loaded.
const QString Section = QStringLiteral("WmsServerProperties");

// "?&" to "?", then "&&" to "&".
QString TidyQuery(QString url) {
    url.replace(QStringLiteral("?&"), QStringLiteral("?"));
    url.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return url;
}

// The server name is lowered but the field is not: "Topo" with "Pwd" gives "wms/topo/Pwd". Names
// that differ only in case therefore share their secrets, which DeleteIni takes into account.
QString SecretKey(const QString& serverName, const char* field) {
    return QStringLiteral("wms/%1/%2").arg(serverName.toLower(), QLatin1String(field));
}

// --- The secret stores ---

// Mode 0700: only the owner may list, read or enter the folder.
bool MakeOwnerOnlyFolder(const QString& folder) {
    // The folder must exist already: this only checks and narrows its mode, it creates nothing.
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // The mask also covers the set-id and sticky bits, so a mode such as 01700 is not taken as
    // equal and is reset to 0700.
    if ((st.st_mode & 07777) == 0700) return true;
    return ::chmod(path.constData(), 0700) == 0;
}

// Holds no entries in memory: each call loads the whole file, and each change writes it whole
// again. An empty file name gives a store that reads nothing and refuses every write.
class TFileSecretStore : public TSecretStore {
public:
    explicit TFileSecretStore(QString fileName, bool tellWhere = false)
        : FileName(std::move(fileName)), TellWhere(tellWhere) {}
    std::optional<QString> Read(const QString& key) override {
        const auto all = Load();
        for (const auto& [k, v] : all)
            if (k == key) return v;
        return std::nullopt;
    }
    bool Write(const QString& key, const QString& value) override {
        auto all = Load();
        bool found = false;
        // An existing entry is changed in place, so a key keeps a single line however often it is
        // written.
        for (auto& [k, v] : all)
            if (k == key) { v = value; found = true; }
        if (!found) all.emplace_back(key, value);
        return Save(all);
    }
    void Remove(const QString& key) override {
        auto all = Load();
        // The file is written again even when the key was not there, and a failed save is not
        // reported to the caller.
        std::erase_if(all, [&](const auto& kv) { return kv.first == key; });
        Save(all);
    }

private:
    // One entry a line: the key and the value, each percent-encoded.
    std::vector<std::pair<QString, QString>> Load() const {
        // A missing or unreadable file yields an empty list, which is also how the first write
        // starts.
        std::vector<std::pair<QString, QString>> all;
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly)) return all;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Splitting at the first "=" is enough because encoding turns "=" into %3D and a line
            // break into %0A inside keys and values. The empty piece after the last line break has
            // no "=" and is skipped.
            const int eq = line.indexOf('=');
            if (eq <= 0) continue;
            all.emplace_back(QUrl::fromPercentEncoding(line.left(eq)), QUrl::fromPercentEncoding(line.mid(eq + 1)));
        }
        return all;
    }
    bool Save(const std::vector<std::pair<QString, QString>>& all) {
        // The steps below go from folder to file: the folder is made and narrowed before any
        // secret is written into it, and a failure at any step returns false, which StoreSecret
        // turns into an exception.
        if (FileName.isEmpty()) return false;
        // The folder is for this user alone whenever a secret is in it, also
        // when the window made it before for its server files.
        const QString folder = QFileInfo(FileName).absolutePath();
        if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
            SilentErrorLog(QStringLiteral("Secret store: cannot make the folder ") + folder);
            return false;
        }
        if (!MakeOwnerOnlyFolder(folder)) {
            SilentErrorLog(QStringLiteral("Secret store: cannot make the folder private ") + folder);
            return false;
        }
        // QSaveFile writes to a temporary file and replaces the real one only at commit, so an
        // interrupted save leaves the earlier secrets intact.
        QSaveFile file(FileName);
        if (!file.open(QIODevice::WriteOnly)) {
            SilentErrorLog(QStringLiteral("Secret store: cannot write ") + FileName + QStringLiteral(": ") +
                           file.errorString());
            return false;
        }
        // Narrowed before the first entry is written, so the temporary file does not hold secrets
        // under wider permissions.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const auto& [k, v] : all)
            file.write(QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v) + '\n');
        // The writes above are not checked one by one, because commit returns false when any of
        // them failed.
        if (!file.commit()) return false;
        // Applied once more to the final name. A failure here reports the save as failed although
        // the new file is already in place.
        if (!QFile::setPermissions(FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
        // The notice waits until a secret is really kept; a removal that leaves the list empty
        // does not trigger it. The flag is cleared first, so it shows once per store object.
        if (TellWhere && !all.empty()) {
            TellWhere = false;
            InfoMessage(QStringLiteral("No keyring was found on this desktop. Passwords and keys you ask the program "
                                       "to remember are kept in a file only you may read:\r\n") +
                            QDir::toNativeSeparators(FileName),
                        QString(), 0);
        }
        return true;
    }
    QString FileName;
    bool TellWhere;
};

// Keyring entries are filed under this name; with another name, the secrets already saved would no
// longer be found.
const QString KeyringService = QStringLiteral("Zelk map servers");

// Runs a keyring job to its end in a local event loop.
template <class Job>
void RunJob(Job& job) {
    // Makes the asynchronous job look like a plain call: the function returns only after finished
    // was emitted, and the caller can then read error() and the data.
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The jobs live on the caller's stack, so they must not delete themselves when done. This has
    // to be set before start.
    job.setAutoDelete(false);
    job.start();
    // User input is held back during the wait, so a click cannot start another action in the
    // middle of a secret lookup.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Each operation creates its own job and waits for it in RunJob, so nothing is cached between
// calls.
class TKeyringSecretStore : public TSecretStore {
public:
    std::optional<QString> Read(const QString& key) override {
        QKeychain::ReadPasswordJob job(KeyringService);
        job.setKey(key);
        RunJob(job);
        // Every error, not just a missing entry, gives no value; ReadSecret then hands on an empty
        // password.
        if (job.error() != QKeychain::NoError) return std::nullopt;
        return job.textData();
    }
    bool Write(const QString& key, const QString& value) override {
        QKeychain::WritePasswordJob job(KeyringService);
        job.setKey(key);
        job.setTextData(value);
        RunJob(job);
        return job.error() == QKeychain::NoError;
    }
    void Remove(const QString& key) override {
        QKeychain::DeletePasswordJob job(KeyringService);
        job.setKey(key);
        RunJob(job);
    }
};

// Whether the desktop has a keyring: a lookup of an unknown entry answers
// "not found" there, and a missing service otherwise.
bool KeyringAvailable() {
    QKeychain::ReadPasswordJob job(KeyringService);
    job.setKey(QStringLiteral("probe"));
    RunJob(job);
    // Any other error, such as refused access, also counts as no keyring and leads to the file
    // store.
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

QString ReadSecret(const QString& serverName, const char* field, const QString& stored) {
    // Such a value moves to the store the next time SaveToIni runs for this server, which replaces
    // it in the file by the marker.
    if (stored != WmsSecretMarker) return stored;  // a plain value of an older file
    return TWmsWmts::Secrets().Read(SecretKey(serverName, field)).value_or(QString());
}

// The marker when the store took the value; the store refusing it leaves
// the value out of the file rather than writing it in the clear.
QString StoreSecret(const QString& serverName, const char* field, const QString& value) {
    const QString key = SecretKey(serverName, field);
    // An empty value removes the stored entry and writes an empty field instead of the marker, so
    // a cleared password does not come back at the next load.
    if (value.isEmpty()) {
        TWmsWmts::Secrets().Remove(key);
        return {};
    }
    if (!TWmsWmts::Secrets().Write(key, value))
        throw std::runtime_error("The password or key could not be stored safely.");
    return WmsSecretMarker;
}

void ReportFailure(const QString& what, const QString& detail) {
    ErrorMessage(what, detail, 0);
}

}  // namespace

// --- Helpers ---

TServiceType ServiceTypeFromText(const QString& text) {
    // Only the exact text "WMTS" selects WMTS; an empty value from a file without the key gives
    // WMS.
    return text == QLatin1String("WMTS") ? stWMTS : stWMS;
}

QString ServiceTypeToText(TServiceType type) {
    return type == stWMTS ? QStringLiteral("WMTS") : QStringLiteral("WMS");
}

void AppendUrlSeparator(QString& url) {
    // Expects a URL that already has its "?": "a?" stays as it is and "a?b=1" becomes "a?b=1&".
    // CheckAndCleanUrl adds a missing "?" before this is needed.
    if (!url.endsWith(u'?') && !url.endsWith(u'&')) url += u'&';
}

// Replaces the values of key and gppkey by as many asterisks, comparing names without case:
// "?layer=3&KEY=abc" becomes "?layer=3&KEY=***". A URL without "?" comes back unchanged.
QString MaskUrlSecrets(const QString& url) {
    const int q = url.indexOf(u'?');
    if (q < 0) return url;
    QStringList parts = url.mid(q + 1).split(u'&');
    for (QString& part : parts) {
        const int eq = part.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = part.left(eq).toLower();
        if ((name == QLatin1String("key") || name == QLatin1String("gppkey")) && eq + 1 < part.size())
            part = part.left(eq + 1) + QString(part.size() - eq - 1, u'*');
    }
    return url.left(q + 1) + parts.join(u'&');
}

// Path separators and other special characters become "_", so "Topo/1: A" gives "Topo_1_ A" and
// the result stays a single path component. An empty result means the name is unusable, and
// callers must test for it.
QString SafeFileNamePart(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u' ' || c == u'-' || c == u'_' || c == u'.' || (c.isLetterOrNumber() && c.unicode() > 127);
        safe += keep ? c : u'_';
    }
    safe = safe.trimmed();
    // "." and ".." consist of permitted characters but would name a folder itself or its parent,
    // so they are refused.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) return {};
    return safe;
}

void TWgs84Box::ComputeCorners() {
    Valid = false;
    // Valid stays false when either corner is missing, and the numbers are then not to be used.
    if (LowerCornerText.isEmpty() || UpperCornerText.isEmpty()) return;
    const auto pair = [](const QString& text, double& a, double& b) {
        const QStringList n = text.simplified().split(u' ', Qt::SkipEmptyParts);
        // Exactly two numbers are needed, longitude first: "5.9 47.3" as the lower corner gives
        // LonMin 5.9 and LatMin 47.3.
        if (n.size() != 2) return false;
        bool okA = false, okB = false;
        a = n[0].toDouble(&okA);
        b = n[1].toDouble(&okB);
        return okA && okB;
    };
    Valid = pair(LowerCornerText, LonMin, LatMin) && pair(UpperCornerText, LonMax, LatMax);
}

// --- The INI reader and writer ---

namespace {

QString SectionName(const QString& line) {
    const QString t = line.trimmed();
    // "[ Abc ]" gives "Abc". An empty result means the line is no section header, which also holds
    // for "[]".
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']')) return {};
    return t.mid(1, t.size() - 2).trimmed();
}

QStringList IniLines(const QByteArray& text) {
    QByteArray data = text;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QString s = QString::fromUtf8(data);
    // The pairs must be replaced before the single "\r"; otherwise each Windows line end would
    // give an extra empty line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s.split(u'\n');
}

}  // namespace

QString TIniSection::Value(const QString& key) const {
    for (const auto& [k, v] : Values)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// Without the section the result is empty; with a section that has no keys it is a TIniSection
// without values, so callers can tell the two apart.
std::optional<TIniSection> ReadIniSection(const QByteArray& text, const QString& section) {
    std::optional<TIniSection> result;
    bool inside = false;
    for (const QString& line : IniLines(text)) {
        const QString name = SectionName(line);
        if (!name.isEmpty()) {
            inside = name.compare(section, Qt::CaseInsensitive) == 0;
            // Created only at the first matching header. A later section of the same name adds its
            // keys to the same result.
            if (inside && !result) result.emplace();
            continue;
        }
        if (!inside) continue;
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';')) continue;
        // Only the first "=" separates, so a URL keeps the ones in its query: "Url=a?b=1" gives
        // the key "Url" and the value "a?b=1".
        const int eq = t.indexOf(u'=');
        if (eq <= 0) continue;
        const QString key = t.left(eq).trimmed();
        bool seen = false;
        for (const auto& kv : result->Values)
            seen = seen || kv.first.compare(key, Qt::CaseInsensitive) == 0;
        // The first of several equal keys wins, compared without case.
        if (!seen) result->Values.emplace_back(key, t.mid(eq + 1).trimmed());
    }
    return result;
}

// Returns the whole file text with one section rewritten: the lines before it, the header, the
// given values, the section's other keys, then the lines after it. If the section is missing, it
// is added at the end.
QByteArray WriteIniSection(const QByteArray& text, const QString& section,
                           const std::vector<std::pair<QString, QString>>& values) {
    QStringList before, after, kept;
    bool inside = false, found = false;
    for (const QString& line : IniLines(text)) {
        const QString name = SectionName(line);
        if (!name.isEmpty()) {
            // Only the first section of this name is replaced; a second one is kept as ordinary
            // text in the part after it.
            inside = !found && name.compare(section, Qt::CaseInsensitive) == 0;
            if (inside) {
                found = true;
                continue;
            }
        }
        if (inside) {
            const int eq = line.indexOf(u'=');
            if (eq <= 0) continue;
            const QString key = line.left(eq).trimmed();
            const bool written = std::any_of(values.begin(), values.end(), [&](const auto& kv) {
                return kv.first.compare(key, Qt::CaseInsensitive) == 0;
            });
            // Keys the program does not write survive a save. Lines of the section without a key,
            // such as blank ones, are dropped.
            if (!written) kept << line.trimmed();
        } else {
            (found ? after : before) << line;
        }
    }
    while (!before.isEmpty() && before.last().trimmed().isEmpty()) before.removeLast();
    // The blank lines at the end of each part were removed because splitting leaves an empty piece
    // after the last line break; keeping it would lengthen the file at every save.
    QString out;
    for (const QString& l : before) out += l + QStringLiteral("\r\n");
    out += u'[' + section + QStringLiteral("]\r\n");
    for (const auto& [k, v] : values) {
        QString value = v;
        value.remove(u'\r').remove(u'\n');  // a line break would start a key of its own
        out += k + u'=' + value + QStringLiteral("\r\n");
    }
    for (const QString& l : kept) out += l + QStringLiteral("\r\n");
    while (!after.isEmpty() && after.last().trimmed().isEmpty()) after.removeLast();
    for (const QString& l : after) out += l + QStringLiteral("\r\n");
    return out.toUtf8();
}

// --- The server ---

TWmsServer::TWmsServer(const QString& name, const QString& url_, const QString& getMapBaseUrl_,
                       const QString& version_, const QString& login_, const QString& pwd_,
                       const QString& tokenServerUrl_, const QString& key_, TServiceType type)
    : Name(name), url(url_), getMapBaseUrl(getMapBaseUrl_), login(login_), pwd(pwd_),
      tokenServerUrl(tokenServerUrl_), key(key_), serviceType(type), version(version_) {}

// Forgets what was read from the server's capabilities and the choices made in it, with every
// index back at -1. The name, addresses and login data stay.
void TWmsServer::Init() {
    LayerList.clear();
    FormatList.clear();
    SrsList.clear();
    SrsIndex = -1;
    Wmts.GetCapabilitiesLink.clear();
    Wmts.GetTileLink.clear();
    Wmts.Layers.clear();
    Wmts.LayerIndex = -1;
    Wmts.ActLayer = {};
    Wmts.ActImageFormat.clear();
    Wmts.TileMatrixSets.clear();
    Wmts.TileMatrixSetIndex = -1;
    Wmts.ActTileMatrixSet = {};
}

// Brings both addresses to a form to which request parameters can simply be appended:
// "a?Service=WMS&map=x" with the key K becomes "a?map=x&key=K".
void TWmsServer::CheckAndCleanUrl() {
    for (QString* u : {&url, &getMapBaseUrl}) {
        QString& U = *u;
        // An empty URL stays empty: a lone key parameter is no address, and
        // would fetch a token for nothing.
        if (U.isEmpty()) continue;
        {
            const int q = U.indexOf(u'?');
            if (q < 0) {
                U += u'?';
            } else if (q > 0) {
                // The query is cut off and rebuilt from the parts worth keeping. Service, Version
                // and Request are left out, as are parts without "=".
                const QStringList parts = U.mid(q + 1).split(u'&');
                U.truncate(q + 1);
                for (const QString& part : parts) {
                    if (!part.contains(u'=') || part.contains(QLatin1String("Service=")) ||
                        part.contains(QLatin1String("Version=")) || part.contains(QLatin1String("Request=")))
                        continue;
                    if (!U.endsWith(u'?')) U += u'&';
                    U += part;
                }
            }
        }
        CheckUrlKeyToken(U);
        // Runs last, so that it also tidies what the key or token step has joined.
        U = TidyQuery(U);
    }
}

void TWmsServer::CheckUrlKeyToken(QString& u) {
    // A token server takes precedence: the key then goes only to that server and the URL gets the
    // token. A URL that already has a gppkey is left alone and causes no new request.
    if (!tokenServerUrl.isEmpty() && !u.contains(QLatin1String("gppkey"))) {
        token = GetToken();
        // After a failed request the URL stays without a token; GetToken has already shown the
        // error.
        if (!token.isEmpty()) {
            AppendUrlSeparator(u);
            u += QStringLiteral("gppkey=") + token;
        }
    } else if (tokenServerUrl.isEmpty() && !key.isEmpty() && !u.contains(QLatin1String("key")) && !u.contains(key)) {
        AppendUrlSeparator(u);
        u += QStringLiteral("key=") + key;
    }
}

QString TWmsServer::GetToken() {
    if (tokenServerUrl.isEmpty()) return {};
    // The key is percent-encoded, so that a "&" or "+" in it cannot be read as part of the query.
    const QString request = tokenServerUrl + QStringLiteral("/getToken?key=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(key)) + QStringLiteral("&output=raw");
    QByteArray body;
    bool ok = false;
    if (WmsTokenRequestHook) ok = WmsTokenRequestHook(request, body);
    if (!ok) {
        ErrorMessage(s_ErrorWms + QStringLiteral(": token server not available. "), MaskUrlSecrets(request), 0);
        return {};
    }
    // Trimmed because the raw answer may end in a line break, which would otherwise land in the
    // URL.
    return QString::fromUtf8(body).trimmed();
}

// Looks up the matrix set named by the layer's first link; further links are not considered. 0
// means that the layer has no link or the set is not in the list.
int32_t TWmsServer::GetSuportedCrs(const TWmtsLayer& layer) const {
    if (layer.TileMatrixSetLink.empty()) return 0;
    for (const TTileMatrixSet& set : Wmts.TileMatrixSets)
        if (set.Identifier == layer.TileMatrixSetLink.front().TileMatrixSetIdentifier) return set.SupportedCRS;
    return 0;
}

// Sets TemporaryFolder and returns it. It ends in "/", so file names can be appended directly, and
// it is empty on failure, which the cache functions treat as a cache without tiles.
QString TWmsServer::MakeTemporaryFolder() {
    const QString safe = SafeFileNamePart(Name);
    const QString temp = Platform::TempFolder();
    if (safe.isEmpty() || temp.isEmpty()) return TemporaryFolder = {};
    const QString folder = QDir(temp).absoluteFilePath(safe);
    if (!QDir().mkpath(folder)) return TemporaryFolder = {};
    return TemporaryFolder = folder + u'/';
}

// --- The tile cache ---

void TWmts::SetActLayer(int32_t index) {
    LayerIndex = index;
    // An index out of range, such as -1 for none, changes only LayerIndex; ActLayer keeps its
    // earlier value, so test the index first.
    if (index >= 0 && index < int32_t(Layers.size())) ActLayer = Layers[size_t(index)];
}

void TWmts::SetActTileMatrixSet(int32_t index) {
    TileMatrixSetIndex = index;
    if (index >= 0 && index < int32_t(TileMatrixSets.size())) ActTileMatrixSet = TileMatrixSets[size_t(index)];
}

namespace {

// Calls f(folder descriptor, name) for every regular file below the folder
// named name in parent. Links are not followed; d_type spares a stat per
// entry, which is what makes a walk over 100,000 tiles fast.
template <class F>
void WalkFiles(int parent, const char* name, F& f, int depth) {
    // Opening relative to the parent's descriptor avoids building a full path for each folder.
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // From here on the stream owns the descriptor and closedir closes both; only when fdopendir
    // fails must it be closed by hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (const dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        unsigned char type = e->d_type;
        // Some file systems do not fill in the type, so the entry is examined itself. DT_LNK then
        // stands for everything that is neither folder nor file, and is skipped below.
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        }
        // Each level keeps a descriptor open while its subfolders are walked, so the depth limit
        // also bounds the number of open folders.
        if (type == DT_DIR && depth < 64) WalkFiles(dirfd(dir), e->d_name, f, depth + 1);
        else if (type == DT_REG) f(dirfd(dir), e->d_name);
    }
    closedir(dir);
}

template <class F>
void WalkFiles(const QString& folder, F&& f) {
    if (folder.isEmpty()) return;
    // AT_FDCWD makes the first call behave like a plain open; an absolute folder does not depend
    // on it.
    WalkFiles(AT_FDCWD, QFile::encodeName(folder).constData(), f, 0);
}

// The length test comes first, so the comparison cannot begin before the name: for "12.PNG" and
// ".png" it starts at character 2 of 6.
bool EndsWithNoCase(const char* name, size_t length, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return length >= n && strcasecmp(name + length - n, suffix) == 0;
}

// Visits folder/x/TileCache for each direct subfolder x and goes no deeper.
template <class F>
void ForEachTileCache(const QString& folder, F&& f) {
    if (folder.isEmpty()) return;
    const QDir top(folder);
    for (const QString& sub : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString cache = top.filePath(sub) + QStringLiteral("/TileCache");
        // A subfolder that is a link is passed over, so ClearCache does not delete a cache reached
        // through it.
        if (QFileInfo(cache).isDir() && !QFileInfo(top.filePath(sub)).isSymLink()) f(cache);
    }
}

}  // namespace

// Walks everything below the folder, whereas CacheSize looks only into the TileCache folders, so
// the two can cover different files.
uint64_t TWmts::CountTiles(const QString& folder) {
    uint64_t count = 0;
    WalkFiles(folder, [&](int, const char* name) {
        const size_t length = std::strlen(name);
        // The merged view images are named wmts.png and wmts.jpeg.
        if ((EndsWithNoCase(name, length, ".png") && strcasecmp(name, "wmts.png") != 0) ||
            (EndsWithNoCase(name, length, ".jpeg") && strcasecmp(name, "wmts.jpeg") != 0))
            ++count;
    });
    return count;
}

uint64_t TWmts::CacheSize(const QString& folder) {
    uint64_t size = 0;
    ForEachTileCache(folder, [&](const QString& cache) {
        WalkFiles(cache, [&](int dir, const char* name) {
            struct stat st {};
            // A file that vanished since the folder was read fails here and is simply not counted.
            // The sum is of file lengths, not of disk blocks used.
            if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_size > 0) size += uint64_t(st.st_size);
        });
    });
    return size;
}

void TWmts::ClearCache(const QString& folder) {
    ForEachTileCache(folder, [](const QString& cache) {
        // Removes the TileCache folder itself with its contents. Files beside it stay, and a
        // failure is reported without stopping the remaining caches.
        if (!QDir(cache).removeRecursively())
            ReportFailure(QStringLiteral("TWmts.ClearMemoryCache"), QDir::toNativeSeparators(cache));
    });
}

uint64_t TWmts::GetNumberOfTilesInMemoryCache() {
    return WmsWmts.ActServer ? CountTiles(WmsWmts.ActServer->TemporaryFolder) : 0;
}
uint64_t TWmts::GetMemoryCacheSizeInByte() {
    return WmsWmts.ActServer ? CacheSize(WmsWmts.ActServer->TemporaryFolder) : 0;
}
void TWmts::ClearMemoryCache() {
    if (WmsWmts.ActServer) ClearCache(WmsWmts.ActServer->TemporaryFolder);
}

// --- The server list ---

std::unique_ptr<TSecretStore> MakeFileSecretStore(const QString& fileName) {
    return std::make_unique<TFileSecretStore>(fileName);
}

std::unique_ptr<TSecretStore> MakeDefaultSecretStore() {
    // The test runs a real keyring job and waits for it, which is why Secrets() puts it off until
    // a secret is needed.
    if (KeyringAvailable()) return std::make_unique<TKeyringSecretStore>();
    // Without a private data folder the store keeps nothing (an empty name
    // opens no file) rather than writing beside the working folder.
    const QString data = Platform::UserDataFolder();
    return MakeFallbackSecretStore(data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Wms/secrets")));
}

std::unique_ptr<TSecretStore> MakeFallbackSecretStore(const QString& fileName) {
    // The flag makes this store tell the user once where the secrets are kept; MakeFileSecretStore
    // gives the same store without the notice.
    return std::make_unique<TFileSecretStore>(fileName, true);
}

TSecretStore& TWmsWmts::Secrets() {
    if (!SecretStore) SecretStore = MakeDefaultSecretStore();
    return *SecretStore;
}

QString TWmsWmts::GetUserPath(bool /*isZelkStart*/) {
    // No earlier generation's folder is copied in: it would bring back the
    // servers the user removed.
    const QString data = Platform::UserDataFolder();
    if (data.isEmpty()) return {};
    const QString path = QDir(data).filePath(QStringLiteral("Wms")) + u'/';
    // A failure is only reported and the path is still returned, so LoadIniFiles checks for itself
    // that the folder exists.
    if (!QDir().mkpath(path)) InternalErrorMessage(QStringLiteral("TWmsWmts.GetUserPath"), path);
    // The fallback secrets file lives here: the folder is the user's alone.
    else if (!MakeOwnerOnlyFolder(path)) SilentErrorLog(QStringLiteral("TWmsWmts.GetUserPath: cannot make private ") + path);
    return path;
}

QString TWmsWmts::IniFileName(const QString& folder, const QString& serverName) {
    const QString safe = SafeFileNamePart(serverName);
    // An empty result means there is no usable file. Callers must stop there, since an empty safe
    // name would give just ".ini".
    if (folder.isEmpty() || safe.isEmpty()) return {};
    return QDir(folder).filePath(safe + QStringLiteral(".ini"));
}

void TWmsWmts::LoadIniFiles(bool isZelkStart) {
    // Cleared before the list, because the pointer refers to a server that the list is about to
    // destroy. After loading no server is active until SetActServer is called.
    WmsWmts.ActServer = nullptr;
    WmsWmts.ServerIndex = -1;
    WmsWmts.ServiceList.clear();
    const QString folder = GetUserPath(isZelkStart);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    // Sorted by name, so it is predictable which of two files with the same server name is kept:
    // the first.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString& fileName : files) {
        QFile file(QDir(folder).filePath(fileName));
        if (!file.open(QIODevice::ReadOnly)) {
            InternalErrorMessage(QStringLiteral("TWmsWmts.LoadIniFiles(") + fileName + u')', file.errorString());
            continue;
        }
        // Reads at most 1,048,576 bytes, so an oversized file cannot fill the memory.
        const auto section = ReadIniSection(file.read(1 << 20), Section);
        if (!section) continue;
        const QString name = section->Value(QStringLiteral("Name"));
        const QString url = section->Value(QStringLiteral("Url"));
        if (name.isEmpty() || url.isEmpty()) continue;
        const bool duplicate = std::any_of(WmsWmts.ServiceList.begin(), WmsWmts.ServiceList.end(),
                                           [&](const auto& s) { return s->Name.compare(name, Qt::CaseInsensitive) == 0; });
        if (duplicate) continue;
        QString version = section->Value(QStringLiteral("Version"));
        if (version.isEmpty()) version = QStringLiteral("1.3.0");
        WmsWmts.ServiceList.push_back(std::make_unique<TWmsServer>(
            name, url, section->Value(QStringLiteral("GetMapUrl")), version, section->Value(QStringLiteral("Login")),
            ReadSecret(name, "Pwd", section->Value(QStringLiteral("Pwd"))),
            section->Value(QStringLiteral("TokenServerUrl")),
            ReadSecret(name, "Key", section->Value(QStringLiteral("Key"))),
            ServiceTypeFromText(section->Value(QStringLiteral("ServiceType")))));
    }
}

// Saves the active server only, and does nothing when there is none. Any failure ends in one
// message, and the caller gets no result.
void TWmsWmts::SaveToIni() {
    TWmsServer* s = WmsWmts.ActServer;
    if (!s) return;
    const QString fileName = IniFileName(GetUserPath(false), s->Name);
    try {
        if (fileName.isEmpty()) throw std::runtime_error("The server name gives no file name.");
        std::vector<std::pair<QString, QString>> values;
        values.emplace_back(QStringLiteral("Name"), s->Name);
        values.emplace_back(QStringLiteral("Url"), TidyQuery(s->url));
        if (!s->getMapBaseUrl.isEmpty()) values.emplace_back(QStringLiteral("GetMapUrl"), TidyQuery(s->getMapBaseUrl));
        values.emplace_back(QStringLiteral("Version"), s->version);
        values.emplace_back(QStringLiteral("Login"), s->login);
        // StoreSecret throws when the store refuses the value. That happens before the file is
        // opened for writing, so the existing INI file stays as it was.
        values.emplace_back(QStringLiteral("Pwd"), StoreSecret(s->Name, "Pwd", s->pwd));
        values.emplace_back(QStringLiteral("TokenServerUrl"), s->tokenServerUrl);
        values.emplace_back(QStringLiteral("Key"), StoreSecret(s->Name, "Key", s->key));
        values.emplace_back(QStringLiteral("ServiceType"), ServiceTypeToText(s->serviceType));
        QByteArray old;
        {
            // The block closes the old file before it is replaced. A missing file leaves the text
            // empty, and WriteIniSection then creates the section.
            QFile in(fileName);
            if (in.open(QIODevice::ReadOnly)) old = in.read(1 << 20);
        }
        QSaveFile out(fileName);
        if (!out.open(QIODevice::WriteOnly) || out.write(WriteIniSection(old, Section, values)) < 0 || !out.commit())
            throw std::runtime_error(out.errorString().toStdString());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TWmsWmts.SaveToIni"),
                             fileName + u'\n' + QString::fromUtf8(e.what()));
    }
}

void TWmsWmts::DeleteIni(const QString& serverName) {
    const QString fileName = IniFileName(GetUserPath(false), serverName);
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return;
    if (!QFile::remove(fileName)) InternalErrorMessage(QStringLiteral("TWmsWmts.DeleteIni"), fileName);
    // The secrets go with the file, unless a server of that name (another
    // case) still uses them.
    const bool stillUsed = std::any_of(WmsWmts.ServiceList.begin(), WmsWmts.ServiceList.end(), [&](const auto& s) {
        // The exact name is excluded, so the answer is the same whether or not the deleted server
        // is still in the list.
        return s->Name.compare(serverName, Qt::CaseInsensitive) == 0 && s->Name != serverName;
    });
    if (!stillUsed && SecretStore) {
        SecretStore->Remove(SecretKey(serverName, "Pwd"));
        SecretStore->Remove(SecretKey(serverName, "Key"));
    }
}

void TWmsWmts::DeleteLogFile() {
    const QString temp = Platform::TempFolder();
    if (temp.isEmpty()) return;
    // Sets the log's path even when no log exists yet, so the call prepares the name as well as
    // removing an old file.
    WmsWmts.LogFilename = QDir(temp).filePath(QStringLiteral("wms_log.txt"));
    if (QFileInfo::exists(WmsWmts.LogFilename) && !QFile::remove(WmsWmts.LogFilename))
        InternalErrorMessage(QStringLiteral("TWmsWmts.DeleteLogFile.Filname:"),
                             u'\'' + WmsWmts.LogFilename + u'\'');
}

bool TWmsWmts::SetActServer(int32_t index) {
    // The active server stays the same while a message box is open; callers must expect false for
    // this reason too.
    if (MessageBoxShowing) return false;
    if (index >= 0 && index < int32_t(WmsWmts.ServiceList.size())) {
        WmsWmts.ActServer = WmsWmts.ServiceList[size_t(index)].get();
        WmsWmts.ServerIndex = index;
        return true;
    }
    // A wrong index is reported as an internal error and leaves the current server active. The
    // overload by name returns false silently instead.
    InternalErrorMessage(QStringLiteral("WmsWmtsSys.TWmsWmts.SetActServer.Itemindex"));
    return false;
}

bool TWmsWmts::SetActServer(const QString& name) {
    if (MessageBoxShowing) return false;
    for (size_t i = 0; i < WmsWmts.ServiceList.size(); ++i)
        if (WmsWmts.ServiceList[i]->Name == name) {
            WmsWmts.ActServer = WmsWmts.ServiceList[i].get();
            WmsWmts.ServerIndex = int32_t(i);
            return true;
        }
    return false;
}
