// TextSymDlg.cpp — the text symbol dialog.
#include "symbols/ui/TextSymDlg.h"

#include <cmath>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/GraphFont.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolDlgParts.h"

using namespace SymbolDlgParts;

namespace {

constexpr int HelpTextSymbol = 1069;
// CsObjType of the items of CsObjTypeB.
constexpr uint8_t Roles[] = {5, 9, 10, 7, 6};

// The one shared dialog, null at first. TextSymDlg and FreeTextSymDlg pass this pointer on by
// name, so nothing else should hold the dialog beyond its release.
TTextSymDlg* TheTextSymDlg = nullptr;

// The record being edited, seen as a text symbol. It can be null, so the methods that use it test
// it before touching a field.
TTextSym* TextSymCopy() { return EditorCopyAs<TTextSym>(stTextSym); }

}

// Adds the text symbol's own rows and pages to those the base class already made: GeneralTab and
// FramingTab arrive with a grid layout, the other three pages are created here. Connections follow
// once the widgets exist, and the strings are loaded last.
TTextSymDlg::TTextSymDlg(QWidget* parent) : TTextSymDlgBase(parent, stTextSym, 2500)
{
    try {
        setObjectName(QStringLiteral("TextSymDlg"));
        UpdateStartupProgress();
        const QString mm = QStringLiteral("mm");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(PageControl);

        // The cast relies on the base class giving this page a grid; the rows added here start at
        // 8, below the base's own.
        auto* g = static_cast<QGridLayout*>(GeneralTab->layout());
        DrawModeL = new QLabel(GeneralTab);
        DrawModeB = new QComboBox(GeneralTab);
        CsModeB = new QCheckBox(GeneralTab);
        CsObjTypeB = new QComboBox(GeneralTab);
        g->addWidget(DrawModeL, 8, 0);
        g->addWidget(DrawModeB, 8, 1, 1, 3);
        g->addWidget(CsModeB, 9, 0);
        g->addWidget(CsObjTypeB, 9, 1, 1, 3);

        ParagraphTab = new QWidget(PageControl);
        g = new QGridLayout(ParagraphTab);
        AddSpacingRows(ParagraphTab, g, 0);
        LineSpaceB = AddIntRow(ParagraphTab, g, 2, LineSpaceL, LineSpaceE, LineSpaceU, QString(), 20, 1000, 10);
        ParaSpaceB = AddRealRow(ParagraphTab, g, 3, ParaSpaceL, ParaSpaceE, ParaSpaceU, mm, -5, 50, 1, 0.1);
        IndentFirstB = AddRealRow(ParagraphTab, g, 4, IndentFirstL, IndentFirstE, IndentFirstU, mm, 0, 50, 1, 1);
        IndentOtherB = AddRealRow(ParagraphTab, g, 5, IndentOtherL, IndentOtherE, IndentOtherU, mm, 0, 50, 1, 1);
        AlignmentL = new QLabel(ParagraphTab);
        g->addWidget(AlignmentL, 6, 0);
        // The ids are the values stored in the symbol's Alignment: horizontal part plus 4 times
        // the vertical part. TopRightB is 2 + 4 * 2 = 10; 7 has no button. PaintParagraphPreview
        // takes the code apart the same way, so the ids can't be renumbered.
        AlignmentGrp = new QButtonGroup(this);
        QGridLayout* align = AddAlignmentButtons(ParagraphTab, AlignmentGrp,
                                                 {{&BottomLeftB, 0}, {&BottomCenterB, 1}, {&BottomRightB, 2},
                                                  {&BottomFullyJustifiedB, 3}, {&MiddleLeftB, 4}, {&MiddleCenterB, 5},
                                                  {&MiddleRightB, 6}, {&TopLeftB, 8}, {&TopCenterB, 9},
                                                  {&TopRightB, 10}});
        g->addLayout(align, 6, 1, 3, 3);
        ParaPreviewB = new TPaintBox(ParagraphTab);
        ParaPreviewB->setMinimumSize(200, 120);
        g->addWidget(ParaPreviewB, 9, 0, 1, 5);

        TabulatorTab = new QWidget(PageControl);
        g = new QGridLayout(TabulatorTab);
        PositionB = AddRealRow(TabulatorTab, g, 0, PositionL, PositionE, PositionU, mm, 0, 500, 1, 1);
        AddBtn = new QPushButton(TabulatorTab);
        DeleteBtn = new QPushButton(TabulatorTab);
        TabListB = new QListWidget(TabulatorTab);
        g->addWidget(AddBtn, 0, 4);
        g->addWidget(TabListB, 1, 1, 4, 3);
        g->addWidget(DeleteBtn, 1, 4);

        LineBelowTab = new QWidget(PageControl);
        g = new QGridLayout(LineBelowTab);
        LBOnB = new QCheckBox(LineBelowTab);
        g->addWidget(LBOnB, 0, 0, 1, 2);
        AddColorRow(LineBelowTab, g, 1, 3, LBColorL, LBColorB);
        LBWidthB = AddRealRow(LineBelowTab, g, 2, LBWidthL, LBWidthE, LBWidthU, mm, 0, 20, 2, 0.01);
        LBDistB = AddRealRow(LineBelowTab, g, 3, LBDistL, LBDistE, LBDistU, mm, 0, 50, 2, 0.1);
        LBPreviewB = new TPaintBox(LineBelowTab);
        g->addWidget(LBPreviewB, 4, 0, 1, 5);

        g = static_cast<QGridLayout*>(FramingTab->layout());
        // The fourth framing choice exists only in this dialog, so FormShow and GetData handle its
        // mode 3 themselves beside the base's framing functions.
        FrRectB = new QRadioButton(FramingTab);
        g->addWidget(FrRectB, 0, 3);
        FrLeftB = AddRealRow(FramingTab, g, 6, FrLeftL, FrLeftE, FrLeftU, mm, -20, 20, 2, 0.1);
        FrBottomB = AddRealRow(FramingTab, g, 7, FrBottomL, FrBottomE, FrBottomU, mm, -20, 20, 2, 0.1);
        FrRightB = AddRealRow(FramingTab, g, 8, FrRightL, FrRightE, FrRightU, mm, -20, 20, 2, 0.1);
        FrTopB = AddRealRow(FramingTab, g, 9, FrTopL, FrTopE, FrTopU, mm, -20, 20, 2, 0.1);
        PointSymGrp = new QGroupBox(FramingTab);
        auto* pg = new QHBoxLayout(PointSymGrp);
        TextPointSymOnB = new QCheckBox(PointSymGrp);
        TextPointSymB = new QComboBox(PointSymGrp);
        pg->addWidget(TextPointSymOnB);
        pg->addWidget(TextPointSymB, 1);
        g->addWidget(PointSymGrp, 10, 0, 1, 5);

        // The tabs start without captions. FormLoader1LoadStrings fills them by index, so this
        // order and its pages array have to agree.
        for (QWidget* page : {GeneralTab, ParagraphTab, TabulatorTab, LineBelowTab, FramingTab})
            PageControl->addTab(page, QString());
        layout->addLayout(ButtonRow);

        // Shared by the controls whose state enables or disables others or affects a warning.
        auto update = [this] { UpdateEnableAndUpdateWarningClick(); };
        for (QRadioButton* b : {FrOffB, FrShadowB, FrLineB, FrRectB})
            connect(b, &QRadioButton::toggled, this, update);
        for (QCheckBox* b : {CsModeB, TextPointSymOnB})
            connect(b, &QCheckBox::toggled, this, update);
        for (QLineEdit* e : {FrOfxE, FrOfyE, FrWidthE})
            connect(e, &QLineEdit::textChanged, this, update);
        connect(LBOnB, &QCheckBox::toggled, this, [this, update] {
            LBPreviewB->update();
            update();
        });
        for (QLineEdit* e : {LBWidthE, LBDistE})
            connect(e, &QLineEdit::textChanged, this, [this, update] {
                LBPreviewB->update();
                update();
            });
        // Spacing and indents change the drawn text but no enabled state, so a repaint is enough
        // here.
        for (QLineEdit* e : {CharSpaceE, WordSpaceE, LineSpaceE, ParaSpaceE, IndentFirstE, IndentOtherE})
            connect(e, &QLineEdit::textChanged, this, [this] {
                ParaPreviewB->update();
                FontPreviewB->update();
            });
        connect(AlignmentGrp, &QButtonGroup::idToggled, this, [this] { ParaPreviewB->update(); });
        connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
        connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
        FontPreviewB->OnPaint = [this](QPainter& p) { PaintFontPreview(p, FontPreviewB->height()); };
        LBPreviewB->OnPaint = [this](QPainter& p) { PaintLineBelowPreview(p); };
        ParaPreviewB->OnPaint = [this](QPainter& p) { PaintParagraphPreview(p); };
        // Check tests the page that is current when it is called, so its result concerns the page
        // being left as long as the switch has not happened yet.
        PageControl->OnChanging = [this] { return Check(); };
        PageControl->OnChange = update;
        // Has to come after the widgets are built, because the captions are written to them
        // without null tests.
        LoadStringsNowAndOnChange();
        PageControl->setCurrentWidget(GeneralTab);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TTextSymDlg.FormCreate"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

// Can run again when the language changes, so it must keep what the user has chosen: each refilled
// combo box gets its old index back.
void TTextSymDlg::FormLoader1LoadStrings()
{
    HelpContext = HelpTextSymbol;
    setWindowTitle(s_TextSymbol);
    LoadCommonStrings();
    auto colon = [](const QString& s) { return s + QLatin1Char(':'); };
    const QString pages[] = {s_General, s_Paragraph, s_Tabulator, s_LineBelow, s_Framing};
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabText(i, pages[i]);
    DrawModeL->setText(s_DrawingMode);
    // Saved because clear() drops the selection and sets the index to -1.
    const int mode = DrawModeB->currentIndex();
    DrawModeB->clear();
    DrawModeB->addItems({s_HorizontalText, s_RotatedText});
    DrawModeB->setCurrentIndex(mode);
    CsModeB->setText(colon(s_CourseSettingSym));
    const int role = CsObjTypeB->currentIndex();
    CsObjTypeB->clear();
    // The order has to match Roles, as FormShow and GetData convert between the item's index and
    // CsObjType through that table.
    CsObjTypeB->addItems({s_CourseTitle, s_CourseName, s_ClassNames, s_VariantObj, s_StartNumber});
    CsObjTypeB->setCurrentIndex(role);
    LineSpaceL->setText(colon(s_LineSpace));
    LineSpaceU->setText(s_OfFontSize);
    ParaSpaceL->setText(colon(s_ParaSpace));
    IndentFirstL->setText(colon(s_IndentFirst));
    IndentOtherL->setText(colon(s_IndentOther));
    AlignmentL->setText(s_Alignment);
    const QString* hints[] = {&s_AlignBottomLeft, &s_AlignBottomCenter, &s_AlignBottomRight, &s_AlignFullyJustified,
                              &s_AlignMiddleLeft, &s_AlignMiddleCenter, &s_AlignMiddleRight, &s_AlignTopLeft,
                              &s_AlignTopCenter, &s_AlignTopRight};
    // Runs parallel to hints by position, not by button id: TopLeftB is at position 7 here but has
    // id 8. A button added to one array needs its hint at the same place in the other.
    const QToolButton* buttons[] = {BottomLeftB, BottomCenterB, BottomRightB, BottomFullyJustifiedB, MiddleLeftB,
                                    MiddleCenterB, MiddleRightB, TopLeftB, TopCenterB, TopRightB};
    for (int i = 0; i < 10; ++i)
        const_cast<QToolButton*>(buttons[i])->setToolTip(*hints[i]);
    PositionL->setText(colon(s_Position));
    AddBtn->setText(s_Add);
    DeleteBtn->setText(s_Delete);
    LBOnB->setText(s_On);
    LBColorL->setText(colon(s_LineColor));
    LBWidthL->setText(colon(s_LineWidth));
    LBDistL->setText(colon(s_DistFromText));
    FrRectB->setText(s_Rectangle);
    FrLeftL->setText(colon(s_Left));
    FrBottomL->setText(colon(s_Bottom));
    FrRightL->setText(colon(s_Right));
    FrTopL->setText(colon(s_Top));
    PointSymGrp->setTitle(s_PointSymbol);
    TextPointSymOnB->setText(s_On);
}

// Copies the record into the controls, the counterpart of GetData. CheckEnabled stays off while
// the fields are filled, so that half-filled pages are not checked, and is switched on before the
// final update on both ways out that follow the filling.
void TTextSymDlg::FormShow()
{
    setResult(0);
    CheckEnabled = false;
    TTextSym* c = TextSymCopy();
    if (!c)
        return;
    // The base's font functions work on a TLTextSym, so the font fields must lie at the same
    // offsets in both record types. GetData makes the same cast to write them.
    ShowFontFields(reinterpret_cast<const TLTextSym*>(c));
    // Bit 0 of Flags is the drawing mode and doubles as the combo index: 0 horizontal, 1 rotated.
    DrawModeB->setCurrentIndex(c->Flags & 1);
    const bool course = CourseSettingProject();
    CsModeB->setVisible(course);
    CsObjTypeB->setVisible(course);
    if (course) {
        CsModeB->setChecked(c->CsMode == 1);
        // A CsObjType that is not in Roles falls back to the first item. A value of 10 is found at
        // index 2 and selects the class names.
        int role = 0;
        for (int i = 0; i < 5; ++i)
            if (Roles[i] == c->CsObjType)
                role = i;
        CsObjTypeB->setCurrentIndex(role);
    }
    // button() gives null for an id without a button, such as 7; the selection then stays as it
    // was.
    if (QAbstractButton* b = AlignmentGrp->button(c->Alignment))
        b->setChecked(true);
    LineSpaceB->SetPosition(c->LineSpace);
    // Lengths are stored as whole hundredths of a millimetre and shown in millimetres, so 250
    // appears as 2.5.
    SetHundredths(ParaSpaceB, c->ParaSpace);
    SetHundredths(IndentFirstB, c->IndentFirst);
    SetHundredths(IndentOtherB, c->IndentOther);
    // Tabs has room for 32 entries. A count outside 0 to 32 is reset in the copy itself before
    // FillTabList and the tab buttons use it as an array bound.
    if (c->nTabs > 32 || c->nTabs < 0)
        c->nTabs = 0;
    FillTabList();
    LBOnB->setChecked(c->LBOn != 0);
    LoadColorsToComboBox(LBColorB, c->LBColor);
    SetHundredths(LBWidthB, c->LBWidth);
    SetHundredths(LBDistB, c->LBDist);
    // Clears the choice left from the symbol shown before, so that the mode set next starts from
    // no selection.
    UncheckAll({FrOffB, FrShadowB, FrLineB, FrRectB});
    if (c->FrMode == 3)
        FrRectB->setChecked(true);
    else
        ShowFrameMode(c->FrMode);
    ShowFraming(c->FrColor, c->FrWidth, c->FrOfX, c->FrOfY, c->GetFrLineStyle());
    SetHundredths(FrLeftB, c->FrLeft);
    SetHundredths(FrBottomB, c->FrBottom);
    SetHundredths(FrRightB, c->FrRight);
    SetHundredths(FrTopB, c->FrTop);
    LoadSymbolsOfType(TextPointSymB, stPointSym);
    // Keeps the first point symbol in the list from looking chosen when no number is stored or the
    // stored one isn't found.
    TextPointSymB->setCurrentIndex(-1);
    TextPointSymOnB->setChecked(c->PointSymOn != 0);
    // The order of the tests matters: SelectSymbolItem also selects the entry, so it runs even
    // when the option is off. The error appears only for a stored number that is not in the list
    // while the option is on.
    if (c->PointSymNumber > 0 && !SelectSymbolItem(TextPointSymB, c->PointSymNumber) && TextPointSymOnB->isChecked()) {
        ErrorMessage(QStringLiteral("TTextSymDlg.FormShow.PointSymbol\nPoint symbol ") + SymToStr(c->PointSymNumber)
                         + QStringLiteral(" not found!"),
                     QString(), 0);
        // The switch happens with CheckEnabled still off; otherwise Check could refuse it because
        // of a field on the page shown before.
        PageControl->setCurrentWidget(FramingTab);
        TextPointSymB->setFocus();
        CheckEnabled = true;
        UpdateEnableAndUpdateWarningClick();
        return;
    }
    if (PageControl->currentWidget() == GeneralTab) {
        SymNumB->selectAll();
        SymNumB->setFocus();
    }
    PageControl->setCurrentWidget(GeneralTab);
    CheckEnabled = true;
    UpdateEnableAndUpdateWarningClick();
}

// Rebuilds the list from the record, so that row i is Tabs[i], which DeleteBtnClick relies on.
// Values are shown with one decimal: 1250 becomes 12.5.
void TTextSymDlg::FillTabList()
{
    TabListB->clear();
    const TTextSym* c = TextSymCopy();
    if (!c)
        return;
    for (int i = 0; i < c->nTabs; ++i)
        TabListB->addItem(FloatToFixedStr(c->Tabs[i] / 100.0, 1));
}

// Inserts the position into the sorted array in the edited copy. Zero, a position already present
// and a 33rd tab are ignored without a message.
void TTextSymDlg::AddBtnClick()
{
    TTextSym* c = TextSymCopy();
    PositionE->setFocus();
    if (!c || !CheckRealUpDown(PositionB, PositionL, PositionU))
        return;
    // Rounding is needed because a product such as 0.29 * 100 lands just below 29 and a plain cast
    // would cut it to 28.
    const auto p = int32_t(std::nearbyint(PositionB->Value() * 100));
    if (p == 0 || c->nTabs >= 32 || std::find(c->Tabs, c->Tabs + c->nTabs, p) != c->Tabs + c->nTabs)
        return;
    // Moves larger entries up from the end until the place is free. With 1000 and 3000 stored and
    // p = 2000, 3000 moves to index 2 and 2000 goes to index 1. The room for it is ensured by the
    // test for 32 above.
    int i = c->nTabs;
    while (i > 0 && c->Tabs[i - 1] > p) {
        c->Tabs[i] = c->Tabs[i - 1];
        --i;
    }
    c->Tabs[i] = p;
    ++c->nTabs;
    FillTabList();
}

// Removes the tab of the selected row; without a selection currentRow() is -1 and nothing happens.
void TTextSymDlg::DeleteBtnClick()
{
    TTextSym* c = TextSymCopy();
    PositionE->setFocus();
    const int i = TabListB->currentRow();
    if (!c || c->nTabs <= 0 || i < 0 || i >= c->nTabs)
        return;
    // Closes the gap by moving the later tabs down one place. Source and target overlap, which
    // std::copy allows here because the target starts before the source. Deleting row 1 of 3 moves
    // Tabs[2] to Tabs[1], and the freed last slot is zeroed.
    std::copy(c->Tabs + i + 1, c->Tabs + c->nTabs, c->Tabs + i);
    c->Tabs[c->nTabs - 1] = 0;
    --c->nTabs;
    FillTabList();
}

// The button ids are the stored codes, so no conversion is needed. With no button checked the id
// is -1; that is reported and bottom left, 0, is used.
int TTextSymDlg::GetAlignFromButton()
{
    const int id = AlignmentGrp->checkedId();
    if (id >= 0)
        return id;
    InternalErrorMessage(QStringLiteral("TextSymDlg.GetAlignFromButton"));
    return 0;
}

// Tests the current page only and stops at the first field that fails. While FormShow fills the
// controls it lets everything pass.
bool TTextSymDlg::Check()
{
    if (!CheckEnabled)
        return true;
    const QWidget* page = PageControl->currentWidget();
    if (page == GeneralTab)
        return CheckGeneral();
    if (page == ParagraphTab)
        return CheckIntUpDown(CharSpaceB, CharSpaceL, CharSpaceU) && CheckIntUpDown(WordSpaceB, WordSpaceL, WordSpaceU)
            && CheckIntUpDown(LineSpaceB, LineSpaceL, LineSpaceU) && CheckRealUpDown(ParaSpaceB, ParaSpaceL, ParaSpaceU)
            && CheckRealUpDown(IndentFirstB, IndentFirstL, IndentFirstU)
            && CheckRealUpDown(IndentOtherB, IndentOtherL, IndentOtherU);
    if (page == LineBelowTab)
        return CheckRealUpDown(LBWidthB, LBWidthL, LBWidthU) && CheckRealUpDown(LBDistB, LBDistL, LBDistU);
    // The tabulator page has nothing to test here, since AddBtnClick checks the position when it
    // is used.
    if (page != FramingTab)
        return true;
    if (!CheckRealUpDown(FrWidthB, FrWidthL, FrWidthU) || !CheckRealUpDown(FrLeftB, FrLeftL, FrLeftU)
        || !CheckRealUpDown(FrBottomB, FrBottomL, FrBottomU) || !CheckRealUpDown(FrRightB, FrRightL, FrRightU)
        || !CheckRealUpDown(FrTopB, FrTopL, FrTopU))
        return false;
    // An empty or wrong point symbol doesn't matter while the option is off, so the page passes.
    if (!TextPointSymOnB->isChecked())
        return true;
    return CheckSymbolOfType(TextPointSymB, stPointSym, s_TextPointSymNotPoint);
}

// Derives the enabled states from the current check boxes and radio buttons alone, so it can run
// at any time and any number of times.
void TTextSymDlg::UpdateEnable()
{
    CsObjTypeB->setEnabled(CsModeB->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{LBColorL, LBColorB, LBWidthL, LBWidthE, LBWidthB, LBWidthU,
                                                      LBDistL, LBDistE, LBDistB, LBDistU})
        w->setEnabled(LBOnB->isChecked());
    EnableFraming();
    for (QWidget* w : std::initializer_list<QWidget*>{FrLeftL, FrLeftE, FrLeftB, FrLeftU, FrBottomL, FrBottomE,
                                                      FrBottomB, FrBottomU, FrRightL, FrRightE, FrRightB, FrRightU,
                                                      FrTopL, FrTopE, FrTopB, FrTopU})
        w->setEnabled(FrRectB->isChecked());
    TextPointSymB->setEnabled(TextPointSymOnB->isChecked());
}

void TTextSymDlg::UpdateWarning()
{
    HighlightEqualValue(LBWidthE, 0, LBOnB->isChecked(), true);
    WarnFraming();
}

// Writes the controls back into the edited copy. The pages are not checked here, so the values
// have to have passed Check before.
void TTextSymDlg::GetData()
{
    TTextSym* c = TextSymCopy();
    if (!c)
        return;
    c->Size = FixedSymbolSize(stTextSym);
    GetFontFields(reinterpret_cast<TLTextSym*>(c));
    // Changes bit 0 only and keeps the other flags: 6 becomes 7 for rotated text and goes back to
    // 6 for horizontal text.
    if (DrawModeB->currentIndex() == 1)
        c->Flags |= 1;
    else
        c->Flags &= uint8_t(~1);
    // In other projects these controls are hidden and not filled by FormShow, so the stored course
    // values must stay untouched.
    if (CourseSettingProject()) {
        c->CsMode = CsModeB->isChecked() ? 1 : 0;
        const int role = CsObjTypeB->currentIndex();
        if (role >= 0 && role < 5)
            c->CsObjType = Roles[role];
    }
    c->Alignment = int16_t(GetAlignFromButton());
    c->LineSpace = int16_t(LineSpaceB->Value());
    c->ParaSpace = Hundredths(ParaSpaceB);
    c->IndentFirst = Hundredths(IndentFirstB);
    c->IndentOther = Hundredths(IndentOtherB);
    // On is stored as -1 here, unlike CsMode and PointSymOn, which use 1; FormShow therefore tests
    // for any nonzero value.
    c->LBOn = LBOnB->isChecked() ? -1 : 0;
    c->LBColor = int16_t(GetSelectedColorNumber(LBColorB));
    c->LBWidth = Hundredths(LBWidthB);
    c->LBDist = Hundredths(LBDistB);
    // Must come before the test of FrRectB, so that mode 3 has the last word over whatever mode
    // the shared framing code stores.
    GetFraming(*c);
    if (FrRectB->isChecked())
        c->FrMode = 3;
    c->FrLeft = Hundredths(FrLeftB);
    c->FrRight = Hundredths(FrRightB);
    c->FrBottom = Hundredths(FrBottomB);
    c->FrTop = Hundredths(FrTopB);
    c->PointSymOn = TextPointSymOnB->isChecked() ? 1 : 0;
    // The number is the part of the item's text before the first space. If the option is off or
    // that part can't be read, the previous PointSymNumber stays.
    int32_t number = 0;
    if (c->PointSymOn && TryStrToSym(TextPointSymB->currentText().section(QLatin1Char(' '), 0, 0), number))
        c->PointSymNumber = number;
    // Both checks need the finished record, so they follow the last assignment.
    Symbols::CheckSymbol(c);
    Symbols::CheckTextPointSymbol(CurrentKmd, c);
}

bool TTextSymDlg::Command(bool New)
{
    // Start values for the symbol copy, handed to StartCopy together with New.
    auto prepare = [](TBaseSym& copy) {
        auto& t = static_cast<TTextSym&>(copy);
        TextToShortString(t.FontName, 32, QStringLiteral("Arial"));
        t.FontSize = 120;
        t.WordSpace = 100;
        t.LineSpace = 120;
    };
    // The dialog is shown only if StartCopy succeeds; FinishEdit then receives the dialog's result
    // and decides the return value.
    return StartCopy(New, prepare) && FinishEdit(ShowModal());
}

// ---- previews ----

void TTextSymDlg::PaintFontPreview(QPainter& p, int boxHeight)
{
    const QFont font = PreviewFont();
    // Whole-number screen scale, at least 1: 96 and 120 dpi give 1, 144 dpi gives 2.
    const int scale = std::max(1, int(std::lround(logicalDpiX() / 96.0)));
    PlaceSample(font, 10 * scale, boxHeight - 25 * scale);
    p.setFont(font);
    p.setPen(BoxColor(FontColorB));
    // Draws the sample character by character at the places worked out by PlaceSample. sPrev must
    // have at least as many characters as aPrevPos has entries.
    for (int k = 0; k < int(aPrevPos.size()); ++k)
        p.drawText(aPrevPos[size_t(k)], QString(sPrev[k]));
}

// The sample text is drawn first because the line takes its left edge, baseline and right end from
// aPrevPos and PrevEnd.
void TTextSymDlg::PaintLineBelowPreview(QPainter& p)
{
    // Placed in this box: the font page's box may be of another height.
    PaintFontPreview(p, LBPreviewB->height());
    if (!LBOnB->isChecked() || aPrevPos.empty())
        return;
    const double perMm = logicalDpiY() / 25.4;
    const int top = aPrevPos[0].y() + int(std::lround(LBDistB->Value() * perMm));
    int height = int(std::lround(LBWidthB->Value() * perMm));
    // A thin line must not vanish: 0.1 mm is 0.38 pixels at 96 dpi and rounds to 0, so it is
    // raised to 1. A width of exactly 0 stays 0 and draws nothing.
    if (LBWidthB->Value() > 0)
        height = std::max(1, height);
    p.fillRect(QRect(aPrevPos[0].x(), top, PrevEnd + 1 - aPrevPos[0].x(), height), BoxColor(LBColorB));
}

// Draws two paragraphs of three lines, each line made of the same word repeated. The text keeps
// one size; the chosen font size only changes how large millimetre distances look beside it.
void TTextSymDlg::PaintParagraphPreview(QPainter& p)
{
    QFont font = CreateGraphFont(QStringLiteral("Arial"), 12, 400, 0, 0, false);
    p.setFont(font);
    p.setPen(BoxColor(FontColorB));
    const QFontMetrics fm(font);
    const QString word = QStringLiteral("AaBbCcDd");
    // The lower limit keeps the division below from dividing by zero.
    const double size = std::max(0.1, FontSizeB->Value());
    // Millimetres in proportion to the 12-pixel text.
    const double perMm = 12 / (size * 25.4 / 72);
    // Line spacing is a percentage of the font size: 120 gives 14.4 pixels.
    const double lineDist = 12 * LineSpaceB->Value() / 100.0;
    const double gap = fm.horizontalAdvance(QLatin1Char(' ')) * WordSpaceB->Value() / 100.0;
    // With no button checked the preview falls back to bottom left without the error message that
    // GetAlignFromButton would raise on each repaint.
    const int code = AlignmentGrp->checkedId() < 0 ? 0 : AlignmentGrp->checkedId();
    // Code 9 splits into horizontal 1 (centre) and vertical 2 (top); horizontal 3 means justified.
    const int horizontal = code % 4, vertical = code / 4;
    const int width = ParaPreviewB->width() - 20;
    const double wordWidth = fm.horizontalAdvance(word);
    double y = 12 + 6 * vertical;
    const int scale = std::max(1, int(std::lround(logicalDpiX() / 96.0)));
    p.fillRect(QRect(10 - 4 * scale, int(y) - 4 * scale, 8 * scale, 8 * scale), Qt::red);
    for (int para = 0; para < 2; ++para) {
        for (int line = 0; line < 3; ++line) {
            const double indent = (line == 0 ? IndentFirstB->Value() : IndentOtherB->Value()) * perMm;
            // The last line of a paragraph is shorter, which makes the alignment visible and shows
            // that justified text leaves that line unstretched.
            const int words = line == 2 ? 2 : 3;
            double used = words * wordWidth + (words - 1) * gap;
            double x = 10 + indent, step = gap;
            // Space left on the line after indent, words and gaps. It can be negative in a narrow
            // box; the line then starts further left or its gaps shrink.
            const double free = width - indent - used;
            // Centred text takes half of the free space on the left, right-aligned text all of it.
            // Justified lines spread it over the gaps: 30 free pixels with three words add 15 to
            // both gaps.
            if (horizontal == 1)
                x += free / 2;
            else if (horizontal == 2)
                x += free;
            else if (horizontal == 3 && line < 2 && words > 1)
                step += free / (words - 1);
            for (int w = 0; w < words; ++w) {
                p.drawText(QPointF(x, y), word);
                x += wordWidth + step;
            }
            y += lineDist;
        }
        // Added on top of the normal line advance, after each paragraph. The value may be
        // negative, which pulls the second paragraph up.
        y += ParaSpaceB->Value() * perMm;
    }
}

TTextSymDlg& TextSymDlg() { return SymbolDlgInstance(TheTextSymDlg); }

void FreeTextSymDlg() { FreeSymbolDlg(TheTextSymDlg); }

// Registers the accessor function for this symbol type, not a dialog object; UninstallTextSymDlg
// takes back the entry by type.
void InstallTextSymDlg() { InstallSymbolDlg(stTextSym, TextSymDlg); }

void UninstallTextSymDlg() { UninstallSymbolDlg(stTextSym); }
