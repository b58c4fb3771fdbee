// CsVariation.cpp — team variations by start number and their check sums.
#include "course/CsVariation.h"

#include "course/CsPreview.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace CsVariation {

using namespace CsPreview;

void InitVariationPermutations() {}

void ResetVariationSelection()
{
    for (int i = 0; i < ForkCount && i < MaxForks; ++i)
        SelectedBranch[size_t(i)] = 0;
}

void SetVariationsForStartNumber(int32_t s)
{
    for (int j = 0; j < ForkCount && j < MaxForks; ++j) {
        const int n = BranchCount[size_t(j)], p = ForkLeg[size_t(j)];
        SelectedBranch[size_t(j)] = s == 0 || p == 0 || n == 0 ? 0 : uint8_t(((int64_t(s) - 1 + p - 1) % n + n) % n);
    }
}

void AddVariationCheckSum(int32_t startNumber, int32_t leg)
{
    const int64_t i = int64_t(startNumber) - CourseInfo.FromNum;
    if (i >= 0 && i < int64_t(VariationCheckSumList.size()))
        VariationCheckSumList[size_t(i)] += VariationCheckSum(leg);
}

bool CheckVariationCheckSumList()
{
    for (size_t i = 1; i < VariationCheckSumList.size(); ++i) {
        if (VariationCheckSumList[i] != VariationCheckSumList[i - 1]) {
            SilentErrorLog(QStringLiteral("CheckVariationCheckSumList: Invalid variation allocation. ") + s_Course
                           + QStringLiteral(": ") + CourseInfo.sName);
            return false;
        }
    }
    return true;
}

}
