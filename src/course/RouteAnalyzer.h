// RouteAnalyzer.h — the route analysis of a course-setting project. Not built
// yet: resetting it does nothing.
#pragma once

class TRouteAnalyzer {
public:
    static void Reset(bool /*keepResults*/) {}
};
