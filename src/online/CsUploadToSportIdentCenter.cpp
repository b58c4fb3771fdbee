/*
 * Carries an upload through three stages that share the global UploadFiles. PrepareUpload writes
 * the files into a private folder and records their local fingerprints; CheckDataOnServer adds the
 * server's fingerprints and marks unchanged files by giving them a revision id; UploadData sends
 * the others and finishes with an index.json naming the revision of each file. The stages need
 * this order and the same selection, since each one relies on the fields filled before it.
 * LastUploadText reads only the index on the server and words it for the user, while ReadSettings
 * and WriteSettings turn the dialog's choices into a parameter string and back.
 */
#include "online/CsUploadToSportIdentCenter.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QThread>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsExportCdSvg.h"
#include "course/CsExportXmlIof3.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/CsSportIdentCenterHashFunctions.h"
#include "online/CsSportIdentCenterPrepareData.h"

TUploadFiles UploadFiles;

void InitUploadFiles() {
    // Besides setting the name this empties both fingerprints and the revision id, so what an
    // earlier server check found no longer counts.
    auto reset = [](TUploadFile& f, const char* name) { f = TUploadFile{QString::fromLatin1(name), {}, {}, {}}; };
    reset(UploadFiles.CoursesXml, "courses.xml");
    reset(UploadFiles.CoursesKmd, "courses.kmd");
    reset(UploadFiles.CoursesSvgZip, "courses-svg.zip");
    reset(UploadFiles.MapPng, "map-1.png");
    reset(UploadFiles.ControlDescriptionSymbolsSvg, "control-description-symbols.svg");
    reset(UploadFiles.IndexJson, "index.json");
    UploadFiles.MapKmdList.clear();
}

namespace CsUploadToSportIdentCenter {

// Asked when the document lacks real-world coordinates or a grid. Unset, or returning false, it
// makes PrepareUpload give up.
std::function<bool()> ChooseCoordinateSystemHook;

namespace {

void Report(const char* where, const QString& detail) {
    InternalErrorMessage(QLatin1String(where), QStringLiteral("\r\n") + detail);
}

void LogHash(QStringList& log, const TUploadFile& f) {
    log << f.Filename + QStringLiteral(" Hash L: ") + f.HashLocal;
}

// The files of the selection in upload order, index.json aside.
std::vector<TUploadFile*> SelectedFiles(const TSelection& s) {
    // The pointers lead into UploadFiles, partly into its vectors. They go stale as soon as
    // MapKmdList or CourseMapsPdf grows or is cleared, so the result is for immediate use.
    std::vector<TUploadFile*> files{&UploadFiles.CoursesXml};
    if (!s.CourseDataAndMap)
        return files;
    if (s.Backup) {
        files.push_back(&UploadFiles.CoursesKmd);
        for (TUploadFile& f : UploadFiles.MapKmdList)
            files.push_back(&f);
    }
    if (s.PdfCourseMaps)
        for (TUploadFile& f : UploadFiles.CourseMapsPdf)
            files.push_back(&f);
    files.push_back(&UploadFiles.CoursesSvgZip);
    files.push_back(&UploadFiles.MapPng);
    files.push_back(&UploadFiles.ControlDescriptionSymbolsSvg);
    return files;
}

QString EventText(uint32_t eventId) { return QString::number(eventId); }

// The folder's contents go, the folder itself stays: it was made for this
// user alone, and one made anew gets the ordinary rights. A missing one is
// made private.
bool EmptyPrivateFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        return QDir().mkpath(folder) &&
               QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool ok = true;
    // A link to a folder is removed as a link; removeRecursively would delete what lies behind it.
    // The removal stands to the left of "&& ok", so the remaining entries are still tried after
    // one has failed.
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        ok = (e.isDir() && !e.isSymLink() ? QDir(e.absoluteFilePath()).removeRecursively() : QFile::remove(e.absoluteFilePath())) && ok;
    return ok;
}

}  // namespace

