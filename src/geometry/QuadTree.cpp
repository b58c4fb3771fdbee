// QuadTree.cpp — the region quadtree of object indices.
#include "geometry/QuadTree.h"

#include <exception>

#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"

namespace {
// Shared by all trees. A later SetQuadtreeSource also changes what existing trees read on their
// next insert or split.
TQuadtreeSource Source;
constexpr int32_t MaxLevel = 40;

// Without a source of its own the tree reads the current document's index.
uint32_t ObjectCount() {
    // The two callbacks fall back separately: a source that sets just one of them still takes the
    // other value from the current document.
    if (Source.ObjectCount)
        return Source.ObjectCount();
    return CurrentKmd ? CurrentKmd->nIndex : 0;
}

bool Extent(uint32_t index, LRect& extent) {
    if (Source.ObjectExtent)
        return Source.ObjectExtent(index, extent);
    if (!CurrentKmd || !CurrentKmd->GetObjectIndex(index, false))
        return false;
    // The extent is taken from the shared MainObjectIndex, so the GetObjectIndex call has to come
    // first.
    extent = MainObjectIndex.rc;
    return true;
}
} // namespace

void SetQuadtreeSource(TQuadtreeSource source) {
    Source = std::move(source);
}

TQuadtree::TQuadtree(TQuadtree* qParent, int32_t quadrant, const LRect& rcBoundary, int32_t nCapacity)
    : parent(qParent), parentQuadrant(quadrant), rc(rcBoundary), capacity(nCapacity),
      level(qParent ? qParent->level + 1 : 0) {}

// Object indices count from 1, so a lower start is raised to 1. Nothing checks for an index the
// tree already holds: to extend a filled tree, pass the first new index. Insert catches its own
// exceptions, so one failing object does not end the loop.
void TQuadtree::AddObjects(int32_t iFirstIndex) {
    try {
        const uint32_t last = ObjectCount();
        if (iFirstIndex < 1)
            iFirstIndex = 1;
        for (uint32_t i = uint32_t(iFirstIndex); i <= last; ++i)
            Insert(i);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TQuadtree.Setup"), QString::fromUtf8(e.what()));
    }
}

bool TQuadtree::Insert(uint32_t iObjIndex) {
    try {
        LRect extent;
        if (!Extent(iObjIndex, extent) || !LRectsIntersect(extent, rc))
            return false;
        // A node too small to split keeps what it is given: objects piled on one
        // spot would otherwise split it without end.
        const bool splittable = int64_t(rc.x2) - rc.x1 >= 2 || int64_t(rc.y2) - rc.y1 >= 2;
        // With a capacity of 4, the fifth index splits the node: Subdivide moves the four held
        // indices down, then the fifth goes to a child. Once divided, the node takes no more
        // indices itself.
        if (divided || (int32_t(objIndexList.size()) >= capacity && splittable && level < MaxLevel)) {
            if (!divided) {
                Subdivide();
                divided = true;
            }
            // Subdivide catches its own exceptions, so a quarter can still be null here.
            for (TQuadtree* child : {nw.get(), ne.get(), sw.get(), se.get()})
                if (child && child->Insert(iObjIndex))
                    return true;
            return false;
        }
        objIndexList.push_back(iObjIndex);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TQuadtree.Insert"), QString::fromUtf8(e.what()));
        return false;
    }
}

// Fills the child lists directly instead of through Insert, so a child may start at full capacity;
// it then splits on its next Insert.
void TQuadtree::Subdivide() {
    try {
        LRect q[4];
        LRectQuarter(rc, q[0], q[1], q[2], q[3]);
        nw = std::make_unique<TQuadtree>(this, 0, q[0], capacity);
        ne = std::make_unique<TQuadtree>(this, 1, q[1], capacity);
        sw = std::make_unique<TQuadtree>(this, 2, q[2], capacity);
        se = std::make_unique<TQuadtree>(this, 3, q[3], capacity);
        // Indices held so far go to every quarter they touch.
        for (uint32_t index : objIndexList) {
            LRect extent;
            if (!Extent(index, extent))
                continue;
            for (TQuadtree* child : {nw.get(), ne.get(), sw.get(), se.get()})
                if (LRectsIntersect(extent, child->rc))
                    child->objIndexList.push_back(index);
        }
        objIndexList.clear();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TQuadtree.Subdivide"), QString::fromUtf8(e.what()));
    }
}
