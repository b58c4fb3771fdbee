// CsVariation.cpp — team variations by start number and their check sums.
#include "course/CsVariation.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "course/CsPreview.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

namespace CsVariation {

using namespace CsPreview;

namespace {

// Bases of the tables for 4 to 7 branches; each is followed by its left
// rotations. The tables for 2 and 3 are given whole.
constexpr std::string_view Bases4[] = {"ABCD", "ABDC", "ADBC", "ADCB", "ACDB", "ACBD"};
constexpr std::string_view Bases5[] = {"ABCDE", "ABCED", "ABECD", "AEBCD", "AEBDC", "AEDBC", "ADEBC", "ADECB",
                                       "ADCEB", "ACDEB", "ACDBE", "ACBDE", "ABEDC", "ABDEC", "ABDCE", "AEDCB",
                                       "AECDB", "AECBD", "ADCBE", "ADBCE", "ADBEC", "ACBED", "ACEBD", "ACEDB"};
constexpr std::string_view Bases6[] = {"ABCDEF", "ABCDFE", "ABCFDE", "ABFCDE", "AFBCDE", "AFBCED",
                                       "AFBECD", "AFEBCD", "AFEBDC", "AFEDBC", "AFEDCB"};
constexpr std::string_view Bases7[] = {"ABCDEFG", "ABCDEGF", "ABCDGEF", "ABCGDEF", "ABGCDEF", "AGBCDEF",
                                       "AGBCDFE", "AGBCFDE", "AGBFCDE", "AGFBCDE", "AGFBCED", "AGFBECD",
                                       "AGFEBCD", "AGFEBDC", "AGFEDBC", "AGFEDCB"};

using TTable = std::vector<std::vector<uint8_t>>;

TTable Rows(std::initializer_list<std::string_view> rows)
{
    TTable t;
    for (std::string_view r : rows) {
        std::vector<uint8_t> row;
        for (char c : r)
            row.push_back(uint8_t(c - 'A' + 1));
        t.push_back(row);
    }
    return t;
}

template <size_t N>
TTable Rotated(const std::string_view (&bases)[N])
{
    TTable t;
    for (std::string_view b : bases) {
        const size_t n = b.size();
        for (size_t k = 0; k < n; ++k) {
            std::vector<uint8_t> row;
            for (size_t i = 0; i < n; ++i)
                row.push_back(uint8_t(b[(i + k) % n] - 'A' + 1));
            t.push_back(row);
        }
    }
    return t;
}

const TTable& Table(int n)
{
    static const std::array<TTable, 8> tables = {
        TTable{}, TTable{}, Rows({"AB", "BA"}), Rows({"ABC", "BCA", "CAB", "BAC", "CBA", "ACB"}),
        Rotated(Bases4), Rotated(Bases5), Rotated(Bases6), Rotated(Bases7)};
    static const TTable none;
    return n >= 0 && n < int(tables.size()) ? tables[size_t(n)] : none;
}

int64_t Factorial(int n)
{
    int64_t f = 1;
    for (int i = 2; i <= n && f < MaxPermutationDivisor; ++i)
        f *= i;
    return std::clamp<int64_t>(f, 1, MaxPermutationDivisor);
}

}

int PermutationRowCount(int n) { return int(Table(n).size()); }

int PermutationEntry(int n, int row, int column)
{
    const TTable& t = Table(n);
    if (row < 0 || row >= int(t.size()) || column < 0 || column >= n)
        return 0;
    return t[size_t(row)][size_t(column)];
}

void InitVariationPermutations()
{
    PermutationDivisor.clear();
    DoCourse(1, -1, true, false);
    const int forks = std::clamp(ForkCount, 0, MaxForks);
    // meets[L - 1][fork]: leg L runs through the fork.
    std::vector<std::vector<bool>> meets;
    for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
        DoCourse(leg, -1, true, false);
        std::vector<bool> m(size_t(forks), false);
        for (int f = 0; f < forks && f < ForkCount; ++f)
            m[size_t(f)] = ForkLeg[size_t(f)] != 0;
        meets.push_back(std::move(m));
    }
    PermutationDivisor.assign(size_t(forks), 1);
    for (int i = 0; i < forks; ++i) {
        int64_t d = Factorial(MaxBranches[size_t(i)]);
        for (int j = i - 1; j >= 0; --j) {
            const bool shared = std::any_of(meets.begin(), meets.end(),
                                            [&](const std::vector<bool>& m) { return m[size_t(i)] && m[size_t(j)]; });
            if (shared) {
                // Past 2^31 the rows no longer shift within any start-number range.
                d = d > MaxPermutationDivisor / PermutationDivisor[size_t(j)]
                        ? MaxPermutationDivisor
                        : std::min(d * PermutationDivisor[size_t(j)], MaxPermutationDivisor);
                break;
            }
        }
        PermutationDivisor[size_t(i)] = d;
    }
}

void ResetVariationSelection()
{
    for (int i = 0; i < ForkCount && i < MaxForks; ++i)
        SelectedBranch[size_t(i)] = 0;
}

bool NextBranchSelection(int forks)
{
    for (int f = forks - 1; f >= 0; --f) {
        if (++SelectedBranch[size_t(f)] < std::max<int>(BranchCount[size_t(f)], 1))
            return true;
        SelectedBranch[size_t(f)] = 0;
    }
    return false;
}

void SetVariationsForStartNumber(int32_t s)
{
    for (int j = 0; j < ForkCount && j < MaxForks; ++j) {
        const int n = MaxBranches[size_t(j)], p = ForkLeg[size_t(j)];
        if (s == 0 || p == 0 || n == 0) {
            SelectedBranch[size_t(j)] = 0;
            continue;
        }
        const int rows = PermutationRowCount(n);
        if (n >= 8 || rows == 0) {
            SelectedBranch[size_t(j)] = uint8_t(((int64_t(s) - 1 + p - 1) % n + n) % n);
            continue;
        }
        const int64_t c = j < int(PermutationDivisor.size()) ? PermutationDivisor[size_t(j)] : Factorial(n);
        const int64_t t = ((int64_t(s) - 1) / c % rows + rows) % rows;
        const int row = int(((int64_t(s) - 1 + t) % rows + rows) % rows);
        const int column = (p - 1 + j) % n;
        SelectedBranch[size_t(j)] = uint8_t(PermutationEntry(n, row, column) - 1);
    }
}

void AddVariationCheckSum(int32_t startNumber, int32_t leg)
{
    const int64_t i = int64_t(startNumber) - CourseInfo.FromNum;
    if (i >= 0 && i < int64_t(VariationCheckSumList.size()))
        VariationCheckSumList[size_t(i)] += GetVariationCheckSum(leg);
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