TSettings ReadSettings(const QString& ps) {
    TSettings s;
    // A negative stored number becomes 0 before the cast; cast directly, -1 would turn into
    // 4294967295.
    s.SelectedEventId = uint32_t(std::max<int32_t>(0, GetIntField(ps, u'e', 0)));
    s.Username = GetStrField(ps, u'u').trimmed();
    s.Extent.x1 = GetIntField(ps, u'l', 0);
    s.Extent.y1 = GetIntField(ps, u'b', 0);
    s.Extent.x2 = GetIntField(ps, u'r', 0);
    s.Extent.y2 = GetIntField(ps, u't', 0);
    s.ResolutionDpi = GetIntField(ps, u'm', 600);
    s.CourseDataOnly = GetBoolField(ps, u'c', false);
    s.Backup = GetBoolField(ps, u'o', true);
    s.PdfCourseMaps = GetBoolField(ps, u'p', false);
    return s;
}

// The counterpart of ReadSettings: a field letter changed in one has to change in the other, or
// the stored value is replaced by the default on reading.
QString WriteSettings(const TSettings& s) {
    QString ps;
    SetIntField(ps, u'e', int32_t(s.SelectedEventId));
    SetStrField(ps, u'u', s.Username.trimmed());
    SetIntField(ps, u'l', s.Extent.x1);
    SetIntField(ps, u'b', s.Extent.y1);
    SetIntField(ps, u'r', s.Extent.x2);
    SetIntField(ps, u't', s.Extent.y2);
    SetIntField(ps, u'm', s.ResolutionDpi);
    SetBoolField(ps, u'c', s.CourseDataOnly);
    SetBoolField(ps, u'o', s.Backup);
    SetBoolField(ps, u'p', s.PdfCourseMaps);
    return ps;
}

void GetKmdMapListRecursive(TKmd& kmd, const QString& folder, QStringList& entered, std::vector<TMapCopy>& copies,
                            QStringList& log) {
    try {
        // A document without background maps, or with all of them hidden, contributes nothing, and
        // neither do the maps nested in it.
        if (!kmd.Bm || kmd.Bm->Hide)
            return;
        const TNumStringList& list = kmd.Bm->BackgroundMapList;
        for (int i = 0; i < list.Count(); ++i) {
            const QString& record = list.Strings(i);
            if (!BackgroundMapOptions::IsKmdBackgroundMap(record) || !GetBoolField(record, u's', false))
                continue;
            const QFileInfo source(BackgroundMapOptions::BackgroundMapFileName(kmd, record));
            if (!source.isFile())
                continue;
            TUploadFile f;
            // Numbered through the whole walk: by place in each document's own
            // list, a nested map's copy would overwrite an earlier one.
            f.Filename = QStringLiteral("map-") + QString::number(UploadFiles.MapKmdList.size() + 1) + QStringLiteral(".kmd");
            const QString target = folder + f.Filename;
            // QFile::copy refuses to overwrite an existing file.
            QFile::remove(target);
            if (!QFile::copy(source.absoluteFilePath(), target)) {
                Report("PrepareUpload.GetKmdMapListRecursive", source.absoluteFilePath());
                continue;
            }
            // Hashes the copy, which is the file that gets sent, so a later change to the source
            // does not matter.
            f.HashLocal = CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(target);
            UploadFiles.MapKmdList.push_back(f);
            // Filename ties this entry to the one in MapKmdList; UploadData uses it to find the
            // source of a copy it has to ask about.
            copies.push_back(TMapCopy{source.absoluteFilePath(), f.Filename, source.size()});
            LogHash(log, f);
            const QString canonical = source.canonicalFilePath();
            // Ends the recursion when maps refer to each other in a circle. The canonical path
            // makes links to one file count as the same map. A map listed twice is therefore
            // copied twice but opened only once.
            if (entered.contains(canonical))
                continue;
            entered << canonical;
            TKmd* sub = nullptr;
            // A map that cannot be opened keeps its copy in the upload; only its nested maps are
            // left out.
            if (!OpenKmd(source.absoluteFilePath(), source.absoluteFilePath(), true, false, sub, true) || !sub)
                continue;
            GetKmdMapListRecursive(*sub, folder, entered, copies, log);
            // The nested call catches standard exceptions itself, so one thrown there still leads
            // to this release.
            ReleaseMap(sub);
        }
    } catch (const std::exception& e) {
        Report("PrepareUpload.GetKmdMapListRecursive", QString::fromUtf8(e.what()));
    }
}

