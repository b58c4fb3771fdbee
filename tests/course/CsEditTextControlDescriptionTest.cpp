// The automatic text of a description row and storing the user's texts.
#include <gtest/gtest.h>

#include "course/CsEditTextControlDescription.h"
#include "course/CsEventFixture.h"
#include "languages/Language.h"
#include "languages/Strings.h"

using namespace CsTest;

namespace {

// Adds named point symbols to the event, since the automatic text is built from symbol
// descriptions. A symbol number is the number in the field times 1000: d1.001 finds symbol 1001,
// Terrace.
class CsEditTextCdTest : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        const std::pair<int32_t, const char*> named[] = {
            {1001, "Terrace"}, {5001, "Path"}, {8001, "Northern"}, {10001, "Low"}, {12001, "Foot"}, {14001, "Bend"},
            {15001, "Top"},
        };
        for (const auto& [number, name] : named) {
            PBaseSym s = AddSymbol(stPointSym, number, 2);
            s->SetDescription(QString::fromLatin1(name));
        }
    }
    QString Auto(const char* fields, QStringList* missing = nullptr)
    {
        // Takes the missing symbol numbers when the caller does not ask for them.
        QStringList none;
        return CsEditTextControlDescription::CreateTextControlDescriptionFromIofSymbol(*Kmd, S(fields),
                                                                                    missing ? *missing : none);
    }
    int Index(const QString& code)
    {
        // Looks the row up by its a field, so the tests need not know the list order; -1 when no
        // object has the code.
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), u'a') == code)
                return i;
        return -1;
    }
};

TEST_F(CsEditTextCdTest, TheColumnsJoinAsTheLanguageWants)
{
    // Columns C and D are joined by a space, the later ones by a comma. A size gets its unit
    // unless it already has one: s12 gives 12m, s3m stays 3m.
    struct Case {
        const char* fields;
        const char* text;
    } cases[] = {
        {"31|Yc|a31|c8.001|d1.001", "Northern Terrace"},
        {"31|Yc|a31|c8.001|d1.001|e10.001|g12.001|h14.001", "Northern Terrace, Low, Foot, Bend"},
        {"31|Yc|a31|d5.001|f15.001|s12", "Path, Top, 12m"},
        {"31|Yc|a31|d5.001|s3m", "Path, 3m"},
        {"31|Yc|a31|s2x3", "2x3m"},
        {"31|Yc|a31", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Auto(c.fields), QString::fromLatin1(c.text)) << c.fields;
    // The literal is split because the a of ais is a hex digit and would otherwise be read as part
    // of the escape before it.
    TSetString french(s_UsedLanguage, "Fran\xc3\xa7" "ais");
    ASSERT_TRUE(IsLanguageFrench());
    EXPECT_EQ(Auto("31|Yc|a31|c8.001|d1.001"), QStringLiteral("Northern, Terrace"));
}

TEST_F(CsEditTextCdTest, ADeletedSymbolIsReportedOnceForTheWholeTable)
{
    const int i31 = Index(QStringLiteral("31"));
    Cs->ObjectListSaveObject(i31, Cs->ObjectList.Strings(i31) + S("|c8.001|d3.001"));
    const int i32 = Index(QStringLiteral("32"));
    // The same unknown symbol 3.001 now stands in two rows, yet one message box must do for both.
    Cs->ObjectListSaveObject(i32, Cs->ObjectList.Strings(i32) + S("|d3.001"));
    const auto table = CsEditTextControlDescription::LoadData(*Cs);
    // Starts and controls only, in list order.
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(GetStrField(table[0].ParameterString, u'a'), "S1");
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("3.001")));
    EXPECT_EQ(GetStrField(table[1].ParameterString, u'a'), "31");
    // The space that joins C to D remains although D gave no text.
    EXPECT_EQ(table[1].AutoTextFromIofSymbol, QStringLiteral("Northern "));
}

TEST_F(CsEditTextCdTest, UserTextsAreStoredTrimmedAndAnEmptyOneOnlyReplaces)
{
    const int i31 = Index(QStringLiteral("31")), i32 = Index(QStringLiteral("32"));
    Cs->ObjectListSaveObject(i31, Cs->ObjectList.Strings(i31) + S("|tOld text"));
    auto table = CsEditTextControlDescription::LoadData(*Cs);
    QStringList texts;
    for (const auto& row : table) {
        const QString code = GetStrField(row.ParameterString, u'a');
        // One text per table row, in the same order: an empty one for 31, a padded one for 32, and
        // the stored text for the rest.
        texts << (code == "31" ? QString() : code == "32" ? QStringLiteral("  Bend  ") : GetStrField(row.ParameterString, u't'));
    }
    ASSERT_TRUE(CsEditTextControlDescription::SaveData(*Cs, table, texts));
    const QString s31 = Cs->ObjectList.Strings(Index(QStringLiteral("31")));
    // 31 had a text, so its t field stays with an empty value. 33 had none, and its empty text
    // must not add the field.
    EXPECT_TRUE(s31.contains(S("|t")) && GetStrField(s31, u't').isEmpty()) << s31.toStdString();
    EXPECT_EQ(GetStrField(Cs->ObjectList.Strings(Index(QStringLiteral("32"))), u't'), "Bend");
    EXPECT_FALSE(Cs->ObjectList.Strings(Index(QStringLiteral("33"))).contains(S("|t")));
    (void)i32;
    EXPECT_FALSE(CsEditTextControlDescription::DiffersFromAutomatic(QStringLiteral(" Bend "), QStringLiteral("Bend")));
    EXPECT_TRUE(CsEditTextControlDescription::DiffersFromAutomatic(QStringLiteral("Bent"), QStringLiteral("Bend")));
}

}
