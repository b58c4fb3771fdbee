// CsClimbing.cpp — heights of the course objects and the climb along a course.
#include "course/CsClimbing.h"

#include <cmath>
#include <vector>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "terrain/Dem.h"

namespace CsClimbing {

namespace {

std::vector<QString> ObjectCodes;
std::vector<int32_t> ObjectHeights;
std::vector<int32_t> ObjectEndHeights;

TCs* ClimbingProject()
{
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Cs || !CurrentKmd->Cs->IsCourseSetting)
        return nullptr;
    return CurrentKmd->Cs.get();
}

int32_t ClimbingRound(double v) { return int32_t(std::nearbyint(v)); }

int32_t ClimbingDemHeight(TKmd& kmd, const TPoint& p)
{
    if (!kmd.Dem || !kmd.Dem->Loaded || !kmd.ScaleCs)
        return 0;
    return ClimbingRound(100.0 * kmd.Dem->GetHeightRealWorld(Zelk2RealWorld(*kmd.ScaleCs, p)));
}

int32_t ClimbingLookup(const std::vector<int32_t>& values, const QString& code)
{
    for (size_t i = 0; i < ObjectCodes.size() && i < values.size(); ++i)
        if (ObjectCodes[i] == code)
            return values[i];
    return 0;
}

}

void Clear()
{
    ObjectCodes.clear();
    ObjectHeights.clear();
    ObjectEndHeights.clear();
}

bool PrepareCourseObjectHeights()
{
    Clear();
    TCs* cs = ClimbingProject();
    if (!cs)
        return false;
    TKmd& kmd = *cs->o;
    const int n = cs->ObjectList.Count();
    ObjectCodes.assign(size_t(n), QString());
    ObjectHeights.assign(size_t(n), 0);
    ObjectEndHeights.assign(size_t(n), 0);
    const TMainObjectIndex saved = MainObjectIndex;
    for (int i = 0; i < n; ++i) {
        const int32_t l = cs->ObjectList.GetNum(i);
        if (l <= 0 || !kmd.GetObjectIndex(uint32_t(l), false))
            continue;
        const QString& s = cs->ObjectList.Strings(i);
        ObjectCodes[size_t(i)] = GetStrField(s, u'a');
        const bool markedRoute = GetStrField(s, u'Y') == QLatin1String("m");
        const double u = GetFloatField(s, u'u', 0);
        if (u != 0) {
            ObjectHeights[size_t(i)] = ClimbingRound(u * 100);
            if (markedRoute)
                ObjectEndHeights[size_t(i)] = ObjectHeights[size_t(i)];
            continue;
        }
        TZelkObject obj;
        // An object that cannot be read keeps height 0.
        if (!kmd.GetObject(uint32_t(l), obj, false) || obj.nItem < 1 || obj.Poly.size() < 1)
            continue;
        ObjectHeights[size_t(i)] = ClimbingDemHeight(kmd, obj.Poly[0]);
        if (markedRoute) {
            const size_t last = std::min<size_t>(obj.nItem, obj.Poly.size()) - 1;
            ObjectEndHeights[size_t(i)] = ClimbingDemHeight(kmd, obj.Poly[last]);
        }
    }
    MainObjectIndex = saved;
    return true;
}

int32_t GetObjectHeight(const QString& code) { return ClimbingLookup(ObjectHeights, code); }

int32_t GetObjectEndHeight(const QString& code) { return ClimbingLookup(ObjectEndHeights, code); }

double GetDemClimbing(int32_t courseIndex)
{
    try {
        TCs* cs = ClimbingProject();
        if (!cs || courseIndex < 0 || courseIndex >= cs->CourseList.Count())
            return 0;
        PrepareCourseObjectHeights();
        if (!CsPreview::CheckCourse(courseIndex, false, true, false, false, false))
            return 0;
        CsPreview::CalcCourseLength(1, QString());
        if (CsPreview::CourseInfo.CourseType != 0)
            return 0;
        double climb = 0;
        int32_t prev = 0;
        // The resolved course rather than the leg-length string: the latter
        // leaves out marked routes, whose climb counts.
        const QStringList fields = CsPreview::ResolvedCourse.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        for (const QString& field : fields) {
            const QChar letter = field.at(0);
            if (letter != u's' && letter != u'c' && letter != u'm' && letter != u'f')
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
            if (letter == u'm' && prev != 0) {
                const int32_t e = GetObjectEndHeight(code);
                if (e > prev)
                    climb += e - prev;
                prev = e;
            }
        }
        return std::nearbyint(climb);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsClimbing.GetDemClimbing"), ExceptionText(e));
        return 0;
    }
}

int32_t GetCourseClimb(int32_t courseIndex)
{
    TCs* cs = ClimbingProject();
    if (!cs || !cs->CourseList.InRange(cs->SelectedCourseIndex) || !cs->CourseList.InRange(courseIndex))
        return 0;
    return GetIntField(cs->CourseList.Strings(courseIndex), u'C', 0);
}

}
