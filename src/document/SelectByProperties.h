// SelectByProperties.h — selecting the objects whose property (vertices,
// elevation, length, area, object type) satisfies a comparison with a value,
// among all objects or one class of them. The window lives in src/window.
#pragma once
#include <cstdint>
#include <QString>

class TKmd;
class TZelkObject;

namespace SelectByProperties {

enum TSelectFromMode {
    smAllObjects, smObjectsWithSelectedSymbol, smObjectsWithSelectedLayer, smUnsymbolizedObjects, smGraphicObjects,
    smImageObjects,
};
// Property codes (2 is not used) and operator codes.
enum : int { pVertices = 0, pElevation = 1, pLength = 3, pArea = 4, pObjectType = 5 };
enum : int { opEqual = 0, opLess = 1, opGreater = 2, opLessEqual = 3, opGreaterEqual = 4, opNotEqual = 5 };

// The value's accepted range.
constexpr double MaxValue = 100000000;

bool IsFunctionEnabled();
// Whether the loaded object has the property and it compares as asked.
bool Matches(const TZelkObject& object, double mapScale, int property, int op, double value);

struct TQuery {
    int Property = pVertices;
    int Operator = opEqual;
    double Value = 0;
    TSelectFromMode Mode = smAllObjects;
    QString LayerName;
};
// Replaces the selection by the matching objects (steps of the Select
// button after the value check); the number selected. The information
// windows open only below MaxInformationObjects selected objects.
constexpr uint32_t MaxInformationObjects = 2000;
uint32_t SelectObjects(const TQuery& query);

}
