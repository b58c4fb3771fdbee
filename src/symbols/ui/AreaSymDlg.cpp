// AreaSymDlg.cpp — the area symbol dialog.
#include "symbols/ui/AreaSymDlg.h"

#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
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
#include "symbols/SymbolEditFlow.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymEditDlg.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "window/Work.h"

using namespace SymbolDlgParts;

namespace {

constexpr int HelpAreaSymbol = 1068;
// Closes the dialog when the elements are to be edited. ShowAndFinish tests for it, so that
// leaving for the symbol editor isn't taken for an end of the whole edit.
constexpr int AreaResultEdit = Platform::IDYES;
// The tool numbers of the entries of PreferredDrawingToolB: no stairway here.
constexpr uint8_t Tools[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10};

// Shared by AreaSymDlg and FreeAreaSymDlg, which both hand it on by name to the common helpers; it
// starts as null.
TAreaSymDlg* TheAreaSymDlg = nullptr;

// The copy being edited, seen as an area symbol. The methods below fetch it anew each time and
// give up when it is null, so no pointer to it is kept between calls.
TAreaSym* AreaSymCopy() { return EditorCopyAs<TAreaSym>(stAreaSym); }

// The mode buttons carry no text: each shows a small picture of its mode,
// drawn in a 20-pixel square area sample.
void ShowPicture(QRadioButton* button, const std::function<void(QPainter&)>& draw)
{
    // The frame's edges lie at 2.5 and 21.5, so the 1-pixel pen fills exactly pixel 2 and pixel
    // 21. On whole coordinates antialiasing would smear each edge over two pixels.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRectF(2.5, 2.5, 19, 19));
    p.setClipRect(QRect(3, 3, 19, 19));
    draw(p);
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    button->setIcon(QIcon(picture));
    // Without this the style's own icon size applies, and a smaller one would shrink the picture.
    button->setIconSize(picture.size());
}

// Draws lines rising to the right, 5 pixels apart, and for cross the falling ones too. Each runs
// over the full 24 pixels and relies on the clip set by ShowPicture to end at the frame. Starting
// at negative k fills the upper left corner: k = -15 gives the line x + y = 9, while k = 15 gives
// x + y = 39 at the lower right.
void Hatch(QPainter& p, bool cross)
{
    for (int k = -20; k <= 20; k += 5) {
        p.drawLine(QPointF(k, 24), QPointF(k + 24, 0));
        if (cross)
            p.drawLine(QPointF(k, 0), QPointF(k + 24, 24));
    }
}

// Draws a grid with a pitch of 5 pixels; with offset, every second row moves right by half a
// pitch. Row 0 starts at x = 4.5 and row 1 at 4.5 + 2.5 = 7. Dots beyond the frame are cut by the
// clip.
void Dots(QPainter& p, bool offset)
{
    p.setBrush(Qt::black);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawEllipse(QPointF(4.5 + col * 5 + (offset && row % 2 ? 2.5 : 0), 5.5 + row * 5), 1.2, 1.2);
}

// A structure element against the border (the right edge): wholly inside,
// its centre inside, or only partly inside.
void AtBorder(QPainter& p, double centreX)
{
    // The clip has to go, because the part of the circle outside the border is what the picture
    // shows. The border is at x = 21.5 and the radius is 3.5: centre 16 reaches 19.5 and stays
    // inside, centre 20 reaches 23.5 with its centre still inside, and centre 23.5 starts at 20,
    // so only its left part is inside.
    p.setClipping(false);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(centreX, 12), 3.5, 3.5);
}

}

