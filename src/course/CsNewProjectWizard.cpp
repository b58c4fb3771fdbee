// CsNewProjectWizard.cpp — making a new course-setting project.
#include "course/CsNewProjectWizard.h"

#include <cmath>
#include <exception>
#include <QDir>
#include <QFileInfo>

#include "background/BackgroundMapOptions.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "document/NewFile.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"

namespace CsNewProjectWizard {

namespace {

// IsCourseSettingFile compares both values for equality, so a header with any other version is
// turned down, a newer one included.
constexpr int16_t CourseSettingMark = 3612;
constexpr int16_t CourseSettingVersion = 2018;
constexpr int32_t CourseListType = 2, ClassListType = 3, OptionsType = 1031;

// Adds the slash only when it is missing, so "Symbol" and "Symbol/" come out the same. An empty
// name becomes "/".
QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// cleanPath resolves "." and ".." and drops a trailing slash, so the slash is put back on both
// sides before comparing. Case is ignored, which makes another spelling of the same folder count
// as the program's own.
bool IsProgramSymbolFolder(const QString& folder)
{
    const QString own = WithSlash(QDir::cleanPath(Platform::ProgramDataFolder())) + QStringLiteral("Symbol/");
    return WithSlash(QDir::cleanPath(folder)).compare(own, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsCourseSettingFile(const QString& fileName)
{
    // The header fields are looked at only after the read succeeded, because && stops at the first
    // false.
    TFileHeader h;
    return h.ReadFromFilename(fileName) && h.ZELKMark == CourseSettingMark && h.Version == CourseSettingVersion
           && h.FileType == 1;
}

// Matching is by substring and case-sensitive except for ISSPROM, which is looked for in the
// upper-cased name. " Ski " and " Trail " need a space on both sides, so a name ending in
// "Ski.kmd" fits only if it also holds "ISSkiOM". An unknown discipline fits no name.
bool FitsDiscipline(const QString& name, int discipline)
{
    switch (discipline) {
    case dFootO:
        return name.contains(QLatin1String("ISOM")) || name.contains(QLatin1String("ISSOM"))
               || name.toUpper().contains(QLatin1String("ISSPROM"));
    case dMtbO:
        return name.contains(QLatin1String("ISMTBOM"));
    case dSkiO:
        return name.contains(QLatin1String(" Ski ")) || name.contains(QLatin1String("ISSkiOM"));
    case dTrailO:
        return name.contains(QLatin1String(" Trail "));
    default:
        return false;
    }
}

QStringList ListSymbolSets(const QString& folder, int discipline)
{
    QStringList out;
    const bool own = IsProgramSymbolFolder(folder);
    const QDir dir(folder);
    // The name test runs before the header test, so files of another discipline are never opened.
    // For a folder other than the program's own the discipline plays no part.
    for (const QString& name : dir.entryList({QStringLiteral("*.kmd")}, QDir::Files, QDir::Name))
        if ((!own || FitsDiscipline(name, discipline)) && IsCourseSettingFile(dir.filePath(name)))
            out << name;
    return out;
}

// With scales {15000, 10000, 4000}, a map of 7500 finds no equal scale and yields index 1, one of
// 3000 yields 2, and one of 5000 lies in neither range and yields -1. The bounds 4000, 6000 and
// 10000 themselves match only by equality.
int PreselectSymbolSet(const std::vector<int32_t>& scales, int32_t mapScale)
{
    auto first = [&](int32_t scale) {
        for (size_t i = 0; i < scales.size(); ++i)
            if (scales[i] == scale)
                return int(i);
        return -1;
    };
    if (mapScale <= 0)
        return -1;
    const int equal = first(mapScale);
    if (equal >= 0)
        return equal;
    if (mapScale > 6000 && mapScale < 10000)
        return first(10000);
    if (mapScale < 4000)
        return first(4000);
    return -1;
}

// The header's scale text may hold a fraction, so it is rounded: 9999.6 gives 10000. An
// unreadable, zero or negative scale ends as 0, which PreselectSymbolSet answers with -1.
int32_t FileScale(const QString& fileName)
{
    QString scale;
    double value = 0;
    if (!Files::GetFileInfo(fileName, scale) || !NewFile::ReadScaleText(scale, value) || value <= 0)
        return 0;
    return int32_t(std::lround(value));
}

// Each listed field is set even when source lacks it, so the default replaces what options held:
// with h at 3 in options and no h in source, h becomes 1.
QString TakeOverOptions(const QString& options, const QString& source)
{
    QString s = options;
    for (auto [code, def] : {std::pair{u'c', 0}, {u'h', 1}, {u'i', 20}})
        SetIntField(s, code, GetIntField(source, code, def));
    for (auto [code, def] : {std::pair{u'n', 1.0}, {u's', 6.0}})
        SetFloatField(s, code, GetFloatField(source, code, def), 2);
    for (auto [code, def] : {std::pair{u'b', false}, {u'd', true}, {u'r', true}, {u'f', false}, {u'w', false}})
        SetBoolField(s, code, GetBoolField(source, code, def));
    if (GetBoolField(source, u'b', false))
        SetBoolField(s, u'B', GetBoolField(source, u'B', false));
    else
        DeleteField(s, u'B');
    return s;
}

// CreateNewFile must come first, since the document it makes current is the one all later steps
// fill.
TResult CreateProject(const TProjectSettings& settings)
{
    NewFile::TNewFileOptions options;
    options.Translate = !settings.TranslationPs.isEmpty();
    options.TranslationPs = settings.TranslationPs;
    if (!NewFile::CreateNewFile(settings.Template, options) || !CurrentKmd || !CurrentKmd->Cs) {
        InternalErrorMessage(QStringLiteral("TCsNewProjectWizardDlg.NextBtnClick.CommandXml: Creating new file failed! \r\n")
                             + settings.Template);
        return TResult::CreateFailed;
    }
    TKmd& kmd = *CurrentKmd;
    TCs& cs = *kmd.Cs;
    double scale = 0;
    // A scale text that cannot be read or is not above zero leaves the symbol set's scale in
    // force, without a message.
    if (!settings.ScaleText.trimmed().isEmpty() && NewFile::ReadScaleText(settings.ScaleText, scale) && scale > 0
        && kmd.ScaleCs) {
        kmd.ScaleCs->MapScale = scale;
        kmd.ScaleCs->SaveDataInParameterStrings();
    }
    // ps is the working copy of the options. The title can be set before TakeOverOptions because
    // that function does not touch e, while g and l are set afterwards from the wizard's own
    // choices.
    QString ps = cs.OptionsPs;
    if (!settings.EventTitle.trimmed().isEmpty())
        SetStrField(ps, u'e', settings.EventTitle.trimmed());
    if (settings.LoadOptions)
        ps = TakeOverOptions(ps, settings.SourceOptions);
    SetBoolField(ps, u'g', settings.WhiteOutline);
    cs.OptionsPs = ps;
    if (settings.WhiteOutlineEnabled && settings.WhiteOutline)
        cs.ChangeWhiteFraming(true);
    SetFloatField(ps, u'l', settings.LineDistance, 2);
    if (settings.LoadCourses) {
        for (const QString& source : settings.SourceCourses) {
            // A course keeps its first field and its type Y, and a relay course also its L. Any
            // other field of the source string is left behind.
            QString course = GetFirstField(source);
            const QString type = GetStrField(source, u'Y');
            if (!type.isEmpty())
                SetStrField(course, u'Y', type);
            if (TCs::IsRelayOrOneManRelayCourse(source) && HasField(source, u'L'))
                SetStrField(course, u'L', GetStrField(source, u'L'));
            cs.CourseList.Add(course);
        }
        kmd.SavePStringList(cs.CourseList, CourseListType);
        // Absent counts as not set here: the source's classes are its own.
        const bool automatic = GetBoolField(settings.SourceOptions, u'a', false);
        // With automatic classes the source's class list is not copied. Otherwise each class
        // brings over its first field and, when present, c.
        SetBoolField(ps, u'a', automatic);
        if (!automatic) {
            for (const QString& source : settings.SourceClasses) {
                QString entry = GetFirstField(source);
                if (HasField(source, u'c'))
                    SetStrField(entry, u'c', GetStrField(source, u'c'));
                cs.ClassList.Add(entry);
            }
            kmd.SavePStringList(cs.ClassList, ClassListType);
        }
        if (CsBoxListener)
            CsBoxListener->UpdateCourses();
    }
    // The finished options go both into the open course data and into the document's parameter
    // strings, so the two agree.
    cs.OptionsPs = ps;
    kmd.SavePStringType(ps, OptionsType);
    if (!settings.MapFile.isEmpty() && QFileInfo::exists(settings.MapFile)) {
        BackgroundMapOptions::NewBackgroundMap(settings.MapFile, true);
        if (NewFile::Hooks().ShowEntireMap)
            NewFile::Hooks().ShowEntireMap();
    }
    // An untitled project counts as created. When the save below fails, the function returns
    // before the open-document list is touched, so no entry takes the new name.
    if (settings.FileName.isEmpty())
        return TResult::Created;
    // A refused name (read-only, held by another program) is reported by the save itself.
    if (!Files::SaveFileWithName(settings.FileName))
        return TResult::SaveFailed;
    bool listed = false;
    // Entries are matched by document pointer, not by name. A document that is already listed is
    // renamed, and only an unlisted one is appended, which avoids a second entry.
    for (TOpenDocument& d : OpenDocumentList())
        if (d.Kmd == &kmd) {
            d.Name = settings.FileName;
            listed = true;
        }
    if (!listed)
        OpenDocumentList().push_back({settings.FileName, &kmd});
    return TResult::Created;
}

}
