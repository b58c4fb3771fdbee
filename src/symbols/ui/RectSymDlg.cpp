// RectSymDlg.cpp — the rectangle symbol dialog.
#include "symbols/ui/RectSymDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolDlgParts.h"

using namespace SymbolDlgParts;

namespace {

// Edits a rectangle symbol on an editor copy, which Command starts, FormShow spreads over the
// controls and GetData fills again from them. FormCloseQuery decides whether OK is accepted, and
// FinishEdit ends the edit by the modal result. In between, changes in the boxes only run
// UpdateEnable and UpdateWarning, which touch the controls and not the copy. The copy holds
// lengths in hundredths and the text size in tenths of the units shown, so both directions must
// use the same conversion.
constexpr int HelpRectangleSymbol = 1071;

TRectSymDlg* TheRectSymDlg = nullptr;

// Null when there is no rectangle copy to edit; FormShow and GetData then return without touching
// anything.
TRectSym* RectSymCopy() { return EditorCopyAs<TRectSym>(stRectSym); }

}

TRectSymDlg::TRectSymDlg(QWidget* parent) : TSymbolDlgBase(parent, stRectSym)
{
    try {
        setObjectName(QStringLiteral("RectSymDlg"));
        UpdateStartupProgress();
        const QString mm = QStringLiteral("mm");
        auto* layout = new QVBoxLayout(this);
        auto* g = new QGridLayout;
        AddNumberAndDescription(this, g, 3, 4);
        AddColorRow(this, g, 2, 4, LineColorL, LineColorB);
        LineWidthB = AddRealRow(this, g, 3, LineWidthL, LineWidthE, LineWidthU, mm, 0, 20, 2, 0.01);
        RadiusB = AddRealRow(this, g, 4, RadiusL, RadiusE, RadiusU, mm, 0, 50, 2, 0.1);
        // The three style buttons have this group as their parent, which makes them exclude one
        // another.
        LineStyleGrp = new QGroupBox(this);
        auto* styles = new QHBoxLayout(LineStyleGrp);
        Style0B = new QRadioButton(LineStyleGrp);
        Style1B = new QRadioButton(LineStyleGrp);
        Style2B = new QRadioButton(LineStyleGrp);
        for (QRadioButton* b : {Style0B, Style1B, Style2B})
            styles->addWidget(b);
        g->addWidget(LineStyleGrp, 5, 0, 1, 5);
        DrawModeL = new QLabel(this);
        DrawModeB = new QComboBox(this);
        g->addWidget(DrawModeL, 6, 0);
        g->addWidget(DrawModeB, 6, 1, 1, 4);
        layout->addLayout(g);

        GridGrp = new QGroupBox(this);
        auto* grid = new QGridLayout(GridGrp);
        GridOnB = new QCheckBox(GridGrp);
        grid->addWidget(GridOnB, 0, 0, 1, 4);
        CellWidthB = AddRealRow(GridGrp, grid, 1, CellWidthL, CellWidthE, CellWidthU, mm, 0, 50, 1, 1);
        CellHeightB = AddRealRow(GridGrp, grid, 2, CellHeightL, CellHeightE, CellHeightU, mm, 0, 50, 1, 1);
        NumberingGrp = new QGroupBox(GridGrp);
        auto* numbering = new QGridLayout(NumberingGrp);
        NumberingOnB = new QCheckBox(NumberingGrp);
        NumBottomB = new QCheckBox(NumberingGrp);
        numbering->addWidget(NumberingOnB, 0, 0, 1, 2);
        numbering->addWidget(NumBottomB, 0, 2, 1, 2);
        TextSizeB = AddRealRow(NumberingGrp, numbering, 1, TextSizeL, TextSizeE, TextSizeU, QStringLiteral("pt"), 1, 128, 1, 1);
        UnnumberedGrp = new QGroupBox(NumberingGrp);
        auto* unnumbered = new QGridLayout(UnnumberedGrp);
        NumberB = AddIntRow(UnnumberedGrp, unnumbered, 0, NumberL, NumberE, NumberU, QString(), 0, 100, 1);
        TextL = new QLabel(UnnumberedGrp);
        TextB = new QLineEdit(UnnumberedGrp);
        // UnNumText is a short string of 4 bytes: one for the length and three for characters. A
        // longer entry would not fit.
        TextB->setMaxLength(3);
        unnumbered->addWidget(TextL, 1, 0);
        unnumbered->addWidget(TextB, 1, 1);
        numbering->addWidget(UnnumberedGrp, 2, 0, 1, 4);
        grid->addWidget(NumberingGrp, 3, 0, 1, 4);
        layout->addWidget(GridGrp);

        layout->addLayout(MakeButtonRow(this, IconBtn, OkBtn, CancelBtn, HelpBtn));

        connect(IconBtn, &QPushButton::clicked, this, [this] { IconBtnClick(); });
        // One handler serves both signals below, since Qt allows a slot to ignore the arguments of
        // toggled and textChanged.
        auto update = [this] { UpdateEnableAndUpdateWarningClick(); };
        for (QCheckBox* b : {GridOnB, NumberingOnB})
            connect(b, &QCheckBox::toggled, this, update);
        // These are the boxes whose zero value UpdateWarning highlights, so typing in them must
        // refresh the warning as well as the enabled state.
        for (QLineEdit* e : {CellWidthE, CellHeightE, LineWidthE})
            connect(e, &QLineEdit::textChanged, this, update);
        // The radius has no warning of its own; it only decides whether the join styles can be
        // chosen.
        connect(RadiusE, &QLineEdit::textChanged, this, [this] { UpdateEnable(); });
        LoadStringsNowAndOnChange();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRectSymDlg.FormCreate"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void TRectSymDlg::FormLoader1LoadStrings()
{
    HelpContext = HelpRectangleSymbol;
    setWindowTitle(s_RectSymbol);
    auto colon = [](const QString& s) { return s + QLatin1Char(':'); };
    SymNumL->setText(colon(s_SymbolNumber));
    SymbolDescriptionL->setText(colon(s_SymbolDescription));
    LineColorL->setText(colon(s_LineColor));
    LineWidthL->setText(colon(s_LineWidth));
    RadiusL->setText(colon(s_CornerRadius));
    CellWidthL->setText(colon(s_CellWidth));
    CellHeightL->setText(colon(s_CellHeight));
    NumberL->setText(colon(s_NumberOf));
    TextL->setText(colon(s_Text));
    LineStyleGrp->setTitle(s_LineStyle);
    Style0B->setToolTip(s_BevelJoin);
    Style1B->setToolTip(s_RoundJoin);
    Style2B->setToolTip(s_MiterJoin);
    DrawModeL->setText(s_DrawingMode);
    // Refilling the list would lose the chosen mode when the language changes, so the index is put
    // back afterwards.
    const int mode = DrawModeB->currentIndex();
    DrawModeB->clear();
    // The item index is the value of bit 0 of Flags: 0 for the first item, 1 for the second. A new
    // order would change the meaning of stored symbols.
    DrawModeB->addItems({s_HorizontalRect, s_RotatedRect});
    DrawModeB->setCurrentIndex(mode);
    GridGrp->setTitle(s_Grid);
    GridOnB->setText(s_GridOn);
    NumberingGrp->setTitle(s_Numbering);
    NumberingOnB->setText(s_On);
    NumBottomB->setText(s_NumBottom);
    TextSizeL->setText(s_TextSize);
    UnnumberedGrp->setTitle(s_UnnumberedCells);
    LoadButtonStrings();
}

void TRectSymDlg::FormShow()
{
    setResult(0);
    const TRectSym* c = RectSymCopy();
    if (!c)
        return;
    ShowNumberAndDescription(*c);
    LoadColorsToComboBox(LineColorB, c->LineColor);
    // SetHundredths divides the scale out: a stored 25 stands in the box as 0.25 mm, and GetData
    // brings it back through Hundredths.
    SetHundredths(LineWidthB, c->LineWidth);
    SetHundredths(RadiusB, c->Radius);
    (c->LineStyle == 1 ? Style0B : c->LineStyle == 4 ? Style2B : Style1B)->setChecked(true);
    DrawModeB->setCurrentIndex(c->Flags & 1);
    // Bit 0 is the grid, bit 1 the numbering and bit 2 the numbering from the bottom. A value of 5
    // shows the grid on, numbering off and the bottom box checked.
    GridOnB->setChecked(c->GridFlags & 1);
    NumberingOnB->setChecked(c->GridFlags & 2);
    NumBottomB->setChecked(c->GridFlags & 4);
    SetHundredths(CellWidthB, c->CellWidth);
    SetHundredths(CellHeightB, c->CellHeight);
    // The text size has its own scale, tenths of a point: 105 is shown as 10.5 pt.
    SetTenths(TextSizeB, c->FontSize);
    NumberB->SetPosition(c->UnNumCells);
    TextB->setText(ShortStringToText(c->UnNumText, 4));
    SymNumB->selectAll();
    SymNumB->setFocus();
    // Filling the boxes emits signals only where a value changes, and some come while later boxes
    // still hold old values. These two calls settle the state once everything is loaded.
    UpdateEnable();
    UpdateWarning();
}

void TRectSymDlg::UpdateEnable()
{
    // Joins matter at sharp corners only, so any radius above 0 disables the style choice. The
    // chosen style stays checked and is still stored.
    const bool square = RadiusB->Value() == 0;
    // The casts give the list one element type, which the loop needs to deduce it; the lists below
    // name the type instead.
    for (QWidget* w : {static_cast<QWidget*>(LineStyleGrp), static_cast<QWidget*>(Style0B),
                       static_cast<QWidget*>(Style1B), static_cast<QWidget*>(Style2B)})
        w->setEnabled(square);
    const bool grid = GridOnB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CellWidthL, CellWidthE, CellWidthB, CellWidthU, CellHeightL,
                                                      CellHeightE, CellHeightB, CellHeightU, NumberingOnB})
        w->setEnabled(grid);
    // Numbering needs both boxes. With the grid off, NumberingOnB keeps its check mark but is
    // disabled along with everything that depends on it.
    const bool numbers = grid && NumberingOnB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{NumBottomB, TextSizeL, TextSizeE, TextSizeB, TextSizeU,
                                                      UnnumberedGrp, NumberL, NumberE, NumberB, NumberU, TextL, TextB})
        w->setEnabled(numbers);
}

