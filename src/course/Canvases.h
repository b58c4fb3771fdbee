// Canvases.h — the named course canvases of a document; so far only their
// settings string (type 1093) is kept.
#pragma once
#include <cstdint>
#include <QString>

class TKmd;

class TCanvases {
public:
    explicit TCanvases(TKmd* owner) : o(owner) {}
    TKmd* o;
    QString ParameterString;

    // The course box applies the canvas of its new selection; the canvases
    // keep no settings of their own yet, so there is nothing to apply.
    void SetCanvas(int32_t /*selectedCourseIndex*/) {}
};
