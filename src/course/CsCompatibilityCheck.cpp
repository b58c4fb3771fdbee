// CsCompatibilityCheck.cpp — the check before a save in an older file version.
#include "course/CsCompatibilityCheck.h"

#include <exception>

#include "course/Cs.h"
#include "course/CsOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/OlderVersionWriter.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace CsCompatibilityCheck {

namespace {

// Finds out what a course-setting project would lose in an older file version, shows it and
// decides whether the save may go on. Facts reads the object list, the options and the course list
// into a plain struct, Findings turns that struct and the version into warnings and errors without
// touching the document, and ReportText joins them into one text. Command runs the three in this
// order for the current map; only errors or an exception stop the save.
QString Quoted(const QString& s) { return QStringLiteral("'") + s + QStringLiteral("'"); }

QString RemovedOption(const QString& option)
{
    return QStringLiteral("- ") + s_Option + QStringLiteral(" ") + Quoted(option) + QStringLiteral(": ") + s_Removed;
}

}  // namespace

TFacts Facts(TCs& cs)
{
    TFacts f;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString& s = cs.ObjectList.Strings(i);
        const QString y = GetStrField(s, u'Y');
        // The flags are or-ed, so one matching object anywhere in the list sets them and later
        // objects cannot clear them.
        f.CourseNameObjects |= y == QLatin1String("p");
        f.ClassNamesObjects |= y == QLatin1String("q");
        // A missing field p reads as 0 and is not counted; type strings longer than one letter
        // match too when they end in d.
        if (y.endsWith(u'd') && GetIntField(s, u'p', 0) == 1)
            f.BottomLeftAnchors << GetStrField(s, u'a');
    }
    f.RouteObjects = cs.AreRoutesInFile();
    // The 2018 test comes first and wins; 0 means neither standard, which raises no warning.
    f.DescriptionStandard = cs.IsIofSpecificationISCD2018() ? 2018 : cs.IsIofSpecificationISCD2024() ? 2024 : 0;
    const CsOptions::TCsOptions options = CsOptions::Read(cs.OptionsPs);
    f.FullStopBehindNumber = options.FullStopAfterNumber;
    f.NumberOfStart = options.StartNumberInStartRow;
    f.ContinuousOneManRelayNumbers = options.OneManRelayContinuousNumbers;
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        if (TCs::IsRelayOrOneManRelayCourse(cs.CourseList.Strings(i)))
            f.RelayCourses << GetFirstField(cs.CourseList.Strings(i));
    return f;
}

TFindings Findings(const TFacts& f, int version)
{
    TFindings out;
    QStringList& w = out.Warnings;
    // A version outside 9 to 12 fits none of the ranges in this method, so it gives empty findings
    // and the save goes on without a message.
    if (version >= 9 && version <= 12) {
        if (f.CourseNameObjects)
            w << s_CourseNameSymbolIsNotCompatibleWithOlderZelkVersions;
        if (f.ClassNamesObjects)
            w << s_ClassNamesSymbolIsNotCompatibleWithOlderZelkVersions;
        if (f.RouteObjects)
            w << s_RouteObjectsAreDeletedNotCompatibleWithOlderVersions;
    }
    if (version >= 9 && version <= 11 && f.DescriptionStandard != 0)
        w << MergeMessageParts(s_Iscd2018IsNotCompatibleWithOlderZelkVersions, QString::number(f.DescriptionStandard));
    if (version == 9 || version == 10) {
        if (version == 9 && f.FullStopBehindNumber)
            w << RemovedOption(s_FullStopBehindControlNumber);
        if (version == 9 && f.NumberOfStart)
            w << RemovedOption(s_CdShowNumberOfStart);
        // Each anchored object gives its own line, so a code found on two objects is listed twice.
        for (const QString& code : f.BottomLeftAnchors)
            w << s_ControlDescriptionAnchor + QStringLiteral(" (") + code + QStringLiteral("): ") + s_Removed;
        for (const QString& name : f.RelayCourses)
            w << MergeMessageParts(s_CourseIsARelayOrOnemanRelay, Quoted(name));
    }
    // This is the only finding that goes to Errors, hence the only one that blocks a save; 9 and
    // 10 do not raise it.
    if ((version == 11 || version == 12) && f.ContinuousOneManRelayNumbers)
        out.Errors << s_ContinuousNumberingForOneManRelayNotSupportedInOlderFormats;
    return out;
}

QString ReportText(const TFindings& findings)
{
    QStringList lines;
    if (!findings.Errors.isEmpty())
        lines << s_Error + QStringLiteral(":") << findings.Errors;
    if (!findings.Warnings.isEmpty()) {
        if (!findings.Errors.isEmpty())
            lines << QString();
        lines << s_Warning + QStringLiteral(":") << findings.Warnings;
    }
    return lines.join(u'\n');
}

bool Command(int version) { return Command(version, Facts); }

bool Command(int version, const std::function<TFacts(TCs&)>& facts)
{
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    TCs* cs = kmd ? kmd->Cs.get() : nullptr;
    // Without a course-setting project there is nothing to check.
    if (!cs || !cs->IsCourseSetting)
        return true;
    TFindings findings;
    try {
        findings = Findings(facts(*cs), version);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsCompatibilityCheck.Command"), QString::fromUtf8(e.what()));
        return false;
    }
    const QString text = ReportText(findings);
    if (!text.isEmpty()) {
        if (Convert12::MessageFormHook())
            Convert12::MessageFormHook()(s_CompatibilityCheck, text, 1111);
        else
            InfoMessage(text, QString(), 1111);
    }
    // Warnings alone do not block: version 9 with a class names object shows its text and still
    // returns true.
    return findings.Errors.isEmpty();
}

}
