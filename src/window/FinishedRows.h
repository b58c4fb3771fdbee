// FinishedRows.h — which rows of a window's picture its drawing threads
// have finished, and how far down the window shows them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace Work {

// The rows of a view its bands have drawn, gathered from the drawing threads,
// and how far down the picture is shown from them. Rows are shown in order
// from the top: the bands finish in any order, and rows of the new view
// scattered between rows of the old one would show two views interleaved.
class TFinishedRows {
public:
    TFinishedRows(int32_t rasterRows, bool halved)
        : Halved(halved), Drawn(size_t(std::max(0, rasterRows)), false),
          Rows(std::max(0, rasterRows / (halved ? 2 : 1))) {}
    // On a drawing thread, once a band's rows are final.
    void Add(int32_t top, int32_t bottom) {
        const std::lock_guard<std::mutex> hold(Lock);
        Pending.emplace_back(top, bottom);
    }
    // On the painting thread: the picture rows that are now whole below
    // those shown before, as one run from the top (none while the row below
    // them waits for its band).
    std::vector<std::pair<int32_t, int32_t>> TakeWhole() {
        std::vector<std::pair<int32_t, int32_t>> bands;
        {
            const std::lock_guard<std::mutex> hold(Lock);
            bands.swap(Pending);
        }
        for (const auto& [top, bottom] : bands)
            for (int32_t r = std::max(0, top); r < std::min(bottom, int32_t(Drawn.size())); ++r)
                Drawn[size_t(r)] = true;
        // A halved row takes its two raster rows, which may come from two bands.
        const int32_t f = Halved ? 2 : 1, first = Shown;
        while (Shown < Rows && Drawn[size_t(f * Shown)] && Drawn[size_t(f * Shown + f - 1)])
            ++Shown;
        if (Shown == first)
            return {};
        return {{first, Shown}};
    }

private:
    const bool Halved;
    std::mutex Lock;
    std::vector<std::pair<int32_t, int32_t>> Pending;
    std::vector<bool> Drawn;
    const int32_t Rows;
    int32_t Shown = 0;   // picture rows [0, Shown) are on the screen
};

}
