/*
 * Lets the user choose two CMYK colours and builds a gradient between them for the single selected
 * object. The spin boxes hold the values: sliders and hexagon pickers write into them, and
 * ColorChange carries them on to the sliders, the two RGB values, the colour panels and the
 * preview bar. The Syncing flag silences the controls' signals while code writes to them, so that
 * one change leads to one recalculation. Command fills in the colours before showing the dialog
 * and reads them back only after OK.
 */
#include "symbols/ui/CreateColorGradientDlg.h"

#include <cmath>
#include <exception>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "geometry/CalcColors.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "symbols/ColorPicker.h"
#include "symbols/CreateColorGradient.h"
#include "symbols/ui/ColorWidgets.h"

namespace {

// The preview bar: column x takes from + ceiling((to - from) / w × x) per channel.
class TGradientBar : public QWidget {
public:
    // The plain pointer to the dialog is enough, because the bar is one of its descendants and is
    // destroyed with it.
    explicit TGradientBar(TCreateColorGradientDlg* dlg) : QWidget(dlg), Dlg(dlg) { setMinimumHeight(24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Keeps the divisor below from being zero when the widget has no width.
        const int w = std::max(1, width());
        const int32_t a = Dlg->rgbFromColor, b = Dlg->rgbToColor;
        for (int x = 0; x < w; ++x) {
            int ch[3];
            for (int i = 0; i < 3; ++i) {
                // The colours are packed with red in the lowest byte: i = 0 is red, 1 green, 2
                // blue.
                const int from = (a >> (8 * i)) & 0xFF, to = (b >> (8 * i)) & 0xFF;
                // From 255 to 0 over 100 columns, x = 50 gives 255 + ceil(-127.5) = 128 and the
                // last column, x = 99, gives 255 + ceil(-252.45) = 3. As x stays below w, the end
                // colour itself is approached but need not be reached, and the result stays within
                // 0..255.
                ch[i] = from + int(std::ceil(double(to - from) / w * x));
            }
            p.setPen(QColor(ch[0], ch[1], ch[2]));
            p.drawLine(x, 0, x, height());
        }
    }

private:
    TCreateColorGradientDlg* Dlg;
};

}

// Both colour groups are built before the layouts that take their group boxes. The bar can be
// painted before any colour is set, since the RGB members start out white.
TCreateColorGradientDlg::TCreateColorGradientDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CreateColorGradientDlg"));
    GradientGb = new QGroupBox(this);
    ColorGradientP = new TGradientBar(this);
    auto* bar = new QVBoxLayout(GradientGb);
    bar->addWidget(ColorGradientP);
    Build(From);
    Build(To);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    FormButtons::ConnectOkCancelResult(this, OKBtn, CancelBtn, HelpBtn, Platform::IDCANCEL);
    auto* colors = new QHBoxLayout;
    colors->addWidget(From.Gb);
    colors->addWidget(To.Gb);
    auto* buttons = FormButtons::Row({OKBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(GradientGb);
    all->addLayout(colors);
    all->addLayout(buttons);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

// Must be given the member From or To, not a temporary: the hexagon's callback keeps the address
// of c for the life of the dialog.
void TCreateColorGradientDlg::Build(TColorControls& c)
{
    c.Gb = new QGroupBox(this);
    auto* grid = new QGridLayout;
    // Same order as the indexes of E, Slider and PaintBox: cyan, magenta, yellow, black.
    const QColor strips[4] = {QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 255, 0), QColor(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        c.E[size_t(i)] = new QSpinBox(c.Gb);
        c.E[size_t(i)]->setRange(0, 100);
        c.Slider[size_t(i)] = new QSlider(Qt::Horizontal, c.Gb);
        c.Slider[size_t(i)]->setRange(0, 100);
        c.PaintBox[size_t(i)] = new TSliderPaintBox(0, strips[i], c.Gb);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(c.Slider[size_t(i)]);
        column->addWidget(c.PaintBox[size_t(i)]);
        grid->addWidget(c.E[size_t(i)], i, 0);
        grid->addLayout(column, i, 1);
        // Typed values and values passed on from a slider both arrive here, which makes this the
        // one way from a single percentage to the preview.
        QObject::connect(c.E[size_t(i)], &QSpinBox::valueChanged, this, [this] {
            if (!Syncing)
                ColorChange();
        });
        QSlider* slider = c.Slider[size_t(i)];
        QSpinBox* edit = c.E[size_t(i)];
        // A slider does not recalculate anything itself. Moved to 40, it sets its spin box to 40,
        // whose own signal then runs ColorChange.
        QObject::connect(slider, &QSlider::valueChanged, this, [this, edit](int v) {
            if (!Syncing)
                edit->setValue(v);
        });
    }
    c.Hexa = new THexaColorPicker(c.Gb);
    c.Hexa->setMinimumSize(160, 170);
    // A pointer is captured by value, so the callback does not depend on the reference parameter
    // of this call.
    TColorControls* self = &c;
    c.Hexa->OnChange = [this, self] { HexaColorPickerChange(*self); };
    c.Panel = new TColorPanel(c.Gb);
    auto* box = new QVBoxLayout(c.Gb);
    box->addLayout(grid);
    box->addWidget(c.Hexa, 1);
    box->addWidget(c.Panel);
}

void TCreateColorGradientDlg::FormCreate()
{
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCreateColorGradientDlg.FormCreate"));
}

void TCreateColorGradientDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1208;
    setWindowTitle(s_CreateColorGradient);
    GradientGb->setTitle(s_ColorGradient);
    From.Gb->setTitle(s_FromColor);
    To.Gb->setTitle(s_ToColor);
    OKBtn->setText(QStringLiteral("Create"));
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Takes the percentages from the spin boxes, not from the sliders, which merely follow them.
TCmyk TCreateColorGradientDlg::Read(const TColorControls& c)
{
    return ColorPicker::PercentsToCmyk(c.E[0]->value(), c.E[1]->value(), c.E[2]->value(), c.E[3]->value());
}

// Refreshes both colours whichever one changed. It leaves Syncing false at the end, so a caller
// that has set the flag must finish its own writes before calling.
void TCreateColorGradientDlg::ColorChange()
{
    Syncing = true;
    for (TColorControls* c : {&From, &To})
        for (int i = 0; i < 4; ++i)
            c->Slider[size_t(i)]->setValue(c->E[size_t(i)]->value());
    Syncing = false;
    rgbFromColor = Calc::CmykToRgb(ColorPicker::CmykValue(FromCmyk()), true);
    rgbToColor = Calc::CmykToRgb(ColorPicker::CmykValue(ToCmyk()), true);
    From.Panel->SetColor(rgbFromColor);
    To.Panel->SetColor(rgbToColor);
    ColorGradientP->update();
}

// Writes all eight percentages with the signals silenced; otherwise the preview would be
// recalculated on half-set colours. The closing call to ColorChange is needed in any case, as a
// spin box given the value it already has sends no signal.
void TCreateColorGradientDlg::SetColors(const TCmyk& from, const TCmyk& to)
{
    Syncing = true;
    for (auto [c, v] : {std::pair{&From, from}, std::pair{&To, to}}) {
        const uint8_t bytes[4] = {v.cyan, v.magenta, v.yellow, v.black};
        for (int i = 0; i < 4; ++i)
            c->E[size_t(i)]->setValue(ColorPicker::ByteToPercent(bytes[i]));
    }
    Syncing = false;
    ColorChange();
}

// Turns the hexagon's selection into four percentages of that colour alone; the other colour keeps
// its values. As in SetColors, the four writes are silenced and followed by one ColorChange.
void TCreateColorGradientDlg::HexaColorPickerChange(TColorControls& c)
{
    const TCmyk v = ColorPicker::HexaCombValue(c.Hexa->SelectedCombIndex(), c.Hexa->Intensity(),
                                               c.Hexa->CurrentColor() == 0);
    const uint8_t bytes[4] = {v.cyan, v.magenta, v.yellow, v.black};
    Syncing = true;
    for (int i = 0; i < 4; ++i)
        c.E[size_t(i)]->setValue(ColorPicker::ByteToPercent(bytes[i]));
    Syncing = false;
    ColorChange();
}

// The order matters: LMain is examined only after an open map, a document and a single selected
// object are established.
bool TCreateColorGradientDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    // The current object is the edit object of the one selected object.
    return MapIsOpen && kmd && SingleSelectedObject != 0 && CreateColorGradient::IsGradientShape(LMain);
}

void TCreateColorGradientDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    TKmd& kmd = *CurrentKmd;
    // The object's index is taken before the dialog runs and is the one handed to the gradient
    // afterwards.
    const uint32_t l = SingleSelectedObject;
    const TCmyk from = CreateColorGradient::FromColor(kmd, LMain, LMain.Sym);
    TCreateColorGradientDlg& dlg = CreateColorGradientDlg();
    // Both colours are set anew for each run, the second derived from the object's own, so choices
    // from an earlier run do not carry over in the shared dialog.
    dlg.SetColors(from, CreateColorGradient::ToColor(from));
    if (dlg.ShowModal() != Platform::IDOK)
        return;
    CreateColorGradient::MakeColorGradient(kmd, l, dlg.FromCmyk(), dlg.ToCmyk());
}

TCreateColorGradientDlg& CreateColorGradientDlg()
{
    return MessageDialogs::Instance<TCreateColorGradientDlg>();
}
