// RouteGraphStore.h — the route graph in memory: its nodes, and all their
// edges in one array in which each node owns a run (start, count, room).
// A built or loaded graph is packed in node order; linking a leg's start and
// finish only touches the runs of the few nodes near them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "document/MapCoordinate.h"

class TRouteGraph;

// An edge of the route graph: times in hundredths of a second, 0 when unweighted.
// The graph file stores these three fields as they lie here.
struct TNeighbor {
    int32_t toNode = 0;
    int32_t distance = 0;
    int32_t time = 0;
};
static_assert(sizeof(TNeighbor) == 12);

// Node 0 is the leg's start, node 1 its finish, graph nodes are 2 and up.
// A node's edges are the graph's (TRouteGraph::Edges).
struct TGraphNode {
    TPoint pt{};
    int32_t rasterRow = -1, rasterCol = -1;
    uint32_t height = 0;
    int32_t shortestTimeFromStart = 2000000000;
    int32_t shortestDistFromStart = 999999999;
    int32_t previousVertex = -1;
    int32_t estimatedTimeToFinish = 0;

private:
    friend class TRouteGraph;
    uint32_t edgeStart = 0, edgeCount = 0, edgeRoom = 0;
};

class TRouteGraph {
public:
    using iterator = std::vector<TGraphNode>::iterator;
    using const_iterator = std::vector<TGraphNode>::const_iterator;

    // ---- Nodes, as in a vector ----
    size_t size() const { return Nodes.size(); }
    bool empty() const { return Nodes.empty(); }
    TGraphNode& operator[](size_t i) { return Nodes[i]; }
    const TGraphNode& operator[](size_t i) const { return Nodes[i]; }
    TGraphNode& at(size_t i) { return Nodes.at(i); }
    const TGraphNode& at(size_t i) const { return Nodes.at(i); }
    TGraphNode* data() { return Nodes.data(); }
    const TGraphNode* data() const { return Nodes.data(); }
    iterator begin() { return Nodes.begin(); }
    iterator end() { return Nodes.end(); }
    const_iterator begin() const { return Nodes.begin(); }
    const_iterator end() const { return Nodes.end(); }
    TGraphNode& back() { return Nodes.back(); }
    // A node added or inserted starts without edges, whatever it was copied from.
    void push_back(TGraphNode node);
    void pop_back();
    void InsertNode(size_t at, TGraphNode node);
    void resize(size_t count);
    // count copies of the node, no edges.
    void assign(size_t count, TGraphNode node);
    void EraseNode(size_t at);
    // Nodes and edges gone; ReleaseMemory also gives their memory back.
    void clear();
    void ReleaseMemory();
    void swap(TRouteGraph& other) noexcept;

    // ---- Edges ----
    // Valid until the next edge is added or set anywhere in the graph.
    std::span<const TNeighbor> Edges(size_t node) const
    {
        const TGraphNode& n = Nodes[node];
        return {EdgeArray.data() + n.edgeStart, n.edgeCount};
    }
    std::span<TNeighbor> MutableEdges(size_t node)
    {
        const TGraphNode& n = Nodes[node];
        return {EdgeArray.data() + n.edgeStart, n.edgeCount};
    }
    void AddEdge(size_t node, const TNeighbor& edge);
    void SetEdges(size_t node, std::span<const TNeighbor> edges);
    void ClearEdges(size_t node) { Nodes[node].edgeCount = 0; }
    template <class Pred>
    void RemoveEdgesIf(size_t node, Pred pred)
    {
        const std::span<TNeighbor> s = MutableEdges(node);
        Nodes[node].edgeCount = uint32_t(std::remove_if(s.begin(), s.end(), pred) - s.begin());
    }
    // Edges of all nodes together.
    size_t EdgeCount() const;
    // Every node's edges moved into node order with no gap: the form a
    // built or loaded graph is kept in.
    void Compact();

    // ---- Filling a graph in node order (the file reader) ----
    void Reserve(size_t nodes, size_t edges);
    // Appends a node followed by room for its edges, which the caller fills
    // through the pointer before anything else is appended.
    TNeighbor* AppendNodeWithEdges(TGraphNode node, uint32_t edgeCount);

private:
    void Relocate(TGraphNode& n, uint32_t room);

    std::vector<TGraphNode> Nodes;
    std::vector<TNeighbor> EdgeArray;
    // Slots left behind by runs that moved or whose node went.
    size_t Unused = 0;
};