// Builds the pages and connects them, without reading any symbol: the values come with FormShow at
// each showing. The widgets must all exist before the texts are loaded, since
// FormLoader1LoadStrings writes to them without testing for null.
TAreaSymDlg::TAreaSymDlg(QWidget* parent) : TSymbolDlgBase(parent, stAreaSym)
{
    // A standard exception while building is reported with its text and doesn't leave the
    // constructor.
    try {
        setObjectName(QStringLiteral("AreaSymDlg"));
        UpdateStartupProgress();
        const QString mm = QStringLiteral("mm"), deg = QStringLiteral("deg"), pc = QStringLiteral("%");
        auto* layout = new QVBoxLayout(this);
        PageControl = new TSymbolPages(this);
        layout->addWidget(PageControl);

        GeneralTab = new QWidget(PageControl);
        auto* g = new QGridLayout(GeneralTab);
        AddNumberAndDescription(GeneralTab, g, 1, 1);
        PreferredDrawingToolL = new QLabel(GeneralTab);
        PreferredDrawingToolB = new QComboBox(GeneralTab);
        NorthB = new QCheckBox(GeneralTab);
        g->addWidget(PreferredDrawingToolL, 2, 0);
        g->addWidget(PreferredDrawingToolB, 2, 1);
        g->addWidget(NorthB, 3, 0, 1, 2);
        FillGrp = new QGroupBox(GeneralTab);
        auto* fill = new QGridLayout(FillGrp);
        FillOnB = new QCheckBox(FillGrp);
        fill->addWidget(FillOnB, 0, 0, 1, 2);
        AddColorRow(FillGrp, fill, 1, 1, FillColorL, FillColorB);
        g->addWidget(FillGrp, 4, 0, 1, 2);
        BorderGrp = new QGroupBox(GeneralTab);
        auto* border = new QGridLayout(BorderGrp);
        BorderOnB = new QCheckBox(BorderGrp);
        BorderSymL = new QLabel(BorderGrp);
        BorderSymB = new QComboBox(BorderGrp);
        border->addWidget(BorderOnB, 0, 0, 1, 2);
        border->addWidget(BorderSymL, 1, 0);
        border->addWidget(BorderSymB, 1, 1);
        g->addWidget(BorderGrp, 5, 0, 1, 2);

        HatchTab = new QWidget(PageControl);
        g = new QGridLayout(HatchTab);
        HatchNoneB = new QRadioButton(HatchTab);
        HatchSingleB = new QRadioButton(HatchTab);
        HatchCrossB = new QRadioButton(HatchTab);
        g->addWidget(HatchNoneB, 0, 0);
        g->addWidget(HatchSingleB, 0, 1);
        g->addWidget(HatchCrossB, 0, 2);
        // Nothing is drawn, so the button for no hatch shows the bare frame.
        ShowPicture(HatchNoneB, [](QPainter&) {});
        ShowPicture(HatchSingleB, [](QPainter& p) { Hatch(p, false); });
        ShowPicture(HatchCrossB, [](QPainter& p) { Hatch(p, true); });
        AddColorRow(HatchTab, g, 1, 3, HatchColorL, HatchColorB);
        // The decimals follow the units of the symbol: lengths get two because they are stored in
        // hundredths of a millimetre, angles get one because they are stored in tenths of a
        // degree. A finer input would be lost in GetData.
        HatchLineWidthB = AddRealRow(HatchTab, g, 2, HatchLineWidthL, HatchLineWidthE, HatchLineWidthU, mm, 0, 20, 2, 0.01);
        HatchDistB = AddRealRow(HatchTab, g, 3, HatchDistL, HatchDistE, HatchDistU, mm, 0, 250, 2, 0.1);
        HatchAngle1B = AddRealRow(HatchTab, g, 4, HatchAngle1L, HatchAngle1E, HatchAngle1U, deg, -360, 360, 1, 5);
        HatchAngle2B = AddRealRow(HatchTab, g, 5, HatchAngle2L, HatchAngle2E, HatchAngle2U, deg, -360, 360, 1, 5);

        StructureTab = new QWidget(PageControl);
        g = new QGridLayout(StructureTab);
        StructNoneB = new QRadioButton(StructureTab);
        RectB = new QRadioButton(StructureTab);
        OffsetB = new QRadioButton(StructureTab);
        g->addWidget(StructNoneB, 0, 0);
        g->addWidget(RectB, 0, 1);
        g->addWidget(OffsetB, 0, 2);
        ShowPicture(StructNoneB, [](QPainter&) {});
        ShowPicture(RectB, [](QPainter& p) { Dots(p, false); });
        ShowPicture(OffsetB, [](QPainter& p) { Dots(p, true); });
        StructWidthB = AddRealRow(StructureTab, g, 1, StructWidthL, StructWidthE, StructWidthU, mm, 0, 250, 2, 0.1);
        StructHeightB = AddRealRow(StructureTab, g, 2, StructHeightL, StructHeightE, StructHeightU, mm, 0, 250, 2, 0.1);
        StructAngleB = AddRealRow(StructureTab, g, 3, StructAngleL, StructAngleE, StructAngleU, deg, -360, 360, 1, 5);
        EditBtn = new QPushButton(StructureTab);
        g->addWidget(EditBtn, 1, 4);
        StructNotCutCb = new QCheckBox(StructureTab);
        g->addWidget(StructNotCutCb, 4, 0, 1, 4);
        // Their own group: the structure mode buttons share the page.
        auto* drawing = new QWidget(StructureTab);
        auto* dl = new QHBoxLayout(drawing);
        StructCompleteInsideRb = new QRadioButton(drawing);
        StructCenterInsideRb = new QRadioButton(drawing);
        StructPartiallyInsideRb = new QRadioButton(drawing);
        dl->addWidget(StructCompleteInsideRb);
        dl->addWidget(StructCenterInsideRb);
        dl->addWidget(StructPartiallyInsideRb);
        ShowPicture(StructCompleteInsideRb, [](QPainter& p) { AtBorder(p, 16); });
        ShowPicture(StructCenterInsideRb, [](QPainter& p) { AtBorder(p, 20); });
        ShowPicture(StructPartiallyInsideRb, [](QPainter& p) { AtBorder(p, 23.5); });
        g->addWidget(drawing, 5, 0, 1, 4);
        IrregularGrp = new QGroupBox(StructureTab);
        auto* ir = new QGridLayout(IrregularGrp);
        IrregularPatternHorVariationB = AddIntRow(IrregularGrp, ir, 0, IrregularPatternHorVariationL, IrregularPatternHorVariationE, IrregularPatternHorVariationU, pc, 0, 100, 5);
        IrregularPatternVerVariationB = AddIntRow(IrregularGrp, ir, 1, IrregularPatternVerVariationL, IrregularPatternVerVariationE, IrregularPatternVerVariationU, pc, 0, 100, 5);
        IrregularPatternMinDistanceB = AddRealRow(IrregularGrp, ir, 2, IrregularPatternMinDistanceL, IrregularPatternMinDistanceE, IrregularPatternMinDistanceU, mm, 0, 50, 2, 0.1);
        g->addWidget(IrregularGrp, 6, 0, 1, 5);

        // The tabs are added without text. FormLoader1LoadStrings names them by index 0, 1 and 2,
        // so a change of order here must be made there too.
        for (QWidget* page : {GeneralTab, HatchTab, StructureTab})
            PageControl->addTab(page, QString());

        layout->addLayout(MakeButtonRow(this, IconBtn, OkBtn, CancelBtn, HelpBtn));

        connect(IconBtn, &QPushButton::clicked, this, [this] { IconBtnClick(); });
        connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
        // One handler serves all the controls on which an enabled state or a warning depends. The
        // three buttons for drawing at the border are left out, as nothing else follows from their
        // choice.
        auto update = [this] { UpdateEnableAndUpdateWarningClick(); };
        for (QCheckBox* b : {FillOnB, BorderOnB, StructNotCutCb})
            connect(b, &QCheckBox::toggled, this, update);
        for (QRadioButton* b : {HatchNoneB, HatchSingleB, HatchCrossB, StructNoneB, RectB, OffsetB})
            connect(b, &QRadioButton::toggled, this, update);
        // The edits are watched for the warnings: a typed 0, or two equal angles, is marked while
        // typing and not only on leaving the field.
        for (QLineEdit* e : {HatchLineWidthE, HatchDistE, HatchAngle1E, HatchAngle2E, StructWidthE, StructHeightE,
                             IrregularPatternMinDistanceE})
            connect(e, &QLineEdit::textChanged, this, update);
        // CheckBoxes is asked before a page change, so its answer decides whether the page may be
        // left.
        PageControl->OnChanging = [this] { return CheckBoxes(); };
        PageControl->OnChange = update;
        LoadStringsNowAndOnChange();
        PageControl->setCurrentWidget(GeneralTab);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TAreaSymDlg.FormCreate"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void TAreaSymDlg::FormLoader1LoadStrings()
{
    HelpContext = HelpAreaSymbol;
    setWindowTitle(QStringLiteral("Area Symbol"));
    auto colon = [](const QString& s) { return s + QLatin1Char(':'); };
    PageControl->setTabText(0, s_General);
    PageControl->setTabText(1, s_Hatch);
    PageControl->setTabText(2, s_Structure);
    SymNumL->setText(colon(s_SymbolNumber));
    SymbolDescriptionL->setText(colon(s_Description));
    PreferredDrawingToolL->setText(colon(s_PreferredDrawingTool));
    // The entries of this list must match Tools one for one, because FormShow and GetData
    // translate between entry index and tool number by position.
    LoadPreferredTools(PreferredDrawingToolB, {s_NumericHint, s_DrFillBoundedAreaHint});
    NorthB->setText(s_StructureNorth);
    FillGrp->setTitle(s_AreaFill);
    FillOnB->setText(s_On);
    FillColorL->setText(colon(s_FillColor));
    BorderGrp->setTitle(s_AreaBorder);
    BorderOnB->setText(s_On);
    BorderSymL->setText(colon(s_LineSymbol));
    HatchNoneB->setToolTip(s_NoHatch);
    HatchSingleB->setToolTip(s_Single);
    HatchCrossB->setToolTip(s_Cross);
    HatchColorL->setText(colon(s_Color));
    HatchLineWidthL->setText(colon(s_LineWidth));
    HatchDistL->setText(colon(s_Distance));
    HatchAngle1L->setText(colon(s_Angle1));
    HatchAngle2L->setText(colon(s_Angle2));
    StructNoneB->setToolTip(s_NoStructure);
    RectB->setToolTip(s_Rectangle);
    OffsetB->setToolTip(s_Offset);
    StructWidthL->setText(colon(s_Width));
    StructHeightL->setText(colon(s_Height));
    StructAngleL->setText(colon(s_Angle));
    EditBtn->setText(s_Edit + QStringLiteral("..."));
    StructNotCutCb->setText(s_DoNotCutStuctureAtBorder);
    StructCompleteInsideRb->setToolTip(s_DrawIfCompletelyInside);
    StructCenterInsideRb->setToolTip(s_DrawIfCenterInside);
    StructPartiallyInsideRb->setToolTip(s_DrawIfPartiallyInside);
    IrregularGrp->setTitle(s_IrregularPattern);
    IrregularPatternHorVariationL->setText(colon(s_HorizonatalVariation));
    IrregularPatternVerVariationL->setText(colon(s_VerticalVariation));
    IrregularPatternMinDistanceL->setText(colon(s_MinimumDistanceBetweenStructureSymbols));
    LoadButtonStrings();
}

// Fills every control from the copy, the reverse of GetData. It runs for a first showing as well
// as for the return from the symbol editor, so it must not rely on what the controls held before.
void TAreaSymDlg::FormShow()
{
    // The same dialog object is shown repeatedly; a result left from the last showing, such as
    // AreaResultEdit, must not survive.
    setResult(0);
    // While this is false CheckBoxes accepts everything, so half-filled fields raise no messages.
    // It becomes true only after the last field is set.
    CheckEnabled = false;
    const TAreaSym* c = AreaSymCopy();
    if (!c)
        return;
    ShowNumberAndDescription(*c);
    // Finds the entry for the stored tool number: tool 10 is at index 9. A number not in Tools,
    // such as 9, selects the first entry.
    int tool = 0;
    for (int i = 0; i < int(std::size(Tools)); ++i)
        if (Tools[i] == c->PreferredDrawingTool)
            tool = i;
    PreferredDrawingToolB->setCurrentIndex(tool);
    FillOnB->setChecked(c->FillOn != 0);
    // The colour is looked up without its sign.
    LoadColorsToComboBox(FillColorB, std::abs(c->FillColor));
    BorderOnB->setChecked(c->BorderOn != 0);
    LoadSymbolsOfType(BorderSymB, stLineSym);
    // A combo box selects its first item by itself when it is filled. Clearing that keeps an
    // arbitrary line symbol from appearing as the border when none is stored or the stored one is
    // not found.
    BorderSymB->setCurrentIndex(-1);
    // The border symbol is looked up in the map even when the border is switched off. If it is
    // missing, a message names both symbols and the box stays empty.
    if (c->BorderSym > 0) {
        const TBaseSym* border = nullptr;
        if (CurrentKmd->GetSymInfo(c->BorderSym, border) && border)
            SelectSymbolItem(BorderSymB, c->BorderSym);
        else
            ErrorMessage(FillSemicolonPlaceholders(s_BorderlineSymbolUsedInAreaSymbolNotFound,
                                                   QLatin1Char('\'') + SymToStr(c->BorderSym) + QLatin1Char('\''),
                                                   QLatin1Char('\'') + c->GetNumberAndDescription() + QLatin1Char('\'')),
                         QString(), 0);
    }
    // The flag is the inverse of the box: bit 0 set means that the structure is not oriented to
    // north.
    NorthB->setChecked((c->Flags & 1) == 0);
    (c->HatchMode == 1 ? HatchSingleB : c->HatchMode == 2 ? HatchCrossB : HatchNoneB)->setChecked(true);
    LoadColorsToComboBox(HatchColorB, c->HatchColor);
    SetHundredths(HatchLineWidthB, c->HatchLineWidth);
    SetHundredths(HatchDistB, c->HatchDist);
    SetTenths(HatchAngle1B, c->HatchAngle1);
    SetTenths(HatchAngle2B, c->HatchAngle2);
    if (c->StructMode <= 2)
        (c->StructMode == 1 ? RectB : c->StructMode == 2 ? OffsetB : StructNoneB)->setChecked(true);
    SetHundredths(StructWidthB, c->StructWidth);
    SetHundredths(StructHeightB, c->StructHeight);
    SetTenths(StructAngleB, c->StructAngle);
    // StructDraw holds two controls in one value: 0 is the box unticked, 1 to 3 are the box ticked
    // with one of the three buttons. For 0 the first button is selected as well, so that ticking
    // the box later yields 1 and not an undefined choice.
    StructNotCutCb->setChecked(c->StructDraw != 0);
    if (c->StructDraw < 2)
        StructCompleteInsideRb->setChecked(true);
    else if (c->StructDraw == 2)
        StructCenterInsideRb->setChecked(true);
    else if (c->StructDraw == 3)
        StructPartiallyInsideRb->setChecked(true);
    IrregularPatternHorVariationB->SetPosition(c->StructIrregularVarX);
    IrregularPatternVerVariationB->SetPosition(c->StructIrregularVarY);
    SetHundredths(IrregularPatternMinDistanceB, c->StructIrregularMinDist);
    PageControl->setCurrentWidget(GeneralTab);
    SymNumB->selectAll();
    SymNumB->setFocus();
    CheckEnabled = true;
    // Called directly, so that the enabled states and the marks fit the loaded symbol even if no
    // control changed its state during filling.
    UpdateEnable();
    UpdateWarning();
}

// Derives the states only from the mode buttons and boxes, so it can be called at any time and in
// any order. Disabled fields keep their values, and GetData still stores most of them.
void TAreaSymDlg::UpdateEnable()
{
    FillColorL->setEnabled(FillOnB->isChecked());
    FillColorB->setEnabled(FillOnB->isChecked());
    BorderSymL->setEnabled(BorderOnB->isChecked());
    BorderSymB->setEnabled(BorderOnB->isChecked());
    const bool hatch = !HatchNoneB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{HatchColorL, HatchColorB, HatchLineWidthL, HatchLineWidthE,
                                                      HatchLineWidthB, HatchLineWidthU, HatchDistL, HatchDistE,
                                                      HatchDistB, HatchDistU, HatchAngle1L, HatchAngle1E,
                                                      HatchAngle1B, HatchAngle1U})
        w->setEnabled(hatch);
    // The second angle matters for cross hatching alone.
    for (QWidget* w : std::initializer_list<QWidget*>{HatchAngle2L, HatchAngle2E, HatchAngle2B, HatchAngle2U})
        w->setEnabled(HatchCrossB->isChecked());
    const bool structure = !StructNoneB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{StructWidthL, StructWidthE, StructWidthB, StructWidthU,
                                                      StructHeightL, StructHeightE, StructHeightB, StructHeightU,
                                                      StructAngleL, StructAngleE, StructAngleB, StructAngleU,
                                                      EditBtn, StructNotCutCb})
        w->setEnabled(structure);
    // Needs both conditions: the box keeps its tick while the structure is off, so testing the box
    // alone would leave these buttons enabled.
    const bool drawing = structure && StructNotCutCb->isChecked();
    for (QWidget* w : {StructCompleteInsideRb, StructCenterInsideRb, StructPartiallyInsideRb})
        w->setEnabled(drawing);
}

