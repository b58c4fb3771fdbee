// CsExpText.cpp — course lines, the version-8 layout and relay variations,
// each line built from its own course check, resolution and length.
#include "course/CsExpText.h"

#include <QFileInfo>
#include <QLocale>

#include "course/Cs.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/CsVariation.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ExpWeb.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace CsExpText {

namespace {

using namespace CsPreview;

// Null unless a map is open, there is a current document and its course part has `o` set. The
// functions below use `cs->o` with no further test, so they must get their pointer here and stop
// on null.
TCs* TextCs()
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    return cs && cs->o ? cs : nullptr;
}

// Puts the document's current object back after the walks over the courses.
struct TKeepCurrentObject {
    // Held by reference, so the guard must not outlive the course part it came from.
    TCs& Cs;
    // Taken when the guard is built; the guard must therefore be declared before the first course
    // check or walk, or it would keep an index that has already moved.
    uint32_t Kept = MainObjectIndex.Index;
    ~TKeepCurrentObject()
    {
        // An index of 0 is not put back, nor one above `nIndex`, since that object is no longer
        // there. If the index has not moved, the fetch is spared.
        if (Kept != 0 && Kept <= Cs.o->nIndex && MainObjectIndex.Index != Kept)
            Cs.o->GetObjectIndex(Kept, false);
    }
};

// Keeps the check's arguments the same for all text exports. Only startNumbers differs: true for
// the two exports that loop over start numbers, false for the course text and the dialog's check.
// Callers read CourseInfo straight afterwards, so this must come first.
bool TextCheck(int index, bool isClass, bool startNumbers)
{
    return CheckCourse(index, isClass, true, startNumbers, false, true);
}

// The course length in kilometres with one decimal and ".".
QString LengthWithPoint()
{
    bool ok = false;
    // The length text is read in the default locale and written again with a point: under a German
    // locale "5,3" becomes "5.3". Text that cannot be parsed gives 0.0 and the line is still
    // written. Callers run CalcCourseLength before this.
    const double km = QLocale().toDouble(CourseLengthKmText, &ok);
    return FloatToPointStr(ok ? km : 0.0, 1);
}

// Skipping empty parts means each field has at least one character, which is why the loops below
// can call front() without a test. A doubled or trailing tab yields no field.
QStringList TabFields(const QString& s) { return s.split(u'\t', Qt::SkipEmptyParts); }

bool WriteAndOpen(const QString& fileName, const QStringList& lines, bool openAfter, const QString& where)
{
    // The file is written first, so a failed write leaves no entry among the recent documents and
    // opens nothing. The result speaks for the writing only, not for the opening.
    if (!ExpWeb::WriteTextLines(fileName, lines, true, where))
        return false;
    RecentlyExportedDocuments::AddDoc(fileName);
    if (openAfter)
        OpenExternalFile(fileName, 1);
    return true;
}

// ---- Courses (Text) ----

void ExportLeg(const TExpTextOptions& options, int32_t leg, QStringList& lines)
{
    // The line is appended as the last step, so a throw costs this one line, leaves no half of it
    // behind, and the caller goes on with the next leg or course.
    try {
        DoCourse(leg, -1, false, false);
        CalcCourseLength(leg, QString());
        QString line = CourseInfo.sName;
        // Only a relay leg gets a number: course "A", leg 2 becomes "A.2". A one-man relay also
        // comes in with leg 1, but its type is 2, so it keeps the plain name.
        if (CourseInfo.CourseType == 1 && leg > 0)
            line += u'.' + QString::number(leg);
        line += u'\t' + CourseLengthKmText + u'\t';
        // A column switched off disappears together with its tab, so the sequence moves left; a
        // climb that is switched on but blank still keeps its tab.
        if (options.Climb)
            line += GetStrField(CourseInfo.sCourse, u'C') + u'\t';
        if (options.NumberOfControls)
            line += QString::number(CourseControlCount) + u'\t';
        // ControlSequence calls DoCourse again with other flags. It must stay behind the length
        // and the control count, which belong to the first call.
        line += ControlSequence(leg);
        lines << line;
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsExpText.ExportFile.ExportLeg"), CurrentExceptionReason());
    }
}

