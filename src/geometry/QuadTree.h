// QuadTree.h — a region quadtree of object indices: a node keeps the indices
// whose extents touch its rectangle until it holds its capacity, then splits
// into four quarters. The caller walks the tree itself.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/MatrixPolyRect.h"

// Where the tree reads the objects: the number of objects and the extent of
// an object index entry (false for a deleted or empty entry). Without one the
// tree reads the current document's object index.
struct TQuadtreeSource {
    std::function<uint32_t()> ObjectCount;
    std::function<bool(uint32_t index, LRect& extent)> ObjectExtent;
};
void SetQuadtreeSource(TQuadtreeSource source);

class TQuadtree {
public:
    TQuadtree(TQuadtree* qParent, int32_t quadrant, const LRect& rcBoundary, int32_t nCapacity);

    TQuadtree* parent = nullptr;
    int32_t parentQuadrant = 0;  // 0 nw, 1 ne, 2 sw, 3 se
    LRect boundary;
    LRect rc;
    int32_t capacity = 0;
    int32_t level = 0;
    std::vector<uint32_t> objIndexList;
    std::unique_ptr<TQuadtree> nw, ne, sw, se;
    bool divided = false;

    // Inserts the indices from iFirstIndex through the document's last one.
    void AddObjects(int32_t iFirstIndex);
    bool Insert(uint32_t iObjIndex);
    void Subdivide();
};
