// Print.h — print settings of a document.
#pragma once


class TKmd;

class TPrint {
public:
    explicit TPrint(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
};
