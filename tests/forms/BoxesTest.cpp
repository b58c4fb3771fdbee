// The dialogs' control helpers: each check as (text, range) → (result,
// message, focused control), with the interface strings mapped to their own
// keys, and the fillers on a map made here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>

#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/ToolSelector.h"
#include "forms/ZelkUpDown.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// The keys' texts with their gaps showing, "." as decimal point, "," for thousands.
struct TKeys {
    // Both members are filled in the initialiser list, before the body overwrites the texts and
    // the format they hold a copy of. The order of the texts matters, because the destructor
    // assigns them back by position.
    TKeys() : Saved{s_NoNumber, s_MustBetween, s_ItemNotFound, s_Degrees, s_FontNotFound,
                    s_SymNumRange, s_SymNumExists, s_SymNumNotCorr, s_SymbolNotFound},
              Format(Platform::FormatSettings()) {
        // The semicolons and bars are the gaps that the checks fill in, so an expected message
        // shows which value went into which gap.
        s_NoNumber = QStringLiteral("s_NoNumber(;)");
        s_MustBetween = QStringLiteral("s_MustBetween(;|;|;|;)");
        s_ItemNotFound = QStringLiteral("s_ItemNotFound");
        s_Degrees = QStringLiteral("s_Degrees");
        s_FontNotFound = QStringLiteral("s_FontNotFound(;)");
        s_SymNumRange = QStringLiteral("s_SymNumRange");
        s_SymNumExists = QStringLiteral("s_SymNumExists");
        s_SymNumNotCorr = QStringLiteral("s_SymNumNotCorr");
        s_SymbolNotFound = QStringLiteral("s_SymbolNotFound");
        // The separators are fixed because the checks use them for reading numbers and for writing
        // the limits into the messages.
        Platform::FormatSettings().DecimalSeparator = u'.';
        Platform::FormatSettings().ThousandSeparator = u',';
        ZelkTest::ResetBoxes();
    }
    ~TKeys() {
        // Must list the texts in the same order as the constructor; a swapped pair would leave two
        // interface texts exchanged for the tests that follow.
        QString* keys[] = {&s_NoNumber, &s_MustBetween, &s_ItemNotFound, &s_Degrees, &s_FontNotFound,
                           &s_SymNumRange, &s_SymNumExists, &s_SymNumNotCorr, &s_SymbolNotFound};
        for (size_t i = 0; i < std::size(keys); ++i)
            *keys[i] = Saved[i];
        Platform::FormatSettings() = Format;
        ZelkTest::ResetBoxes();
    }
    QString Saved[9];
    Platform::TFormatSettings Format;
};

// The texts of the boxes shown since the last reset, oldest first, so a comparison covers their
// number and order too.
QStringList Messages() {
    QStringList l;
    for (const auto& b : ZelkTest::ShownBoxes())
        l << b.Request.Text;
    return l;
}

// One form with every kind of checked control.
struct TForm {
    // The controls are children of Form and are deleted with it, which is why the pointers are
    // never deleted here. The up-downs have no buddy yet; a test that needs one associates it.
    TForm() {
        Edit = new QLineEdit(&Form);
        Combo = new QComboBox(&Form);
        Combo->setEditable(true);
        Buddy = new QLineEdit(&Form);
        Int = new TIntUpDown(&Form);
        Real = new TRealUpDown(&Form);
        Label = new QLabel(QStringLiteral("Width:"), &Form);
        Unit = new QLabel(QStringLiteral("mm"), &Form);
        Pages = new QTabWidget(&Form);
        // The pages are made without a parent, as addTab hands them over to the tab widget.
        First = new QWidget;
        Second = new QWidget;
        Pages->addTab(First, QStringLiteral("1"));
        Pages->addTab(Second, QStringLiteral("2"));
        // The limits reappear in the expected messages: 1 and 10 for the whole numbers, 0.00 and
        // 10.00 for the real ones, written with the two decimals set below.
        Int->SetMin(1);
        Int->SetMax(10);
        Real->MinValue = 0;
        Real->MaxValue = 10;
        Real->Decimals = 2;
    }
    QWidget Form;
    QLineEdit* Edit;
    QComboBox* Combo;
    QLineEdit* Buddy;
    TIntUpDown* Int;
    TRealUpDown* Real;
    QLabel* Label;
    QLabel* Unit;
    QTabWidget* Pages;
    QWidget* First;
    QWidget* Second;
};

}  // namespace