bool PrepareUpload(const TSelection& selection, const QString& folder, std::vector<TMapCopy>& copies, QStringList& log) {
    namespace P = CsSportIdentCenterPrepareData;
    namespace H = CsSportIdentCenterHashFunctions;
    copies.clear();
    try {
        if (!MapIsOpen || !CurrentKmd)
            return false;
        TKmd& kmd = *CurrentKmd;
        if (!kmd.ScaleCs || !kmd.ScaleCs->IsRealWorldAndGridDefined()) {
            ErrorMessage(s_NoRealWorldCoordinateAndOrCoordinateSystemError, QString(), 1335);
            if (!ChooseCoordinateSystemHook || !ChooseCoordinateSystemHook())
                return false;
        }
        InitUploadFiles();
        // Cleared at the start, or the cancelling of an earlier export would end this one at once.
        UserAbort = false;
        if (!EmptyPrivateFolder(folder)) {
            Report("PrepareUpload.Command", folder);
            return false;
        }
        log.clear();
        log << s_PrepareData;

        TUploadFile& xml = UploadFiles.CoursesXml;
        // The course data belongs to every selection, so its failure ends the preparation, whereas
        // a map copy that fails is just left out.
        if (!CsExportXmlIof3::CsExportXmlIof3File(selection.Extent, folder + xml.Filename, false, true, folder))
            return false;
        xml.HashLocal = H::GetHashFromIofXmlFile(folder + xml.Filename);
        LogHash(log, xml);
        // With course data alone the work is done here; SelectedFiles likewise returns nothing but
        // courses.xml in that case.
        if (!selection.CourseDataAndMap)
            return true;

        if (selection.Backup) {
            TUploadFile& copy = UploadFiles.CoursesKmd;
            QFile::remove(folder + copy.Filename);
            if (!QFile::copy(kmd.FileName, folder + copy.Filename)) {
                Report("PrepareUpload.Command", kmd.FileName);
                return false;
            }
            copy.HashLocal = H::GetHashFromBinaryFile(folder + copy.Filename);
            LogHash(log, copy);
            // Starts with the document itself, so a background map that refers back to it is not
            // opened and walked again.
            QStringList entered{QFileInfo(kmd.FileName).canonicalFilePath()};
            GetKmdMapListRecursive(kmd, folder, entered, copies, log);
        }
        if (selection.PdfCourseMaps) {
            std::vector<P::TCourseMapPdf> pdfs;
            P::DoPdfExport(selection.Extent, folder, pdfs);
            UploadFiles.CourseMapsPdf.clear();
            for (const P::TCourseMapPdf& p : pdfs) {
                UploadFiles.CourseMapsPdf.push_back(TUploadFile{p.Filename, p.HashLocal, {}, {}});
                LogHash(log, UploadFiles.CourseMapsPdf.back());
            }
        }
        // An aborted walk returns like a complete one, so without this test the remaining exports
        // would start with some PDFs absent.
        if (UserAbort)
            return false;
        TUploadFile& zip = UploadFiles.CoursesSvgZip;
        // DoCsSvgExport sets the archive's name itself, and it has to equal the one given in
        // InitUploadFiles. The svg subfolder exists only during this call.
        P::DoCsSvgExport(selection.Extent, folder, folder + QStringLiteral("svg/"), zip.HashLocal);
        LogHash(log, zip);
        TUploadFile& png = UploadFiles.MapPng;
        P::DoMapPngExport(selection.Extent, folder + png.Filename, selection.ResolutionDpi);
        // The export returns no result; if it left no readable picture, the fingerprint becomes
        // FallbackHash.
        png.HashLocal = H::GetHashFromPng(folder + png.Filename);
        LogHash(log, png);
        TUploadFile& cd = UploadFiles.ControlDescriptionSymbolsSvg;
        CsExportCdSvg::Command(folder + cd.Filename);
        cd.HashLocal = H::GetHashFromBinaryFile(folder + cd.Filename);
        LogHash(log, cd);
        return !UserAbort;
    } catch (const std::exception& e) {
        Report("PrepareUpload.Command", QString::fromUtf8(e.what()));
        return false;
    }
}