// Marks values that would give no visible result, and only for modes that are switched on. It
// blocks nothing; refusing input is the task of CheckBoxes.
void TAreaSymDlg::UpdateWarning()
{
    const bool hatch = !HatchNoneB->isChecked();
    HighlightEqualValue(HatchLineWidthE, 0, hatch, true);
    HighlightEqualValue(HatchDistE, 0, hatch, true);
    // With equal angles both sets of lines would run the same way, and the cross hatch would look
    // like a single one.
    HighlightEqualEdits(HatchAngle1E, HatchAngle2E, HatchCrossB->isChecked(), true);
    const bool structure = !StructNoneB->isChecked();
    HighlightEqualValue(StructWidthE, 0, structure, true);
    HighlightEqualValue(StructHeightE, 0, structure, true);
}

// Stops at the first field that fails and returns false. The numbers are checked even when their
// mode is off, because GetData stores them regardless of the mode.
bool TAreaSymDlg::CheckBoxes()
{
    if (!CheckEnabled)
        return true;
    if (!CheckSymbolNumber())
        return false;
    const std::pair<TRealUpDown*, QLabel*> reals[] = {
        {HatchLineWidthB, HatchLineWidthL}, {HatchDistB, HatchDistL}, {HatchAngle1B, HatchAngle1L},
        {HatchAngle2B, HatchAngle2L}, {StructWidthB, StructWidthL}, {StructHeightB, StructHeightL},
        {StructAngleB, StructAngleL}};
    // Runs parallel to reals: entry i is the unit label of pair i, so a field added to one array
    // must be added to the other at the same place.
    const QLabel* units[] = {HatchLineWidthU, HatchDistU, HatchAngle1U, HatchAngle2U, StructWidthU, StructHeightU,
                             StructAngleU};
    for (int i = 0; i < int(std::size(reals)); ++i)
        if (!CheckRealUpDown(reals[i].first, reals[i].second, units[i]))
            return false;
    if (!CheckIntUpDown(IrregularPatternHorVariationB, IrregularPatternHorVariationL, IrregularPatternHorVariationU)
        || !CheckIntUpDown(IrregularPatternVerVariationB, IrregularPatternVerVariationL, IrregularPatternVerVariationU)
        || !CheckRealUpDown(IrregularPatternMinDistanceB, IrregularPatternMinDistanceL, IrregularPatternMinDistanceU))
        return false;
    // A border that is off needs no valid symbol, since GetData then stores 0 for it.
    if (!BorderOnB->isChecked())
        return true;
    return CheckSymbolOfType(BorderSymB, stLineSym, s_BorderSymNotLine);
}

