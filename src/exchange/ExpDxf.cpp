// ExpDxf.cpp — DXF group pairs written for the drawing layer.
#include "exchange/ExpDxf.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "coords/Scale.h"
#include "geometry/CalcColors.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"

namespace ExpDxf {

int32_t HandleCounter = 39;
double UnitFactor = 0.01;
int32_t Decimals = 3;
bool RealWorldMode = false;
QString LayerName = QStringLiteral("0");

namespace {

struct TRgb {
    uint8_t R, G, B;
};

// The DXF colour indices 1..255 (index 0 unused).
std::array<TRgb, 256> BuildAciTable() {
    std::array<TRgb, 256> t{};
    auto set = [&t](int i, double r, double g, double b) {
        t[size_t(i)] = TRgb{uint8_t(std::floor(r * 255)), uint8_t(std::floor(g * 255)), uint8_t(std::floor(b * 255))};
    };
    set(1, 1, 0, 0);
    set(2, 1, 1, 0);
    set(3, 0, 1, 0);
    set(4, 0, 1, 1);
    set(5, 0, 0, 1);
    set(6, 1, 0, 1);
    for (int i = 7; i <= 9; ++i)
        set(i, 0, 0, 0);
    const double levels[5] = {1, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i <= 249; ++i) {
        const int h = (i - 10) / 10, k = i % 10;
        // Fully saturated colour of hue h x 15 degrees.
        const double hue = h * 15.0;
        auto channel = [hue](double n) {
            const double kk = std::fmod(n + hue / 60.0, 6.0);
            return 1 - std::max(0.0, std::min({kk, 4 - kk, 1.0}));
        };
        double c[3] = {channel(5), channel(3), channel(1)};
        const double v = levels[k / 2];
        for (double& x : c) {
            x *= v;
            if (k % 2 == 1)
                x += (v - x) / 2;
        }
        set(i, c[0], c[1], c[2]);
    }
    const double greys[6] = {0.33, 0.464, 0.598, 0.732, 0.866, 1.0};
    for (int i = 0; i < 6; ++i)
        set(250 + i, greys[i], greys[i], greys[i]);
    return t;
}

const std::array<TRgb, 256>& AciTable() {
    static const std::array<TRgb, 256> table = BuildAciTable();
    return table;
}

QString Number(double v) { return FloatToPointStr(v, Decimals); }

void Coordinates(const char* xCode, const char* yCode, int32_t x, int32_t y) {
    double ex, ny;
    if (RealWorldMode) {
        const TFPoint p = Zelk2RealWorld(TPoint{x, y});
        ex = p.x;
        ny = p.y;
    } else {
        const double r = GraphSys::OutputScale > 0 ? GraphSys::MapScale / GraphSys::OutputScale : 1;
        ex = (x / 256) / 100.0 * r;
        ny = (y / 256) / 100.0 * r;
    }
    GraphSys::GraphWriteLn(QLatin1String(xCode));
    GraphSys::GraphWriteLn(Number(ex));
    GraphSys::GraphWriteLn(QLatin1String(yCode));
    GraphSys::GraphWriteLn(Number(ny));
}

}

int32_t GetNearestAciColor(uint8_t red, uint8_t green, uint8_t blue) {
    const auto& t = AciTable();
    int32_t best = 1, bestSum = INT32_MAX;
    for (int32_t i = 1; i <= 255; ++i) {
        const int32_t sum = std::abs(t[size_t(i)].R - red) + std::abs(t[size_t(i)].G - green) +
                            std::abs(t[size_t(i)].B - blue);
        if (sum < bestSum) {
            bestSum = sum;
            best = i;
        }
    }
    return best;
}

void WriteHandle() {
    GraphSys::GraphWriteLn(QStringLiteral("  5"));
    GraphSys::GraphWriteLn(QString::number(uint32_t(HandleCounter), 16).toUpper());
    ++HandleCounter;
}

void WriteEntityLayer() {
    GraphSys::GraphWriteLn(QStringLiteral("100"));
    GraphSys::GraphWriteLn(QStringLiteral("AcDbEntity"));
    GraphSys::GraphWriteLn(QStringLiteral("  8"));
    GraphSys::GraphWriteLn(LayerName);
}

void WriteVertexCount(const char* groupCode, int32_t count) {
    GraphSys::GraphWriteLn(QLatin1Char(' ') + QLatin1String(groupCode));
    GraphSys::GraphWriteLn(QStringLiteral("%1").arg(count, 9));
}

void WriteColor(const TCmyk& colour) {
    const int32_t rgb = Calc::CmykToRgb(GraphSys::CmykAsInt(colour), false);
    GraphSys::GraphWriteLn(QStringLiteral(" 62"));
    GraphSys::GraphWriteLn(QStringLiteral("    ") +
                           QString::number(GetNearestAciColor(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16))));
}

void WriteConstantWidth(int32_t width) {
    GraphSys::GraphWriteLn(QStringLiteral(" 43"));
    GraphSys::GraphWriteLn(Number(width * UnitFactor));
}

void WritePoint(int32_t x, int32_t y, double z) {
    Coordinates(" 10", " 20", x, y);
    if (RealWorldMode && z != 0) {
        GraphSys::GraphWriteLn(QStringLiteral(" 30"));
        GraphSys::GraphWriteLn(FloatToPointStr(z, 3));
    }
}

void WriteSecondPoint(int32_t x, int32_t y) { Coordinates(" 11", " 21", x, y); }

}