std::map<QString, QString> IndexRevisions(const QJsonDocument& index) {
    std::map<QString, QString> revisions;
    // Paths join member names with "." unescaped, so a member "a" holding
    // {"b.revisionId": ...} reads like "a.b" holding {"revisionId": ...}.
    std::function<void(const QJsonValue&, const QString&, int)> walk = [&](const QJsonValue& v, const QString& path,
                                                                             int depth) {
        // Bounds the recursion, so a deeply nested answer cannot exhaust the stack.
        if (depth > 64)
            return;
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                walk(it.value(), path.isEmpty() ? it.key() : path + u'.' + it.key(), depth + 1);
        } else if (v.isArray()) {
            const QJsonArray a = v.toArray();
            for (qsizetype i = 0; i < a.size(); ++i)
                walk(a[i], path + u'[' + QString::number(i) + u']', depth + 1);
        } else if (v.isString() && path.endsWith(QLatin1String(".revisionId"))) {
            // The 11 characters are ".revisionId". From {"courses.xml": {"revisionId": "7"}} comes
            // the path courses.xml.revisionId and so the entry courses.xml with value 7. A
            // revisionId at the top level has no dot before it and is passed over. Of two equal
            // paths the later value stays.
            const QString name = path.chopped(11);
            if (!v.toString().isEmpty() && !name.isEmpty())
                revisions[name] = v.toString();
        }
    };
    if (index.isObject())
        walk(index.object(), QString(), 0);
    return revisions;
}

// Compares the prepared files with the server's list and leaves the outcome in UploadFiles for
// UploadData. A file counts as current only if the server's file list and its index.json both
// confirm it.
int32_t CheckDataOnServer(TCsCommunicationAPISportIdentCenterClass& sic, uint32_t eventId, const TSelection& selection,
                          QStringList& log, QString& errorMessage) {
    errorMessage.clear();
    try {
        std::vector<TSIFileObject> files;
        if (!sic.GetFiles(EventText(eventId), files, errorMessage))
            return FileListFailed;
        if (files.empty())
            return NoUploadsYet;
        // Files without an index.json are answered like a failed listing, not like an event
        // without uploads.
        if (std::none_of(files.begin(), files.end(), [](const TSIFileObject& f) { return f.name == QLatin1String("index.json"); }))
            return FileListFailed;

        std::map<QString, QString> revisions;
        QJsonDocument index;
        QDateTime uploaded;
        QString indexMessage;
        int status = 0;
        // An index that cannot be fetched is no error here. The revisions stay empty, so no file
        // can pass the test below and the result is NotUpToDate.
        if (sic.GetIndexJSON(EventText(eventId), index, uploaded, indexMessage, status)) {
            log << QString() << QStringLiteral("*** index.json");
            revisions = IndexRevisions(index);
            for (const auto& [name, revision] : revisions)
                log << name + QStringLiteral(" | ") + revision;
        }

        log << QString() << QStringLiteral("*** CHECK DATA");
        bool allUpToDate = true;
        for (TUploadFile* f : SelectedFiles(selection)) {
            // Emptied first, because a filled revision id is the mark by which UploadData
            // recognises an unchanged file.
            f->RevisionId.clear();
            auto it = std::find_if(files.begin(), files.end(), [&](const TSIFileObject& s) { return s.name == f->Filename; });
            if (it == files.end()) {
                // An empty server fingerprint tells UploadData that the service does not have this
                // file, which decides whether the user is asked about a map copy.
                f->HashServer.clear();
                log << f->Filename + QStringLiteral(": file not on server");
                allUpToDate = false;
                continue;
            }
            f->HashServer = it->versionHash;
            const auto listed = revisions.find(f->Filename);
            // Equal content is not enough: the index must also name the revision the server holds
            // now. If the server has revision 8 of a file and the index still says 7, the file is
            // sent again and the new index gets its new revision. The test for an empty
            // fingerprint keeps two absent ones from counting as a match.
            if (f->HashServer == f->HashLocal && !f->HashLocal.isEmpty() && listed != revisions.end() &&
                listed->second == it->revisionID) {
                log << f->Filename + QStringLiteral(" Hash S: ") + f->HashServer + QStringLiteral(" (file up to date)");
                f->RevisionId = it->revisionID;
            } else if (!f->Filename.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
                log << f->Filename + QStringLiteral(" Hash S: ") + f->HashServer + QStringLiteral(" (file NOT up-to-date)");
                allUpToDate = false;
            }
        }
        // The index written for course data alone names only courses.xml. If the present one also
        // lists map-1.png, it has two entries and must be replaced, even though courses.xml itself
        // is current.
        if (!selection.CourseDataAndMap && allUpToDate && revisions.size() > 1) {
            log << QStringLiteral("index.json is not up-to-date!");
            return NotUpToDate;
        }
        return allUpToDate ? UpToDate : NotUpToDate;
    } catch (const std::exception& e) {
        Report("CheckDataOnServer", QString::fromUtf8(e.what()));
        return NotChecked;
    }
}