// Writes the controls into the copy, not into the map's symbol. It expects that CheckBoxes has
// passed, as it converts the values without testing them again.
void TAreaSymDlg::GetData()
{
    TAreaSym* c = AreaSymCopy();
    if (!c)
        return;
    // The elements follow the fixed part in units of 8 bytes, and DataSize counts those units:
    // with DataSize 5 the size is AreaEltStart + 40.
    c->Size = AreaEltStart + 8 * c->DataSize;
    GetNumberAndDescription(*c);
    const int tool = PreferredDrawingToolB->currentIndex();
    // No selection gives index -1, which is stored as tool 0.
    c->PreferredDrawingTool = tool >= 0 && tool < int(std::size(Tools)) ? Tools[tool] : 0;
    c->FillOn = FillOnB->isChecked() ? 1 : 0;
    c->FillColor = int16_t(GetSelectedColorNumber(FillColorB));
    c->BorderOn = BorderOnB->isChecked() ? 1 : 0;
    // Set to 0 first, so that a border switched off, or a text that holds no symbol number, leaves
    // no old reference behind. The number is the text before the first blank: "101.000 Contour"
    // gives "101.000".
    c->BorderSym = 0;
    int32_t number = 0;
    if (c->BorderOn && TryStrToSym(BorderSymB->currentText().section(QLatin1Char(' '), 0, 0), number))
        c->BorderSym = number;
    // Only bit 0 is changed and the other flags stay: ticking the box turns 5 into 4, unticking it
    // turns 4 into 5.
    if (NorthB->isChecked())
        c->Flags &= uint8_t(~1);
    else
        c->Flags |= 1;
    c->HatchMode = HatchSingleB->isChecked() ? 1 : HatchCrossB->isChecked() ? 2 : 0;
    c->HatchColor = int16_t(GetSelectedColorNumber(HatchColorB));
    c->HatchLineWidth = Hundredths(HatchLineWidthB);
    c->HatchDist = Hundredths(HatchDistB);
    c->HatchAngle1 = Tenths(HatchAngle1B);
    c->HatchAngle2 = Tenths(HatchAngle2B);
    c->StructMode = RectB->isChecked() ? 1 : OffsetB->isChecked() ? 2 : 0;
    c->StructWidth = Hundredths(StructWidthB);
    c->StructHeight = Hundredths(StructHeightB);
    c->StructAngle = Tenths(StructAngleB);
    // The reverse of the split in FormShow: unticked gives 0 whatever button is selected, ticked
    // with the centre button gives 2.
    if (!StructNotCutCb->isChecked())
        c->StructDraw = 0;
    else if (StructCompleteInsideRb->isChecked())
        c->StructDraw = 1;
    else if (StructCenterInsideRb->isChecked())
        c->StructDraw = 2;
    else if (StructPartiallyInsideRb->isChecked())
        c->StructDraw = 3;
    // The variations are percentages limited to 0 to 100 by their rows, so they fit into one byte.
    c->StructIrregularVarX = uint8_t(IrregularPatternHorVariationB->Value());
    c->StructIrregularVarY = uint8_t(IrregularPatternVerVariationB->Value());
    c->StructIrregularMinDist = Hundredths(IrregularPatternMinDistanceB);
    // These two come last because they work on the finished symbol, with BorderSym already set.
    Symbols::CheckSymbol(c);
    Symbols::CopyBorderLineInfoToAreaSymbol(CurrentKmd, c);
}

