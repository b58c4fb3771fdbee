// ImageObjects.h — one status for all image objects of a document: they have
// no symbol record, so the pseudo-record of their number carries it.
#pragma once
#include <cstdint>

class TKmd;

class TImageObjects {
public:
    explicit TImageObjects(TKmd* pKmd) : o(pKmd) {}
    ~TImageObjects() { o = nullptr; }

    TKmd* o;
    // Bit 0 protected, bit 1 hidden.
    int32_t Status = 0;

    // Status from field 107 ('k') of the display string, 0 when absent.
    void LoadDataFromParameterStrings();
    // Field 107 of the display string, stored as type 1024.
    void SaveDataInParamaterStrings();
    // Saves a new status (a protected or hidden one clears the object
    // selection); always refreshes the status bar and redraws.
    void ChangeStatus(int32_t iStatus);
    bool IsProtected() const { return Status == 1 || Status == 3; }
    bool IsHidden() const { return Status == 2 || Status == 3; }
    // New image objects show: the hidden bit goes, the protected bit stays.
    void SetVisible() { ChangeStatus(Status & 1); }
};

namespace ImageObjectSys {

// The Symbol menu's two check items: the status their marks give (neither
// 0, only protected 1, only hidden 2, both 3), applied to the current map.
int32_t StatusFromChecks(bool isProtected, bool isHidden);
void ChangeCurrentStatus(bool isProtected, bool isHidden);

}
