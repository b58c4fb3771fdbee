// KmdParts.cpp — the registry of the parts of a document.
#include "document/KmdParts.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace KmdParts {

namespace {

// Keeps one entry of routines for each part of a document and runs a chosen step across those
// entries. Install fills an entry, and the table stands in a function-local static, so it exists
// from the first call on, even one made while other globals are still being set up. The step
// functions hand a member pointer to EachPart, which goes in TPart order, or to PartsInOrder,
// which follows a given list. A routine left null is skipped, so a part with nothing installed
// takes no part.
std::array<TRoutines, PartCount>& PartRoutines()
{
    static std::array<TRoutines, PartCount> routines;
    return routines;
}

template <class Step, class... Args>
void EachPart(Step TRoutines::*step, Args&&... args)
{
    // The arguments go on as plain names, not forwarded, because the same values are handed to
    // several routines in turn.
    for (const TRoutines& r : PartRoutines())
        if (r.*step)
            (r.*step)(args...);
}

template <class Step, class... Args>
void PartsInOrder(std::initializer_list<TPart> order, Step TRoutines::*step, Args&&... args)
{
    // Parts missing from the list are passed over even when they installed this step.
    for (TPart part : order)
        if (const TRoutines& r = Routines(part); r.*step)
            (r.*step)(args...);
}

}

void Install(TPart part, const TRoutines& routines) { PartRoutines()[size_t(part)] = routines; }

const TRoutines& Routines(TPart part) { return PartRoutines()[size_t(part)]; }

void CreateParts(TKmd& kmd) { EachPart(&TRoutines::Create, kmd); }
void StringsLoading(TKmd& kmd) { EachPart(&TRoutines::StringsLoading, kmd); }
void StringsLoaded(TKmd& kmd) { EachPart(&TRoutines::StringsLoaded, kmd); }
void Loaded(TKmd& kmd) { EachPart(&TRoutines::Loaded, kmd); }
void Init(TKmd& kmd, bool AsSecondary) { EachPart(&TRoutines::Init, kmd, AsSecondary); }
void Opened(TKmd& kmd, bool Quiet) { PartsInOrder({pBm, pCs, pDem, pLas}, &TRoutines::Opened, kmd, Quiet); }
void Shown(TKmd& kmd) { EachPart(&TRoutines::Shown, kmd); }
void Closing(TKmd& kmd) { EachPart(&TRoutines::Closing, kmd); }
void Saving(TKmd& kmd) { EachPart(&TRoutines::Saving, kmd); }

int32_t FileVersion(const TKmd& kmd)
{
    int32_t version = 0;
    // The highest demand wins: parts answering 0, 12 and 11 give 12, and 0 comes back when none
    // has a demand.
    for (const TRoutines& r : PartRoutines())
        if (r.FileVersion)
            version = std::max(version, r.FileVersion(kmd));
    return version;
}

void FolderMoved(TKmd& kmd, const QString& oldFolder, const QString& newFolder)
{
    PartsInOrder({pBm, pLayout}, &TRoutines::FolderMoved, kmd, oldFolder, newFolder);
}

void CopyFromTemplate(TPart part, TKmd& kmd, const TKmd& tpl)
{
    if (const TRoutines& r = Routines(part); r.CopyFromTemplate)
        r.CopyFromTemplate(kmd, tpl);
}

void ObjectAppended(TKmd& kmd, uint32_t l, int32_t sym) { EachPart(&TRoutines::ObjectAppended, kmd, l, sym); }
void ObjectDeleted(TKmd& kmd, uint32_t l, int32_t sym) { EachPart(&TRoutines::ObjectDeleted, kmd, l, sym); }
void ObjectStringRestored(TKmd& kmd, uint32_t l, int32_t recType, int32_t n, const QString& s)
{
    EachPart(&TRoutines::ObjectStringRestored, kmd, l, recType, n, s);
}
void SelectionCleared(TKmd& kmd) { EachPart(&TRoutines::SelectionCleared, kmd); }

bool* Flag(TKmd& kmd, TFlag flag)
{
    // The first part that hands out an address decides; later parts are not asked.
    for (const TRoutines& r : PartRoutines())
        if (r.Flag)
            if (bool* at = r.Flag(kmd, flag))
                return at;
    return nullptr;
}

bool FlagSet(const TKmd& kmd, TFlag flag)
{
    // Only read: the part hands out where the switch lies.
    const bool* at = Flag(const_cast<TKmd&>(kmd), flag);
    return at && *at;
}

void SetFlag(TKmd& kmd, TFlag flag, bool on)
{
    if (bool* at = Flag(kmd, flag))
        *at = on;
}

}
