// WmsWmts.h — the user's WMS and WMTS map servers: one small settings file
// per server, the server record the capabilities readers fill, the cleaning
// of a server's URLs with its key or token, and the server's tile cache.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

enum TServiceType { stWMS, stWMTS };

// Only the exact text "WMTS" is a WMTS server.
TServiceType ServiceTypeFromText(const QString& text);
QString ServiceTypeToText(TServiceType type);
// Appends "&" unless the URL already ends with "?" or "&".
void AppendUrlSeparator(QString& url);
// The URL with the values of its key and gppkey parameters as asterisks:
// the form every shown or logged URL takes.
QString MaskUrlSecrets(const QString& url);
// A name made of a server, layer or matrix identifier for a folder or a file:
// letters, digits, blank, "-", "_" and "." kept, every other character "_".
// Empty when nothing usable is left ("", ".", "..").
QString SafeFileNamePart(const QString& name);

struct TIntRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TWmsLayer {
    bool loaded = false;
    int32_t id = 0;
    QString name, title, summary, style;
    TIntRect boundingBox;
    uint32_t ScaleMin = 0, ScaleMax = 0;
    QString spatialReferenceSystem;
};

struct TWgs84Box {
    QString LowerCornerText, UpperCornerText;
    bool Valid = false;
    double LonMin = 0, LatMin = 0, LonMax = 0, LatMax = 0;
    // Both corners from their texts ("longitude latitude"), only when both are there.
    void ComputeCorners();
};

struct TTileMatrixLimits {
    QString TileMatrixIdentifier;
    int32_t MinTileRow = 0, MaxTileRow = 0, MinTileCol = 0, MaxTileCol = 0;
};
struct TTileMatrixSetLink {
    QString TileMatrixSetIdentifier;
    std::vector<TTileMatrixLimits> TileMatrixLimits;
};
struct TDimension {
    QString Identifier, Default;
};
struct TResourceUrl {
    QString Format, Template;
};
struct TWmtsLayer {
    QString Title, Abstract;
    TWgs84Box WGS84BoundingBox;
    QString Identifier;
    QStringList Format;
    QString DefaultStyle;
    std::vector<TTileMatrixSetLink> TileMatrixSetLink;
    std::vector<TDimension> Dimension;
    std::vector<TResourceUrl> ResourceURLs;
};
struct TRealWorldBox {
    double EastingMin = 0, NorthingMin = 0, EastingMax = 0, NorthingMax = 0;
    TIntRect Rect;
};
struct TTileMatrix {
    QString Identifier;
    double ScaleDenominator = 0;
    double TopLeftEasting = 0, TopLeftNorthing = 0;
    int32_t TileWidth = 0, TileHeight = 0, MatrixWidth = 0, MatrixHeight = 0;
    double ResolutionMeter = 0;
};
struct TTileMatrixSet {
    QString Identifier;
    QString BoundingBoxCrs;
    TRealWorldBox BoundingBox;
    int32_t SupportedCRS = 0;
    std::vector<TTileMatrix> TileMatrix;
};

struct TWmts {
    QString GetCapabilitiesLink;
    QString GetTileLink;
    std::vector<TWmtsLayer> Layers;
    TWmtsLayer ActLayer;
    int32_t LayerIndex = -1;
    QString ActImageFormat;
    std::vector<TTileMatrixSet> TileMatrixSets;
    TTileMatrixSet ActTileMatrixSet;
    int32_t TileMatrixSetIndex = -1;

    void SetActLayer(int32_t index);
    void SetActTileMatrixSet(int32_t index);
    // The cache of the active server's temporary folder. 64 bits: a tile
    // cache passes 4 GiB easily.
    static uint64_t GetNumberOfTilesInMemoryCache();
    static uint64_t GetMemoryCacheSizeInByte();
    static void ClearMemoryCache();
    // The same on a given folder.
    static uint64_t CountTiles(const QString& folder);
    static uint64_t CacheSize(const QString& folder);
    static void ClearCache(const QString& folder);
};

