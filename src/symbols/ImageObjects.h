// ImageObjects.h — image objects of a document.
#pragma once
#include <cstdint>

class TKmd;

class TImageObjects {
public:
    explicit TImageObjects(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    int32_t Status = 0;
    bool IsHidden = false;
    void LoadDataFromParameterStrings() {}
    bool IsProtected() const { return (Status & 1) != 0; }
    bool IsStatusHidden() const { return (Status & 2) != 0 || IsHidden; }
    // Bit 0 protected, bit 1 hidden. A protected or hidden status clears the
    // object selection; the hide status cells show the new state.
    void ChangeStatus(int32_t status);
    // New image objects show: the hidden bit goes, the protected bit stays.
    void SetVisible()
    {
        Status &= ~int32_t(2);
        IsHidden = false;
    }
};
