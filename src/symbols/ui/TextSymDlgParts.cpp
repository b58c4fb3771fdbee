// TextSymDlgParts.cpp — shared parts of the text and line-text symbol dialogs.
#include "symbols/ui/TextSymDlgParts.h"

#include <cmath>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/GraphFont.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymbolDlgParts.h"

using namespace SymbolDlgParts;

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (OnPaint)
        OnPaint(p);
}

TTextSymDlgBase::TTextSymDlgBase(QWidget* parent, uint8_t otp, double maxFontSize)
    : TSymbolDlgBase(parent, otp)
{
    const QString mm = QStringLiteral("mm");
    PageControl = new TSymbolPages(this);
    GeneralTab = new QWidget(PageControl);
    auto* g = new QGridLayout(GeneralTab);
    AddNumberAndDescription(GeneralTab, g, 3, 4);
    FontNameL = new QLabel(GeneralTab);
    FontNameB = new QComboBox(GeneralTab);
    g->addWidget(FontNameL, 2, 0);
    g->addWidget(FontNameB, 2, 1, 1, 4);
    AddColorRow(GeneralTab, g, 3, 4, FontColorL, FontColorB);
    FontSizeB = AddRealRow(GeneralTab, g, 4, FontSizeL, FontSizeE, FontSizeU, QStringLiteral("pt"), 0.1, maxFontSize, 1, 1);
    CharHeightB = AddRealRow(GeneralTab, g, 5, CharHeightL, CharHeightE, CharHeightU, mm, 0, 10000, 2, 0.1);
    BoldB = new QCheckBox(GeneralTab);
    ItalicB = new QCheckBox(GeneralTab);
    g->addWidget(BoldB, 6, 1);
    g->addWidget(ItalicB, 6, 2);
    FontPreviewB = new TPaintBox(GeneralTab);
    g->addWidget(FontPreviewB, 7, 0, 1, 5);

    FramingTab = new QWidget(PageControl);
    auto* f = new QGridLayout(FramingTab);
    FrOffB = new QRadioButton(FramingTab);
    FrShadowB = new QRadioButton(FramingTab);
    FrLineB = new QRadioButton(FramingTab);
    f->addWidget(FrOffB, 0, 0);
    f->addWidget(FrShadowB, 0, 1);
    f->addWidget(FrLineB, 0, 2);
    FrOfxB = AddRealRow(FramingTab, f, 1, FrOfxL, FrOfxE, FrOfxU, mm, -20, 20, 2, 0.1);
    FrOfyB = AddRealRow(FramingTab, f, 2, FrOfyL, FrOfyE, FrOfyU, mm, -20, 20, 2, 0.1);
    FrWidthB = AddRealRow(FramingTab, f, 3, FrWidthL, FrWidthE, FrWidthU, mm, 0, 20, 2, 0.1);
    FrLineStyleL = new QLabel(FramingTab);
    auto* styles = new QWidget(FramingTab);
    auto* sl = new QHBoxLayout(styles);
    FrStyle0B = new QRadioButton(styles);
    FrStyle1B = new QRadioButton(styles);
    FrStyle2B = new QRadioButton(styles);
    for (QRadioButton* b : {FrStyle0B, FrStyle1B, FrStyle2B})
        sl->addWidget(b);
    f->addWidget(FrLineStyleL, 4, 0);
    f->addWidget(styles, 4, 1, 1, 3);
    AddColorRow(FramingTab, f, 5, 3, FrColorL, FrColorB);

    ButtonRow = MakeButtonRow(this, IconBtn, OkBtn, CancelBtn, HelpBtn);
    connect(IconBtn, &QPushButton::clicked, this, [this] { IconBtnClick(); });
    connect(FontSizeE, &QLineEdit::textChanged, this, [this] { FontSizeEChange(false); });
    connect(CharHeightE, &QLineEdit::textChanged, this, [this] { CharHeightEChange(); });
    connect(FontNameB, &QComboBox::currentIndexChanged, this, [this] { InvalidatePreviewChange(); });
    connect(FontColorB, &QComboBox::currentIndexChanged, this, [this] { InvalidatePreviewChange(); });
    connect(BoldB, &QCheckBox::toggled, this, [this] { InvalidatePreviewChange(); });
    connect(ItalicB, &QCheckBox::toggled, this, [this] { InvalidatePreviewChange(); });
}

void TTextSymDlgBase::AddSpacingRows(QWidget* page, QGridLayout* grid, int row)
{
    CharSpaceB = AddIntRow(page, grid, row, CharSpaceL, CharSpaceE, CharSpaceU, QString(), -100, 9999, 10);
    WordSpaceB = AddIntRow(page, grid, row + 1, WordSpaceL, WordSpaceE, WordSpaceU, QString(), 0, 9999, 10);
}

