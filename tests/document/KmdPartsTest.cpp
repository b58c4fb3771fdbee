#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string>& PartSteps()
{
    static std::vector<std::string> steps;
    return steps;
}

// Puts the parts' installed routines back when the test ends.
class KmdPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        for (int p = 0; p < KmdParts::PartCount; ++p)
            Kept[size_t(p)] = KmdParts::Routines(KmdParts::TPart(p));
        PartSteps().clear();
    }
    void TearDown() override
    {
        for (int p = 0; p < KmdParts::PartCount; ++p)
            KmdParts::Install(KmdParts::TPart(p), Kept[size_t(p)]);
        PartSteps().clear();
    }
    std::array<KmdParts::TRoutines, KmdParts::PartCount> Kept;
};

// Routines that only note which part ran which step.
template <int Name>
KmdParts::TRoutines Noting()
{
    static const char* const names[] = {"dem", "cs", "bm"};
    KmdParts::TRoutines r;
    r.Create = [](TKmd&) { PartSteps().push_back(std::string("create ") + names[Name]); };
    r.Opened = [](TKmd&, bool) { PartSteps().push_back(std::string("open ") + names[Name]); };
    return r;
}

}

TEST_F(KmdPartsTest, StepsRunInTheDocumentsOrderWhateverTheInstallOrder)
{
    for (int p = 0; p < KmdParts::PartCount; ++p)
        KmdParts::Install(KmdParts::TPart(p), {});
    KmdParts::Install(KmdParts::pBm, Noting<2>());
    KmdParts::Install(KmdParts::pCs, Noting<1>());
    KmdParts::Install(KmdParts::pDem, Noting<0>());
    TKmd kmd;
    KmdParts::Opened(kmd, true);
    // Made in the order of the fields; opened with the background maps first,
    // since the course setting's descriptions read them.
    EXPECT_EQ(PartSteps(), (std::vector<std::string>{"create dem", "create cs", "create bm", "open bm", "open cs",
                                                      "open dem"}));
}

TEST_F(KmdPartsTest, DocumentGoesWithoutAPartNotInstalled)
{
    KmdParts::Install(KmdParts::pBm, {});
    KmdParts::Install(KmdParts::pLayout, {});
    TKmd kmd;
    EXPECT_EQ(kmd.Bm, nullptr);
    EXPECT_EQ(kmd.Layout, nullptr);
    EXPECT_NE(kmd.Cs, nullptr);
    // The switches the missing parts keep read off and take nothing.
    KmdParts::SetFlag(kmd, KmdParts::fBackgroundMapsHidden, true);
    EXPECT_FALSE(KmdParts::FlagSet(kmd, KmdParts::fBackgroundMapsHidden));
    EXPECT_FALSE(KmdParts::FlagSet(kmd, KmdParts::fIsBackgroundMap));
    EXPECT_EQ(KmdParts::FileVersion(kmd), 0);
}
