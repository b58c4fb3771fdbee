// LineSymDlg.cpp — the line symbol dialog.
#include "symbols/ui/LineSymDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "document/Files.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/Config.h"
#include "symbols/SymbolEditFlow.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymEditDlg.h"
#include "symbols/ui/SymbolDlgParts.h"

using namespace SymbolDlgParts;

namespace {

// Runs the dialog for a line symbol and its hand-over to the element editor and back. Command
// starts a working copy and ShowAndFinish shows the dialog; on OK, GetData fills the copy from the
// controls and the copy is saved. An edit button instead closes the dialog with LineResultEdit and
// leaves the copy alive, and CloseSymbolEditor later puts the edited elements into it and may open
// the dialog again. SavenTabIsSymbol carries the page to show across that round trip, and
// SymToEdit on the symbol set carries the element group.
constexpr int HelpLineSymbol = 1067;
// A result of its own for leaving towards the element editor. It has to differ from IDOK, or
// ShowAndFinish would save the symbol at that point.
constexpr int LineResultEdit = Platform::IDYES;
// The UseSymbolFlags bits of the secondary, corner, start and end groups.
constexpr uint8_t GroupBits[] = {0, 8, 4, 2, 1};

TLineSymDlg* TheLineSymDlg = nullptr;

// Can give null, so each user of the copy tests it first.
TLineSym* LineSymCopy() { return EditorCopyAs<TLineSym>(stLineSym); }

// The picture of a line style: a thick bent line with its caps and join.
QIcon LineStyleIcon(Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPixmap picture(32, 20);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 6, Qt::SolidLine, cap, join));
    // The points keep at least 5 pixels from the edges, leaving room for the 6 pixel pen, which
    // reaches 3 pixels to either side of the path.
    p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(16, 5), QPointF(27, 15)}));
    return QIcon(picture);
}

// The three line style buttons, each with its picture, in columns 1 to 3 of the row.
void AddLineStyles(QWidget* page, QGridLayout* grid, int row, QRadioButton*& butt, QRadioButton*& round,
                   QRadioButton*& miter)
{
    // Radio buttons with the same parent exclude each other by default. The line and framing sets
    // stay independent because they are created on different pages.
    butt = new QRadioButton(page);
    round = new QRadioButton(page);
    miter = new QRadioButton(page);
    butt->setIcon(LineStyleIcon(Qt::FlatCap, Qt::BevelJoin));
    round->setIcon(LineStyleIcon(Qt::RoundCap, Qt::RoundJoin));
    miter->setIcon(LineStyleIcon(Qt::FlatCap, Qt::MiterJoin));
    for (QRadioButton* b : {butt, round, miter})
        b->setIconSize(QSize(32, 20));
    grid->addWidget(butt, row, 1);
    grid->addWidget(round, row, 2);
    grid->addWidget(miter, row, 3);
}

// Creates a page with an empty grid and hands the page back through the reference. Column 4 takes
// the spare width, so the labels and boxes in the columns before it keep their size.
QGridLayout* Page(QWidget*& page, QWidget* parent)
{
    page = new QWidget(parent);
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(4, 1);
    return grid;
}

}