// ---- Version 8 ----

QString Version8Climb()
{
    // A blank climb becomes "0" so that the field is never empty. The trimming serves the test
    // alone; any other climb is written as it is stored.
    const QString c = GetStrField(CourseInfo.sCourse, u'C');
    return c.trimmed().isEmpty() ? QStringLiteral("0") : c;
}

void Version8Course(bool isClass, int index, const QString& className, QStringList& lines)
{
    if (!TextCheck(index, isClass, true))
        return;
    // The semicolon separates the fields of this layout, so one inside the course name would shift
    // the columns: "Long;A" is written as "Long,A".
    QString course = GetFirstField(CourseInfo.sCourse);
    course.replace(u';', u',');
    const QString head = className + u';' + course + u';';
    const int32_t type = CourseInfo.CourseType;
    if (type == 0) {
        try {
            DoCourse(0, -1, false, false);
            CalcCourseLength(0, QString());
            // A normal course has variation 0. LengthWithPoint gives one decimal and the added
            // "00" pads it to three, so 5.3 becomes "5.300". No semicolon follows the climb
            // because the course string brings its own.
            lines << head + QStringLiteral("0;") + LengthWithPoint() + QStringLiteral("00;") + Version8Climb()
                         + GetCourseStringForTextExport(true);
        } catch (...) {
            InternalErrorMessage(QStringLiteral("ExportCsTextVersion8.ExportCourse.NormalCourse"),
                                 CurrentExceptionReason());
        }
        return;
    }
    const QString where = type == 1 ? QStringLiteral("ExportCsTextVersion8.ExportCourse.Relay")
                                    : QStringLiteral("ExportCsTextVersion8.ExportCourse.OneManRelay");
    try {
        const int32_t from = CourseInfo.FromNum, to = CourseInfo.ToNum;
        // One check-sum slot for each start number: 1 to 3 gives three, and a reversed range such
        // as 5 to 4 gives none. The subtraction is done in 64 bits so that extreme bounds cannot
        // overflow.
        CsVariation::VariationCheckSumList.assign(size_t(std::max<int64_t>(int64_t(to) - from + 1, 0)), 0);
        CsVariation::InitVariationPermutations();
        for (int32_t n = from; n >= 1 && n <= to; ++n) {
            QString line;
            for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
                // The order matters: the leg is set up, then receives the variations of start
                // number n, and only then are its length and string taken. Otherwise they would
                // not belong to this team's variation.
                DoCourse(leg, -1, true, false);
                CsVariation::SetVariationsForStartNumber(n);
                CsVariation::AddVariationCheckSum(n, leg);
                if (type == 1) {
                    CalcCourseLength(leg, QString());
                    lines << head + QString::number(n) + u'.' + QString::number(leg) + u';' + LengthWithPoint()
                                 + QStringLiteral("00;") + Version8Climb() + GetCourseStringForTextExport(true);
                    continue;
                }
                // A one-man relay gets one line per start number. Its head is written at leg 1,
                // while CourseType is still 2; the later legs only append to it.
                if (leg == 1) {
                    // A one-man relay's length is that of all its legs.
                    CalcCourseLength(1, QString());
                    line = head + QString::number(n) + u';' + LengthWithPoint() + QStringLiteral("00;")
                           + Version8Climb();
                }
                // The type is 1 just for this call, so that the length is worked out for the
                // single leg. It must be 2 again before GetCourseStringForTextExport, which tests
                // for 2 to join the legs.
                CourseInfo.CourseType = 1;
                CalcCourseLength(leg, QString());
                CourseInfo.CourseType = 2;
                line += GetCourseStringForTextExport(leg == CourseInfo.nLegs);
            }
            if (type == 2)
                lines << line;
        }
        CsVariation::CheckVariationCheckSumList();
    } catch (...) {
        // A throw between the two switches above would leave the type at 1. Relay lines already
        // added stay in the list, while the unfinished line of a one-man team is dropped.
        CourseInfo.CourseType = type;
        InternalErrorMessage(where, CurrentExceptionReason());
    }
}

