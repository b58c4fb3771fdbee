// CsCompatibilityCheck.h — what a course-setting project loses, or cannot
// keep at all, when it is saved in an older map file version (9 to 12).
#pragma once
#include <functional>
#include <QString>
#include <QStringList>

class TCs;

namespace CsCompatibilityCheck {

// The features of a project that older versions lack.
struct TFacts {
    bool CourseNameObjects = false;   // type letter p
    bool ClassNamesObjects = false;   // type letter q
    bool RouteObjects = false;
    int DescriptionStandard = 0;      // 2018, 2024 or 0
    bool FullStopBehindNumber = false;    // option p
    bool NumberOfStart = false;           // option w
    bool ContinuousOneManRelayNumbers = false;  // option f
    QStringList BottomLeftAnchors;    // codes of description objects anchored bottom left
    QStringList RelayCourses;         // names of relay and one-man relay courses
};

struct TFindings {
    QStringList Warnings, Errors;
};

TFacts Facts(TCs& cs);
TFindings Findings(const TFacts& facts, int version);
// The text the message form shows; empty when nothing was found.
QString ReportText(const TFindings& findings);

// Before a save as version: true when the save may go on. Shows the findings
// under s_CompatibilityCheck. A failure inside the check is reported and
// refuses the save, as a file that might lose more than was listed.
bool Command(int version);
// The same with the facts taken by facts (tests put a failing one in).
bool Command(int version, const std::function<TFacts(TCs&)>& facts);

}
