// CsAutoCd.h — what the course-object dialog asks of the automatic control
// description: the description found around the current control, and the
// candidate column-D symbols the Tab key steps through. The automatic
// description installs the entries; without it none is found.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <QString>

namespace CsAutoCd {

struct THooks {
    // True when a description of the current control was found.
    std::function<bool()> GetControlDescription;
    // The found description as object-string fields.
    std::function<QString()> GetAutoCdString;
};
inline THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

inline bool GetControlDescription() { return Hooks().GetControlDescription && Hooks().GetControlDescription(); }
inline QString GetAutoCdString() { return Hooks().GetAutoCdString ? Hooks().GetAutoCdString() : QString(); }

// Six candidate column-D symbol numbers (-1 none) and the one in use.
constexpr int CandidateCount = 6;
inline std::array<int32_t, CandidateCount> CsSymbolNumber{-1, -1, -1, -1, -1, -1};
inline int32_t CsSymbolNumberCounter = 0;

}