TEST(Boxes, ChecksReportTheFieldAndFocusIt) {
    TKeys keys;
    struct Case {
        const char* what;
        const char* text;
        // Takes the form as an argument because a new one is made for each case, after the table
        // has been built.
        std::function<bool(TForm&)> check;
        bool result;
        QStringList messages;
        // Names the control that must have the focus afterwards; a null pointer means that the
        // check passed and left the focus alone.
        std::function<QWidget*(TForm&)> focus;
    };
    auto edit = [](TForm& f) -> QWidget* { return f.Edit; };
    auto combo = [](TForm& f) -> QWidget* { return f.Combo; };
    auto buddy = [](TForm& f) -> QWidget* { return f.Buddy; };
    auto intUd = [](TForm& f) -> QWidget* { return f.Int; };
    auto realUd = [](TForm& f) -> QWidget* { return f.Real; };
    auto none = [](TForm&) -> QWidget* { return nullptr; };
    // Builds a check with its limits. The inner lambda has to copy them, since the parameters are
    // gone once this one returns. Equal limits switch the range check off, so 99 passes with 5 and
    // 5.
    auto floatEdit = [](double min, double max, int decimals, bool empty) {
        return [=](TForm& f) { return CheckFloatEdit(f.Edit, f.Label->text(), QStringLiteral("mm"), min, max, decimals, empty); };
    };
    // Whole numbers may carry the thousands separator: 1,234 is read as 1234 and lies within 0 to
    // 2000.
    auto intEdit = [](int min, int max, bool empty) {
        return [=](TForm& f) { return CheckIntEdit(f.Edit, f.Label->text(), QStringLiteral("mm"), min, max, empty); };
    };
    // An empty buddy is turned into 0 before the range is tested, and 0 lies below the minimum of
    // 1, so the message is about the range and not about a missing number.
    const auto intUpDown = [](TForm& f) { return CheckIntUpDown(f.Int, f.Label, f.Unit); };
    // Accepts one number or two joined by a minus, and tests each part by itself: 5-12 gives one
    // message for the 12, and 0-12 gives two. With a minus in front, -3 is neither a number nor a
    // range.
    const auto intRange = [](TForm& f) { return CheckIntUpDownRange(f.Int, f.Label, f.Unit); };
    // The colon of a label is dropped in most messages, but the check that gets its name as text
    // prints it unchanged. The focus tells the failures of the up-downs apart: text that is no
    // number sends it to the buddy, a value out of range to the up-down itself. A comma is read as
    // a decimal point by the float check, so 9,5 passes as 9.5.
    const Case cases[] = {
        {"float: no number", "abc", floatEdit(0, 10, 1, false), false, {"s_NoNumber(Width)"}, edit},
        {"float: empty allowed", "", floatEdit(0, 10, 1, true), true, {}, none},
        {"float: empty refused", "", floatEdit(0, 10, 1, false), false, {"s_NoNumber(Width)"}, edit},
        {"float: no range when min = max", "99", floatEdit(5, 5, 1, false), true, {}, none},
        {"float: comma read", "9,5", floatEdit(0, 10, 1, false), true, {}, none},
        {"float: out of range", "11", floatEdit(0, 10, 1, false), false,
         {"s_MustBetween(Width|0.0| 10.0| mm)"}, edit},
        {"int: thousands", "1,234", intEdit(0, 2000, false), true, {}, none},
        {"int: out of range", "2001", intEdit(0, 2000, false), false, {"s_MustBetween(Width|0| 2000| mm)"}, edit},
        {"angle: empty", "", [](TForm& f) { return CheckAngleEdit(f.Edit, QStringLiteral("Angle:")); }, true, {}, none},
        {"angle: beyond a turn", "400", [](TForm& f) { return CheckAngleEdit(f.Edit, QStringLiteral("Angle:")); },
         false, {"s_MustBetween(Angle|-360| 360| s_Degrees)"}, edit},
        {"float box: empty counts as 0", "",
         [](TForm& f) { return CheckFloatComboBox(f.Combo, QStringLiteral("Scale:"), 1, 10); }, false,
         {"s_MustBetween(Scale|1|10|)"}, combo},
        {"dpi box: empty", "", [](TForm& f) { return CheckDpiComboBox(f.Combo, QStringLiteral("Dpi"), 72, 600); },
         false, {"s_NoNumber(Dpi)"}, combo},
        {"dpi box: too fine", "700", [](TForm& f) { return CheckDpiComboBox(f.Combo, QStringLiteral("Dpi"), 72, 600); },
         false, {"s_MustBetween(Dpi|72|600|dpi)"}, combo},
        {"item: none of the list", "c", [](TForm& f) { return CheckComboBoxItem(f.Combo, f.Label); }, false,
         {"Width: s_ItemNotFound"}, combo},
        {"item: in the list", "b", [](TForm& f) { return CheckComboBoxItem(f.Combo, f.Label); }, true, {}, none},
        {"int up-down: empty becomes 0", "", intUpDown, false, {"s_MustBetween(Width | 1 | 10 | mm)"}, intUd},
        {"int up-down: no number", "x", intUpDown, false, {"s_NoNumber(Width)"}, buddy},
        {"int up-down text: name as given", "11",
         [](TForm& f) { return CheckIntUpDownText(f.Int, QStringLiteral("Width:"), QStringLiteral("mm")); }, false,
         {"s_MustBetween(Width: | 1 | 10 | mm)"}, intUd},
        {"int range: upper part out", "5-12", intRange, false, {"s_MustBetween(Width|1|10 mm|)"}, intUd},
        {"int range: both parts out", "0-12", intRange, false,
         {"s_MustBetween(Width|1|10 mm|)", "s_MustBetween(Width|1|10 mm|)"}, intUd},
        {"int range: leading minus", "-3", intRange, false, {"Widthmust be a number or a range."}, buddy},
        {"int range: inside", "3-7", intRange, true, {}, none},
        {"int range: one number", "4", intRange, true, {}, none},
        {"real up-down", "12.5", [](TForm& f) { return CheckRealUpDown(f.Real, f.Label, f.Unit); }, false,
         {"s_MustBetween(Width|0.00| 10.00| mm)"}, realUd},
        {"real up-down text", "12.5",
         [](TForm& f) { return CheckRealUpDownText(f.Real, QStringLiteral("Width"), QStringLiteral("mm")); }, false,
         {"s_MustBetween(Width | 0.00 | 10.00 | mm)"}, realUd},
        {"real up-down: no number", "1..2", [](TForm& f) { return CheckRealUpDown(f.Real, f.Label, f.Unit); }, false,
         {"s_NoNumber(Width)"}, buddy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes pile up otherwise, and a case would see the messages of the one before it.
        ZelkTest::ResetBoxes();
        // A new form starts without a focused control, so the focus found at the end was set by
        // this check.
        TForm f;
        // Both up-downs share one buddy, which is enough because a case checks just one of them.
        f.Int->SetAssociate(f.Buddy);
        f.Real->SetAssociate(f.Buddy);
        f.Combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        // The text goes into each of the three inputs, so the table need not say which one a check
        // reads.
        f.Edit->setText(QString::fromLatin1(c.text));
        f.Buddy->setText(QString::fromLatin1(c.text));
        f.Combo->setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(c.check(f), c.result);
        EXPECT_EQ(Messages(), c.messages);
        // The form is never shown. Qt still remembers the child that last asked for the focus, and
        // that is what is compared here.
        EXPECT_EQ(f.Form.focusWidget(), c.focus(f));
    }
}

TEST(Boxes, UpDownChecksWithoutBuddyOrOnAPage) {
    TKeys keys;
    TForm f;
    f.Buddy->clear();
    // Without a buddy there is no text to test, so both checks pass, although the edit beside them
    // is empty.
    EXPECT_TRUE(CheckIntUpDown(f.Int, f.Label, nullptr));
    EXPECT_TRUE(CheckRealUpDown(f.Real, f.Label, f.Unit));
    f.Int->SetAssociate(f.Buddy);
    EXPECT_FALSE(CheckIntUpDown(f.Int, f.Label, nullptr));
    // The 0 put in place of the empty text is also written back into the buddy, and stays there
    // after the refusal.
    EXPECT_EQ(f.Buddy->text(), QStringLiteral("0"));
    // Without a unit label the last gap stays empty.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("s_MustBetween(Width | 1 | 10 | )")});
    f.Real->SetAssociate(f.Buddy);
    f.Buddy->setText(QStringLiteral("x"));
    // Starts on the other page, so that the change to the page of the faulty control can be seen.
    // The user could not find the focused field on a hidden page.
    f.Pages->setCurrentWidget(f.First);
    EXPECT_FALSE(CheckRealUpDownOnPage(f.Real, f.Label, f.Unit, f.Pages, f.Second));
    EXPECT_EQ(f.Pages->currentWidget(), f.Second);
}

TEST(Boxes, SmallHelpers) {
    struct Key { char16_t in; bool kept; };
    // Digits and the minus pass, and so do the control codes: 8 and 127 delete, while 3, 22 and 24
    // are what Ctrl with C, V and X produces. Both separators are refused, so this filter suits
    // whole numbers only.
    const Key keys[] = {{u'0', true}, {u'9', true}, {u'-', true}, {8, true}, {127, true}, {3, true},
                        {22, true}, {24, true}, {u'.', false}, {u',', false}, {u'a', false}, {u' ', false}};
    for (const Key& k : keys) {
        QChar c(k.in);
        // The key is passed by reference, and a refused one is turned into the null character.
        FilterNumericKey(c);
        EXPECT_EQ(c, k.kept ? QChar(k.in) : QChar(0)) << int(k.in);
    }
    QLineEdit a, b;
    a.setText(QStringLiteral("2.5"));
    // The same number with the other separator: the two edits must compare equal by value although
    // their texts differ.
    b.setText(QStringLiteral("2,5"));
    // Taken before the first highlight, because it is the colour that must come back.
    const QColor normal = a.palette().color(QPalette::Base);
    EXPECT_TRUE(HighlightEqualValue(&a, 2.5, true, true));
    EXPECT_EQ(a.palette().color(QPalette::Base), QColor(255, 177, 177));
    // The values are still equal; the last argument alone decides that the edit goes back to its
    // normal colour.
    HighlightEqualValue(&a, 2.5, true, false);
    EXPECT_EQ(a.palette().color(QPalette::Base), normal);
    EXPECT_TRUE(HighlightEqualEdits(&a, &b, true, true));
    EXPECT_EQ(a.palette().color(QPalette::Base), QColor(255, 177, 177));
    QComboBox box;
    // Empty parts are skipped, also the one after the last semicolon, so five parts give three
    // items.
    SetComboItemsFromText(&box, QStringLiteral("x;;y;z;"));
    EXPECT_EQ(box.count(), 3);
    // The position survives a refill: the third item was chosen before, and the third of the new
    // list is chosen after it.
    box.setCurrentIndex(2);
    SetComboItemsFromText(&box, QStringLiteral("p;q;r"));
    EXPECT_EQ(box.currentText(), QStringLiteral("r"));
    // The last argument asks for a match of upper and lower case. The failed search after it
    // leaves the index at 1, where this one put it.
    EXPECT_TRUE(SelectComboItemByText(&box, QStringLiteral("Q"), false));
    EXPECT_FALSE(SelectComboItemByText(&box, QStringLiteral("Q"), true));
    EXPECT_EQ(box.currentIndex(), 1);
    // A ramp from white to the box's colour.
    QWidget paintBox;
    paintBox.resize(100, 4);
    QPalette p = paintBox.palette();
    p.setColor(QPalette::Window, QColor(0, 0, 200));
    paintBox.setPalette(p);
    QImage image(100, 4, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        SliderPaintBoxOnPaint(&paintBox, painter);
    }
    EXPECT_EQ(image.pixelColor(0, 2), QColor(255, 255, 255));
    // The numbers fit when the drop from white is what gets rounded. Halfway, red drops by 127.5,
    // which becomes 128 and leaves 127; blue drops by 27.5, which becomes 28 and leaves 227. At 99
    // the drops are 252 and 54, leaving 3 and 201.
    EXPECT_EQ(image.pixelColor(50, 2), QColor(127, 127, 227));   // halves to even
    EXPECT_EQ(image.pixelColor(99, 2), QColor(3, 3, 201));
}

namespace {

// A map of its own as the current document: two colours, and point symbols
// 101 to 110 with one line symbol among them.
class BoxesOnMap : public ::testing::Test {
protected:
    // Uses the same steps as opening a document: write the file, open it, make it current, then
    // set MapIsOpen. The colours and symbols are added afterwards to the opened map and are not
    // saved to the file.
    void SetUp() override {
        const QString name = Folder.File(QStringLiteral("boxes.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        // Number and position differ on purpose: colour 7 stands at position 0 and colour 3 at
        // position 1, so a mix-up of the two shows in the tests.
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 7, 0, 0, 0, 100, false, 100));
        kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Yellow"), 3, 0, 0, 100, 0, false, 100));
        for (int i = 1; i <= 11; ++i) {
            // Symbol numbers are kept in thousandths: 101 is stored as 101000 and displayed as
            // 101.000. The eleventh symbol, 111000, is the line symbol.
            ZelkTest::TSymbolRecordBuilder b(i == 11 ? stLineSym : stPointSym, (100 + i) * 1000);
            std::vector<uint8_t>& bytes = b.Finish();
            // The bytes belong to the builder, which ends with this pass of the loop, so they are
            // copied into a record allocated for the map.
            PBaseSym sm = AllocSym(int32_t(bytes.size()));
            std::memcpy(sm, bytes.data(), bytes.size());
            Symbols::CheckSymbol(sm);
            // The whole icon is filled first and its first row written over afterwards; the other
            // order would wipe out the row.
            std::fill(std::begin(sm->IconBits), std::end(sm->IconBits), uint8_t(124));
            // The first stored row, the bottom one of the picture, in colour i.
            std::fill(sm->IconBits, sm->IconBits + 22, uint8_t(i));
            ASSERT_EQ(Symbols::AppendSymbol(kmd, sm), (100 + i) * 1000);
        }
        // The symbol selector falls back on the symbol selected on the map, so the tests must
        // start with none selected.
        CurrentKmd->Symbols->SymList.DeselectAll();
    }
    void TearDown() override {
        MapIsOpen = false;
        // The current map is cleared before the maps are released, so that it does not point to
        // one that is gone.
        SetCurrentKmd(nullptr);
        // Runs until the list is empty, which relies on ReleaseMap taking its map off the list.
        // Usage is set to 1 so that this one release is the last.
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    TKeys Keys;
};

}  // namespace

TEST_F(BoxesOnMap, SetScaleInsertsTheMapScale) {
    // Fifteen scales, and the number stays at fifteen in each case: a scale that is inserted
    // pushes out the 20,000 at the end.
    const QString standard = QStringLiteral("100 250 500 750 1,000 2,000 2,500 3,000 4,000 5,000 7,500 10,000 12,500 15,000 20,000");
    struct Case { double mapScale; const char* items; };
    // A null pointer stands for the standard list. 15000 is in it already and 25000 lies beyond
    // its end, so neither changes it; 6000 goes between 5,000 and 7,500, and 50 in front of 100.
    const Case cases[] = {
        {15000, nullptr},
        {6000, "100 250 500 750 1,000 2,000 2,500 3,000 4,000 5,000 6,000 7,500 10,000 12,500 15,000"},
        {25000, nullptr},
        {50, "50 100 250 500 750 1,000 2,000 2,500 3,000 4,000 5,000 7,500 10,000 12,500 15,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapScale);
        CurrentKmd->ScaleCs->MapScale = c.mapScale;
        QComboBox box;
        box.setEditable(true);
        // The value shown need not be one of the items. It is rounded to a whole number and gets
        // the thousands separator: 12345.6 becomes 12,346.
        SetScale(&box, 12345.6);
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        EXPECT_EQ(items.join(u' '), c.items ? QString::fromLatin1(c.items) : standard);
        EXPECT_EQ(box.currentText(), QStringLiteral("12,346"));
    }
}

TEST_F(BoxesOnMap, ColoursFillTheirBoxAndDrawInTheirColour) {
    QComboBox box;
    // The second argument is a colour number, not a position: 3 is Yellow, the second item.
    LoadColorsToComboBox(&box, 3);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("7: Black"));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(GetSelectedColorNumber(&box), 3);
    // No colour has the number 99, so the first item is chosen and the box is not left without a
    // choice.
    LoadColorsToComboBox(&box, 99);
    EXPECT_EQ(box.currentIndex(), 0);
    box.resize(100, 20);
    QImage image(40, 10, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        DrawColorComboItem(&box, 1, painter, QRect(0, 0, 40, 10));
    }
    // The last pixel of the rectangle, in the corner away from where the text starts.
    const QColor yellow = image.pixelColor(39, 9);
    // The limits are loose because the colour is given in CMYK and its exact screen value does not
    // matter here.
    EXPECT_GT(yellow.red(), 200);
    EXPECT_LT(yellow.blue(), 100);
}

TEST_F(BoxesOnMap, SymbolAndFontChecks) {
    // The own value is the position of the symbol being edited. Position 0 is symbol 101 itself,
    // so its number may stay; seen from position 3, which is 104, the number 101 is taken.
    struct Case { const char* text; bool duplicates; int own; bool result; const char* message; };
    const Case edits[] = {
        {"101", true, 0, true, nullptr},
        {"101", true, 3, false, "s_SymNumExists"},
        {"101", false, 3, true, nullptr},
        {"abc", false, 0, false, "s_SymNumRange"},
    };
    for (const Case& c : edits) {
        SCOPED_TRACE(c.text);
        ZelkTest::ResetBoxes();
        QLineEdit edit;
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(CheckSymbolNumberEdit(&edit, c.duplicates, c.own), c.result);
        EXPECT_EQ(Messages(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        // Both kinds of refusal lead to the same help page.
        if (c.message) {
            EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1065);
        }
    }
    // Reuses the structure of the edits above; the two middle values are not read in this loop.
    // Text that is no number and a number that no symbol has give different messages.
    const Case combos[] = {
        {"105", false, 0, true, nullptr},
        {"x", false, 0, false, "s_SymNumNotCorr"},
        {"999", false, 0, false, "s_SymbolNotFound"},
    };
    for (const Case& c : combos) {
        SCOPED_TRACE(c.text);
        ZelkTest::ResetBoxes();
        QComboBox box;
        box.setEditable(true);
        box.setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(CheckSymbolNumberComboBox(&box), c.result);
        EXPECT_EQ(Messages(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
    }
    ZelkTest::ResetBoxes();
    QComboBox fonts;
    fonts.setEditable(true);
    // A face that is missing is reported, but its name is still put into the box, so the setting
    // of the map is not silently changed to another font.
    LoadFontsToComboBox(&fonts, QStringLiteral("No Such Face"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("s_FontNotFound(No Such Face)")});
    EXPECT_EQ(fonts.currentText(), QStringLiteral("No Such Face"));
    // The name that was kept does not pass the check: it must be replaced before a dialog using
    // the check can go on.
    EXPECT_FALSE(CheckFontComboBox(&fonts));
    EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.HelpContext, 1069);
    ZelkTest::ResetBoxes();
    // Needs the DejaVu Sans face to be available to the application under test.
    LoadFontsToComboBox(&fonts, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(CheckFontComboBox(&fonts));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(BoxesOnMap, IconSelectorShowsOneTypeInASquareGrid) {
    TToolSelector selector;
    TVirtualImageList images;
    images.Width = images.Height = 22;
    TImageCollection collection;
    LoadSymbolsToSelector(&selector, images, collection, stPointSym);
    // Ten of the eleven symbols, since the line symbol is left out.
    ASSERT_EQ(selector.Items.size(), 10u);
    // The smallest square that holds ten items is 4 × 4, as 3 × 3 has room for nine.
    EXPECT_EQ(selector.Columns, 4);
    EXPECT_EQ(collection.Count(), 10);
    // The caption ends in two spaces and the value does not, so a symbol number should be taken
    // from the value.
    EXPECT_EQ(selector.Items[0].Caption, QStringLiteral("101.000  "));
    EXPECT_EQ(selector.Items[0].Value, QStringLiteral("101.000"));
    // The icon's first stored row is the picture's bottom row.
    const QImage icon = collection.Images[0].pixmap(22, 22).toImage();
    // Row 21 is the bottom of the 22 rows. The first item is symbol 101, whose first stored row
    // was filled with 1 in SetUp, and the rest with 124.
    EXPECT_EQ(icon.pixel(5, 21), SymbolIcon::IndexToRgb(1));
    EXPECT_EQ(icon.pixel(5, 0), SymbolIcon::IndexToRgb(124));
    // The popup holds one button per item, four to a row.
    std::unique_ptr<QWidget> grid(selector.BuildPopupGrid());
    auto* layout = static_cast<QGridLayout*>(grid->layout());
    EXPECT_EQ(layout->count(), 10);
    // Ten buttons in rows of four make 4 + 4 + 2, so three rows.
    EXPECT_EQ(layout->rowCount(), 3);
    EXPECT_EQ(layout->columnCount(), 4);

    EXPECT_EQ(SelectSelectorIcon(&selector, 104000, stPointSym), QStringLiteral("104.000  "));
    // The choice is cleared before each call, so that the result cannot come from the call before.
    selector.SetItemIndex(-1);
    // Positions count from 0, so 6 is symbol 107. Without a number to look for, the symbol
    // selected on the map is taken.
    CurrentKmd->Symbols->SymList.GetSym(6)->Selected = 1;
    EXPECT_EQ(SelectSelectorIcon(&selector, 0, stPointSym), QStringLiteral("107.000  "));
    selector.SetItemIndex(-1);
    CurrentKmd->Symbols->SymList.GetSym(6)->Selected = 0;
    // With neither a number nor a selected symbol, the first item is taken.
    EXPECT_EQ(SelectSelectorIcon(&selector, 0, stPointSym), QStringLiteral("101.000  "));

    // The same selector and lists are loaded again, and the ten point symbols must be gone
    // although the map has no area symbol to put in their place.
    LoadSymbolsToSelector(&selector, images, collection, stAreaSym);
    EXPECT_TRUE(selector.Items.empty());
    // The grid keeps one column even when it is empty.
    EXPECT_EQ(selector.Columns, 1);
    // With no items there is nothing to fall back on, and the caption returned is empty.
    EXPECT_EQ(SelectSelectorIcon(&selector, 0, stAreaSym), QString());
}