void TTextSymDlgBase::LoadCommonStrings()
{
    auto colon = [](const QString& s) { return s + QLatin1Char(':'); };
    SymNumL->setText(colon(s_SymbolNumber));
    SymbolDescriptionL->setText(colon(s_SymbolDescription));
    FontNameL->setText(colon(s_FontName));
    FontColorL->setText(colon(s_Color));
    FontSizeL->setText(colon(s_Size));
    CharHeightL->setText(colon(s_CharHeight));
    BoldB->setText(s_Bold);
    ItalicB->setText(s_Italic + QStringLiteral("         "));
    CharSpaceL->setText(colon(s_CharSpace));
    CharSpaceU->setText(s_OfSpaceChar);
    WordSpaceL->setText(colon(s_WordSpace));
    WordSpaceU->setText(s_OfSpaceChar);
    FrOffB->setText(s_Off);
    FrShadowB->setText(s_Shadow);
    FrLineB->setText(s_Line);
    FrOfxL->setText(colon(s_HorOffset));
    FrOfyL->setText(colon(s_VerOffset));
    FrWidthL->setText(colon(s_Width));
    FrLineStyleL->setText(s_LineStyle);
    FrColorL->setText(colon(s_Color));
    FrStyle0B->setToolTip(s_ButtCap + QStringLiteral(", ") + s_BevelJoin);
    FrStyle1B->setToolTip(s_RoundCap + QStringLiteral(", ") + s_RoundJoin);
    FrStyle2B->setToolTip(s_ButtCap + QStringLiteral(", ") + s_MiterJoin);
    LoadButtonStrings();
}

double TTextSymDlgBase::CharRatio() const
{
    return GraphSys::GetFontCharHeight(FontNameB->currentText(), 1000, BoldB->isChecked(), ItalicB->isChecked())
         / 10000.0;
}

void TTextSymDlgBase::FontSizeEChange(bool fromCode)
{
    if (!fromCode && !FontSizeE->hasFocus())
        return;
    const double r = CharRatio();
    CharHeightB->MaxValue = 10000 * r;
    CharHeightB->SetValue(FontSizeB->Value() * r);
    FontPreviewB->update();
}

void TTextSymDlgBase::CharHeightEChange()
{
    if (!CharHeightE->hasFocus())
        return;
    const double r = CharRatio();
    if (r > 0)
        FontSizeB->SetValue(CharHeightB->Value() / r);
    FontPreviewB->update();
}

void TTextSymDlgBase::InvalidatePreviewChange() { FontSizeEChange(true); }

