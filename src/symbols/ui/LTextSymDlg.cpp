// LTextSymDlg.cpp — the line text symbol dialog.
#include "symbols/ui/LTextSymDlg.h"

#include <cmath>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolDlgParts.h"

using namespace SymbolDlgParts;

namespace {

// Builds, fills and reads back the dialog for a line text symbol. Command prepares a working copy
// and opens the dialog, FormShow puts the copy into the controls, and GetData writes the controls
// back into it. FormShow and GetData reach the copy through LTextSymCopy and stop early when there
// is none. CheckEnabled holds the range checks off while the controls are being filled. Alignment
// is a single number from 0 to 11, shared by the button ids, the tool tips, the stored symbol and
// the preview.
constexpr int HelpLineTextSymbol = 1070;

TLTextSymDlg* TheLTextSymDlg = nullptr;

TLTextSym* LTextSymCopy() { return EditorCopyAs<TLTextSym>(stLineTextSym); }

}

TLTextSymDlg::TLTextSymDlg(QWidget* parent) : TTextSymDlgBase(parent, stLineTextSym, 1000)
{
    try {
        setObjectName(QStringLiteral("LTextSymDlg"));
        UpdateStartupProgress();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(PageControl);
        // The cast relies on the base class having given GeneralTab a grid layout; any other
        // layout type there would make it undefined behaviour.
        auto* g = static_cast<QGridLayout*>(GeneralTab->layout());
        PreferredDrawingToolL = new QLabel(GeneralTab);
        PreferredDrawingToolB = new QComboBox(GeneralTab);
        g->addWidget(PreferredDrawingToolL, 8, 0);
        g->addWidget(PreferredDrawingToolB, 8, 1, 1, 4);

        SpaceTab = new QWidget(PageControl);
        g = new QGridLayout(SpaceTab);
        AddSpacingRows(SpaceTab, g, 0);
        AlignmentL = new QLabel(SpaceTab);
        g->addWidget(AlignmentL, 2, 0);
        AlignmentGrp = new QButtonGroup(this);
        // The number beside each button is both its id in the group and the value stored in
        // Alignment. Dividing by 4 gives the row (bottom, middle, top) and the remainder gives the
        // column (left, center, right, justified), so renumbering would change what stored symbols
        // mean.
        QGridLayout* align = AddAlignmentButtons(SpaceTab, AlignmentGrp,
                                                 {{&BottomLeftB, 0}, {&BottomCenterB, 1}, {&BottomRightB, 2},
                                                  {&BottomJustifiedB, 3}, {&MiddleLeftB, 4}, {&MiddleCenterB, 5},
                                                  {&MiddleRightB, 6}, {&MiddleJustifiedB, 7}, {&TopLeftB, 8},
                                                  {&TopCenterB, 9}, {&TopRightB, 10}, {&TopJustifiedB, 11}});
        g->addLayout(align, 2, 1, 3, 3);

        // The order of the pages fixes the indexes 0 to 2 by which the string loader sets their
        // titles.
        for (QWidget* page : {GeneralTab, SpaceTab, FramingTab})
            PageControl->addTab(page, QString());
        layout->addLayout(ButtonRow);

        auto update = [this] { UpdateEnableAndUpdateWarningClick(); };
        for (QRadioButton* b : {FrOffB, FrShadowB, FrLineB})
            connect(b, &QRadioButton::toggled, this, update);
        for (QLineEdit* e : {FrOfxE, FrOfyE, FrWidthE})
            connect(e, &QLineEdit::textChanged, this, update);
        for (QLineEdit* e : {CharSpaceE, WordSpaceE})
            connect(e, &QLineEdit::textChanged, this, [this] { FontPreviewB->update(); });
        connect(AlignmentGrp, &QButtonGroup::idToggled, this, [this] { FontPreviewB->update(); });
        FontPreviewB->OnPaint = [this](QPainter& p) { PaintFontPreview(p); };
        PageControl->OnChanging = [this] { return Check(); };
        PageControl->OnChange = update;
        // Has to follow the creation of the controls, since loading the strings writes into them.
        LoadStringsNowAndOnChange();
        PageControl->setCurrentWidget(GeneralTab);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLTextSymDlg.FormCreate"), QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

void TLTextSymDlg::FormLoader1LoadStrings()
{
    HelpContext = HelpLineTextSymbol;
    setWindowTitle(s_LTextSymbol);
    LoadCommonStrings();
    PageControl->setTabText(0, s_General);
    PageControl->setTabText(1, s_Spacing);
    PageControl->setTabText(2, s_Framing);
    PreferredDrawingToolL->setText(s_PreferredDrawingTool + QLatin1Char(':'));
    LoadPreferredTools(PreferredDrawingToolB, {});
    AlignmentL->setText(s_Alignment);
    // Indexed by button id, so the order must match the ids given in the constructor: entry 6, for
    // example, belongs to MiddleRightB.
    const QString* hints[] = {&s_AlignBottomLeft, &s_AlignBottomCenter, &s_AlignBottomRight, &s_AlignBottomAllLine,
                              &s_AlignMiddleLeft, &s_AlignMiddleCenter, &s_AlignMiddleRight, &s_AlignMiddleAllLine,
                              &s_AlignTopLeft,    &s_AlignTopCenter,    &s_AlignTopRight,    &s_AlignTopAllLine};
    for (int code = 0; code < 12; ++code)
        AlignmentGrp->button(code)->setToolTip(*hints[code]);
}

void TLTextSymDlg::FormShow()
{
    setResult(0);
    // Stays false when there is no copy, and Check then passes without looking at the fields.
    CheckEnabled = false;
    const TLTextSym* c = LTextSymCopy();
    if (!c)
        return;
    ShowFontFields(c);
    // A stored tool number above 7 is shown as the first entry, and GetData will then store 0.
    PreferredDrawingToolB->setCurrentIndex(c->PreferredDrawingTool <= 7 ? c->PreferredDrawingTool : 0);
    if (QAbstractButton* b = AlignmentGrp->button(c->Alignment)) {
        b->setChecked(true);
    } else {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the choice left from an earlier symbol is cleared.
        AlignmentGrp->setExclusive(false);
        for (QAbstractButton* other : AlignmentGrp->buttons())
            other->setChecked(false);
        AlignmentGrp->setExclusive(true);
    }
    ShowFrameMode(c->FrMode);
    ShowFraming(c->FrColor, c->FrWidth, c->FrOfX, c->FrOfY, c->GetFrLineStyle());
    CheckEnabled = true;
    if (PageControl->currentWidget() == GeneralTab) {
        SymNumB->selectAll();
        SymNumB->setFocus();
    }
    PageControl->setCurrentWidget(GeneralTab);
    UpdateEnableAndUpdateWarningClick();
}

// With no button checked the group reports -1, which becomes 0, bottom left. A symbol shown with
// an unknown alignment is therefore stored as 0 unless another button is picked.
int TLTextSymDlg::GetAlignmentFromButton()
{
    const int id = AlignmentGrp->checkedId();
    return id >= 0 ? id : 0;
}

// Stops at the first field that fails, so the later ones are not looked at until that one is
// corrected.
bool TLTextSymDlg::Check()
{
    if (!CheckEnabled)
        return true;
    return CheckGeneral() && CheckIntUpDown(CharSpaceB, CharSpaceL, CharSpaceU)
        && CheckIntUpDown(WordSpaceB, WordSpaceL, WordSpaceU) && CheckRealUpDown(FrWidthB, FrWidthL, FrWidthU);
}

void TLTextSymDlg::UpdateEnable() { EnableFraming(); }

void TLTextSymDlg::UpdateWarning() { WarnFraming(); }

void TLTextSymDlg::GetData()
{
    TLTextSym* c = LTextSymCopy();
    if (!c)
        return;
    c->Size = FixedSymbolSize(stLineTextSym);
    GetFontFields(c);
    // An empty selection has index -1; without the lower bound the cast would turn it into 255.
    c->PreferredDrawingTool = uint8_t(std::max(0, PreferredDrawingToolB->currentIndex()));
    c->Alignment = int16_t(GetAlignmentFromButton());
    GetFraming(*c);
    Symbols::CheckSymbol(c);
}

bool TLTextSymDlg::Command(bool New)
{
    // Starting values for the font fields, handed to StartCopy, which decides when to apply them.
    auto prepare = [](TBaseSym& copy) {
        auto& t = static_cast<TLTextSym&>(copy);
        TextToShortString(t.FontName, 32, QStringLiteral("Arial"));
        t.FontSize = 120;
        t.WordSpace = 100;
    };
    return StartCopy(New, prepare) && FinishEdit(ShowModal());
}

// Places the sample characters from the left, then shifts them to imitate the chosen alignment
// against the red line.
void TLTextSymDlg::PaintFontPreview(QPainter& p)
{
    const int w = FontPreviewB->width(), mid = FontPreviewB->height() / 2;
    p.setPen(Qt::red);
    p.drawLine(20, mid, w - 20, mid);
    const QFont font = PreviewFont();
    const int code = GetAlignmentFromButton();
    const int vertical = code / 4, horizontal = code % 4;
    const double size = FontSizeB->Value();
    // Lowers the baseline by half the font size for middle and by the full size for top. With size
    // 12 the text moves down 6 or 12 pixels; bottom leaves it on the line.
    const int base = mid + (vertical == 1 ? int(std::lround(size * 0.5)) : vertical == 2 ? int(std::lround(size)) : 0);
    PlaceSample(font, 20, base);
    const int n = int(aPrevPos.size());
    const int free = w - PrevEnd - 20;
    // With 100 pixels free and 5 characters, center moves each by 50, right by 100, and justified
    // by 0, 25, 50, 75 and 100. A single character is left in place when justified, as n - 1 would
    // be zero.
    for (int k = 0; k < n; ++k) {
        QPoint& at = aPrevPos[size_t(k)];
        if (horizontal == 1)
            at.rx() += free / 2;
        else if (horizontal == 2)
            at.rx() += free;
        else if (horizontal == 3 && n > 1)
            at.rx() += int(std::lround(double(k) * free / (n - 1)));
    }
    p.setFont(font);
    p.setPen(BoxColor(FontColorB));
    for (int k = 0; k < n; ++k)
        p.drawText(aPrevPos[size_t(k)], QString(sPrev[k]));
}

TLTextSymDlg& LTextSymDlg() { return SymbolDlgInstance(TheLTextSymDlg); }

void FreeLTextSymDlg() { FreeSymbolDlg(TheLTextSymDlg); }

void InstallLTextSymDlg() { InstallSymbolDlg(stLineTextSym, LTextSymDlg); }

void UninstallLTextSymDlg() { UninstallSymbolDlg(stLineTextSym); }