// Builds the text by hand because its exact layout enters the fingerprint and the members are to
// stay in upload order, while QJsonObject would sort them by name. Without members the result is
// {} and a line end.
QString IndexJsonText(const std::vector<std::pair<QString, QString>>& members) {
    auto quoted = [](const QString& text) {
        // Leaves the escaping to Qt: the string is written as an array of one element, and mid()
        // cuts off the two brackets.
        const QByteArray a = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(a.mid(1, a.size() - 2));
    };
    QString text = QStringLiteral("{");
    for (size_t i = 0; i < members.size(); ++i) {
        text += (i ? QStringLiteral(",\r\n  ") : QStringLiteral("\r\n  ")) + quoted(members[i].first) +
                QStringLiteral(": {\r\n    \"revisionId\": ") + quoted(members[i].second) + QStringLiteral("\r\n  }");
    }
    text += members.empty() ? QStringLiteral("}") : QStringLiteral("\r\n}");
    return text + QStringLiteral("\r\n");
}

QString IndexJsonFingerprint(const QString& text) {
    // The digest covers the UTF-16 units of the text, two bytes each, and not the UTF-8 file with
    // its byte-order mark that is sent. The file's own SHA-1 is therefore a different value.
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return QString();   // the program runs on little-endian machines only
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toUpper());
}