TLineSymDlg::TLineSymDlg(QWidget* parent) : TSymbolDlgBase(parent, stLineSym)
{
    try {
        setObjectName(QStringLiteral("LineSymDlg"));
        UpdateStartupProgress();
        const QString mm = QStringLiteral("mm");
        auto* layout = new QVBoxLayout(this);
        PageControl = new TSymbolPages(this);
        layout->addWidget(PageControl);

        QGridLayout* g = Page(MainLineTab, PageControl);
        AddNumberAndDescription(MainLineTab, g, 3, 4);
        PreferredDrawingToolL = new QLabel(MainLineTab);
        PreferredDrawingToolB = new QComboBox(MainLineTab);
        g->addWidget(PreferredDrawingToolL, 2, 0);
        g->addWidget(PreferredDrawingToolB, 2, 1, 1, 4);
        AddColorRow(MainLineTab, g, 3, 4, LineColorL, LineColorB);
        LineWidthB = AddRealRow(MainLineTab, g, 4, LineWidthL, LineWidthE, LineWidthU, mm, 0, 50, 2, 0.01);
        AddLineStyles(MainLineTab, g, 5, Style0B, Style1B, Style2B);
        PointedB = new QCheckBox(MainLineTab);
        g->addWidget(PointedB, 6, 1, 1, 3);
        CsModeB = new QCheckBox(MainLineTab);
        g->addWidget(CsModeB, 7, 1, 1, 3);

        g = Page(DistancesTab, PageControl);
        DistFromStartB = AddRealRow(DistancesTab, g, 0, DistFromStartL, DistFromStartE, DistFromStartU, mm, 0, 50, 2, 0.1);
        DistToEndB = AddRealRow(DistancesTab, g, 1, DistToEndL, DistToEndE, DistToEndU, mm, 0, 50, 2, 0.1);
        MainLengthB = AddRealRow(DistancesTab, g, 2, MainLengthL, MainLengthE, MainLengthU, mm, 0, 50, 2, 0.1);
        EndLengthB = AddRealRow(DistancesTab, g, 3, EndLengthL, EndLengthE, EndLengthU, mm, 0, 50, 2, 0.1);
        MainGapB = AddRealRow(DistancesTab, g, 4, MainGapL, MainGapE, MainGapU, mm, 0, 20, 2, 0.1);
        SecGapB = AddRealRow(DistancesTab, g, 5, SecGapL, SecGapE, SecGapU, mm, 0, 20, 2, 0.1);
        EndGapB = AddRealRow(DistancesTab, g, 6, EndGapL, EndGapE, EndGapU, mm, 0, 20, 2, 0.1);
        MinL = new QLabel(DistancesTab);
        // The entries show the number itself, while the symbol stores one less: entry \"0\" stands
        // for a MinSym of -1.
        MinSymB = new QComboBox(DistancesTab);
        MinSymB->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        GapSymL = new QLabel(DistancesTab);
        g->addWidget(MinL, 7, 0);
        g->addWidget(MinSymB, 7, 1);
        g->addWidget(GapSymL, 7, 2, 1, 2);

        g = Page(SymbolsTab, PageControl);
        NPrimSymB = AddIntRow(SymbolsTab, g, 0, NPrimSymL, NPrimSymE, NPrimSymU, QString(), 0, 5, 1);
        PrimSymDistB = AddRealRow(SymbolsTab, g, 1, PrimSymDistL, PrimSymDistE, PrimSymDistU, mm, 0, 50, 2, 0.1);
        PrimSymBtn = new QPushButton(SymbolsTab);
        g->addWidget(PrimSymBtn, 0, 4);
        SecSymB = new QCheckBox(SymbolsTab);
        CornerSymB = new QCheckBox(SymbolsTab);
        StartSymB = new QCheckBox(SymbolsTab);
        EndSymB = new QCheckBox(SymbolsTab);
        SecSymBtn = new QPushButton(SymbolsTab);
        CornerSymBtn = new QPushButton(SymbolsTab);
        StartSymBtn = new QPushButton(SymbolsTab);
        EndSymBtn = new QPushButton(SymbolsTab);
        // The two arrays run in parallel: box i and its edit button share grid row 2 + i.
        QCheckBox* boxes[] = {SecSymB, CornerSymB, StartSymB, EndSymB};
        QPushButton* edits[] = {SecSymBtn, CornerSymBtn, StartSymBtn, EndSymBtn};
        for (int i = 0; i < 4; ++i) {
            g->addWidget(boxes[i], 2 + i, 0, 1, 3);
            g->addWidget(edits[i], 2 + i, 4);
        }

        g = Page(DoubleLineTab, PageControl);
        DblModeL = new QLabel(DoubleLineTab);
        DblModeB = new QComboBox(DoubleLineTab);
        g->addWidget(DblModeL, 0, 0);
        g->addWidget(DblModeB, 0, 1, 1, 3);
        DblWidthB = AddRealRow(DoubleLineTab, g, 1, DblWidthL, DblWidthE, DblWidthU, mm, 0, 20, 2, 0.05);
        DblFillOnB = new QCheckBox(DoubleLineTab);
        g->addWidget(DblFillOnB, 2, 1);
        AddColorRow(DoubleLineTab, g, 3, 3, DblFillColorL, DblFillColorB);
        AddColorRow(DoubleLineTab, g, 4, 3, DblLeftColorL, DblLeftColorB);
        DblLeftWidthB = AddRealRow(DoubleLineTab, g, 5, DblLeftWidthL, DblLeftWidthE, DblLeftWidthU, mm, 0, 20, 2, 0.01);
        AddColorRow(DoubleLineTab, g, 6, 3, DblRightColorL, DblRightColorB);
        DblRightWidthB = AddRealRow(DoubleLineTab, g, 7, DblRightWidthL, DblRightWidthE, DblRightWidthU, mm, 0, 20, 2, 0.01);
        DblLengthB = AddRealRow(DoubleLineTab, g, 8, DblLengthL, DblLengthE, DblLengthU, mm, 0, 50, 2, 0.1);
        DblGapB = AddRealRow(DoubleLineTab, g, 9, DblGapL, DblGapE, DblGapU, mm, 0, 50, 2, 0.05);

        g = Page(DecreaseTab, PageControl);
        DecOffB = new QRadioButton(DecreaseTab);
        DecEndB = new QRadioButton(DecreaseTab);
        DecBothEndsB = new QRadioButton(DecreaseTab);
        DecStartB = new QRadioButton(DecreaseTab);
        g->addWidget(DecOffB, 0, 0);
        g->addWidget(DecEndB, 0, 1);
        g->addWidget(DecBothEndsB, 0, 2);
        g->addWidget(DecStartB, 0, 3);
        DecSymbolSizeB = AddIntRow(DecreaseTab, g, 1, DecSymbolSizeL, DecSymbolSizeE, DecSymbolSizeU,
                                   QStringLiteral("%"), 0, 100, 10);
        DecSymbolDistanceCb = new QCheckBox(DecreaseTab);
        DecSymbolWidthCb = new QCheckBox(DecreaseTab);
        g->addWidget(DecSymbolDistanceCb, 2, 0, 1, 4);
        g->addWidget(DecSymbolWidthCb, 3, 0, 1, 4);

        g = Page(FramingTab, PageControl);
        AddColorRow(FramingTab, g, 0, 3, FrColorL, FrColorB);
        FrWidthB = AddRealRow(FramingTab, g, 1, FrWidthL, FrWidthE, FrWidthU, mm, 0, 50, 2, 0.1);
        AddLineStyles(FramingTab, g, 2, FrStyle0B, FrStyle1B, FrStyle2B);

        // The order must match the page names in FormLoader1LoadStrings, which are assigned by
        // index.
        for (QWidget* page : {MainLineTab, DistancesTab, SymbolsTab, DoubleLineTab, DecreaseTab, FramingTab})
            PageControl->addTab(page, QString());

        layout->addLayout(MakeButtonRow(this, IconBtn, OkBtn, CancelBtn, HelpBtn));

        connect(IconBtn, &QPushButton::clicked, this, [this] { IconBtnClick(); });
        // The position in this array becomes the group number passed to SymBtnClick, which uses it
        // to find the elements in the symbol. Positions 1 to 4 follow the same order as the boxes
        // in GetData.
        QPushButton* groupButtons[] = {PrimSymBtn, SecSymBtn, CornerSymBtn, StartSymBtn, EndSymBtn};
        // k is captured by value, since each button needs its own number after the loop has ended.
        for (int k = 0; k < 5; ++k)
            connect(groupButtons[k], &QPushButton::clicked, this, [this, k] { SymBtnClick(k); });
        auto update = [this] { UpdateEnableAndUpdateWarningClick(); };
        // These fields also signal when FormShow fills them from code, so the update can run while
        // the dialog is only partly filled.
        for (QLineEdit* e : {LineWidthE, NPrimSymE, PrimSymDistE, DblLengthE, DblGapE, DecSymbolSizeE, FrWidthE})
            connect(e, &QLineEdit::textChanged, this, update);
        for (QCheckBox* b : {SecSymB, CornerSymB, StartSymB, EndSymB, DblFillOnB})
            connect(b, &QCheckBox::toggled, this, update);
        for (QRadioButton* b : {DecOffB, DecEndB, DecBothEndsB, DecStartB})
            connect(b, &QRadioButton::toggled, this, update);
        connect(DblModeB, &QComboBox::currentIndexChanged, this, update);
        // Runs the field checks before a page change. FormShow turns CheckEnabled off around its
        // own page switch so that this passes at once.
        PageControl->OnChanging = [this] { return CheckBoxes(); };
        PageControl->OnChange = update;
        LoadStringsNowAndOnChange();
    } catch (const std::exception& e) {
        // The exception ends here, so the caller of the constructor still gets an object, with
        // whatever controls were made before the failure.
        InternalErrorMessage(QStringLiteral("TLineSymDlg.FormCreate"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

// Sets the texts again in full on each call, so it can run both at construction and when the
// language changes.
void TLineSymDlg::FormLoader1LoadStrings()
{
    HelpContext = HelpLineSymbol;
    setWindowTitle(QStringLiteral("Line Symbol"));
    auto colon = [](const QString& s) { return s + QLatin1Char(':'); };
    const QString pages[] = {s_MainLine, s_Distances, s_Symbols, s_DoubleLine, s_Decrease, s_Framing};
    // The loop runs to the number of pages, so an added page needs a name in the array above or
    // the read goes past its end.
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabText(i, pages[i]);
    SymNumL->setText(colon(s_SymbolNumber));
    SymbolDescriptionL->setText(colon(s_Description));
    PreferredDrawingToolL->setText(colon(s_PreferredDrawingTool));
    // The two extra entries make this tool list longer than the one for line text symbols, which
    // is why FormShow accepts numbers up to 9 here.
    LoadPreferredTools(PreferredDrawingToolB, {s_NumericHint, s_StairwayMode});
    LineColorL->setText(colon(s_LineColor));
    LineWidthL->setText(colon(s_LineWidth));
    Style0B->setToolTip(s_ButtCap + QStringLiteral(", ") + s_BevelJoin);
    Style1B->setToolTip(s_RoundCap + QStringLiteral(", ") + s_RoundJoin);
    Style2B->setToolTip(s_ButtCap + QStringLiteral(", ") + s_MiterJoin);
    // Copied from the line style buttons, so those tool tips must be set first.
    FrStyle0B->setToolTip(Style0B->toolTip());
    FrStyle1B->setToolTip(Style1B->toolTip());
    FrStyle2B->setToolTip(Style2B->toolTip());
    PointedB->setText(s_PointedEnds);
    CsModeB->setText(s_CsMarkedRoute);
    DistFromStartL->setText(colon(s_DistFromStart));
    DistToEndL->setText(colon(s_DistToEnd));
    MainLengthL->setText(s_MainLength);
    EndLengthL->setText(QStringLiteral("End length b:"));
    MainGapL->setText(QStringLiteral("Main gap C:"));
    SecGapL->setText(QStringLiteral("Gap D:"));
    EndGapL->setText(QStringLiteral("Gap E:"));
    MinL->setText(s_Min);
    GapSymL->setText(s_GapSym);
    NPrimSymL->setText(colon(s_MainSymbol));
    PrimSymDistL->setText(colon(s_Distance));
    PrimSymBtn->setText(s_Edit + QStringLiteral("..."));
    for (QPushButton* b : {SecSymBtn, CornerSymBtn, StartSymBtn, EndSymBtn})
        b->setText(s_Edit + QStringLiteral("..."));
    SecSymB->setText(QStringLiteral("Secondary symbol B"));
    CornerSymB->setText(QStringLiteral("Corner symbol"));
    StartSymB->setText(QStringLiteral("Start symbol C"));
    EndSymB->setText(QStringLiteral("End symbol D"));
    DblModeL->setText(colon(s_Mode));
    SetComboItemsFromText(DblModeB, s_DblModeChoices);
    DblWidthL->setText(colon(s_Width));
    DblFillOnB->setText(s_Fill);
    DblFillColorL->setText(colon(s_FillColor));
    DblLeftColorL->setText(colon(s_LeftLine));
    DblLeftWidthL->setText(colon(s_Width));
    DblRightColorL->setText(colon(s_RightLine));
    DblRightWidthL->setText(colon(s_Width));
    DblLengthL->setText(QStringLiteral("Length a:"));
    DblGapL->setText(QStringLiteral("Gap:"));
    DecOffB->setToolTip(s_Off);
    DecEndB->setToolTip(s_DecreaseTowardsLastSymbol);
    DecBothEndsB->setToolTip(s_DecreaseTowardsBothEnds);
    DecStartB->setToolTip(s_DecreaseTowardsFirstSymbol);
    DecSymbolSizeL->setText(QStringLiteral("First/Last symbol:"));
    DecSymbolDistanceCb->setText(s_Distance);
    DecSymbolWidthCb->setText(s_LineWidth);
    FrColorL->setText(colon(s_Color));
    FrWidthL->setText(colon(s_Width));
    LoadButtonStrings();
}

// Fills the controls from the working copy. Numbers that select a list entry or a button are
// bounded first, so a value outside the known range shows a default instead of indexing past the
// end.
void TLineSymDlg::FormShow()
{
    setResult(0);
    CheckEnabled = false;
    const TLineSym* c = LineSymCopy();
    if (!c)
        return;
    ShowNumberAndDescription(*c);
    PreferredDrawingToolB->setCurrentIndex(c->PreferredDrawingTool <= 9 ? c->PreferredDrawingTool : 0);
    const bool course = CourseSettingProject();
    CsModeB->setVisible(course);
    // Ticked only when both fields match, the pair that GetData writes for a ticked box.
    CsModeB->setChecked(c->CsMode == 1 && c->CsObjType == 3);
    LoadColorsToComboBox(LineColorB, c->LineColor);
    SetHundredths(LineWidthB, c->LineWidth);
    // Masking with 5 keeps bits 1 and 4, which choose cap and join, and drops bit 2, which marks
    // pointed ends. A LineStyle of 6 gives 4, so Style2B is checked and PointedB is ticked as
    // well. A masked value of 5 matches neither style and falls back to Style0B.
    const int style = c->LineStyle & 5;
    (style == 1 ? Style1B : style == 4 ? Style2B : Style0B)->setChecked(true);
    PointedB->setChecked(c->LineStyle & 2);
    SetHundredths(DistFromStartB, c->DistFromStart);
    SetHundredths(DistToEndB, c->DistToEnd);
    SetHundredths(MainLengthB, c->MainLength);
    SetHundredths(EndLengthB, c->EndLength);
    SetHundredths(MainGapB, c->MainGap);
    SetHundredths(SecGapB, c->SecGap);
    SetHundredths(EndGapB, c->EndGap);
    // Stored values -1, 0 and 1 become entries 0, 1 and 2. Anything else shows entry 1, which
    // GetData stores as 0.
    MinSymB->setCurrentIndex(c->MinSym >= -1 && c->MinSym <= 1 ? c->MinSym + 1 : 1);
    // With PrimDSize at 0 the main symbol has no elements, so its count is shown as 0 whatever
    // nPrimSym holds.
    NPrimSymB->SetPosition(c->PrimDSize == 0 ? 0 : c->nPrimSym);
    SetHundredths(PrimSymDistB, c->PrimSymDist);
    SecSymB->setChecked(c->HasSecondarySymbol());
    CornerSymB->setChecked(c->HasCornerSymbol());
    StartSymB->setChecked(c->HasStartSymbol());
    EndSymB->setChecked(c->HasEndSymbol());
    // A mode beyond the end of the list is shown as entry 0, which disables the double line
    // fields.
    DblModeB->setCurrentIndex(c->DblMode < DblModeB->count() ? int(c->DblMode) : 0);
    DblFillOnB->setChecked(c->DblFlags == 1);
    LoadColorsToComboBox(DblFillColorB, c->DblFillColor);
    LoadColorsToComboBox(DblLeftColorB, c->DblLeftColor);
    LoadColorsToComboBox(DblRightColorB, c->DblRightColor);
    SetHundredths(DblWidthB, c->DblWidth);
    SetHundredths(DblLeftWidthB, c->DblLeftWidth);
    SetHundredths(DblRightWidthB, c->DblRightWidth);
    SetHundredths(DblLengthB, c->DblLength);
    SetHundredths(DblGapB, c->DblGap);
    QRadioButton* dec[] = {DecOffB, DecEndB, DecBothEndsB, DecStartB};
    // The array order is the stored coding: 0 off, 1 towards the end, 2 towards both ends, 3
    // towards the start. GetData writes the same numbers.
    dec[c->DecMode <= 3 ? c->DecMode : 0]->setChecked(true);
    DecSymbolSizeB->SetPosition(c->DecSymbolSize);
    DecSymbolDistanceCb->setChecked(c->DecSymbolDistance != 0);
    DecSymbolWidthCb->setChecked(c->DecSymbolWidth != 0);
    LoadColorsToComboBox(FrColorB, c->FrColor);
    SetHundredths(FrWidthB, c->FrWidth);
    // Same coding as LineStyle, but without a box for bit 2, so GetData writes only 0, 1 or 4
    // here.
    const int fr = c->FrStyle & 5;
    (fr == 1 ? FrStyle1B : fr == 4 ? FrStyle2B : FrStyle0B)->setChecked(true);
    CheckEnabled = true;
    if (PageControl->currentWidget() == MainLineTab) {
        SymNumB->selectAll();
        SymNumB->setFocus();
    }
    // No check while the page is set from here.
    CheckEnabled = false;
    // Returns to the Symbols page after a visit to the element editor, which was opened from
    // there; otherwise the first page is shown.
    PageControl->setCurrentWidget(SavenTabIsSymbol ? SymbolsTab : MainLineTab);
    CheckEnabled = true;
    // Called directly because selecting the page that is already current gives no change signal,
    // and the states must still fit the symbol just loaded.
    UpdateEnable();
    UpdateWarning();
}

// Derives the enabled state from the controls alone, not from the symbol, so it can be run after
// any edit and in any order.
void TLineSymDlg::UpdateEnable()
{
    int n = 0;
    // Text that is not a number, such as a box emptied while typing, leaves the states as they
    // were. A count of 0 disables both the distance and the edit button, 1 enables the button
    // only, and 2 or more enables the distance too, since one symbol has no neighbour to be spaced
    // from.
    if (TryTextToInt(NPrimSymE->text(), n)) {
        for (QWidget* w : {static_cast<QWidget*>(PrimSymDistL), static_cast<QWidget*>(PrimSymDistE),
                           static_cast<QWidget*>(PrimSymDistB), static_cast<QWidget*>(PrimSymDistU)})
            w->setEnabled(n > 1);
        PrimSymBtn->setEnabled(n > 0);
    }
    SecSymBtn->setEnabled(SecSymB->isChecked());
    CornerSymBtn->setEnabled(CornerSymB->isChecked());
    StartSymBtn->setEnabled(StartSymB->isChecked());
    EndSymBtn->setEnabled(EndSymB->isChecked());
    // Mode 0 disables the whole double line group, mode 1 opens widths, colors and fill, and modes
    // from 2 up also open length and gap. An empty selection is -1 and acts like mode 0.
    const int m = DblModeB->currentIndex();
    for (QWidget* w : std::initializer_list<QWidget*>{DblWidthL, DblWidthE, DblWidthB, DblWidthU, DblLeftColorL,
                                                      DblLeftColorB, DblLeftWidthL, DblLeftWidthE, DblLeftWidthB,
                                                      DblLeftWidthU, DblRightColorL, DblRightColorB,
                                                      DblRightWidthL, DblRightWidthE, DblRightWidthB, DblRightWidthU})
        w->setEnabled(m > 0);
    DblFillOnB->setEnabled(m > 0);
    // The fill color needs both a double line mode and a ticked fill box. A tick kept from before
    // does not enable it while the mode is 0.
    DblFillColorL->setEnabled(m > 0 && DblFillOnB->isChecked());
    DblFillColorB->setEnabled(m > 0 && DblFillOnB->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{DblLengthL, DblLengthE, DblLengthB, DblLengthU, DblGapL,
                                                      DblGapE, DblGapB, DblGapU})
        w->setEnabled(m > 1);
    const bool dec = !DecOffB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{DecSymbolSizeL, DecSymbolSizeE, DecSymbolSizeB, DecSymbolSizeU,
                                                      DecSymbolDistanceCb, DecSymbolWidthCb})
        w->setEnabled(dec);
}

// The third argument of each call repeats the condition under which UpdateEnable enables that
// field. The two methods must be changed together, or a disabled field could be treated as active.
void TLineSymDlg::UpdateWarning()
{
    int n = 0;
    if (TryTextToInt(NPrimSymE->text(), n))
        HighlightEqualValue(PrimSymDistE, 0, n > 1, true);
    const int m = DblModeB->currentIndex();
    HighlightEqualValue(DblLengthE, 0, m > 1, true);
    HighlightEqualValue(DblGapE, 0, m > 1, true);
    // Compared with 100 and not 0, as 100 percent leaves the first and last symbol at full size.
    HighlightEqualValue(DecSymbolSizeE, 100, !DecOffB->isChecked(), true);
}

// Checks the fields in a fixed order and returns at the first one that fails. It guards page
// changes, the edit buttons and, with a map open, the OK button.
bool TLineSymDlg::CheckBoxes()
{
    if (!CheckEnabled)
        return true;
    try {
        if (!CheckSymbolNumber())
            return false;
        const std::pair<TRealUpDown*, QLabel*> first[] = {
            {LineWidthB, LineWidthL}, {DistFromStartB, DistFromStartL}, {DistToEndB, DistToEndL},
            {MainLengthB, MainLengthL}, {EndLengthB, EndLengthL}, {MainGapB, MainGapL},
            {SecGapB, SecGapL}, {EndGapB, EndGapL}};
        // One unit label serves the whole list because these rows are all in mm, the unit shown by
        // LineWidthU.
        for (auto [b, l] : first)
            if (!CheckRealUpDown(b, l, LineWidthU))
                return false;
        if (!CheckIntUpDown(NPrimSymB, NPrimSymL, NPrimSymU))
            return false;
        const std::pair<TRealUpDown*, QLabel*> second[] = {
            {PrimSymDistB, PrimSymDistL}, {DblWidthB, DblWidthL}, {DblLeftWidthB, DblLeftWidthL},
            {DblRightWidthB, DblRightWidthL}, {DblLengthB, DblLengthL}, {DblGapB, DblGapL}};
        for (auto [b, l] : second)
            if (!CheckRealUpDown(b, l, LineWidthU))
                return false;
        // Has its own unit label, since this value is a percentage.
        return CheckIntUpDown(DecSymbolSizeB, DecSymbolSizeL, DecSymbolSizeU);
    } catch (const std::exception& e) {
        // A check that broke has not passed: the dialog stays open.
        InternalErrorMessage(QStringLiteral("TLineSymDlg.CheckBoxes"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
        return false;
    }
}

// Writes the controls into the working copy, not into the stored symbol; saving is a later step in
// ShowAndFinish.
void TLineSymDlg::GetData()
{
    TLineSym* c = LineSymCopy();
    if (!c)
        return;
    // The size is the fixed part up to LineEltStart plus 8 bytes for each element unit, so 10
    // units add 80 bytes. It is computed from the elements already in the copy.
    c->Size = LineEltStart + 8 * c->TotalElementUnits();
    GetNumberAndDescription(*c);
    c->PreferredDrawingTool = uint8_t(std::max(0, PreferredDrawingToolB->currentIndex()));
    c->LineColor = int16_t(GetSelectedColorNumber(LineColorB));
    c->LineWidth = Hundredths(LineWidthB);
    // Outside a course setting project the box is hidden, so the stored course fields are left
    // alone. Clearing the box resets CsMode but keeps CsObjType.
    if (CourseSettingProject()) {
        if (CsModeB->isChecked()) {
            c->CsMode = 1;
            c->CsObjType = 3;
        } else {
            c->CsMode = 0;
        }
    }
    // Packs two choices into one number: round with pointed ends gives 1 + 2 = 3, miter with
    // pointed ends gives 4 + 2 = 6. The style buttons exclude each other, so bits 1 and 4 are not
    // set together.
    c->LineStyle = int16_t((Style1B->isChecked() ? 1 : 0) | (Style2B->isChecked() ? 4 : 0)
                           | (PointedB->isChecked() ? 2 : 0));
    c->DistFromStart = Hundredths(DistFromStartB);
    c->DistToEnd = Hundredths(DistToEndB);
    c->MainLength = Hundredths(MainLengthB);
    c->EndLength = Hundredths(EndLengthB);
    c->MainGap = Hundredths(MainGapB);
    c->SecGap = Hundredths(SecGapB);
    c->EndGap = Hundredths(EndGapB);
    // Reverses the shift made in FormShow: entry 2 is stored as 1. An empty selection would give
    // -2, but FormShow always selects an entry.
    c->MinSym = int16_t(MinSymB->currentIndex() - 1);
    c->nPrimSym = int16_t(NPrimSymB->Value());
    c->PrimSymDist = Hundredths(PrimSymDistB);
    c->DblMode = uint16_t(std::max(0, DblModeB->currentIndex()));
    c->DblFlags = DblFillOnB->isChecked() ? 1 : 0;
    c->DblFillColor = int16_t(GetSelectedColorNumber(DblFillColorB));
    c->DblWidth = Hundredths(DblWidthB);
    c->DblLeftColor = int16_t(GetSelectedColorNumber(DblLeftColorB));
    c->DblLeftWidth = Hundredths(DblLeftWidthB);
    c->DblRightColor = int16_t(GetSelectedColorNumber(DblRightColorB));
    c->DblRightWidth = Hundredths(DblRightWidthB);
    c->DblLength = Hundredths(DblLengthB);
    c->DblGap = Hundredths(DblGapB);
    // Falls through to 0 when none of the three decrease buttons is checked, which is the state
    // with DecOffB chosen.
    c->DecMode = DecEndB->isChecked() ? 1 : DecBothEndsB->isChecked() ? 2 : DecStartB->isChecked() ? 3 : 0;
    c->DecSymbolSize = int16_t(DecSymbolSizeB->Value());
    c->DecSymbolDistance = DecSymbolDistanceCb->isChecked() ? 1 : 0;
    c->DecSymbolWidth = DecSymbolWidthCb->isChecked() ? 1 : 0;
    c->FrColor = int16_t(GetSelectedColorNumber(FrColorB));
    c->FrWidth = Hundredths(FrWidthB);
    c->FrStyle = int16_t(FrStyle1B->isChecked() ? 1 : FrStyle2B->isChecked() ? 4 : 0);
    // A group without elements keeps no bit; a cleared box keeps the elements.
    const QCheckBox* boxes[] = {nullptr, SecSymB, CornerSymB, StartSymB, EndSymB};
    // Rebuilt from zero so that a bit from the earlier state cannot survive. With the secondary
    // and end boxes ticked and both groups filled, the result is 8 + 1 = 9; if the end group is
    // empty it is 8. The loop starts at lgSecondary because entry 0 of the array is null.
    c->UseSymbolFlags = 0;
    for (int g = lgSecondary; g < lgCount; ++g)
        if (boxes[g]->isChecked() && c->GroupSize(g) > 0)
            c->UseSymbolFlags |= GroupBits[g];
    // Comes last, when the fields it may look at have their new values.
    Symbols::CheckSymbol(c);
}

// With no map open the checks are skipped and OK is accepted as it is.
bool TLineSymDlg::OkAccepted() { return !MapIsOpen || CheckBoxes(); }

// Leaves the dialog for the element editor. The fields are checked first, so the dialog stays open
// with the faulty field if one fails.
void TLineSymDlg::SymBtnClick(int group)
{
    if (!CheckBoxes())
        return;
    TLineSym* c = LineSymCopy();
    TSymbols* s = CurrentSymbols();
    if (!c || !s)
        return;
    setResult(LineResultEdit);
    // Must be set before the editor opens, as CloseSymbolEditor reads it to know which group the
    // returned elements replace.
    s->SymToEdit = group;
    // GroupOffset counts units of 8 bytes from LineEltStart, so a group preceded by 3 units begins
    // 24 bytes after that point.
    TSymEditDlg::Command(c->Bytes() + LineEltStart + 8 * c->GroupOffset(group), c->GroupSize(group));
    // The qualified name calls the TOForm version directly and bypasses any override of done in a
    // class derived from it.
    TOForm::done(LineResultEdit);
}

// Shared by Command and CloseSymbolEditor. It returns true only when the symbol was saved; false
// can mean a cancel, a failed save or a move to the element editor.
bool TLineSymDlg::ShowAndFinish()
{
    TSymbols* s = CurrentSymbols();
    if (!s)
        return false;
    const int r = ShowModal();
    // The copy is neither saved nor released here, because the element editor's result goes back
    // into it. SavenTabIsSymbol is left alone as well.
    if (r == LineResultEdit)
        return false;
    SavenTabIsSymbol = false;
    if (r != Platform::IDOK) {
        // Cancelling gives up the working copy, including elements taken back from the editor in
        // the meantime.
        SymbolEditFlow::ReleaseCopy(*s);
        return false;
    }
    // The controls have to reach the copy before the icon is made and the copy is saved, or both
    // would work from old values.
    GetData();
    if (isCreatingNewIcon)
        SymbolIcon::AddDefaultSymbolIconForNewSymbol();
    const bool ok = SymbolEditFlow::SaveCopy(CurrentKmd, OriginalSymNum);
    // Runs whether or not the save succeeded; the caller learns the outcome from the return value.
    RedrawScreen();
    return ok;
}

// Clears the page flag first, so a fresh edit opens on the first page even if an earlier one ended
// in the element editor. ShowAndFinish is not reached if the copy cannot be started.
bool TLineSymDlg::Command(bool New)
{
    SavenTabIsSymbol = false;
    return StartCopy(New) && ShowAndFinish();
}

// Ends a visit to the element editor. The elements first go into the working copy; if that fails,
// nothing is shown or saved.
void TLineSymDlg::CloseSymbolEditor(bool ShowDialog, bool& hasMadeScreenshot)
{
    // Passed in as a function because the elements of a line symbol are split into groups, and
    // only the one named by SymToEdit may be replaced.
    auto replace = [](TSymbols& s, const std::vector<uint8_t>& elements) {
        return SymbolEditFlow::ReplaceLineGroup(s, s.SymToEdit, elements);
    };
    if (!TakeBackElements(hasMadeScreenshot, replace))
        return;
    if (ShowDialog) {
        SavenTabIsSymbol = true;
        // The result is dropped, as this method returns nothing. From here the user can save,
        // cancel or open another group, which starts the round again.
        ShowAndFinish();
        return;
    }
    SavenTabIsSymbol = false;
    // Without the dialog there is no OK to wait for, so the edited copy goes straight to saving
    // under OriginalSymNum.
    SaveEditedSymbol(false, OriginalSymNum);
}

TLineSymDlg& LineSymDlg() { return SymbolDlgInstance(TheLineSymDlg); }

// Works on the same pointer as LineSymDlg, so references obtained from that function must not be
// used after this call.
void FreeLineSymDlg() { FreeSymbolDlg(TheLineSymDlg); }

// Registers the accessor function itself for this symbol type, not a dialog object.
void InstallLineSymDlg() { InstallSymbolDlg(stLineSym, LineSymDlg); }

void UninstallLineSymDlg() { UninstallSymbolDlg(stLineSym); }