// Leaves the dialog for the symbol editor. The fields are checked and stored in the copy first,
// since the dialog closes here and FormShow reads them back from that copy when CloseSymbolEditor
// shows it again.
void TAreaSymDlg::EditBtnClick()
{
    if (!CheckBoxes())
        return;
    GetData();
    TAreaSym* c = AreaSymCopy();
    if (!c)
        return;
    setResult(AreaResultEdit);
    // The editor is given the elements behind the fixed part of the symbol, with their count in
    // 8-byte units.
    TSymEditDlg::Command(c->Bytes() + AreaEltStart, c->DataSize);
    // The qualified name calls the done of TOForm itself, bypassing any override in a class
    // derived from it.
    TOForm::done(AreaResultEdit);
}

// Shows the dialog and completes the edit. With AreaResultEdit it returns false without calling
// FinishEdit: the edit is still open then and goes on in CloseSymbolEditor.
bool TAreaSymDlg::ShowAndFinish()
{
    TSymbols* s = CurrentSymbols();
    if (!s)
        return false;
    const int r = ShowModal();
    return r != AreaResultEdit && FinishEdit(r);
}

// Starts an edit. The function handed to StartCopy switches the fill on for a symbol being set up;
// if StartCopy returns false, the dialog isn't shown.
bool TAreaSymDlg::Command(bool New)
{
    return StartCopy(New, [](TBaseSym& copy) { static_cast<TAreaSym&>(copy).FillOn = 1; }) && ShowAndFinish();
}

