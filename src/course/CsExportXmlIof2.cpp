// CsExportXmlIof2.cpp — writing IOF XML 2.0.3 course data line by line.
#include "course/CsExportXmlIof2.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsExportXmlIof3.h"
#include "course/CsOptions.h"
#include "course/CsPreview.h"
#include "course/CsPunchingUnitIds.h"
#include "course/CsVariation.h"
#include "course/Utf8Lines.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "platform/PlatformFolders.h"

namespace CsExportXmlIof2 {

// Builds the course data of the open project as a list of text lines, then saves them and puts the
// document type definition beside the result. The writer goes through objects, then courses, then
// relay teams; the order matters because the teams look up variation ids that the courses
// recorded. It works on CsPreview's shared state: CheckCourse loads CourseInfo, DoCourse goes
// through a leg with the selected branches, and CalcCourseLength leaves the length texts that are
// then written. Those calls must keep that order, since each course overwrites what the one before
// left there.
const QString DtdFileName = QStringLiteral("IOFdata_ZELK.dtd");

namespace {

using namespace CsPreview;

// The file escapes only what would end a text early.
QString Esc(QString s)
{
    // The ampersand has to go first: done second, it would escape the ampersand that the
    // replacement for the less-than sign has just brought in. Quotes stay as they are, so the
    // result suits element text but not quoted attribute values.
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    return s;
}
// The blanks on both sides become part of the element's text, so a scale of 10000 is written as
// blank, 10000, blank. The value goes in as given; a caller with free text must pass it through
// Esc first.
QString Padded(const char* name, const QString& value)
{
    return QLatin1Char('<') + QLatin1String(name) + QStringLiteral("> ") + value + QStringLiteral(" </")
           + QLatin1String(name) + QLatin1Char('>');
}
// Map units to millimetres on the map, axes as stored.
QString Mm(int32_t v) { return FloatToPointStr((v & CoordinateMask) / 25600.0, 1); }

// Gathers the lines in memory, so nothing reaches the disk until the whole document is built. It
// holds references to the project and its map and must not outlive them. One instance serves one
// document, because VariationList keeps growing from course to course.
class TWriter {
public:
    // Dereferences cs.o at once, so the caller must have checked it, as CourseDataLines does.
    explicit TWriter(TCs& cs) : Cs(cs), Kmd(*cs.o)
    {
        Options = CsOptions::Read(cs.OptionsPs);
        // True only when there is a scale record, which is why later code may use ScaleCs after
        // testing this flag alone.
        RealWorld = Kmd.ScaleCs && Kmd.ScaleCs->IsRealWorldCord;
        PunchingSystem = CsPunchingUnitIds::GetPunchingSystemString(cs.OptionsPs);
    }

    QStringList Lines;

