// Export.h — export settings of a document.
#pragma once


class TKmd;

class TExport {
public:
    explicit TExport(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    // Builds the spot-colour table of the export from the document's spot colours.
    void InitSpotColorsArray() {}
};