// ---- Relay variations ----

void RelayVariation(bool isClass, int index, const QString& className, QStringList& lines)
{
    try {
        if (!TextCheck(index, isClass, true))
            return;
        const int32_t type = CourseInfo.CourseType;
        // Normal courses leave no trace in the list, neither a title nor an empty line.
        if (type != 1 && type != 2)
            return;
        const QString course = GetFirstField(CourseInfo.sCourse);
        lines << (isClass ? className + u';' + course : course);
        const int32_t from = CourseInfo.FromNum, to = CourseInfo.ToNum;
        CsVariation::VariationCheckSumList.assign(size_t(std::max<int64_t>(int64_t(to) - from + 1, 0)), 0);
        CsVariation::InitVariationPermutations();
        for (int32_t n = from; n >= 1 && n <= to; ++n) {
            QString line = QString::number(n) + QStringLiteral(": ");
            for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
                DoCourse(leg, -1, true, false);
                CsVariation::SetVariationsForStartNumber(n);
                CsVariation::AddVariationCheckSum(n, leg);
                // For start number 12 a relay gets a line for each leg, such as "12.2: " and the
                // variation. A one-man relay collects its legs in one line, "12: " followed by a
                // tab and the variation for each leg.
                const QString v = GetVariationString(leg, false);
                if (type == 1)
                    lines << QString::number(n) + u'.' + QString::number(leg) + QStringLiteral(": ") + v;
                else
                    line += u'\t' + v;
            }
            if (type == 2)
                lines << line;
        }
        lines << QString();
        CsVariation::CheckVariationCheckSumList();
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsExpRelayVariations.ExportRelayVariation"), CurrentExceptionReason());
    }
}

}

TExpTextOptions ReadOptions(const QString& ps)
{
    TExpTextOptions o;
    // With nothing stored the struct's defaults hold: courses, with climb and number of controls.
    if (ps.isEmpty())
        return o;
    // Classes needs exactly "1", so a missing field means courses. The other two pass true as
    // their fallback, in line with the struct's defaults.
    o.Classes = GetStrField(ps, u'C') == QLatin1String("1");
    o.Climb = GetBoolField(ps, u'L', true);
    o.NumberOfControls = GetBoolField(ps, u'N', true);
    return o;
}

void WriteOptions(QString& ps, const TExpTextOptions& options)
{
    SetBoolField(ps, u'C', options.Classes);
    SetBoolField(ps, u'L', options.Climb);
    SetBoolField(ps, u'N', options.NumberOfControls);
}

bool CheckExport(const TExpTextOptions& options)
{
    TCs* cs = TextCs();
    if (!cs)
        return false;
    TKeepCurrentObject keep{*cs};
    // Automatically created classes override the option, and the export then runs over the
    // courses. CourseTextLines repeats this test; the two must agree, or the dialog would check
    // another list than the one written.
    const bool classes = options.Classes && !cs->IsClassesCreatedAutomatically();
    if (cs->CourseList.Count() == 0) {
        ErrorMessage(s_NoCoursesDefined, QString(), 0);
        return false;
    }
    if (classes && cs->ClassList.Count() == 0) {
        ErrorMessage(s_NoClassesDefined, QString(), 0);
        return false;
    }
    const int n = classes ? cs->ClassList.Count() : cs->CourseList.Count();
    // The first item refused ends the check, whereas CourseTextLines leaves such an item out and
    // goes on.
    for (int i = 0; i < n; ++i)
        if (!TextCheck(i, classes, false))
            return false;
    return true;
}

