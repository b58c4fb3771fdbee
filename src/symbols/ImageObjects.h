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
    // New image objects show: the hidden bit goes, the protected bit stays.
    void SetVisible()
    {
        Status &= ~int32_t(2);
        IsHidden = false;
    }
};
