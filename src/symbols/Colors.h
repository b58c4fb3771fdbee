// Colors.h — the colour table operations of a document.
#pragma once


class TKmd;

class TColors {
public:
    explicit TColors(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
};
