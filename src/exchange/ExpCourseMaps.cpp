// ExpCourseMaps.cpp — course maps, one file per course.
#include "exchange/ExpCourseMaps.h"

#include <exception>
#include <QFileInfo>

#include "document/Kmd.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace ExpCourseMaps {

namespace {

// Without a UserAbort hook the run counts as not aborted.
bool Aborted() { return Hooks().UserAbort && Hooks().UserAbort(); }

// The preview goes back to the course box however the run ends.
struct TPreviewRestore {
    ~TPreviewRestore() {
        const THooks& h = Hooks();
        if (h.ClearClassFlag)
            h.ClearClassFlag();
        if (h.RestoreFromCoursePreview)
            h.RestoreFromCoursePreview();
        if (h.UpdateCsPreview)
            h.UpdateCsPreview();
    }
};

// The result includes the dot. A dot inside a folder name does not count: "maps.v2/forest" has its
// dot at 4 and its slash at 7, so the extension is empty.
QString Extension(const QString& f) {
    const int dot = f.lastIndexOf(QLatin1Char('.'));
    const int slash = f.lastIndexOf(QLatin1Char('/'));
    return dot > slash ? f.mid(dot) : QString();
}

// One export under prefix; the status line on success. False ends the run.
bool ExportWithPrefix(QString& sFile, const QString& prefix, bool showDialog) {
    const THooks& h = Hooks();
    sFile = InsertCoursePrefix(sFile, prefix);
    const bool ok = h.Export && h.Export(sFile, showDialog);
    bool goOn = ok;
    // The status hook's answer replaces the export's, so a user stop there ends the run although
    // the file was written.
    if (ok && h.AddExportStatus)
        goOn = h.AddExportStatus(MergeMessageParts(s_Created, sFile));
    // Runs after a failed export too, because the caller reuses sFile for the next part or course.
    ResetCoursePrefix(sFile, prefix);
    return goOn;
}

}

THooks& Hooks() {
    static THooks h;
    return h;
}

// "forest.kmd" with "All." gives "forest.All.kmd": the prefix brings its own closing dot. A name
// without a dot comes back unchanged.
QString InsertCoursePrefix(const QString& sFile, const QString& prefix) {
    QString s = sFile;
    const int dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        s.insert(dot + 1, prefix);
    return s;
}

void ResetCoursePrefix(QString& sFile, const QString& prefix) {
    // An empty prefix would match the first dot and cut the name there.
    if (prefix.isEmpty())
        return;
    const int at = sFile.indexOf(QLatin1Char('.') + prefix);
    if (at > 0) {
        // "forest.Course A.Black.pdf" with prefix "Course A." is cut at 6 and becomes
        // "forest.pdf".
        sFile = sFile.left(at) + Extension(sFile);
        return;
    }
    SilentErrorLog(QStringLiteral("TExpGlobalDlg.DoExportCourseMap.ResetCoursePrefix\n") + sFile + QLatin1Char('\n') + prefix);
}

bool DoExportCourseMap(TKmd& kmd, QString& sFile, bool isFirstCourse, int32_t course) {
    const THooks& h = Hooks();
    try {
        if (h.InitControlDescriptionSize)
            h.InitControlDescriptionSize(kmd);
        // Pseudo courses have no course record or parts, so they take one export and skip
        // DoCourse.
        if (course == AllControls || course == AllCourses) {
            if (h.PreviewAllCourseObjects)
                h.PreviewAllCourseObjects();
            return ExportWithPrefix(sFile, course == AllControls ? QStringLiteral("All.") : QStringLiteral("AllCourses."),
                                    isFirstCourse);
        }
        const TCourseInfo info = h.DoCourse ? h.DoCourse(course) : TCourseInfo{};
        if (info.CourseType == 1 || info.CourseType == 2) {
            // An unnamed map must be saved first; a missing hook counts as a refusal.
            if (kmd.FileName.isEmpty() && !(h.EnsureFileSaved && h.EnsureFileSaved()))
                return false;
            const QString ext = Extension(sFile);
            return h.RelayExport && h.RelayExport(sFile.left(sFile.size() - ext.size()));
        }
        const QString name = ReplaceInvalidFileNameChars(info.Name);
        bool result = true;
        // Parts run from 1 until the preview hook finds no more; Escape is tested before each
        // preview is built.
        for (int32_t part = 1; !Aborted() && h.MakeCoursePreview && h.MakeCoursePreview(part); ++part) {
            // Part 2 of "Course A" gets "Course A_2."; without map changes the number is left out.
            const QString prefix = info.MapChangeOrFlip ? name + QLatin1Char('_') + QString::number(part) + QLatin1Char('.')
                                                        : name + QLatin1Char('.');
            result = ExportWithPrefix(sFile, prefix, part == 1 && isFirstCourse);
            if (!result)
                break;
        }
        return result;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExpGlobalDlg.DoExportCourseMap "), QString::fromUtf8(e.what()));
        return false;
    }
}

bool ExportCourseMaps(TKmd& kmd, const QString& baseFile) {
    const THooks& h = Hooks();
    std::vector<TCourseEntry> entries;
    if (!h.CourseSelect || !h.CourseSelect(entries))
        return false;
    // Created only once the chooser is confirmed, so a cancelled chooser leaves the preview alone;
    // from here each return restores it.
    TPreviewRestore restore;
    // Every chosen course passes its check before anything is written.
    if (!Aborted())
        for (const TCourseEntry& e : entries)
            if (e.Selected && !(h.CheckCourse && h.CheckCourse(e.Course)))
                return false;
    QString sFile = baseFile;
    bool isFirst = true;
    bool result = true;
    for (const TCourseEntry& e : entries) {
        if (Aborted())
            break;
        // Checked again because the check makes the course current, and the first pass left the
        // last selected one current.
        if (e.Selected && h.CheckCourse && h.CheckCourse(e.Course)) {
            if (!DoExportCourseMap(kmd, sFile, isFirst, e.Course)) {
                result = false;
                break;
            }
            // Later courses export without asking for the dialog again.
            isFirst = false;
        }
        if (h.ProcessIdle)
            h.ProcessIdle();
    }
    return result;
}

}
