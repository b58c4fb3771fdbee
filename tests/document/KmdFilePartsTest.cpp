// What the map file readers and writers ask of a document's feature parts,
// with the features' answers taken away and with stand-ins for them.
#include <gtest/gtest.h>

#include "document/BufferedReplacement.h"
#include "document/Kmd.h"
#include "document/KmdElevation.h"
#include "document/KmdFileParts.h"

namespace {

// Takes every answer away for one test and puts the installed ones back.
class KmdFileParts_ : public ::testing::Test {
protected:
    // The members of Saved are initialised when the fixture object is built, which is before SetUp
    // runs, so the installed hooks are already copied when they are nulled here. A further hook
    // needs a line here, in TearDown and in Saved.
    void SetUp() override
    {
        namespace P = KmdFileParts;
        P::SetCourseSettingHook = nullptr;
        P::CourseObjectSortStringHook = nullptr;
        P::KeepLayoutObjectsListHook = nullptr;
        P::HasEmbeddedLayoutImagesHook = nullptr;
        P::LayoutStringFieldsOnceHook = nullptr;
        P::HasSketchFeaturesHook = nullptr;
        P::SaveSketchLayerIntoHook = nullptr;
        KmdElevation::IsEmbeddedHook = nullptr;
        P::EmbeddedDemStreamHook = nullptr;
    }
    // The hooks are globals shared by the whole test program. Without this step, later tests would
    // run with null hooks or with a lambda left over from a test here.
    void TearDown() override
    {
        namespace P = KmdFileParts;
        P::SetCourseSettingHook = Saved.SetCourseSetting;
        P::CourseObjectSortStringHook = Saved.CourseObjectSortString;
        P::KeepLayoutObjectsListHook = Saved.KeepLayoutObjectsList;
        P::HasEmbeddedLayoutImagesHook = Saved.HasEmbeddedLayoutImages;
        P::LayoutStringFieldsOnceHook = Saved.LayoutStringFieldsOnce;
        P::HasSketchFeaturesHook = Saved.HasSketchFeatures;
        P::SaveSketchLayerIntoHook = Saved.SaveSketchLayerInto;
        KmdElevation::IsEmbeddedHook = Saved.IsEmbeddedDem;
        P::EmbeddedDemStreamHook = Saved.EmbeddedDemStream;
    }

    // The default initialisers take the copies. GoogleTest builds a new fixture for each test, so
    // the copy is taken anew each time, and decltype keeps each member in step with its hook's
    // type.
    struct {
        decltype(KmdFileParts::SetCourseSettingHook) SetCourseSetting = KmdFileParts::SetCourseSettingHook;
        decltype(KmdFileParts::CourseObjectSortStringHook) CourseObjectSortString =
            KmdFileParts::CourseObjectSortStringHook;
        decltype(KmdFileParts::KeepLayoutObjectsListHook) KeepLayoutObjectsList =
            KmdFileParts::KeepLayoutObjectsListHook;
        decltype(KmdFileParts::HasEmbeddedLayoutImagesHook) HasEmbeddedLayoutImages =
            KmdFileParts::HasEmbeddedLayoutImagesHook;
        decltype(KmdFileParts::LayoutStringFieldsOnceHook) LayoutStringFieldsOnce =
            KmdFileParts::LayoutStringFieldsOnceHook;
        decltype(KmdFileParts::HasSketchFeaturesHook) HasSketchFeatures = KmdFileParts::HasSketchFeaturesHook;
        decltype(KmdFileParts::SaveSketchLayerIntoHook) SaveSketchLayerInto = KmdFileParts::SaveSketchLayerIntoHook;
        decltype(KmdElevation::IsEmbeddedHook) IsEmbeddedDem = KmdElevation::IsEmbeddedHook;
        decltype(KmdFileParts::EmbeddedDemStreamHook) EmbeddedDemStream = KmdFileParts::EmbeddedDemStreamHook;
    } Saved;
};

// Counters at namespace scope can be changed by lambdas that capture nothing.
int HeldLists = 0;
int OtherHeldLists = 0;

}  // namespace

TEST_F(KmdFileParts_, AnswersAsADocumentWithoutThoseParts)
{
    TKmd kmd;
    // Has no result to check; the call only has to return with its hook null.
    KmdFileParts::SetCourseSetting(kmd, true);
    // With no hook the sort string is the text before the first tab, here "31".
    EXPECT_EQ(KmdFileParts::CourseObjectSortString(QStringLiteral("31\tYc\ta31")), QStringLiteral("31"));
    EXPECT_FALSE(KmdFileParts::HasEmbeddedLayoutImages(kmd));
    const QString layout = QStringLiteral("x\tb1\tb2");
    EXPECT_EQ(KmdFileParts::LayoutStringFieldsOnce(layout), layout);
    EXPECT_FALSE(KmdFileParts::HasSketchFeatures(kmd));
    TBufferedReplacement file(1024);
    // Having no sketch layer to save counts as success, and nothing is written: the end stays at
    // 0.
    EXPECT_TRUE(KmdFileParts::SaveSketchLayerInto(kmd, file));
    EXPECT_EQ(file.End(), 0u);
    EXPECT_FALSE(KmdElevation::IsEmbedded(kmd));
    // The preset text shows that a false answer leaves the caller's buffer untouched.
    QByteArray stream = "kept";
    EXPECT_FALSE(KmdFileParts::EmbeddedDemStream(kmd, stream));
    EXPECT_EQ(stream, QByteArray("kept"));
    // Nothing to hold: the guard neither holds nor lets go.
    { const KmdFileParts::TLayoutObjectsListKept kept(kmd); }
}

TEST_F(KmdFileParts_, TheLayoutListIsLetGoByTheAnswerThatHeldIt)
{
    TKmd kmd;
    // Globals keep their values when the test is repeated in one run, so both start from zero
    // here.
    HeldLists = OtherHeldLists = 0;
    KmdFileParts::KeepLayoutObjectsListHook = [](TKmd&, bool keep) { HeldLists += keep ? 1 : -1; };
    {
        const KmdFileParts::TLayoutObjectsListKept kept(kmd);
        EXPECT_EQ(HeldLists, 1);
        // Swapping the hook while the guard lives shows which one its destructor calls. The guard
        // must remember the hook it started with: HeldLists goes 1, then 0. Reading the global
        // again would leave HeldLists at 1 and bring OtherHeldLists to -1.
        KmdFileParts::KeepLayoutObjectsListHook = [](TKmd&, bool keep) { OtherHeldLists += keep ? 1 : -1; };
    }
    EXPECT_EQ(HeldLists, 0);
    EXPECT_EQ(OtherHeldLists, 0);
}
