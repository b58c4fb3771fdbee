// VectorOutput.cpp — the state the vector exports share with the drawing layer.
#include "render/VectorOutput.h"

namespace VectorExport {

// Holds the state that a running vector export shares with the drawing layer, and composes the
// names that tell its patterns apart.
TFileClass* OutputFile = nullptr;
thread_local TCmyk VectorColor{0, 0, 0, 255};
bool SvgUnflipped = false;
QStringList PatternNameList;
QStringList StrokedPatternNameList;
int32_t BackgroundMapDim = 0;
int32_t BackgroundMapDepth = 0;
int32_t PdfSpotPatternIndex = -1;

// PatternName(true, 5265, 3, 450, 50, 1) gives "H526.5c3ang450dim50t1"; dividing by 10.0 keeps the
// last digit as the decimal.
QString PatternName(bool isHatch, int32_t symbolNumber, int32_t colourNumber, int32_t angle, int32_t dim,
                    int32_t depth) {
    return QLatin1String(isHatch ? "H" : "P") + FloatToPointStr(symbolNumber / 10.0, 1) + QLatin1Char('c') +
           QString::number(colourNumber) + QLatin1String("ang") + QString::number(angle) + QLatin1String("dim") +
           QString::number(dim) + QLatin1Char('t') + QString::number(depth);
}

}