QString ControlSequence(int32_t leg)
{
    DoCourse(leg, -1, true, true);
    const QStringList fields = TabFields(ResolvedCourse);
    const bool oneMan = CourseInfo.CourseType == 2;
    QString out;
    // Tells whether the next code needs a "-" in front. It is false at the start, after "(" and
    // after "/". The fields sS1, c31, H, c32, I, c33, K, c36, fF1 give "S1-31-(32/33)-36-F1".
    bool dash = false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QChar c = fields[i].front();
        const QString value = fields[i].mid(1);
        if (c == u's' || c == u'c') {
            out += (dash ? QStringLiteral("-") : QString()) + value;
            dash = true;
        } else if (c == u'f') {
            // In a one-man relay only a finish in the last field is written; those between the
            // legs are dropped. The fields sS1, c31, fF1, sS1, c32, fF1 give "S1-31-S1-32-F1".
            if (!oneMan || i == fields.size() - 1)
                out += (dash ? QStringLiteral("-") : QString()) + value;
        } else if (c == u'H' || c == u'L') {
            out += QStringLiteral("-(");
            dash = false;
        } else if (c == u'I') {
            out += u'/';
            dash = false;
        } else if (c == u'K' || c == u'P') {
            out += u')';
            dash = true;
        }
    }
    return out;
}

QStringList CourseTextLines(const TExpTextOptions& options)
{
    TCs* cs = TextCs();
    if (!cs)
        return {};
    TKeepCurrentObject keep{*cs};
    const bool classes = options.Classes && !cs->IsClassesCreatedAutomatically();
    QStringList lines;
    const QString title = CsOptions::Read(cs->OptionsPs).EventTitle;
    if (!title.isEmpty())
        lines << title;
    const int n = classes ? cs->ClassList.Count() : cs->CourseList.Count();
    for (int i = 0; i < n; ++i) {
        // A course the check refused has been reported; it is left out.
        if (!TextCheck(i, classes, false))
            continue;
        // A one-man relay is written once, through leg 1. A relay with LegVar gets a line per leg,
        // and all others go out as leg 0, the whole course, without a leg number.
        if (CourseInfo.CourseType == 2)
            ExportLeg(options, 1, lines);
        else if (CourseInfo.CourseType == 1 && CourseInfo.LegVar)
            for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg)
                ExportLeg(options, leg, lines);
        else
            ExportLeg(options, 0, lines);
    }
    return lines;
}

QString GetCourseStringForTextExport(bool finalLeg)
{
    QString out;
    try {
        const QStringList fields = TabFields(LegLengths);
        const bool oneMan = CourseInfo.CourseType == 2;
        // Becomes true with the first length-and-point pair. Until then a start stands alone and
        // is written by itself; after that a start counts only as the end point of a length.
        bool pair = false;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QChar c = fields[i].front();
            if (c == u's' && !pair) {
                out += u';' + fields[i].mid(1);
                continue;
            }
            // A length counts only together with the point after it, so a "d" in the last field is
            // dropped. The fields sS1, d250, c31, d400, fF1 give ";S1;0.250;31;0.400;F1".
            if (c != u'd' || i + 1 >= fields.size())
                continue;
            const QString metres = fields[i].mid(1);
            // The index moves on to the point here, so the pair is used up even if the point is
            // then skipped, and the test for the last field below refers to the point.
            const QString& next = fields[++i];
            const QChar k = next.front();
            if (k != u'c' && k != u'f' && k != u's')
                continue;
            const bool last = i == fields.size() - 1;
            // A finish inside a one-man leg is left out along with the length leading to it.
            if (oneMan && k == u'f' && !last)
                continue;
            bool ok = false;
            const int32_t m = metres.toInt(&ok);
            const QString km = FloatToPointStr(ok ? m / 1000.0 : 0.0, 3);
            const QString code = next.mid(1);
            // Legs of a one-man relay are joined in one line. A leg ending at its finish writes
            // only the length, and the next leg's string supplies the start code. A leg ending
            // elsewhere writes its code and "0.000" as the length to that next start.
            if (oneMan && k == u'f' && !finalLeg)
                out += u';' + km;
            else if (oneMan && last && !finalLeg)
                out += u';' + km + u';' + code + QStringLiteral(";0.000");
            else
                out += u';' + km + u';' + code;
            pair = true;
        }
    } catch (...) {
        // What was built before the throw is still returned, since the string lives outside the
        // try.
        InternalErrorMessage(QStringLiteral("CsExpTextVersion8.GetCourseStringForTextExport"), CurrentExceptionReason());
    }
    return out;
}