void TRectSymDlg::UpdateWarning()
{
    HighlightEqualValue(LineWidthE, 0, true, true);
    // True only when both cell sizes are 0; a width of 0 with a height of 10 gives false. Both
    // boxes get the same answer, so a change in one must refresh the other too.
    const bool both = CellWidthB->Value() == 0 && CellHeightB->Value() == 0;
    HighlightEqualValue(CellWidthE, 0, GridOnB->isChecked(), both);
    HighlightEqualValue(CellHeightE, 0, GridOnB->isChecked(), both);
}

bool TRectSymDlg::FormCloseQuery()
{
    // The checks run from left to right and the first failure ends the chain, so the later boxes
    // are not checked until the earlier ones pass.
    return CheckSymbolNumber() && CheckRealUpDown(LineWidthB, LineWidthL, LineWidthU)
        && CheckRealUpDown(RadiusB, RadiusL, RadiusU) && CheckRealUpDown(CellWidthB, CellWidthL, CellWidthU)
        && CheckRealUpDown(CellHeightB, CellHeightL, CellHeightU) && CheckRealUpDown(TextSizeB, TextSizeL, TextSizeU)
        && CheckIntUpDown(NumberB, NumberL, NumberU);
}

void TRectSymDlg::GetData()
{
    TRectSym* c = RectSymCopy();
    if (!c)
        return;
    // The size follows from the symbol type alone, unlike a point symbol, whose size grows with
    // its elements.
    c->Size = FixedSymbolSize(stRectSym);
    GetNumberAndDescription(*c);
    c->LineColor = int16_t(GetSelectedColorNumber(LineColorB));
    c->LineWidth = Hundredths(LineWidthB);
    c->Radius = Hundredths(RadiusB);
    // The stored values are 1, 0 and 4 for the three buttons in order. FormShow shows any value
    // other than 1 and 4 as Style1B, so a style of 2 is written back as 0.
    c->LineStyle = Style0B->isChecked() ? 1 : Style1B->isChecked() ? 0 : Style2B->isChecked() ? 4 : 0;
    // Changes bit 0 only and keeps the other bits of Flags.
    if (DrawModeB->currentIndex() == 1)
        c->Flags |= 1;
    else
        c->Flags &= uint8_t(~1);
    // The numbering bits stay whatever the grid: the grid bit alone turns them off.
    c->GridFlags = uint16_t((GridOnB->isChecked() ? 1 : 0) | (NumberingOnB->isChecked() ? 2 : 0)
                            | (NumBottomB->isChecked() ? 4 : 0));
    // Read even when the grid is off and the boxes are disabled, so the cell sizes return when the
    // grid is switched on again.
    c->CellWidth = Hundredths(CellWidthB);
    c->CellHeight = Hundredths(CellHeightB);
    c->FontSize = Tenths(TextSizeB);
    c->UnNumCells = int16_t(NumberB->Value());
    TextToShortString(c->UnNumText, 4, TextB->text());
    // Runs last so that it sees the complete copy.
    Symbols::CheckSymbol(c);
}

bool TRectSymDlg::Command(bool New)
{
    auto prepare = [](TBaseSym& copy) {
        // The starting number must be in place before MakeSymbolNumberUnique, which works from the
        // number it finds in the copy.
        copy.SymNum = 1000;
        Symbols::MakeSymbolNumberUnique(CurrentKmd, &copy);
    };
    // The dialog is shown only if the copy could be started; otherwise the result is false and
    // FinishEdit is not called.
    return StartCopy(New, prepare) && FinishEdit(ShowModal());
}

TRectSymDlg& RectSymDlg() { return SymbolDlgInstance(TheRectSymDlg); }

void FreeRectSymDlg() { FreeSymbolDlg(TheRectSymDlg); }

void InstallRectSymDlg() { InstallSymbolDlg(stRectSym, RectSymDlg); }

void UninstallRectSymDlg() { UninstallSymbolDlg(stRectSym); }
