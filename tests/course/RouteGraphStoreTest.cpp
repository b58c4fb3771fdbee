// RouteGraphStoreTest.cpp — the route graph's one edge array behaves as a
// list of edges per node: the same edges in the same order after any mix of
// changes, moves and packing.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "course/RouteGraphStore.h"

namespace {

using TEdgeLists = std::vector<std::vector<TNeighbor>>;

void ExpectSameEdges(const TRouteGraph& g, const TEdgeLists& want, const char* step)
{
    ASSERT_EQ(g.size(), want.size()) << step;
    size_t total = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const auto got = g.Edges(i);
        ASSERT_EQ(got.size(), want[i].size()) << step << " node " << i;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].toNode, want[i][k].toNode) << step << " node " << i << " edge " << k;
            EXPECT_EQ(got[k].distance, want[i][k].distance) << step;
            EXPECT_EQ(got[k].time, want[i][k].time) << step;
        }
        total += want[i].size();
    }
    EXPECT_EQ(g.EdgeCount(), total) << step;
}

}

TEST(RouteGraphStore, KeepsEveryNodesEdgesInOrderThroughAnyChange)
{
    std::mt19937 random(149u);
    TRouteGraph g;
    TEdgeLists want;
    auto pick = [&] { return size_t(random() % want.size()); };
    auto edge = [&](int k) { return TNeighbor{int32_t(random() % 1000), k, int32_t(random() % 50)}; };
    for (int i = 0; i < 40; ++i) {
        g.push_back(TGraphNode{});
        want.emplace_back();
    }
    // Enough single additions between far-apart nodes that runs move and
    // the array is packed again on the way.
    for (int step = 0; step < 60000; ++step) {
        const int what = int(random() % 100);
        if (what < 70) {
            const size_t n = pick();
            const TNeighbor e = edge(step);
            g.AddEdge(n, e);
            want[n].push_back(e);
        } else if (what < 78) {
            const size_t n = pick();
            std::vector<TNeighbor> list(random() % 30);
            for (TNeighbor& e : list)
                e = edge(step);
            g.SetEdges(n, list);
            want[n] = list;
        } else if (what < 82) {
            const size_t n = pick();
            g.ClearEdges(n);
            want[n].clear();
        } else if (what < 88) {
            const size_t n = pick();
            const int32_t below = int32_t(random() % 1000);
            auto drop = [below](const TNeighbor& e) { return e.toNode < below; };
            g.RemoveEdgesIf(n, drop);
            std::erase_if(want[n], drop);
        } else if (what < 91) {
            // A copied node comes without the edges of the one it copies.
            const size_t from = pick();
            g.push_back(g[from]);
            want.emplace_back();
        } else if (what < 93 && want.size() > 3) {
            const size_t at = pick();
            g.EraseNode(at);
            want.erase(want.begin() + std::ptrdiff_t(at));
        } else if (what < 95) {
            const size_t at = pick();
            g.InsertNode(at, g[at]);
            want.insert(want.begin() + std::ptrdiff_t(at), std::vector<TNeighbor>{});
        } else if (what < 96 && want.size() > 3) {
            g.pop_back();
            want.pop_back();
        } else if (what < 97) {
            g.Compact();
        } else {
            // A node's own edges set again from the array itself.
            const size_t n = pick(), m = pick();
            g.SetEdges(n, g.Edges(m));
            want[n] = want[m];
        }
        if (step % 5000 == 0)
            ExpectSameEdges(g, want, "during");
    }
    ExpectSameEdges(g, want, "at the end");
    g.Compact();
    ExpectSameEdges(g, want, "packed");
    const TRouteGraph copy = g;
    ExpectSameEdges(copy, want, "copied");
    g.resize(2);
    want.resize(2);
    ExpectSameEdges(g, want, "shrunk");
    g.ReleaseMemory();
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(g.EdgeCount(), 0u);
}

TEST(RouteGraphStore, FillsInNodeOrderForTheReader)
{
    TRouteGraph g;
    g.Reserve(3, 3);
    TGraphNode n;
    n.pt = {5, 6};
    TNeighbor* e = g.AppendNodeWithEdges(n, 2);
    e[0] = {1, 10, 20};
    e[1] = {2, 30, 40};
    g.AppendNodeWithEdges(TGraphNode{}, 0);
    g.AppendNodeWithEdges(TGraphNode{}, 1)[0] = {0, 50, 60};
    ExpectSameEdges(g, {{{1, 10, 20}, {2, 30, 40}}, {}, {{0, 50, 60}}}, "read");
    EXPECT_EQ(g[0].pt, (TPoint{5, 6}));
    // The middle node's first edge goes past its empty run without touching the next node's.
    g.AddEdge(1, {2, 70, 80});
    ExpectSameEdges(g, {{{1, 10, 20}, {2, 30, 40}}, {{2, 70, 80}}, {{0, 50, 60}}}, "added");
}