class TWmsServer {
public:
    TWmsServer(const QString& name, const QString& url, const QString& getMapBaseUrl, const QString& version,
               const QString& login, const QString& pwd, const QString& tokenServerUrl, const QString& key,
               TServiceType type);
    TWmsServer() : TWmsServer({}, {}, {}, {}, {}, {}, {}, {}, stWMS) {}

    QString Name, url, getMapBaseUrl, login, pwd, tokenServerUrl, key, token;
    TServiceType serviceType = stWMS;
    QString version;
    QStringList SrsList;
    int32_t SrsIndex = -1;
    QString SrsString = QStringLiteral("CRS");
    TIntRect boundingBox;
    TWgs84Box boundingBoxWgs84;
    uint32_t ScaleMin = 0, ScaleMax = 0;
    int32_t MaxWidth = 0, MaxHeight = 0;
    std::vector<TWmsLayer> LayerList;
    QStringList FormatList;
    TWmts Wmts;
    QString TemporaryFolder;

    // Forgets the capabilities of the last connect.
    void Init();
    // Cleans url and getMapBaseUrl and adds the key or token parameter.
    void CheckAndCleanUrl();
    void CheckUrlKeyToken(QString& url);
    // Asks the token server for a token; empty on failure (reported).
    QString GetToken();
    // The first tile matrix set link's set's EPSG code, 0 when unknown.
    int32_t GetSuportedCrs(const TWmtsLayer& layer) const;
    // The server's folder in the program temporary folder, safe name,
    // created; empty when it cannot be made.
    QString MakeTemporaryFolder();
};

// Where the servers' passwords and keys are kept. The file holds only a
// marker; the value lives here.
class TSecretStore {
public:
    virtual ~TSecretStore() = default;
    virtual std::optional<QString> Read(const QString& key) = 0;
    virtual bool Write(const QString& key, const QString& value) = 0;
    virtual void Remove(const QString& key) = 0;
};

// The desktop's keyring, else a file only this user may read.
std::unique_ptr<TSecretStore> MakeDefaultSecretStore();
// A file of key=value lines with mode 0600, its folder (0700) made when the
// first secret is written.
std::unique_ptr<TSecretStore> MakeFileSecretStore(const QString& fileName);
// The same file as the store without a keyring: the first secret written
// tells the user, once, that no keyring was found and where the file lies.
std::unique_ptr<TSecretStore> MakeFallbackSecretStore(const QString& fileName);

struct TWmsWmts {
    TWmsServer* ActServer = nullptr;
    std::vector<std::unique_ptr<TWmsServer>> ServiceList;
    QString LogFilename;
    // The dialog's selected row, kept in step with ActServer.
    int32_t ServerIndex = -1;

    static void LoadIniFiles(bool isZelkStart);
    static void SaveToIni();
    static void DeleteIni(const QString& serverName);
    static void DeleteLogFile();
    static QString GetUserPath(bool isZelkStart);
    static bool SetActServer(int32_t index);
    static bool SetActServer(const QString& name);
    // The server file's name of a server name, inside the server folder.
    static QString IniFileName(const QString& folder, const QString& serverName);

    // The secret store the files' markers point into; made on first use.
    // Tests put a fake in its place.
    static TSecretStore& Secrets();
    static std::unique_ptr<TSecretStore> SecretStore;
};

extern TWmsWmts WmsWmts;

// The token request through the shared HTTP client, installed by the online
// part (InstallMapServiceHttpHooks); tests answer it without a network. The
// body and true on a status below 400. Null: no token.
extern bool (*WmsTokenRequestHook)(const QString& url, QByteArray& body);

// The value written for Pwd and Key whose secret lives in the secret store.
extern const QString WmsSecretMarker;

// The plain INI reader: one section's keys, in file order, value after the
// first "=" (commas stay in the value). Keys and sections compare without case.
struct TIniSection {
    std::vector<std::pair<QString, QString>> Values;
    QString Value(const QString& key) const;
};
std::optional<TIniSection> ReadIniSection(const QByteArray& text, const QString& section);
// Replaces (or appends) the section with values, keeping the section's other
// keys after them and every other section as it was.
QByteArray WriteIniSection(const QByteArray& text, const QString& section,
                           const std::vector<std::pair<QString, QString>>& values);
