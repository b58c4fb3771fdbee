// CsUploadToSportIdentCenter.h — the upload of a course-setting project to
// its SPORTident Center event: the files it makes, the check against the
// event's files and index, the upload with its fresh index.json, and the
// settings the project keeps for it. Runs headless; the dialog calls it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <QDateTime>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TCsCommunicationAPISportIdentCenterClass;
class TKmd;

// One file of an upload.
struct TUploadFile {
    QString Filename;     // in the upload folder and under zelk/ on the service
    QString HashLocal;
    QString HashServer;
    QString RevisionId;
};

struct TUploadFiles {
    TUploadFile CoursesXml, CoursesKmd;
    std::vector<TUploadFile> MapKmdList;
    TUploadFile CoursesSvgZip;
    std::vector<TUploadFile> CourseMapsPdf;
    TUploadFile MapPng, ControlDescriptionSymbolsSvg, IndexJson;
};
extern TUploadFiles UploadFiles;

// The fixed names, the other fields cleared; the background-map copies
// emptied. The PDF list is left to the PDF preparation.
void InitUploadFiles();

namespace CsUploadToSportIdentCenter {

// The check's outcome, as the status line shows it.
enum TCheckKind : int32_t {
    NotChecked = 0,
    NoUploadsYet = 1,
    NotUpToDate = 2,
    FileListFailed = 3,
    UpToDate = 4,
};
// "Upload" is offered after a check that found something to send.
inline bool UploadAllowed(int32_t kind) { return kind >= NoUploadsYet && kind <= FileListFailed; }

// What the user chose to send.
struct TSelection {
    bool CourseDataAndMap = false;
    bool Backup = true;            // copies of the map files
    bool PdfCourseMaps = false;
    int32_t ResolutionDpi = 600;
    LRect Extent{};
};

// The project's settings, parameter string type 1087.
struct TSettings {
    uint32_t SelectedEventId = 0;
    QString Username;
    LRect Extent{};
    int32_t ResolutionDpi = 600;
    bool CourseDataOnly = false;
    bool Backup = true;
    bool PdfCourseMaps = false;
};
TSettings ReadSettings(const QString& ps);
QString WriteSettings(const TSettings& s);

// A background map file copied for the upload, for the confirmation.
struct TMapCopy {
    QString Source;       // the file on disk
    QString Filename;     // map-N.kmd
    qint64 Size = 0;
};

// Copies the visible background maps of kmd that are map files into folder
// as map-N.kmd (N counting the copies of the whole walk), with their fingerprints,
// and walks into each once; entered holds the canonical paths of the files
// already entered (the starting document's included).
void GetKmdMapListRecursive(TKmd& kmd, const QString& folder, QStringList& entered, std::vector<TMapCopy>& copies,
                            QStringList& log);

// The interface's part of the preparation: a map without grid or real-world
// coordinates is offered the coordinate-system dialog; true when it now has them.
extern std::function<bool()> ChooseCoordinateSystemHook;

// Makes every file of the selection anew in folder (ending in "/") for the
// current document; copies gets the background maps copied. False when
// nothing could be prepared.
bool PrepareUpload(const TSelection& selection, const QString& folder, std::vector<TMapCopy>& copies, QStringList& log);

// The name-to-revision list of an index: the string at path "<name>.revisionId",
// empty revisions left out. Anything else in the document is ignored.
std::map<QString, QString> IndexRevisions(const QJsonDocument& index);

// Compares the prepared files with the event's: sets each file's HashServer
// and, when up to date, RevisionId; returns the check kind. errorMessage is
// the client's message when the file list could not be had.
int32_t CheckDataOnServer(TCsCommunicationAPISportIdentCenterClass& sic, uint32_t eventId, const TSelection& selection,
                          QStringList& log, QString& errorMessage);

// The index text of the given members in order, indented, lines ending in
// CR LF, one CR LF after the closing brace.
QString IndexJsonText(const std::vector<std::pair<QString, QString>>& members);
// SHA-1 over the text's UTF-16LE bytes, 40 hexadecimal digits.
QString IndexJsonFingerprint(const QString& text);

// Asked before background map copies are sent the first time; false keeps
// them back (they get no index member). Without it they are kept back.
using TConfirmMapCopies = std::function<bool(const std::vector<TMapCopy>& first)>;

// Sends every file the check found missing or changed, in upload order,
// then index.json listing each file sent or up to date. errors gets one
// text per failed file; indexText the index written.
void UploadData(TCsCommunicationAPISportIdentCenterClass& sic, uint32_t eventId, const TSelection& selection,
                const QString& folder, const std::vector<TMapCopy>& copies, const TConfirmMapCopies& confirm,
                QStringList& log, QStringList& errors, QString& indexText);

// The "Last upload" line of the event.
QString LastUploadText(TCsCommunicationAPISportIdentCenterClass& sic, uint32_t eventId);

}
