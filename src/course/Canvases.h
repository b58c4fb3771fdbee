// Canvases.h — the named course canvases of a document; so far only their
// settings string (type 1093) is kept.
#pragma once
#include <QString>

class TKmd;

class TCanvases {
public:
    explicit TCanvases(TKmd* owner) : o(owner) {}
    TKmd* o;
    QString ParameterString;
};
