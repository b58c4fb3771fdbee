// Export.h — export settings of a document.
#pragma once


class TKmd;

class TExport {
public:
    explicit TExport(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
};