    void Write(const LRect& extent, const QDateTime& now)
    {
        Add(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
        Add(0, QStringLiteral("<!DOCTYPE CourseData SYSTEM \"") + DtdFileName + QStringLiteral("\">"));
        if (RealWorld)
            Add(0, QStringLiteral("<!-- coordinate system: ") + CooSys::GetGridNameText(Kmd.ScaleCs->GridZone)
                       + QStringLiteral("-->"));
        Add(0, QStringLiteral("<CourseData>"));
        Add(0, QString());
        Add(2, QStringLiteral("<IOFVersion version=\"2.0.3\" />"));
        Add(0, QString());
        Add(0, QStringLiteral("<ModifyDate>"));
        Add(2, QStringLiteral("<Date>") + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("</Date>"));
        // The standard's clock form, whatever the user's time format.
        Add(2, QStringLiteral("<Clock>") + now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("</Clock>"));
        Add(0, QStringLiteral("</ModifyDate>"));
        Add(0, QString());
        Add(2, QStringLiteral("<Map>"));
        // A map without a scale record gets the scale 0 rather than no element.
        Add(4, Padded("Scale", FloatToPointStr(Kmd.ScaleCs ? Kmd.ScaleCs->MapScale : 0, 0)));
        // x1 with y2 is the top-left corner because stored y grows upwards. The sign of y is kept
        // here, unlike in the 3.0 export.
        Add(4, QStringLiteral("<MapPosition x=\"") + Mm(extent.x1) + QStringLiteral("\" y=\"") + Mm(extent.y2)
                   + QStringLiteral("\" />"));
        Add(2, QStringLiteral("</Map>"));
        Add(0, QString());
        for (int i = 0; i < Cs.ObjectList.Count(); ++i)
            ExportCourseObject(i);
        for (int i = 0; i < Cs.CourseList.Count(); ++i)
            ExportCourse(i);
        // This needs the loop above to have finished: each team leg finds its CourseVariationId in
        // the VariationList that ExportCourse filled.
        if (Options.ExportRelayCombinations) {
            Add(0, QString());
            for (int i = 0; i < Cs.CourseList.Count(); ++i)
                ExportTeamCombinations(i);
        }
        Add(0, QString());
        Add(0, QStringLiteral("</CourseData>"));
        Add(0, QString());
    }

private:
    TCs& Cs;
    TKmd& Kmd;
    CsOptions::TCsOptions Options;
    bool RealWorld = false;
    QString PunchingSystem;
    // One item per variation written: name, tab, "V" and its id; numbered by course index.
    TNumStringList VariationList;
    // Id of the next variation within the current course. It starts at 0 for each course and runs
    // on over the legs of a relay, so an id says nothing without its course index.
    int32_t Counter = 0;

    void Add(int indent, const QString& s) { Lines << QString(indent, u' ') + s; }

    // Writes one start, control or finish; list entries of another kind and entries without a
    // usable map object leave no line at all.
    void ExportCourseObject(int index)
    {
        const QString& s = Cs.ObjectList.Strings(index);
        const QString kind = GetStrField(s, u'Y');
        const char* tag = kind == QLatin1String("s")   ? "StartPoint"
                          : kind == QLatin1String("c") ? "Control"
                          : kind == QLatin1String("f") ? "FinishPoint"
                                                       : nullptr;
        if (!tag)
            return;
        // A negative number becomes a huge unsigned one, so the one upper bound rejects it too.
        // Entries count from 1, and 0 means no object.
        const uint32_t n = uint32_t(Cs.ObjectList.GetNum(index));
        const TObjectIndex* entry = n > 0 && n <= Kmd.nIndex ? Kmd.Entry(n) : nullptr;
        TZelkObject obj;
        // The tests depend on their order: the object is read only for a live entry, and nItem is
        // looked at only after a successful read. Without the last test Poly[0] would be read from
        // an object that has no points.
        if (!entry || !entry->IsLive() || !Kmd.GetObject(n, obj, false) || obj.nItem == 0)
            return;
        const TPoint p = obj.Poly[0];
        const QString code = Esc(GetStrField(s, u'a'));
        Add(2, QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>'));
        Add(4, Padded(kind == QLatin1String("s")   ? "StartPointCode"
                      : kind == QLatin1String("c") ? "ControlCode"
                                                   : "FinishPointCode",
                      code));
        // Real-world coordinates are an addition for maps that have them; the map position further
        // down is written in either case.
        if (RealWorld) {
            const TFPoint rw = Zelk2RealWorld(*Kmd.ScaleCs, p);
            Add(4, QStringLiteral("<ControlPosition x=\"") + FloatToPointStr(rw.x, 3) + QStringLiteral("\" y=\"")
                       + FloatToPointStr(rw.y, 3) + QStringLiteral("\"/>"));
        }
        if (kind == QLatin1String("c")) {
            QStringList ids;
            if (CsPunchingUnitIds::CheckAndGetPunchingUnitIdList(GetStrField(s, u'i'), ids))
                for (const QString& id : ids) {
                    Add(4, QStringLiteral("<PunchingUnit>"));
                    Add(6, QStringLiteral("<UnitCode>") + id + QStringLiteral("</UnitCode>"));
                    Add(6, QStringLiteral("<PunchingUnitType value=\"") + PunchingSystem + QStringLiteral("\"/>"));
                    Add(4, QStringLiteral("</PunchingUnit>"));
                }
        }
        Add(4, QStringLiteral("<MapPosition x=\"") + Mm(p.x) + QStringLiteral("\" y=\"") + Mm(p.y)
                   + QStringLiteral("\"/>"));
        Add(2, QStringLiteral("</") + QLatin1String(tag) + QLatin1Char('>'));
    }

    // Writes one course with its classes and variations. A normal course gives one variation, a
    // relay one for each combination of branches on each leg.
    void ExportCourse(int index)
    {
        const QString name = GetFirstField(Cs.CourseList.Strings(index));
        CheckCourse(index, false, true, true, false, true);
        // The climb is later read from sCourse, so an empty one is replaced by the raw list entry
        // to keep that field within reach.
        if (CourseInfo.sCourse.isEmpty())
            CourseInfo.sCourse = Cs.CourseList.Strings(index);
        // 0 is a normal course, 1 a relay and 2 a one-man relay. The test comes before the first
        // Add, so a skipped course leaves no open element behind.
        const int32_t type = CourseInfo.CourseType;
        if (type < 0 || type > 2)
            return;
        Add(0, QString());
        Add(2, QStringLiteral("<Course>"));
        Add(4, Padded("CourseName", Esc(name)));
        // The list index serves as the id, and ExportTeamCombinations writes the same index to
        // refer back to this course.
        Add(4, Padded("CourseId", QString::number(index)));
        ExportClassShortNames(name);
        Counter = 0;
        if (type == 0) {
            DoCourse(0, -1, false, false);
            CalcCourseLength(0, QString());
            ExportCourseVariation(index, QString(), false);
        } else {
            // A one-man relay goes out as a relay.
            CourseInfo.CourseType = 1;
            // Without leg variations one pass for leg 1 stands for the whole relay; with them
            // there is still at least one pass, even if nLegs is 0.
            const int32_t legs = CourseInfo.LegVar ? std::max<int32_t>(CourseInfo.nLegs, 1) : 1;
            for (int32_t leg = 1; leg <= legs; ++leg) {
                // The leg is gone through once before the selection is reset and ForkCount is
                // read, so that the count belongs to this leg and not to the one before.
                DoCourse(leg, -1, true, false);
                CsVariation::ResetVariationSelection();
                const int forks = std::clamp(ForkCount, 0, MaxForks);
                // The body runs before the next selection is asked for, so a leg without forks
                // still gives one variation. Two forks with 2 and 3 branches give 6. DoCourse has
                // to run again for each selection, or the lengths would be those of the previous
                // one.
                while (true) {
                    const QString v = GetVariationString(leg, true);
                    DoCourse(leg, -1, false, false);
                    CalcCourseLength(leg, QString());
                    ExportCourseVariation(index, v, true);
                    if (!CsVariation::NextBranchSelection(forks))
                        break;
                }
            }
            // CourseInfo is shared with the rest of the preview code, so the forced relay type is
            // taken back.
            CourseInfo.CourseType = type;
        }
        Add(2, QStringLiteral("</Course>"));
    }

    // With automatic classes the course name doubles as the class name. Otherwise a class entry
    // may hold several names: "M21,M35" gives two elements, and several entries may point to the
    // same course.
    void ExportClassShortNames(const QString& name)
    {
        if (Cs.IsClassesCreatedAutomatically()) {
            Add(4, Padded("ClassShortName", Esc(name)));
            return;
        }
        for (int i = 0; i < Cs.ClassList.Count(); ++i) {
            const QString& c = Cs.ClassList.Strings(i);
            if (GetStrField(c, u'c') != name)
                continue;
            for (const QString& piece : GetFirstField(c).split(u','))
                Add(4, Padded("ClassShortName", Esc(piece)));
        }
    }

    void ExportCourseVariation(int index, const QString& v, bool relay)
    {
        // For variation v with id 3 the item is v, a tab and "V3", so GetFirstField gives back the
        // name and the V field the id. A normal course is stored with an empty name.
        VariationList.AddNum(v + QStringLiteral("\tV") + QString::number(Counter), index);
        Add(4, QStringLiteral("<CourseVariation>"));
        Add(6, Padded("CourseVariationId", QString::number(Counter)));
        if (relay)
            Add(6, Padded("Name", Esc(v)));
        Add(8, Padded("CourseLength", CourseLengthText));
        Add(8, Padded("CourseClimb", Esc(GetStrField(CourseInfo.sCourse, u'C'))));
        // Fields are a letter and a value: s start, d length, c control, f finish. The fields s1,
        // d120, c31, d90, f1 give start 1, control 31 with sequence 1 and leg length 120, then
        // finish 1. Skipping empty parts is what allows front() below.
        const QStringList fields = LegLengths.split(u'\t', Qt::SkipEmptyParts);
        int32_t b = 1, sum = 0;
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const QString& f = fields[k];
            if (f.front() == u's') {
                Add(8, Padded("StartPointCode", Esc(f.mid(1))));
            } else if (f.front() == u'd') {
                // Lengths add up until a control takes them: d50, a field of another letter, d70,
                // c33 gives control 33 the leg length 120.
                sum += f.mid(1).toInt();
                // Steps on to the point the length leads to, so that point is not visited again by
                // the loop. A length with nothing after it ends the list.
                if (++k >= fields.size())
                    break;
                const QString& next = fields[k];
                // A finish counts only as the very last field; anywhere else it writes nothing and
                // the sum runs on.
                if (next.front() == u'f' && k == fields.size() - 1) {
                    Add(8, Padded("FinishPointCode", Esc(next.mid(1))));
                    sum = 0;
                } else if (next.front() == u'c') {
                    Add(8, QStringLiteral("<CourseControl>"));
                    Add(10, Padded("Sequence", QString::number(b)));
                    Add(10, Padded("ControlCode", Esc(next.mid(1))));
                    Add(10, Padded("LegLength", QString::number(sum)));
                    Add(8, QStringLiteral("</CourseControl>"));
                    ++b;
                    sum = 0;
                }
            }
        }
        // The last leg has no LegLength of its own; its length appears here, from the preview's
        // own value.
        Add(8, Padded("DistanceToFinish", FinishLegLength));
        Add(4, QStringLiteral("</CourseVariation>"));
        ++Counter;
    }

    // Writes which variation each start number runs on each leg. CheckCourse is called again
    // because CourseInfo still describes the last course exported.
    void ExportTeamCombinations(int index)
    {
        CheckCourse(index, false, true, true, false, true);
        const int32_t type = CourseInfo.CourseType;
        if (type != 1 && type != 2)
            return;
        CourseInfo.CourseType = 1;
        const int32_t from = CourseInfo.FromNum, to = CourseInfo.ToNum;
        // One check sum per start number: 5 to 8 gives 4 entries, and a reversed range gives none.
        // The 64-bit subtraction keeps extreme limits from overflowing.
        CsVariation::VariationCheckSumList.assign(size_t(std::max<int64_t>(int64_t(to) - from + 1, 0)), 0);
        CsVariation::InitVariationPermutations();
        // A range that begins below 1 ends the loop at once and writes no team.
        for (int32_t n = from; n >= 1 && n <= to; ++n) {
            Add(2, QStringLiteral("<TeamCombination>"));
            Add(4, Padded("StartNo", QString::number(n)));
            Add(4, Padded("CourseId", QString::number(index)));
            for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
                DoCourse(leg, -1, true, false);
                CsVariation::SetVariationsForStartNumber(n);
                CsVariation::AddVariationCheckSum(n, leg);
                const QString v = GetVariationString(leg, true);
                Add(4, QStringLiteral("<Leg>"));
                Add(6, Padded("LegNo", QString::number(leg)));
                // The course index must match as well as the name, since two courses can have
                // variations of the same name. If nothing matches, the leg carries only its
                // number.
                for (int i = 0; i < VariationList.Count(); ++i) {
                    const QString& item = VariationList.Strings(i);
                    if (VariationList.GetNum(i) == index && GetFirstField(item) == v) {
                        Add(6, Padded("CourseVariationId", GetStrField(item, u'V')));
                        Add(6, Padded("Name", Esc(v)));
                        break;
                    }
                }
                Add(4, QStringLiteral("</Leg>"));
            }
            Add(2, QStringLiteral("</TeamCombination>"));
        }
        CsVariation::CheckVariationCheckSumList();
        CourseInfo.CourseType = type;
    }
};

}

QString DtdFolder() { return QDir(Platform::ProgramDataFolder()).filePath(QStringLiteral("Ruzadidazazo")); }

// An empty list means there is no open course project, and the file function then writes nothing.
QStringList CourseDataLines(const LRect& extent, const QDateTime& now)
{
    TCs* cs = MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    if (!cs || !cs->o)
        return {};
    // Reading objects can move the current main object, so its index is remembered and fetched
    // again afterwards, provided it was set and still lies within the map's index.
    const uint32_t kept = MainObjectIndex.Index;
    TWriter w(*cs);
    w.Write(extent, now);
    if (kept != 0 && kept <= cs->o->nIndex && MainObjectIndex.Index != kept)
        cs->o->GetObjectIndex(kept, false);
    return w.Lines;
}

// Can return false with the course data already on disk, namely when only the copying of the type
// definition failed.
bool CsExportXmlIof2File(const LRect& extent, const QString& fileName, bool openAfter, const QString& dtdFolder)
{
    const QString where = QStringLiteral("CsExportXmlIof2.CsExportXmlIof2File");
    try {
        const QStringList lines = CourseDataLines(extent, QDateTime::currentDateTime());
        if (lines.isEmpty())
            return false;
        QString error;
        if (!Utf8Lines::Save(fileName, lines, error)) {
            InternalErrorMessage(where + QStringLiteral(": Can not write xml file!"),
                                 fileName + QStringLiteral("\r\n") + error);
            return false;
        }
        RecentlyExportedDocuments::AddDoc(fileName);
    } catch (...) {
        InternalErrorMessage(where + QStringLiteral(": Can not write xml file!"), CurrentExceptionReason());
        return false;
    }
    // The file names its document type definition, so it goes beside it.
    const QString source = QDir(dtdFolder).filePath(DtdFileName);
    const QString target = QFileInfo(fileName).absoluteDir().filePath(DtdFileName);
    // When the export goes into the definition's own folder, source and target are one file, and
    // removing the target would destroy the source.
    if (QFileInfo(source).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            InternalErrorMessage(where + QStringLiteral(": Can not copy ") + DtdFileName, source
                                 + QStringLiteral("\r\n") + target);
            return false;
        }
    }
    // Opening comes last, so that the definition already lies beside the file when another program
    // reads it.
    if (openAfter)
        OpenExternalFile(fileName, 1);
    return true;
}

}
