// CsClimbing.cpp — the climb of a course by the elevation model.
#include "course/CsClimbing.h"

#include <vector>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"

namespace CsClimbing {

namespace {

// Computes the climb of a course from object heights kept in one static state shared by the
// functions here. PrepareCourseObjectHeights fills it from the current project's object list, and
// GetDemClimbing refills it on each computation, has CsPreview resolve the course, then looks up
// each object by code and adds the rises. Heights are whole centimetres, and 0 doubles as "no
// height known". GetCourseClimb stands apart: it reads a number stored in the course string.
struct TClimbHeights {
    std::vector<QString> Codes;
    // The lists run parallel to Codes, one entry per object-list item. EndHeights stays 0 for
    // anything but a marked route.
    std::vector<int32_t> Heights, EndHeights;
};

TClimbHeights& ClimbState()
{
    static TClimbHeights state;
    return state;
}

// The tests run left to right, so Cs is touched only once CurrentKmd is known to be set; callers
// may use Cs freely on a non-null result.
TKmd* ClimbProject()
{
    return MapIsOpen && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting ? CurrentKmd : nullptr;
}

int32_t ClimbHeightAt(const TKmd& kmd, const TPoint& p)
{
    if (!kmd.Dem || !kmd.Dem->Loaded || !kmd.ScaleCs)
        return 0;
    // The model height times 100 is rounded to whole centimetres: 123.456 becomes 12346.
    return int32_t(Calc::RoundEven(100 * kmd.Dem->GetHeightRealWorld(Zelk2RealWorld(*kmd.ScaleCs, p))));
}

}

void Clear() { ClimbState() = TClimbHeights(); }

bool PrepareCourseObjectHeights()
{
    // Emptied before the project check, so a failed call leaves no heights of an earlier project
    // behind.
    Clear();
    TKmd* kmd = ClimbProject();
    if (!kmd)
        return false;
    TClimbHeights& st = ClimbState();
    const TNumStringList& list = kmd->Cs->ObjectList;
    // Reading objects can move the program's current entry; it is put back after the loop.
    const TMainObjectIndex saved = MainObjectIndex;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        // The three lists grow before any continue below, which keeps their indexes in step.
        st.Codes.push_back(GetStrField(s, QLatin1Char('a')));
        st.Heights.push_back(0);
        st.EndHeights.push_back(0);
        const int32_t l = list.GetNum(i);
        if (l <= 0)
            continue;
        const bool route = GetStrField(s, QLatin1Char('Y')) == QLatin1String("m");
        const double entered = GetFloatField(s, QLatin1Char('u'), 0);
        // An entered elevation wins over the model: 312.5 becomes 31250. A route gets it at both
        // ends, so the route itself adds no climb.
        if (entered != 0) {
            st.Heights.back() = int32_t(Calc::RoundEven(entered * 100));
            if (route)
                st.EndHeights.back() = st.Heights.back();
            continue;
        }
        TZelkObject obj;
        // An object without points must stop here: Poly[0] would not exist and nItem - 1 would
        // wrap around.
        if (!kmd->GetObject(uint32_t(l), obj, false) || obj.nItem == 0)
            continue;
        st.Heights.back() = ClimbHeightAt(*kmd, obj.Poly[0]);
        if (route)
            st.EndHeights.back() = ClimbHeightAt(*kmd, obj.Poly[obj.nItem - 1]);
    }
    MainObjectIndex = saved;
    return true;
}

// Exact, case-sensitive search; the heights must have been prepared before. A 0 may mean an
// unknown code or an unknown height.
int32_t GetObjectHeight(const QString& code)
{
    const TClimbHeights& st = ClimbState();
    for (size_t i = 0; i < st.Codes.size(); ++i)
        if (st.Codes[i] == code)
            return st.Heights[i];
    return 0;
}

int32_t GetObjectEndHeight(const QString& code)
{
    const TClimbHeights& st = ClimbState();
    for (size_t i = 0; i < st.Codes.size(); ++i)
        if (st.Codes[i] == code)
            return st.EndHeights[i];
    return 0;
}

double GetDemClimbing(int32_t courseIndex)
{
    try {
        TKmd* kmd = ClimbProject();
        if (!kmd || courseIndex < 0 || courseIndex >= kmd->Cs->CourseCount())
            return 0;
        // The result can be ignored, as it is false only without a project, which was ruled out
        // above.
        PrepareCourseObjectHeights();
        if (!CsPreview::CheckCourse(courseIndex, false, false, false, false, false))
            return 0;
        CsPreview::CalcCourseLength(0, QString());
        if (CsPreview::CourseInfo.CourseType != 0)
            return 0;
        // Only rises count: 10000, 12000, 11500, 13000 give 2000 + 1500 = 3500. With 10000, 0,
        // 13000 the 0 breaks the chain and nothing is added.
        double climb = 0;
        int32_t prev = 0;
        // The resolved course, not the leg lengths: those list starts, controls
        // and finishes only, so a marked route's own climb would be lost.
        for (const QString& field : CsPreview::ResolvedCourse.split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
            const QChar letter = field.at(0);
            if (letter != QLatin1Char('s') && letter != QLatin1Char('c') && letter != QLatin1Char('m') &&
                letter != QLatin1Char('f'))
                continue;
            const QString code = field.mid(1);
            const int32_t h = GetObjectHeight(code);
            if (prev == 0) {
                prev = h;
            } else {
                if (h > prev)
                    climb += h - prev;
                prev = h;
            }
            // A route climbs from its own start to its end, and the next leg begins at that end.
            // After 10000, a route from 11000 to 12500 adds 1000 + 1500.
            if (letter == QLatin1Char('m') && prev != 0) {
                const int32_t e = GetObjectEndHeight(code);
                if (e > prev)
                    climb += e - prev;
                prev = e;
            }
        }
        return double(Calc::RoundEven(climb));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsClimbing.GetDemClimbing"), QString::fromUtf8(e.what()));
        return 0;
    }
}

int32_t GetCourseClimb(int32_t courseIndex)
{
    TCs* cs = CurrentKmd && MapIsOpen ? CurrentKmd->Cs.get() : nullptr;
    // The selected course must be valid too, not just the one asked for.
    if (!cs || !cs->IsCourseSetting || !cs->CourseList.InRange(cs->SelectedCourseIndex) ||
        !cs->CourseList.InRange(courseIndex))
        return 0;
    return GetIntField(cs->CourseList.Strings(courseIndex), u'C', 0);
}

}
