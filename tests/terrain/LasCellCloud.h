// A point cloud made in memory for the cell analysis: points placed in
// real-world metres, the 1 m index built over them as loading would.
#pragma once
#include <cmath>
#include <vector>

#include "terrain/KmdLas.h"

namespace ZelkTest {

class TLasCellCloud {
public:
    // The index covers [e0, e1) x [n0, n1) metres; the header says the same.
    TLasCellCloud(int32_t e0, int32_t n0, int32_t e1, int32_t n1) : Las(nullptr)
    {
        Las.Init();
        Las.Header.EastingMin100 = e0 * 100;
        Las.Header.NorthingMin100 = n0 * 100;
        Las.Header.EastingMax100 = e1 * 100;
        Las.Header.NorthingMax100 = n1 * 100;
        TSpatialIndex& ix = Las.SpatialIndex;
        ix.EastingMin = e0;
        ix.NorthingMin = n0;
        ix.EastingMax = e1;
        ix.NorthingMax = n1;
        ix.Width = e1 - e0;
        ix.Height = n1 - n0;
    }
    void Add(double easting, double northing, uint8_t cls, uint16_t heightCm, uint16_t intensity = 0)
    {
        TLasPointRecord p;
        p.x = int32_t(std::lround(easting * 100));
        p.y = int32_t(std::lround(northing * 100));
        p.HeightAboveGound = heightCm;
        p.Intensity = intensity;
        p.Classification = cls;
        p.ReturnNumber = p.NumberOfReturns = 1;
        Las.Points.push_back(p);
    }
    // Builds the index; the cloud counts as loaded.
    TKmdLas& Index()
    {
        TSpatialIndex& ix = Las.SpatialIndex;
        const size_t cells = size_t(ix.Width) * size_t(ix.Height);
        std::vector<int32_t> cellOf(Las.Points.size(), -1);
        ix.CellStart.assign(cells + 1, 0);
        for (size_t i = 0; i < Las.Points.size(); ++i) {
            int32_t cell = 0;
            if (ix.GetTileIndex(int32_t(std::floor(Las.Points[i].x / 100.0)), int32_t(std::floor(Las.Points[i].y / 100.0)), cell)) {
                cellOf[i] = cell;
                ++ix.CellStart[size_t(cell) + 1];
            }
        }
        for (size_t c = 0; c < cells; ++c)
            ix.CellStart[c + 1] += ix.CellStart[c];
        ix.PointIndex.assign(ix.CellStart[cells], 0);
        std::vector<uint32_t> next(ix.CellStart.begin(), ix.CellStart.end() - 1);
        for (size_t i = 0; i < Las.Points.size(); ++i)
            if (cellOf[i] >= 0)
                ix.PointIndex[next[size_t(cellOf[i])]++] = uint32_t(i);
        Las.Loaded = true;
        return Las;
    }

    TKmdLas Las;
};

}