// Expects UploadFiles as CheckDataOnServer left it. Failures are gathered in errors and do not
// stop the remaining files; a file that failed is missing from the index text.
void UploadData(TCsCommunicationAPISportIdentCenterClass& sic, uint32_t eventId, const TSelection& selection,
                const QString& folder, const std::vector<TMapCopy>& copies, const TConfirmMapCopies& confirm,
                QStringList& log, QStringList& errors, QString& indexText) {
    errors.clear();
    indexText.clear();
    log << QString() << QStringLiteral("*** Upload data");
    std::vector<std::pair<QString, QString>> members;

    // Copies of other map files leave the computer only when the user agrees,
    // and are asked for once: when the service has none of them yet.
    std::vector<TMapCopy> first;
    for (const TUploadFile& f : UploadFiles.MapKmdList)
        if (f.HashServer.isEmpty() && f.RevisionId.isEmpty())
            for (const TMapCopy& c : copies)
                if (c.Filename == f.Filename)
                    first.push_back(c);
    // With nothing new to ask about, agreement is assumed. If there is something and no confirm
    // function was given, that counts as a refusal.
    const bool mapsAgreed = first.empty() || (confirm && confirm(first));

    auto upload = [&](TUploadFile& f) {
        // An unchanged file is not sent but still enters members; otherwise the new index would
        // drop it.
        if (f.HashLocal == f.HashServer && !f.RevisionId.isEmpty()) {
            members.emplace_back(f.Filename, f.RevisionId);
            return;
        }
        const QString local = folder + f.Filename;
        if (!QFileInfo(local).isFile()) {
            errors << QStringLiteral("UploadBtnClick.UploadFile: File does not exist !\r\n'") + f.Filename + u'\'';
            return;
        }
        QString revision, message;
        if (!sic.UploadEventFile(EventText(eventId), local, f.Filename, f.HashLocal, revision, message)) {
            errors << QStringLiteral("UploadBtnClick.UploadFile: File upload failed !\r\n'") + f.Filename + u'\'';
            log << f.Filename + QStringLiteral(": upload failed !");
            return;
        }
        // Brings the record level with the server, so another call without a new preparation skips
        // this file.
        f.HashServer = f.HashLocal;
        f.RevisionId = revision;
        members.emplace_back(f.Filename, revision);
        log << f.Filename + QStringLiteral(": uploaded");
    };
    for (TUploadFile* f : SelectedFiles(selection)) {
        // Compares addresses, not names, which works because SelectedFiles points at the very
        // elements of MapKmdList.
        const bool isMapCopy = std::any_of(UploadFiles.MapKmdList.begin(), UploadFiles.MapKmdList.end(),
                                           [f](const TUploadFile& m) { return &m == f; });
        // A refusal holds back the copies that would have to be sent. Unchanged ones have a
        // revision id and go on to upload, which merely lists them in the index.
        if (isMapCopy && !mapsAgreed && f->RevisionId.isEmpty())
            continue;
        upload(*f);
    }

    // Composed after the loop, because the revision ids of newly sent files are known only then.
    indexText = IndexJsonText(members);
    TUploadFile& index = UploadFiles.IndexJson;
    // QSaveFile puts the new content in place only at commit(), so a failed write leaves no
    // half-written index. The commit has to come before upload, which reads the file from the
    // folder.
    QSaveFile file(folder + index.Filename);
    if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF") != 3 || file.write(indexText.toUtf8()) < 0 ||
        !file.commit()) {
        errors << QStringLiteral("UploadBtnClick.UploadFile: File does not exist !\r\n'") + index.Filename + u'\'';
        return;
    }
    // Must be set before upload, which compares it with the server's fingerprint and passes it on
    // with the file. If the same text was already sent since the last InitUploadFiles, the index
    // is not sent again.
    index.HashLocal = IndexJsonFingerprint(indexText);
    upload(index);
    log << QString() << QStringLiteral("*** index.json") << indexText;
}

QString LastUploadText(TCsCommunicationAPISportIdentCenterClass& sic, uint32_t eventId) {
    // Stands as the answer for failures other than 404, exceptions included.
    QString text = s_CouldNotRetrieveStatusInformation;
    try {
        QJsonDocument index;
        QDateTime uploaded;
        QString message;
        int status = 0;
        if (!sic.GetIndexJSON(EventText(eventId), index, uploaded, message, status))
            return status == 404 ? s_NoZelkDataUploadedYet : text;
        // Looked up directly by member name, since a path lookup would split courses.xml at its
        // dot. The names come from UploadFiles, as set by InitUploadFiles.
        const bool courses = index.isObject() && index.object().value(UploadFiles.CoursesXml.Filename).isObject();
        const bool map = index.isObject() && index.object().value(UploadFiles.MapPng.Filename).isObject();
        // Only the blank between date and time becomes " at ": a short date
        // may hold blanks of its own ("19 Dec 2026").
        const QString when = QLocale::system().toString(uploaded.date(), QLocale::ShortFormat) + u' ' + s_TimeAt + u' ' +
                             uploaded.time().toString(QStringLiteral("HH:mm:ss"));
        // An index that lists the map but no course data is worded as if nothing had been
        // uploaded.
        if (courses && map)
            text = MergeMessageParts(s_CourseDataAndMapLastUploadedOn, when);
        else if (courses)
            text = MergeMessageParts(s_CourseDataLastUploadedOn, when);
        else
            text = s_NoZelkDataUploadedYet;
    } catch (const std::exception& e) {
        Report("SetLastUploadstatus", QString::fromUtf8(e.what()));
    }
    return text;
}

}