// The second half of an edit that went through EditBtnClick: it takes the elements back, replacing
// those of the copy, and then either shows the dialog again or saves at once. If the elements
// can't be taken back, neither happens.
void TAreaSymDlg::CloseSymbolEditor(bool ShowDialog, bool& hasMadeScreenshot)
{
    if (!TakeBackElements(hasMadeScreenshot, SymbolEditFlow::ReplaceElements))
        return;
    if (ShowDialog) {
        ShowAndFinish();
        return;
    }
    // Without the dialog there is no FinishEdit to complete the edit, so the symbol is saved here,
    // with the number it had originally.
    SaveEditedSymbol(false, OriginalSymNum);
}

TAreaSymDlg& AreaSymDlg() { return SymbolDlgInstance(TheAreaSymDlg); }

void FreeAreaSymDlg() { FreeSymbolDlg(TheAreaSymDlg); }

// Registers the function AreaSymDlg and not a dialog, so installing doesn't itself build the
// window.
void InstallAreaSymDlg()
{
    InstallSymbolDlg(stAreaSym, AreaSymDlg);
    // The window repeats the structure of the area symbol whose elements are edited.
    Work::EditedAreaSymbolHook = [] { return static_cast<const TAreaSym*>(AreaSymCopy()); };
}

// Undoes both steps of InstallAreaSymDlg. The hook must be cleared too, or the window would go on
// asking for the area symbol being edited.
void UninstallAreaSymDlg()
{
    UninstallSymbolDlg(stAreaSym);
    Work::EditedAreaSymbolHook = nullptr;
}
