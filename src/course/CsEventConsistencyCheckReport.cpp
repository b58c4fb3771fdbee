// CsEventConsistencyCheckReport.cpp — the consistency report's page.
#include "course/CsEventConsistencyCheckReport.h"

#include <exception>
#include <QFileInfo>
#include <QLocale>

#include "course/Cs.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace CsEventConsistencyCheckReport {

namespace {

// Separates the cells in headers and result lines alike; HtmlTableRow is given it to split them.
const QChar Tab = u'\t';

// The moment as the report's head shows it.
QString DateLine(const QDateTime& now)
{
    // The default locale decides the form of date and time, so the same report can look different
    // on another computer.
    const QLocale l;
    return s_Date + QStringLiteral(": ") + l.toString(now.date(), QLocale::ShortFormat) + u' '
           + l.toString(now.time(), QLocale::LongFormat);
}

void SectionEnd(QStringList& html) { html << HtmlHr() << HtmlBr(); }

}

// Rows must carry their cells in the order of the header, separated by tabs. Both the table and
// the empty text end with the same rule and break, so sections can follow each other directly.
void TableSection(QStringList& html, const QString& heading, const QString& header, const QStringList& rows,
                  const QString& empty)
{
    html << HtmlH2(heading);
    // A table holds rows only: the empty text stands outside it.
    if (rows.isEmpty()) {
        html << HtmlParagraph(empty, false);
    } else {
        html << HtmlTableBegin(QStringLiteral("0"), QStringLiteral("100%"));
        // An empty header leaves out the header row altogether; the section of punching unit ids
        // uses this.
        if (!header.isEmpty())
            html << HtmlTableRow(header, Tab, true);
        for (const QString& r : rows)
            html << HtmlTableRow(r, Tab, false);
        html << HtmlTableEnd();
    }
    SectionEnd(html);
}

QStringList ReportLines(TCs& cs, const QString& fileName, const QDateTime& now)
{
    QStringList html;
    html << HtmlPageBegin(s_ConsistencyCheckReport);
    html << HtmlH1(s_CourseSettingMenu + QStringLiteral(": ") + s_ConsistencyCheckReport);
    html << HtmlParagraph(s_File + QStringLiteral(": ") + fileName, false);
    html << HtmlParagraph(DateLine(now), false);
    html << HtmlHr();

    // One list serves all the checks and is cleared before each further one, so that no section
    // repeats the lines of the section before.
    QStringList lines;
    cs.CheckCourseMissingItems(lines);
    TableSection(html, s_MissingCourseItems, s_Course + Tab + s_Remark, lines, s_None);

    lines.clear();
    cs.GetIdenticalCourses(lines);
    html << HtmlH2(s_IdenticalCourses);
    if (lines.isEmpty()) {
        html << HtmlParagraph(s_None, false);
    } else {
        // Each line is one group of courses without columns, so it becomes a list item and
        // TableSection is not used.
        html << HtmlUlBegin();
        for (const QString& g : lines)
            html << HtmlLi(g);
        html << HtmlUlEnd();
    }
    SectionEnd(html);

    lines.clear();
    int32_t limit = 0;
    // The call has to stand before TableSection, since limit is put into the text shown when no
    // distance is listed.
    cs.GetShortestDistancesBetweenControls(lines, limit);
    TableSection(html, s_ShortestDistances, s_Distance + Tab + s_Code + Tab + s_Cds, lines,
                 MergeMessageParts(s_NoDistanceBetweenControls, QString::number(limit)));

    const QString unused = cs.GetUnusedControls();
    html << HtmlH2(s_UnusedControls);
    // The unused controls come as one ready string, not as lines, hence a paragraph.
    html << HtmlParagraph(unused.isEmpty() ? s_None : unused, false);
    SectionEnd(html);

    lines.clear();
    cs.CheckControlDescriptionConsistency(lines);
    TableSection(html, s_ControlDescriptionShortcomings, s_Code + Tab + s_Column + Tab + s_Remark, lines, s_None);

    lines.clear();
    cs.GetOppositeDirectionLegs(lines, true);
    TableSection(html, s_LegsOppositeDirection, s_Courses + Tab + s_Leg, lines, s_None);

    lines.clear();
    cs.CheckPunchingUnitIds(lines);
    // One cell per line: a tab in a message stays inside its cell.
    for (QString& l : lines)
        l.replace(Tab, u' ');
    TableSection(html, s_ErrorsAndWarningsInThePunchingUnitIDs, QString(), lines, s_None);

    html << HtmlPageEnd();
    return html;
}

QString DefaultReportFileName(const QString& mapFileName)
{
    const QFileInfo f(mapFileName);
    QString base = mapFileName;
    // Only the last extension goes, together with its dot: "Race.2.map" loses 4 characters and
    // gives "Race.2_ConsistencyCheckReport.html". A name without extension is kept whole, and a
    // dot in a folder name does not count. The folder stays in front, so the report is offered
    // beside the map.
    if (!f.suffix().isEmpty())
        base.chop(f.suffix().size() + 1);
    return base + QStringLiteral("_ConsistencyCheckReport.html");
}

}
