// Groups on a document in a work window: grouping refused for grouped
// objects, the next free number, names cleaned and compared exactly, whole
// groups dissolved by ungroup and by delete, and the Select Group hint.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "document/Groups.h"
#include "forms/Status.h"
#include "platform/PlatformModal.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/GroupDlg.h"

namespace {

using ZelkTest::Mm;

class GroupCommands : public ZelkTest::TWorkWindowFixture {
protected:
    void TearDown() override
    {
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    std::vector<uint32_t> Lines(int n)
    {
        std::vector<uint32_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back(AddLine(CurrentKmd, TPoint{i * Mm, 0}, TPoint{i * Mm, 5 * Mm}));
        return v;
    }
    void SelectOnly(const std::vector<uint32_t>& list)
    {
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
    }
    int16_t GroupOf(uint32_t l)
    {
        EXPECT_TRUE(CurrentKmd->GetObjectIndex(l, false));
        return MainObjectIndex.Group;
    }
    // Groups the selection, typing name into the dialog and pressing its OK.
    bool GroupTyped(const QString& name, int* shownNumber = nullptr)
    {
        bool accepted = false;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto* g = dynamic_cast<TGroupDlg*>(&d);
            if (!g)
                return int(QDialog::Rejected);
            if (shownNumber)
                *shownNumber = g->GroupNameB->text().section(QLatin1Char(' '), -1).toInt();
            g->GroupNameB->setText(name);
            g->setResult(0);
            g->OKBtn->click();
            accepted = g->result() == Platform::IDOK;
            return accepted ? g->result() : int(QDialog::Rejected);
        });
        TGroupDlg::Instance().GroupCommand(QString());
        return accepted;
    }
};

TEST_F(GroupCommands, GroupNumbersNamesAndRefusals)
{
    const std::vector<uint32_t> l = Lines(6);
    TKmd& kmd = *CurrentKmd;
    SelectOnly({l[0], l[1]});
    ASSERT_TRUE(GroupTyped(QStringLiteral("A")));
    SelectOnly({l[2]});
    ASSERT_TRUE(GroupTyped(QStringLiteral("B")));
    SelectOnly({l[3]});
    ASSERT_TRUE(GroupTyped(QStringLiteral("C")));
    EXPECT_EQ(GroupOf(l[0]), 1);
    EXPECT_EQ(GroupOf(l[2]), 2);
    // Groups 1 and 3 left: the next is 2, proposed as "Group 2".
    DeleteGroupById(kmd, 2);
    EXPECT_EQ(Groups::GetNextFreeGroupIndex(kmd), 2);
    int proposed = 0;
    SelectOnly({l[4]});
    ASSERT_TRUE(GroupTyped(QStringLiteral("c"), &proposed));   // another case is another name
    EXPECT_EQ(proposed, 2);
    // Blanks around an existing name, an empty name: refused with an ordinary box.
    SelectOnly({l[5]});
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(GroupTyped(QStringLiteral("  A ")));
    EXPECT_FALSE(GroupTyped(QStringLiteral("   ")));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(GroupOf(l[5]), 0);
    // A TAB would add fields to the record: it is taken out.
    ASSERT_TRUE(GroupTyped(QStringLiteral("Hut\tn7")));
    EXPECT_EQ(Groups::GroupName(kmd, GroupOf(l[5])), QStringLiteral("Hutn7"));
    EXPECT_EQ(GroupOf(l[5]), 4);
    // Grouped objects in the selection: refused with their count.
    ZelkTest::ResetBoxes();
    SelectOnly({l[0], l[1], l[5]});
    TGroupDlg::Instance().GroupCommand(QStringLiteral("D"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(QStringLiteral("3 of the selected objects")));
    EXPECT_EQ(Groups::GroupName(kmd, 5), QString());
}

TEST_F(GroupCommands, UngroupAndDeleteDissolveWholeGroups)
{
    const std::vector<uint32_t> l = Lines(7);
    TKmd& kmd = *CurrentKmd;
    SelectOnly({l[0], l[1], l[2], l[3], l[4]});
    TGroupDlg::Instance().GroupCommand(QStringLiteral("Five"));
    SelectOnly({l[5], l[6]});
    TGroupDlg::Instance().GroupCommand(QStringLiteral("Two"));
    ASSERT_EQ(kmd.GroupList.Count(), 2);
    // Ungrouping one of five releases all five.
    SelectOnly({l[2]});
    TGroupDlg::Instance().UnGroupCommand();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GroupOf(l[size_t(i)]), 0) << i;
    EXPECT_EQ(kmd.GroupList.Count(), 1);
    // Selecting the remaining group names it in the hint.
    TGroupDlg::Instance().SelectGroup(2);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{l[5], l[6]}));
    // Deleting one object of a group releases the other.
    ObjectIteration::DeselectAllObjects();
    kmd.DeleteObject(l[5]);
    EXPECT_EQ(GroupOf(l[6]), 0);
    EXPECT_TRUE(kmd.GroupList.IsEmpty());
    EXPECT_FALSE(TGroupDlg::IsSelectGroupFunctionEnable());
}

}
