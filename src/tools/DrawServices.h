// DrawServices.h — what the line and area tools hand over to other tools:
// following and continuing existing objects, cut area, cut hole's partners
// reshape, joining line ends, closing areas, and the course-object check.
// Following and appending are the follow mode's own (Follow.h). Until the
// other tools install themselves, cut area and reshape refuse their start,
// joining and closing do nothing and the course-object check accepts.
#pragma once
#include <cstdint>
#include <functional>

#include "tools/Follow.h"

namespace DrawServices {

struct TDrawHooks {
    // Cut area (purpose 1) and reshape (purpose 3): the press must lie on the
    // object; the end stores the result itself.
    std::function<bool()> StartCutArea, StartReshape;
    std::function<void(int32_t mode)> EndCutArea;
    std::function<void()> EndReshape, CancelCutArea;
    // 1 the drawn line ends on the object, 2 the user goes on drawing, 3 it
    // does not and the user stops, 0 the check failed.
    std::function<int32_t()> CheckReshapeStatus;
    // Joins the end of LMain to nearby line ends (setting AutoJoin).
    std::function<void()> AutoJoin;
    // Closes LMain as an area object where the closing options ask it.
    std::function<void()> CloseAreasObjectsWhenDrawing;
    // An object drawn with a course symbol becomes a course object; false
    // when the course-object dialog was not confirmed.
    std::function<bool(bool showDialog)> CheckAndAddCsObjectCommand;
};
inline TDrawHooks& Hooks()
{
    static TDrawHooks hooks;
    return hooks;
}
inline bool StartCutArea() { return Hooks().StartCutArea && Hooks().StartCutArea(); }
inline bool StartReshape() { return Hooks().StartReshape && Hooks().StartReshape(); }
inline void EndCutArea(int32_t mode)
{
    if (Hooks().EndCutArea)
        Hooks().EndCutArea(mode);
}
inline void EndReshape()
{
    if (Hooks().EndReshape)
        Hooks().EndReshape();
}
inline void CancelCutArea()
{
    if (Hooks().CancelCutArea)
        Hooks().CancelCutArea();
}
// Without reshape nothing is drawn on an object: the line ends as the user stops.
inline int32_t CheckReshapeStatus() { return Hooks().CheckReshapeStatus ? Hooks().CheckReshapeStatus() : 3; }
inline void AutoJoin()
{
    if (Hooks().AutoJoin)
        Hooks().AutoJoin();
}
inline void CloseAreasObjectsWhenDrawing()
{
    if (Hooks().CloseAreasObjectsWhenDrawing)
        Hooks().CloseAreasObjectsWhenDrawing();
}
inline bool CheckAndAddCsObjectCommand(bool showDialog)
{
    return !Hooks().CheckAndAddCsObjectCommand || Hooks().CheckAndAddCsObjectCommand(showDialog);
}

}