namespace {

// Every course once (classes made automatically), else every class with its
// name, each through the layout's line maker.
using TCourseLines = void (*)(bool byClass, int i, const QString& className, QStringList& lines);
QStringList LinesOfEachCourseOrClass(TCourseLines courseLines)
{
    TCs* cs = TextCs();
    if (!cs)
        return {};
    TKeepCurrentObject keep{*cs};
    QStringList lines;
    // Without classes the name passed is empty, so a version-8 line begins with its semicolon and
    // the columns keep their places.
    if (cs->IsClassesCreatedAutomatically()) {
        for (int i = 0; i < cs->CourseList.Count(); ++i)
            courseLines(false, i, QString(), lines);
    } else {
        for (int i = 0; i < cs->ClassList.Count(); ++i)
            courseLines(true, i, GetFirstField(cs->ClassList.Strings(i)), lines);
    }
    return lines;
}

}

QStringList Version8Lines() { return LinesOfEachCourseOrClass(Version8Course); }

QStringList RelayVariationLines() { return LinesOfEachCourseOrClass(RelayVariation); }

bool CsExpTextFile(const QString& fileName, const TExpTextOptions& options, bool openAfter)
{
    try {
        return WriteAndOpen(fileName, CourseTextLines(options), openAfter, QStringLiteral("CsExpText.ExportFile"));
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsExpText.ExportFile"), CurrentExceptionReason());
        return false;
    }
}

bool CsExpTextVersion8File(const QString& fileName, bool openAfter)
{
    const QString where = QStringLiteral("ExportCsTextVersion8.CsExpTextVersion8File");
    try {
        TCs* cs = TextCs();
        if (!cs)
            return false;
        // Nothing to write is the user's case, not a fault of the program.
        if (cs->IsClassesCreatedAutomatically() ? cs->CourseList.Count() == 0 : cs->ClassList.Count() == 0) {
            ErrorMessage(cs->IsClassesCreatedAutomatically() ? s_NoCoursesDefined : s_NoClassesDefined, QString(), 0);
            return false;
        }
        return WriteAndOpen(fileName, Version8Lines(), openAfter, where);
    } catch (...) {
        InternalErrorMessage(where, CurrentExceptionReason());
        return false;
    }
}

bool CsExpRelayVariationsFile(const QString& fileName, bool openAfter)
{
    try {
        return WriteAndOpen(fileName, RelayVariationLines(), openAfter, QStringLiteral("CsExpRelayVariationsFile"));
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CsExpRelayVariationsFile"), CurrentExceptionReason());
        return false;
    }
}

QString DefaultFileName(const QString& mapFileName, const QString& ending)
{
    const QFileInfo f(mapFileName);
    QString base = mapFileName;
    // Only the part after the last dot goes, and the extra 1 takes the dot itself: "Lake.v2.map"
    // leaves "Lake.v2".
    if (!f.suffix().isEmpty())
        base.chop(f.suffix().size() + 1);
    // An untitled map has no name before the ending: a bare ".Courses.gpx"
    // would be a hidden file, and a bare ".kml" names nothing.
    if (QFileInfo(base).fileName().isEmpty()) {
        // For an untitled map ".Courses.gpx" becomes "Courses.gpx", while ".kml" has no further
        // dot and becomes "Courses.kml". Any folder in the base stays in front.
        const QString visible = ending.startsWith(u'.') ? ending.mid(1) : ending;
        return base + (visible.contains(u'.') ? visible : QStringLiteral("Courses.") + visible);
    }
    return base + ending;
}

}
