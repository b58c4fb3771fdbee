// GeodataProcessingData.h — the geodata chain of a new map: a filled settings
// record turns a country's open data (downloads, elevation tiles, point
// clouds, shape zips, GeoPackage files, map-file zips, background rasters)
// into the content of the current document. Headless: the wizard fills the
// record, installs the status listener and calls Command.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "symbols/SymbolSys.h"

namespace GeodataProcessingData {

struct TShapeImportFieldName {
    QString ShapeFilename;
    QString Fieldname;
    friend bool operator==(const TShapeImportFieldName&, const TShapeImportFieldName&) = default;
};

// Map type codes: the tens digit the data source, the unit digit the map type.
enum TNewMapType : int32_t {
    nmOsm = 10, nmWorldIsom2017 = 11, nmWorldIssprom2019 = 12,
    nmChIsom2017 = 20, nmChIssprom2019 = 21, nmChAvBasisplan = 22,
    nmFiIsom2017 = 30, nmFiIssprom2019 = 31, nmFiMaastokartta = 32,
    nmGbIsom2017 = 40, nmGbIssprom2019 = 41,
    nmSeIsom2017 = 50, nmSeIssprom2019 = 51,
    nmEsIsom2017 = 60, nmEsIssprom2019 = 61,
};

struct TNewMapSettings {
    int32_t MapType = 0;
    TIofSpecification IofSpecification = spUndefined;
    int32_t EastingMin = 0, EastingMax = 0, NorthingMin = 0, NorthingMax = 0;   // whole metres, computed
    TFPoint UpperLeftMeter, UpperRightMeter, LowerLeftMeter, LowerRightMeter;  // grid metres
    TFPoint UpperRightWgs, LowerLeftWgs;                                        // x longitude, y latitude
    uint32_t UpperLeftIndex = 0, UpperRightIndex = 0, LowerRightIndex = 0, LowerLeftIndex = 0;
    QString ShapePrefix;
    QString DatabaseFieldname;
    QString TemporaryFileDirectory;   // scratch folder of the current item
    QString DownloadDirectory;        // download folder of the run
    QStringList ImportTemplateFileList;
    QString CrtFilename;
    QString CH_Gemeinde, CH_Berirk, CH_Kanton;
    int32_t SE_TopographicMapType = 0;
    LRect CroppingRectangle{};        // map coordinates, computed
    QStringList LasIndexList;
    QStringList LasFileList;
    QStringList GpkgFileList;
    QStringList ShapeZipFileList;
    std::vector<TShapeImportFieldName> ShapeImportFileList;
    std::vector<TShapeImportFieldName> ShapeImportExclusive;
    QStringList KmdZipFileList;
    QStringList DtmZipFileList, DsmZipFileList;
    int32_t DtmDsmCellSize100 = 200;
    QStringList BackgroundMapsLocalFileList;
    QStringList BackgroundMapsDownloadFileList;
    bool KeepDownloadedGeodata = false;
    bool OSM_CreatingContoursFromGoogleMapsApi = false, OSM_ImportOsmData = false;
    bool GB_ImportOsOpenMapLocalData = false;
    bool CreateContoursFromDtm = false;
    bool CH_ImportSwissTlm3DAmtlicheVermessung = false, CH_ImportSwissAlti3D = false;
    bool CH_ImportSwissSurface3D = false, CH_LoadSwissImage = false;
    bool CreateContoursFromLidar = false, CreateVegetationBaseMap = false;
    bool CreateVegetationHeightMap = false, CreateHillShading = false;
    std::vector<int32_t> SymbolHideList;
    std::vector<int32_t> SymbolToDeleteTopodata;
    std::vector<int32_t> ChangeToCornerPoint;
    QString FtpHost, FtpUsername, FtpPassword;

    // Empty lists and the default cell size of 2 m.
    void Init();
    void AddShapeImportFileList(const QString& shapeFilename, const QString& fieldname);
    void AddShapeImportExclusiveList(const QString& shapeFilename, const QString& fieldname);
    // Every list emptied (what the end of the chain does).
    void FreeLists();
};

// What the chain tells the program around it; each may stay empty.
struct TGeodataHooks {
    // The wizard's status line: function text and detail; without it the log.
    std::function<void(const QString& function, const QString& detail)> SetStatus;
    // A zip chosen by hand for a cadastral set that could not be downloaded;
    // false on Cancel.
    std::function<bool(const QString& title, const QString& filter, const QString& mask, QString& fileName)>
        OpenZipFileDialog;
    std::function<void()> ShowEntireMap;
    std::function<void(const QString& hint)> ShowHint;
    // The kept download folder shown in the file manager.
    std::function<void(const QString& folder)> OpenFolder;
    // Polled between requests and items: true ends the run's current request
    // and the chain (Escape in the wizard).
    std::function<bool()> Aborted;
    // The DEM wizard's "Create DTM" box, on when it is not installed.
    std::function<bool()> LasCreateDtm;
};
TGeodataHooks& Hooks();

// Hosts of the download endpoints, "https://host[:port]" without a final "/";
// settings with empty defaults: an empty host lists nothing of its kind.
struct TGeodataServers {
    QString GeodataServer;    // the program's own geodata server
    QString FederalServer;    // the Swiss federal geodata server
    QString FinnishServer;    // the Finnish open-data mirror
    QString LidarTileServer;  // the British LiDAR tile store
    QString SpanishServer;    // the Spanish map-feature service
    // The web map site of the new-map wizard (no download host of the chain).
    QString WebMapSite;
    // No download of the chain may grow beyond this (MiB).
    int32_t MaxDownloadMb = 8192;
    // Nor may the files unpacked from one archive (MiB).
    int32_t MaxExtractedMb = 65536;
    int64_t MaxDownloadBytes() const { return int64_t(std::max(MaxDownloadMb, 1)) << 20; }
    int64_t MaxExtractedBytes() const { return int64_t(std::max(MaxExtractedMb, 1)) << 20; }
    // A request without an answer head, or without data, fails after this.
    int32_t TimeoutMs = 60000;
    // The pause after each download and around a terrain tile's scratch folder.
    int32_t PauseMs = 100;
};
TGeodataServers& Servers();

// Every report of the last run, also written to the log: for the caller's
// summary and the tests.
const QStringList& RunReports();

// The text of an index file as UTF-8; a ".zip" is read from its one member.
QString GetIndexFile(const QString& fileName);

// Runs the chain on the current document. The record's lists are emptied
// afterwards in every case.
void Command(TNewMapSettings& settings);

// The chain's parts, for the country steps and the tests.

// Whole-metre extent outwards from the four corners.
void ComputeWholeMetreExtent(TNewMapSettings& s);
// The extent's corners in map coordinates of the current document.
void ComputeCroppingRectangle(TNewMapSettings& s);
// Every object cut to CroppingRectangle, then the optimiser.
void CropToExtent(TNewMapSettings& s);

// Last path part of a URL as a plain file name; empty when it is no safe name
// ("..", a separator, a control character, nothing).
QString SafeBaseNameOfUrl(const QString& url);
// Whether url is http(s) and its scheme, host and port are those of one of the
// non-empty server settings.
bool IsUrlOfConfiguredHost(const QString& url);

// The status line, or the log without a listener.
void SetStatus(const QString& function, const QString& detail);
// One report: log, script log and the run's list.
void Report(const QString& text);

}  // namespace GeodataProcessingData