QColor TTextSymDlgBase::BoxColor(const QComboBox* box)
{
    if (box->currentIndex() < 0)
        return Qt::black;
    const int32_t rgb = box->currentData().toInt();
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QGridLayout* TTextSymDlgBase::AddAlignmentButtons(QWidget* page, QButtonGroup* group,
                                                  std::initializer_list<std::pair<QToolButton**, int>> buttons)
{
    auto* align = new QGridLayout;
    for (auto [button, code] : buttons) {
        auto* b = new QToolButton(page);
        b->setCheckable(true);
        group->addButton(b, code);
        align->addWidget(b, 2 - code / 4, code % 4);
        *button = b;
    }
    return align;
}

void TTextSymDlgBase::UncheckAll(std::initializer_list<QRadioButton*> buttons)
{
    for (QRadioButton* b : buttons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void TTextSymDlgBase::ShowFraming(int color, int width, int ofX, int ofY, int styleChoice)
{
    LoadColorsToComboBox(FrColorB, color);
    SetHundredths(FrWidthB, width);
    SetHundredths(FrOfxB, ofX);
    SetHundredths(FrOfyB, ofY);
    ShowFrameStyle(styleChoice);
}

template <class T> void TTextSymDlgBase::GetFraming(T& c) const
{
    if (FrOffB->isChecked())
        c.FrMode = 0;
    else if (FrLineB->isChecked())
        c.FrMode = 2;
    else if (FrShadowB->isChecked())
        c.FrMode = 1;
    c.SetFrLineStyle(FrameStyleChoice());
    c.FrWidth = Hundredths(FrWidthB);
    c.FrOfX = Hundredths(FrOfxB);
    c.FrOfY = Hundredths(FrOfyB);
    c.FrColor = int16_t(GetSelectedColorNumber(FrColorB));
}
template void TTextSymDlgBase::GetFraming(TTextSym&) const;
template void TTextSymDlgBase::GetFraming(TLTextSym&) const;

void TTextSymDlgBase::EnableFraming()
{
    const bool line = FrLineB->isChecked(), shadow = FrShadowB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{FrWidthL, FrWidthE, FrWidthB, FrWidthU, FrLineStyleL, FrStyle0B,
                                                      FrStyle1B, FrStyle2B})
        w->setEnabled(line);
    for (QWidget* w : std::initializer_list<QWidget*>{FrOfxL, FrOfxE, FrOfxB, FrOfxU, FrOfyL, FrOfyE, FrOfyB, FrOfyU})
        w->setEnabled(shadow);
    FrColorL->setEnabled(!FrOffB->isChecked());
    FrColorB->setEnabled(!FrOffB->isChecked());
}

void TTextSymDlgBase::WarnFraming()
{
    HighlightEqualValue(FrWidthE, 0, FrLineB->isChecked(), true);
    const bool both = FrOfxB->Value() == 0 && FrOfyB->Value() == 0;
    HighlightEqualValue(FrOfxE, 0, FrShadowB->isChecked(), both);
    HighlightEqualValue(FrOfyE, 0, FrShadowB->isChecked(), both);
}

void TTextSymDlgBase::ShowFrameMode(int mode)
{
    UncheckAll({FrOffB, FrShadowB, FrLineB});
    if (mode == 0)
        FrOffB->setChecked(true);
    else if (mode == 1)
        FrShadowB->setChecked(true);
    else if (mode == 2)
        FrLineB->setChecked(true);
}

void TTextSymDlgBase::ShowFrameStyle(int choice)
{
    (choice == 0 ? FrStyle0B : choice == 1 ? FrStyle1B : FrStyle2B)->setChecked(true);
}

int TTextSymDlgBase::FrameStyleChoice() const
{
    return FrStyle0B->isChecked() ? 0 : FrStyle1B->isChecked() ? 1 : FrStyle2B->isChecked() ? 2 : -1;
}

void TTextSymDlgBase::ShowFontFields(const TLTextSym* c)
{
    ShowNumberAndDescription(*c);
    LoadFontsToComboBox(FontNameB, ShortStringToText(c->FontName, 32));
    LoadColorsToComboBox(FontColorB, c->FontColor);
    BoldB->setChecked(c->Weight > 550);
    ItalicB->setChecked(c->Italic != 0);
    SetTenths(FontSizeB, c->FontSize);
    FontSizeEChange(true);
    CharSpaceB->SetPosition(c->CharSpace);
    WordSpaceB->SetPosition(c->WordSpace);
}

void TTextSymDlgBase::GetFontFields(TLTextSym* c) const
{
    GetNumberAndDescription(*c);
    TextToShortString(c->FontName, 32, FontNameB->currentText());
    c->FontColor = int16_t(GetSelectedColorNumber(FontColorB));
    c->FontSize = Tenths(FontSizeB);
    c->Weight = BoldB->isChecked() ? 700 : 400;
    c->Italic = ItalicB->isChecked() ? 1 : 0;
    c->CharSpace = int16_t(CharSpaceB->Value());
    c->WordSpace = int16_t(WordSpaceB->Value());
}

bool TTextSymDlgBase::CheckGeneral()
{
    return CheckSymbolNumber() && CheckFontComboBox(FontNameB)
        && CheckRealUpDown(FontSizeB, FontSizeL, FontSizeU) && CheckRealUpDown(CharHeightB, CharHeightL, CharHeightU);
}

QFont TTextSymDlgBase::PreviewFont() const
{
    GraphSys::SetGraphFont(FontNameB->currentText(), Tenths(FontSizeB), BoldB->isChecked() ? 700 : 400,
                           ItalicB->isChecked());
    QFont font = CreateGraphFont(FontNameB->currentText(), 1, BoldB->isChecked() ? 700 : 400, 0, 0,
                                 ItalicB->isChecked());
    font.setPixelSize(std::max(1, int(std::lround(FontSizeB->Value() / 72.0 * logicalDpiY()))));
    return font;
}

void TTextSymDlgBase::PlaceSample(const QFont& font, int x, int y)
{
    const QFontMetrics fm(font);
    const double w = fm.horizontalAdvance(QLatin1Char(' '));
    const double wordSpace = WordSpaceB->Value() / 100.0, charSpace = CharSpaceB->Value() / 100.0;
    aPrevPos.clear();
    double at = x;
    for (int k = 0; k < sPrev.size(); ++k) {
        const QChar ch = sPrev[k];
        aPrevPos.push_back(QPoint(int(std::lround(at + k * w * charSpace)), y));
        at += ch == QLatin1Char(' ') ? w * wordSpace : fm.horizontalAdvance(ch);
    }
    PrevEnd = int(std::lround(at + (sPrev.size() - 1) * w * charSpace));
}
