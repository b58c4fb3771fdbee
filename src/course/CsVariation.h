// CsVariation.h — the assignment of relay variations to teams: which branch
// of every fork a team runs on each leg, and the check that every team runs
// the same set of variations. Until the assignment by permutation tables is
// built, each team takes the branches in turn (the rule of large forks).
#pragma once
#include <cstdint>
#include <vector>

namespace CsVariation {

// One entry per start number from CourseInfo.FromNum, sized by the caller.
inline std::vector<int32_t> VariationCheckSumList;

void InitVariationPermutations();
void ResetVariationSelection();
// SelectedBranch of every fork for the team with this start number on the
// leg resolved last.
void SetVariationsForStartNumber(int32_t startNumber);
void AddVariationCheckSum(int32_t startNumber, int32_t leg);
// All entries equal; otherwise logged and false.
bool CheckVariationCheckSumList();

}
