// RouteAnalyzer.h — the route analysis of a course-setting project. Only its
// settings string (type 1088) is kept so far; resetting it does nothing.
#pragma once
#include <QString>

class TRouteAnalyzer {
public:
    static void Reset(bool /*keepResults*/) {}
    QString ParameterString;
};
