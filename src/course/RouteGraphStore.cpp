// RouteGraphStore.cpp — the node runs of the route graph's edge array.
#include "course/RouteGraphStore.h"

#include <functional>

namespace {

// Below this many left-behind slots the array is never packed again.
constexpr size_t RgsPackLimit = 4096;

}

void TRouteGraph::push_back(TGraphNode node)
{
    // A copied node would otherwise share the run of its source, and writes to one would change
    // the other.
    node.edgeStart = node.edgeCount = node.edgeRoom = 0;
    Nodes.push_back(node);
}

// The edges stay in the array as unused slots until Compact. The graph must not be empty.
void TRouteGraph::pop_back()
{
    Unused += Nodes.back().edgeRoom;
    Nodes.pop_back();
}

// Later nodes move up by one, but toNode in existing edges is not renumbered.
void TRouteGraph::InsertNode(size_t at, TGraphNode node)
{
    node.edgeStart = node.edgeCount = node.edgeRoom = 0;
    Nodes.insert(Nodes.begin() + std::ptrdiff_t(at), node);
}

void TRouteGraph::resize(size_t count)
{
    // Runs only when shrinking; nodes added by growing have no edges.
    for (size_t i = count; i < Nodes.size(); ++i)
        Unused += Nodes[i].edgeRoom;
    Nodes.resize(count);
}

void TRouteGraph::assign(size_t count, TGraphNode node)
{
    clear();
    node.edgeStart = node.edgeCount = node.edgeRoom = 0;
    Nodes.assign(count, node);
}

// Edges of other nodes that lead here, or to later nodes, keep their old numbers.
void TRouteGraph::EraseNode(size_t at)
{
    Unused += Nodes[at].edgeRoom;
    Nodes.erase(Nodes.begin() + std::ptrdiff_t(at));
}

void TRouteGraph::clear()
{
    Nodes.clear();
    EdgeArray.clear();
    Unused = 0;
}

void TRouteGraph::ReleaseMemory()
{
    std::vector<TGraphNode>().swap(Nodes);
    std::vector<TNeighbor>().swap(EdgeArray);
    Unused = 0;
}

void TRouteGraph::swap(TRouteGraph& other) noexcept
{
    Nodes.swap(other.Nodes);
    EdgeArray.swap(other.EdgeArray);
    std::swap(Unused, other.Unused);
}

// Moves a run to the end of the array with the given room and books the old slots as unused. The
// edge count is left to the caller.
void TRouteGraph::Relocate(TGraphNode& n, uint32_t room)
{
    const size_t start = EdgeArray.size();
    EdgeArray.resize(start + room);
    // Iterators are taken after the resize, which may have moved the array.
    std::copy_n(EdgeArray.begin() + std::ptrdiff_t(n.edgeStart), std::min(n.edgeCount, room),
                EdgeArray.begin() + std::ptrdiff_t(start));
    Unused += n.edgeRoom;
    n.edgeStart = uint32_t(start);
    n.edgeRoom = room;
}

void TRouteGraph::AddEdge(size_t node, const TNeighbor& edge)
{
    TGraphNode& n = Nodes[node];
    if (n.edgeCount < n.edgeRoom) {
        EdgeArray[n.edgeStart + n.edgeCount++] = edge;
        return;
    }
    // The run that ends the array grows in place.
    if (size_t(n.edgeStart) + n.edgeRoom == EdgeArray.size()) {
        EdgeArray.push_back(edge);
        ++n.edgeRoom;
        ++n.edgeCount;
        return;
    }
    // Packs only when more than half the array is unused: of 10000 slots, 5001 do it, 5000 don't.
    if (Unused > RgsPackLimit && Unused * 2 > EdgeArray.size()) {
        Compact();
        // Packing may have made this run the last one. The reference n is still good, since
        // Compact changes nodes in place.
        if (size_t(n.edgeStart) + n.edgeRoom == EdgeArray.size()) {
            EdgeArray.push_back(edge);
            ++n.edgeRoom;
            ++n.edgeCount;
            return;
        }
    }
    // Doubling keeps a node that gains edges one by one from moving often.
    Relocate(n, std::max<uint32_t>(4, n.edgeCount * 2));
    EdgeArray[n.edgeStart + n.edgeCount++] = edge;
}

void TRouteGraph::SetEdges(size_t node, std::span<const TNeighbor> edges)
{
    // A list from this very array would move under the copy.
    const std::less<const TNeighbor*> before;
    // std::less orders pointers into unrelated arrays too, which a plain comparison doesn't
    // promise. The copy lies outside the array, so the call repeats only once.
    if (!edges.empty() && !before(edges.data(), EdgeArray.data())
        && before(edges.data(), EdgeArray.data() + EdgeArray.size())) {
        const std::vector<TNeighbor> copy(edges.begin(), edges.end());
        SetEdges(node, copy);
        return;
    }
    TGraphNode& n = Nodes[node];
    const auto count = uint32_t(edges.size());
    // A shorter list is written over the old one and keeps the room.
    if (count > n.edgeRoom) {
        if (size_t(n.edgeStart) + n.edgeRoom == EdgeArray.size()) {
            EdgeArray.resize(size_t(n.edgeStart) + count);
            n.edgeRoom = count;
        } else {
            // With a count of 0 Relocate copies none of the edges about to be replaced.
            n.edgeCount = 0;
            Relocate(n, count);
        }
    }
    std::copy(edges.begin(), edges.end(), EdgeArray.begin() + std::ptrdiff_t(n.edgeStart));
    n.edgeCount = count;
}

size_t TRouteGraph::EdgeCount() const
{
    size_t total = 0;
    for (const TGraphNode& n : Nodes)
        total += n.edgeCount;
    return total;
}

// Takes away all spare room, so afterwards an edge added to any run but the last has to move it.
void TRouteGraph::Compact()
{
    std::vector<TNeighbor> packed;
    packed.reserve(EdgeCount());
    for (TGraphNode& n : Nodes) {
        // Must be read before edgeStart is overwritten.
        const auto from = EdgeArray.begin() + std::ptrdiff_t(n.edgeStart);
        n.edgeStart = uint32_t(packed.size());
        packed.insert(packed.end(), from, from + std::ptrdiff_t(n.edgeCount));
        n.edgeRoom = n.edgeCount;
    }
    EdgeArray.swap(packed);
    Unused = 0;
}

void TRouteGraph::Reserve(size_t nodes, size_t edges)
{
    Nodes.reserve(nodes);
    EdgeArray.reserve(edges);
}

TNeighbor* TRouteGraph::AppendNodeWithEdges(TGraphNode node, uint32_t edgeCount)
{
    const size_t start = EdgeArray.size();
    // Growing the array may move it, which ends the life of a pointer returned earlier.
    EdgeArray.resize(start + edgeCount);
    node.edgeStart = uint32_t(start);
    node.edgeCount = node.edgeRoom = edgeCount;
    Nodes.push_back(node);
    return EdgeArray.data() + start;
}
