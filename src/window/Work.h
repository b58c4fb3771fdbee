// Work.h — program-wide work state of the document windows.
#pragma once
#include <cstdint>

// A command is running.
inline bool Working = false;
// The user pressed Escape during a long operation.
inline bool UserAbort = false;

// The object information window follows changed objects; it installs itself here.
inline void (*ObjectInformationUpdateObjectHook)(uint32_t objectIndex) = nullptr;
inline void ObjectInformationUpdateObject(uint32_t objectIndex)
{
    if (ObjectInformationUpdateObjectHook)
        ObjectInformationUpdateObjectHook(objectIndex);
}
