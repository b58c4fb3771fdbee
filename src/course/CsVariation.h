// CsVariation.h — the assignment of relay variations to teams: which branch
// of every fork a team runs on each leg, chosen from fixed permutation
// tables, and the check that every team runs the same set of variations.
#pragma once
#include <cstdint>
#include <vector>

namespace CsVariation {

// Per fork: spaces the permutation rows of the fork over the start numbers.
// Held in 64 bits and clamped at 2^31, so it stays positive however many
// forks chain.
inline std::vector<int64_t> PermutationDivisor;
// One entry per start number from CourseInfo.FromNum, sized by the caller.
inline std::vector<int32_t> VariationCheckSumList;

constexpr int64_t MaxPermutationDivisor = int64_t(1) << 31;

// Rows of the table for n branches (n! for 2 to 5, 66 for 6, 112 for 7), 0 otherwise.
int PermutationRowCount(int n);
// Branch number (1..n) of the table for n at row and column.
int PermutationEntry(int n, int row, int column);

void InitVariationPermutations();
void ResetVariationSelection();
// Turns SelectedBranch of the first forks on to the next combination like an
// odometer, the last fork fastest; false, all back at the first branch,
// after the last combination.
bool NextBranchSelection(int forks);
// SelectedBranch of every fork for the team with this start number on the
// leg resolved last.
void SetVariationsForStartNumber(int32_t startNumber);
void AddVariationCheckSum(int32_t startNumber, int32_t leg);
// All entries equal; otherwise logged and false.
bool CheckVariationCheckSumList();

}
